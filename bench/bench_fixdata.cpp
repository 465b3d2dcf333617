// Fix Data's herd-wide tools on a herd of 200,000 animals beside their floor: the same statements
// run through the bare sqlite3 C API on the same file.
//   taskset -c 0 ./bench_fixdata [animals] [duplicates]
#include "bench/BareRead.h"
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "exchange/FixData.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The names numbered by a run lose their numbers again, ready for the next run.
void unnumber()
{
    // Strips everything from the first "(" onward, so "Animal 7(3)" goes back to "Animal 7". The
    // LIKE pattern touches only names that end in ")" and hold a "(".
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = substr(name, 1, instr(name, '(') - 1) "
                                      "WHERE name LIKE '%(%)'"));
}

// BEGIN and COMMIT are timed with the work, so the floor pays for its commit as the program's
// tools do.
double bareMs(BareFile& bare, const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    bare.exec("BEGIN");
    work();
    bare.exec("COMMIT");
    return t.nsecsElapsed() / 1e6;
}

// The floor's median is the middle element after sorting (index 2 of the 5 runs), and the ratio is
// the program's median over it.
void report(const char* what, const Stats& ours, const std::vector<double>& floorRuns)
{
    std::vector<double> f = floorRuns;
    std::sort(f.begin(), f.end());
    const double floor = f[f.size() / 2];
    std::printf("%-26s median %8.1f ms (min %8.1f, processor %8.1f)  floor median %8.1f ms  ratio %.2f\n", what,
                ours.median, ours.min, ours.cpuMedian, floor, ours.median / floor);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int animals = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int duplicates = argc > 2 ? std::atoi(argv[2]) : 2000;
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty()) {
        std::fprintf(stderr, "cannot make the bench file\n");
        return 1;
    }
    app().setPrompt(std::make_unique<SilentPrompt>());
    FillBenchHerd(*app().dbMain, animals);
    Database& db = *app().dbMain;
    // Distinct values in both custom fields give the swap real data to move, for example "first 7"
    // and "second 7". The insert after this makes copies of every (animals / duplicates)th id,
    // which is 100 by default, up to duplicates rows; both std::max guards keep the step at least
    // 1 when duplicates is 0 or larger than animals.
    db.exec(QStringLiteral("UPDATE tree SET customField1 = 'first ' || id, customField2 = 'second ' || id"));
    // Every so often a name held again in other letters, as a typing slip leaves it.
    db.exec(QStringLiteral("INSERT INTO tree (name, sex, deceased, sold, owner) SELECT lower(name), sex, 0, 0, -1 "
                           "FROM tree WHERE id % ? = 0 LIMIT ?"),
            {std::max(1, animals / std::max(1, duplicates)), duplicates});
    // Names for custom fields 1 and 2, so that the name swap in rozozodu has values too.
    User& u = *app().currentUser;
    u.setCustomName(1, QStringLiteral("Ear"));
    u.setCustomName(2, QStringLiteral("Show"));
    BareFile bare(path, false);
    const int runs = 5;

    // The program's runs all come first and the floor's after them. Each side swaps 5 times, so
    // the 10 swaps in all leave the fields where they began.
    const Stats swap = TimeRuns(runs, [] { SwapCustomFieldPositions(1, 2); });
    std::vector<double> swapFloor;
    for (int i = 0; i < runs; ++i)
        swapFloor.push_back(bareMs(bare, [&] {
            // SQLite reads the right-hand side from the row as it was, so one UPDATE swaps both
            // columns.
            bare.exec("UPDATE tree SET customField1 = customField2, customField2 = customField1");
            bare.exec("UPDATE rozozodu SET fldCustomName1 = fldCustomName2, fldCustomName2 = fldCustomName1");
        }));
    report("swap custom fields", swap, swapFloor);

    const Stats status = TimeRuns(runs, [](int i) { SetStatusOfAll(StatusChoices().at(i % 2 ? 2 : 0)); });
    std::vector<double> statusFloor;
    for (int i = 0; i < runs; ++i)
        statusFloor.push_back(bareMs(bare, [&] { bare.exec(i % 2 ? "UPDATE tree SET Breeder = 0" : "UPDATE tree SET Breeder = -1"); }));
    report("status of all", status, statusFloor);

    std::vector<double> numberRuns, numberCpu, numberFloor;
    int found = 0;
    // Each run numbers the copies and then unnumbers them, runs the floor and unnumbers again, so
    // program and floor both start from the same unnumbered herd.
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpu = threadCpuMs();
        t.start();
        found = MarkDuplicates(false).rows;
        numberRuns.push_back(t.nsecsElapsed() / 1e6);
        numberCpu.push_back(threadCpuMs() - cpu);
        unnumber();
        // The floor: the same statements, the numbered name looked for before each rename.
        numberFloor.push_back(bareMs(bare, [&] {
            std::vector<BareFile::Row> copies;
            // row_number within each name, taken in id order, keeps the first holder of a name (k
            // = 1) out of the list; only the later copies are renamed.
            bare.read("SELECT id, name FROM (SELECT id, name, row_number() OVER (PARTITION BY name ORDER BY id) AS k "
                      "FROM tree WHERE name IS NOT NULL) WHERE k > 1 ORDER BY name, id",
                      {}, copies);
            sqlite3_stmt* taken = nullptr;
            sqlite3_stmt* rename = nullptr;
            sqlite3_prepare_v2(bare.handle(), "SELECT 1 FROM tree WHERE name = ? LIMIT 1", -1, &taken, nullptr);
            sqlite3_prepare_v2(bare.handle(), "UPDATE tree SET name = ? WHERE id = ?", -1, &rename, nullptr);
            for (size_t k = 0; k < copies.size(); ++k) {
                std::string numbered;
                // n starts at the copy's position in the whole list plus one and climbs until the
                // name is free. For example, the copy at index 3 named "X" tries "X(4)" first,
                // then "X(5)".
                for (size_t n = k + 1;; ++n) {
                    numbered = copies[k][1] + "(" + std::to_string(n) + ")";
                    // SQLITE_STATIC holds because numbered is left untouched between this bind and
                    // the step that reads it.
                    sqlite3_bind_text(taken, 1, numbered.data(), int(numbered.size()), SQLITE_STATIC);
                    const bool used = sqlite3_step(taken) == SQLITE_ROW;
                    // The reset lets the same prepared statement run again with the next candidate
                    // name.
                    sqlite3_reset(taken);
                    if (!used)
                        break;
                }
                sqlite3_bind_text(rename, 1, numbered.data(), int(numbered.size()), SQLITE_STATIC);
                sqlite3_bind_int64(rename, 2, std::stoll(copies[k][0]));
                sqlite3_step(rename);
                sqlite3_reset(rename);
            }
            sqlite3_finalize(taken);
            sqlite3_finalize(rename);
        }));
        unnumber();
    }
    std::sort(numberRuns.begin(), numberRuns.end());
    std::sort(numberCpu.begin(), numberCpu.end());
    // Sorted, so front is the least, the middle element is the median and back is the most; report
    // prints only median, min and processor time.
    report("number duplicates", Stats{numberRuns.front(), numberRuns[numberRuns.size() / 2], 0, numberRuns.back(),
                                      numberCpu[numberCpu.size() / 2]},
           numberFloor);
    // found is the count from the last run.
    std::printf("%d animals, %d copies numbered a run\n", animals, found);
    app().dbMain.reset();
    return 0;
}
