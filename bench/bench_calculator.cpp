// Times Update All in the inbreeding calculator: every animal of a herd of 10,000 (20 generations
// of 500, parents drawn at random from the generation before) at 6 generations, the list and the
// progress gauge included. QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_calculator [animals]
#include "bench/BenchSupport.h"
#include "breeding/ui/frmCalculator.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>()); // the question's default is OK
    const int animals = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    app().currentUser = std::make_shared<User>();
    {
        constexpr int perGeneration = 500;
        std::mt19937 random(7);
        Database& db = *app().dbMain;
        Database::Transaction t(db);
        for (int i = 0; i < animals; ++i) {
            const int generation = i / perGeneration;
            QString sire, dam;
            if (generation > 0) {
                const int first = (generation - 1) * perGeneration;
                std::uniform_int_distribution<int> pick(0, perGeneration / 2 - 1);
                sire = QStringLiteral("A%1").arg(first + 2 * pick(random));
                dam = QStringLiteral("A%1").arg(first + 2 * pick(random) + 1);
            }
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, dob, ps, pd, deceased, sold, owner) "
                                   "VALUES (?, ?, ?, ?, ?, 0, 0, -1)"),
                    {QStringLiteral("A%1").arg(i), i % 2 ? QStringLiteral("female") : QStringLiteral("male"),
                     QDate(1990, 1, 1).addDays(generation * 200).toString(Qt::ISODate), sire, dam});
        }
        t.commit();
    }
    frmCalculator* w = frmCalculator::instance();
    w->show();
    const Stats run = TimeRuns(3, [&] { w->cmdCalculateAllCOI->click(); });
    std::printf("Update All of %d animals at 6 generations: median %.0f ms (min %.0f, max %.0f, cpu %.0f), %d rows\n",
                animals, run.median, run.min, run.max, run.cpuMedian, w->lstCoefficient->topLevelItemCount());
    frmCalculator::unload();
    CloseDatabase();
    const bool ok = run.median < 2000;
    std::printf("%s\n", ok ? "within the limit (2 s)" : "OVER THE LIMIT");
    return ok ? 0 : 1;
}
