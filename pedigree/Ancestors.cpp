#include "pedigree/Ancestors.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>
#include <utility>

QStringList pedigreeNames = QStringList(kPedigreeSlots);

namespace {

// Looks up parents with one statement prepared once, so that a build of 254 slots costs one
// single-row read per child and no re-parsing. Reads nothing ahead: every lookup asks the file.
class ParentLookup {
public:
    ParentLookup()
    {
        const auto& db = app().dbMain;
        if (!db || !db->isOpen())
            return;
        m_query.emplace(db->connection());
        m_query->setForwardOnly(true);
        m_ready = m_query->prepare(ParentsStatement());
    }

    // Sire and dam of the name; empty texts when nothing is found or the read fails.
    std::pair<QString, QString> parents(const QString& name)
    {
        if (!m_ready)
            return {};
        QString key = EncodeQuote(name);
        if (key.isNull())
            key = QLatin1String(""); // a null text would bind as NULL and match nothing
        m_query->bindValue(0, key);
        std::pair<QString, QString> found;
        if (m_query->exec() && m_query->next())
            found = {m_query->value(0).toString(), m_query->value(1).toString()};
        m_query->finish();
        return found;
    }

private:
    std::optional<QSqlQuery> m_query;
    bool m_ready = false;
};

} // namespace

QString ParentsStatement()
{
    return QStringLiteral("SELECT ps, pd FROM ") + Schema::tree +
           QStringLiteral(" WHERE name = ? ORDER BY id LIMIT 1");
}

QString GetSire(const QString& name)
{
    return ParentLookup().parents(name).first;
}

QString GetDam(const QString& name)
{
    return ParentLookup().parents(name).second;
}

void BuildPedigreeArray(const QString& name, QStringList& ancestors, int lastSlot, const QString& sire,
                        const QString& dam)
{
    if (lastSlot < 0)
        return;
    if (ancestors.size() <= lastSlot)
        ancestors.resize(lastSlot + 1);

    ParentLookup lookup;
    ancestors[0] = name;
    if (lastSlot < 2) {
        // Too short for a pair of parents; only the subject fits.
        return;
    }
    if (name.isEmpty()) {
        ancestors[1] = sire;
        ancestors[2] = dam;
    } else {
        std::tie(ancestors[1], ancestors[2]) = lookup.parents(name);
    }

    if (ancestors[1].isEmpty() && ancestors[2].isEmpty()) {
        for (int i = 3; i <= lastSlot; ++i)
            ancestors[i].clear();
        return;
    }
    // Every child slot is filled before its parents are looked up: the walk goes strictly upwards.
    for (int c = 1, i = 3; i + 1 <= lastSlot; ++c, i += 2) {
        if (ancestors[c].isEmpty()) {
            ancestors[i].clear();
            ancestors[i + 1].clear();
        } else {
            std::tie(ancestors[i], ancestors[i + 1]) = lookup.parents(ancestors[c]);
        }
    }
}
