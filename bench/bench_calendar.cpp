// Times building the home page's calendar for a herd of 50,000 animals with 20,000 matings and
// 20,000 treatments, most of them inside the calendar's window. Run on one core:
// taskset -c 0 ./bench_calendar [animals] [matings] [treatments]
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/ProgramInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Pads to six digits, so 42 gives "Animal 000042"; the matings and treatments below rebuild names
// with it and always land on animals 1 to animals.
QString animalName(int i)
{
    return QStringLiteral("Animal %1").arg(i, 6, 10, QLatin1Char('0'));
}

// Every row goes in inside one transaction committed at the end. Dates are offsets from the
// clock's today, so the share of rows inside the calendar's window does not depend on the day the
// bench runs.
void fill(Database& db, int animals, int matings, int treatments)
{
    const QDate today = app().clock().today();
    const auto iso = [&](int days) { return today.addDays(days).toString(Qt::ISODate); };
    Database::Transaction t(db);
    // Odd numbers are male, even female; birth dates cycle over the last 900 days; every 11th is
    // deceased, every 13th sold, and owner is -1 unless the number is a multiple of 7.
    for (int i = 1; i <= animals; ++i)
        db.exec(QStringLiteral("INSERT INTO tree (name, sex, dob, prefix, suffix, deceased, sold, owner) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {animalName(i), i % 2 ? QStringLiteral("male") : QStringLiteral("female"), iso(-(i % 900)),
                 QStringLiteral("Hill$s"), QStringLiteral("Jr"), i % 11 == 0 ? -1 : 0, i % 13 == 0 ? -1 : 0,
                 i % 7 ? -1 : 0});
    for (int i = 0; i < matings; ++i) {
        const int dueIn = i % 400 - 60; // from two months back to most of a year ahead
        // Only matings already due get a Born date, the day after Due; later ones store null.
        // Mated is always 31 days before Due.
        const bool born = dueIn < 0;
        // Boar and sow come from one index pair, an odd male and the next even female: i = 0 gives
        // Animal 000001 x Animal 000002, and the pairs wrap after animals / 2 matings.
        db.exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Due, Born, numBoars, NumSows, Unsuccessful) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {animalName(2 * (i % (animals / 2)) + 1), animalName(2 * (i % (animals / 2)) + 2), iso(dueIn - 31),
                 iso(dueIn), born ? QVariant(iso(dueIn + 1)) : QVariant(), QStringLiteral("2"), QStringLiteral("3"),
                 i % 17 == 0 ? 1 : 0});
    }
    // Treatments cycle over the whole herd, due from 40 days back to 379 ahead; every ninth is
    // done.
    for (int i = 0; i < treatments; ++i)
        db.exec(QStringLiteral("INSERT INTO vaccinations (name, vaccination, duedate, done) VALUES (?, ?, ?, ?)"),
                {animalName(i % animals + 1), QStringLiteral("Myxomatosis booster"), iso(i % 420 - 40),
                 i % 9 == 0 ? QStringLiteral("y") : QStringLiteral("n")});
    for (int i = 0; i < 500; ++i)
        db.exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES (?, ?, 'n')"),
                {QStringLiteral("Clean the cages of row %1").arg(i), iso(i % 380 - 20)});
    t.commit();
}

void report(const char* what, const Stats& s, const char* limit = "")
{
    std::printf("%-18s min %6.1f ms, median %6.1f ms, max %6.1f ms, processor median %6.1f ms%s\n", what, s.min,
                s.median, s.max, s.cpuMedian, limit);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int animals = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int matings = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int treatments = argc > 3 ? std::atoi(argv[3]) : 20000;
    QTemporaryDir dir;
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty())
        return 1;
    app().currentUser->Rebreed = 30;
    app().currentUser->Wean = 42;
    app().currentUser->Tag = 28;
    app().currentUser->NestBox = 25;
    fill(*app().dbMain, animals, matings, treatments);

    // Starting 61 days back covers the earliest mating due date filled above, 60 days back.
    const QDate from = app().clock().today().addDays(-31 - 30);
    const QDate monthBack = app().clock().today().addDays(-31);
    // Times each table's query alone, with the start date the calendar uses for it; clearing
    // inside the timed lambda makes every run start empty, so the count printed is one run's.
    for (const auto& [table, field, since] : {std::tuple{"Breeding", "Due", from}, std::tuple{"Vaccinations", "DueDate", monthBack},
                                              std::tuple{"Reminders", "DueDate", monthBack}, std::tuple{"tree", "DOB", monthBack}}) {
        QStringList part;
        const Stats s = TimeRuns(5, [&] {
            part.clear();
            GetCalendarEvent(part, since, QLatin1String(table), QLatin1String(field));
        });
        std::printf("  %-13s %6lld items: median %.1f ms, processor %.1f ms\n", table,
                    static_cast<long long>(part.size()), s.median, s.cpuMedian);
    }
    QStringList items;
    // The stages are timed apart, each fed the previous stage's last result, then the whole job in
    // one call.
    const Stats gather = TimeRuns(7, [&] { items = GetAllCalendarDates(from); });
    QString page;
    const Stats html = TimeRuns(7, [&] { page = CalendarPage(items); });
    const Stats write = TimeRuns(7, [&] { WriteHomePage(app().appDataFolder + QStringLiteral("calendar.htm"), page); });
    bool ok = true;
    const Stats whole = TimeRuns(7, [&] { ok &= WriteCalendarPage().has_value(); });
    CloseDatabase();

    std::printf("herd: %d animals, %d matings, %d treatments; calendar: %lld items, page %.1f MB\n", animals, matings,
                treatments, static_cast<long long>(items.size()), page.toUtf8().size() / 1e6);
    report("gather and sort:", gather);
    report("page text:", html);
    report("file:", write);
    report("whole, with file:", whole, "  (limit 500 ms)");
    // The pass test uses the slowest of the seven whole runs, not the median, so one run at 500 ms
    // or more fails the bench.
    const bool fast = whole.max < 500;
    std::printf("%s\n", ok && fast ? "PASS" : "FAIL");
    return ok && fast ? 0 : 1;
}
