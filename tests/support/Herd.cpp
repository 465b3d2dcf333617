#include "support/Herd.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlRecord>
#include <QStringList>

qint64 AddAnimal(const QString& name, const QVariantMap& columns)
{
    QStringList names{QStringLiteral("name")};
    QVariantList values{name};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    const QString sql = QStringLiteral("INSERT INTO tree (%1) VALUES (%2)")
                            .arg(names.join(QLatin1String(", ")),
                                 QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", ")));
    try {
        app().dbMain->exec(sql, values);
    } catch (const AppError& e) {
        qFatal("AddAnimal: %s", qPrintable(e.description()));
    }
    return app().dbMain->lastInsertId();
}

QString QueryPlan(const QString& sql)
{
    QStringList lines;
    QVariantList params;
    for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
        params << QStringLiteral("x%1").arg(i);
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
        lines << r.value(QStringLiteral("detail")).toString();
    return lines.join(QLatin1Char('\n'));
}
