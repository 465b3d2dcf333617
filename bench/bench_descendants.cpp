// Times finding 10,000 descendants over nine generations in a herd of 50,000 animals, and checks
// that the offspring look-ups, one per generation and parent column, read through the parent indexes. Run on one core:
// taskset -c 0 ./bench_descendants
#include "bench/BenchSupport.h"
#include "breeding/Descendants.h"
#include "core/AppState.h"
#include "core/Database.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool usesIndex(const QString& sql, const QString& index)
{
    QStringList lines;
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {QStringLiteral("x")}))
        lines << r.value(QStringLiteral("detail")).toString();
    const QString plan = lines.join(QStringLiteral("; "));
    std::printf("  plan of \"%s\": %s\n", qPrintable(sql), qPrintable(plan));
    return plan.contains(QStringLiteral("SEARCH tree USING INDEX ") + index) && !plan.contains(QStringLiteral("SCAN tree"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    Database& db = *app().dbMain;
    FillBenchHerd(db, 40000);

    // Generation sizes adding up to 10,000; child j of a generation has parent j mod the size of
    // the generation above. All are females, found through the dam column.
    const int sizes[] = {4, 16, 64, 256, 1024, 2000, 2000, 2318, 2318};
    const auto name = [](int g, int j) { return QStringLiteral("D%1-%2").arg(g).arg(j); };
    {
        Database::Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO tree (name, sex) VALUES ('Subject', 'female')"));
        for (int g = 1; g <= 9; ++g)
            for (int j = 0; j < sizes[g - 1]; ++j)
                db.exec(QStringLiteral("INSERT INTO tree (name, sex, pd) VALUES (?, 'female', ?)"),
                        {name(g, j), g == 1 ? QStringLiteral("Subject") : name(g - 1, j % sizes[g - 2])});
        t.commit();
    }
    bool ok = usesIndex(QStringLiteral("SELECT pd, name, sex FROM tree WHERE pd IN (SELECT value FROM json_each(?))"),
                        QStringLiteral("idx_tree_pd")) &&
              usesIndex(QStringLiteral("SELECT ps, name, sex FROM tree WHERE ps IN (SELECT value FROM json_each(?))"),
                        QStringLiteral("idx_tree_ps"));

    int found = 0;
    const Stats s = TimeRuns(21, [&] {
        const auto generations = BuildDescendants(QStringLiteral("Subject"), QStringLiteral("female"), nullptr);
        found = 0;
        for (const auto& generation : generations)
            found += int(generation.size());
    });
    std::printf("descendants found: %d\n", found);
    std::printf("build: median %.1f ms (min %.1f, p95 %.1f, processor time %.1f ms); limit 200 ms\n", s.median, s.min,
                s.p95, s.cpuMedian);
    ok = ok && found == 10000 && s.median < 200;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    app().dbMain.reset(); // closed while the SQL driver is still loaded
    return ok ? 0 : 1;
}
