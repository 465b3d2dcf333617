/*
 * Tests the program's data-fixing operations against a fresh data file per test. The operations
 * covered are find and replace, set-all status, parent sex checks, duplicate names, one-statement
 * SQL runs, custom field swap and removal, and title separate and join. Each test builds rows with
 * the support helpers and calls one operation. It then checks the FixOutcome kind, text and row
 * count, and compares whole tables before and after so that changes anywhere are caught. Failure
 * cases add SQLite triggers that raise ABORT part-way through a write. They then check that rows,
 * schema, in-memory user settings and the error log match a rollback.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/Logs.h"
#include "core/User.h"
#include "exchange/FixData.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Each slot gets its own TestEnv and a new data file, so tests share no rows; state reached
// through app(), such as the current user and the title list, is also set up again in every test.
class tst_FixData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldListsFollowTheUsersWords();
    void replaceChangesMatchingValuesOnly();
    void replaceRefusesWhatItMustNotWrite_data();
    void replaceRefusesWhatItMustNotWrite();
    void replaceDatesAndOtherTables();
    void replaceFailureLeavesFileAsItWas();
    void statusSetsEveryAnimal();
    void checkSexMakesParentsMaleThenFemale();
    void duplicatesNumberedAcrossNames();
    void duplicatesNumberedPastNamesInUse();
    void duplicatesDeletedKeepLowestId();
    void duplicatesFailureLeavesNamesAsTheyWere();
    void supportStatementRunsFirstOnly();
    void supportStatementRefusals_data();
    void supportStatementRefusals();
    void supportStatementFailureRollsBack();
    void swapCustomFieldsByPosition();
    void swapRefusalsAndFailureChangeNothing();
    void removeCustomFields();
    void removeFailureRestoresFileAndNames();
    void saveTitleListPutsItInUse();
    void titleGoesOnlyAsWholeWord_data();
    void titleGoesOnlyAsWholeWord();
    void separateAndJoinTitles();
    void separateKeepsTitlesThatWouldShareAName();
    void separateAndJoinFailuresChangeNothing();
    void joinUndoesSeparate();
};

namespace {
// The main database of the running app. Helpers and tests write through it directly to set up
// cases that the operations under test then have to handle.
Database& db()
{
    return *app().dbMain;
}

// Returns an empty string when the error log cannot be opened. So "isEmpty" checks pass both when
// nothing was logged and when no log file was ever written.
QString errorLog()
{
    QFile f(ErrorLogPath());
    // Reads the whole log as UTF-8 so that tests can search for a logged "Error 3000 - ..." line.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Sets the user's display words that FixFields uses for captions, so tests can check that field
// lists follow them.
void setWords()
{
    User& u = *app().currentUser;
    u.Father = QStringLiteral("Sire");
    // "$" is how an apostrophe is kept in stored text. fieldListsFollowTheUsersWords expects this
    // caption back as "Dam's side".
    u.Mother = QStringLiteral("Dam$s side");
    // Country picks the spelling of the colour caption: "United Kingdom" gives "Colour" and
    // "United States" gives "Color".
    u.Country = QStringLiteral("United Kingdom");
    // Custom field 3 gets a name, so the caption at fields[9] reads "Ear" while the unnamed field
    // after it stays empty.
    u.CustomName3 = QStringLiteral("Ear");
}

// Breeds in id order, so a test can compare one list position by position against the animals in
// the order they were added.
QStringList breeds()
{
    return ColumnValues(QStringLiteral("SELECT breed FROM tree ORDER BY id"));
}

// Makes every change of a tree row to that name fail, as a damaged or full file would part-way.
void failRenameTo(const QString& name)
{
    // The name is pasted into the SQL inside single quotes, so it must not hold a quote itself.
    // Only updates whose new name equals it abort; updates to other names still go through.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_rename BEFORE UPDATE ON tree WHEN NEW.name = '%1' "
                             "BEGIN SELECT RAISE(ABORT, 'write refused'); END")
                  .arg(name));
}
// Custom fields 1 to 12 named in the settings row and in memory ("Sire" like the father word; 5
// without a name), and filled in two animals.
void customFieldHerd()
{
    // Sets the father word to "Sire" so that custom field 8 carries the same word. The swap test
    // then checks that this does not move the ps column.
    User& u = *app().currentUser;
    u.Father = QStringLiteral("Sire");
    for (int n = 1; n <= 12; ++n) {
        // For n = 8 the name is "Sire", for n = 5 it is an empty QString, and otherwise it is
        // "Name n". Field 5 is therefore the unnamed one that the swap refusals rely on.
        const QString name = n == 8 ? QStringLiteral("Sire") : n == 5 ? QString() : QStringLiteral("Name %1").arg(n);
        u.setCustomName(n, name);
        // The same name goes into the settings row and into memory, so tests can check whether an
        // operation keeps the two in step.
        db().exec(QStringLiteral("UPDATE rozozodu SET %1 = ?").arg(Schema::customName(n)), {name});
    }
    for (const char* animal : {"Bella", "Max"}) {
        // Each animal gets ps "Dad", so later checks can see that ps is left alone by custom field
        // operations.
        const qint64 id = AddAnimal(QString::fromLatin1(animal), {{"ps", "Dad"}});
        for (int n = 1; n <= 12; ++n)
            db().exec(QStringLiteral("UPDATE tree SET %1 = ? WHERE id = ?").arg(Schema::customField(n)),
                      {QStringLiteral("%1 %2").arg(QString::fromLatin1(animal)).arg(n), id});
    }
}

// Builds one flat list of every schema table name, each followed by its rows with the given
// columns left out. Comparing two snapshots then shows that nothing outside those columns changed.
QStringList everyTable(const QStringList& leaveOut = {})
{
    QStringList out;
    // Table order comes from Schema::tables(), so two snapshots taken in the same test line up
    // entry by entry.
    for (const Schema::Table& t : Schema::tables())
        out << t.name << TableRows(db(), t.name, leaveOut);
    return out;
}

QString customValues(int n)
{
    // Joins one custom field across all animals in id order with "/" and writes NULL as "-". With
    // customFieldHerd this gives "Bella 2/Max 2" for field 2, and "-/-" once a field is cleared.
    return db()
        .scalar(QStringLiteral("SELECT group_concat(ifnull(%1, '-'), '/') FROM (SELECT * FROM tree ORDER BY id)")
                    .arg(Schema::customField(n)))
        .toString();
}

QString settingsValue(const QString& column)
{
    // Reads the single settings row, ID 1. A NULL column comes back as an empty QString, which the
    // removal checks compare against.
    return db().scalar(QStringLiteral("SELECT %1 FROM rozozodu WHERE ID = 1").arg(column)).toString();
}
} // namespace

// Checks the table and field lists offered for fixing: their captions, their order and the columns
// behind them.
void tst_FixData::fieldListsFollowTheUsersWords()
{
    TestEnv env;
    NewDataFile();
    setWords();
    QStringList tables;
    for (const FixTable& t : FixTables())
        tables << t.caption;
    QCOMPARE(tables, (QStringList{"Animal Records", "Contacts", "Expenditure", "Reminders", "Vaccinations"}));

    // The tree offers 19 fields in a fixed order. Positions 2, 3, 4, 9 and 10 are checked for
    // their caption or column.
    const QList<FixField> fields = FixFields(QStringLiteral("tree"));
    QCOMPARE(fields.size(), 19);
    QCOMPARE(fields[2].caption, QStringLiteral("Colour"));
    QCOMPARE(fields[3].column, QStringLiteral("ps"));
    QCOMPARE(fields[4].caption, QStringLiteral("Dam's side"));
    QCOMPARE(fields[4].column, QStringLiteral("pd"));
    QCOMPARE(fields[9].caption, QStringLiteral("Ear"));
    QCOMPARE(fields[9].column, QStringLiteral("CustomField3"));
    // Position 10 is custom field 4's slot, so unnamed custom fields do not shift the indexes of
    // the ones after them.
    QCOMPARE(fields[10].caption, QString()); // an unnamed custom field keeps its place
    QCOMPARE(FixFields(QStringLiteral("expenditure")).size(), 3);
    // A table name that is not in the offered list gets no fields at all, even when it starts with
    // a real table's name.
    QVERIFY(FixFields(QStringLiteral("tree; DROP TABLE tree")).isEmpty());
    // Captions are built on each call from the current user, so changing Country changes the next
    // list without reloading anything.
    app().currentUser->Country = QStringLiteral("United States");
    QCOMPARE(FixFields(QStringLiteral("tree"))[2].caption, QStringLiteral("Color"));
}

// Replace matches the whole stored value without regard to case. Here A, B and C ("Rex", "rex",
// "REX") change, while "Rex Lop" and "Mini Rex" do not, giving 3 rows.
void tst_FixData::replaceChangesMatchingValuesOnly()
{
    TestEnv env;
    NewDataFile();
    setWords();
    AddAnimal(QStringLiteral("A"), {{"breed", "Rex"}, {"colour", "Rex"}});
    AddAnimal(QStringLiteral("B"), {{"breed", "rex"}});
    AddAnimal(QStringLiteral("C"), {{"breed", "REX"}});
    AddAnimal(QStringLiteral("D"), {{"breed", "Rex Lop"}});
    AddAnimal(QStringLiteral("E"), {{"breed", "Mini Rex"}});
    db().exec(QStringLiteral("INSERT INTO vaccinations (name, vaccination) VALUES ('A', 'Rex')"));

    FixOutcome out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Breed"), QStringLiteral("Rex"),
                                    QStringLiteral("Mini Rex"));
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("Update successful"));
    QCOMPARE(out.rows, 3);
    QCOMPARE(breeds(), (QStringList{"Mini Rex", "Mini Rex", "Mini Rex", "Rex Lop", "Mini Rex"}));
    // Only the chosen column changes: A's colour, also "Rex", is untouched, and so is the
    // vaccinations row holding "Rex".
    QCOMPARE(ColumnValues(QStringLiteral("SELECT colour FROM tree WHERE name = 'A'")), QStringList{"Rex"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT vaccination FROM vaccinations")), QStringList{"Rex"});

    // The hint left in the box is a value like any other: it matches nothing.
    out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Breed"), kReplaceWhatHint, QStringLiteral("Lop"));
    QVERIFY(out.done());
    // Done with 0 rows, not refused: an unchanged find box is treated as an ordinary search value.
    QCOMPARE(out.rows, 0);

    // An apostrophe matches the stored "$" and a value saved with the apostrophe itself.
    AddAnimal(QStringLiteral("F"), {{"breed", "Jo$s Rex"}});
    AddAnimal(QStringLiteral("G"), {{"breed", "Jo's Rex"}});
    out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Breed"), QStringLiteral("jo's rex"),
                         QStringLiteral("O'Hara"));
    // "jo's rex" matches both the "$" form and the literal apostrophe form, without regard to
    // case, so F and G both change.
    QCOMPARE(out.rows, 2);
    // Written as the breed's editor writes it, as typed; a tag is kept with "$" as its editor keeps it.
    QCOMPARE(breeds().mid(5), (QStringList{"O'Hara", "O'Hara"}));
    db().exec(QStringLiteral("UPDATE tree SET tag = 'T1' WHERE name = 'F'"));
    out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Tag"), QStringLiteral("T1"), QStringLiteral("Jo's"));
    QCOMPARE(out.rows, 1);
    // The tag is written back with "$" in place of the apostrophe, unlike the breed, which keeps
    // "O'Hara" as typed.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT tag FROM tree WHERE name = 'F'")), QStringList{"Jo$s"});

    // The sex is stored as typed once it reads male or female.
    AddAnimal(QStringLiteral("H"), {{"sex", "doe"}});
    // "Doe" matches the stored "doe" without regard to case. "FEMALE" is accepted because it reads
    // as female in any case.
    out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Sex"), QStringLiteral("Doe"), QStringLiteral("FEMALE"));
    QCOMPARE(out.rows, 1);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT sex FROM tree WHERE name = 'H'")), QStringList{"FEMALE"});
    QVERIFY(errorLog().isEmpty());
}

// Each row pairs a table, column and replacement with the exact refusal text. Every case must
// leave the tree untouched and log nothing.
void tst_FixData::replaceRefusesWhatItMustNotWrite_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("text");
    const QString sex = QStringLiteral("Brevalon stores the sex as 'male' or 'female' and displays your chosen sex names "
                                       "from My Settings. You can only replace the sex with 'male' or 'female'.");
    // Only male or female are accepted for the sex. A short form such as "m", or the unchanged
    // With hint, gets the sex message.
    QTest::newRow("sex m") << "tree" << "Sex" << "m" << sex;
    QTest::newRow("sex hint") << "tree" << "Sex" << kReplaceWithHint << sex;
    QTest::newRow("with hint") << "tree" << "Breed" << kReplaceWithHint
                               << "Choose the new value from the With list or type it in.";
    const QString choose = QStringLiteral("Choose a table and a field first.");
    // Column text that is not exactly one offered field, or a field not offered such as name, gets
    // the "choose" message. The same happens for a table outside the list, such as the settings
    // table, or no table at all.
    QTest::newRow("typed field") << "tree" << "Name = 'x', Sex" << "male" << choose;
    QTest::newRow("name not offered") << "tree" << "name" << "x" << choose;
    QTest::newRow("typed table") << "tree SET name = 'x' --" << "Breed" << "x" << choose;
    QTest::newRow("settings table") << "rozozodu" << "fldPrefix" << "x" << choose;
    QTest::newRow("nothing chosen") << "" << "" << "x" << choose;
}

void tst_FixData::replaceRefusesWhatItMustNotWrite()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, with);
    QFETCH(QString, text);
    TestEnv env;
    NewDataFile();
    // Both sex and breed hold "x", so a refused replace of "x" would have had rows to change; an
    // unchanged tree therefore shows the refusal stopped the write.
    AddAnimal(QStringLiteral("A"), {{"sex", "x"}, {"breed", "x"}});
    const QStringList before = TableRows(db(), QStringLiteral("tree"));
    const FixOutcome out = FindAndReplace(table, column, QStringLiteral("x"), with);
    QCOMPARE(out.kind, FixOutcome::Kind::Refused);
    QCOMPARE(out.text, text);
    QCOMPARE(TableRows(db(), QStringLiteral("tree")), before);
    QVERIFY(errorLog().isEmpty());
}

// Date fields take a short date in the herd's order or ISO. Other tables are matched and written
// the same way as the tree.
void tst_FixData::replaceDatesAndOtherTables()
{
    TestEnv env;
    NewDataFile();
    setWords();
    db().exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, category) VALUES "
                             "('A', '2026-02-01', 'Feed'), ('B', '2026-01-02', 'feed'), ('C', '2026-02-01', 'Vet')"));
    db().exec(QStringLiteral("INSERT INTO contacts (name, category) VALUES ('O$Neil', 'Vet'), ('Smith', 'Vets')"));

    // Short dates in the herd's order (day first here), or ISO.
    FixOutcome out = FindAndReplace(QStringLiteral("expenditure"), QStringLiteral("expense_date"),
                                    QStringLiteral("1/2/2026"), QStringLiteral("2026-03-04"));
    // "1/2/2026" is read day first as 1 February 2026, that is 2026-02-01. It matches A and C but
    // not B's 2026-01-02, giving 2 rows.
    QCOMPARE(out.rows, 2);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT expense_date FROM expenditure ORDER BY id")),
             (QStringList{"2026-03-04", "2026-01-02", "2026-03-04"}));

    out = FindAndReplace(QStringLiteral("expenditure"), QStringLiteral("expense_date"), QStringLiteral("soon"),
                         QStringLiteral("04/03/2026"));
    // A value that does not parse as a date is refused before any write. The message quotes the
    // box and shows the expected dd/mm/yyyy pattern.
    QCOMPARE(out.kind, FixOutcome::Kind::Refused);
    QCOMPARE(out.text, QStringLiteral("The box Replace holds \"soon\", which is not a date.\r\nPlease enter the date in "
                                      "date format  - ( dd/mm/yyyy )"));

    out = FindAndReplace(QStringLiteral("expenditure"), QStringLiteral("category"), QStringLiteral("FEED"),
                         QStringLiteral("Feed"));
    // "FEED" matches both "Feed" and "feed"; the case-only difference still counts as a change, so
    // 2 rows are reported.
    QCOMPARE(out.rows, 2);
    out = FindAndReplace(QStringLiteral("contacts"), QStringLiteral("name"), QStringLiteral("O'Neil"),
                         QStringLiteral("O'Neill"));
    QCOMPARE(out.rows, 1);
    // In contacts the apostrophe is written back as "$", the same as in the stored "O$Neil" it
    // matched.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM contacts ORDER BY id")), (QStringList{"O$Neill", "Smith"}));
}

void tst_FixData::replaceFailureLeavesFileAsItWas()
{
    // The trigger lets A's update through but aborts on B. Both cages still reading "1" shows that
    // the whole replace was rolled back, not just the failed row.
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"), {{"cage", "1"}});
    AddAnimal(QStringLiteral("B"), {{"cage", "1"}});
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN OLD.name = 'B' "
                             "BEGIN SELECT RAISE(ABORT, 'write refused'); END"));
    const FixOutcome out =
        FindAndReplace(QStringLiteral("tree"), QStringLiteral("Cage"), QStringLiteral("1"), QStringLiteral("2"));
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    // The outcome keeps the general message in text and the database's own message in detail; the
    // log line joins the two with " - ".
    QCOMPARE(out.text, QStringLiteral("Find & Replace Error 3000"));
    QCOMPARE(out.detail, QStringLiteral("write refused"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"1", "1"}));
    QVERIFY(errorLog().contains(QStringLiteral("Find & Replace Error 3000 - write refused")));
}

// Status choices set one column on every animal to one value: here -1 for a set flag and 0 for a
// cleared one.
void tst_FixData::statusSetsEveryAnimal()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"), {{"deceased", -1}, {"sold", -1}});
    AddAnimal(QStringLiteral("B"), {{"deceased", 0}, {"sold", 0}});
    QStringList captions;
    for (const StatusChoice& c : StatusChoices())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{"I am the breeder", "I am the owner", "I am not the breeder", "I am not the owner",
                                    "Sold", "Not sold", "Deceased", "Not deceased"}));

    // Choice 7, "Not deceased", sets deceased to 0 on both animals and leaves sold as it was, so A
    // stays -1.
    FixOutcome out = SetStatusOfAll(StatusChoices().at(7));
    QVERIFY(out.done());
    QCOMPARE(out.rows, 2);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT deceased FROM tree")), (QStringList{"0", "0"}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT sold FROM tree")), (QStringList{"-1", "0"}));
    SetStatusOfAll(StatusChoices().at(0));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT breeder FROM tree")), (QStringList{"-1", "-1"}));

    // A choice outside the list names no column.
    out = SetStatusOfAll({QStringLiteral("Name = 'x', Sex"), QStringLiteral("Name"), 0});
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QCOMPARE(out.text, QStringLiteral("Fix Data (Name = 'x', Sex) Error 5"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree")), (QStringList{"A", "B"}));
}

// Animals named as ps are made male and then those named as pd are made female, so one used as
// both ends up female. Names are matched without regard to case, and "$" matches too.
void tst_FixData::checkSexMakesParentsMaleThenFemale()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("Both"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Sire$s Pride"), {{"sex", ""}});
    AddAnimal(QStringLiteral("Mum"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Nobody"), {{"sex", "x"}});
    AddAnimal(QStringLiteral("Kit 1"), {{"ps", "both"}, {"pd", "Mum"}});
    AddAnimal(QStringLiteral("Kit 2"), {{"ps", "Sire$s Pride"}, {"pd", "BOTH"}});
    const FixOutcome out = CheckParentsSex();
    QVERIFY(out.done());
    // Row by row: "Both" is used as ps and then as pd, so it ends female; "Sire$s Pride" had no
    // sex and becomes male; "Mum" goes from male to female; "Nobody" is no parent and keeps "x".
    QCOMPARE(ColumnValues(QStringLiteral("SELECT sex FROM tree ORDER BY id")).mid(0, 4),
             (QStringList{"female", "male", "female", "x"}));
}

// Numbering puts "(n)" after each later copy of a name, with n being that copy's place among all
// duplicates found. Here bella gets 1 and the second Max gets 2.
void tst_FixData::duplicatesNumberedAcrossNames()
{
    TestEnv env;
    NewDataFile();
    for (const char* name : {"Max", "Bella", "bella", "Max", "Émile", "émile", "Bella "})
        AddAnimal(QString::fromUtf8(name));
    // NULL and empty names are never treated as duplicates of each other, so the three added here
    // stay as they are.
    db().exec(QStringLiteral("INSERT INTO tree (name) VALUES (NULL), (NULL), ('')"));

    FixOutcome out = MarkDuplicates(false);
    QVERIFY(out.done());
    QCOMPARE(out.rows, 2);
    QCOMPARE(out.text, DuplicatesNumberedText(2));
    QVERIFY(out.text.startsWith(QStringLiteral("2 duplicate records have had a number added")));
    // "Émile" and "émile" are not duplicates: only ASCII letters compare without case here. "Bella
    // " differs because of its trailing blank.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Max", "Bella", "bella(1)", "Max(2)", QString::fromUtf8("Émile"), QString::fromUtf8("émile"),
                          "Bella ", "", "", ""}));

    // A second run finds nothing, since every numbered name is now unique. It reports this with a
    // plain text of its own and 0 rows.
    out = MarkDuplicates(false);
    QCOMPARE(out.rows, 0);
    QCOMPARE(out.text, QStringLiteral("No duplicates found"));
}

// A number already in use, compared without case, is skipped. BELLA tries 1 (taken by bella(1))
// and 2 (taken by Bella(2)), so it gets 3. The second Max tries 2, finds MAX(2), and gets 3.
void tst_FixData::duplicatesNumberedPastNamesInUse()
{
    TestEnv env;
    NewDataFile();
    for (const char* name : {"Bella", "BELLA", "bella(1)", "Bella(2)", "Max", "Max", "MAX(2)"})
        AddAnimal(QString::fromLatin1(name));

    const FixOutcome out = MarkDuplicates(false);
    QCOMPARE(out.text, DuplicatesNumberedText(2));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Bella", "BELLA(3)", "bella(1)", "Bella(2)", "Max", "Max(3)", "MAX(2)"}));
    // The column compares as the file does: no name is held twice.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(DISTINCT name) FROM tree")), QStringList{"7"});
}

// Deleting keeps the lowest id of each name group, compared without case. Here max and Bella stay,
// while MAX, bella and Max go: 3 rows.
void tst_FixData::duplicatesDeletedKeepLowestId()
{
    TestEnv env;
    NewDataFile();
    const qint64 max = AddAnimal(QStringLiteral("max"));
    AddAnimal(QStringLiteral("Bella"));
    AddAnimal(QStringLiteral("MAX"));
    AddAnimal(QStringLiteral("bella"));
    AddAnimal(QStringLiteral("Max"));
    db().exec(QStringLiteral("INSERT INTO weights (name) VALUES ('MAX')"));

    const FixOutcome out = MarkDuplicates(true);
    QCOMPARE(out.rows, 3);
    QCOMPARE(out.text, QStringLiteral("3 duplicate records have been deleted."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT id || name FROM tree ORDER BY id")),
             (QStringList{QString::number(max) + "max", QString::number(max + 1) + "Bella"}));
    // Only tree rows are deleted. A weights row under a deleted animal's name is left in place.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM weights")), QStringList{"MAX"});
}

void tst_FixData::duplicatesFailureLeavesNamesAsTheyWere()
{
    TestEnv env;
    NewDataFile();
    for (const char* name : {"Bella", "bella", "Max", "Max"})
        AddAnimal(QString::fromUtf8(name));
    // Numbering would rename the second Max to Max(2), and that write aborts. bella, already
    // renamed to bella(1) by then, must be put back as well.
    failRenameTo(QStringLiteral("Max(2)"));
    const FixOutcome out = MarkDuplicates(false);
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Bella", "bella", "Max", "Max"}));
    QVERIFY(errorLog().contains(QStringLiteral("Find duplicates Error 3000 - write refused")));
}

// Only the first statement of a script runs. The outcome says whether it changes data and whether
// more than a trailing comment was left unrun.
void tst_FixData::supportStatementRunsFirstOnly()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"));
    AddAnimal(QStringLiteral("B"));

    // The UPDATE runs on both rows and the DELETE after the semicolon is never run, so both rows
    // are still there with cage 7.
    SqlRunOutcome run = RunSupportStatement(QStringLiteral("UPDATE tree SET cage = '7'; DELETE FROM tree"));
    QVERIFY(run.outcome.done());
    QCOMPARE(run.outcome.rows, 2);
    QVERIFY(run.changesData);
    QVERIFY(run.restLeftOut);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"7", "7"}));

    // Leading blanks and a comment after the semicolon do not count as a left-out rest. name = 'a'
    // matches A, so the column compares without case.
    run = RunSupportStatement(QStringLiteral("  update tree set cage = '8' where name = 'a'; -- one animal\n"));
    QCOMPARE(run.outcome.rows, 1);
    QVERIFY(!run.restLeftOut);

    // A statement that returns rows but writes nothing reports done, 0 rows and no data change.
    run = RunSupportStatement(QStringLiteral("PRAGMA table_info(tree)"));
    QVERIFY(run.outcome.done());
    QVERIFY(!run.changesData);
    QCOMPARE(run.outcome.rows, 0);

    // Text that is only whitespace is refused with a prompt and never reaches the database.
    run = RunSupportStatement(QStringLiteral(" \n "));
    QCOMPARE(run.outcome.kind, FixOutcome::Kind::Refused);
    QCOMPARE(run.outcome.text, QStringLiteral("Please enter an SQL string."));

    // The guard is gone afterwards: the program's own settings and transactions work as before.
    // (The pragma the guard refused, written with the herd's own identity, which it keeps.)
    const int identity = db().scalar(QStringLiteral("PRAGMA user_version")).toInt();
    db().exec(QStringLiteral("PRAGMA user_version = %1").arg(identity));
    QCOMPARE(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), identity);
    QVERIFY(errorLog().isEmpty());
}

// Each row is a statement that must fail with a message naming what kind of statement it is. "%1"
// becomes a path inside the test's home folder.
void tst_FixData::supportStatementRefusals_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("reason");
    QTest::newRow("attach") << "ATTACH DATABASE '%1' AS other" << "ATTACH or DETACH";
    QTest::newRow("detach") << "DETACH DATABASE main" << "ATTACH or DETACH";
    QTest::newRow("extension") << "SELECT load_extension('%1')" << "load_extension";
    QTest::newRow("pragma write") << "PRAGMA user_version = 9" << "PRAGMA user_version";
    QTest::newRow("pragma call") << "PRAGMA journal_mode(OFF)" << "PRAGMA journal_mode";
    QTest::newRow("schema") << "PRAGMA writable_schema = 1" << "PRAGMA writable_schema";
    QTest::newRow("begin") << "BEGIN" << "BEGIN, COMMIT, ROLLBACK or SAVEPOINT";
    QTest::newRow("commit") << "COMMIT" << "BEGIN, COMMIT, ROLLBACK or SAVEPOINT";
    QTest::newRow("savepoint") << "RELEASE brevalon_step_1" << "BEGIN, COMMIT, ROLLBACK or SAVEPOINT";
    QTest::newRow("vacuum into") << "VACUUM INTO '%1'" << QString();
}

void tst_FixData::supportStatementRefusals()
{
    QFETCH(QString, statement);
    QFETCH(QString, reason);
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"));
    const QString other = env.home() + QStringLiteral("/other.db");
    const QStringList schema = SchemaStatements(db());
    const int identity = db().scalar(QStringLiteral("PRAGMA user_version")).toInt(); // the herd's own

    // The path is filled in only for rows that hold "%1"; the others run as written.
    const SqlRunOutcome run = RunSupportStatement(statement.contains(QLatin1String("%1")) ? statement.arg(other) : statement);
    QCOMPARE(run.outcome.kind, FixOutcome::Kind::Failed);
    if (!reason.isEmpty())
        QCOMPARE(run.outcome.text, QStringLiteral("Statements with ") + reason + QStringLiteral(" cannot be run here."));
    // No second file may exist afterwards, which checks that ATTACH, load_extension and VACUUM
    // INTO wrote nothing there.
    QVERIFY(!QFile::exists(other));
    QCOMPARE(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), identity);
    QCOMPARE(SchemaStatements(db()), schema);
    // The connection is still usable and inside no transaction of the statement's making.
    AddAnimal(QStringLiteral("B"));
    // BEGIN followed by ROLLBACK succeeds only if no transaction is still open from the refused
    // statement.
    db().exec(QStringLiteral("BEGIN"));
    db().exec(QStringLiteral("ROLLBACK"));
    QVERIFY(errorLog().isEmpty());
}

// A statement that fails part-way is rolled back whole. The database's message becomes the outcome
// text, and later runs work as before.
void tst_FixData::supportStatementFailureRollsBack()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"), {{"cage", "1"}});
    AddAnimal(QStringLiteral("B"), {{"cage", "1"}});
    // Aborts when B is updated, after A's row may already have changed, so both cages reading "1"
    // shows the rollback.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN OLD.name = 'B' "
                             "BEGIN SELECT RAISE(ABORT, 'write refused'); END"));
    SqlRunOutcome run = RunSupportStatement(QStringLiteral("UPDATE tree SET cage = '2'"));
    QCOMPARE(run.outcome.kind, FixOutcome::Kind::Failed);
    QCOMPARE(run.outcome.text, QStringLiteral("write refused"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"1", "1"}));
    run = RunSupportStatement(QStringLiteral("UPDATE tree SET cage = '3' WHERE name = 'A'"));
    QVERIFY(run.outcome.done());
    // A compile error is reported with SQLite's message as it stands.
    run = RunSupportStatement(QStringLiteral("SELECT nonsense FROM tree"));
    QCOMPARE(run.outcome.text, QStringLiteral("no such column: nonsense"));
}

// Swapping positions 2 and 8 exchanges both the animals' values and the field names, in the
// settings row and in memory. Nothing else in any table changes.
void tst_FixData::swapCustomFieldsByPosition()
{
    TestEnv env;
    NewDataFile();
    customFieldHerd();
    const QStringList others = everyTable({"customField2", "customField8", "fldCustomName2", "fldCustomName8"});

    const FixOutcome out = SwapCustomFieldPositions(2, 8);
    QVERIFY(out.done());
    // The swap completes, but the outcome text asks for the file to be closed and reopened.
    QCOMPARE(out.text, QStringLiteral("You must close this database and re-open it for this operation to complete."));
    QCOMPARE(customValues(2), QStringLiteral("Bella 8/Max 8"));
    QCOMPARE(customValues(8), QStringLiteral("Bella 2/Max 2"));
    QCOMPARE(settingsValue("fldCustomName2"), QStringLiteral("Sire"));
    QCOMPARE(settingsValue("fldCustomName8"), QStringLiteral("Name 2"));
    // A field named like the father word is that field: the parents stay where they are.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ps FROM tree")), (QStringList{"Dad", "Dad"}));
    QCOMPARE(everyTable({"customField2", "customField8", "fldCustomName2", "fldCustomName8"}), others);
    // The names in memory follow the settings row.
    QCOMPARE(app().currentUser->CustomName2, QStringLiteral("Sire"));
    QCOMPARE(app().currentUser->CustomName8, QStringLiteral("Name 2"));
    // No prompt is shown; the text is only returned in the outcome.
    QVERIFY(env.prompt().shown.isEmpty());
}

// Bad swap requests are refused without writing, and a swap that fails part-way restores data,
// schema and memory.
void tst_FixData::swapRefusalsAndFailureChangeNothing()
{
    TestEnv env;
    NewDataFile();
    customFieldHerd();
    const QStringList schema = SchemaStatements(db());
    const QStringList rows = everyTable();
    // Refused pairs: the same field twice, a pair with unnamed field 5 in either order, and
    // positions outside 1 to 12.
    const std::pair<int, int> refusals[] = {{3, 3}, {2, 5}, {5, 2}, {0, 2}, {2, 13}};
    for (const auto& [a, b] : refusals) {
        const FixOutcome out = SwapCustomFieldPositions(a, b);
        QCOMPARE(out.kind, FixOutcome::Kind::Refused);
        QVERIFY(!out.text.isEmpty());
    }
    // The message names the unnamed field whichever side of the pair it is on.
    QCOMPARE(SwapCustomFieldPositions(5, 2).text,
             QStringLiteral("Custom field 5 has no name: only named custom fields can be swapped."));
    QCOMPARE(SwapCustomFieldPositions(3, 3).text, QStringLiteral("Choose two different custom fields to swap."));

    // The settings row cannot lose its column once the animals' columns are swapped: neither changes.
    db().exec(QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON rozozodu BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    const QStringList withTrigger = SchemaStatements(db());
    const FixOutcome out = SwapCustomFieldPositions(2, 8);
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QVERIFY(out.text.startsWith(QStringLiteral("Swap Custom Fields Error ")));
    // The schema matches what it was with the trigger added, so a rebuild during the swap did not
    // drop the trigger or leave other changes.
    QCOMPARE(SchemaStatements(db()), withTrigger);
    db().exec(QStringLiteral("DROP TRIGGER keep"));
    QCOMPARE(SchemaStatements(db()), schema);
    QCOMPARE(everyTable(), rows);
    // The in-memory name of field 2 is still the old one after the failure.
    QCOMPARE(app().currentUser->CustomName2, QStringLiteral("Name 2"));
}

// Removing one position clears that field's values and name in the file but not in memory.
// Position 0 clears all 12 fields, in memory too.
void tst_FixData::removeCustomFields()
{
    TestEnv env;
    NewDataFile();
    customFieldHerd();
    const QStringList others = everyTable({"customField3", "fldCustomName3"});

    FixOutcome out = RemoveCustomFieldAt(3);
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("Field Removed"));
    // Both animals' field 3 is now NULL, written as "-" by customValues.
    QCOMPARE(customValues(3), QStringLiteral("-/-"));
    QCOMPARE(settingsValue("fldCustomName3"), QString());
    QCOMPARE(everyTable({"customField3", "fldCustomName3"}), others);
    QCOMPARE(app().currentUser->CustomName3, QStringLiteral("Name 3")); // until the file opens again

    out = RemoveCustomFieldAt(0);
    QVERIFY(out.done());
    for (int n = 1; n <= 12; ++n) {
        QCOMPARE(customValues(n), QStringLiteral("-/-"));
        QCOMPARE(settingsValue(Schema::customName(n)), QString());
        QCOMPARE(app().currentUser->customName(n), QString());
    }
    // Names and ps survive removing every custom field.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ps FROM tree ORDER BY id")), (QStringList{"BellaDad", "MaxDad"}));
    // A negative position is refused, not taken as "all".
    QCOMPARE(RemoveCustomFieldAt(-1).kind, FixOutcome::Kind::Refused);
    QVERIFY(env.prompt().shown.isEmpty());
}

// The trigger reads fldCustomName3, which makes removing field 3 fail. Removing all fields hits
// the same field, so both calls must fail alike.
void tst_FixData::removeFailureRestoresFileAndNames()
{
    TestEnv env;
    NewDataFile();
    customFieldHerd();
    db().exec(QStringLiteral("CREATE TRIGGER keep AFTER UPDATE ON rozozodu BEGIN SELECT NEW.fldCustomName3; END"));
    const QStringList schema = SchemaStatements(db());
    const QStringList rows = everyTable();

    for (int position : {3, 0}) {
        // Cleared each time round so that the count below covers only this call.
        env.prompt().shown.clear();
        const FixOutcome out = RemoveCustomFieldAt(position);
        QCOMPARE(out.kind, FixOutcome::Kind::Failed);
        QCOMPARE(out.detail, QStringLiteral("Custom field 3 could not be removed."));
        // Exactly one prompt is shown per failure, so removing all fields stops at field 3 and
        // does not report field by field.
        QCOMPARE(env.prompt().shown.size(), 1); // the deletion's own report
        QCOMPARE(SchemaStatements(db()), schema);
        QCOMPARE(everyTable(), rows);
        // Field 1 would have been cleared before field 3 when removing all fields, so its name
        // still in memory shows the names were put back.
        QCOMPARE(app().currentUser->CustomName1, QStringLiteral("Name 1"));
        QCOMPARE(app().currentUser->CustomName3, QStringLiteral("Name 3"));
    }
}

// Saving stores the list as typed in the settings row and in memory, and the parsed list takes
// effect at once.
void tst_FixData::saveTitleListPutsItInUse()
{
    TestEnv env;
    NewDataFile();
    const FixOutcome out = SaveTitleList(QStringLiteral("GR CH,CH,Jo's"));
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("Titles Saved"));
    QCOMPARE(settingsValue("fldPrefix"), QStringLiteral("GR CH,CH,Jo's"));
    QCOMPARE(app().currentUser->Prefix, QStringLiteral("GR CH,CH,Jo's"));
    // In this test and in separateAndJoinTitles the list comes out as CH, Jo's, GR CH, whatever
    // order it was typed in.
    QCOMPARE(app().titleList, (QStringList{"CH", "Jo's", "GR CH"}));

    // With the settings row locked, the database's message is returned and neither Prefix nor the
    // list in use changes.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON rozozodu BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    QCOMPARE(SaveTitleList(QStringLiteral("X")).text, QStringLiteral("locked"));
    QCOMPARE(app().currentUser->Prefix, QStringLiteral("GR CH,CH,Jo's"));
    QCOMPARE(app().titleList, (QStringList{"CH", "Jo's", "GR CH"}));
}

// WithoutTitle drops a title only when it stands as a whole word followed by more of the name. It
// matches case exactly, removes repeats and trims blanks.
void tst_FixData::titleGoesOnlyAsWholeWord_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("front") << "GR CH Bella" << "GR CH" << "Bella";
    QTest::newRow("middle") << "Bella CH Two" << "CH" << "Bella Two";
    // "CH" inside "RICH" is not a whole word, so the value stays unchanged.
    QTest::newRow("inside a word") << "RICH Boy" << "CH" << "RICH Boy";
    QTest::newRow("other case") << "Ch Bella" << "CH" << "Ch Bella";
    // A title at the very end, with nothing after it, stays; compare "middle", where words follow
    // it.
    QTest::newRow("at the end") << "Bella CH" << "CH" << "Bella CH";
    QTest::newRow("twice") << "CH CH Bella" << "CH" << "Bella";
    // The title is matched in its stored "$" form against a stored value.
    QTest::newRow("stored apostrophe") << "Jo$s Bella" << "Jo$s" << "Bella";
    QTest::newRow("blanks around") << "  CH Bella  " << "CH" << "Bella";
}

void tst_FixData::titleGoesOnlyAsWholeWord()
{
    QFETCH(QString, value);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(WithoutTitle(value, title), expected);
}

// Separate strips listed titles from names into prefix and renames every link to those animals in
// the linked tables. Join puts the prefix back at the front.
void tst_FixData::separateAndJoinTitles()
{
    TestEnv env;
    NewDataFile();
    // fldPrefix is set to "Old" so the test can show that Separate uses its own list without
    // saving it.
    db().exec(QStringLiteral("UPDATE rozozodu SET fldPrefix = 'Old'"));
    AddAnimal(QStringLiteral("GR CH Bella"));
    AddAnimal(QStringLiteral("Kit"), {{"ps", "GR CH Bella"}, {"pd", "Jo$s Star"}});
    // This animal's old prefix "Old" is replaced by the title found in its name.
    AddAnimal(QStringLiteral("Bella CH Two"), {{"prefix", "Old"}});
    for (const char* name : {"RICH Boy", "Ch Bella", "Bella CH"})
        AddAnimal(QString::fromLatin1(name));
    AddAnimal(QStringLiteral("Jo$s Star"));
    db().exec(QStringLiteral("INSERT INTO soldstock (Dam, Offspring) VALUES ('GR CH Bella', 'CH Kit')"));
    db().exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow) VALUES ('RICH Boy', 'GR CH Bella')"));
    for (const char* table : {"weights", "vaccinations", "expenditure", "shows"})
        db().exec(QStringLiteral("INSERT INTO %1 (name) VALUES ('GR CH Bella')").arg(QString::fromLatin1(table)));

    FixOutcome out = SeparateTitles(QStringLiteral("CH,GR CH,Jo's"));
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("All listed titles separated from all records and stored in Prefix field. See Help "
                                      "if titles remain or outcome is not as expected."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || ifnull(prefix, '') FROM tree ORDER BY id")),
             (QStringList{"Bella|GR CH", "Kit|", "Bella Two|CH", "RICH Boy|", "Ch Bella|", "Bella CH|", "Star|Jo's"}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ps || '|' || pd FROM tree WHERE name = 'Kit'")), QStringList{"Bella|Star"});
    // Offspring "CH Kit" loses its title although no animal carries that name.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT Dam || '|' || Offspring FROM soldstock")), QStringList{"Bella|Kit"});
    // Boar "RICH Boy" holds no whole-word title, so only Sow changes.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT Boar || '|' || Sow FROM Breeding")), QStringList{"RICH Boy|Bella"});
    for (const char* table : {"weights", "vaccinations", "expenditure", "shows"})
        QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM %1").arg(QString::fromLatin1(table))), QStringList{"Bella"});
    // The list is in use at once, though not saved.
    QCOMPARE(app().titleList, (QStringList{"CH", "Jo's", "GR CH"}));
    QCOMPARE(settingsValue("fldPrefix"), QStringLiteral("Old"));

    // Join writes each prefix in front of its name. The moved-out "CH" returns at the front,
    // giving "CH Bella Two", and the name keeps "$" for the apostrophe.
    out = JoinTitles();
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("Titles in Prefix field have been joined to beginning of names. See Help if "
                                      "outcome is not as expected."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || ifnull(prefix, '') FROM tree ORDER BY id")),
             (QStringList{"GR CH Bella|", "Kit|", "CH Bella Two|", "RICH Boy|", "Ch Bella|", "Bella CH|", "Jo$s Star|"}));
    // Links follow back to the joined names, with "$" restored.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ps || '|' || pd FROM tree WHERE name = 'Kit'")),
             QStringList{"GR CH Bella|Jo$s Star"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT Boar || '|' || Sow FROM Breeding")), QStringList{"RICH Boy|GR CH Bella"});
    QVERIFY(env.prompt().shown.isEmpty());
    QVERIFY(errorLog().isEmpty());
}

// A title stays in a name when taking it out would leave two animals, compared without case, under
// one name. The result lists those names.
void tst_FixData::separateKeepsTitlesThatWouldShareAName()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("CH Bella"));
    AddAnimal(QStringLiteral("bella"));
    AddAnimal(QStringLiteral("GR CH Max"));
    // GR CH Max comes first by id and takes "Max", so this one would clash and keeps its title.
    AddAnimal(QStringLiteral("CH Max"));          // would take Max after GR CH Max
    AddAnimal(QStringLiteral("CH Star"));         // a name two records share moves as one
    AddAnimal(QStringLiteral("CH STAR"));
    AddAnimal(QStringLiteral("CH Ace"));          // shares a name with one that has no title
    // "Ch" is not the listed case, so this animal has no title to take out. Its name still equals
    // "CH Ace" without case, so CH Ace stays as well.
    AddAnimal(QStringLiteral("Ch ACE"));
    AddAnimal(QStringLiteral("Kit"), {{"ps", "gr CH max"}, {"pd", "CH Bella"}});
    AddAnimal(QStringLiteral("Pip"), {{"ps", "ch max"}, {"pd", "CH STAR"}});
    db().exec(QStringLiteral("INSERT INTO soldstock (Dam, Sire, Offspring) VALUES ('CH Bella', 'GR CH Max', 'CH Rex')"));
    db().exec(QStringLiteral("INSERT INTO weights (name) VALUES ('CH Bella'), ('bella'), ('GR CH Max'), ('CH Ace')"));

    const FixOutcome out = SeparateTitles(QStringLiteral("CH,GR CH"));
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("All listed titles separated from all records and stored in Prefix field. See Help "
                                      "if titles remain or outcome is not as expected.\r\n\r\n3 names kept their "
                                      "titles because another animal has, or would then have, the same name: CH Bella, "
                                      "CH Max, CH Ace."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || ifnull(prefix, '') FROM tree ORDER BY id")),
             (QStringList{"CH Bella|", "bella|", "Max|GR CH", "CH Max|", "Star|CH", "STAR|CH", "CH Ace|", "Ch ACE|",
                          "Kit|", "Pip|"}));
    // Eight distinct names: Star/STAR and CH Ace/Ch ACE each still count once, as they did before,
    // and no new clash appears.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(DISTINCT name) FROM tree")), QStringList{"8"});
    // Links follow the animal they named: to the new name, or to the kept one.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ps || '|' || pd FROM tree WHERE ps IS NOT NULL ORDER BY id")),
             (QStringList{"Max|CH Bella", "ch max|STAR"}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT Dam || '|' || Sire || '|' || Offspring FROM soldstock")),
             QStringList{"CH Bella|Max|Rex"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM weights ORDER BY id")),
             (QStringList{"CH Bella", "bella", "Max", "CH Ace"}));

    // Nothing left to separate: a second run changes nothing and keeps saying why.
    const QStringList rows = everyTable();
    // The kept names are worked out again on each run, so the same text comes back while the table
    // snapshot stays the same.
    QCOMPARE(SeparateTitles(QStringLiteral("CH,GR CH")).text, out.text);
    QCOMPARE(everyTable(), rows);
}

// A failure in a linked table undoes the whole Separate, and a failing rename undoes the whole
// Join.
void tst_FixData::separateAndJoinFailuresChangeNothing()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("CH Bella"));
    AddAnimal(QStringLiteral("Max"), {{"prefix", "GC"}});
    db().exec(QStringLiteral("INSERT INTO shows (name) VALUES ('CH Bella')"));
    // The shows row is updated only after tree names change, so unchanged rows show that the
    // earlier writes were rolled back.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON shows BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QStringList rows = everyTable();

    FixOutcome out = SeparateTitles(QStringLiteral("CH"));
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QCOMPARE(out.text, QStringLiteral("Separate Titles Error 3000"));
    QCOMPARE(everyTable(), rows);

    // Join would write "GC Max"; aborting that write must leave every table as it was before the
    // Separate call too.
    failRenameTo(QStringLiteral("GC Max"));
    out = JoinTitles();
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QCOMPARE(everyTable(), rows);
    QVERIFY(errorLog().contains(QStringLiteral("Join Titles Error 3000 - write refused")));
}

// Join puts back what Separate took: the names and every link to them. A joined name another
// animal already has is refused for that animal, and the result says which kept their names.
void tst_FixData::joinUndoesSeparate()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("CH Bella"), {{"sex", "female"}});
    AddAnimal(QStringLiteral("GR CH Max"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Kit"), {{"ps", "GR CH Max"}, {"pd", "CH Bella"}});
    db().exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow) VALUES ('GR CH Max', 'CH Bella')"));
    db().exec(QStringLiteral("INSERT INTO soldstock (Dam, Sire, Offspring) VALUES ('CH Bella', 'GR CH Max', 'Kit')"));
    for (const char* table : {"weights", "vaccinations", "expenditure", "shows"})
        db().exec(QStringLiteral("INSERT INTO %1 (name) VALUES ('CH Bella')").arg(QString::fromLatin1(table)));
    // Snapshot without the prefix column, so a Separate followed by a Join must restore every
    // other column in every table.
    const QStringList before = everyTable({QStringLiteral("prefix")});

    QVERIFY(SeparateTitles(QStringLiteral("CH,GR CH")).done());
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"Bella", "Max", "Kit"}));
    FixOutcome out = JoinTitles();
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("Titles in Prefix field have been joined to beginning of names. See Help if "
                                      "outcome is not as expected."));
    QCOMPARE(everyTable({QStringLiteral("prefix")}), before);
    // After a clean Join no prefix is left on any animal.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT DISTINCT ifnull(prefix, '') FROM tree")), QStringList{""});

    // Meanwhile another animal took the name a join would give: that one keeps its name and
    // title, and says so; no two animals share a name.
    QVERIFY(SeparateTitles(QStringLiteral("CH,GR CH")).done());
    // The new animal takes "CH Bella", the name that joining Bella would produce.
    AddAnimal(QStringLiteral("CH Bella"));
    out = JoinTitles();
    QVERIFY(out.done());
    QCOMPARE(out.text, QStringLiteral("Titles in Prefix field have been joined to beginning of names. See Help if "
                                      "outcome is not as expected.\r\n\r\n1 animal kept its name and its prefix "
                                      "because another animal already has the joined name: Bella."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || ifnull(prefix, '') FROM tree ORDER BY id")),
             (QStringList{"Bella|CH", "GR CH Max|", "Kit|", "CH Bella|"}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(DISTINCT name) FROM tree")), QStringList{"4"});
    // Links to the kept name stay with it.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ps || '|' || pd FROM tree WHERE ps IS NOT NULL ORDER BY id")),
             (QStringList{"GR CH Max|Bella"}));
    // Links that pointed at "Bella" stay with the animal that kept that name, not the new "CH
    // Bella".
    QCOMPARE(ColumnValues(QStringLiteral("SELECT Boar || '|' || Sow FROM Breeding")), QStringList{"GR CH Max|Bella"});
}

// Generates main() to run every slot of tst_FixData.
QTEST_MAIN(tst_FixData)
#include "tst_fixdata.moc"
