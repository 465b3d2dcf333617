#pragma once

#include "core/Schema.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

// Changes to whole columns of a data file. Table and column names must be ones core/Schema.h lists
// (a name it does not list is refused with AppError before any statement runs); they are never
// taken from what a user typed. Each change runs in one transaction: it is made whole or not at all.

// The column's declared type as PRAGMA table_info gives it; nullopt when the table lacks the column.
std::optional<QString> DeclaredType(Database& db, const QString& table, const QString& column);

// Deletes the column, first dropping its indexes of known names (the index named like the column,
// as older versions made them, and the check's own index on it). Throws AppError.
void DropColumn(Database& db, const QString& table, const QString& column);

// True when the column is missing or its declared type is not that of the kind.
bool NeedsConversion(Database& db, const QString& table, const QString& field, Schema::Type newType);

// Gives the column the kind newType, keeping its name and its values as far as they convert
// (ConvertValue), and places it last in the table. A column that is missing comes back empty.
// Converted Long columns default to 0, text columns to "". Throws AppError; the table is then
// as it was.
void ConvertFieldType(Database& db, const QString& table, const QString& field, Schema::Type newType);

// A stored value as a column of that kind holds it; NULL when it does not convert.
// Dates: "yyyy-MM-dd" (a time after it is dropped), or a text date of the old program: day, month
// and four-digit year in the order of the locale's short date, else in the other order (US), with
// "/", "." or "-" between them. Whole numbers: numbers and number texts, halves rounded to even.
QVariant ConvertValue(const QVariant& value, Schema::Type type, const QLocale& locale = QLocale());

// True when the table's key column is an auto-increment counter (INTEGER PRIMARY KEY AUTOINCREMENT).
bool HasCounterKey(Database& db, const Schema::Table& table);
// Rebuilds the table with the schema's columns, its first column a new counter that numbers the
// rows afresh in their stored order; the other columns keep their values. A column the schema does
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
