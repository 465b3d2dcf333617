#pragma once

#include "breeding/ui/HerdWidgets.h"
#include "core/ui/TreePage.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

class ListSorting;
struct ShowLine;

// The Shows page: the current animal's show results, those of one year, or those of the last 12
// months. A click opens the result in the show result editor.
class ShowsPage : public TreePage {
    Q_OBJECT
public:
    explicit ShowsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadShows(); }
    // The current animal's results, or the last 12 months when no animal is current.
    void LoadShows();
    void FillShowNameLists();
    void FillShowYearLists();
    void Fill12MonthShowList();
    void FillShowPage(const QList<ShowLine>& lines);
    // An option chosen, by the user or by the page itself.
    void optShow_Click(int index);
    void cboShowsYear_Click();
    void lstShows_MouseUp();
    void cmdAddShow_Click();
    // Prints the list under a title line, after the "Adjust Columns" question.
    void cmdPrintShow_Click();

    QVector<QRadioButton*> optShow; // 0 "Name", 1 "Year of show", 2 "Last 12 months"
    QComboBox* cboShowsYear;
    QToolButton* cmdAddShow;
    QToolButton* cmdPrintShow;
    QLabel* lblHint;
    QTreeWidget* lstShows;
    ListSorting* sorting;

private:
    // Selects an option without running its click handling.
    void selectOption(int index);
    // Sets the name option's caption and makes room for it.
    // The name option's caption, a name after it cut in the middle where the option has no room.
    void setNameCaption(const QString& caption, const QString& name = {});
    void clearRows();

    bool m_busy = false;
    ControlRow m_options; // the three options and the year box
};
