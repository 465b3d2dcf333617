// Update All of the inbreeding coefficients on a herd with deep pedigrees, beside its floor.
//
//   bench_coiherd make DIR [animals]   a data file DIR/Bench.cav: generations of 500 animals, each
//                                      one's parents drawn from the generation before (50,000)
//   bench_coiherd run DIR GENERATIONS  opens it as the program does and runs Update All
//   bench_coiherd floor DIR GENERATIONS
//       the least the job needs: the rows read with the bare SQLite library, the path count in
//       memory on integers, every value written with one prepared statement; then its values are
//       compared with those the last "run" stored (they must be the same).
//
// Each mode prints its own time; time whole processes with /usr/bin/time -v, run and floor in turn.
#include "bench/BenchSupport.h"
#include "records/Coefficient.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Exit code 2 keeps a wrong command apart from a failed run, which returns 1.
int usage()
{
    std::fprintf(stderr, "bench_coiherd make DIR [animals] | run DIR GENERATIONS | floor DIR GENERATIONS\n");
    return 2;
}

// Removes any earlier Bench.cav so a new file is made, and closes the database so later run and
// floor processes find it complete.
int make(const QString& dir, int animals)
{
    QDir().mkpath(dir);
    QFile::remove(dir + QStringLiteral("/Bench.cav"));
    if (OpenNewBenchFile(dir).isEmpty())
        return 1;
    FillRandomBenchHerd(*app().dbMain, animals);
    CloseDatabase();
    std::printf("%d animals in %s/Bench.cav\n", animals, qPrintable(dir));
    return 0;
}

// Points both folders at DIR, opens the file the way the program does and times one Update All;
// rows counts the animals reported back.
int run(const QString& dir, int generations)
{
    app().dataFolder = dir + QStringLiteral("/");
    app().appDataFolder = dir + QStringLiteral("/");
    if (!OpenDataFile(dir + QStringLiteral("/Bench.cav"), app().dbMain))
        return 1;
    CoiCallbacks callbacks;
    callbacks.generations = [generations] { return generations; };
    int rows = 0;
    callbacks.animalDone = [&rows](const CoiRunRow&) {
        ++rows;
        return true;
    };
    CoiRunResult result = CoiRunResult::Failed;
    const double before = StatusMiB("VmRSS");
    ResetPeakMemory();
    const Stats t = TimeRuns(1, [&] { result = CalculateAllCoi(CoiScope::AllAnimals, callbacks); });
    const double peak = StatusMiB("VmHWM");
    CloseDatabase();
    std::printf("Update All, %d animals at %d generations: %.0f ms (processor %.0f ms)%s; resident %.1f MiB before, "
                "peak %.1f MiB (+%.1f)\n",
                rows, generations, t.median, t.cpuMedian, result == CoiRunResult::Completed ? "" : " FAILED", before,
                peak, peak - before);
    return result == CoiRunResult::Completed ? 0 : 1;
}

// The stored form of a percent: two decimals at most, no trailing zeros, no "0" before the point.
std::string percentText(double fraction)
{
    char buffer[32];
    // Rounds to hundredths of a percent: 0.03125 gives 312.5, rounded to even 312, so 3.12. The
    // zero test turns a negative zero into 0.
    const double percent = std::nearbyint(fraction * 100.0 * 100.0) / 100.0;
    std::snprintf(buffer, sizeof buffer, "%.2f", percent == 0 ? 0.0 : percent);
    std::string text = buffer;
    // Zeros are stripped only back to the point, so 100.00 gives 100 and 0.00 gives 0, while 0.50
    // gives .5 once the leading zero goes.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    return text;
}

int floorRun(const QString& dir, int generations)
{
    const double before = StatusMiB("VmRSS");
    ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(qPrintable(dir + QStringLiteral("/Bench.cav")), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return 1;

    // The rows, oldest first: in this herd parents are always born before their young.
    std::unordered_map<std::string, int> numbers;
    std::vector<std::string> names;
    // Gives -1 for null, empty or any-case "unknown"; a name seen first, as animal or parent,
    // takes the next index, and names holds its text.
    auto number = [&](const unsigned char* text) {
        if (!text || !*text || !strcasecmp(reinterpret_cast<const char*>(text), "unknown"))
            return -1;
        const auto [it, added] = numbers.emplace(reinterpret_cast<const char*>(text), int(names.size()));
        if (added)
            names.push_back(it->first);
        return it->second;
    };
    struct Row {
        int self, sire, dam;
        std::string stored;
    };
    std::vector<Row> rows;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, ps, pd, coi FROM tree ORDER BY dob, id", -1, &read, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        const auto* coi = sqlite3_column_text(read, 3);
        rows.push_back({number(sqlite3_column_text(read, 0)), number(sqlite3_column_text(read, 1)),
                        number(sqlite3_column_text(read, 2)), coi ? reinterpret_cast<const char*>(coi) : ""});
    }
    sqlite3_finalize(read);
    const int count = int(names.size());
    // A parent named in some row but without a row of its own keeps -1 parents and counts as a
    // founder.
    std::vector<int> sireOf(count, -1), damOf(count, -1);
    for (const Row& r : rows) {
        sireOf[r.self] = r.sire;
        damOf[r.self] = r.dam;
    }
    const double readMs = timer.nsecsElapsed() / 1e6;

    // The path count: slots as integers, each name's dam-side slots listed, each sire-side slot
    // matched against them; a pair counts when its two paths share no animal.
    const int lastSlot = 1 << (std::max(4, std::min(generations, 10)) + 1);
    const int searched = std::min(lastSlot, 2046);
    std::vector<int> generation(lastSlot + 1), slots(lastSlot + 1), next(lastSlot + 1);
    std::vector<char> sireSide(lastSlot + 1);
    // Slot c's sire is 2c+1 and dam 2c+2, slot 0 the animal. n is the bit length of k+1, so
    // generation is 0 for slots 1 and 2, 1 for 3 to 6; sireSide holds the first half of each
    // generation, e.g. slots 3 and 4.
    for (int k = 1; k <= lastSlot; ++k) {
        int n = 0;
        for (int v = k + 1; v > 1; v >>= 1)
            ++n;
        generation[k] = k <= 2 ? 0 : n - 1;
        sireSide[k] = k <= 3 * (1 << (n - 1)) - 2;
    }
    std::vector<double> percentOf(count, 0.0);
    std::vector<unsigned> damStamp(count, 0), pathStamp(count, 0);
    std::vector<int> damFirst(count, -1);
    unsigned stamp = 0, pathMark = 0;
    std::vector<std::string> texts(rows.size());
    long long pairs = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        slots[0] = rows[r].self;
        for (int c = 0, i = 1; i + 1 <= lastSlot; ++c, i += 2) {
            const int s = slots[c];
            slots[i] = s >= 0 ? sireOf[s] : -1;
            slots[i + 1] = s >= 0 ? damOf[s] : -1;
        }
        // A new stamp per animal replaces clearing damStamp: an entry counts only when it equals
        // the current stamp.
        ++stamp;
        // Walking down and pushing each dam-side slot to the front leaves every ancestor's list in
        // rising order: slots 12 then 5 give damFirst 5 and next[5] = 12.
        for (int k = searched; k >= 1; --k) {
            const int id = slots[k];
            if (id < 0 || sireSide[k])
                continue;
            next[k] = damStamp[id] == stamp ? damFirst[id] : -1;
            damStamp[id] = stamp;
            damFirst[id] = k;
        }
        double total = 0;
        for (int i = 1; i <= searched; ++i) {
            const int id = slots[i];
            if (id < 0 || !sireSide[i] || damStamp[id] != stamp)
                continue;
            // Marks the animals strictly between slot i and the subject, e.g. slot 7 marks slots 3
            // and 1; the ancestor itself stays unmarked.
            ++pathMark;
            for (int s = i; s > 2;) {
                s = (s - 1) / 2;
                if (slots[s] >= 0)
                    pathStamp[slots[s]] = pathMark;
            }
            for (int j = damFirst[id]; j >= 0; j = next[j]) {
                bool shared = false;
                for (int s = j; s > 2 && !shared;) {
                    s = (s - 1) / 2;
                    shared = slots[s] >= 0 && pathStamp[slots[s]] == pathMark;
                }
                if (shared)
                    continue;
                ++pairs;
                // Wright's term (1/2)^(n1+n2+1) times (1 + the ancestor's F), with generation
                // counting from the parents: full-sibling parents share slots 3 and 5 and slots 4
                // and 6, each adding 2^-3, 0.25 in all. Each term is rounded to ten decimals.
                const double c = std::ldexp(1.0, -(generation[i] + generation[j] + 1)) * (1.0 + percentOf[id] / 100.0);
                total += std::nearbyint(c * 1e10) / 1e10;
            }
        }
        total = std::min(total, 1.0);
        // Descendants read this value at the stored text's precision, hundredths of a percent.
        percentOf[rows[r].self] = std::nearbyint(total * 100.0 * 100.0) / 100.0;
        texts[r] = percentText(total);
    }
    const double countMs = timer.nsecsElapsed() / 1e6 - readMs;

    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "UPDATE tree SET coi = ? WHERE name = ?", -1, &write, nullptr);
    int differ = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Every difference is counted, but only the first five are printed.
        if (texts[r] != rows[r].stored && ++differ <= 5)
            std::printf("  %s: run %s, floor %s\n", names[rows[r].self].c_str(), rows[r].stored.c_str(), texts[r].c_str());
        // SQLITE_STATIC makes SQLite use these buffers without copying, so texts and names must
        // stay unchanged until the step; the loop never changes them.
        sqlite3_bind_text(write, 1, texts[r].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(write, 2, names[rows[r].self].c_str(), -1, SQLITE_STATIC);
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The write figure is what remains after reading and counting, so it includes the commit and
    // the close.
    const double allMs = timer.nsecsElapsed() / 1e6;
    const double peak = StatusMiB("VmHWM");
    std::printf("floor, %zu animals at %d generations: %.0f ms (processor %.0f ms; read %.0f, count %.0f, write "
                "%.0f), %lld pairs; %d values differ from the last run's; resident %.1f MiB before, peak %.1f MiB "
                "(+%.1f)\n",
                rows.size(), generations, allMs, threadCpuMs() - cpuStart, readMs, countMs, allMs - readMs - countMs,
                pairs, differ, before, peak, peak - before);
    return differ == 0 ? 0 : 1;
}

} // namespace

// make needs only DIR; run and floor also need a generation count; any other mode prints the
// usage.
int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    if (argc < 3)
        return usage();
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("make"))
        return make(dir, argc > 3 ? std::atoi(argv[3]) : 50000);
    if (argc < 4)
        return usage();
    const int generations = std::atoi(argv[3]);
    if (mode == QLatin1String("run"))
        return run(dir, generations);
    if (mode == QLatin1String("floor"))
        return floorRun(dir, generations);
    return usage();
}
