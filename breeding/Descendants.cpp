#include "breeding/Descendants.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace {

// The two look-ups, each prepared once for a whole build. The column comes from a fixed pair, the
// name is bound.
class OffspringReader {
public:
    DescendantGeneration read(const QString& storedName, const QString& sex)
    {
        DescendantGeneration children;
        if (!app().dbMain)
            return children;
        const bool bySire = sex == QLatin1String("male");
        std::optional<QSqlQuery>& q = bySire ? m_bySire : m_byDam;
        if (!q) {
            q.emplace(app().dbMain->connection());
            q->setForwardOnly(true);
            if (!q->prepare(bySire ? QStringLiteral("SELECT name, sex FROM tree WHERE ps = ?")
                                   : QStringLiteral("SELECT name, sex FROM tree WHERE pd = ?"))) {
                const QString error = q->lastError().text();
                q.reset();
                throw AppError(ErrorNumber::Database, error);
            }
        }
        q->bindValue(0, storedName);
        if (!q->exec())
            throw AppError(ErrorNumber::Database, q->lastError().text());
        while (q->next())
            children.append({q->value(0).toString(), q->value(1).toString(), storedName});
        if (q->lastError().isValid())
            throw AppError(ErrorNumber::Database, q->lastError().text());
        q->finish();
        return children;
    }

private:
    std::optional<QSqlQuery> m_bySire, m_byDam;
};

void findDescendants(OffspringReader& reader, DescendantGeneration& from, DescendantGeneration* to)
{
    for (DescendantEntry& entry : from) {
        const DescendantGeneration children = reader.read(entry.name, entry.sex);
        if (to)
            to->append(children);
        entry.line = children.isEmpty() ? DescendantEntry::Line::Ends : DescendantEntry::Line::Continues;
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
            if (failed)
                failed(e.description());
        }
    }
    return generations;
}

QString DescendantTitle(int generation, int count)
{
    QString title = QStringLiteral("Generation ") + QString::number(generation);
    if (count > 0)
        title += QStringLiteral("     (") + QString::number(count) + QStringLiteral(" descendants)");
    return title;
}
