/*
 * Shared helpers for the herd pages. They give the open database or an error, a column's text with
 * a missing column or NULL read as empty, a strict 64-bit record id, and a typed date where blank
 * text means no date. DateTexts turns stored date values into a short date and a sort key, reading
 * each distinct value only once.
 */
#include "herd/HerdData.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"

Database& HerdDatabase()
{
    // A missing database and a closed one end in the same AppError, so no caller runs a statement
    // without an open file.
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    return *db;
}

QString ColumnText(const QSqlRecord& row, const QString& column)
{
    const int i = row.indexOf(column);
    if (i < 0 || row.isNull(i))
        return {};
    return row.value(i).toString();
}

qint64 RecordId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid record id: ") + text);
    return id;
}

QDate TypedDate(const QString& text)
{
    // Blank text gives an invalid QDate without calling ReadDate, so validity checks treat an
    // empty box as no date.
    if (text.trimmed().isEmpty())
        return {};
    return ReadDate(QVariant(text));
}

const DateTexts::Texts& DateTexts::operator()(const QVariant& value)
{
    const QString stored = value.toString();
    // The cache is keyed on the value's text, so many rows with the same stored date read and
    // format it once.
    auto it = m_read.constFind(stored);
    if (it != m_read.constEnd())
        return *it;
    // The short date format is fetched on the first value not yet cached, then reused for both
    // reading and formatting.
    if (m_format.isEmpty())
        m_format = ShortDateFormat();
    const QDate date = ReadDate(value, m_format);
    Texts texts;
    if (date.isValid()) {
        texts.shortDate = FormatShortDate(date, m_format);
        texts.sortKey = date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return *m_read.insert(stored, texts);
}
