#include "breeding/Descendants.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/NameRows.h"
#include "core/Numbers.h"
#include "core/TextUtils.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <sqlite3.h>

namespace {

QSqlQuery& prepared(std::optional<QSqlQuery>& q, const QString& sql)
{
    if (!q) {
        q.emplace(app().dbMain->connection());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            const QSqlError error = q->lastError();
            q.reset();
            throw app().dbMain->failed(error);
        }
    }
    return *q;
}

// The look-ups, each prepared once for a whole build. The column comes from a fixed pair, the names
// are bound. A whole generation is read with one statement per column: the names go in as one JSON
// array, and the parent index is used for each of them.
class OffspringReader {
public:
    DescendantGeneration read(const QString& storedName, const QString& sex)
    {
        DescendantGeneration children;
        if (!app().dbMain)
            return children;
        const bool bySire = sex == QLatin1String("male");
        QSqlQuery& q = prepared(bySire ? m_bySire : m_byDam,
                                bySire ? QStringLiteral("SELECT name, sex FROM tree WHERE ps = ?")
                                       : QStringLiteral("SELECT name, sex FROM tree WHERE pd = ?"));
        q.bindValue(0, storedName);
        if (!q.exec())
            throw app().dbMain->failed(q.lastError());
        while (q.next())
            children.append({q.value(0).toString(), q.value(1).toString(), {storedName}});
        finish(q);
        return children;
    }

    // The offspring of every name of a list, grouped by the parent column's value as the file
    // compares it (NoCaseKey: a child whose stored sire is "rex" belongs to "Rex"), each group in the order the file delivers it.
    QHash<QString, DescendantGeneration> readAll(const QStringList& names, bool bySire)
    {
        QHash<QString, DescendantGeneration> children;
        if (names.isEmpty() || !app().dbMain)
            return children;
        // Through SQLite's own interface: a generation may hold thousands of names.
        ForEachRawRow(*app().dbMain,
                      bySire ? QStringLiteral("SELECT ps, name, sex FROM tree WHERE ps IN (SELECT value FROM json_each(?))")
                             : QStringLiteral("SELECT pd, name, sex FROM tree WHERE pd IN (SELECT value FROM json_each(?))"),
                      {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))},
                      [&](sqlite3_stmt* row) {
                          children[NoCaseKey(QString::fromUtf8(ColumnText(row, 0)))].append(
                              {QString::fromUtf8(ColumnText(row, 1)), QString::fromUtf8(ColumnText(row, 2)), {}});
                      });
        return children;
    }

private:
    static void finish(QSqlQuery& q)
    {
        if (q.lastError().isValid())
            throw app().dbMain->failed(q.lastError());
        q.finish();
    }

    std::optional<QSqlQuery> m_bySire, m_byDam;
};

void findDescendants(OffspringReader& reader, DescendantGeneration& from, DescendantGeneration* to)
{
    QStringList sires, dams;
    QSet<QString> seenSires, seenDams;
    for (const DescendantEntry& entry : from) {
        const bool bySire = entry.sex == QLatin1String("male");
        QSet<QString>& seen = bySire ? seenSires : seenDams;
        if (!seen.contains(entry.name)) {
            seen.insert(entry.name);
            (bySire ? sires : dams).append(entry.name);
        }
    }
    const QHash<QString, DescendantGeneration> bySire = reader.readAll(sires, true);
    const QHash<QString, DescendantGeneration> byDam = reader.readAll(dams, false);
    // Each animal once per generation: one reached again (through its other parent) names both.
    QHash<QString, qsizetype> listed;
    if (to) {
        for (qsizetype i = 0; i < to->size(); ++i)
            listed.insert(NoCaseKey(to->at(i).name), i);
    }
    for (DescendantEntry& entry : from) {
        const auto& groups = entry.sex == QLatin1String("male") ? bySire : byDam;
        const auto children = groups.constFind(NoCaseKey(entry.name));
        const bool has = children != groups.cend() && !children->isEmpty();
        if (to && has) {
            for (DescendantEntry child : *children) {
                const QString key = NoCaseKey(child.name);
                if (const auto known = listed.constFind(key); known != listed.cend()) {
                    QStringList& parents = (*to)[*known].parents;
                    if (!parents.contains(entry.name))
                        parents.append(entry.name);
                    continue;
                }
                listed.insert(key, to->size());
                child.parents = {entry.name};
                to->append(std::move(child));
            }
        }
        entry.line = has ? DescendantEntry::Line::Continues : DescendantEntry::Line::Ends;
    }
}

} // namespace

DescendantGeneration OffspringOf(const QString& storedName, const QString& sex)
{
    OffspringReader reader;
    return reader.read(storedName, sex);
}

void FindDescendants(DescendantGeneration& from, DescendantGeneration* to)
{
    OffspringReader reader;
    findDescendants(reader, from, to);
}

QVector<DescendantGeneration> BuildDescendants(const QString& storedName, const QString& sex,
                                               const std::function<void(const QString&)>& failed)
{
    QVector<DescendantGeneration> generations(kDescendantGenerations + 1);
    OffspringReader reader;
    try {
        generations[1] = reader.read(storedName, sex);
    } catch (const AppError&) {
        return generations;
    }
    if (generations[1].isEmpty())
        return generations;
    for (int g = 1; g <= kDescendantGenerations; ++g) {
        try {
            findDescendants(reader, generations[g], g < kDescendantGenerations ? &generations[g + 1] : nullptr);
        } catch (const AppError& e) {
            // Damage or a failed read is told by the herd itself; a tree read in part would pass
            // for the whole one.
            if (app().dbMain && app().dbMain->faultMet())
                return QVector<DescendantGeneration>(kDescendantGenerations + 1);
            if (failed)
                failed(e.description());
        }
    }
    return generations;
}

QString DescendantTitle(int generation, int count)
{
    QString title = QStringLiteral("Generation ") + CountText(generation);
    if (count > 0)
        title += QStringLiteral("     (") + CountText(count) + QStringLiteral(" descendants)");
    return title;
}
