// Times the CSV export of a herd of 50,000 animals with 50,000 rows in each other exported table,
// beside its floor: the same six statements written as CSV by the sqlite3 command-line client. The
// two run in turn, five times each; the ratio is taken run by run.
// Run on one core: taskset -c 0 ./bench_csvexport [rows] [runs]
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "exchange/CsvExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Installed as the app's opener below; openFolder opens nothing and reports success, so any folder
// the export asks to show costs no time in the timed runs and shows no window.
class NoOpener : public DesktopOpener {
public:
    bool openFolder(const QString&) override { return true; }
};

// Puts rows rows into each of the six exported tables. Each insert counts with the recursive CTE
// k(i) from 1 up to the bound limit. The counter always starts at 1, so a limit of 0 still gives
// one row per table.
void fill(Database& db, int rows)
{
    // All six inserts share this transaction and are committed together by t.commit() at the end.
    Database::Transaction t(db);
    // The single bound value, the row count, is reused as the ? limit of every statement.
    const QVariantList n{rows};
    // Parents are named by integer division, so animal 7 gets ps 'Animal 3' and pd 'Animal 2';
    // animal 1 gets 'Animal 0', which is not in the table. The colour holds a comma and the notes
    // a CR LF pair, so the exported values include both.
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO tree (name, colour, breed, sex, dob, notes, ps, pd, tag, prefix, suffix, callname, "
                           "deceased, sold, owner) SELECT 'Animal ' || i, 'Red, White', 'Rex', "
                           "CASE i % 2 WHEN 0 THEN 'male' ELSE 'female' END, '2020-05-17', 'Good line' || char(13, 10) || 'calm', "
                           "'Animal ' || (i / 2), 'Animal ' || (i / 3), 'T' || i, 'GR CH', '', 'Call', 0, 0, -1 FROM k"),
            n);
    // Each row pairs Animal i with Animal i + 1; the counts are stored as text.
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO Breeding (Breed, Boar, Sow, Mated, Born, numBoars, NumSows, Stillborn, Colour) "
                           "SELECT 'Rex', 'Animal ' || i, 'Animal ' || (i + 1), '2024-01-02', '2024-02-02', '3', '2', '0', "
                           "'Black' FROM k"),
            n);
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO soldstock (DateSold, Sire, Dam, Offspring, Breed, Colour, SoldTo, Address) "
                           "SELECT '02/03/2024', 'Animal 1', 'Animal 2', 'Animal ' || i, 'Rex', 'Black', 'Buyer', "
                           "'1 High St, Leeds' FROM k"),
            n);
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO contacts (name, address, phone, email, notes) "
                           "SELECT 'Contact ' || i, '1 High St', '0113', 'a@b', 'notes' FROM k"),
            n);
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO vaccinations (name, duedate, vaccination, done) "
                           "SELECT 'Animal ' || i, '2025-04-17', 'Myxo', 'n' FROM k"),
            n);
    // nameId holds the counter as text, e.g. '42'.
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO journal (nameId, journalDate, journalNote) "
                           "SELECT CAST(i AS TEXT), '2025-04-17', 'Weighed and checked' FROM k"),
            n);
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    // A non-numeric argument gives 0 from atoi, which by the counter above still fills one row per
    // table.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    // HOME points into the temporary folder, so anything written under the home folder during the
    // run lands there and goes when dir is destroyed.
    qputenv("HOME", dir.path().toUtf8());
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty()) {
        std::fprintf(stderr, "cannot make the bench file\n");
        return 1;
    }
    app().setPrompt(std::make_unique<SilentPrompt>()); // "Files Exist" takes its default, Yes
    app().setOpener(std::make_unique<NoOpener>());
    app().currentUser->Animaltype = QStringLiteral("Rabbit");
    fill(*app().dbMain, rows);

    // Optional second argument; five runs by default.
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // The floor: the same statements, written as CSV by the bare client.
    const QString floorFolder = dir.path() + QStringLiteral("/floor/");
    QDir().mkpath(floorFolder);
    QString script;
    const QStringList statements{
        "SELECT id, name, colour, breed, sex, dob, notes, ps, pd, tag, prefix, suffix, callname FROM tree ORDER BY id",
        "SELECT Breed, Boar, Sow, Mated, Born, numBoars, NumSows, Stillborn, Colour FROM Breeding ORDER BY ID",
        "SELECT DateSold, Sire, Dam, Offspring, Breed, Colour, SoldTo, Address FROM soldstock ORDER BY ID",
        "SELECT name, address, phone, email, notes FROM contacts ORDER BY ID",
        "SELECT name, duedate, vaccination, done FROM vaccinations ORDER BY id",
        "SELECT nameId, journalDate, journalNote FROM journal ORDER BY id"};
    // Set once, the CSV mode holds for all six statements.
    script += QStringLiteral(".mode csv\n");
    for (int i = 0; i < statements.size(); ++i)
        script += QStringLiteral(".once %1f%2.csv\n%3;\n").arg(floorFolder).arg(i).arg(statements[i]);
    std::vector<double> ratios;
    std::vector<double> oursMs, oursCpu, floorMs;
    // Each run times our export and then the client back to back, so drift in the machine's speed
    // touches both sides of one ratio alike.
    for (int run = 0; run < runs; ++run) {
        const Stats ours = TimeRuns(1, [] { ExportAllToCsv(); });
        const Stats floor = TimeRuns(1, [&] {
            QProcess p;
            // The client opens the bench data file and reads the script from standard input. The
            // timing includes starting the process.
            p.start(QStringLiteral("sqlite3"), {path});
            p.write(script.toUtf8());
            // Closing the write channel gives the client end of input, so it exits after the last
            // statement; waitForFinished(-1) waits with no time limit.
            p.closeWriteChannel();
            p.waitForFinished(-1);
        });
        oursMs.push_back(ours.median);
        oursCpu.push_back(ours.cpuMedian);
        floorMs.push_back(floor.median);
        // Example: our export at 900 ms beside a floor of 300 ms gives 3.0 for that run.
        ratios.push_back(ours.median / floor.median);
    }
    // Sorts a copy and takes its first, middle and last values. With five runs the median is
    // element 2; with an even count it is the upper of the two middle values.
    const auto summary = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return Stats{v.front(), v[v.size() / 2], 0, v.back(), 0};
    };
    Stats ours = summary(oursMs);
    // The summary leaves processor time at zero, so its median is taken separately from the
    // per-run processor figures.
    ours.cpuMedian = summary(oursCpu).median;
    const Stats floor = summary(floorMs);
    const Stats ratio = summary(ratios);

    std::printf("rows per table: %d\n", rows);
    std::printf("ExportAllToCsv:        min %7.1f ms, median %7.1f ms, max %7.1f ms (limit 2000 ms)\n", ours.min,
                ours.median, ours.max);
    std::printf("sqlite3 client floor:  min %7.1f ms, median %7.1f ms, max %7.1f ms\n", floor.min, floor.median,
                floor.max);
    std::printf("ExportAllToCsv processor time (this thread): median %7.1f ms\n", ours.cpuMedian);
    std::printf("ratio run by run: median %.2f, min %.2f, max %.2f\n", ratio.median, ratio.min, ratio.max);
    // Releases the database while qapp still exists.
    app().dbMain.reset();
    // The exit status rests only on the median processor time of this thread, under 2000 ms. The
    // wall-clock times and the ratio are only printed.
    return ours.cpuMedian < 2000 ? 0 : 1;
}
