// Times a full redraw of the Family Tree page (seven generations, details in the boxes) in a herd
// of 50,000 animals. Run on one core:
// QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_familytree [animals]
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

// Fills a herd, opens the Family Tree page at seven generations with details, and times 101
// redraws, one animal after another. It passes only if every box was filled on the last redraw and
// the median stays under 30 ms.
int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // std::atoi gives 0 for text that is not a number, so a mistyped count makes an empty herd.
    const int animals = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    FillBenchHerd(*app().dbMain, animals);
    app().currentUser = std::make_shared<User>();
    app().imagesFolder = app().appDataFolder + QStringLiteral("images/");
    std::printf("herd: %d animals\n", animals);

    QWidget host;
    host.setObjectName(QStringLiteral("frmTree"));
    host.resize(1024, 740);
    // The page belongs to host, so it is deleted when host goes out of scope at the end of main.
    auto* page = new FamilyTreePage(&host);
    page->optGen[7]->setChecked(true);
    page->chkShowDetails->setChecked(true);

    // Subjects are taken from 1 to subjects (run % subjects keeps the number in range), so a herd
    // smaller than 195 still has a named animal for every run.
    const int subjects = std::min(195, animals);
    int filled = 0;
    const Stats redraw = TimeRuns(101, [&](int run) {
        auto animal = std::make_shared<Animal>();
        animal->SetCurrentAnimal(BenchAnimalName(1 + run % subjects));
        app().currentAnimal = animal;
        page->LoadTree();
        // The count is reset at each run, so only the last redraw is judged.
        filled = 0;
        // Slots 1 to 254 are all the ancestor boxes of seven generations: 2 + 4 + ... + 128 = 254,
        // the figure the pass below needs.
        for (int slot = 1; slot < 255; ++slot)
            filled += page->pedigree1->boxShown(slot) ? 1 : 0;
    });
    CloseDatabase();
    std::printf("Family Tree page, 7 generations, details: min %.3f, median %.3f, p95 %.3f, max %.3f ms, "
                "cpu median %.3f ms  (limit 30 ms)\n",
                redraw.min, redraw.median, redraw.p95, redraw.max, redraw.cpuMedian);
    const bool ok = filled == 254 && redraw.median < 30;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
