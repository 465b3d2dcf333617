#pragma once

#include "core/Schema.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

// The shared list queries and one-value lookups that the windows' drop-down lists and list pages
// use (the widget fillers are in core/ui/ListFill.h). They read app().dbMain.
//
// Table and column names are taken only from core/Schema.h: a name that is not there throws
// AppError (ErrorNumber::InvalidArgument) before any statement runs. Animal names are passed in
// their stored form ("$" for "'"), as a row of the data file holds them; every value is bound.
// Name comparisons in statements use the columns' NOCASE collation (ASCII letters only fold).

// The current stock: alive, not sold and owned.
inline const QString kCurrentStockCondition = Schema::currentStockCondition;
// The further condition that callers of the animal lists pass for the current stock.
inline const QString kCurrentStockClause = QStringLiteral(" AND ") + kCurrentStockCondition;

// The fields whose distinct values a value list offers (compared in lower case).
bool IsListableField(const QString& field);

// The distinct values of table.field in sort order, decoded: a value is left out when, trimmed and
// in lower case, it equals the value of the row before (so values that differ only in letter case
// or in blanks at either end are listed once, as the first of them), when it is NULL, empty, a
// single blank or "unknown" in any letter case. Dates come in the short date format. currentOnly
// keeps the current stock of tree only (another table then gives nothing). A field outside
// IsListableField gives an empty list without a statement.
QStringList DistinctValues(const QString& table, const QString& field, bool currentOnly);

// Every animal name in name order, decoded, except rows named exactly "Unknown".
QStringList AnimalNames();
// "Unknown", then the decoded names of the animals of that sex (any letter case) in name order; a
// row named "Unknown" is listed again. currentOnly keeps the current stock.
QStringList AnimalNamesBySex(const QString& sex, bool currentOnly);
// The further condition of the animal lists as callers give it: empty (false) or
// kCurrentStockClause (true; blanks and letter case aside). Any other text throws AppError.
bool CurrentOnlyFromClause(const QString& extraClause);
// Every contact's name in id order, decoded, except exactly "Unknown".
QStringList ContactNames();
// The fixed categories of the finance editor: kind 0 income, 1 expense; any other kind none.
QStringList ExpenditureCategories(int kind);

// The first tree row of that name: its prefix decoded, its suffix as stored ("$" stays); empty
// when there is no such row or the value is NULL. Errors go to the caller.
QString GetPrefix(const QString& name);
QString GetSuffix(const QString& name);
// Prefix, the decoded name and suffix, joined by blanks, without blanks at either end.
QString GetFullName(const QString& name);
// True when the first tree row of that name has the flag -1; false without a row or on any error.
bool IsSoldByName(const QString& name);
bool IsDeceasedByName(const QString& name);
// The decoded value of field ("name", "offspring", "sire" or "dam", exactly) of the row of table
// with that id (a whole number, 64-bit); empty when the value is NULL or for any other field.
// Throws AppError for an id that is no whole number, no such row (3021) or no open file.
QString GetFieldById(const QString& table, const QString& id, const QString& field);
// True when some row of table has a name equal to name in any letter case; false for "".
bool NameExistsInTable(const QString& name, const QString& table);
// The user's father word when sex is exactly "male", else the mother word.
QString GetParentWord(const QString& sex);

// An amount in the locale's currency format with two decimals (halves to even); empty text for
// exactly "0"; a value that is no number comes back unchanged.
QString FormatMoney(const QVariant& value);
// False for the key codes of Down (40), Up (38), Delete (46) and Backspace (8), else true.
bool IsAutoCompleteKey(int keyCode);
// The colour of the striped rows of a list page by name (exact): "buttonface" gives buttonFace,
// "grey", "blue", "green", "orange", "pink" and "yellow" their shades, anything else white.
QColor StripeColour(const QString& name, const QColor& buttonFace);

// Fills app().titleList from a comma-separated title list: each part as written (blanks kept, an
// empty part an empty entry), shortest first. An empty list gives one empty entry.
void LoadTitleList(const QString& titles);
// Sorts app().titleList by length, shortest first; titles of equal length keep their order.
void SortTitlesByLength();
