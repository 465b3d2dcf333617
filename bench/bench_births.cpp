// Times one fill of the Births page's list with 10,000 animals born in the last 12 months, in
// litters of five (details from the row read, not from loading each animal).
// QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_births [animals]
#include "bench/BenchSupport.h"
#include "breeding/Litter.h"
#include "breeding/ui/BirthsPage.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

// Exits 0 when the median fill is under 200 ms, and 1 when the file cannot be made or the fill is
// slower.
int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    const int animals = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    app().currentUser = std::make_shared<User>();
    app().currentUser->Male = QStringLiteral("Buck");
    app().currentUser->Female = QStringLiteral("Doe");
    Database& db = *app().dbMain;
    const QDate today = app().clock().today();
    {
        Database::Transaction t(db);
        // Animal i is born (i/5)%360 days back, so each five share a day: animal 12 is in litter
        // 2, born two days ago. Sires cycle over the first 400 names, dams over names 400 to 799,
        // and every animal with i%7 zero gets sold -1.
        for (int i = 0; i < animals; ++i)
            db.exec(QStringLiteral("INSERT INTO tree (name, prefix, sex, dob, ps, pd, sold, deceased, breeder, owner) "
                                   "VALUES (?, 'Ch', ?, ?, ?, ?, ?, 0, -1, -1)"),
                    {BenchAnimalName(i), i % 2 ? QStringLiteral("female") : QStringLiteral("male"),
                     today.addDays(-((i / 5) % 360)).toString(Qt::ISODate), BenchAnimalName(i % 400),
                     BenchAnimalName(400 + (i / 5) % 400), i % 7 ? 0 : -1});
        t.commit();
    }
    LitterQuery q;
    q.today = app().clock().today();
    q.breederOnly = true;
    // The rows alone, without the page, show how much of a fill is the reading itself.
    const Stats rows = TimeRuns(11, [&] { LitterListRows(q); });
    std::printf("rows alone: median %.0f ms (cpu %.0f)\n", rows.median, rows.cpuMedian);
    BirthsPage page;
    page.resize(1000, 600);
    // Eleven fills of the same page; the row count printed is that of the last fill's top-level
    // items.
    const Stats fill = TimeRuns(11, [&] { page.Fill12MonthLitterList(); });
    std::printf("fill of %d animals: median %.0f ms (min %.0f, p95 %.0f, cpu %.0f), %d rows\n", animals, fill.median,
                fill.min, fill.p95, fill.cpuMedian, page.lstLitters->topLevelItemCount());
    CloseDatabase();
    const bool ok = fill.median < 200;
    std::printf("%s\n", ok ? "within the limit (200 ms)" : "OVER THE LIMIT");
    return ok ? 0 : 1;
}
