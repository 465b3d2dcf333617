// Times the inbreeding coefficient: every animal of a herd of 10,000 at 6 generations (one run of
// the whole herd), and one animal at 10 generations in a closed line of 14 generations.
// Run on one core: taskset -c 0 ./bench_coefficient [animals]
#include "bench/BenchSupport.h"
#include "records/Coefficient.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Full brother x sister for 14 generations: M0, F0 founders; Mk, Fk of M(k-1) x F(k-1).
void fillClosedLine(Database& db)
{
    Database::Transaction t(db);
    for (int k = 0; k <= 14; ++k) {
        for (const char* sex : {"M", "F"}) {
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, ps, pd) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("%1%2").arg(QLatin1String(sex)).arg(k),
                     *sex == 'M' ? QStringLiteral("male") : QStringLiteral("female"),
                     k ? QStringLiteral("M%1").arg(k - 1) : QString(), k ? QStringLiteral("F%1").arg(k - 1) : QString()});
        }
    }
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    const int animals = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    FillRandomBenchHerd(*app().dbMain, animals);

    CoiCallbacks callbacks;
    callbacks.generations = [] { return 6; };
    const Stats all = TimeRuns(3, [&] { CalculateAllCoi(CoiScope::AllAnimals, callbacks); });
    std::printf("all %d animals at 6 generations: median %.0f ms (min %.0f, max %.0f, cpu %.0f)\n", animals,
                all.median, all.min, all.max, all.cpuMedian);

    fillClosedLine(*app().dbMain);
    double c = 0;
    const Stats one = TimeRuns(21, [&] { c = CalculateCoi(QStringLiteral("M14"), {}, {}, 10, false); });
    std::printf("M14 of a 14-generation closed line at 10 generations: median %.1f ms (min %.1f, p95 %.1f, "
                "cpu %.1f), coefficient %.4f\n",
                one.median, one.min, one.p95, one.cpuMedian, c);
    CloseDatabase();
    const bool ok = all.median < 2000 && one.median < 100;
    std::printf("%s\n", ok ? "within the limits (2 s, 100 ms)" : "OVER THE LIMITS");
    return ok ? 0 : 1;
}
