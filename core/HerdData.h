#pragma once

#include "core/Dates.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <unordered_map>

class Database;

// What the herd and breeding pages share when they read and write their tables.

// The open data file; throws AppError (ErrorNumber::Database) when none is open.
Database& HerdDatabase();

// A column's value as text: a missing column or a NULL value gives empty text.
QString ColumnText(const QSqlRecord& row, const QString& column);

// A record id as the hidden id boxes hold it: a whole number, 64-bit. Throws AppError
// (ErrorNumber::InvalidArgument) for anything else, so no statement runs on a half-read id.
qint64 RecordId(const QString& text);


// The short date and the "yyyy-MM-dd" sort key of a stored date value (empty texts when it is no
// date). It remembers the dates it has read: a long list holds many rows of one date.
class DateTexts {
public:
    struct Texts {
        QString shortDate;
        QString sortKey;
    };
    const Texts& operator()(const QVariant& value);

private:
    QString m_format;
    QHash<QString, Texts> m_read;
};

// Prefix, the decoded name and suffix joined by blanks, without blanks at either end: what
// GetFullName gives for a name whose first tree row holds that prefix (stored, decoded here) and
// suffix (shown as stored).
QString FullName(const QVariant& prefix, const QString& storedName, const QVariant& suffix);

// The first tree rows (lowest id) of a list's names, what GetFullName and the look-ups of flags by
// name read: the names are gathered while the list's rows are read, then all looked up in one
// statement (one JSON array, each name once through the index on tree.name).
class FirstRowsByName {
public:
    struct Row {
        QVariant prefix, suffix, sold, deceased; // NULL when the name has no row
        QString fullName;                        // GetFullName
    };
    // The entry of a stored name, complete once lookUp() has run; it stays where it is as long as
    // this object lives. A NULL name has no row and an empty full name.
    const Row* add(const QVariant& storedName);
    // Errors go to the caller (AppError).
    void lookUp();

private:
    std::unordered_map<QString, Row> m_rows;
};

