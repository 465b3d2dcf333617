/*
 * Checks the CSV export that ExportAllToCsv writes into the Export folder of the data folder: six
 * files, one per table, with the animals file named after the user's animal word. Each slot opens
 * a fresh data file in a TestEnv, sets the current user's words and country with setWords, fills
 * tables with SQL or the Herd helpers, exports, and reads the results through readFile and lines.
 * The checks cover quoting, how commas, "$s" and line breaks in values are turned, date order per
 * country, and the boxes and folder opens the environment records. They also cover the error log
 * and byte-exact expected files kept with the test sources.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "exchange/CsvExport.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

// Slots run in declaration order; each _data slot feeds rows to its namesake.
class tst_CsvExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sixFilesWithHeadersAndRows();
    void colourWordFollowsCountry_data();
    void colourWordFollowsCountry();
    void parentsAndJournalNamesById();
    void saleDatesInTheHerdsForm_data();
    void saleDatesInTheHerdsForm();
    void existingFilesAskFirst();
    void animalWordStaysInsideFolder_data();
    void animalWordStaysInsideFolder();
    void unwritableRowsAreCountedAndReported();
    void readersTakeEveryValueBack();
    void usersOwnFilesStayThroughAnExport();
    void everyFileByteForByte();
};

namespace {
// Dereferences the shared connection, so it is only valid after NewDataFile has opened a herd.
Database& db()
{
    return *app().dbMain;
}

// An empty name gives the Export folder itself, with its trailing slash.
QString exportPath(const QString& name)
{
    return app().dataFolder + QStringLiteral("Export/") + name;
}

// Returns an empty array when the file cannot be opened, so a missing export reads as empty.
QByteArray readFile(const QString& name)
{
    QFile f(exportPath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Splits on LF only, so each line keeps its trailing CR, which the expected lines include as "\r".
// The empty piece after the final LF is dropped. A CR LF inside a quoted value would also split a
// line, which is why some checks use readFile instead.
QList<QByteArray> lines(const QString& name)
{
    QList<QByteArray> out = readFile(name).split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Sets the words the export uses in headers and in the animals file name, with fixed male, female
// and parent words. The country chooses the colour spelling and the date order.
void setWords(const QString& animal, const QString& country)
{
    User& u = *app().currentUser;
    u.Animaltype = animal;
    u.Male = QStringLiteral("Buck");
    u.Female = QStringLiteral("Doe");
    u.Father = QStringLiteral("Sire");
    u.Mother = QStringLiteral("Dam");
    u.Country = country;
}
} // namespace

void tst_CsvExport::sixFilesWithHeadersAndRows()
{
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Rabbit"), QStringLiteral("United Kingdom"));
    // Id 7 is given by hand, so the next AddAnimal row takes id 8, as the checks below expect.
    // "Jo$s" is how an apostrophe is stored, and it comes out as "Jo's".
    db().exec(QStringLiteral("INSERT INTO tree (id, name, colour, sex, notes) VALUES (7, 'Jo$s Star', 'Red, White', "
                             "'male', ?)"),
              {QStringLiteral("a\r\nb")});
    // The female sex shows as the word Doe, and the ISO birth date comes out day-first for the
    // United Kingdom.
    AddAnimal(QStringLiteral("Doe$s Pride"), {{"sex", "Female"}, {"dob", "2024-03-05"}, {"breed", "Lop$s, Best"}});
    AddAnimal(QStringLiteral("NoDate"), {{"dob", "1925-01-01"}});
    db().exec(QStringLiteral("INSERT INTO Breeding (Breed, Boar, Sow, Mated, Born, numBoars, NumSows, Stillborn, Colour) "
                             "VALUES ('Rex', 'Jo$s Star', 'Doe$s Pride', '2024-01-02', NULL, '3', '2', '1', 'Black')"));
    // The contact's notes hold both a line break and quote marks, to test quoting.
    db().exec(QStringLiteral("INSERT INTO contacts (name, address, phone, email, notes) VALUES ('O$Neil', '1 High St, Leeds', "
                             "'0113', 'a@b', ?)"),
              {QStringLiteral("line 1\r\nsaid \"hi\"")});

    ExportAllToCsv();

    // The folder opens once, no question was asked on a first export, and one box says what was
    // written where (also when no file manager opens the folder).
    QCOMPARE(env.opener().calls, QStringList{QStringLiteral("folder:") + app().dataFolder + QStringLiteral("Export/")});
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Export|These files were written in the folder ") +
                         QDir::toNativeSeparators(app().dataFolder + QStringLiteral("Export/")) +
                         QStringLiteral(":\r\nRabbit.csv\r\nBreeding.csv\r\nSold.csv\r\nContacts.csv\r\n"
                                        "Vaccinations.csv\r\nJournal.csv")});

    const QList<QByteArray> animals = lines(QStringLiteral("Rabbit.csv"));
    // Header plus three animals.
    QCOMPARE(animals.size(), 4);
    QCOMPARE(animals[0], QByteArray("\"ID\",\"NAME\",\"COLOUR\",\"BREED\",\"SEX\",\"DOB\",\"NOTES\",\"FATHER_ID\","
                                    "\"MOTHER_ID\",\"TAG/REG.\",\"PREFIX\",\"SUFFIX\",\"SHORT NAME\"\r"));
    // Each comma becomes two blanks; the blank after it stays.
    QCOMPARE(animals[1], QByteArray("7,\"Jo's Star\",\"Red   White\",\"\",\"Buck\",\"\",\"a b\",\"\",\"\",\"\",\"\",\"\",\"\"\r"));
    // Breed is not decoded; the date is in the herd's short form; a dateless animal keeps the marker date.
    QVERIFY2(animals[2].startsWith("8,\"Doe's Pride\",\"\",\"Lop$s   Best\",\"Doe\",\"05/03/2024\","), animals[2]);
    // The third animal has no sex, which shows as "undefined".
    QVERIFY2(animals[3].contains(",\"undefined\",\"01/01/1925\","), animals[3]);
    // CR LF on every line.
    QVERIFY(readFile(QStringLiteral("Rabbit.csv")).endsWith("\"\"\r\n"));
    // Four line ends for four lines: no value in this file keeps a break of its own.
    QCOMPARE(readFile(QStringLiteral("Rabbit.csv")).count("\r\n"), 4);

    // A NULL birth date is an empty quoted cell, and numbers stored as text stay quoted.
    QCOMPARE(lines(QStringLiteral("Breeding.csv")),
             QList<QByteArray>({"\"BREED\",\"BUCK\",\"DOE\",\"DATE MATED\",\"DATE BORN\",\"MALE OFFSPRING\","
                                "\"FEMALE OFFSPRING\",\"STILLBORN\",\"COLOUR\"\r",
                                "\"Rex\",\"Jo's Star\",\"Doe's Pride\",\"02/01/2024\",\"\",\"3\",\"2\",\"1\",\"Black\"\r"}));
    // An empty table: its header only.
    QCOMPARE(lines(QStringLiteral("Sold.csv")),
             QList<QByteArray>({"\"DATE SOLD\",\"SIRE\",\"DAM\",\"OFFSPRING\",\"BREED\",\"COLOUR\",\"BUYER\",\"ADDRESS\"\r"}));
    // Contact notes keep their line break inside the quotes; a quote in a value is doubled.
    QCOMPARE(readFile(QStringLiteral("Contacts.csv")),
             QByteArray("\"NAME\",\"ADDRESS\",\"PHONE\",\"EMAIL\",\"NOTES\"\r\n"
                        "\"O'Neil\",\"1 High St   Leeds\",\"0113\",\"a@b\",\"line 1\r\nsaid \"\"hi\"\"\"\r\n"));
    QCOMPARE(lines(QStringLiteral("Vaccinations.csv")),
             QList<QByteArray>({"\"NAME\",\"DATE DUE\",\"VACCINATION\",\"COMPLETED\"\r"}));
    QCOMPARE(lines(QStringLiteral("Journal.csv")), QList<QByteArray>({"\"Name\",\"Date\",\"Entry\"\r"}));
    // The error log is absent or empty, since no row was left out.
    QVERIFY(!QFile::exists(ErrorLogPath()) || QFile(ErrorLogPath()).size() == 0);
}

void tst_CsvExport::colourWordFollowsCountry_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("UK") << QStringLiteral("United Kingdom") << QByteArray("\"COLOUR\"");
    // The United States spelling of the header word.
    QTest::newRow("US") << QStringLiteral("United States") << QByteArray("\"COLOR\"");
}

void tst_CsvExport::colourWordFollowsCountry()
{
    QFETCH(QString, country);
    QFETCH(QByteArray, word);
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Vuvu"), country);
    ExportAllToCsv();
    // Checked in the header of each file that has a colour column.
    for (const QString& file : {QStringLiteral("Vuvu.csv"), QStringLiteral("Breeding.csv"), QStringLiteral("Sold.csv")})
        QVERIFY2(lines(file).value(0).contains(word), qPrintable(file));
}

void tst_CsvExport::parentsAndJournalNamesById()
{
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Rabbit"), QStringLiteral("United Kingdom"));
    // Two animals named alike (in another letter case): the first by id is the parent.
    const qint64 sire1 = AddAnimal(QStringLiteral("Max"));
    AddAnimal(QStringLiteral("MAX"));
    const qint64 dam = AddAnimal(QStringLiteral("Bo$s Girl"));
    AddAnimal(QStringLiteral("Kit"), {{"ps", "max"}, {"pd", "Bo$s Girl"}});
    AddAnimal(QStringLiteral("Stray"), {{"ps", "Nobody"}});
    // An animal whose id is beyond the old 16-bit range still names its journal entries.
    db().exec(QStringLiteral("INSERT INTO tree (id, name) VALUES (40000, 'Big$s Id')"));
    db().exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) VALUES ('40000', '2025-04-17', ?)"),
              {QStringLiteral("fed\r\nwell, ok")});
    // The lookup ignores case, matches the stored "Bo$s Girl" when given an apostrophe, and
    // returns an empty string for an unknown name.
    QCOMPARE(GetIdByName(QStringLiteral("max")), QString::number(sire1));
    QCOMPARE(GetIdByName(QStringLiteral("Bo's Girl")), QString::number(dam));
    QCOMPARE(GetIdByName(QStringLiteral("Nobody")), QString());

    ExportAllToCsv();
    const QList<QByteArray> animals = lines(QStringLiteral("Rabbit.csv"));
    // Index 4 is Kit (0 is the header), whose father and mother cells hold the quoted ids found
    // above.
    QVERIFY2(animals[4].contains(QStringLiteral(",\"%1\",\"%2\",").arg(sire1).arg(dam).toUtf8()), animals[4]);
    // Stray's unknown parent leaves an empty cell; the six cells from FATHER_ID to SHORT NAME are
    // all empty.
    QVERIFY2(animals[5].contains(",\"\",\"\",\"\",\"\",\"\",\"\""), animals[5]);
    // Id 40000 resolves to its name and the date is day-first. The note's CR LF stays inside the
    // quotes, while its comma becomes blanks.
    QCOMPARE(readFile(QStringLiteral("Journal.csv")),
             QByteArray("\"Name\",\"Date\",\"Entry\"\r\n\"Big's Id\",\"17/04/2025\",\"fed\r\nwell   ok\"\r\n"));
}

void tst_CsvExport::saleDatesInTheHerdsForm_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QByteArray>("sold");
    // The sale date is day-first for the United Kingdom and month-first for the United States.
    QTest::newRow("UK") << QStringLiteral("United Kingdom") << QByteArray("14/12/2026");
    QTest::newRow("US") << QStringLiteral("United States") << QByteArray("12/14/2026");
}

void tst_CsvExport::saleDatesInTheHerdsForm()
{
    QFETCH(QString, country);
    QFETCH(QByteArray, sold);
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Rabbit"), country);
    AddAnimal(QStringLiteral("NoDate"), {{"dob", "1925-01-01"}});
    AddSale({{"DateSold", "2026-12-14"}, {"Offspring", "Kit"}, {"Sire", "Max"}, {"Dam", "Daisy"}, {"SoldTo", "Ann"}});
    AddSale({{"DateSold", "1925-01-01"}, {"Offspring", "Kat"}}); // sold without a date
    ExportAllToCsv();
    const QList<QByteArray> sales = lines(QStringLiteral("Sold.csv"));
    // Header plus two sales.
    QCOMPARE(sales.size(), 3);
    // Cells follow the header order: date, sire, dam, offspring, breed, colour, buyer, address.
    // Fields not given are empty.
    QCOMPARE(sales[1], "\"" + sold + "\",\"Max\",\"Daisy\",\"Kit\",\"\",\"\",\"Ann\",\"\"\r");
    // A sale without a date is written as the animals file writes a birth without one.
    const QByteArray missing = lines(QStringLiteral("Rabbit.csv")).value(1).split(',').value(5);
    QCOMPARE(missing, QByteArray("\"01/01/1925\""));
    QVERIFY2(sales[2].startsWith(missing + ","), sales[2]);
}

void tst_CsvExport::existingFilesAskFirst()
{
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Rabbit"), QStringLiteral("United Kingdom"));
    QDir().mkpath(app().dataFolder + QStringLiteral("Export"));
    // The earlier file has an upper-case extension, so finding previous exports must not depend on
    // letter case.
    QFile old(exportPath(QStringLiteral("Breeding.CSV")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // No stops the export before any file is written and before the folder opens.
    env.prompt().answer(Prompt::Answer::No);
    ExportAllToCsv();
    QCOMPARE(env.prompt().messages(),
             QStringList{"Files Exist|You have previous exported files that will be overwritten. Do you want to continue?"});
    // The question offers Yes and No.
    QCOMPARE(env.prompt().shown[0].box.buttons, Prompt::Buttons::YesNo);
    QCOMPARE(readFile(QStringLiteral("Breeding.CSV")), QByteArray("old"));
    QVERIFY(!QFile::exists(exportPath(QStringLiteral("Rabbit.csv"))));
    QVERIFY(env.opener().calls.isEmpty());

    // Yes lets the export go ahead, and the folder opens once.
    env.prompt().answer(Prompt::Answer::Yes);
    ExportAllToCsv();
    QVERIFY(QFile::exists(exportPath(QStringLiteral("Rabbit.csv"))));
    QCOMPARE(env.opener().calls.size(), 1);
}

void tst_CsvExport::animalWordStaysInsideFolder_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("Guinea Pig") << QStringLiteral("Guinea Pig.csv");
    // Slashes become "_" and the leading dots are dropped, so "../../evil" gives "_.._evil.csv".
    QTest::newRow("slash") << QStringLiteral("../../evil") << QStringLiteral("_.._evil.csv");
    // A word of only dots, like an empty word, falls back to Animals.csv.
    QTest::newRow("dots") << QStringLiteral("..") << QStringLiteral("Animals.csv");
    QTest::newRow("empty") << QString() << QStringLiteral("Animals.csv");
    // A control character becomes "_".
    QTest::newRow("control") << QStringLiteral("a\nb") << QStringLiteral("a_b.csv");
}

void tst_CsvExport::animalWordStaysInsideFolder()
{
    QFETCH(QString, word);
    QFETCH(QString, file);
    TestEnv env;
    NewDataFile();
    setWords(word, QStringLiteral("United Kingdom"));
    QCOMPARE(AnimalsFileName(), file);
    ExportAllToCsv();
    QVERIFY(QFile::exists(exportPath(file)));
    // No CSV file lands in the data folder itself, outside Export.
    QCOMPARE(QDir(app().dataFolder).entryList(QStringList{"*.csv"}, QDir::Files), QStringList());
}

void tst_CsvExport::unwritableRowsAreCountedAndReported()
{
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Rabbit"), QStringLiteral("United Kingdom"));
    const qint64 id = AddAnimal(QStringLiteral("Kit"));
    // One journal row per case: a real animal's id, an id with no animal, and an id that is not a
    // number.
    db().exec(QStringLiteral("INSERT INTO journal (nameId, journalNote) VALUES (?, 'kept')"), {QString::number(id)});
    db().exec(QStringLiteral("INSERT INTO journal (nameId, journalNote) VALUES ('999', 'orphan')"));
    db().exec(QStringLiteral("INSERT INTO journal (nameId, journalNote) VALUES ('x', 'bad id')"));
    // A folder where the sales file should go: that file cannot be written, and an earlier one would stay.
    QDir().mkpath(exportPath(QStringLiteral("Sold.csv")));

    ExportAllToCsv();
    QCOMPARE(lines(QStringLiteral("Journal.csv")),
             QList<QByteArray>({"\"Name\",\"Date\",\"Entry\"\r", "\"Kit\",\"\",\"kept\"\r"}));
    QCOMPARE(env.prompt().shown.size(), 1);
    const QString text = env.prompt().shown[0].box.text;
    // Both problems go into one box: the count of rows left out and the file that was not written.
    QVERIFY2(text.contains(QStringLiteral("Journal.csv: 2 rows left out")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Sold.csv: not written")), qPrintable(text));
    QFile log(ErrorLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    // One log line with this prefix for each of the two rows left out.
    QCOMPARE(logText.count("Export Journal Table Error 3021 - "), 2);
    QVERIFY(logText.contains("Export Sold Table Error "));
    // The other files are all there, and the folder still opens.
    QVERIFY(QFile::exists(exportPath(QStringLiteral("Contacts.csv"))));
    // The folder still opens once, despite the errors.
    QCOMPARE(env.opener().calls.size(), 1);
}

// Values as a spreadsheet reads them: python's csv module, one list of cells per row.
static QList<QStringList> readWithPython(const QString& file)
{
    QProcess python;
    // The script runs through /bin/sh, and "command -p" looks python3 up on the default system
    // path. The file is passed as $0 and reaches the script as sys.argv[1]. newline="" lets the
    // csv module keep line breaks inside quoted cells.
    python.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("command -p python3 -c 'import csv,sys,json; "
                                 "print(json.dumps(list(csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")))))' \"$0\""),
                  file});
    // A run longer than 30 seconds or a failing exit gives an empty list, which the size checks
    // then fail on.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    QList<QStringList> rows;
    // The output is a JSON array of rows, each an array of strings.
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& c : row.toArray())
            cells << c.toString();
        rows << cells;
    }
    return rows;
}

void tst_CsvExport::readersTakeEveryValueBack()
{
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Rabbit"), QStringLiteral("United Kingdom"));
    // Notes typed in the notes window hold bare LF; quotes may stand in any text.
    AddAnimal(QStringLiteral("Kit"), {{"notes", "first line\nsecond \"best\"\r\nthird\rfourth"},
                                       {"colour", "\"Blue\" fawn"}});
    AddAnimal(QStringLiteral("Bo"));
    db().exec(QStringLiteral("INSERT INTO contacts (name, address, notes) VALUES ('Ann', ?, ?)"),
              {QStringLiteral("\"The Barn\"\nLeeds"), QStringLiteral("said \"\"\"")});

    ExportAllToCsv();
    const QList<QStringList> animals = readWithPython(exportPath(QStringLiteral("Rabbit.csv")));
    // Header plus two animals; a break left bare in the notes would have split a row.
    QCOMPARE(animals.size(), 3);
    QCOMPARE(animals[1].value(1), QStringLiteral("Kit"));
    QCOMPARE(animals[1].value(2), QStringLiteral("\"Blue\" fawn"));
    // In animal notes each line end, whether LF, CR LF or a bare CR, becomes one blank, and quotes
    // read back as written.
    QCOMPARE(animals[1].value(6), QStringLiteral("first line second \"best\" third fourth"));
    QCOMPARE(animals[2].value(1), QStringLiteral("Bo"));
    const QList<QStringList> contacts = readWithPython(exportPath(QStringLiteral("Contacts.csv")));
    QCOMPARE(contacts.size(), 2);
    // In a contact the address keeps its LF and its quotes after reading back.
    QCOMPARE(contacts[1].value(1), QStringLiteral("\"The Barn\"\nLeeds"));
    // A run of three quotes survives the quoting and reads back whole.
    QCOMPARE(contacts[1].value(4), QStringLiteral("said \"\"\""));
}

void tst_CsvExport::usersOwnFilesStayThroughAnExport()
{
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Rabbit"), QStringLiteral("United Kingdom"));
    QDir().mkpath(exportPath(QString()));
    // Names that start like export files but end in other suffixes belong to the user and must
    // stay.
    const QStringList usersOwn{"Animals.csv.backup", "notes.txt.old123", "page.html.saved1"};
    // Two hidden temp names, a database and its journal, placed as an export cut short would leave
    // them.
    for (const QString& name : usersOwn + QStringList{".brevalon-temp-a1B2c3", ".brevalon-temp-a1B2c3-journal"}) {
        QFile f(exportPath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }

    ExportAllToCsv();

    // Only what an export cut short left goes; the new files are whole and readable as any other.
    const QStringList left = QDir(exportPath(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : usersOwn)
        QVERIFY2(left.contains(name), qPrintable(left.join(' ')));
    QVERIFY2(left.filter(QStringLiteral("brevalon-temp")).isEmpty(), qPrintable(left.join(' ')));
    // Three files of the user plus the six exports, and nothing else.
    QCOMPARE(left.size(), usersOwn.size() + 6);
    // New export files carry the read permission for other users.
    QVERIFY(QFileInfo(exportPath(QStringLiteral("Rabbit.csv"))).permissions().testFlag(QFileDevice::ReadOther));
}

// Every kind of value a herd can hold, as the six files wrote it before their rows were read as
// UTF-8: quotes, commas, every line end, letters beyond ASCII, "$" before a digit, empty and NULL
// values, numbers and bytes that are no UTF-8 in text columns, dates with and without a time, an
// unreadable date, journal ids with blanks and without an animal.
void tst_CsvExport::everyFileByteForByte()
{
    TestEnv env;
    NewDataFile();
    setWords(QStringLiteral("Cavy"), QStringLiteral("United Kingdom"));
    // Ids are fixed so that the parent and journal cells match the stored expected files.
    db().exec(QStringLiteral(
        "INSERT INTO tree (id, name, colour, breed, sex, dob, notes, ps, pd, tag, prefix, suffix, callname) VALUES "
        "(3, 'Zoë$s \"Star\", Jr', 'Red, White', 'Lop$s$1', 'MALE', '2024-03-05', ?, 'o''neil', 'ÉLAN', 42, '', NULL, 'Zo'),"
        "(4, 'O$Neil', 3.0, 2.5, 'Female', '2024-03-05 10:20:00', ?, NULL, '', 'T,1', 'GR CH', 'Sr.', ''),"
        "(5, 'élan', 1e20, '', '', '2024-03-05T00:00:00', '', 'Zoë$s \"Star\", Jr', 'nobody', '', NULL, NULL, NULL),"
        "(6, CAST(X'4B69FF74' AS TEXT), CAST(X'FE' AS TEXT), X'41', NULL, 'spring', NULL, CAST(X'4B69FF74' AS TEXT), "
        "NULL, NULL, NULL, NULL, NULL),"
        "(7, NULL, NULL, NULL, 'female', '05/03/2024', 'x', 'ZOË$S \"STAR\", JR', 'O''NEIL', NULL, NULL, NULL, NULL),"
        "(8, '日本 \"x\"', 'a\"\"b', ',', 'male', '1925-01-01', '\r\n\r\n', '', '', '$', '$$9', '', '')"),
        {QStringLiteral("line one\r\nline, two\nthree\rfour \"q\""), QStringLiteral("\r\r\n\n")});
    db().exec(QStringLiteral(
        "INSERT INTO Breeding (Breed, Boar, Sow, Mated, Born, numBoars, NumSows, Stillborn, Colour) VALUES "
        "('Rex, Mini', 'O$Neil', 'Zoë$s \"Star\", Jr', '2024-01-02', NULL, 3, 2.5, '', 'Black$'),"
        "(NULL, NULL, NULL, '', '2024-02-30', NULL, NULL, NULL, NULL),"
        "('日本', 'a', 'b', '2024-01-02 00:00:01', 'soon', '1', '2', '3', 'Ç')"));
    db().exec(QStringLiteral(
        "INSERT INTO soldstock (DateSold, Sire, Dam, Offspring, Breed, Colour, SoldTo, Address) VALUES "
        "('02/03/2024', 'O$Neil', 'Zoë', 'Kit, \"K\"', 'Rex', '', 'Ann$s', ?),"
        "('2024-12-14', NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        "('later', '', '', '', '', '', '', '')"),
        {QStringLiteral("1 High St,\r\nLeeds")});
    db().exec(QStringLiteral("INSERT INTO contacts (name, address, phone, email, notes) VALUES "
                             "('O$Neil, \"Bob\"', 'Straße 1', 113, NULL, ?), ('', NULL, '', '', '')"),
              {QStringLiteral("said \"hi\"\r\nbye")});
    db().exec(QStringLiteral("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES "
                             "('Zoë$s', '2025-04-17', 'Myxo, RHD', 'n'), (NULL, NULL, NULL, NULL), "
                             "('O$Neil', '2025-04-17 08:00:00', '\"V\"', 'y')"));
    db().exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) VALUES "
                             "(' 3 ', '2025-04-17', 'fed, well'), ('4', NULL, NULL), ('99', '2025-04-17', 'gone'), "
                             "(6, '2025-04-18', ?), ('x', '', ''), ('+5', '2025-04-19', 'plus')"),
              {QStringLiteral("a\r\nb \"c\" é")});

    ExportAllToCsv();
    // The expected files sit in the source tree under tests/exchange/csvexport; the macro is a
    // string literal joined at compile time.
    const QString expected = QStringLiteral(BREVALON_SOURCE_DIR "/tests/exchange/csvexport/");
    for (const QString& file : {QStringLiteral("Cavy.csv"), QStringLiteral("Breeding.csv"), QStringLiteral("Sold.csv"),
                                QStringLiteral("Contacts.csv"), QStringLiteral("Vaccinations.csv"),
                                QStringLiteral("Journal.csv")}) {
        QFile want(expected + file);
        QVERIFY2(want.open(QIODevice::ReadOnly), qPrintable(want.fileName()));
        // Any difference in any byte, line ends included, fails the comparison.
        QCOMPARE(readFile(file), want.readAll());
    }
}

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_CsvExport)
#include "tst_csvexport.moc"
