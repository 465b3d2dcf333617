/*
 * Gives the full name and sold/deceased status of stored names from one in-memory table. find
 * fills the table on its first call and keeps it for the object's life. Both public methods go
 * through find, so the first call of either throws AppError when no file is open.
 */
#include "breeding/HerdNames.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QSqlQuery>

QString HerdNames::fullName(const QString& stored)
{
    const Entry* a = find(stored);
    const QString prefix = a ? DecodeQuote(a->prefix) : QString();
    const QString suffix = a ? a->suffix : QString();
    // Blanks around a missing prefix or suffix are trimmed, so an animal without either shows just
    // its decoded name.
    QString full = prefix + QLatin1Char(' ') + DecodeQuote(stored) + QLatin1Char(' ') + suffix;
    while (full.startsWith(QLatin1Char(' ')))
        full.remove(0, 1);
    while (full.endsWith(QLatin1Char(' ')))
        full.chop(1);
    return full;
}

QString HerdNames::status(const QString& stored)
{
    const Entry* a = find(stored);
    // Deceased wins when both flags are set.
    return !a ? QString() : a->deceased ? QStringLiteral("Deceased") : a->sold ? QStringLiteral("Sold") : QString();
}

const HerdNames::Entry* HerdNames::find(const QString& stored)
{
    if (!m_loaded) {
        // Set before reading, so the table is read at most once, even when this read throws.
        m_loaded = true;
        if (!app().dbMain || !app().dbMain->isOpen())
            throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
        app().dbMain->forEachRow(QStringLiteral("SELECT name, prefix, suffix, sold, deceased FROM ") + Schema::tree +
                                     QStringLiteral(" ORDER BY id"),
                                 {}, [this](const QSqlQuery& q) {
                                     const QString key = NoCaseKey(q.value(0).toString());
                                     if (m_animals.contains(key))
                                         return;
                                     // A flag is set only when its column reads as -1.
                                     m_animals.insert(key, {q.value(1).toString(), q.value(2).toString(),
                                                            ReadNumber(q.value(3)) == -1.0,
                                                            ReadNumber(q.value(4)) == -1.0});
                                 });
    }
    const auto it = m_animals.constFind(NoCaseKey(stored));
    return it == m_animals.constEnd() ? nullptr : &it.value();
}
