// Data files written by older versions, brought to the current tables by the integrity check.
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/Database.h"
#include "core/IntegrityCheck.h"
#include "core/Logs.h"
#include "core/Schema.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>

class tst_Upgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderFileReachesCurrentSchema();
    void forcedCheckOfCurrentFileChangesNothing();
    void failedStepLeavesTableAsItWas_data();
    void failedStepLeavesTableAsItWas();
    void journalTextCopiedOnce();
    void fileWithoutAnIndexedColumn();
    void convertValue_data();
    void convertValue();
};

namespace {
QString errorLog()
{
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList sortedLower(QStringList names)
{
    for (QString& n : names)
        n = n.toLower();
    names.sort();
    return names;
}

QStringList schemaNames(const Schema::Table& t)
{
    QStringList out;
    for (const Schema::Column& c : t.columns)
        out << c.name;
    return out;
}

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
    QStringList out = SchemaStatements(db);
    for (const Schema::Table& t : Schema::tables())
        out << TableRows(db, t.name);
    return out;
}

QString oldFile(const QStringList& statements)
{
    const QString path = app().dataFolder + QStringLiteral("Old.cav");
    MakeRawFile(path, statements);
    return path;
}
} // namespace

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
        "INSERT INTO rozozodu VALUES (1, 'a@b.c', 'S1', '555', '63', '42.5', 'yes', 'bg.jpg', 'logo.jpg', '4.60.00')",
        "CREATE TABLE Breeding (ID INTEGER PRIMARY KEY AUTOINCREMENT, Breed TEXT, Boar TEXT, Sow TEXT, Due TEXT, "
        "Mated TEXT, Born TEXT, numBoars TEXT, NumSows TEXT, Colour VARCHAR(255), Sold TEXT)",
        "CREATE INDEX Sold ON Breeding (Sold)",
        "INSERT INTO Breeding (Boar, Sow, Born, Colour, Sold) VALUES ('Rex', 'Bella', '14/03/2005', 'Agouti', 'y')",
        "CREATE TABLE weights (id INTEGER PRIMARY KEY AUTOINCREMENT, weightDate TEXT, weightTime TEXT, name TEXT, "
        "weight TEXT)",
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
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
    QCOMPARE(GetDatabaseVersion(db), QStringLiteral("7.04.02"));

    // Every table holds the current columns, no more and no fewer.
    for (const Schema::Table& t : Schema::tables()) {
        QVERIFY2(sortedLower(db.columnNames(t.name)) == sortedLower(schemaNames(t)),
                 qPrintable(t.name + ": " + db.columnNames(t.name).join(',')));
    }
    for (const QString& index : {"title", "fldStartNews", "fldfldLogo", "Sold"})
        QVERIFY2(!db.indexExists(index), qPrintable(index));

    // Flags: 1 for sold became -1.
    QCOMPARE(column(db, "SELECT name || ':' || sold FROM tree ORDER BY id"),
             QStringList({"Bella:-1", "Max:0", "Nell:-1", "Olga:-1"}));

    // Text dates became a date column, last in the table.
    QCOMPARE(db.columnNames("weights"), QStringList({"id", "weightTime", "name", "weight", "weightDate"}));
    QCOMPARE(DeclaredType(db, "weights", "weightDate").value_or(QString()), QStringLiteral("DATE TEXT"));
    QCOMPARE(column(db, "SELECT weightDate FROM weights ORDER BY id"),
             QStringList({"2005-03-14", "2005-04-03", "2004-12-31", "2005-06-07", "1925-01-01", "NULL", "NULL", "NULL",
                          "NULL", "2005-03-15"}));
    QCOMPARE(column(db, "SELECT weight FROM weights ORDER BY id").join(' '),
             QStringLiteral("2.5 3 1.75 2 2.6 3.1 1.8 2.1 2.7 3.2"));
    QCOMPARE(db.columnNames("Breeding").last(), QStringLiteral("Born"));
    QCOMPARE(column(db, "SELECT Born || ' ' || Colour FROM Breeding"), QStringList{"2005-03-14 Agouti"});
    QCOMPARE(column(db, "SELECT duedate FROM vaccinations"), QStringList{"2006-02-01"});
    QCOMPARE(column(db, "SELECT expense_date || ' ' || amount FROM expenditure"), QStringList{"2006-02-28 12.5"});

    // Day counts became whole numbers (halves to even), last in the table, 0 by default.
    QCOMPARE(db.columnNames("rozozodu").mid(36), QStringList({"fldGestation", "fldWean"}));
    QCOMPARE(column(db, "SELECT typeof(fldGestation) || ':' || fldGestation || ' ' || fldWean FROM rozozodu"),
             QStringList{"integer:63 42"});
    QCOMPARE(column(db, "SELECT fldEmail FROM rozozodu WHERE ID = 1"), QStringList{"a@b.c"});

    // The contacts get a counter, numbered afresh in their stored order.
    QCOMPARE(db.columnNames("contacts"), schemaNames(*Schema::findTable("contacts")));
    QVERIFY(HasCounterKey(db, *Schema::findTable("contacts")));
    QCOMPARE(column(db, "SELECT ID || ' ' || name || ' ' || ifnull(notes, '-') FROM contacts ORDER BY ID"),
             QStringList({"1 Ann bought Max", "2 Bob -", "3 Cy note"}));
    db.exec("DELETE FROM contacts WHERE ID = 3");
    db.exec("INSERT INTO contacts (name) VALUES ('Dee')");
    QCOMPARE(db.lastInsertId(), qint64(4)); // never a number twice

    QCOMPARE(column(db, "SELECT name FROM print"), QStringList{"Custom"});
    QCOMPARE(column(db, "SELECT nameId || '|' || journalDate || '|' || journalNote FROM journal ORDER BY id"),
             QStringList({"1|2026-12-14|Mated to Rex; it's $5", "4|2026-12-14|Second note"}));

    // Checking again changes nothing: no second journal copy, no further conversion.
    const QStringList before = snapshot(db);
    CheckDatabase(db, true, false);
    QCOMPARE(snapshot(db), before);
    QVERIFY2(!QFile::exists(ErrorLogPath()), qPrintable(errorLog()));
}

void tst_Upgrade::forcedCheckOfCurrentFileChangesNothing()
{
    TestEnv env;
    NewDataFile();
    Database& db = *app().dbMain;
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

void tst_Upgrade::failedStepLeavesTableAsItWas_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("table");
    QTest::newRow("conversion of an indexed column") << QStringList{
        "CREATE TABLE weights (id INTEGER PRIMARY KEY AUTOINCREMENT, weightDate TEXT, weightTime TEXT, name TEXT, "
        "weight TEXT)",
        "CREATE INDEX byDate ON weights (weightDate)",
        "INSERT INTO weights (weightDate, name) VALUES ('14/03/2005', 'Bella'), ('bad', 'Max')"}
                                                     << "weights";
    QTest::newRow("contacts key with an unknown column") << QStringList{
        "CREATE TABLE contacts (id INTEGER, name TEXT, address TEXT, phone TEXT, email TEXT, notes TEXT, rating TEXT)",
        "INSERT INTO contacts VALUES (7, 'Ann', '', '', '', 'n', 'good')"} << "contacts";
    QTest::newRow("removal of a column under another index") << QStringList{
        "CREATE TABLE print (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, PrintWhat INTEGER)",
        "CREATE INDEX what ON print (PrintWhat)", "INSERT INTO print (name, PrintWhat) VALUES ('Custom', 3)"}
                                                            << "print";
}

void tst_Upgrade::failedStepLeavesTableAsItWas()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, table);
    TestEnv env;
    Database db;
    QVERIFY(db.open(oldFile(statements)));
    const auto tableStatements = [&] { return SchemaStatements(db).filter(table, Qt::CaseInsensitive); };
    const QStringList layout = tableStatements();
    const QStringList rows = TableRows(db, table);

    CheckDatabase(db, false, false);
    QCOMPARE(tableStatements(), layout);
    QCOMPARE(TableRows(db, table), rows);
    QVERIFY(!db.columnExists(table, "temp"));
    const QStringList lines = errorLog().split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(" - Error Number: 3000  "), qPrintable(lines.first()));
    QCOMPARE(GetDatabaseVersion(db), QString()); // tried again at the next opening
    QCOMPARE(db.columnNames("tree").size(), 40); // the other tables went on
}

void tst_Upgrade::journalTextCopiedOnce()
{
    TestEnv env;
    NewDataFile();
    Database& db = *app().dbMain;
    db.exec("INSERT INTO tree (name, journal) VALUES ('A', 'Same'), ('B', 'Second note'), ('C', '  ')");
    db.exec("INSERT INTO journal (nameId, journalDate, journalNote) VALUES ('1', '2020-01-01', 'Same'), "
            "('2', '2020-01-01', 'second NOTE'), ('3', '2020-01-01', 'Second note')");
    db.exec("UPDATE rozozodu SET fldVersion = '7.03.00'");
    CheckDatabase(db, false, false);
    // A's text was copied before; B's differs in letter case only and C's text belongs to another id.
    QCOMPARE(column(db, "SELECT nameId || '|' || journalDate || '|' || journalNote FROM journal ORDER BY id"),
             QStringList({"1|2020-01-01|Same", "2|2020-01-01|second NOTE", "3|2020-01-01|Second note",
                          "2|2026-12-14|Second note", "3|2026-12-14|  "}));
    CheckDatabase(db, true, false);
    CheckDatabase(db, true, false);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM journal").toInt(), 5);
}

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
    DropColumn(db, "tree", "picture"); // later changes of columns still work
}

void tst_Upgrade::convertValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("expected");
    const int date = int(Schema::Type::Date);
    const int whole = int(Schema::Type::Long);
    const int memo = int(Schema::Type::Memo);
    QTest::newRow("GB short") << QVariant("14/03/2005") << date << "en_GB" << QVariant("2005-03-14");
    QTest::newRow("GB one digit") << QVariant("3/4/2005") << date << "en_GB" << QVariant("2005-04-03");
    QTest::newRow("GB, US form") << QVariant("12/31/2004") << date << "en_GB" << QVariant("2004-12-31");
    QTest::newRow("US short") << QVariant("03/04/2005") << date << "en_US" << QVariant("2005-03-04");
    QTest::newRow("US, day first") << QVariant("31/12/2004") << date << "en_US" << QVariant("2004-12-31");
    QTest::newRow("German dots") << QVariant("14.03.2005") << date << "de_DE" << QVariant("2005-03-14");
    QTest::newRow("ISO with time") << QVariant("2005-03-14T10:00:00") << date << "en_GB" << QVariant("2005-03-14");
    QTest::newRow("year first, slashes") << QVariant("2005/03/14") << date << "ja_JP" << QVariant("2005-03-14");
    QTest::newRow("no-date marker") << QVariant("01/01/1925") << date << "en_US" << QVariant("1925-01-01");
    QTest::newRow("two-digit year") << QVariant("14/03/05") << date << "en_GB" << QVariant();
    QTest::newRow("no such day") << QVariant("2005-02-30") << date << "en_GB" << QVariant();
    QTest::newRow("words") << QVariant("Unknown") << date << "en_GB" << QVariant();
    QTest::newRow("number for a date") << QVariant(38425) << date << "en_GB" << QVariant();
    QTest::newRow("whole number text") << QVariant(" 63 ") << whole << "en_GB" << QVariant(qlonglong(63));
    QTest::newRow("half to even down") << QVariant("42.5") << whole << "en_GB" << QVariant(qlonglong(42));
    QTest::newRow("half to even up") << QVariant(43.5) << whole << "en_GB" << QVariant(qlonglong(44));
    QTest::newRow("empty for a number") << QVariant("") << whole << "en_GB" << QVariant();
    QTest::newRow("words for a number") << QVariant("ten") << whole << "en_GB" << QVariant();
    QTest::newRow("number as text") << QVariant(2.5) << memo << "en_GB" << QVariant("2.5");
    QTest::newRow("empty text stays text") << QVariant(QString("")) << memo << "en_GB" << QVariant(QString(""));
    QTest::newRow("null") << QVariant() << memo << "en_GB" << QVariant();
}

void tst_Upgrade::convertValue()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QString, locale);
    QFETCH(QVariant, expected);
    const QVariant got = ConvertValue(value, Schema::Type(type), QLocale(locale));
    QCOMPARE(got.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(got.toString(), expected.toString());
        QCOMPARE(got.typeId(), expected.typeId());
    }
}

QTEST_GUILESS_MAIN(tst_Upgrade)
#include "tst_upgrade.moc"
