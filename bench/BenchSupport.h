#pragma once

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>
#include <random>
#include <type_traits>
#include <vector>

// Wall-clock times of a number of runs, and the median processor time of this thread (less
// disturbed by other load on the machine).
struct Stats {
    double min = 0, median = 0, p95 = 0, max = 0, cpuMedian = 0;
};

// A line of /proc/self/status in MiB: "VmRSS" (resident now), "VmHWM" (its peak).
inline double StatusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    }
    return -1;
}

// The peak from now on: the kernel's high-water mark starts again at the present size.
inline void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs f `runs` times; f may take the run's number.
template <class F>
Stats TimeRuns(int runs, F&& f)
{
    std::vector<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        if constexpr (std::is_invocable_v<F, int>)
            f(i);
        else
            f();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms.front(), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), cpu[cpu.size() / 2]};
}

// Runs one statement on db and reads every row with value(i), nothing else done: the row count.
inline qint64 ReadAllRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    q.exec();
    const int columns = q.record().count();
    qint64 rows = 0;
    for (; q.next(); ++rows) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
    }
    return rows;
}

// One statement on the open file (see ReadAllRows): milliseconds. The floor that a window's reading
// of the same rows is set beside.
inline double FloorOf(const QString& sql, const QVariantList& params = {})
{
    QElapsedTimer timer;
    timer.start();
    ReadAllRows(app().dbMain->connection(), sql, params);
    return timer.nsecsElapsed() / 1e6;
}

// Points the program's folders at folder, creates "Bench.cav" there and opens it into app().dbMain
// (the open runs the integrity check, so the herd gets its indexes). Empty text on failure.
inline QString OpenNewBenchFile(const QString& folder)
{
    app().dataFolder = folder + QStringLiteral("/");
    app().appDataFolder = folder + QStringLiteral("/");
    if (!CreateDatabaseFile(QStringLiteral("Bench.cav")))
        return {};
    const QString path = app().dataFolder + QStringLiteral("Bench.cav");
    return OpenDataFile(path, app().dbMain) ? path : QString();
}

inline QString BenchAnimalName(int i)
{
    return QStringLiteral("Animal %1").arg(i, 6, 10, QLatin1Char('0'));
}

// A herd of that many animals: animal i has the sire 2i and the dam 2i+1 where those exist, so
// animals 1 to 195 have all seven generations, 254 distinct ancestors each.
inline void FillBenchHerd(Database& db, int animals)
{
    Database::Transaction t(db);
    for (int i = 1; i <= animals; ++i) {
        const QString sire = 2 * i <= animals ? BenchAnimalName(2 * i) : QStringLiteral("Unknown");
        const QString dam = 2 * i + 1 <= animals ? BenchAnimalName(2 * i + 1) : QStringLiteral("Unknown");
        db.exec(QStringLiteral("INSERT INTO tree (name, colour, breed, sex, dob, ps, pd, cage, tag, deceased, sold, "
                               "breeder, owner, leased) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {BenchAnimalName(i), QStringLiteral("Agouti"), QStringLiteral("Rex"),
                 i % 2 ? QStringLiteral("female") : QStringLiteral("male"), QStringLiteral("2024-05-17"), sire, dam,
                 QString::number(i % 9), QStringLiteral("T%1").arg(i), 0, 0, -1, -1, 0});
    }
    t.commit();
}

// A herd of generations of 500 animals, half male, born 200 days apart by generation; each
// animal's parents are a random male and female of the generation before, so pedigrees are deep
// and full of common ancestors. Names "A0", "A1", ...; all of the current stock.
inline void FillRandomBenchHerd(Database& db, int animals)
{
    constexpr int perGeneration = 500;
    std::mt19937 random(7);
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
