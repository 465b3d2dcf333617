// Times saving a schedule of 36,525 doses (one animal, daily for a hundred years) as the treatment
// editor saves it (rows, then the Save.txt lines), beside its floor: the same rows written with the
// bare sqlite3 C API in one transaction.
// taskset -c 0 ./bench_treatments [doses]
#include "bench/BareRead.h"
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "records/Treatments.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    const int doses = argc > 1 ? std::atoi(argv[1]) : 36525;
    QTemporaryDir dir;
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty())
        return 1;
    Database& db = *app().dbMain;
    const QDate start(2026, 1, 1);
    const QList<QDate> dates = ScheduleDates(start, 1, start.addDays(doses - 1));
    const QString name = BenchAnimalName(1);
    const QDate today = start.addDays(doses / 2);

    const NewTreatments planned = PlanTreatments(dates, {name}, QStringLiteral("Drops"), true, true, QString(), today);
    // Each run starts from an empty table and log; the clearing is not timed.
    const auto clear = [&] {
        db.exec(QStringLiteral("DELETE FROM vaccinations"));
        QFile::remove(SaveLogPath());
    };
    const auto timed = [&](auto&& save) {
        std::vector<double> ms;
        for (int run = 0; run < 5; ++run) {
            clear();
            QElapsedTimer timer;
            timer.start();
            save();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return std::pair{ms[ms.size() / 2], ms.front()};
    };
    const auto program = timed([&] {
        SaveTreatments(PlanTreatments(dates, {name}, QStringLiteral("Drops"), true, true, QString(), today));
    });
    // The same rows with Save.txt opened for each line, as the editor once wrote them.
    const auto lineByLine = timed([&] {
        AddTreatments(planned.rows);
        for (const QString& line : planned.log)
            WriteSaveLog(line);
    });
    BareFile bare(path, false);
    const auto floor = timed([&] {
        bare.exec("BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare.handle(),
                           "INSERT INTO vaccinations (duedate, name, vaccination, done) VALUES (?, ?, ?, ?)", -1, &st,
                           nullptr);
        const std::string animal = name.toStdString();
        for (const QDate& d : dates) {
            const std::string due = d.toString(Qt::ISODate).toStdString();
            sqlite3_bind_text(st, 1, due.data(), int(due.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, animal.data(), int(animal.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 3, "Drops", 5, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, d <= today ? "y" : "n", 1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        bare.exec("COMMIT");
    });
    clear();
    std::printf("%d doses as the editor saves them: median %.0f ms (min %.0f)\n", int(dates.size()), program.first,
                program.second);
    std::printf("the same with Save.txt opened per dose: median %.0f ms (min %.0f)\n", lineByLine.first,
                lineByLine.second);
    std::printf("bare sqlite3, one transaction: median %.0f ms (min %.0f)\n", floor.first, floor.second);
    const double ratio = program.first / floor.first;
    std::printf("ratio %.2f: %s\n", ratio, ratio <= 2 ? "within the limit (2x the bare writes)" : "OVER THE LIMIT");
    CloseDatabase();
    return ratio <= 2 ? 0 : 1;
}
