// Times one fill of the Sold Stock page with 10,000 sales of the last 12 months in a herd of
// 50,000 (the full names come from the herd in the same statement). Run on one core with the
// offscreen platform: QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_soldstock [sales]
#include "bench/BenchSupport.h"
#include "breeding/Sales.h"
#include "breeding/ui/SoldStockPage.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    const int sales = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    app().currentUser = std::make_shared<User>();
    Database& db = *app().dbMain;
    FillBenchHerd(db, 50000);
    {
        Database::Transaction t(db);
        const QDate today = app().clock().today();
        for (int i = 0; i < sales; ++i)
            db.exec(QStringLiteral("INSERT INTO soldstock (Offspring, Sire, Dam, DOB, Breed, Colour, DateSold, SoldTo, "
                                   "Address) VALUES (?, ?, ?, ?, 'Rex', 'Agouti', ?, 'A buyer , Hill Farm', 'Paid')"),
                    {BenchAnimalName(i + 1), BenchAnimalName(2 * i + 2), BenchAnimalName(2 * i + 3),
                     QStringLiteral("2024-05-17"), today.addDays(-(i % 360)).toString(Qt::ISODate)});
        t.commit();
    }
    const QDate today = app().clock().today();
    const Stats rows = TimeRuns(11, [&] { SaleLinesOfLast12Months(today); });
    std::printf("rows alone: median %.0f ms (cpu %.0f)\n", rows.median, rows.cpuMedian);
    SoldStockPage page;
    page.resize(1000, 600);
    const Stats fill = TimeRuns(11, [&] { page.Fill12MonthSoldList(); });
    std::printf("fill of %d sales: median %.0f ms (min %.0f, p95 %.0f, cpu %.0f), %d rows\n", sales, fill.median,
                fill.min, fill.p95, fill.cpuMedian, page.lstSold->topLevelItemCount());
    CloseDatabase();
    const bool ok = fill.median < 200;
    std::printf("%s\n", ok ? "within the limit (200 ms)" : "OVER THE LIMIT");
    return ok ? 0 : 1;
}
