#pragma once

#include <QString>
#include <QStringList>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <optional>

#include "core/WorkInSteps.h"

class QAbstractItemView;
class QComboBox;

// The shared fillers of drop-down lists and list pages (their queries are in core/Lists.h).
//
// A filler empties its box (list and text) and adds its entries without selecting one; no change
// handler of the box runs while it fills. Table and column names must be those of core/Schema.h:
// any other name throws AppError (ErrorNumber::InvalidArgument).

// Replaces the box's entries by items, with no entry selected and an empty text, signals blocked.
void SetComboItems(QComboBox* box, const QStringList& items);

// The distinct values of table.field (DistinctValues). Any failure of the data file after the box
// was emptied ends the fill silently.
void FillComboFromTable(const QString& table, const QString& field, QComboBox* box, bool currentOnly);
// firstItem (when not empty), then every animal name except "Unknown". Reads before it empties the
// box: when the data file cannot be read the box stays as it was and nothing is reported.
void FillAnimalNameCombo(QComboBox* box, const QString& firstItem);
// "Unknown", then the animals of that sex. extraClause is empty or kCurrentStockClause (the living
// animals of the current stock). Errors go to the caller; the box then stays as it was.
void FillAnimalComboBySex(QComboBox* box, const QString& sex, const QString& extraClause = {});
// Every contact's name in id order except "Unknown"; like FillAnimalNameCombo on failure.
void FillContactsCombo(QComboBox* box);
// The income (0) or expense (1) categories; any other kind leaves the box empty.
void FillExpenditureCategories(QComboBox* box, int kind);

// Stripes a list page: rows alternate white and the named colour (StripeColour; "buttonface" is
// the system's button face), and the bands go on below the last row. Only a report-style list
// (a tree view) that holds at least one row is changed; otherwise a stripe set earlier stays.
void StripeListView(QAbstractItemView* listView, const QString& colourName);

// Takes every row off a long list a step at a time, its last rows first, calling step() after each
// step (a caller lets the window's events run there when it has worked long enough): taking every
// row off at once holds the window for as long as the list is long. The selection is cleared
// first, and the list shows no rows from the first step on. Returns the rows in the list's order,
// the caller's to delete.
QList<QTreeWidgetItem*> TakeListRowsInSteps(QTreeWidget* list, const std::function<void()>& step);
// The same, deleting the rows as they are taken off; their memory is sorted out as they go, as part
// of the steps' work (not in the window's next paint).
void EmptyListInSteps(QTreeWidget* list, const std::function<void()>& step);
// Shows none of a list's rows (none) or all of them again. While none show, the view does not lay
// out the list again whenever the window's events run: a long list refilled a step at a time then
// costs one layout, when its rows show. Needs a row to hide them behind: with none nothing changes.
void ShowListRows(QTreeWidget* list, bool shown);

// Rows added or taken off a long list between two looks at the window's events, and the most time
// (milliseconds) its listing, sorting or emptying works before the events run: the stretch a user
// can feel is this and the window's repainting after it.
constexpr int kListRowsPerStep = 200;
constexpr int kListStepMs = 10;

// A run of work on a long list done a step at a time, the window's events running between steps
// once it has worked long enough. Beginning a run on a list overtakes any earlier run on it, and a
// list deleted meanwhile (its window closed) ends the run: step() then returns false, and the
// caller stops at once without touching the list or its window.
//
// What the user clicks or types meanwhile waits until the run has ended, and a window closed from
// its title bar closes then (StepsUnderWay): the list, its window and the herd stay while the run
// uses them. A window that keeps the user's input going while it lists (the calculator, modal,
// with its own Stop) passes QEventLoop::AllEvents and looks after itself.
class ListSteps {
public:
    explicit ListSteps(QTreeWidget* list,
                       QEventLoop::ProcessEventsFlags events = QEventLoop::ExcludeUserInputEvents);
    // Lets the events run when the run has worked kListStepMs since they last ran.
    bool step();
    // Lets the events run now.
    bool letEventsRun();
    // Not overtaken, and the list is still there.
    bool ongoing() const;
    QTreeWidget* list() const { return m_list; }

private:
    QPointer<QTreeWidget> m_list;
    quint64 m_run;
    QEventLoop::ProcessEventsFlags m_events;
    QElapsedTimer m_sinceEvents;
    std::optional<StepsUnderWay> m_holding;
};

// Empties the run's list a step at a time, deleting the rows, taken(rows left) after each step's
// removal; the memory of the rows, and of what taken() let go with them, is sorted out as they go.
// False when the run ended meanwhile.
bool EmptyListInSteps(ListSteps& steps, const std::function<void(int)>& taken = {});
// The same as a run of its own, which overtakes any fill of the list.
bool EmptyListInSteps(QTreeWidget* list);
// Adds count rows made by row(i) to the run's list a step at a time; the first step's rows show at
// once and the events run after it. shownAtEnd: the rows after the first step show all at once when
// the last is in (one layout in place of one per step). Ends early, false, when the run ends or
// stop() says so; a run that ends leaves the rows it added, the next run's to take off.
// firstRows() runs once, as soon as the first step's rows (or all, when fewer) are in and show:
// what is measured from the first rows or changes the view's look (column widths, stripes) costs
// a layout of those rows there, where on the whole list it would lay out every row at once.
bool FillListInSteps(ListSteps& steps, size_t count, const std::function<QTreeWidgetItem*(size_t)>& row,
                     bool shownAtEnd = false, const std::function<bool()>& stop = {},
                     const std::function<void()>& firstRows = {});
// Empties a list where no events can run (a window's destructor): its rows go in one removal, while
// they do not show, so the view does not lay out the list as they go.
void EmptyListAtOnce(QTreeWidget* list);
