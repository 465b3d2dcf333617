#pragma once

#include "core/ui/TreePage.h"
#include "records/ui/RecordList.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

// The Journal page: the animal's diary entries and the text of the selected one.
class JournalPage : public TreePage {
    Q_OBJECT
public:
    explicit JournalPage(QWidget* parent = nullptr);

    void loadPage() override { loadJournal(); }
    void loadJournal();

    QToolButton* cmdAddJournal;
    QToolButton* cmdJournal_Print;
    QLabel* lblJournal_Directions;
    QTreeWidget* lstJournal; // ID (hidden), Date, Entry, SQL Date (hidden)
    QPlainTextEdit* txtJournal;

    void lstJournal_ColumnClick(int column);
    void lstJournal_MouseUp();
    void lstJournal_DblClick();
    void txtJournal_GotFocus();
    void cmdAddJournal_Click();
    void cmdJournal_Print_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecordListSort m_sort;
};
