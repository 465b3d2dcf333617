#pragma once

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class Database;

// What the herd pages share when they read and write their tables.

// The open data file; throws AppError (ErrorNumber::Database) when none is open.
Database& HerdDatabase();

// A column's value as text: a missing column or a NULL value gives empty text.
QString ColumnText(const QSqlRecord& row, const QString& column);

// A record id as the hidden id boxes hold it: a whole number, 64-bit. Throws AppError
// (ErrorNumber::InvalidArgument) for anything else, so no statement runs on a half-read id.
qint64 RecordId(const QString& text);

// A date typed into a date box: the herd's short date format (four-digit year) or ISO "yyyy-MM-dd";
// an invalid QDate for anything else, an empty text included.
QDate TypedDate(const QString& text);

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
