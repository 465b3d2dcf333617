// The Breeding page with 20,000 matings and the Births page with 18,570 young of the last 12 months,
// in a herd of 50,000, each fill beside its floors on the same driver, rows read with value(i) and
// nothing else done with them: the same rows from their own table alone (the goal: a fill within 3
// times that), and the statement the pages ran before, each row's names looked up in it.
//
//   bench_breedingpages make DIR              the herd, DIR/Herd.cav
//   bench_breedingpages time DIR [fills]      both pages and both floors, in this process
//   bench_breedingpages matings DIR [fills]   only the Breeding page filled (for a whole-process timing)
//   bench_breedingpages births DIR [fills]    only the Births page filled
//   bench_breedingpages sql DIR [fills]       writes DIR/matings.sql and DIR/births.sql, the floors for
//                                             the bare sqlite3 client, each statement that many times, and
//                                             DIR/matings_table.sql and DIR/births_table.sql, the same rows
//                                             from their own table alone
//
// Run on one core with the offscreen platform: QT_QPA_PLATFORM=offscreen taskset -c 0 bench_breedingpages ...
#include "bench/BenchSupport.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <cstdio>

namespace {

constexpr int kAnimals = 50000;
constexpr int kMatings = 20000;
constexpr int kYoung = 18570; // born in the last 12 months and bred here

// The statements the pages ran before, each row's names looked up in it ("?" is the day a year
// before today).
const char* const kMatingSql =
    "SELECT b.ID, b.Boar, b.Sow, b.Mated, b.Born, b.NumBoars, b.NumSows, b.numUndefined, b.Stillborn, "
    "b.Unsuccessful, b.Colour, f.prefix, f.suffix, m.prefix, m.suffix, m.sold, m.deceased FROM Breeding b "
    "LEFT JOIN tree f ON f.id = (SELECT id FROM tree WHERE name = b.Boar ORDER BY id LIMIT 1) "
    "LEFT JOIN tree m ON m.id = (SELECT id FROM tree WHERE name = b.Sow ORDER BY id LIMIT 1) "
    "WHERE b.Mated > ? ORDER BY b.Mated, b.ID";
const char* const kBirthSql =
    "SELECT t.id, t.name, t.dob, t.ps, t.pd, t.sex, t.deceased, t.dateDeceased, t.sold, t.datesold, "
    "o.prefix, o.suffix, f.prefix, f.suffix, m.prefix, m.suffix FROM tree t "
    "LEFT JOIN tree o ON o.id = (SELECT id FROM tree WHERE name = t.name ORDER BY id LIMIT 1) "
    "LEFT JOIN tree f ON f.id = (SELECT id FROM tree WHERE name = t.ps ORDER BY id LIMIT 1) "
    "LEFT JOIN tree m ON m.id = (SELECT id FROM tree WHERE name = t.pd ORDER BY id LIMIT 1) "
    "WHERE t.dob > ? AND t.breeder = -1 ORDER BY t.dob, t.id";

// The same rows from their own table alone, without the names' titles and the dam's flags.
const char* const kMatingTableSql =
    "SELECT ID, Boar, Sow, Mated, Born, NumBoars, NumSows, numUndefined, Stillborn, Unsuccessful, Colour "
    "FROM Breeding WHERE Mated > ? ORDER BY Mated, ID";
const char* const kBirthTableSql =
    "SELECT id, name, dob, ps, pd, sex, deceased, dateDeceased, sold, datesold FROM tree "
    "WHERE dob > ? AND breeder = -1 ORDER BY dob, id";

QString yearBack()
{
    return app().clock().today().addYears(-1).toString(Qt::ISODate);
}

QString herdFile(const QString& dir)
{
    return dir + QStringLiteral("/Herd.cav");
}

bool openHerd(const QString& dir)
{
    app().dataFolder = dir + QStringLiteral("/");
    app().appDataFolder = dir + QStringLiteral("/");
    if (!OpenDataFile(herdFile(dir), app().dbMain))
        return false;
    app().currentUser = std::make_shared<User>();
    User& u = *app().currentUser;
    u.Country = QStringLiteral("United Kingdom");
    u.Male = QStringLiteral("Buck");
    u.Female = QStringLiteral("Doe");
    u.Gestation = 31;
    u.NestBox = 25;
    u.Wean = 56;
    u.Rebreed = 42;
    return true;
}

int make(const QString& dir)
{
    app().dataFolder = dir + QStringLiteral("/");
    app().appDataFolder = dir + QStringLiteral("/");
    if (!CreateDatabaseFile(QStringLiteral("Herd.cav")) || !OpenDataFile(herdFile(dir), app().dbMain))
        return 1;
    Database& db = *app().dbMain;
    const QDate today = app().clock().today();
    const auto iso = [&](int days) { return today.addDays(days).toString(Qt::ISODate); };
    Database::Transaction t(db);
    // The first kYoung animals were born here in the last 12 months, in litters of five to one dam;
    // the others are older. Some carry titles, some are sold or dead.
    for (int i = 0; i < kAnimals; ++i) {
        const bool young = i < kYoung;
        const int litter = i / 5;
        db.exec(QStringLiteral("INSERT INTO tree (name, sex, dob, ps, pd, breeder, owner, sold, deceased, prefix, suffix) "
                               "VALUES (?, ?, ?, ?, ?, ?, -1, ?, ?, ?, ?)"),
                {BenchAnimalName(i), i % 2 ? QStringLiteral("female") : QStringLiteral("male"),
                 young ? iso(-(litter % 360)) : iso(-400 - i % 3000),
                 BenchAnimalName(kYoung + 2 * (litter % 2000)), BenchAnimalName(kYoung + 2 * (litter % 2000) + 1),
                 young || i % 3 ? -1 : 0, i % 13 == 0 ? -1 : 0, i % 17 == 0 ? -1 : 0,
                 i % 4 == 0 ? QStringLiteral("Ch") : QString(), i % 9 == 0 ? QStringLiteral("BIS") : QString()});
    }
    for (int i = 0; i < kMatings; ++i) {
        const int mated = -(i % 360);
        db.exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Due, Born, NumBoars, NumSows, Stillborn, "
                               "Unsuccessful, Colour) VALUES (?, ?, ?, ?, ?, '2', '3', ?, ?, ?)"),
                {BenchAnimalName(kYoung + 2 * (i % 4000)), BenchAnimalName(kYoung + 2 * (i % 4000) + 1), iso(mated),
                 iso(mated + 31), mated + 31 <= 0 ? QVariant(iso(mated + 31)) : QVariant(),
                 i % 5 == 0 ? QStringLiteral("1") : QString(), i % 23 == 0 ? 1 : 0,
                 i % 3 == 0 ? QStringLiteral("agouti, two with white feet") : QString()});
    }
    t.commit();
    CloseDatabase();
    std::printf("%s: %d animals (%d young of the last 12 months), %d matings\n", qPrintable(herdFile(dir)), kAnimals,
                kYoung, kMatings);
    return 0;
}

// The statement on its own connection, every value of every row read: milliseconds.
double floorOf(const QString& path, const char* sql)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
    db.setDatabaseName(path);
    if (!db.open())
        return -1;
    QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size = 268435456")); // as the program reads the file
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QLatin1String(sql));
        q.addBindValue(yearBack());
        q.exec();
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                q.value(c);
            ++rows;
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("floor"));
    return rows > 0 ? ms : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, const Stats& page, const std::vector<double>& floors,
            const std::vector<double>& tableFloors, int rows)
{
    const double floor = median(floors);
    const double table = median(tableFloors);
    std::printf("%s: %d list rows; fill median %.1f ms (min %.1f, max %.1f, cpu %.1f); floor median %.1f ms, "
                "ratio %.2f; its table alone %.1f ms, ratio %.2f\n",
                what, rows, page.median, page.min, page.max, page.cpuMedian, floor, page.median / floor, table,
                page.median / table);
}

// Times `fills` fills of the page, then as many runs of its floor.
template <class F>
void timeBeside(const char* what, const QString& dir, const char* sql, const char* tableSql, int fills, F&& fill,
                QTreeWidget* list, bool& ok)
{
    std::vector<double> floors, tableFloors;
    fill(); // the first fill builds the list's columns and style
    const Stats page = TimeRuns(fills, fill);
    for (int i = 0; i < fills; ++i) {
        floors.push_back(floorOf(herdFile(dir), sql));
        tableFloors.push_back(floorOf(herdFile(dir), tableSql));
    }
    report(what, page, floors, tableFloors, list->topLevelItemCount());
    ok = ok && page.median <= 3 * median(tableFloors);
}

int timeBoth(const QString& dir, int fills)
{
    if (!openHerd(dir))
        return 1;
    BreedingPage matings;
    matings.resize(1000, 600);
    BirthsPage births;
    births.resize(1000, 600);
    bool ok = true;
    timeBeside("Breeding page, Last 12 months", dir, kMatingSql, kMatingTableSql, fills, [&] { matings.Fill12MonthList(); },
               matings.lstMating, ok);
    timeBeside("Births page, Last 12 months, I am the breeder", dir, kBirthSql, kBirthTableSql, fills,
               [&] { births.Fill12MonthLitterList(); }, births.lstLitters, ok);
    CloseDatabase();
    std::printf("%s\n", ok ? "within 3 times the table alone" : "OVER 3 TIMES THE TABLE ALONE");
    return ok ? 0 : 2;
}

int fillOnly(const QString& dir, bool births, int fills)
{
    if (!openHerd(dir))
        return 1;
    if (births) {
        BirthsPage page;
        page.resize(1000, 600);
        for (int i = 0; i < fills; ++i)
            page.Fill12MonthLitterList();
        std::printf("%d rows\n", page.lstLitters->topLevelItemCount());
    } else {
        BreedingPage page;
        page.resize(1000, 600);
        for (int i = 0; i < fills; ++i)
            page.Fill12MonthList();
        std::printf("%d rows\n", page.lstMating->topLevelItemCount());
    }
    CloseDatabase();
    return 0;
}

// The floors for the bare client: the statement with its date written in, that many times.
int writeSql(const QString& dir, int fills)
{
    for (const auto& [file, sql] : {std::pair{"/matings.sql", kMatingSql}, std::pair{"/births.sql", kBirthSql},
                                    std::pair{"/matings_table.sql", kMatingTableSql},
                                    std::pair{"/births_table.sql", kBirthTableSql}}) {
        QFile out(dir + QLatin1String(file));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QString statement = QLatin1String(sql);
        statement.replace(QLatin1Char('?'), QLatin1Char('\'') + yearBack() + QLatin1Char('\''));
        out.write("PRAGMA mmap_size = 268435456;\n");
        for (int i = 0; i < fills; ++i)
            out.write((statement + QStringLiteral(";\n")).toUtf8());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_breedingpages make|time|matings|births|sql DIR [fills]\n");
        return 1;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const int fills = argc > 3 ? std::atoi(argv[3]) : 11;
    if (mode == QLatin1String("make"))
        return make(dir);
    if (mode == QLatin1String("time"))
        return timeBoth(dir, fills);
    if (mode == QLatin1String("matings") || mode == QLatin1String("births"))
        return fillOnly(dir, mode == QLatin1String("births"), fills);
    if (mode == QLatin1String("sql"))
        return writeSql(dir, fills);
    return 1;
}
