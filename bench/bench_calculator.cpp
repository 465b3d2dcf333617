// Times Update All in the inbreeding calculator: every animal of a herd of 10,000 (20 generations
// of 500, parents drawn at random from the generation before) at 6 generations, the list and the
// progress gauge included.
// QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_calculator [animals [generations]]
#include "bench/BenchSupport.h"
#include "breeding/ui/frmCalculator.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>()); // the question's default is OK
    const int animals = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int generations = argc > 2 ? std::atoi(argv[2]) : 6;
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    app().currentUser = std::make_shared<User>();
    FillRandomBenchHerd(*app().dbMain, animals);
    frmCalculator* w = frmCalculator::instance();
    w->show();
    w->cboGenerations->setCurrentText(QString::number(generations));
    QCoreApplication::processEvents();
    const double before = StatusMiB("VmRSS");
    ResetPeakMemory();
    const Stats run = TimeRuns(3, [&] { w->cmdCalculateAllCOI->click(); });
    const double peak = StatusMiB("VmHWM");
    std::printf("Update All of %d animals at %d generations: median %.0f ms (min %.0f, max %.0f, cpu %.0f), %d rows; "
                "resident %.1f MiB before, peak %.1f MiB (+%.1f)\n",
                animals, generations, run.median, run.min, run.max, run.cpuMedian, w->lstCoefficient->topLevelItemCount(),
                before, peak, peak - before);
    frmCalculator::unload();
    CloseDatabase();
    // The limit is set for the default herd and depth.
    const bool ok = animals != 10000 || generations != 6 || run.median < 2000;
    if (animals == 10000 && generations == 6)
        std::printf("%s\n", ok ? "within the limit (2 s)" : "OVER THE LIMIT");
    return ok ? 0 : 1;
}
