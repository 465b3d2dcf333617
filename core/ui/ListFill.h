#pragma once

#include <QString>
#include <QStringList>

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
