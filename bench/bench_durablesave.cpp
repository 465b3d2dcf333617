// What a save costs when its commit waits for the folder too (`synchronous = EXTRA`, the program's
// own) beside FULL (SQLite's default, which leaves the journal's removal to the file system's next
// commit): one new animal saved as the editor saves it, many times over, and an import of 10,000
// animals with their records, the two levels taken in turn. Run it in a folder on a real disk, not
// on tmpfs, where a sync costs nothing:
//   taskset -c 6 ./bench_durablesave <folder> [saves] [animals] [imports]
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "exchange/RecordImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char* const kLevels[] = {"FULL", "EXTRA"};

void setLevel(Database& db, const char* level)
{
    db.exec(QStringLiteral("PRAGMA synchronous = ") + QLatin1String(level));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double p95(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_durablesave <folder on a real disk> [saves] [animals] [imports]\n");
        return 1;
    }
    const int saves = argc > 2 ? std::atoi(argv[2]) : 300;
    const int animals = argc > 3 ? std::atoi(argv[3]) : 10000;
    const int imports = argc > 4 ? std::atoi(argv[4]) : 10;
    app().setPrompt(std::make_unique<SilentPrompt>());
    QTemporaryDir dir(QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(QStringLiteral("bench-XXXXXX")));
    if (!dir.isValid())
        return 1;
    const QString herd = OpenNewBenchFile(dir.path());
    if (herd.isEmpty())
        return 1;
    Database& db = *app().dbMain;
    std::printf("folder %s, synchronous as opened: %d (3 is EXTRA)\n", qPrintable(dir.path()),
                db.scalar(QStringLiteral("PRAGMA synchronous")).toInt());

    // Saves: the two levels in turn, each first every other time, so that both meet the same disk
    // at the same time.
    std::vector<double> saveMs[2];
    for (int i = 0; i < saves; ++i) {
        for (const int level : {i % 2, 1 - i % 2}) {
            setLevel(db, kLevels[level]);
            Animal a;
            a.name = QStringLiteral("Save %1 %2").arg(kLevels[level]).arg(i);
            QElapsedTimer timer;
            timer.start();
            if (!a.save(false, QString(), false))
                return 2;
            saveMs[level].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    for (int level = 0; level < 2; ++level)
        std::printf("one new animal saved, %-5s: median %.2f ms, p95 %.2f ms (%d saves)\n", kLevels[level],
                    median(saveMs[level]), p95(saveMs[level]), saves);
    std::printf("save ratio EXTRA / FULL (medians): %.2f\n", median(saveMs[1]) / median(saveMs[0]));
    CloseDatabase();

    // An import into a new herd, as the wizard makes one, from a herd of that many animals.
    const QString sourcePath = dir.path() + QStringLiteral("/Source.cav");
    QStringList names;
    {
        if (!CreateDatabaseFile(QStringLiteral("Source.cav"), dir.path() + QStringLiteral("/")))
            return 2;
        std::unique_ptr<Database> source = OpenImportCopy(sourcePath);
        Database::Transaction t(*source);
        for (int i = 0; i < animals; ++i) {
            const QString name = QStringLiteral("Animal %1").arg(i);
            names << name;
            source->exec(QStringLiteral("INSERT INTO tree (name, sex, dob, ps, pd, deceased, sold, breeder, owner) "
                                        "VALUES (?, 'female', '2020-01-02', 'Sire', 'Dam', 0, 0, -1, -1)"),
                         {name});
            source->exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Unsuccessful) VALUES ('Sire', ?, "
                                        "'2021-01-01', 0)"),
                         {name});
            source->exec(QStringLiteral("INSERT INTO weights (name, weightDate, weight) VALUES (?, '2021-02-02', '2.5')"),
                         {name});
        }
        t.commit();
    }
    const QString targetPath = dir.path() + QStringLiteral("/Target.cav");
    std::vector<double> importMs[2];
    for (int run = 0; run < imports; ++run) {
        for (const int level : {run % 2, 1 - run % 2}) {
            QFile::remove(targetPath);
            if (!CreateDatabaseFile(QStringLiteral("Target.cav"), dir.path() + QStringLiteral("/")))
                return 2;
            std::unique_ptr<Database> source = OpenImportCopy(sourcePath);
            std::unique_ptr<Database> target = OpenImportCopy(targetPath);
            setLevel(*target, kLevels[level]);
            QElapsedTimer timer;
            timer.start();
            const ImportResult r = ImportAnimals(*source, *target, names, ImportRules());
            if (r.failed != 0 || r.duplicates != 0)
                return 2;
            importMs[level].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    for (int level = 0; level < 2; ++level)
        std::printf("import of %d animals, %-5s: median %.0f ms, max %.0f ms (%d runs)\n", animals, kLevels[level],
                    median(importMs[level]), *std::max_element(importMs[level].begin(), importMs[level].end()),
                    imports);
    std::printf("import ratio EXTRA / FULL (medians): %.3f\n", median(importMs[1]) / median(importMs[0]));
    return 0;
}
