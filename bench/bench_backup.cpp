// Times BackupDatabase on a data file of about 200 MB against `cp` then `sync` of the same file on
// the same disk (a backup is on the disk before it is said done), and plain `cp` for scale. Exits 3
// when the backup takes more than 1.5 times what cp then sync takes. Run from a folder on the disk
// to measure: taskset -c 5 ./bench_backup [megabytes]
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "exchange/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 200;
    // The bench folder lies on the disk of the working copy, as a user's Documents would.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-backup-XXXXXX"));
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty())
        return 1;
    {
        Database& db = *app().dbMain;
        db.exec(QStringLiteral("UPDATE rozozodu SET fldBreederName = 'Bench', fldWeightMeasure = 'grams' WHERE ID = 1"));
        Database::Transaction t(db);
        // Notes of about 4 KB each make up the size.
        for (int i = 0; i < megabytes * 256; ++i)
            db.exec(QStringLiteral("INSERT INTO tree (name, notes) VALUES (?, hex(randomblob(2000)))"),
                    {QStringLiteral("Animal %1").arg(i)});
        t.commit();
    }
    app().setPrompt(std::make_unique<SilentPrompt>());
    std::printf("data file: %.0f MB\n", QFileInfo(path).size() / 1e6);

    const QString backups = app().dataFolder + QStringLiteral("DataBk");
    const int runs = 7;
    const Stats backup = TimeRuns(runs, [&] {
        if (!BackupDatabase(false))
            std::exit(2);
        QDir(backups).removeRecursively();
    });
    const QString copy = dir.path() + QStringLiteral("/copy.cav");
    const auto cp = [&](bool sync) {
        return TimeRuns(runs, [&] {
            QStringList args{path, copy};
            QProcess::execute(QStringLiteral("cp"), args);
            if (sync)
                QProcess::execute(QStringLiteral("sync"), {copy});
            QFile::remove(copy);
        });
    };
    const Stats plain = cp(false);
    const Stats synced = cp(true);
    std::printf("BackupDatabase(false): median %.0f ms, min %.0f ms\n", backup.median, backup.min);
    std::printf("cp:                    median %.0f ms, min %.0f ms\n", plain.median, plain.min);
    std::printf("cp then sync:          median %.0f ms, min %.0f ms\n", synced.median, synced.min);
    std::printf("ratio to cp: %.2f, to cp then sync: %.2f\n", backup.median / plain.median,
                backup.median / synced.median);
    CloseDatabase();
    return backup.median <= 1.5 * synced.median ? 0 : 3;
}
