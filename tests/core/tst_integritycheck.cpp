/*
 * Tests the check that brings a data file's tables in line with the schema. A new file must match
 * Schema::tables() exactly, and older layouts must gain their missing columns without losing
 * stored data. The version stamp in the settings table decides whether the check runs at all,
 * unless the check is forced. A failed step is logged once, the other steps go on, and the file is
 * still stamped, so reopening it does not repeat the failure. The tests also cover the one-off
 * data fixes tied to old stamps and how NeedsAncestorFix reads version text.
 */
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/IntegrityCheck.h"
#include "core/Logs.h"
#include "core/Schema.h"
#include "core/Utilities.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

class tst_IntegrityCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFileHasCurrentSchema();
    void columnsKeepWhatIsStored();
    void namesInAnyLetterCase();
    void stampDecidesWhetherCheckRuns();
    void olderLayoutGetsMissingColumns();
    void settingsRowAlwaysHasId1();
    void failedStepIsLoggedOnceAndStamped();
    void dataSteps();
    void ancestorFixByStamp_data();
    void ancestorFixByStamp();
};

namespace {
// The open main database; valid only after NewDataFile has opened one.
Database& db()
{
    return *app().dbMain;
}

// Error log text, empty when no log file exists yet.
QString errorLog()
{
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Overwrites the stamp on the settings row with ID 1, so the file looks as if it came from another
// version.
void setStamp(const QString& stamp)
{
    db().exec(QStringLiteral("UPDATE rozozodu SET fldVersion = ? WHERE ID = 1"), {stamp});
}

// Column names in schema order, for comparing with a table's actual columns.
QStringList names(const QList<Schema::Column>& columns)
{
    QStringList out;
    for (const auto& c : columns)
        out << c.name;
    return out;
}
} // namespace

void tst_IntegrityCheck::newFileHasCurrentSchema()
{
    TestEnv env;
    NewDataFile();
    // Expected column counts per table, in the same order as Schema::tables(), so that index i
    // lines the two lists up.
    const QList<QPair<QString, int>> counts{{"tree", 40},    {"rozozodu", 38},     {"soldstock", 10},
                                            {"Breeding", 13}, {"weights", 5},      {"print", 35},
                                            {"contacts", 11}, {"vaccinations", 5}, {"reminders", 4},
                                            {"expenditure", 7}, {"shows", 10},     {"journal", 4}};
    // Equal counts mean no table was dropped from this list or added to the schema without the
    // list being updated.
    QCOMPARE(Schema::tables().size(), counts.size());
    for (int i = 0; i < counts.size(); ++i) {
        const Schema::Table& t = Schema::tables()[i];
        QCOMPARE(t.name, counts[i].first);
        QCOMPARE(db().columnNames(t.name).size(), counts[i].second);
        // Names and their order must match the schema exactly, not just the count.
        QCOMPARE(db().columnNames(t.name), names(t.columns));
        for (const Schema::Index& index : t.indexes)
            QVERIFY2(db().indexExists(index.name), qPrintable(index.name));
    }
    // Breeding must not be given a Sold column.
    QVERIFY(!db().columnExists(QStringLiteral("Breeding"), QStringLiteral("Sold")));

    const auto rows = db().query(QStringLiteral("SELECT * FROM rozozodu"));
    // A new file has exactly one settings row, with ID 1.
    QCOMPARE(rows.size(), 1);
    const QSqlRecord& r = rows.first();
    QCOMPARE(r.value("ID").toInt(), 1);
    const QList<QPair<QString, QVariant>> defaults{
        {"fldAnimal", "Animal"}, {"fldMale", "Male"}, {"fldFemale", "Female"}, {"fldGestation", 0},
        {"fldFather", "Father"}, {"fldMother", "Mother"}, {"fldNestBox", 0}, {"fldWean", 0},
        {"fldRebreed", 0},       {"fldTag", 0},         {"fldAutoUpdate", 1}, {"fldVersion", "7.04.02"}};
    // Each settings column must be one of three things: listed in the defaults with that value,
    // the ID, or still null.
    for (int i = 0; i < r.count(); ++i) {
        const QString column = r.fieldName(i);
        auto it = std::find_if(defaults.begin(), defaults.end(), [&](const auto& d) { return d.first == column; });
        if (it != defaults.end())
            QCOMPARE(r.value(i).toString(), it->second.toString());
        else if (column != QStringLiteral("ID"))
            QVERIFY2(r.isNull(i), qPrintable(column)); // breeder name, weight unit ... still to be set up
    }
    // A new file is stamped with the application's own version.
    QCOMPARE(GetDatabaseVersion(db()), GetAppVersion());
    QVERIFY(!QFile::exists(ErrorLogPath())); // a new file gives no failure to log
    // A new file is readable and writable only by its owner.
    QCOMPARE(QFile::permissions(app().dataFileName),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void tst_IntegrityCheck::columnsKeepWhatIsStored()
{
    TestEnv env;
    NewDataFile();
    // Cage and tag get texts with leading zeros that would be lost if the columns stored numbers.
    db().exec(QStringLiteral("INSERT INTO tree (name, cage, tag, sold) VALUES (?, ?, ?, ?)"),
              {QStringLiteral("Bella"), QStringLiteral("05"), QStringLiteral("0012"), 0});
    const QSqlRecord r =
        db().query(QStringLiteral("SELECT cage, typeof(cage), tag FROM tree WHERE name = ?"), {QStringLiteral("bella")})
            .first();
    QCOMPARE(r.value(0).toString(), QStringLiteral("05"));
    // typeof confirms the value is stored as text, not turned into a number by the column.
    QCOMPARE(r.value(1).toString(), QStringLiteral("text"));
    QCOMPARE(r.value(2).toString(), QStringLiteral("0012"));

    // Every text column of every table takes the empty text and gives it back as such.
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Column& c : t.columns) {
            if (!Schema::isText(c.type))
                continue;
            // Table and column names go through Schema::quoted, and a null QString is bound as the
            // value.
            db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(Schema::quoted(t.name), Schema::quoted(c.name)),
                      {QString()});
            const qint64 id = db().lastInsertId();
            // Joining typeof and the value gives 'text:' only for an empty text; a NULL would make
            // the whole expression null.
            const QVariant stored = db().scalar(QStringLiteral("SELECT typeof(%2) || ':' || %2 FROM %1 WHERE rowid = ?")
                                                    .arg(Schema::quoted(t.name), Schema::quoted(c.name)),
                                                {id});
            QCOMPARE(stored.toString(), QStringLiteral("text:"));
        }
    }

    // Ids are never reused.
    db().exec(QStringLiteral("INSERT INTO weights (name) VALUES ('a')"));
    const qint64 first = db().lastInsertId();
    db().exec(QStringLiteral("DELETE FROM weights WHERE id = ?"), {first});
    db().exec(QStringLiteral("INSERT INTO weights (name) VALUES ('b')"));
    // A new row made after deleting the last one gets a higher id, not the freed one.
    QVERIFY(db().lastInsertId() > first);
}

void tst_IntegrityCheck::namesInAnyLetterCase()
{
    TestEnv env;
    NewDataFile();
    // Table and column names in other letter cases still resolve.
    db().exec(QStringLiteral("INSERT INTO TREE (NAME, Cage) VALUES ('Bella', '7')"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT CAGE FROM Tree WHERE Name = 'BELLA'")).toString(), QStringLiteral("7"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT fldanimal FROM rozoZodu WHERE id = 1")).toString(),
             QStringLiteral("Animal"));
    db().exec(QStringLiteral("INSERT INTO SoldStock (offspring) VALUES ('Bella')"));
    db().exec(QStringLiteral("INSERT INTO breeding (boar, numundefined) VALUES ('x', 1)"));
    db().exec(QStringLiteral("INSERT INTO Shows (POINTS) VALUES ('3')"));
    db().exec(QStringLiteral("INSERT INTO Journal (NameID) VALUES ('1')"));
    // The text comparison on Offspring ignores letter case, so 'bella' finds 'Bella'.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM soldstock WHERE Offspring = 'bella'")).toInt(), 1);
}

void tst_IntegrityCheck::stampDecidesWhetherCheckRuns()
{
    TestEnv env;
    NewDataFile();
    // Counts the progress messages the check sends.
    QSignalSpy shown(&appEvents(), &AppEvents::fileDisplayMessage);

    // Dropping a table makes any run of the check visible, because the run makes the table again.
    db().exec(QStringLiteral("DROP TABLE shows"));
    CheckDatabase(db(), false, false); // stamp equal: nothing at all
    QVERIFY(!db().tableExists(QStringLiteral("shows")));
    QCOMPARE(shown.size(), 0);

    // An older stamp makes the check run: the table comes back, the stamp is raised to current,
    // and exactly one progress message is sent.
    setStamp(QStringLiteral("7.04.01"));
    CheckDatabase(db(), false, false);
    QVERIFY(db().tableExists(QStringLiteral("shows")));
    QCOMPARE(GetDatabaseVersion(db()), QStringLiteral("7.04.02"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), QStringLiteral("Checking database integrity ..."));

    db().exec(QStringLiteral("DROP TABLE shows"));
    CheckDatabase(db(), true, false); // forced: runs with the stamp equal
    QVERIFY(db().tableExists(QStringLiteral("shows")));
    // Forced but without the closing message, so no prompt is shown.
    QCOMPARE(env.prompt().shown.size(), 0);

    // The third argument asks for the closing message box, which has no icon.
    CheckDatabase(db(), true, true);
    QCOMPARE(env.prompt().messages(), QStringList{QStringLiteral("Brevalon|Database Updated.")});
    QCOMPARE(env.prompt().shown.first().box.icon, Prompt::Icon::None);
    QVERIFY(!QFile::exists(ErrorLogPath())); // checks of a current file log nothing
}

void tst_IntegrityCheck::olderLayoutGetsMissingColumns()
{
    TestEnv env;
    const QString path = app().dataFolder + QStringLiteral("Old.cav");
    // The older layout has tree with its first seven columns only, settings with three columns,
    // and shows with its Points column in another letter case.
    MakeRawFile(path, {QStringLiteral("CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, breed TEXT, "
                                      "sex TEXT, dob TEXT, ps TEXT, pd TEXT)"),
                       QStringLiteral("INSERT INTO tree (name, breed) VALUES ('Bella', 'Rex')"),
                       QStringLiteral("CREATE TABLE rozozodu (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldEmail TEXT, "
                                      "fldStudNum TEXT, fldPhoneNum TEXT)"),
                       QStringLiteral("INSERT INTO rozozodu (ID, fldEmail) VALUES (1, 'a@b.c')"),
                       QStringLiteral("CREATE TABLE shows (id INTEGER PRIMARY KEY, name TEXT, show TEXT, "
                                      "showDate TEXT, class TEXT, competitorNum TEXT, place TEXT, awards TEXT, "
                                      "Points TEXT)")});
    Database old;
    QVERIFY(old.open(path));
    // The check adds what is missing and leaves the existing tables and rows in place.
    CheckDatabase(old, false, false);

    const Schema::Table& tree = *Schema::findTable(QStringLiteral("tree"));
    QStringList expected{"id", "name", "breed", "sex", "dob", "ps", "pd"};
    // The added columns follow the existing ones, in the schema's own list of additions.
    expected += names(tree.added);
    QCOMPARE(old.columnNames(QStringLiteral("tree")), expected); // the additions in their own order
    QCOMPARE(old.columnNames(QStringLiteral("tree")).size(), 40);
    QCOMPARE(old.columnNames(QStringLiteral("rozozodu")).size(), 38);
    QCOMPARE(old.columnNames(QStringLiteral("shows")).size(), 10); // "points" is "Points"

    QCOMPARE(old.scalar(QStringLiteral("SELECT breed FROM tree WHERE name = 'Bella'")).toString(), QStringLiteral("Rex"));
    const auto settings = old.query(QStringLiteral("SELECT fldEmail, fldAnimal, fldVersion FROM rozozodu"));
    QCOMPARE(settings.size(), 1); // the existing row stays and no second one is made
    QCOMPARE(settings.first().value(0).toString(), QStringLiteral("a@b.c"));
    // New columns in the existing row start null rather than with a new file's defaults, while the
    // stamp is still set to current.
    QVERIFY(settings.first().isNull(1));
    QCOMPARE(settings.first().value(2).toString(), QStringLiteral("7.04.02"));
    // A clean upgrade logs nothing; on failure the log is printed.
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
}

void tst_IntegrityCheck::settingsRowAlwaysHasId1()
{
    TestEnv env;
    NewDataFile();
    // Emptying the table leaves no row with ID 1.
    db().exec(QStringLiteral("DELETE FROM rozozodu"));
    db().exec(QStringLiteral("INSERT INTO rozozodu (fldAnimal) VALUES ('Goat')")); // takes ID 2
    // The forced check must give back a row with ID 1 holding the defaults and the current stamp.
    CheckDatabase(db(), true, false);
    QCOMPARE(db().scalar(QStringLiteral("SELECT fldAnimal FROM rozozodu WHERE ID = 1")).toString(),
             QStringLiteral("Animal"));
    QCOMPARE(GetDatabaseVersion(db()), QStringLiteral("7.04.02"));
    QVERIFY(UserRecordExists(db()));
}

void tst_IntegrityCheck::failedStepIsLoggedOnceAndStamped()
{
    TestEnv env;
    const QString path = app().dataFolder + QStringLiteral("Broken.cav");
    // A view where a table belongs: creating the table fails.
    MakeRawFile(path, {QStringLiteral("CREATE VIEW weights AS SELECT 1 AS id")});
    Database broken;
    QVERIFY(broken.open(path));
    // The check keeps the failure to itself rather than throwing it.
    CheckDatabase(broken, false, false);

    // Log lines end in CR LF; empty pieces are dropped, so the count is of entries.
    const QStringList lines = errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    // The entry carries error number 3000 followed by the database's own message.
    QVERIFY2(lines.first().endsWith(QStringLiteral(" - Error Number: 3000  view \"weights\" already exists")),
             qPrintable(lines.first()));
    QVERIFY(UserRecordExists(broken));
    for (const Schema::Table& t : Schema::tables()) {
        if (t.name != QStringLiteral("weights"))
            QCOMPARE(broken.columnNames(t.name), names(t.columns)); // the rest went on
    }
    // Stamped all the same: the next opening neither runs the check nor logs the failure again.
    QCOMPARE(GetDatabaseVersion(broken), QStringLiteral("7.04.02"));
    // The second check does nothing, so the log still has one line.
    CheckDatabase(broken, false, false);
    QCOMPARE(errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1);
}

void tst_IntegrityCheck::dataSteps()
{
    TestEnv env;
    NewDataFile();
    // The data steps read an ancestor column, so one is added here.
    db().exec(QStringLiteral("ALTER TABLE tree ADD COLUMN ancestor INTEGER"));
    // Worked through, row A's sold 1 becomes -1 and its ancestor 0 sets breeder to -1. Row B's
    // ancestor 1 sets owner to -1. Row C, with a null ancestor, keeps both at 0.
    db().exec(QStringLiteral("INSERT INTO tree (name, sold, ancestor, breeder, owner) VALUES "
                             "('A', 1, 0, 0, 0), ('B', 0, 1, 0, 0), ('C', -1, NULL, 0, 0)"));
    db().exec(QStringLiteral("INSERT INTO print (name) VALUES ('Mine'), ('Other')"));
    // A stamp as old as 4.47 brings in the one-off data steps.
    setStamp(QStringLiteral("4.47"));
    CheckDatabase(db(), false, false);
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(name || ':' || CAST(sold AS INTEGER) || ':' || "
                                        "CAST(breeder AS INTEGER) || ':' || CAST(owner AS INTEGER), ' ') FROM "
                                        "(SELECT * FROM tree ORDER BY id)"))
                 .toString(),
             QStringLiteral("A:-1:-1:0 B:0:0:-1 C:-1:0:0"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM print ORDER BY id)"))
                 .toString(),
             QStringLiteral("Custom,Mine,Other")); // row 1 is the new herd's own working layout
    QCOMPARE(GetDatabaseVersion(db()), QStringLiteral("7.04.02"));
    QVERIFY(!QFile::exists(ErrorLogPath()));

    // A later stamp leaves the flags alone, also when forced.
    db().exec(QStringLiteral("UPDATE tree SET breeder = 0, owner = 0"));
    setStamp(QStringLiteral("7.04.01"));
    CheckDatabase(db(), false, false);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE breeder = -1 OR owner = -1")).toInt(), 0);
    CheckDatabase(db(), true, false);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE breeder = -1 OR owner = -1")).toInt(), 0);
}

void tst_IntegrityCheck::ancestorFixByStamp_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("fix");
    // 4.47 and anything below it need the fix; 4.48 and later do not.
    QTest::newRow("4.47") << "4.47" << true;
    QTest::newRow("4.47.03") << "4.47.03" << true;
    QTest::newRow("3.90") << "3.90" << true;
    QTest::newRow("4.48") << "4.48" << false;
    // The minor part is compared as a number, so "5" is below 47 and needs the fix.
    QTest::newRow("4.5 is minor 5") << "4.5" << true;
    QTest::newRow("current") << "7.04.02" << false;
    // The major part is compared as a number too, so 10 is above 4, not below it as text would
    // sort.
    QTest::newRow("major 10") << "10.00.00" << false;
    // Empty or unreadable stamps never need the fix.
    QTest::newRow("no stamp") << "" << false;
    QTest::newRow("not a version") << "abc" << false;
    QTest::newRow("minor not a number") << "4.x" << false;
}

void tst_IntegrityCheck::ancestorFixByStamp()
{
    QFETCH(QString, stamp);
    QFETCH(bool, fix);
    // Depends only on the stamp text, so no environment is made.
    QCOMPARE(NeedsAncestorFix(stamp), fix);
}

QTEST_GUILESS_MAIN(tst_IntegrityCheck)
#include "tst_integritycheck.moc"
