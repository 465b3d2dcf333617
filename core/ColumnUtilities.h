#pragma once

#include "core/Schema.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

// Changes to whole columns of a data file. Table and column names must be ones core/Schema.h lists
// (a name it does not list is refused with AppError before any statement runs); they are never
// taken from what a user typed. Each change runs in one transaction: it is made whole or not at all.

// The column's declared type as PRAGMA table_info gives it; nullopt when the table lacks the column.
std::optional<QString> DeclaredType(Database& db, const QString& table, const QString& column);

// Deletes the column, first dropping every index that uses it (the file's own ones too). Throws
// AppError.
void DropColumn(Database& db, const QString& table, const QString& column);

// True when the column is missing or its declared type is not that of the kind.
bool NeedsConversion(Database& db, const QString& table, const QString& field, Schema::Type newType);

// The order in which a data file's text dates give day and month: that of its country (the
// settings row's fldCountry): month first for "United States", day first for every other.
enum class DateOrder { DayMonth, MonthDay };
DateOrder FileDateOrder(Database& db);

// A stored value that did not convert to its column's new kind, kept for the upgrade's report.
struct UnreadValue {
    QString table;
    QString id;     // the row's key (its id column, else its row number)
    QString column;
    QString text;   // the value as it was stored
};

// Gives the column the kind newType, keeping its name, its values as far as they convert
// (ConvertValue, dates in the file's own order) and the indexes that use it, and places it last in
// the table. A column that is missing comes back empty. Converted Long columns default to 0, text
// columns to "". Returns the values that did not convert (left empty; blanks and "Unknown" dates
// are not counted). Throws AppError; the table is then as it was.
QList<UnreadValue> ConvertFieldType(Database& db, const QString& table, const QString& field, Schema::Type newType);

// A stored value as a column of that kind holds it; NULL when it does not convert.
// Dates: "yyyy-MM-dd" (a time after it is dropped), or a text date of the old program: day, month
// and year (four digits, or two: 1930 to 2029) in the given order, else in the other one when only
// that reads, with "/", "." or "-" between them; "14-Mar-2005", "March 14, 2005" and the like with
// English month names. Whole numbers: numbers, number texts and the number a text begins with
// ("63 days"), halves rounded to even.
QVariant ConvertValue(const QVariant& value, Schema::Type type, DateOrder order = DateOrder::DayMonth);

// True when the table's key column is an auto-increment counter (INTEGER PRIMARY KEY AUTOINCREMENT).
bool HasCounterKey(Database& db, const Schema::Table& table);
// Rebuilds the table with the schema's columns, its first column a new counter that numbers the
// rows afresh in their stored order; the other columns keep their values and the table its indexes. A column the schema does
// not know is never dropped: the rebuild is refused instead. Throws AppError.
void RebuildCounterKey(Database& db, const Schema::Table& table);

// Deletes the column. When that fails it shows the error text in a box (OK, the program's title)
// and returns false.
bool DeleteField(Database& db, const QString& table, const QString& field);

// Empties custom field N (treeField "customField" & N, userField "fldCustomName" & N) or all twelve
// (treeField "all", userField ignored): deletes the columns of the open data file and lets a forced
// integrity check add them again, empty, at the ends of their tables. "all" also empties the names
// in currentUser. Names that are no custom-field columns are refused like a failed deletion.
void RemoveCustomFields(const QString& treeField, const QString& userField);

// Exchanges the contents of two custom-field columns of table (tree: customField N; rozozodu:
// fldCustomName N); both become columns of newType at the end of the table, fieldA before fieldB.
// Throws AppError; the table is then as it was.
void SwapCustomFields(Database& db, const QString& table, const QString& fieldA, const QString& fieldB,
                      Schema::Type newType);
