/*
 * Tests copying animals with their records, plus contacts and print layouts, from another herd's
 * data file into the open one. Each test fills a source file through NewDataFile and the row
 * helpers, then makes a new target file current so app().dbMain points at it, opens an import copy
 * of the source, and calls ImportAnimals, ImportContacts or ImportLayouts. It then checks the
 * target tables, the result counts and texts, and the error or save log. Rows written before the
 * second NewDataFile land in the source and later ones in the target, so the order of those calls
 * decides where data goes. Triggers created on the target make chosen inserts fail.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "exchange/RecordImport.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QLocale>
#include <QSqlRecord>
#include <QTest>

namespace {

// Inserts one row into the open database with one bound "?" per column. Names and values come from
// the same pass over the map, so they stay aligned. Only the values are bound; the table and
// column names are pasted into the SQL text.
void addRow(const QString& table, const QVariantMap& columns)
{
    QStringList names;
    QVariantList values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    // For {"name", "weight"} this builds "INSERT INTO weights (name,weight) VALUES (?,?)";
    // QVariantMap walks its keys in sorted order.
    app().dbMain->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, names.join(','), QStringList(names.size(), QStringLiteral("?")).join(',')),
                       values);
}

// A file that cannot be opened reads as empty text, so a missing log makes the contains() checks
// fail rather than abort the test.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Returns the first column of every result row as text, in row order. SQL NULL becomes the word
// "NULL" so a comparison can tell it apart from empty text.
QStringList column(const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    for (const QSqlRecord& r : app().dbMain->query(sql, params))
        out << (r.value(0).isNull() ? QStringLiteral("NULL") : r.value(0).toString());
    return out;
}

// A breeder's file "Rabbits" and the open herd "Herd" beside it. The Rabbits file holds:
// Jo's Star (buck) and Daisy mated once, with treatments, weights and a sale of Daisy;
// Bo (a two-letter name); Nell, sold, deceased, bred and owned by the other breeder, no date of birth.
struct Files {
    // Declared first so the environment exists before the constructor makes data files, and is
    // destroyed after the source copy.
    TestEnv env;
    QString rabbits;
    // Import copy of the Rabbits file, opened only after Herd has become the open file.
    std::unique_ptr<Database> source;

    // Every row added before the Herd file is made goes into Rabbits, because Rabbits is the open
    // file until then.
    Files()
    {
        rabbits = NewDataFile(QStringLiteral("Rabbits"));
        // "$" is the stored form of the apostrophe; ImportableNames is expected to give this
        // animal back as "Jo's Star".
        AddAnimal(QStringLiteral("Jo$s Star"), {{"sex", "male"}, {"dob", "2023-01-02"}, {"colour", "Black"},
                                                {"deceased", 0}, {"breeder", -1}, {"owner", -1}, {"sold", 0}});
        AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}, {"dob", "2023-02-03"}, {"ps", "Jo$s Star"},
                                            {"deceased", 0}, {"breeder", 0}, {"owner", -1}, {"sold", -1},
                                            {"datesold", "2024-06-01"}});
        // A two-letter name, which ImportableNames leaves out of its list.
        AddAnimal(QStringLiteral("Bo"), {{"deceased", 0}});
        // Nell has no date of birth, and her death date is dd/mm/yyyy text.
        AddAnimal(QStringLiteral("Nell"), {{"deceased", -1}, {"breeder", -1}, {"owner", 0}, {"sold", -1},
                                           {"datesold", "2024-07-08"}, {"dateDeceased", "01/08/2024"}});
        // NumBoars is stored as text and Unsuccessful as NULL; recordsComeWithTheAnimal expects
        // the NULL to arrive as 0.
        AddMating({{"Boar", "Jo$s Star"}, {"Sow", "Daisy"}, {"Mated", "2024-03-01"}, {"Due", "2024-04-01"},
                   {"NumBoars", "3"}, {"Unsuccessful", QVariant()}});
        // A mating with a sow that is not in the file; it still arrives with the buck.
        AddMating({{"Boar", "Jo$s Star"}, {"Sow", "Other"}, {"Mated", "2024-05-01"}, {"Unsuccessful", -1}});
        addRow("vaccinations", {{"name", "Daisy"}, {"duedate", "2024-04-03"}, {"vaccination", "RHD2"}, {"done", "n"}});
        addRow("weights", {{"name", "Daisy"}, {"weightDate", "2024-04-05"}, {"weightTime", "10:00AM"}, {"weight", "2.5"}});
        // Stored under the lower-case name, yet later tests expect it to travel with Daisy, so
        // matching records to an animal ignores case.
        addRow("weights", {{"name", "daisy"}, {"weightDate", "2024-05-05"}, {"weight", "2.8"}});
        // The sale date is kept as dd/mm/yyyy text; the expected rows show it arriving unchanged.
        addRow("soldstock", {{"Offspring", "Daisy"}, {"SoldTo", "Ann"}, {"DateSold", "01/06/2024"}});
        NewDataFile(QStringLiteral("Herd")); // the open data file from here on
        source = OpenImportCopy(rabbits);
    }
    // Copies the named animals from the source copy into the open Herd file, using default rules
    // and no progress callback unless they are given.
    ImportResult import(const QStringList& names, const ImportRules& rules = {}, const ImportProgress& progress = {})
    {
        return ImportAnimals(*source, *app().dbMain, names, rules, progress);
    }
};

} // namespace

// Each test builds its own Files or TestEnv, so no test sees another's database. Each _data slot
// feeds rows to the test of the same name.
class tst_RecordImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsNamesOfThreeOrMoreDecoded();
    void statusRules_data();
    void statusRules();
    void recordsComeWithTheAnimal();
    void duplicatesBringNothing();
    void datesKeptAsTextFollowTheTargetHerd_data();
    void datesKeptAsTextFollowTheTargetHerd();
    void aFailingAnimalIsRolledBackWhole();
    void aFailureInALongImportCostsOnlyItsAnimal();
    void progressAndStop_data();
    void progressAndStop();
    void resultTexts_data();
    void resultTexts();
    void contactsEveryTime();
    void layoutsSkipDuplicatesAndLogEachCopy();
};

void tst_RecordImport::listsNamesOfThreeOrMoreDecoded()
{
    Files f;
    // Bo is missing because his name is too short, and the stored "$" comes back as an apostrophe.
    QCOMPARE(ImportableNames(*f.source), (QStringList{"Daisy", "Jo's Star", "Nell"}));
}

// Each row gives one animal, the four rules, and the expected breeder|owner|sold|datesold|deceased
// of the single imported row. With keepStatus, Nell's own -1 breeder and 0 owner stay and the make
// rules are ignored. Without it, makeBreeder and makeOwner set -1, otherwise 0. Sold and datesold
// come across only with keepSold and a sold animal. Deceased is copied in every row.
void tst_RecordImport::statusRules_data()
{
    QTest::addColumn<QString>("animal");
    QTest::addColumn<bool>("keepStatus");
    QTest::addColumn<bool>("makeBreeder");
    QTest::addColumn<bool>("makeOwner");
    QTest::addColumn<bool>("keepSold");
    // breeder, owner, sold, datesold, deceased
    QTest::addColumn<QString>("expected");

    QTest::newRow("keep status") << "Nell" << true << false << true << false << "-1|0|0|NULL|-1";
    QTest::newRow("make all ignored when kept") << "Nell" << true << true << true << false << "-1|0|0|NULL|-1";
    QTest::newRow("make both") << "Nell" << false << true << true << false << "-1|-1|0|NULL|-1";
    QTest::newRow("make neither") << "Nell" << false << false << false << false << "0|0|0|NULL|-1";
    // keepSold brings Nell's sale: sold -1 and date 2024-07-08. makeOwner sets owner to -1, and
    // breeder falls to 0.
    QTest::newRow("sold details") << "Nell" << false << false << true << true << "0|-1|-1|2024-07-08|-1";
    // Jo's Star was never sold, so keepSold still gives sold 0 and no date.
    QTest::newRow("sold details, not sold") << "Jo's Star" << true << false << false << true << "-1|-1|0|NULL|0";
}

void tst_RecordImport::statusRules()
{
    QFETCH(QString, animal);
    QFETCH(bool, keepStatus);
    QFETCH(bool, makeBreeder);
    QFETCH(bool, makeOwner);
    QFETCH(bool, keepSold);
    QFETCH(QString, expected);
    Files f;
    ImportRules rules;
    rules.keepStatus = keepStatus;
    rules.makeBreeder = makeBreeder;
    rules.makeOwner = makeOwner;
    rules.keepSold = keepSold;
    // The row names use apostrophes; replace() changes animal in place to the stored "$" form
    // before the import.
    QCOMPARE(f.import({animal.replace('\'', '$')}, rules).failed, 0);
    // The Herd file was empty before the import, so its first row is the imported animal.
    const QSqlRecord row = app().dbMain->query("SELECT breeder, owner, sold, datesold, deceased FROM tree").value(0);
    QStringList got;
    // Every column is read as an integer first, then datesold is read again as text, because
    // toInt() on "2024-07-08" would give 0.
    for (int i = 0; i < 5; ++i)
        got << (row.value(i).isNull() ? QStringLiteral("NULL") : QString::number(row.value(i).toInt()));
    got[3] = row.value(3).isNull() ? QStringLiteral("NULL") : row.value(3).toString();
    QCOMPARE(got.join('|'), expected);
}

void tst_RecordImport::recordsComeWithTheAnimal()
{
    Files f;
    ImportRules rules;
    rules.keepSold = true;
    // keepSold lets Daisy's sale arrive with her; animals are written in the order the names are
    // given.
    const ImportResult r = f.import({"Jo$s Star", "Daisy", "Nell"}, rules);
    QCOMPARE(r.failed, 0);
    QCOMPARE(r.duplicates, 0);

    // Daisy's sire is still stored in the "$" form, and Nell's missing date of birth stays NULL.
    QCOMPARE(column("SELECT name || '|' || ifnull(dob,'NULL') || '|' || ifnull(ps,'') || '|' || colour FROM tree ORDER BY id"),
             (QStringList{"Jo$s Star|2023-01-02||Black", "Daisy|2023-02-03|Jo$s Star|", "Nell|NULL||"}));
    QCOMPARE(column("SELECT dateDeceased FROM tree WHERE name = 'Nell'"), QStringList{"01/08/2024"});
    // The mating both parents bring is there once; an empty Unsuccessful arrives as 0.
    QCOMPARE(column("SELECT Boar || '|' || Sow || '|' || Mated || '|' || ifnull(Due, 'NULL') || '|' || NumBoars || '|' || "
                    "CAST(Unsuccessful AS INTEGER) FROM Breeding ORDER BY ID"),
             (QStringList{"Jo$s Star|Daisy|2024-03-01|2024-04-01|3|0", "Jo$s Star|Other|2024-05-01|NULL||-1"}));
    QCOMPARE(column("SELECT duedate || '|' || vaccination || '|' || done FROM vaccinations"),
             QStringList{"2024-04-03|RHD2|n"});
    // Both of Daisy's weights arrive, including the one stored under "daisy".
    QCOMPARE(column("SELECT weightDate || '|' || weight FROM weights ORDER BY id"),
             (QStringList{"2024-04-05|2.5", "2024-05-05|2.8"}));
    QCOMPARE(column("SELECT Offspring || '|' || SoldTo || '|' || DateSold FROM soldstock"),
             QStringList{"Daisy|Ann|01/06/2024"});
}

void tst_RecordImport::duplicatesBringNothing()
{
    Files f;
    // Added to the open Herd file, so it stands in the target as a match for Daisy that differs
    // only in case.
    AddAnimal("DAISY");
    ImportRules rules;
    rules.keepSold = true;
    const ImportResult r = f.import({"Daisy", "Nell"}, rules);
    // Daisy counts as a duplicate, and none of her weights, her sale or her mating arrive. Jo's
    // Star is not selected, so nothing else could bring that mating.
    QCOMPARE(r.duplicates, 1);
    QCOMPARE(column("SELECT name FROM tree ORDER BY id"), (QStringList{"DAISY", "Nell"}));
    QCOMPARE(column("SELECT COUNT(*) FROM weights"), QStringList{"0"});
    QCOMPARE(column("SELECT COUNT(*) FROM soldstock"), QStringList{"0"});
    QCOMPARE(column("SELECT COUNT(*) FROM Breeding"), QStringList{"0"});

    // Without the duplicate test a second Daisy is added, and a name selected twice arrives twice.
    rules.skipDuplicates = false;
    QCOMPARE(f.import({"Daisy"}, rules).duplicates, 0);
    // The count finds both DAISY and the new Daisy, so the name comparison here ignores case.
    QCOMPARE(column("SELECT COUNT(*) FROM tree WHERE name = 'daisy'"), QStringList{"2"});
    // The second Daisy brings both of her weights.
    QCOMPARE(column("SELECT COUNT(*) FROM weights"), QStringList{"2"});
}

// Each row gives the source and target countries and the expected rows. A date kept as text (the
// sale's DOB, the death date) is rewritten from the source's day/month order into the target's.
// Text that is no valid date in the source's form is kept and listed in unconverted. When both
// countries use the same order, nothing is rewritten and nothing is listed. The ISO DateSold and
// "Unknown" arrive as written and are never listed.
void tst_RecordImport::datesKeptAsTextFollowTheTargetHerd_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("sales");     // Offspring|DOB|DateSold in the target
    QTest::addColumn<QStringList>("deaths");    // name|dateDeceased in the target
    QTest::addColumn<QStringList>("unconverted");
    // Only Kit's "spring" and Pod's 31/31/2024 fail to read as dates, so only they are reported.
    const QStringList unread{"Kit, date of birth in the sale: spring", "Pod, date of death: 31/31/2024"};
    // 15 February written 15/02/2025 in the UK source arrives as 02/15/2025. The empty DateSold
    // reads back as empty.
    QTest::newRow("UK to US") << "United Kingdom" << "United States"
                              << QStringList{"Kit|02/15/2025|2025-04-20", "Kit|spring|", "Pod|04/05/2025|Unknown"}
                              << QStringList{"Kit|05/04/2025", "Pod|31/31/2024", "Tam|Unknown"} << unread;
    QTest::newRow("US to UK") << "United States" << "United Kingdom"
                              << QStringList{"Kit|15/02/2025|2025-04-20", "Kit|spring|", "Pod|05/04/2025|Unknown"}
                              << QStringList{"Kit|04/05/2025", "Pod|31/31/2024", "Tam|Unknown"} << unread;
    // The UK and Australia share the dd/mm order, so every text keeps its source form.
    QTest::newRow("UK to UK") << "United Kingdom" << "Australia"
                              << QStringList{"Kit|15/02/2025|2025-04-20", "Kit|spring|", "Pod|05/04/2025|Unknown"}
                              << QStringList{"Kit|04/05/2025", "Pod|31/31/2024", "Tam|Unknown"} << QStringList{};
}

void tst_RecordImport::datesKeptAsTextFollowTheTargetHerd()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, sales);
    QFETCH(QStringList, deaths);
    QFETCH(QStringList, unconverted);
    TestEnv env;
    const bool sourceIsUs = from == QLatin1String("United States");
    const QString path = NewDataFile(QStringLiteral("Source"));
    // Sets the source file's country, which decides how its text dates are read.
    app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldCountry = ?"), {from});
    // The same days written in the source's own form: 15 February, 5 April, 4 May.
    const QString feb15 = sourceIsUs ? QStringLiteral("02/15/2025") : QStringLiteral("15/02/2025");
    const QString apr5 = sourceIsUs ? QStringLiteral("04/05/2025") : QStringLiteral("05/04/2025");
    const QString may4 = sourceIsUs ? QStringLiteral("05/04/2025") : QStringLiteral("04/05/2025");
    AddAnimal(QStringLiteral("Kit"), {{"sold", -1}, {"datesold", "2025-04-20"}, {"dateDeceased", may4}});
    // 31/31/2024 has no valid day and month in either order.
    AddAnimal(QStringLiteral("Pod"), {{"sold", -1}, {"dateDeceased", QStringLiteral("31/31/2024")}});
    AddAnimal(QStringLiteral("Tam"), {{"dateDeceased", QStringLiteral("Unknown")}});
    addRow("soldstock", {{"Offspring", "Kit"}, {"DOB", feb15}, {"DateSold", "2025-04-20"}});
    addRow("soldstock", {{"Offspring", "Pod"}, {"DOB", apr5}, {"DateSold", "Unknown"}});
    addRow("soldstock", {{"Offspring", "Kit"}, {"DOB", "spring"}, {"DateSold", ""}});
    NewDataFile(QStringLiteral("Target"));
    // The target's country decides the form that rewritten dates take.
    app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldCountry = ?"), {to});
    std::unique_ptr<Database> source = OpenImportCopy(path);
    ImportRules rules;
    rules.keepSold = true;
    const ImportResult r = ImportAnimals(*source, *app().dbMain, {"Kit", "Pod", "Tam"}, rules);
    QCOMPARE(r.failed, 0);
    QCOMPARE(column("SELECT Offspring || '|' || DOB || '|' || ifnull(DateSold, '') FROM soldstock ORDER BY ID"), sales);
    QCOMPARE(column("SELECT name || '|' || dateDeceased FROM tree ORDER BY id"), deaths);
    QCOMPARE(r.unconvertedDates, unconverted);
    // The message text is empty when no date was left unconverted.
    const QString box = UnconvertedDatesText(r);
    if (unconverted.isEmpty()) {
        QVERIFY(box.isEmpty());
    } else {
        // The heading gives the count and the source's form, followed by one line per entry.
        QCOMPARE(box, QStringLiteral("2 dates were kept as written, as they are no dates in the form of the file imported "
                                     "from (") + (sourceIsUs ? "mm/dd/yyyy" : "dd/mm/yyyy") + "):\r\n\r\n" +
                          unconverted.join(QStringLiteral("\r\n")));
    }
}

void tst_RecordImport::aFailingAnimalIsRolledBackWhole()
{
    Files f;
    // The target refuses a weight of Daisy: her row and her other records go too.
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE INSERT ON weights WHEN NEW.weight = '2.8' "
                       "BEGIN SELECT RAISE(ABORT, 'weight refused'); END");
    // "Nobody" has no row in the file; he fails on his own and does not stop the others.
    const ImportResult r = f.import({"Jo$s Star", "Daisy", "Nell", "Nobody"});
    QCOMPARE(r.failed, 2); // Daisy, and Nobody who has no row in the file
    QCOMPARE(ImportResultText(r), QStringLiteral("2 records failed"));
    // Jo's Star and Nell are imported; Daisy's row is gone with her refused weight.
    QCOMPARE(column("SELECT name FROM tree ORDER BY id"), (QStringList{"Jo$s Star", "Nell"}));
    QCOMPARE(column("SELECT COUNT(*) FROM vaccinations"), QStringList{"0"});
    QCOMPARE(column("SELECT COUNT(*) FROM weights"), QStringList{"0"});
    // Jo's Star brought both of his matings; the one Daisy also holds was not rolled back with her.
    QCOMPARE(column("SELECT Sow FROM Breeding ORDER BY ID"), (QStringList{"Daisy", "Other"}));
    const QString log = readFile(ErrorLogPath());
    // Each failure is logged as "Import Error: <name> - <message>", using the stored form of the
    // name.
    QVERIFY2(log.contains("Import Error: Daisy - weight refused"), qPrintable(log));
    QVERIFY(log.contains("Import Error: Nobody - "));

    // The target refuses Daisy's own row: none of her records arrive either.
    Files g;
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE INSERT ON tree WHEN NEW.name = 'Daisy' "
                       "BEGIN SELECT RAISE(ABORT, 'row refused'); END");
    QCOMPARE(g.import({"Daisy", "Nell"}).failed, 1);
    QCOMPARE(column("SELECT name FROM tree ORDER BY id"), QStringList{"Nell"});
    // Nothing arrives here: Daisy's row was refused and Jo's Star, who would bring the mating, was
    // not selected.
    for (const char* table : {"vaccinations", "weights", "Breeding"})
        QCOMPARE(column(QString("SELECT COUNT(*) FROM %1").arg(table)), QStringList{"0"});
}

// Hundreds of animals, one refused in the middle: the animals beside it arrive whole, and nothing of
// theirs is written or told twice (log lines, matings both animals bring, progress).
void tst_RecordImport::aFailureInALongImportCostsOnlyItsAnimal()
{
    TestEnv env;
    const QString other = NewDataFile(QStringLiteral("Other"));
    // Zero-padded to four digits, so 7 gives "Animal 0007" and the names sort in number order.
    const auto name = [](int i) { return QStringLiteral("Animal %1").arg(i, 4, 10, QLatin1Char('0')); };
    QStringList names;
    {
        // All 700 animals and weights are written in one transaction, committed below.
        Database::Transaction t(*app().dbMain);
        for (int i = 0; i < 700; ++i) {
            names << name(i);
            // Animals 299 and 301 get the text "x" as deceased. The import logs it and takes it as
            // 0, and they still arrive.
            AddAnimal(name(i), {{"deceased", i == 299 || i == 301 ? QVariant("x") : QVariant(0)}});
            addRow("weights", {{"name", name(i)}, {"weightDate", "2024-04-05"}, {"weight", "2.5"}});
        }
        // These matings tie the refused Animal 0300 and the logged 0299, 0301 and 0302 together,
        // so a mating is brought by two animals around the failure.
        AddMating({{"Boar", name(299)}, {"Sow", name(300)}, {"Mated", "2024-03-01"}});
        AddMating({{"Boar", name(301)}, {"Sow", name(302)}, {"Mated", "2024-03-02"}});
        t.commit();
    }
    NewDataFile(QStringLiteral("Herd"));
    const std::unique_ptr<Database> source = OpenImportCopy(other);
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE INSERT ON weights WHEN NEW.name = 'Animal 0300' "
                       "BEGIN SELECT RAISE(ABORT, 'weight refused'); END");
    QList<int> seen;
    // The callback returns true to go on; progressAndStop shows that false stops the import.
    const ImportResult r = ImportAnimals(*source, *app().dbMain, names, {}, [&](int done, int total) {
        seen << done;
        return total == 700;
    });
    QCOMPARE(r.failed, 1);
    // Exactly one call per animal, with done rising 1..700; the failure repeats no step.
    QCOMPARE(seen.size(), 700);
    for (int i = 0; i < seen.size(); ++i)
        QCOMPARE(seen[i], i + 1);
    QCOMPARE(column("SELECT COUNT(*) FROM tree"), QStringList{"699"});
    QCOMPARE(column("SELECT COUNT(*) FROM weights"), QStringList{"699"});
    QCOMPARE(column("SELECT COUNT(*) FROM tree WHERE name = 'Animal 0300'"), QStringList{"0"});
    // The mating with the refused Animal 0300 still arrives through 0299, and the one both 0301
    // and 0302 bring is written once.
    QCOMPARE(column("SELECT Boar || '+' || Sow FROM Breeding ORDER BY ID"),
             (QStringList{"Animal 0299+Animal 0300", "Animal 0301+Animal 0302"}));
    const QString log = readFile(ErrorLogPath());
    QCOMPARE(log.count(QStringLiteral("Import Error: Animal 0300 - weight refused")), 1);
    QCOMPARE(log.count(QStringLiteral("Import Error: Animal 0299 - deceased is not a number; taken as 0")), 1);
    QCOMPARE(log.count(QStringLiteral("Import Error: Animal 0301 - deceased is not a number; taken as 0")), 1);
    // Three log lines in all: one failure and two numbers taken as 0.
    QCOMPARE(log.count(QStringLiteral("Import Error:")), 3);
}

// The callback returns false when done equals stopAt. No call has done 0, so 0 runs to the end,
// and 5 stops on the last call.
void tst_RecordImport::progressAndStop_data()
{
    QTest::addColumn<int>("stopAt"); // 0: never
    QTest::newRow("runs to the end") << 0;
    QTest::newRow("stopped after the first") << 1;
    QTest::newRow("stopped after the last") << 5;
}

void tst_RecordImport::progressAndStop()
{
    QFETCH(int, stopAt);
    Files f;
    // Puts a case-only duplicate of Daisy in the target.
    AddAnimal("DAISY");
    const QStringList tables{"tree", "Breeding", "vaccinations", "weights", "soldstock"};
    auto counts = [&tables] {
        QStringList out;
        for (const QString& t : tables)
            out << column("SELECT COUNT(*) FROM " + t);
        return out;
    };
    const QStringList before = counts();
    ImportRules rules;
    rules.keepSold = true;
    QList<int> seen;
    // A short name and a duplicate are counted as well, so the last call says "all done".
    const ImportResult r = f.import({"Jo$s Star", "Bo", "Daisy", "Nell", "Nobody"}, rules, [&](int done, int total) {
        seen << done;
        return total == 5 && done != stopAt;
    });
    if (stopAt == 0) {
        QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(!r.stopped);
        // Only Jo's Star and Nell are added beside the existing DAISY.
        QCOMPARE(column("SELECT name FROM tree ORDER BY id"), (QStringList{"DAISY", "Jo$s Star", "Nell"}));
        return;
    }
    // No call comes after the one that returned false.
    QCOMPARE(seen.size(), stopAt);
    QVERIFY(r.stopped);
    QCOMPARE(ImportResultText(r), QStringLiteral("Import stopped - nothing was imported"));
    // Even a stop after the last animal leaves every table as before, so a stopped import is
    // undone whole.
    QCOMPARE(counts(), before);
    // The open data file takes the next change as usual.
    QCOMPARE(f.import({"Nell"}).failed, 0);
    // DAISY and Nell.
    QCOMPARE(column("SELECT COUNT(*) FROM tree"), QStringList{"2"});
}

// ImportResultText gets {5 selected, duplicates, failed}. No duplicates and no failures give the
// all-imported text, one duplicate is spelled "One", and a failure count is added after the
// duplicate sentence.
void tst_RecordImport::resultTexts_data()
{
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<int>("failed");
    QTest::addColumn<QString>("text");
    QTest::newRow("all") << 0 << 0 << "All selected records imported";
    QTest::newRow("one") << 1 << 0 << "One duplicate record was not imported from 5 selected.";
    QTest::newRow("three") << 3 << 0 << "3 duplicate records was not imported from 5 selected.";
    QTest::newRow("one and a failure") << 1 << 1 << "One duplicate record was not imported from 5 selected. 1 records failed";
}

void tst_RecordImport::resultTexts()
{
    QFETCH(int, duplicates);
    QFETCH(int, failed);
    QFETCH(QString, text);
    QCOMPARE(ImportResultText({5, duplicates, failed}), text);
}

// Contacts have no duplicate test, so each call copies all 12 again and two calls give 24.
void tst_RecordImport::contactsEveryTime()
{
    TestEnv env;
    const QString path = NewDataFile("Rabbits");
    for (int i = 1; i <= 12; ++i)
        addRow("contacts", {{"name", QString("Ann$s %1").arg(i)}, {"email", "a@b.c"}, {"city", "Leeds"}});
    NewDataFile("Herd");
    auto source = OpenImportCopy(path);
    QCOMPARE(ImportContacts(*source, *app().dbMain), 12);
    QCOMPARE(ImportContacts(*source, *app().dbMain), 12);
    QCOMPARE(column("SELECT COUNT(*) FROM contacts"), QStringList{"24"});
    // The first contact arrives with its "$" kept as stored.
    QCOMPARE(column("SELECT name || '|' || email || '|' || ifnull(city,'') FROM contacts ORDER BY ID LIMIT 1"),
             QStringList{"Ann$s 1|a@b.c|Leeds"});
}

void tst_RecordImport::layoutsSkipDuplicatesAndLogEachCopy()
{
    TestEnv env;
    const QString path = NewDataFile("Rabbits");
    // Empties the layouts the new file starts with, so the source holds only the two added here.
    app().dbMain->exec("DELETE FROM print");
    addRow("print", {{"name", "Custom"}, {"FontSize", 9.5}, {"FontName", "Ann$s Font"}, {"Orientation", 1}});
    addRow("print", {{"name", "Show"}, {"FontSize", 10}});
    NewDataFile("Herd");
    auto source = OpenImportCopy(path);
    app().dbMain->exec("DELETE FROM print");
    // "custom" differs from the source's "Custom" only in case, and counts as its duplicate.
    addRow("print", {{"name", "custom"}});
    // Removes the save log so that only this import's lines are read.
    QFile::remove(SaveLogPath());

    // German writes decimals with a comma; the checks below show numbers still written with a
    // point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The first import skips Custom and copies Show, giving one duplicate.
    const int first = ImportLayouts(*source, *app().dbMain);
    QCOMPARE(LayoutResultText(first), QStringLiteral("One duplicate template was not imported."));
    // Show is now in the target too, so both layouts are duplicates.
    QCOMPARE(LayoutResultText(ImportLayouts(*source, *app().dbMain)),
             QStringLiteral("2 duplicate templates were not imported."));
    QCOMPARE(LayoutResultText(0), QStringLiteral("All templates imported"));

    // Show's FontSize reads back as 10.0; the target's own "custom" has none.
    QCOMPARE(column("SELECT name || '|' || ifnull(FontSize, '') FROM print ORDER BY id"), (QStringList{"custom|", "Show|10.0"}));
    const QStringList lines = readFile(SaveLogPath()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    // Only the copied layout is logged, as one INSERT line with 10 written without a fraction.
    QVERIFY2(lines[0].contains("INSERT INTO print (") && lines[0].contains(",'Show',") && lines[0].contains(",10,"),
             qPrintable(lines[0]));

    // A layout with a fraction keeps it in the file and in the log line, whatever the locale.
    app().dbMain->exec("DELETE FROM print");
    QFile::remove(SaveLogPath());
    // With print emptied, both layouts arrive and none is a duplicate.
    QCOMPARE(ImportLayouts(*source, *app().dbMain), 0);
    QCOMPARE(column("SELECT FontSize FROM print WHERE name = 'Custom'"), QStringList{"9.5"});
    QCOMPARE(column("SELECT FontName FROM print WHERE name = 'Custom'"), QStringList{"Ann$s Font"});
    // The logged INSERT keeps the fraction with a point and the "$" in the font name.
    QVERIFY(readFile(SaveLogPath()).contains(",9.5,'Ann$s Font',"));
}

QTEST_GUILESS_MAIN(tst_RecordImport)
#include "tst_recordimport.moc"
