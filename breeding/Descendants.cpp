#include "breeding/Descendants.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlQuery>

DescendantGeneration OffspringOf(const QString& storedName, const QString& sex)
{
    // The column comes from a fixed pair, the name is bound.
    const QString sql = sex == QLatin1String("male") ? QStringLiteral("SELECT name, sex FROM tree WHERE ps = ?")
                                                       : QStringLiteral("SELECT name, sex FROM tree WHERE pd = ?");
    DescendantGeneration children;
    if (!app().dbMain)
        return children;
    app().dbMain->forEachRow(sql, {storedName}, [&](const QSqlQuery& row) {
        children.append({row.value(0).toString(), row.value(1).toString(), storedName});
    });
    return children;
}

void FindDescendants(DescendantGeneration& from, DescendantGeneration* to)
{
    for (DescendantEntry& entry : from) {
        const DescendantGeneration children = OffspringOf(entry.name, entry.sex);
        if (to)
            to->append(children);
        entry.line = children.isEmpty() ? DescendantEntry::Line::Ends : DescendantEntry::Line::Continues;
    }
}

QVector<DescendantGeneration> BuildDescendants(const QString& storedName, const QString& sex,
                                               const std::function<void(const QString&)>& failed)
{
    QVector<DescendantGeneration> generations(kDescendantGenerations + 1);
    try {
        generations[1] = OffspringOf(storedName, sex);
    } catch (const AppError&) {
        return generations;
    }
    if (generations[1].isEmpty())
        return generations;
    for (int g = 1; g <= kDescendantGenerations; ++g) {
        try {
            FindDescendants(generations[g], g < kDescendantGenerations ? &generations[g + 1] : nullptr);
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
