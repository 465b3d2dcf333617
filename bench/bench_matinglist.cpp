// Times one fill of the Breeding page's list with 10,000 matings of 2,000 animals (the dams'
// flags and full names are read once per fill). Run on one core with the offscreen platform:
// QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_matinglist [matings]
#include "bench/BenchSupport.h"
#include "breeding/MatingList.h"
#include "breeding/ui/BreedingPage.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

// Fills 2,000 animals and the matings into a new file, then times the rows alone and the page's
// fill, eleven runs each; it exits 0 only when the fill's median is under 200 ms.
int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    const int matings = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    app().currentUser = std::make_shared<User>();
    // These three values come from the user passed to MatingListRows.
    app().currentUser->Gestation = 31;
    app().currentUser->Wean = 56;
    app().currentUser->Rebreed = 42;
    Database& db = *app().dbMain;
    {
        Database::Transaction t(db);
        // Even numbers are male and odd numbers female; every seventh animal (0, 7, 14, ...) has
        // sold set to -1, the rest 0.
        for (int i = 0; i < 2000; ++i)
            db.exec(QStringLiteral("INSERT INTO tree (name, prefix, sex, sold, deceased) VALUES (?, 'Ch', ?, ?, 0)"),
                    {QStringLiteral("Animal %1").arg(i), i % 2 ? QStringLiteral("female") : QStringLiteral("male"),
                     i % 7 ? 0 : -1});
        const QDate today = app().clock().today();
        for (int i = 0; i < matings; ++i)
            db.exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Born, NumBoars, NumSows, Colour) "
                                   "VALUES (?, ?, ?, ?, '2', '3', 'notes')"),
                    {QStringLiteral("Animal %1").arg(2 * (i % 1000)), QStringLiteral("Animal %1").arg(2 * (i % 1000) + 1),
                     today.addDays(-(i % 360)).toString(Qt::ISODate),
                     i % 2 ? today.addDays(-(i % 360) + 31).toString(Qt::ISODate) : QString()});
        // The block ends the transaction before any timed reads.
        t.commit();
    }
    // Only today is set on the query; the other fields keep their defaults.
    MatingQuery q;
    q.today = app().clock().today();
    const Stats rows = TimeRuns(11, [&] { MatingListRows(q, *app().currentUser); });
    std::printf("rows alone: median %.0f ms (cpu %.0f)\n", rows.median, rows.cpuMedian);
    BreedingPage page;
    page.resize(1000, 600);
    // The same page is filled again on each run.
    const Stats fill = TimeRuns(11, [&] { page.Fill12MonthList(); });
    std::printf("fill of %d matings: median %.0f ms (min %.0f, p95 %.0f, cpu %.0f), %d rows\n", matings, fill.median,
                fill.min, fill.p95, fill.cpuMedian, page.lstMating->topLevelItemCount());
    CloseDatabase();
    // The rows alone are printed only; the pass mark rests on the fill.
    const bool ok = fill.median < 200;
    std::printf("%s\n", ok ? "within the limit (200 ms)" : "OVER THE LIMIT");
    return ok ? 0 : 1;
}
