// Times importing every animal of a herd of 10,000 (each with a mating, a treatment, a weight and a
// sale) from another data file into an empty one, as the import wizard does with all names selected
// and sale details included. Limit: 5 s. Exits 3 when a run takes longer.
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "exchange/RecordImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int animals = argc > 1 ? std::atoi(argv[1]) : 10000;
    app().setPrompt(std::make_unique<SilentPrompt>());
    QTemporaryDir dir;
    const QString sourcePath = OpenNewBenchFile(dir.path());
    if (sourcePath.isEmpty())
        return 1;
    QStringList names;
    {
        Database& db = *app().dbMain;
        Database::Transaction t(db);
        for (int i = 0; i < animals; ++i) {
            const QString name = QStringLiteral("Animal %1").arg(i);
            names << name;
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, dob, ps, pd, deceased, sold, breeder, owner, datesold) "
                                   "VALUES (?, 'female', '2020-01-02', 'Sire', 'Dam', 0, -1, -1, -1, '2021-03-04')"),
                    {name});
            db.exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Unsuccessful) VALUES ('Sire', ?, '2021-01-01', 0)"),
                    {name});
            db.exec(QStringLiteral("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES (?, '2021-02-02', 'RHD', 'n')"),
                    {name});
            db.exec(QStringLiteral("INSERT INTO weights (name, weightDate, weight) VALUES (?, '2021-02-02', '2.5')"), {name});
            db.exec(QStringLiteral("INSERT INTO soldstock (Offspring, SoldTo, DateSold) VALUES (?, 'Ann', '04/03/2021')"), {name});
        }
        t.commit();
    }
    app().dbMain.reset();
    const QString targetPath = dir.path() + QStringLiteral("/Target.cav");
    ImportRules rules;
    rules.keepStatus = true;
    rules.keepSold = true;
    const int runs = 5;
    std::vector<double> importMs;
    const Stats stats = TimeRuns(runs, [&] {
        QFile::remove(targetPath);
        if (!CreateDatabaseFile(QStringLiteral("Target.cav"), dir.path() + QStringLiteral("/")))
            std::exit(2);
        std::unique_ptr<Database> source = OpenImportCopy(sourcePath);
        std::unique_ptr<Database> target = OpenImportCopy(targetPath);
        QElapsedTimer timer;
        timer.start();
        const ImportResult r = ImportAnimals(*source, *target, names, rules);
        if (r.failed != 0 || r.duplicates != 0)
            std::exit(2);
        importMs.push_back(timer.nsecsElapsed() / 1e6);
    });
    std::sort(importMs.begin(), importMs.end());
    std::printf("%d animals with their records, import alone: median %.0f ms, min %.0f ms, max %.0f ms\n", animals,
                importMs[importMs.size() / 2], importMs.front(), importMs.back());
    std::printf("with making and opening both files: median %.0f ms, processor median %.0f ms\n", stats.median,
                stats.cpuMedian);
    return importMs.back() > 5000 ? 3 : 0;
}
