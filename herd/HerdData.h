#pragma once

#include "core/Dates.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

// What the herd pages share when they read and write their tables.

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

// The first tree row (lowest id) of a name: what GetFullName and the look-ups of flags by name read.
struct FirstTreeRow {
    QVariant prefix, suffix, sold, deceased;
};
// The first tree rows of a list's names, all read in one statement: the names go in as one JSON
// array and each is looked up once through the index on tree.name. A name with no row is left out.
// Errors go to the caller (AppError).
QHash<QString, FirstTreeRow> FirstTreeRows(const QStringList& names);

// GetFullName of the names of one list: each name is looked up once, all with one prepared
// statement, so a long list costs one look-up per animal and no statement to build per name.
// Errors go to the caller (AppError).
class FullNames {
public:
    const QString& operator()(const QString& storedName);

private:
    std::optional<QSqlQuery> m_query;
    QHash<QString, QString> m_names;
};
