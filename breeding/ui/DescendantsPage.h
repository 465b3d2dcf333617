#pragma once

#include "core/ui/TreePage.h"
#include "printing/ListPrinter.h"

#include <QLabel>
#include <QListWidget>
#include <QVector>

class QToolButton;

// The Descendants page: the animal in list 0, its children in list 1 and later generations after
// them, in two rows of five lists. Each entry of lists 1 to 9 carries its stored sex and the stored
// names of the parents it was found through (roles SexRole and ParentRole, a QStringList).
class DescendantsPage : public TreePage {
    Q_OBJECT
public:
    static constexpr int SexRole = Qt::UserRole;
    static constexpr int ParentRole = Qt::UserRole + 1;

    explicit DescendantsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadDescendants(); }
    void LoadDescendants();
    void ClearDescendantLists();
    void refreshDescendantTitles();
    // The click on an entry of list index: the entry's name and parents (once after each mouse
    // press), then every line of parents selected back to the subject.
    void lstDescendants_Click(int index);
    // The first five lists, 21 rows, printed as the columns of a list through the list printer.
    void cmdDescendant_Print_Click();
    // The list cmdDescendant_Print prints.
    PrintList printList() const;
    // Entries of the lists that the printout leaves out.
    int entriesNotPrinted() const;

    QVector<QListWidget*> lstDescendants; // 0 to 9
    QVector<QLabel*> lblDescendTitle;     // 0 to 9
    QLabel* lblDisplayParents;
    QLabel* lblDescendantHelp;
    QLabel* lblDescendantLegend;
    QToolButton* cmdDescendant_Print;
    bool descendantParentsShown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool showParents(int index);
    void placeExtras();
};
