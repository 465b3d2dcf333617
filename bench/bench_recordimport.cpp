// Times importing every animal of a herd of 10,000 (each with a mating, a treatment, a weight and a
// sale) from another data file into an empty one, as the import wizard does with all names selected
// and sale details included, beside its floor: the same rows copied through the bare SQLite library
// with prepared statements per animal in one transaction. Each run imports, then runs the floor.
// Limit: 5 s. Exits 3 when a run of the import takes longer.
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
#include <sqlite3.h>

namespace {

// The floor: for each name, a duplicate test on the target, then the animal's row, its matings,
// treatments, weights and sales read from the source and written to the target, every statement
// prepared once, values handed over as SQLite holds them. Milliseconds, negative on failure.
double floorImport(const QString& sourcePath, const QString& targetPath, const QStringList& names)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    // Both handles are opened before the timer starts, the source read-only and the target
    // read-write. From here on ok carries the first failure forward, so that no later statement is
    // prepared or run once it is false, while the cleanup after the timer still finalizes and
    // closes everything.
    bool ok = sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &source, SQLITE_OPEN_READONLY, nullptr) ==
                  SQLITE_OK &&
              sqlite3_open_v2(QFile::encodeName(targetPath).constData(), &target, SQLITE_OPEN_READWRITE, nullptr) ==
                  SQLITE_OK;
    // One column list per table serves both the SELECT and the INSERT, so column i of a row read
    // binds to parameter i + 1 of the insert. No list names an id column, so the target numbers
    // the rows itself.
    const char* tree = "name,colour,breed,sex,dob,notes,ps,pd,cage,tag,picture,health,journal,dateDeceased,"
                       "customField1,customField2,customField3,customfield4,customField5,customField6,customField7,"
                       "customField8,customField9,customField10,customField11,customField12,callname,prefix,suffix,"
                       "deceased,breeder,owner,sold,datesold";
    const char* breeding = "Breed,Boar,Sow,Due,Mated,Born,NumBoars,NumSows,Stillborn,Colour,Unsuccessful";
    const char* treatments = "duedate,name,vaccination,done";
    const char* weights = "weightDate,weightTime,name,weight";
    const char* sales = "Dam,Offspring,DOB,Breed,Colour,DateSold,SoldTo,Sire,Address";
    // One table's statement texts and their handles; the handles are prepared only after the timer
    // starts.
    struct Copy {
        std::string select, insert;
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
    };
    // The column count is one more than the commas in the list, and the insert gets that many
    // marks. For example, breeding has 10 commas, so 11 columns and "VALUES
    // (?,?,?,?,?,?,?,?,?,?,?)".
    const auto copy = [](const char* table, const char* columns, const char* where) {
        const int count = 1 + int(std::count(columns, columns + std::strlen(columns), ','));
        std::string marks;
        for (int i = 0; i < count; ++i)
            marks += i ? ",?" : "?";
        return Copy{std::string("SELECT ") + columns + " FROM " + table + " " + where,
                    std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + marks + ")"};
    };
    // Every WHERE binds the name as ?1. Breeding uses it twice, so a mating is copied whether the
    // animal is the boar or the sow, once per row. The tree copy takes only the first row of that
    // name.
    std::vector<Copy> copies{copy("tree", tree, "WHERE name = ?1 ORDER BY id LIMIT 1"),
                             copy("Breeding", breeding, "WHERE Boar = ?1 OR Sow = ?1 ORDER BY ID"),
                             copy("vaccinations", treatments, "WHERE name = ?1 ORDER BY id"),
                             copy("weights", weights, "WHERE name = ?1 ORDER BY id"),
                             copy("soldstock", sales, "WHERE Offspring = ?1 ORDER BY ID")};
    sqlite3_stmt* duplicate = nullptr;
    // The timer covers the BEGINs and every prepare as well as the copying.
    QElapsedTimer timer;
    timer.start();
    // The source read runs in one transaction, and every insert into the target goes into one
    // commit. The duplicate test uses COLLATE NOCASE, so a name that differs only in case counts
    // as taken.
    ok = ok && sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(target, "SELECT 1 FROM tree WHERE name = ? COLLATE NOCASE LIMIT 1", -1, &duplicate,
                            nullptr) == SQLITE_OK;
    for (Copy& c : copies)
        ok = ok && sqlite3_prepare_v2(source, c.select.c_str(), -1, &c.read, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(target, c.insert.c_str(), -1, &c.write, nullptr) == SQLITE_OK;
    // Stops at the first name whose copy failed.
    for (qsizetype n = 0; ok && n < names.size(); ++n) {
        const QByteArray name = names[n].toUtf8();
        // SQLITE_STATIC holds because the name's bytes live until every statement bound to them
        // has been stepped and reset in this iteration. The next iteration rebinds before any
        // step.
        sqlite3_bind_text(duplicate, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        const bool taken = sqlite3_step(duplicate) == SQLITE_ROW;
        sqlite3_reset(duplicate);
        // A taken name copies nothing: neither its row nor any of its matings, treatments, weights
        // or sales.
        if (taken)
            continue;
        for (Copy& c : copies) {
            sqlite3_bind_text(c.read, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            while (sqlite3_step(c.read) == SQLITE_ROW) {
                // The column count equals the insert's parameter count, as both are built from the
                // same list.
                for (int i = 0; i < sqlite3_column_count(c.read); ++i)
                    sqlite3_bind_value(c.write, i + 1, sqlite3_column_value(c.read, i));
                // A failed insert clears ok, but the read still runs to its end. The outer loop
                // stops afterwards.
                ok = ok && sqlite3_step(c.write) == SQLITE_DONE;
                sqlite3_reset(c.write);
            }
            // Resetting the read lets it be rebound to the next name.
            sqlite3_reset(c.read);
        }
    }
    // The time is taken after the target's commit, so writing it out is counted. Finalizing and
    // closing are not.
    ok = ok && sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_finalize(duplicate);
    for (Copy& c : copies) {
        sqlite3_finalize(c.read);
        sqlite3_finalize(c.write);
    }
    // The source wrote nothing, so the result of ending its read transaction is not checked.
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(source);
    sqlite3_close(target);
    // main treats a negative result as a failed floor and exits 2.
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int animals = argc > 1 ? std::atoi(argv[1]) : 10000;
    app().setPrompt(std::make_unique<SilentPrompt>());
    QTemporaryDir dir;
    // An empty path means the source file could not be made. The file is then reached through
    // app().dbMain.
    const QString sourcePath = OpenNewBenchFile(dir.path());
    if (sourcePath.isEmpty())
        return 1;
    // Every name in the order inserted, "Animal 0" to "Animal N-1". All are distinct, so an import
    // into an empty target should report no duplicates.
    QStringList names;
    {
        Database& db = *app().dbMain;
        // The whole herd goes into one transaction.
        Database::Transaction t(db);
        for (int i = 0; i < animals; ++i) {
            const QString name = QStringLiteral("Animal %1").arg(i);
            names << name;
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, dob, ps, pd, deceased, sold, breeder, owner, datesold) "
                                   "VALUES (?, 'female', '2020-01-02', 'Sire', 'Dam', 0, -1, -1, -1, '2021-03-04')"),
                    {name});
            // The animal is the sow of its mating, which the floor finds through "Sow = ?1".
            db.exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Unsuccessful) VALUES ('Sire', ?, '2021-01-01', 0)"),
                    {name});
            db.exec(QStringLiteral("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES (?, '2021-02-02', 'RHD', 'n')"),
                    {name});
            db.exec(QStringLiteral("INSERT INTO weights (name, weightDate, weight) VALUES (?, '2021-02-02', '2.5')"), {name});
            db.exec(QStringLiteral("INSERT INTO soldstock (Offspring, SoldTo, DateSold) VALUES (?, 'Ann', '04/03/2021')"), {name});
        }
        t.commit();
    }
    // The main handle is dropped, so the source is opened during the runs only by the import and
    // the floor.
    app().dbMain.reset();
    const QString targetPath = dir.path() + QStringLiteral("/Target.cav");
    ImportRules rules;
    rules.keepStatus = true;
    rules.keepSold = true;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<double> importMs;
    std::vector<double> floorMs;
    std::vector<double> ratios;
    // Stats times the whole lambda, file making and floor included. importMs and floorMs hold the
    // timed parts alone.
    const Stats stats = TimeRuns(runs, [&] {
        // The target is removed and made again, so every import starts from an empty file. The
        // folder is passed with its trailing slash.
        QFile::remove(targetPath);
        if (!CreateDatabaseFile(QStringLiteral("Target.cav"), dir.path() + QStringLiteral("/")))
            std::exit(2);
        std::unique_ptr<Database> source = OpenImportCopy(sourcePath);
        std::unique_ptr<Database> target = OpenImportCopy(targetPath);
        // The import's timer starts after both files are open.
        QElapsedTimer timer;
        timer.start();
        const ImportResult r = ImportAnimals(*source, *target, names, rules);
        // A failure or a duplicate would make the run incomparable with the floor.
        if (r.failed != 0 || r.duplicates != 0)
            std::exit(2);
        importMs.push_back(timer.nsecsElapsed() / 1e6);
        // Both databases are closed before the target file is removed for the floor.
        source.reset();
        target.reset();
        // The floor writes into a new file made as the program makes one.
        QFile::remove(targetPath);
        if (!CreateDatabaseFile(QStringLiteral("Target.cav"), dir.path() + QStringLiteral("/")))
            std::exit(2);
        const double floor = floorImport(sourcePath, targetPath, names);
        if (floor < 0)
            std::exit(2);
        floorMs.push_back(floor);
        // Each ratio pairs an import with the floor run straight after it. The median ratio
        // therefore need not equal the ratio of the medians.
        ratios.push_back(importMs.back() / floor);
    });
    // After sorting, the median is the element at index size / 2, for example index 2 of 5 runs.
    std::sort(importMs.begin(), importMs.end());
    std::sort(floorMs.begin(), floorMs.end());
    std::sort(ratios.begin(), ratios.end());
    std::printf("%d animals with their records, import alone: median %.0f ms, min %.0f ms, max %.0f ms\n", animals,
                importMs[importMs.size() / 2], importMs.front(), importMs.back());
    std::printf("floor (bare SQLite, prepared per animal): median %.0f ms, min %.0f ms, max %.0f ms\n",
                floorMs[floorMs.size() / 2], floorMs.front(), floorMs.back());
    std::printf("ratio run by run: median %.2f, min %.2f, max %.2f\n", ratios[ratios.size() / 2], ratios.front(),
                ratios.back());
    std::printf("whole run with making and opening the files and the floor: median %.0f ms, processor median %.0f ms\n", stats.median,
                stats.cpuMedian);
    // The largest sorted import time decides the result, so a single run over 5000 ms exits 3.
    return importMs.back() > 5000 ? 3 : 0;
}
