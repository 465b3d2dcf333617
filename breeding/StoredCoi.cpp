#include "breeding/StoredCoi.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QSqlQuery>

QString StoredCoiText(const QVariant& stored, const QLocale& locale)
{
    if (stored.isNull())
        return QStringLiteral("Click Update All to calculate");
    QString text = stored.toString() + QLatin1Char('%');
    const int point = text.indexOf(QLatin1Char('.'));
    if (point == 0)
        text.prepend(QStringLiteral("00"));
    else if (point == 1)
        text.prepend(QLatin1Char('0'));
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

QList<StoredCoiRow> StoredCoiRows(CoiScope scope)
{
    if (!app().dbMain || !app().dbMain->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    const User none;
    const User& u = app().currentUser ? *app().currentUser : none;
    const QLocale locale;
    QString sql = QStringLiteral("SELECT name, breed, sex, coi FROM ") + Schema::tree;
    if (scope == CoiScope::CurrentStock)
        sql += QStringLiteral(" WHERE ") + kCurrentStockCondition;
    QList<StoredCoiRow> rows;
    app().dbMain->forEachRow(sql + QStringLiteral(" ORDER BY id"), {}, [&](const QSqlQuery& q) {
        StoredCoiRow r;
        r.name = DecodeQuote(q.value(0).toString());
        r.breed = q.value(1).toString();
        const QString sex = q.value(2).toString();
        r.sexWord = sex == QLatin1String("male")     ? u.Male
                    : sex == QLatin1String("female") ? u.Female
                                                     : QStringLiteral("Undefined");
        r.coiText = StoredCoiText(q.value(3), locale);
        rows.append(r);
    });
    return rows;
}
