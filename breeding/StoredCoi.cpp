#include "breeding/StoredCoi.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <algorithm>
#include <QSqlQuery>
#include <cmath>

QString StoredCoiText(const QVariant& stored, const QLocale& locale)
{
    if (stored.isNull())
        return QStringLiteral("Click Update All to calculate");
    // An older run could store more than 100; no coefficient is shown above it.
    bool ok = false;
    if (QLocale::c().toDouble(stored.toString().trimmed(), &ok) > 100 && ok)
        return QStringLiteral("100%");
    QString text = stored.toString();
    const int point = text.indexOf(QLatin1Char('.'));
    if (point == 0)
        text.prepend(QStringLiteral("00"));
    else if (point == 1)
        text.prepend(QLatin1Char('0'));
    return LocaleNumberText(text, locale) + QLatin1Char('%');
}

void ForEachStoredCoiRow(CoiScope scope, const std::function<bool(const StoredCoiRow&)>& visit)
{
    CurrentDatabase(); // throws when no data file is open
    const User none;
    const User& u = app().currentUser ? *app().currentUser : none;
    const QLocale locale;
    QString sql = QStringLiteral("SELECT name, breed, sex, coi, id FROM ") + Schema::tree;
    // The current stock through its own index (the table itself holds the whole past), unsorted:
    // sorting a whole stock by id first would hold the first row back until every row is read.
    if (scope == CoiScope::CurrentStock)
        sql += QStringLiteral(" WHERE ") + kCurrentStockCondition;
    else
        sql += QStringLiteral(" ORDER BY id");
    bool more = true;
    app().dbMain->forEachRow(sql, {}, [&](const QSqlQuery& q) {
        if (!more)
            return;
        StoredCoiRow r;
        r.id = q.value(4).toLongLong();
        r.name = DecodeQuote(q.value(0).toString());
        r.breed = q.value(1).toString();
        const QString sex = q.value(2).toString();
        r.sexWord = sex == QLatin1String("male")     ? u.Male
                    : sex == QLatin1String("female") ? u.Female
                                                     : QStringLiteral("Undefined");
        const QVariant stored = q.value(3);
        r.coiText = StoredCoiText(stored, locale);
        bool ok = false;
        const double percent = stored.isNull() ? 0 : QLocale::c().toDouble(stored.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
        r.percent = ok ? std::min(percent, 100.0) : std::nan("");
        more = visit(r);
    });
}
