/*
 * Tests the search code against a real data file. Most tests build a TestEnv, start a new data
 * file, set fields on the current user (father and mother words, country, custom captions) and
 * insert rows into the tree table through app().dbMain. They then run searches through RunSearch,
 * BuildSearchStatement and the helpers below, and compare the listed entry texts, the whole rows
 * from SearchResultRows, query plans and the error log. State is shared through app(): dbMain,
 * currentUser and the rows of the last search. Because of that, the user and the rows must be set
 * before a search, and SearchResultRows is read after the RunSearch it reports.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Search.h"
#include "core/User.h"
#include "mainwindow/SearchPreference.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An invalid QVariant, used in kHerd wherever a flag or date is meant to be left empty.
const QVariant Null;

// One kHerd animal. Flags hold 0, -1 or Null, and dob holds stored yyyy-MM-dd text, where
// 1925-01-01 plays the part of no date of birth.
struct Row {
    QString name;
    QVariant deceased, sold, owner, breeder, leased;
    QVariant dob;
};

// Every flag combination the statuses tell apart, including empty (Null) flags. The clock stands
// at 14/12/2026, so the 12-month cut-off is 14/12/2025.
const QList<Row> kHerd = {
    {"Ada", 0, 0, -1, -1, 0, "2026-03-01"},   // current, bred here, young
    {"Bella", 0, 0, -1, 0, -1, "2025-12-14"}, // current, leased, born on the cut-off day
    {"Cleo", -1, 0, -1, 0, 0, "2025-12-15"},  // deceased, born the day after the cut-off
    {"Dot", 0, -1, -1, 0, 0, "1925-01-01"},   // sold, no date of birth
    {"Eve", 0, 0, 0, 0, 0, Null},             // another breeder's
    {"Fay", Null, Null, Null, Null, Null, Null},
    {"Gus", Null, 0, -1, 0, 0, "2026-01-01"}, // young, but its empty deceased flag keeps it out of current stock
    {"Hal", 0, 0, Null, 0, 0, Null},          // empty owner: neither mine nor another's
    {"Unknown", 0, 0, -1, 0, 0, Null},        // the placeholder row: selected, never listed
    {"abe", 0, 0, -1, 0, 0, Null},            // current; sorts before Ada whatever the letter case
};

// Binds the Row's fields by position, so the braced list must keep the same order as the column
// list in the statement.
void addAnimal(const Row& r)
{
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, deceased, sold, owner, breeder, leased, dob) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {r.name, r.deceased, r.sold, r.owner, r.breeder, r.leased, r.dob});
}

// Inserts an animal by name alone, or by name plus one other column; value is always bound, never
// spliced into the SQL.
void addNamed(const QString& name, const QString& column = {}, const QVariant& value = {})
{
    // With no column named, every column but name keeps the table's default.
    if (column.isEmpty()) {
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES (?)"), {name});
        return;
    }
    // The column name is formatted into the SQL text inside double quotes, so only names chosen by
    // the tests may be passed here.
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, \"%1\") VALUES (?, ?)").arg(column), {name, value});
}

// A failed search (nullopt) and a search with no matches both give an empty list, so tests that
// must tell them apart call RunSearch directly.
QStringList texts(const std::optional<SearchResult>& r)
{
    QStringList out;
    if (r) {
        for (const SearchEntry& e : r->entries)
            out << e.text;
    }
    return out;
}

// Fills SearchCriteria positionally as field1, value1, field2, value2, currentOnly, contains, the
// same order the tests use when they build it by hand.
QStringList search(const QString& field1, const QString& value1, const QString& field2 = {},
                   const QString& value2 = {}, bool currentOnly = false, bool contains = false)
{
    return texts(RunSearch({field1, value1, field2, value2, currentOnly, contains}));
}

// A log that was never created reads as empty, so isEmpty() passes both when nothing was logged
// and when no log exists.
QString errorLog()
{
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class tst_Search : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusSelectsRows_data();
    void statusSelectsRows();
    void cutOffOnLeapDay();
    void fieldValuesMatch_data();
    void fieldValuesMatch();
    void customFieldByCaption();
    void dateContainsAsShown_data();
    void dateContainsAsShown();
    void callNameEntriesKeepStoredName();
    void unknownCaptionRunsNothing();
    void valueWithoutFieldRunsNothing();
    void apostropheInEachColumnsStoredForm();
    void onlyUnknownRowsStillCountAsFound();
    void distinctValues();
    void resultTexts_data();
    void resultTexts();
    void searchPreference();
};

// Expected names are in name order ignoring letter case, which is why abe comes first; indexOnly
// is checked against both the list plan and the whole-rows plan.
void tst_Search::statusSelectsRows_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("currentOnly");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("unknownSelected"); // kept in the result set, never listed
    QTest::addColumn<bool>("indexOnly");       // the list is read in order from an index alone
    // Every kHerd name except the Unknown placeholder, which is never listed.
    const QStringList all = {"abe", "Ada", "Bella", "Cleo", "Dot", "Eve", "Fay", "Gus", "Hal"};
    QTest::newRow("All Records") << "All Records" << false << all << true << true;
    QTest::newRow("All Records, current only") << "All Records" << true << all << true << true;
    // Only these three have deceased 0, sold 0 and owner -1; Gus fails on his Null deceased flag
    // and Hal on his Null owner.
    QTest::newRow("My Current Stock") << "My Current Stock" << false << QStringList{"abe", "Ada", "Bella"} << true << true;
    // Ada is the only row with breeder -1.
    QTest::newRow("I Am The Breeder") << "I Am The Breeder" << false << QStringList{"Ada"} << false << true;
    // The cut-off is exclusive (cutOffOnLeapDay shows dob > ?), so Bella, born 2025-12-14, is out,
    // while Cleo, born on the 15th, is in; current stock plays no part here, so the deceased Cleo
    // and Gus both count.
    QTest::newRow("Born In Last 12 Months")
        << "Born In Last 12 Months" << false << QStringList{"Ada", "Cleo", "Gus"} << false << false;
    // Current only drops deceased Cleo and Gus, whose deceased flag is Null, which leaves Ada.
    QTest::newRow("Born In Last 12 Months, current only")
        << "Born In Last 12 Months" << true << QStringList{"Ada"} << false << false;
    QTest::newRow("Sold Stock") << "Sold Stock" << false << QStringList{"Dot"} << false << true;
    // Sold animals are never current stock, so the two conditions together select nothing.
    QTest::newRow("Sold Stock, current only") << "Sold Stock" << true << QStringList{} << false << true;
    QTest::newRow("Not My Stock") << "Not My Stock" << false << QStringList{"Eve"} << false << true;
    QTest::newRow("Leased") << "Leased" << false << QStringList{"Bella"} << false << true;
    QTest::newRow("Deceased Stock") << "Deceased Stock" << false << QStringList{"Cleo"} << false << true;
    // An empty status works like All Records, and with current only it gives the same three as My
    // Current Stock.
    QTest::newRow("no value") << "" << false << all << true << true;
    QTest::newRow("no value, current only") << "" << true << QStringList{"abe", "Ada", "Bella"} << true << true;
}

void tst_Search::statusSelectsRows()
{
    QFETCH(QString, status);
    QFETCH(bool, currentOnly);
    QFETCH(QStringList, expected);
    QFETCH(bool, unknownSelected);
    QFETCH(bool, indexOnly);
    TestEnv env;
    NewDataFile();
    for (const Row& r : kHerd)
        addAnimal(r);

    // The field says Breed, but the status word in value1 decides the rows. The statement carries
    // separate SQL for the name list and for the whole rows, sharing one params list.
    const SearchStatement statement = BuildSearchStatement({QStringLiteral("Breed"), status, {}, {}, currentOnly, false});
    QStringList plan;
    // SQLite's EXPLAIN QUERY PLAN returns one row per step with its text in the detail column; the
    // steps are joined with ';' so one substring test covers them all.
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.listSql(), statement.params))
        plan << r.value(QStringLiteral("detail")).toString();
    // For example, a plan of "SCAN tree USING COVERING INDEX …" with no TEMP B-TREE step makes the
    // left side true, which must match indexOnly; the rows where indexOnly is false require that
    // either no covering index is used or a sort is added.
    QCOMPARE(plan.join(';').contains(QLatin1String("COVERING INDEX")) && !plan.join(';').contains(QLatin1String("TEMP B-TREE")),
             indexOnly);
    // The whole rows of the same searches come in an index's order too: no sort of every row before
    // the first one, which a list read a step at a time would wait for.
    plan.clear();
    // Whole rows need the table itself, so for them only the absence of a temporary sort is
    // checked.
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.rowsSql(), statement.params))
        plan << r.value(QStringLiteral("detail")).toString();
    QCOMPARE(!plan.join(';').contains(QLatin1String("TEMP B-TREE")), indexOnly);

    // A status word wins over whatever the field says.
    QCOMPARE(search(QStringLiteral("Breed"), status, {}, {}, currentOnly), expected);
    // The whole rows, for the printable list: the same animals in the same order, "Unknown" too.
    QStringList rows;
    // Reads the rows of the search() call just above; the order matters, since SearchResultRows
    // reports whatever search ran last.
    for (const QSqlRecord& r : SearchResultRows())
        rows << r.value(QStringLiteral("name")).toString();
    // In name order "Unknown" follows "Hal", so appending it keeps the expected list sorted.
    if (unknownSelected)
        expected << QStringLiteral("Unknown"); // last in name order
    QCOMPARE(rows, expected);
    // Each record must have as many fields as tree has columns, which shows whole rows were
    // fetched and not only names; the guard skips the check for the empty sold-and-current case.
    if (!rows.isEmpty())
        QCOMPARE(SearchResultRows().first().count(), app().dbMain->columnNames(QStringLiteral("tree")).size());
    QVERIFY(errorLog().isEmpty());
}

// On 29 Feb 2028 a year back has no 29 February, so the cut-off falls on 2027-02-28, bound as a
// parameter; with no field and current only off, dob is the only condition.
void tst_Search::cutOffOnLeapDay()
{
    TestEnv env(QDateTime(QDate(2028, 2, 29), QTime(9, 0)));
    const SearchStatement s = BuildSearchStatement({{}, QStringLiteral("Born In Last 12 Months"), {}, {}, false, false});
    QCOMPARE(s.params, QVariantList{QStringLiteral("2027-02-28")});
    QCOMPARE(s.conditions, QStringLiteral(" WHERE dob > ?"));
}

void tst_Search::fieldValuesMatch_data()
{
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name contains") << "Status" << "All Records" << "Name" << "ell" << true << QStringList{"Bella", "Nell"};
    QTest::newRow("contains ignores case") << "Status" << "All Records" << "Name" << "ELL" << true
                                           << QStringList{"Bella", "Nell"};
    QTest::newRow("second value exact") << "Status" << "All Records" << "Name" << "nell" << false << QStringList{"Nell"};
    QTest::newRow("percent is literal") << "Status" << "All Records" << "Name" << "%" << true << QStringList{"50% Rex"};
    QTest::newRow("underscore is literal") << "Status" << "All Records" << "Name" << "5_" << true << QStringList{"5_0 Rex"};
    QTest::newRow("backslash is literal") << "Status" << "All Records" << "Name" << "\\" << true << QStringList{"A\\B"};
    QTest::newRow("apostrophe contains") << "Status" << "All Records" << "Name" << "O'B" << true << QStringList{"O'Brien"};
    QTest::newRow("apostrophe exact") << "Name" << "O'Brien" << "" << "" << false << QStringList{"O'Brien"};
    QTest::newRow("first value is exact") << "Name" << "ell" << "" << "" << true << QStringList{};
    // Both fields must match, so "500 Rex" wins over the other Rex rows whose colour is not Black.
    QTest::newRow("two fields") << "Breed" << "Rex" << "Colour" << "Black" << false << QStringList{"500 Rex"};
    // The Registration caption searches the tag column, where Nell holds T-9.
    QTest::newRow("registration is tag") << "Registration" << "T-9" << "" << "" << false << QStringList{"Nell"};
    // The date typed as the herd shows it (dd/MM/yyyy for the default country) finds Bella's
    // stored 2025-12-14.
    QTest::newRow("date of birth as shown") << "DOB" << "14/12/2025" << "" << "" << false << QStringList{"Bella"};
    // "Sire" is the Father word set in fieldValuesMatch, and as a field it finds Bella, whose ps
    // holds Nell.
    QTest::newRow("father word") << "Sire" << "Nell" << "" << "" << false << QStringList{"Bella"};
    // Nell, whose leased flag is -1, is found, not Eleanor, whose breed is the text "Leased".
    QTest::newRow("breed named like a status is the status") << "Breed" << "Leased" << "" << "" << false
                                                              << QStringList{"Nell"};
}

void tst_Search::fieldValuesMatch()
{
    QFETCH(QString, field1);
    QFETCH(QString, value1);
    QFETCH(QString, field2);
    QFETCH(QString, value2);
    QFETCH(bool, contains);
    QFETCH(QStringList, expected);
    TestEnv env;
    NewDataFile();
    app().currentUser = std::make_shared<User>();
    app().currentUser->Father = QStringLiteral("Sire");
    app().currentUser->Mother = QStringLiteral("Dam");
    // "Eleanor" has no "ell" in a row, so only Bella and Nell contain it. The C++ "A\\B" reaches
    // SQL as A\B, and O$Brien is the stored form of O'Brien.
    app().dbMain->exec(QStringLiteral(
        "INSERT INTO tree (name, breed, colour, tag, dob, ps, leased) VALUES "
        "('Bella', 'Rex', 'Agouti', 'T-1', '2025-12-14', 'Nell', 0), ('Nell', '', '', 'T-9', NULL, '', -1), "
        "('Eleanor', 'Leased', '', '', NULL, '', 0), ('50% Rex', 'Rex', '', '', NULL, '', 0), "
        "('5_0 Rex', 'Rex', '', '', NULL, '', 0), ('500 Rex', 'Rex', 'Black', '', NULL, '', 0), "
        "('A\\B', '', '', '', NULL, '', 0), ('O$Brien', '', '', '', NULL, '', 0)"));

    QCOMPARE(search(field1, value1, field2, value2, false, contains), expected);
    QVERIFY(errorLog().isEmpty());
}

// The user's country picks the shown date form: dd/MM/yyyy for the UK and MM/dd/yyyy for the US.
// For example, US shows Dec2 as 12/02/2024, which contains "02/2024", while UK shows Feb1 and Leap
// as 01/02/2024 and 29/02/2024.
void tst_Search::dateContainsAsShown_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QStringList>("expected");
    const QString uk = QStringLiteral("United Kingdom");
    const QString us = QStringLiteral("United States");
    QTest::newRow("UK month and year") << uk << "02/2024" << true << QStringList{"Feb1", "Leap"};
    QTest::newRow("US month and year is day and year") << us << "02/2024" << true << QStringList{"Dec2"};
    QTest::newRow("US month and day") << us << "02/29" << true << QStringList{"Leap"};
    QTest::newRow("UK has no month 29") << uk << "02/29" << true << QStringList{};
    QTest::newRow("year alone") << uk << "2023" << true << QStringList{"Old"};
    // NoDate's 1925-01-01 is shown as "Unknown" and matches "unkn" ignoring case; Blank, with a
    // NULL dob, does not match.
    QTest::newRow("no date shows Unknown") << uk << "unkn" << true << QStringList{"NoDate"};
    QTest::newRow("stored text is not shown") << uk << "2024-02" << true << QStringList{};
    QTest::newRow("UK equal is the date") << uk << "29/02/2024" << false << QStringList{"Leap"};
    QTest::newRow("US equal is the date") << us << "02/29/2024" << false << QStringList{"Leap"};
    // An exact value is read as a date, so 1/2/2024 equals 01/02/2024, which is Feb1 in the UK
    // form.
    QTest::newRow("equal, one-digit day") << uk << "1/2/2024" << false << QStringList{"Feb1"};
}

// A part of a date is looked for in the date as the herd shows it; an exact value is read as a date.
void tst_Search::dateContainsAsShown()
{
    QFETCH(QString, country);
    QFETCH(QString, value);
    QFETCH(bool, contains);
    QFETCH(QStringList, expected);
    TestEnv env;
    NewDataFile();
    app().currentUser = std::make_shared<User>();
    app().currentUser->Country = country;
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, dob) VALUES ('Leap', '2024-02-29'), "
                                      "('Feb1', '2024-02-01'), ('Old', '2023-02-10'), ('Dec2', '2024-12-02'), "
                                      "('NoDate', '1925-01-01'), ('Blank', NULL)"));
    // The status is All Records, so only the DOB value narrows the rows.
    QCOMPARE(search(QStringLiteral("Status"), kAllRecords, QStringLiteral("DOB"), value, false, contains), expected);
    QVERIFY(errorLog().isEmpty());
}

// A custom caption is offered without its trailing colon, after the built-in captions.
// ColumnForCaption accepts it with or without the colon, but with its second argument true it
// returns the user setting's name and only for the caption as stored, colon included.
void tst_Search::customFieldByCaption()
{
    TestEnv env;
    NewDataFile();
    app().currentUser = std::make_shared<User>();
    app().currentUser->CustomName3 = QStringLiteral("Eye colour:");
    app().currentUser->CustomName4 = QStringLiteral("X"); // too short to be offered
    addNamed(QStringLiteral("Ada"), QStringLiteral("customField3"), QStringLiteral("Ruby"));
    addNamed(QStringLiteral("Bo"), QStringLiteral("customField3"), QStringLiteral("Blue"));

    QVERIFY(SearchFieldCaptions(true).endsWith(QStringLiteral("Eye colour")));
    QCOMPARE(SearchFieldCaptions(true).first(), QStringLiteral("Status"));
    QVERIFY(!SearchFieldCaptions(false).contains(QStringLiteral("Status")));
    QVERIFY(!SearchFieldCaptions(false).contains(QStringLiteral("X")));
    QCOMPARE(ColumnForCaption(QStringLiteral("Eye colour")), QStringLiteral("CustomField3"));
    QCOMPARE(ColumnForCaption(QStringLiteral("Eye colour:")), QStringLiteral("CustomField3"));
    QCOMPARE(ColumnForCaption(QStringLiteral("Eye colour:"), true), QStringLiteral("fldCustomName3"));
    QCOMPARE(ColumnForCaption(QStringLiteral("Eye colour"), true), QString());

    QCOMPARE(search(QStringLiteral("Eye colour"), QStringLiteral("Ruby")), QStringList{"Ada"});
    QCOMPARE(search(QStringLiteral("Status"), QStringLiteral("All Records"), QStringLiteral("Eye colour"),
                    QStringLiteral("lu"), false, true),
             QStringList{"Bo"});
    // The caption is looked up ignoring case: "EYE COLOUR" still gives CustomField3 as a column
    // source.
    const ValueSource source = ValueSourceForField(QStringLiteral("EYE COLOUR"));
    QCOMPARE(source.kind, ValueSource::Kind::Column);
    QCOMPARE(source.column, QStringLiteral("CustomField3"));
}

void tst_Search::callNameEntriesKeepStoredName()
{
    TestEnv env;
    NewDataFile();
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, callname, breed) VALUES "
                                      "('O$Brien', 'Ob$s', 'Rex'), ('Bella', 'Bee', 'Rex')"));

    // Only a statement naming the column in lower case gives the call-name form.
    const auto typed = RunSearch({QStringLiteral("callname"), QStringLiteral("Bee")});
    QVERIFY(typed);
    QCOMPARE(typed->entries.size(), 1);
    QCOMPARE(typed->entries[0].text, QStringLiteral("Bee    [Bella]"));
    QCOMPARE(typed->entries[0].name, QStringLiteral("Bella"));

    const auto byValue = RunSearch({QStringLiteral("Breed"), QStringLiteral("Rex"), QStringLiteral("Name"),
                                    QStringLiteral("callname"), false, false});
    QVERIFY(byValue && byValue->entries.isEmpty()); // the form applies, nobody matches

    // The Call Name caption turns the typed "Ob's" into the stored "Ob$s". The entry shows the
    // name with its apostrophe, but the name field keeps the stored "O$Brien", the form the record
    // is found by.
    const auto plain = RunSearch({QStringLiteral("Call Name"), QStringLiteral("Ob's")});
    QVERIFY(plain);
    QCOMPARE(plain->entries.size(), 1);
    QCOMPARE(plain->entries[0].text, QStringLiteral("O'Brien"));
    QCOMPARE(plain->entries[0].name, QStringLiteral("O$Brien"));
}

// The four captions are an unknown word, SQL-like text, a status word used as a field, and a
// lower-case column name that is not offered. Each must be refused both as field1 and as field2
// without running anything.
void tst_Search::unknownCaptionRunsNothing()
{
    TestEnv env;
    NewDataFile();
    addNamed(QStringLiteral("Ada"));
    QCOMPARE(search({}, QStringLiteral("All Records")), QStringList{"Ada"});

    for (const QString& caption : {QStringLiteral("Weight"), QStringLiteral("name = name OR 1"),
                                   QStringLiteral("Sold Stock"), QStringLiteral("health")}) {
        // BuildSearchStatement refuses the caption by throwing, while RunSearch returns nullopt.
        QVERIFY_THROWS_EXCEPTION(AppError, BuildSearchStatement({caption, QStringLiteral("x")}));
        QVERIFY(!RunSearch({caption, QStringLiteral("x")}));
        QVERIFY(!RunSearch({QStringLiteral("Status"), QStringLiteral("All Records"), caption, QStringLiteral("x")}));
    }
    QCOMPARE(SearchResultRows().size(), 1); // the last good search's rows
    // Eight lines for four captions means two per caption. Only the end of the first line is
    // checked, from " - Search Error 3000" on.
    const QStringList lines = errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);
    QVERIFY2(lines[0].endsWith(QStringLiteral(" - Search Error 3000 - No field of the animal records is called \"Weight\"")),
             qPrintable(lines[0]));
    // The table still holds its one row after the SQL-like caption.
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toInt(), 1);
}

void tst_Search::valueWithoutFieldRunsNothing()
{
    TestEnv env;
    NewDataFile();
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, breed) VALUES ('Ada', 'Rex')"));
    QCOMPARE(search({}, QStringLiteral("All Records")), QStringList{"Ada"});

    // Neither a value with no field nor a second value of kClickToSelect with no second field
    // counts as a failure; both give an empty result with anyRows false and log nothing.
    for (const SearchCriteria& c : {SearchCriteria{{}, QStringLiteral("Rex")},
                                    SearchCriteria{QStringLiteral("Status"), QStringLiteral("All Records"), {},
                                                   kClickToSelect}}) {
        const auto result = RunSearch(c);
        QVERIFY(result && result->entries.isEmpty() && !result->anyRows);
        QVERIFY(SearchResultRows().isEmpty()); // the printable list follows the empty result
    }
    QVERIFY(errorLog().isEmpty());
}

// Breed, colour and cage hold typed apostrophes (doubled here as SQL requires), while names and
// custom fields hold "$". A typed "'" must find both, in exact and contains searches alike, and in
// custom fields found by their caption.
void tst_Search::apostropheInEachColumnsStoredForm()
{
    TestEnv env;
    NewDataFile();
    app().currentUser = std::make_shared<User>();
    app().currentUser->CustomName1 = QStringLiteral("Show name");
    // Breed, colour and cage are stored as typed; names, tag and custom fields with "$".
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, breed, colour, cage, customField1) VALUES "
                                      "('O$Hara', 'Lop''s Best', 'Fawn''s', 'A''1', 'Ma$s Pride'), "
                                      "('Bo', 'Lop', 'Black', '2', '')"));
    const QString breed = QStringLiteral("Lop's Best");
    QVERIFY(DistinctColumnValues(QStringLiteral("tree"), QStringLiteral("Breed"), false).contains(breed));
    QCOMPARE(search(QStringLiteral("Breed"), breed), QStringList{"O'Hara"});
    QCOMPARE(search(QStringLiteral("Status"), kAllRecords, QStringLiteral("Breed"), breed), QStringList{"O'Hara"});
    QCOMPARE(search(QStringLiteral("Status"), kAllRecords, QStringLiteral("Breed"), QStringLiteral("p's B"), false, true),
             QStringList{"O'Hara"});
    QCOMPARE(search(QStringLiteral("Colour"), QStringLiteral("Fawn's")), QStringList{"O'Hara"});
    QCOMPARE(search(QStringLiteral("Cage"), QStringLiteral("A'1")), QStringList{"O'Hara"});
    QCOMPARE(search(QStringLiteral("Name"), QStringLiteral("O'Hara")), QStringList{"O'Hara"});
    QCOMPARE(search(QStringLiteral("Status"), kAllRecords, QStringLiteral("Show name"), QStringLiteral("a's"), false, true),
             QStringList{"O'Hara"});
    QVERIFY(errorLog().isEmpty());
}

// anyRows separates an empty file from one holding only the Unknown placeholder: in both cases no
// entries are listed, but only the second has a selected row in SearchResultRows.
void tst_Search::onlyUnknownRowsStillCountAsFound()
{
    TestEnv env;
    NewDataFile();
    auto none = RunSearch({{}, QStringLiteral("All Records")});
    QVERIFY(none && none->entries.isEmpty() && !none->anyRows);
    addNamed(QStringLiteral("Unknown"));
    auto onlyUnknown = RunSearch({{}, QStringLiteral("All Records")});
    QVERIFY(onlyUnknown && onlyUnknown->entries.isEmpty() && onlyUnknown->anyRows);
    QCOMPARE(SearchResultRows().size(), 1);
}

// Colour values that differ only in letter case or a trailing space collapse into one entry, shown
// here as "Agouti". Blank, space-only, NULL and "unKnown" values are left out, and "$" is shown as
// an apostrophe.
void tst_Search::distinctValues()
{
    TestEnv env;
    NewDataFile();
    app().dbMain->exec(QStringLiteral(
        "INSERT INTO tree (name, colour, dob, deceased, sold, owner) VALUES "
        "('a', 'Agouti', '2025-03-04', 0, 0, -1), ('b', 'AGOUTI', NULL, 0, 0, 0), ('c', 'agouti ', NULL, 0, 0, -1), "
        "('d', 'Black', NULL, 0, 0, 0), ('e', 'unKnown', NULL, 0, 0, -1), ('f', ' ', NULL, 0, 0, -1), "
        "('g', '', NULL, 0, 0, -1), ('h', NULL, NULL, 0, 0, -1), ('i', 'Fawn$s', '2025-03-04', 0, 0, -1)"));

    QCOMPARE(DistinctColumnValues(QStringLiteral("tree"), QStringLiteral("Colour"), false),
             (QStringList{"Agouti", "Black", "Fawn's"}));
    // With true, only rows with deceased 0, sold 0 and owner -1 count, so Black, held only by d
    // whose owner is 0, drops out.
    QCOMPARE(DistinctColumnValues(QStringLiteral("tree"), QStringLiteral("Colour"), true),
             (QStringList{"Agouti", "Fawn's"}));
    // Two rows share 2025-03-04, and it is listed once, in the shown dd/MM/yyyy form.
    QCOMPARE(DistinctColumnValues(QStringLiteral("tree"), QStringLiteral("DOB"), false), QStringList{"04/03/2025"});
    // Outside the supported set nothing runs.
    QCOMPARE(DistinctColumnValues(QStringLiteral("tree"), QStringLiteral("health"), false), QStringList{});
    // A table name with a statement appended gives an empty list, the same as an unsupported
    // column.
    QCOMPARE(DistinctColumnValues(QStringLiteral("tree; DROP TABLE tree"), QStringLiteral("name"), false), QStringList{});
    QCOMPARE(DistinctColumnValues(QStringLiteral("tree"), QStringLiteral("show"), false), QStringList{});
}

// One result uses the singular; zero under My Current Stock adds a hint about the owner box; lines
// are joined with \r\n.
void tst_Search::resultTexts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << 1 << "Sold Stock"
                         << "1 result. Click to view.\r\nDouble click to edit. Right click for options.";
    QTest::newRow("several") << 12 << "My Current Stock"
                             << "12 results. Click to view.\r\nDouble click to edit. Right click for options.";
    QTest::newRow("none in current stock")
        << 0 << "My Current Stock"
        << "No Results found. Try searching by Status is All Records.\r\nOnly records checked \"I am the owner\" can "
           "appear under My Current Stock.";
    QTest::newRow("none") << 0 << "All Records" << "No results found.";
}

// SubjectAnimalText starts from the count and the status. filterShown adds "(list all records)",
// filterOn turns that into "(list my current stock)", and a second field adds "and Name contains"
// or "and Name is", following contains.
void tst_Search::resultTexts()
{
    QFETCH(int, n);
    QFETCH(QString, value1);
    QFETCH(QString, expected);
    QCOMPARE(ResultsFoundText(n, value1), expected);

    SearchSummary s{n, QStringLiteral("Status"), value1};
    const QString head = QStringLiteral("Search Result: %1 records found where Status is \"%2\"").arg(n).arg(value1);
    QCOMPARE(SubjectAnimalText(s), head);
    s.filterShown = true;
    QCOMPARE(SubjectAnimalText(s), head + QStringLiteral(" (list all records)"));
    s.filterOn = true;
    s.field2 = QStringLiteral("Name");
    s.value2 = QStringLiteral("ell");
    s.contains = true;
    QCOMPARE(SubjectAnimalText(s), head + QStringLiteral(" (list my current stock) and Name contains \"ell\""));
    s.contains = false;
    QCOMPARE(SubjectAnimalText(s), head + QStringLiteral(" (list my current stock) and Name is \"ell\""));
}

// Native user settings are pointed at a temporary directory, so the user's own settings are
// neither read nor changed.
void tst_Search::searchPreference()
{
    TestEnv env;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QCOMPARE(GetUserSearchPreference(), QStringLiteral("1")); // never written
    WriteUserSearchPreference(true);
    // true is stored as "Recent"; false as "Search", read back directly from the settings file
    // under Options/Search Preference.
    QCOMPARE(GetUserSearchPreference(), QStringLiteral("Recent"));
    WriteUserSearchPreference(false);
    QCOMPARE(QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon")).value("Options/Search Preference").toString(),
             QStringLiteral("Search"));
}

// No widgets are needed, so the test runs with a core application only.
QTEST_GUILESS_MAIN(tst_Search)
#include "tst_search.moc"
