/*
 * Shared read helpers for the herd and breeding pages: the open data file, column and id texts,
 * cached date texts, and full names built from prefix, decoded name and suffix. FirstRowsByName
 * collects stored names through add() while a list is read, then lookUp() fills every entry from
 * the lowest-id tree row of that name in a single query.
 */
#include "core/HerdData.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/TextUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

Database& HerdDatabase()
{
    return CurrentDatabase();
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
    // Blanks around the id are allowed (" 42 " gives 42), but "", "4.2" or "12a" fail and throw.
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid record id: ") + text);
    return id;
}

const DateTexts::Texts& DateTexts::operator()(const QVariant& value)
{
    // The cache is keyed on the value's text, so each distinct stored date is parsed only once.
    const QString stored = value.toString();
    auto it = m_read.constFind(stored);
    if (it != m_read.constEnd())
        return *it;
    // The format is read on the first uncached date and kept for this object's life.
    if (m_format.isEmpty())
        m_format = ShortDateFormat();
    const QDate date = ReadDate(value, m_format);
    Texts texts;
    if (date.isValid()) {
        texts.shortDate = FormatShortDate(date, m_format);
        texts.sortKey = date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Unreadable dates are cached too, with empty texts, so they are not parsed again.
    return *m_read.insert(stored, texts);
}

namespace {

// The text without blanks at either end (tabs and line ends stay).
QString stripBlanks(const QString& text)
{
    qsizetype from = 0;
    while (from < text.size() && text.at(from) == QLatin1Char(' '))
        ++from;
    qsizetype to = text.size();
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    // "  Rex " gives from 2 and to 5, so "Rex"; text with nothing to strip is returned as it is.
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

bool isBlank(const QVariant& v)
{
    return v.isNull() || v.toString().isEmpty();
}

} // namespace

QString FullName(const QVariant& prefix, const QString& storedName, const QVariant& suffix)
{
    if (isBlank(prefix) && isBlank(suffix)) // most animals carry no title
        return stripBlanks(DecodeQuote(storedName));
    // An empty prefix leaves a leading blank, which stripBlanks removes: "", "Rex", "Ch." gives
    // "Rex Ch.".
    return stripBlanks((prefix.isNull() ? QString() : DecodeQuote(prefix.toString())) + QLatin1Char(' ') +
                       DecodeQuote(storedName) + QLatin1Char(' ') + suffix.toString());
}

const FirstRowsByName::Row* FirstRowsByName::add(const QVariant& storedName)
{
    static const Row none;
    // try_emplace keeps an existing entry, so a repeated name shares one Row. Map nodes do not
    // move, so the pointer stays valid.
    return storedName.isNull() ? &none : &m_rows.try_emplace(storedName.toString()).first->second;
}

void FirstRowsByName::lookUp()
{
    QJsonArray names;
    for (auto& [name, row] : m_rows) {
        names.append(name);
        // Names with no tree row get no result row, so they keep this name-only full name.
        row.fullName = FullName({}, name, {}); // unless the name has a row
    }
    if (names.isEmpty())
        return;
    // The join drops names without a row, and the subquery picks the lowest id.
    HerdDatabase().forEachRow(
        QStringLiteral("SELECT j.value, t.prefix, t.suffix, t.sold, t.deceased FROM json_each(?) j "
                       "JOIN tree t ON t.id = (SELECT id FROM tree WHERE name = j.value ORDER BY id LIMIT 1)"),
        {QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact))}, [this](const QSqlQuery& q) {
            const QString name = q.value(0).toString();
            const auto it = m_rows.find(name);
            if (it == m_rows.end())
                return;
            Row& row = it->second;
            row = {q.value(1), q.value(2), q.value(3), q.value(4), FullName(q.value(1), name, q.value(2))};
        });
}
