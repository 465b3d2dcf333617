// Times the HTML pedigree page of an animal with six full generations (126 ancestors with their
// details, no pictures), built in memory. Run on one core:
// taskset -c 0 ./bench_pedigreehtml
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "exchange/PedigreeHtml.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The number is zero-padded to three digits: slot 7 gives "Animal 007".
QString animalName(int slot)
{
    return QStringLiteral("Animal %1").arg(slot, 3, 10, QLatin1Char('0'));
}

// Stores slots 0 to 126 as a binary tree: the sire of slot s is slot 2s+1 and its dam 2s+2. Slots
// 63 to 126 have no parents (2 x 63 + 1 = 127), so slot 0 gets six generations, 2 + 4 + 8 + 16 +
// 32 + 64 = 126 ancestors. Odd slots, the sires, are male, and slots with slot % 5 == 1 get a
// prefix.
void fill(Database& db)
{
    Database::Transaction t(db);
    for (int slot = 0; slot <= 126; ++slot) {
        const QString sire = 2 * slot + 1 <= 126 ? animalName(2 * slot + 1) : QString();
        const QString dam = 2 * slot + 2 <= 126 ? animalName(2 * slot + 2) : QString();
        db.exec(QStringLiteral("INSERT INTO tree (name, colour, breed, sex, dob, ps, pd, tag, prefix) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {animalName(slot), QStringLiteral("Agouti"), QStringLiteral("Rex"),
                 slot % 2 ? QStringLiteral("male") : QStringLiteral("female"), QStringLiteral("2024-05-17"), sire, dam,
                 QStringLiteral("T%1").arg(slot), slot % 5 == 1 ? QStringLiteral("CH") : QString()});
    }
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication qapp(argc, argv);
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    fill(*app().dbMain);
    auto user = std::make_shared<User>();
    user->BreedName = QStringLiteral("Bench Breeder");
    user->Father = QStringLiteral("Sire");
    user->Mother = QStringLiteral("Dam");
    app().currentUser = user;
    app().currentAnimal = std::make_shared<Animal>();
    // Slot 0 is the subject whose pedigree page is built.
    if (!app().currentAnimal->SetCurrentAnimal(animalName(0)))
        return 1;

    QString page;
    // Each run rebuilds the page; page keeps the last one for the check below.
    const Stats s = TimeRuns(21, [&] { page = BuildPedigreeHtml(); });
    // The page must hold the sixth generation's heading and the deepest slot's name, or the run
    // counts as failed and returns 1.
    if (!page.contains(QStringLiteral("G-G-G-G-GParents")) || !page.contains(animalName(126))) {
        app().dbMain.reset();
        return 1;
    }
    std::printf("six-generation HTML page (%lld characters): median %.1f ms (min %.1f, p95 %.1f, processor %.1f); "
                "limit 50 ms\n",
                qlonglong(page.size()), s.median, s.min, s.p95, s.cpuMedian);
    app().dbMain.reset(); // before the application goes
    // A slow page returns 2, so it is told apart from a failed setup or check, which return 1.
    return s.median < 50 ? 0 : 2;
}
