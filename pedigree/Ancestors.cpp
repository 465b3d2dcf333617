#include "pedigree/Ancestors.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/NameRows.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

QStringList pedigreeNames = QStringList(kPedigreeSlots);

namespace {

// The parents of several names at once, each from the first row (lowest id) of its name: what one
// GetParents per name would give, read in one statement. Empty texts for a name not found; an
// empty map when the read fails.
QHash<QString, std::pair<QString, QString>> parentsOfMany(const QStringList& names)
{
    QHash<QString, std::pair<QString, QString>> found; // by folded stored name
    const auto& db = app().dbMain;
    if (!db || !db->isOpen())
        return found;
    QStringList keys;
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString key = EncodeQuote(name);
        if (!seen.contains(NoCaseKey(key))) {
            seen.insert(NoCaseKey(key));
            keys << (key.isNull() ? QString(QLatin1String("")) : key);
        }
    }
    constexpr int kChunk = 500; // well below SQLite's limit on parameters
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const QStringList chunk = keys.mid(from, kChunk);
        QVariantList params;
        for (const QString& key : chunk)
            params << key;
        try {
            // Through SQLite's own interface: a chart reads six generations at each choice.
            ForEachRawRow(*db, ParentsOfManyStatement(int(chunk.size())), params, [&](sqlite3_stmt* row) {
                const QString key = NoCaseKey(QString::fromUtf8(ColumnText(row, 0)));
                if (!found.contains(key)) // rows come by id: the first one of a name wins
                    found.insert(key, {QString::fromUtf8(ColumnText(row, 1)), QString::fromUtf8(ColumnText(row, 2))});
            });
        } catch (const AppError&) {
            return {};
        }
    }
    return found;
}

} // namespace

QString ParentsOfManyStatement(int count)
{
    QStringList marks(count, QStringLiteral("?"));
    return QStringLiteral("SELECT name, ps, pd FROM ") + Schema::tree + QStringLiteral(" WHERE name IN (") +
           marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY id");
}

void BuildPedigreeArray(const QString& name, QStringList& ancestors, int lastSlot, const QString& sire,
                        const QString& dam)
{
    if (lastSlot < 0)
        return;
    if (ancestors.size() <= lastSlot)
        ancestors.resize(lastSlot + 1);

    ancestors[0] = name;
    if (lastSlot < 2) {
        // Too short for a pair of parents; only the subject fits.
        return;
    }
    if (name.isEmpty()) {
        ancestors[1] = sire;
        ancestors[2] = dam;
    } else {
        std::tie(ancestors[1], ancestors[2]) = GetParents(name);
    }

    if (ancestors[1].isEmpty() && ancestors[2].isEmpty()) {
        for (int i = 3; i <= lastSlot; ++i)
            ancestors[i].clear();
        return;
    }
    // A generation's parents are read together once all of its slots are known: the walk goes
    // strictly upwards, so this equals looking up every child slot in turn.
    const int lastChild = (lastSlot - 2) / 2; // the last child whose pair of parents fits
    for (int first = 1; first <= lastChild; first = 2 * first + 1) {
        const int last = std::min(2 * first, lastChild);
        QStringList children;
        for (int c = first; c <= last; ++c) {
            if (!ancestors[c].isEmpty())
                children << ancestors[c];
        }
        const auto parents = parentsOfMany(children);
        for (int c = first; c <= last; ++c) {
            const int i = 2 * c + 1;
            if (ancestors[c].isEmpty()) {
                ancestors[i].clear();
                ancestors[i + 1].clear();
            } else {
                std::tie(ancestors[i], ancestors[i + 1]) =
                    parents.value(NoCaseKey(EncodeQuote(ancestors[c])));
            }
        }
    }
}
