#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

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
// The same, deleting the rows as they are taken off.
void EmptyListInSteps(QTreeWidget* list, const std::function<void()>& step);
// Shows none of a list's rows (none) or all of them again. While none show, the view does not lay
// out the list again whenever the window's events run: a long list refilled a step at a time then
// costs one layout, when its rows show. Needs a row to hide them behind: with none nothing changes.
void ShowListRows(QTreeWidget* list, bool shown);
