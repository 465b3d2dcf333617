// Data files written by older versions, brought to the current tables by the integrity check.
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/IntegrityCheck.h"
#include "core/Logs.h"
#include "core/Schema.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>

// Each private slot is one test case, and QTest runs them in the order they are declared; a slot
// ending in _data supplies the rows for the slot of the same name without that suffix.
class tst_Upgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderFileReachesCurrentSchema();
    void forcedCheckOfCurrentFileChangesNothing();
    void ownIndexesDoNotStopTheUpgrade();
    void failedStepIsReportedOnceAndRestStays();
    void datesInTheFilesCountryForm();
    void journalTextCopiedOnce();
    void fileWithoutAnIndexedColumn();
    void convertValue_data();
    void convertValue();
};

namespace {
// Returns the whole error log as UTF-8 so a failed check can print it. When the log cannot be
// opened, as when nothing was logged, the result is an empty string.
QString errorLog()
{
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Lower-cases every name and then sorts, so two column lists compare equal whatever their letter
// case or order. The list is taken by value, which leaves the caller's list unchanged.
QStringList sortedLower(QStringList names)
{
    for (QString& n : names)
        n = n.toLower();
    names.sort();
    return names;
}

// Lists the column names in the order the Schema::Table declares them, to compare against what the
// file actually holds.
QStringList schemaNames(const Schema::Table& t)
{
    QStringList out;
    for (const Schema::Column& c : t.columns)
        out << c.name;
    return out;
}

// Runs the query and keeps only its first column, one text entry per row. SQL NULL becomes the
// word "NULL", so a NULL and an empty string stay apart when lists are compared.
QStringList column(Database& db, const QString& sql)
{
    QStringList out;
    for (const QSqlRecord& r : db.query(sql))
        out << (r.isNull(0) ? QStringLiteral("NULL") : r.value(0).toString());
    return out;
}

// The whole file: every creating statement and every row.
QStringList snapshot(Database& db)
{
    // The creating statements come first, so a changed table definition or index shows up. Then
    // come the rows of each table that Schema::tables() lists. Two snapshots are equal only if
    // neither the definitions nor those rows changed.
    QStringList out = SchemaStatements(db);
    for (const Schema::Table& t : Schema::tables())
        out << TableRows(db, t.name);
    return out;
}

QString oldFile(const QStringList& statements)
{
    // The file name feeds the report name that the first test expects: "Old.cav" gives "Old
    // upgrade report.txt" in the same folder.
    const QString path = app().dataFolder + QStringLiteral("Old.cav");
    MakeRawFile(path, statements);
    return path;
}
} // namespace

// One old file holds a case of each conversion at once: flag values, text dates, day counts, a
// counter key for contacts, the print layout row, and journal text moving to its own table. The
// file then has to pass a second check untouched.
void tst_Upgrade::olderFileReachesCurrentSchema()
{
    TestEnv env;
    const QString path = oldFile({
        "CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, breed TEXT, sex TEXT, dob TEXT, ps TEXT, "
        "pd TEXT, title TEXT, sold INTEGER, journal TEXT)",
        "CREATE INDEX title ON tree (title)",
        "INSERT INTO tree (name, title, sold, journal) VALUES ('Bella', 'Ch', 1, 'Mated to Rex; it''s $5'), "
        "('Max', NULL, 0, ''), ('Nell', 'GCh', -1, NULL), ('Olga', NULL, 1, 'Second note')",
        "CREATE TABLE rozozodu (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldEmail TEXT, fldStudNum TEXT, fldPhoneNum TEXT, "
        "fldGestation TEXT, fldWean TEXT, "
        "fldStartNews TEXT, fldfldBackground TEXT, fldfldLogo TEXT, fldVersion TEXT)",
        "CREATE INDEX fldStartNews ON rozozodu (fldStartNews)",
        "CREATE INDEX fldfldLogo ON rozozodu (fldfldLogo)",
        "INSERT INTO rozozodu VALUES (1, 'a@b.c', 'S1', '555', '63 days', '42.5', 'yes', 'bg.jpg', 'logo.jpg', "
        "'4.60.00')",
        "CREATE TABLE Breeding (ID INTEGER PRIMARY KEY AUTOINCREMENT, Breed TEXT, Boar TEXT, Sow TEXT, Due TEXT, "
        "Mated TEXT, Born TEXT, numBoars TEXT, NumSows TEXT, Colour VARCHAR(255), Sold TEXT)",
        "CREATE INDEX Sold ON Breeding (Sold)",
        "INSERT INTO Breeding (Boar, Sow, Born, Colour, Sold) VALUES ('Rex', 'Bella', '14/03/2005', 'Agouti', 'y')",
        "CREATE TABLE weights (id INTEGER PRIMARY KEY AUTOINCREMENT, weightDate TEXT, weightTime TEXT, name TEXT, "
        "weight TEXT)",
        "CREATE INDEX byDate ON weights (weightDate, name)",
        "INSERT INTO weights (weightDate, weightTime, name, weight) VALUES ('14/03/2005', '10:00', 'Bella', '2.5'), "
        "('3/4/2005', '10:05', 'Max', '3'), ('12/31/2004', '', 'Nell', '1.75'), ('2005-06-07', '', 'Olga', '2'), "
        "('01/01/1925', '', 'Bella', '2.6'), ('', '', 'Max', '3.1'), (NULL, '', 'Nell', '1.8'), "
        "('31/02/2005', '', 'Olga', '2.1'), ('14/03/05', '', 'Bella', '2.7'), ('15/03/2005 08:30:00', '', 'Max', '3.2')",
        "CREATE TABLE print (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, PrintWhat INTEGER)",
        "INSERT INTO print (name, PrintWhat) VALUES ('Mine', 3)",
        "CREATE TABLE contacts (id INTEGER, name TEXT, address TEXT, phone TEXT, email TEXT, notes TEXT)",
        "INSERT INTO contacts VALUES (7, 'Ann', '1 Lane', '555', 'ann@x', 'bought Max'), "
        "(3, 'Bob', '', '', '', NULL), (NULL, 'Cy', '2 Road', '', '', 'note')",
        "CREATE TABLE vaccinations (id INTEGER PRIMARY KEY AUTOINCREMENT, duedate TEXT, name TEXT, vaccination TEXT, "
        "done TEXT)",
        "INSERT INTO vaccinations (duedate, name, vaccination, done) VALUES ('01/02/2006', 'Bella', 'Myxo', 'n')",
        "CREATE TABLE expenditure (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, expense_date TEXT, details TEXT, "
        "amount REAL)",
        "INSERT INTO expenditure (name, expense_date, details, amount) VALUES ('Bella', '28/02/2006', 'Hay', 12.5)",
    });
    Database db;
    QVERIFY(db.open(path));
    CheckDatabase(db, false, false);
    // A clean upgrade writes no error log, so the file's existence is the failure signal. Its text
    // is put into the failure message.
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
    // The file said 4.60.00 in fldVersion; after the check the stored version reads as the current
    // one.
    QCOMPARE(GetDatabaseVersion(db), QStringLiteral("7.04.02"));

    // The one value that reads as no date is kept in the report that the one message names.
    const QString report = app().dataFolder + QStringLiteral("Old upgrade report.txt");
    // Only one prompt is shown, and it carries the count and the report path. Of the ten weights
    // dates only '31/02/2005' fails. The empty string and NULL become NULL without a report, so
    // they do not count as unreadable.
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Database upgrade|1 value of this data file could not be read in the form "
                                        "this version stores them in, and were left empty. Each one is listed with "
                                        "its table, record number, column and text in:\r\n") +
                         report});
    QFile reportFile(report);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    // The report uses CRLF line ends. mid(1) skips its first line, which this test does not pin
    // down.
    const QStringList reportLines = QString::fromUtf8(reportFile.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // Each line after the header gives the table, the stored row id (8 here), the column and the
    // original text, separated by tabs.
    QCOMPARE(reportLines.mid(1), QStringList({"Table\tId\tColumn\tValue", "weights\t8\tweightDate\t31/02/2005"}));

    // The file's own index on a converted column is made again on the new column.
    QVERIFY(db.indexExists("byDate"));
    QCOMPARE(column(db, "SELECT name FROM pragma_index_info('byDate') ORDER BY seqno"),
             QStringList({"weightDate", "name"}));

    // Every table holds the current columns, no more and no fewer.
    for (const Schema::Table& t : Schema::tables()) {
        // Names are compared ignoring case and order, because the old file spells some of them
        // differently. On a mismatch the message lists what the file holds.
        QVERIFY2(sortedLower(db.columnNames(t.name)) == sortedLower(schemaNames(t)),
                 qPrintable(t.name + ": " + db.columnNames(t.name).join(',')));
    }
    // After the upgrade none of these four indexes from the old file remain.
    for (const QString& index : {"title", "fldStartNews", "fldfldLogo", "Sold"})
        QVERIFY2(!db.indexExists(index), qPrintable(index));

    // Flags: 1 for sold became -1.
    QCOMPARE(column(db, "SELECT name || ':' || sold FROM tree ORDER BY id"),
             QStringList({"Bella:-1", "Max:0", "Nell:-1", "Olga:-1"}));

    // Text dates became a date column, last in the table.
    QCOMPARE(db.columnNames("weights"), QStringList({"id", "weightTime", "name", "weight", "weightDate"}));
    // The converted column is declared "DATE TEXT" and now sits last, as the column list above
    // shows.
    QCOMPARE(DeclaredType(db, "weights", "weightDate").value_or(QString()), QStringLiteral("DATE TEXT"));
    // Trace of the day-first rows. '14/03/2005' gives 14 March and '3/4/2005' gives 3 April.
    // '12/31/2004' can only be month first, because 31 is no month. The ISO value is kept as it
    // is, and '01/01/1925' is kept as a real date. '' and NULL become NULL, and '31/02/2005'
    // becomes NULL because February has no 31st. '14/03/05' takes the year 2005, and the time
    // after '15/03/2005' is dropped.
    QCOMPARE(column(db, "SELECT weightDate FROM weights ORDER BY id"),
             QStringList({"2005-03-14", "2005-04-03", "2004-12-31", "2005-06-07", "1925-01-01", "NULL", "NULL", "NULL",
                          "2005-03-14", "2005-03-15"}));
    // The other columns of weights keep their text through the rebuild, including '3' and '1.75'
    // unchanged.
    QCOMPARE(column(db, "SELECT weight FROM weights ORDER BY id").join(' '),
             QStringLiteral("2.5 3 1.75 2 2.6 3.1 1.8 2.1 2.7 3.2"));
    // Born also moves to the end of Breeding. Its day-first date converts, and the VARCHAR(255)
    // Colour column keeps its value.
    QCOMPARE(db.columnNames("Breeding").last(), QStringLiteral("Born"));
    QCOMPARE(column(db, "SELECT Born || ' ' || Colour FROM Breeding"), QStringList{"2005-03-14 Agouti"});
    // The remaining date columns convert the same day-first way: '01/02/2006' gives 1 February,
    // and '28/02/2006' keeps its REAL amount next to it.
    QCOMPARE(column(db, "SELECT duedate FROM vaccinations"), QStringList{"2006-02-01"});
    QCOMPARE(column(db, "SELECT expense_date || ' ' || amount FROM expenditure"), QStringList{"2006-02-28 12.5"});

    // Day counts became whole numbers (halves to even, a unit after the number left off), last in
    // the table, 0 by default.
    QCOMPARE(db.columnNames("rozozodu").mid(36), QStringList({"fldGestation", "fldWean"}));
    // '63 days' loses its unit and is stored with integer type, as typeof shows. '42.5' rounds
    // half to even, giving 42.
    QCOMPARE(column(db, "SELECT typeof(fldGestation) || ':' || fldGestation || ' ' || fldWean FROM rozozodu"),
             QStringList{"integer:63 42"});
    // Columns that need no conversion keep their values in the rebuilt row.
    QCOMPARE(column(db, "SELECT fldEmail FROM rozozodu WHERE ID = 1"), QStringList{"a@b.c"});

    // The contacts get a counter, numbered afresh in their stored order.
    QCOMPARE(db.columnNames("contacts"), schemaNames(*Schema::findTable("contacts")));
    // The contacts table now has the counter key that the current schema defines for it.
    QVERIFY(HasCounterKey(db, *Schema::findTable("contacts")));
    // The old ids 7, 3 and NULL are discarded. The rows are numbered 1 to 3 in the order they were
    // stored (Ann, Bob, Cy), not by their old ids.
    QCOMPARE(column(db, "SELECT ID || ' ' || name || ' ' || ifnull(notes, '-') FROM contacts ORDER BY ID"),
             QStringList({"1 Ann bought Max", "2 Bob -", "3 Cy note"}));
    db.exec("DELETE FROM contacts WHERE ID = 3");
    db.exec("INSERT INTO contacts (name) VALUES ('Dee')");
    // Deleting the highest id 3 and inserting again gives 4, so a freed top number is not handed
    // out again.
    QCOMPARE(db.lastInsertId(), qint64(4)); // never a number twice

    // Row 1 becomes the working layout "Custom"; the layout saved there keeps its name in a row of its own.
    QCOMPARE(column(db, "SELECT name FROM print ORDER BY id"), (QStringList{"Custom", "Mine"}));
    // Journal text moves to the journal table with nameId set to the tree row's id. Bella (1) and
    // Olga (4) get entries, while Max's empty string and Nell's NULL give none. The quote and the
    // '$' in Bella's text arrive unchanged, and both notes get the same journalDate.
    QCOMPARE(column(db, "SELECT nameId || '|' || journalDate || '|' || journalNote FROM journal ORDER BY id"),
             QStringList({"1|2026-12-14|Mated to Rex; it's $5", "4|2026-12-14|Second note"}));

    // Checking again changes nothing: no second journal copy, no further conversion.
    const QStringList before = snapshot(db);
    // This check passes true as its first argument, unlike the first check, and must still leave
    // both the definitions and the rows exactly as they were.
    CheckDatabase(db, true, false);
    QCOMPARE(snapshot(db), before);
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
    // Still one prompt in all: the value that was reported is now NULL, and NULL values draw no
    // report, as rows 6 and 7 showed.
    QCOMPARE(env.prompt().shown.size(), 1);
}

// A new file in the current layout is filled with values already in their current forms. Once the
// first forced check has copied the old journal text, a further forced check must change nothing.
void tst_Upgrade::forcedCheckOfCurrentFileChangesNothing()
{
    TestEnv env;
    NewDataFile();
    Database& db = *app().dbMain;
    // Each converted column gets a value already in its current form: ISO dates, -1 for a set
    // flag, and whole numbers for the day counts below, so a check has nothing left to convert.
    db.exec("INSERT INTO tree (name, dob, sold, datesold, journal, customField3) VALUES "
            "('Bella', '2024-05-17', -1, '2025-01-02', 'old text', 'x')");
    db.exec("INSERT INTO weights (weightDate, name, weight) VALUES ('2025-01-02', 'Bella', '2.5')");
    db.exec("INSERT INTO Breeding (Boar, Sow, Due, Mated, Born, Colour) VALUES "
            "('Rex', 'Bella', '2025-03-01', '2025-02-01', NULL, 'Agouti')");
    db.exec("INSERT INTO vaccinations (duedate, name) VALUES ('2025-04-01', 'Bella')");
    db.exec("INSERT INTO expenditure (name, expense_date, amount) VALUES ('Bella', '2025-04-02', 3.5)");
    db.exec("INSERT INTO contacts (name, notes) VALUES ('Ann', 'n')");
    db.exec("INSERT INTO print (name) VALUES ('Custom')");
    db.exec("UPDATE rozozodu SET fldGestation = 31, fldWean = 42");
    CheckDatabase(db, true, false); // copies the old journal text once
    const QStringList before = snapshot(db);
    CheckDatabase(db, true, false);
    QCOMPARE(snapshot(db), before);
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
}

// Indexes the old file declared itself must not stop the upgrade. This includes a unique index on
// a column that is being converted and indexes on tables that are rebuilt.
void tst_Upgrade::ownIndexesDoNotStopTheUpgrade()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(oldFile({
        "CREATE TABLE weights (id INTEGER PRIMARY KEY AUTOINCREMENT, weightDate TEXT, weightTime TEXT, name TEXT, "
        "weight TEXT)",
        "CREATE UNIQUE INDEX byDate ON weights (weightDate)",
        "INSERT INTO weights (weightDate, name) VALUES ('14/03/2005', 'Bella'), ('15/03/2005', 'Max')",
        "CREATE TABLE print (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, PrintWhat INTEGER)",
        "CREATE INDEX what ON print (name, PrintWhat)", "INSERT INTO print (name, PrintWhat) VALUES ('Mine', 3)",
        "CREATE TABLE contacts (id INTEGER, name TEXT, address TEXT, phone TEXT, email TEXT, notes TEXT)",
        "CREATE INDEX byTown ON contacts (address)", "INSERT INTO contacts VALUES (7, 'Ann', '1 Lane', '', '', 'n')"})));
    CheckDatabase(db, false, false);
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
    // Both dates convert to distinct values, so the unique index can be built again over them.
    QCOMPARE(column(db, "SELECT weightDate FROM weights ORDER BY id"), QStringList({"2005-03-14", "2005-03-15"}));
    // "unique" is quoted because it is an SQL keyword. The value 1 shows byDate was made again as
    // a unique index.
    QCOMPARE(column(db, "SELECT \"unique\" FROM pragma_index_list('weights') WHERE name = 'byDate'"),
             QStringList{"1"});
    // PrintWhat is dropped from print, and the index 'what' that used it goes with it instead of
    // blocking the drop.
    QVERIFY(!db.columnExists("print", "PrintWhat"));
    QVERIFY(!db.indexExists("what")); // its column is gone
    // contacts gains its counter key, and its own index byTown is made again on address.
    QVERIFY(HasCounterKey(db, *Schema::findTable("contacts")));
    QCOMPARE(column(db, "SELECT name FROM pragma_index_info('byTown')"), QStringList{"address"});
}

// A step that fails must leave its table exactly as it was. The other steps still run, and the
// error log gets the failure once however often the file is opened.
void tst_Upgrade::failedStepIsReportedOnceAndRestStays()
{
    TestEnv env;
    // An old file whose contacts cannot be renumbered (a column the program does not know), with the
    // ancestor flags of versions before 4.48.
    const QString path = oldFile(
        {"CREATE TABLE contacts (id INTEGER, name TEXT, address TEXT, phone TEXT, email TEXT, notes TEXT, rating TEXT)",
         "INSERT INTO contacts VALUES (7, 'Ann', '', '', '', 'n', 'good')",
         "CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, ancestor INTEGER)",
         "INSERT INTO tree (name, ancestor) VALUES ('Bella', 1)",
         "CREATE TABLE rozozodu (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldVersion TEXT)",
         "INSERT INTO rozozodu VALUES (1, '4.20.00')"});
    // The contacts definition and rows are captured before the check, to prove the failed step
    // left both untouched.
    QString contacts;
    QStringList rows;
    {
        Database db;
        QVERIFY(db.open(path));
        // filter keeps only the statements that mention contacts, which covers its table and any
        // index on it.
        contacts = SchemaStatements(db).filter("contacts").join('\n');
        rows = TableRows(db, "contacts");
        CheckDatabase(db, false, false);
        QCOMPARE(SchemaStatements(db).filter("contacts").join('\n'), contacts); // kept whole
        QCOMPARE(TableRows(db, "contacts"), rows);
        // The old ancestor value 1 shows as -1 in the new owner column.
        QVERIFY(db.columnExists("tree", "owner")); // the other tables went on
        QCOMPARE(column(db, "SELECT owner FROM tree"), QStringList{"-1"});
        // The flag is cleared so later opens reveal whether the conversion runs again and sets it
        // back. The block then ends this Database before the file is opened through app().dbMain.
        db.exec("UPDATE tree SET owner = 0"); // the user clears the flag
    }
    // Opened ten more times: the failure is not logged again and the flag stays cleared.
    for (int i = 0; i < 10; ++i) {
        // Each pass uses the normal open path on app().dbMain, which runs the check on the same
        // file again.
        QVERIFY(OpenDataFile(path, app().dbMain));
        CloseDatabase();
    }
    const QStringList lines = errorLog().split("\r\n", Qt::SkipEmptyParts);
    // Only one line is logged in all. It carries the error number that the next check looks for.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(" - Error Number: 3000  "), qPrintable(lines.first()));
    Database db;
    QVERIFY(db.open(path));
    // owner stays 0 after ten opens, so the flag conversion did not repeat. The version still
    // moved to the current one, even though the contacts step failed.
    QCOMPARE(column(db, "SELECT owner FROM tree"), QStringList{"0"});
    QCOMPARE(GetDatabaseVersion(db), QStringLiteral("7.04.02"));
}

// With fldCountry "United States" the dates are read month first. '03/04/2005' gives 4 March
// rather than 3 April, '3/14/05' gives 14 March 2005, and 'about May' cannot be read, so it
// becomes NULL.
void tst_Upgrade::datesInTheFilesCountryForm()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(oldFile({"CREATE TABLE rozozodu (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldCountry TEXT, "
                             "fldVersion TEXT)",
                             "INSERT INTO rozozodu VALUES (1, 'United States', '6.00.00')",
                             "CREATE TABLE weights (id INTEGER PRIMARY KEY AUTOINCREMENT, weightDate TEXT, name TEXT)",
                             "INSERT INTO weights (weightDate, name) VALUES ('03/04/2005', 'a'), ('3/14/05', 'b'), "
                             "('about May', 'c')"})));
    CheckDatabase(db, false, false);
    QCOMPARE(column(db, "SELECT weightDate FROM weights ORDER BY id"), QStringList({"2005-03-04", "2005-03-14", "NULL"}));
    // The unreadable 'about May' draws the single report prompt.
    QCOMPARE(env.prompt().shown.size(), 1); // the one unread value
}

// In a file at an older version, tree journal text is copied into journal unless that same tree id
// already holds a note with exactly that text, letter case included. Text made only of spaces is
// still copied, unlike the empty string and NULL in the first test.
void tst_Upgrade::journalTextCopiedOnce()
{
    TestEnv env;
    NewDataFile();
    Database& db = *app().dbMain;
    db.exec("INSERT INTO tree (name, journal) VALUES ('A', 'Same'), ('B', 'Second note'), ('C', '  ')");
    db.exec("INSERT INTO journal (nameId, journalDate, journalNote) VALUES ('1', '2020-01-01', 'Same'), "
            "('2', '2020-01-01', 'second NOTE'), ('3', '2020-01-01', 'Second note')");
    // The version is set back so the check runs the journal step again on this new file.
    db.exec("UPDATE rozozodu SET fldVersion = '7.03.00'");
    CheckDatabase(db, false, false);
    // A's text was copied before; B's differs in letter case only and C's text belongs to another id.
    QCOMPARE(column(db, "SELECT nameId || '|' || journalDate || '|' || journalNote FROM journal ORDER BY id"),
             QStringList({"1|2020-01-01|Same", "2|2020-01-01|second NOTE", "3|2020-01-01|Second note",
                          "2|2026-12-14|Second note", "3|2026-12-14|  "}));
    CheckDatabase(db, true, false);
    CheckDatabase(db, true, false);
    // Two more forced checks add nothing: 3 entries that were there before plus 2 copied make 5.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM journal").toInt(), 5);
}

// The old tree lacks most current columns and has an index on a column the upgrade drops. The
// check still builds idx_tree_name and reports no error.
void tst_Upgrade::fileWithoutAnIndexedColumn()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(oldFile({"CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, title TEXT)",
                             "CREATE INDEX title ON tree (title)"})));
    CheckDatabase(db, false, false);
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
    QVERIFY(db.indexExists("idx_tree_name"));
    QVERIFY(!db.indexExists("idx_tree_ps")); // no index on a column the file lacks
    QVERIFY(!db.columnExists("tree", "title"));
    // A column change on tree after the upgrade must still run.
    DropColumn(db, "tree", "picture"); // later changes of columns still work
}

// Each row gives a value, the target type as an int, whether month comes before day, and the
// expected result. A null expected value means the input cannot be read. Worked cases:
// '12/31/2004' read day first and '31/12/2004' read month first both fall back to the only order
// that gives a real date. Two-digit years give 05 → 2005 and 98 → 1998. 'Mrz' is no month the
// reader knows, and the number 38425 is refused as a date.
void tst_Upgrade::convertValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("monthFirst");
    QTest::addColumn<QVariant>("expected");
    // The types are stored as int in the data table, and convertValue turns them back with
    // Schema::Type(type).
    const int date = int(Schema::Type::Date);
    const int whole = int(Schema::Type::Long);
    const int memo = int(Schema::Type::Memo);
    QTest::newRow("day first") << QVariant("14/03/2005") << date << false << QVariant("2005-03-14");
    QTest::newRow("one digit") << QVariant("3/4/2005") << date << false << QVariant("2005-04-03");
    QTest::newRow("day first, reads only US") << QVariant("12/31/2004") << date << false << QVariant("2004-12-31");
    QTest::newRow("month first") << QVariant("03/04/2005") << date << true << QVariant("2005-03-04");
    QTest::newRow("month first, reads only day first") << QVariant("31/12/2004") << date << true
                                                       << QVariant("2004-12-31");
    QTest::newRow("dots") << QVariant("14.03.2005") << date << false << QVariant("2005-03-14");
    QTest::newRow("ISO with time") << QVariant("2005-03-14T10:00:00") << date << false << QVariant("2005-03-14");
    QTest::newRow("with time") << QVariant("15/03/2005 08:30:00") << date << false << QVariant("2005-03-15");
    QTest::newRow("year first, slashes") << QVariant("2005/03/14") << date << false << QVariant("2005-03-14");
    QTest::newRow("no-date marker") << QVariant("01/01/1925") << date << true << QVariant("1925-01-01");
    QTest::newRow("two-digit year") << QVariant("14/03/05") << date << false << QVariant("2005-03-14");
    QTest::newRow("two-digit year, US") << QVariant("3/14/05") << date << true << QVariant("2005-03-14");
    QTest::newRow("two-digit year, last century") << QVariant("14/03/98") << date << false << QVariant("1998-03-14");
    QTest::newRow("month name") << QVariant("14-Mar-2005") << date << true << QVariant("2005-03-14");
    QTest::newRow("month name first") << QVariant("March 14, 2005") << date << false << QVariant("2005-03-14");
    QTest::newRow("day and month name") << QVariant("4 Sept 05") << date << false << QVariant("2005-09-04");
    QTest::newRow("no such month") << QVariant("14-Mrz-2005") << date << false << QVariant();
    QTest::newRow("no such day") << QVariant("2005-02-30") << date << false << QVariant();
    QTest::newRow("words") << QVariant("Unknown") << date << false << QVariant();
    QTest::newRow("number for a date") << QVariant(38425) << date << false << QVariant();
    // Whole-number cases: spaces around a number are trimmed, and a single trailing unit is
    // dropped, but two numbers fail. Rounding is half to even, so 42.5 gives 42 and 43.5 gives 44.
    // Empty text and words give null.
    QTest::newRow("whole number text") << QVariant(" 63 ") << whole << false << QVariant(qlonglong(63));
    QTest::newRow("count with its unit") << QVariant("63 days") << whole << false << QVariant(qlonglong(63));
    QTest::newRow("two numbers") << QVariant("9 weeks 3 days") << whole << false << QVariant();
    QTest::newRow("half to even down") << QVariant("42.5") << whole << false << QVariant(qlonglong(42));
    QTest::newRow("half to even up") << QVariant(43.5) << whole << false << QVariant(qlonglong(44));
    QTest::newRow("empty for a number") << QVariant("") << whole << false << QVariant();
    QTest::newRow("words for a number") << QVariant("ten") << whole << false << QVariant();
    // For Memo the number 2.5 becomes the text "2.5", and an empty string stays an empty string
    // rather than turning null.
    QTest::newRow("number as text") << QVariant(2.5) << memo << false << QVariant("2.5");
    QTest::newRow("empty text stays text") << QVariant(QString("")) << memo << false << QVariant(QString(""));
    QTest::newRow("null") << QVariant() << memo << false << QVariant();
}

void tst_Upgrade::convertValue()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(bool, monthFirst);
    QFETCH(QVariant, expected);
    const QVariant got =
        ConvertValue(value, Schema::Type(type), monthFirst ? DateOrder::MonthDay : DateOrder::DayMonth);
    // Null-ness is compared first, so a null result and an empty string are told apart.
    QCOMPARE(got.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(got.toString(), expected.toString());
        // The type id check makes the whole-number rows come back as qlonglong rather than as the
        // text "63".
        QCOMPARE(got.typeId(), expected.typeId());
    }
}

// QTEST_GUILESS_MAIN runs every test slot without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared inside this .cpp file.
QTEST_GUILESS_MAIN(tst_Upgrade)
#include "tst_upgrade.moc"
