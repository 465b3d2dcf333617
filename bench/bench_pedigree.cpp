// Times building a seven-generation ancestor array and loading an animal by name in a herd of
// 50,000 animals, and checks that neither reads the whole table. Run on one core:
// taskset -c 0 ./bench_pedigree [animals]
#include "core/Animal.h"
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "pedigree/Ancestors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// True when the statement's plan reads the table through the name index and never scans it.
bool usesIndex(const QString& sql)
{
    QStringList lines;
    QVariantList params;
    for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
        params << QStringLiteral("x%1").arg(i);
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
        lines << r.value(QStringLiteral("detail")).toString();
    const QString plan = lines.join(QStringLiteral("; "));
    std::printf("  plan of \"%s\": %s\n", qPrintable(sql.left(90)), qPrintable(plan));
    return plan.contains(QStringLiteral("USING INDEX idx_tree_name")) && !plan.contains(QStringLiteral("SCAN"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int animals = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty())
        return 1;
    FillBenchHerd(*app().dbMain, animals);
    std::printf("herd: %d animals\n", animals);

    bool ok = usesIndex(ParentsStatement()) && usesIndex(ParentsOfManyStatement(64)) &&
              usesIndex(Animal::loadStatement());

    QStringList slots(kPedigreeSlots);
    const int subjects = std::min(195, animals);
    QElapsedTimer cold;
    cold.start();
    BuildPedigreeArray(BenchAnimalName(subjects), slots, 254);
    std::printf("first build after filling the file: %.3f ms\n", cold.nsecsElapsed() / 1e6);
    const Stats build = TimeRuns(201, [&](int run) {
        BuildPedigreeArray(BenchAnimalName(1 + run % subjects), slots, 254);
    });
    // Every slot of the last build holds an ancestor.
    ok &= std::none_of(slots.cbegin(), slots.cend(), [](const QString& s) { return s.isEmpty(); });

    const Stats load = TimeRuns(201, [&](int run) {
        Animal a;
        ok &= a.SetCurrentAnimal(BenchAnimalName(1 + (run * 2477) % animals));
    });
    CloseDatabase();

    std::printf("7 generations, 254 slots: min %.3f, median %.3f, p95 %.3f, max %.3f ms  (limit 5 ms)\n",
                build.min, build.median, build.p95, build.max);
    std::printf("load by name:             min %.3f, median %.3f, p95 %.3f, max %.3f ms\n", load.min, load.median,
                load.p95, load.max);
    // The 95th percentile, so that a run the scheduler interrupts does not decide.
    const bool fast = build.p95 < 5;
    std::printf("%s\n", ok && fast ? "PASS" : "FAIL");
    return ok && fast ? 0 : 1;
}
