#include "core/Parents.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QSqlQuery>
#include <QVariant>

QString ParentsStatement()
{
    return QStringLiteral("SELECT ps, pd FROM ") + Schema::tree +
           QStringLiteral(" WHERE name = ? ORDER BY id LIMIT 1");
}

std::pair<QString, QString> GetParents(const QString& name)
{
    // Nothing is kept between lookups: every lookup asks the file.
    const auto& db = app().dbMain;
    if (!db || !db->isOpen())
        return {};
    QSqlQuery query(db->connection());
    query.setForwardOnly(true);
    if (!query.prepare(ParentsStatement()))
        return {};
    QString key = EncodeQuote(name);
    if (key.isNull())
        key = QLatin1String(""); // a null text would bind as NULL and match nothing
    query.bindValue(0, key);
    std::pair<QString, QString> found;
    if (query.exec() && query.next())
        found = {query.value(0).toString(), query.value(1).toString()};
    query.finish();
    return found;
}

QString GetSire(const QString& name)
{
    return GetParents(name).first;
}

QString GetDam(const QString& name)
{
    return GetParents(name).second;
}
