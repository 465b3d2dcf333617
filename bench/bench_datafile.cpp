// Times opening a data file of 50,000 animals whose stamp is current, and a forced integrity check
// of it. Run on one core: taskset -c 0 ./bench_datafile [animals]
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/IntegrityCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Inserts the animals one statement at a time inside one transaction, and adds a weights row for
// every second animal. Names are zero-padded to six digits: i = 42 gives 'Animal 000042', with
// sire 'Animal 000021' (42 / 2) and dam 'Animal 000014' (42 / 3).
void fill(Database& db, int animals)
{
    Database::Transaction t(db);
    const QString notes = QStringLiteral("Best of breed 2024, reserve champion 2025. Good temperament, strong line.");
    for (int i = 1; i <= animals; ++i) {
        const QString name = QStringLiteral("Animal %1").arg(i, 6, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO tree (name, colour, breed, sex, dob, notes, ps, pd, cage, tag, deceased, "
                               "sold, breeder, owner, leased, customField1, customField2, coi) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {name, QStringLiteral("Agouti"), QStringLiteral("Rex"), i % 2 ? QStringLiteral("male") : QStringLiteral("female"),
                 QStringLiteral("2024-05-17"), notes, QStringLiteral("Animal %1").arg(i / 2, 6, 10, QLatin1Char('0')),
                 QStringLiteral("Animal %1").arg(i / 3, 6, 10, QLatin1Char('0')), QStringLiteral("%1").arg(i % 40, 2, 10, QLatin1Char('0')),
                 QStringLiteral("T%1").arg(i), 0, i % 5 == 0 ? -1 : 0, -1, i % 7 ? -1 : 0, 0, QStringLiteral("A"),
                 QStringLiteral("B"), QStringLiteral("3.13")});
        if (i % 2 == 0)
            db.exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("2025-01-02"), QStringLiteral("10:00"), name, QStringLiteral("2.5")});
    }
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int animals = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty())
        return 1;
    fill(*app().dbMain, animals);
    // Closed so that each timed open starts from a closed file, and so the size printed below is
    // read from the file after it is closed.
    CloseDatabase();
    std::printf("file: %d animals, %.1f MB\n", animals, QFileInfo(path).size() / 1e6);

    bool ok = true;
    // Twenty-one open and close pairs. ok is cleared by any failed open, so one failure fails the
    // whole run.
    const Stats open = TimeRuns(21, [&] {
        ok &= OpenDataFile(path, app().dbMain);
        CloseDatabase();
    });
    // Reopened once so the check below runs on an open database.
    if (!OpenDataFile(path, app().dbMain))
        return 1;
    const Stats check = TimeRuns(7, [&] { CheckDatabase(*app().dbMain, true, false); });
    // After all the opens and checks, the stored version must still read 7.04.02.
    ok &= GetDatabaseVersion(*app().dbMain) == QStringLiteral("7.04.02");
    CloseDatabase();

    std::printf("open, stamp current:  min %.2f ms, median %.2f ms, max %.2f ms  (limit 50 ms)\n", open.min,
                open.median, open.max);
    std::printf("forced check:         min %.2f ms, median %.2f ms, max %.2f ms  (limit 1000 ms)\n", check.min,
                check.median, check.max);
    // The limits apply to the slowest run, not the median, so a single slow open or check gives
    // FAIL.
    const bool fast = open.max < 50 && check.max < 1000;
    std::printf("%s\n", ok && fast ? "PASS" : "FAIL");
    return ok && fast ? 0 : 1;
}
