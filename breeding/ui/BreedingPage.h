#pragma once

#include "breeding/MatingList.h"
#include "core/ui/TreePage.h"

#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

class QComboBox;
class SelfFillingComboBox;

// The Breeding page: the matings of the selected animal, of it with one mate, of a year mated or
// born, or of the last 12 months, with the dates that follow from them; a click opens one in the
// mating editor.
class BreedingPage : public TreePage {
    Q_OBJECT
public:
    explicit BreedingPage(QWidget* parent = nullptr);

    void loadPage() override { LoadBreeds(); }
    void LoadBreeds();

    QLabel* Label2;
    QVector<QRadioButton*> optSearch; // 0 year mated, 1 name, 2 last 12 months, 3 with mate, 4 birth year
    QComboBox* cboYear;
    SelfFillingComboBox* cboMate;
    QTreeWidget* lstMating;
    QToolButton* cmdAddBreeding;
    QToolButton* cmdMatingPrint;
    QToolButton* cmdBirths_due;
    QLabel* lblHint;

    void optSearch_Click(int index);
    void FillYearLists();
    void Fill12MonthList();
    void FillMateList();
    void FillNameLists();
    // Opens the selected mating in the mating editor; editMode is set first, also for an empty list.
    void lstMating_MouseUp();
    void lstMating_ColumnClick(int column);
    void cmdAddBreeding_Click();
    void cmdBirths_due_Click();
    // Prints the list as it is shown, after the "Adjust Columns" question.
    void cmdMatingPrint_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillMatingPage(const MatingQuery& query);
    // The stored name of the animal selected in the main window's result list; "" when the
    // selection is no animal (a message) or there is none.
    QString selectedAnimal() const;
    QString searchListText() const;

    // The search row within the page's width: the design's places where they fit, else the name
    // option and the mate box narrower, down to their least.
    void fitSearchRow();

    QList<QPair<QWidget*, QRect>> m_searchRow; // left to right, at their design places
    QList<MatingListRow> m_rows; // what the list's rows show, kept as long as they exist
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_busy = false;
};

// Add > Mating Event, after the main window has selected this page and cleared editMode: selects
// the option "Name" (running its handling when it was not selected) and shows the mating editor.
void AddMatingEvent();

// Fills a year box with the years from ten before to ten after this one and shows this year.
void FillYears(QComboBox* box);
