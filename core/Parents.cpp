#include "core/Parents.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QSqlRecord>
#include <QVariant>

QString ParentsStatement()
{
    return QStringLiteral("SELECT ps, pd FROM ") + Schema::tree +
           QStringLiteral(" WHERE name = ? ORDER BY id LIMIT 1");
}

std::pair<QString, QString> GetParents(const QString& name)
{
    // Nothing is kept between lookups: every lookup asks the file. A read that fails throws: no
    // parents is an answer, and a damaged page must not give it.
    const auto& db = app().dbMain;
    if (!db || !db->isOpen())
        return {};
    QString key = EncodeQuote(name);
    if (key.isNull())
        key = QLatin1String(""); // a null text would bind as NULL and match nothing
    const QList<QSqlRecord> rows = db->query(ParentsStatement(), {key});
    if (rows.isEmpty())
        return {};
    return {rows.first().value(0).toString(), rows.first().value(1).toString()};
}

QString GetSire(const QString& name)
{
    return GetParents(name).first;
}

QString GetDam(const QString& name)
{
    return GetParents(name).second;
}
