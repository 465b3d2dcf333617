#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "exchange/FixData.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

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
    void duplicatesDeletedKeepLowestId();
    void duplicatesFailureLeavesNamesAsTheyWere();
    void supportStatementRunsFirstOnly();
    void supportStatementRefusals_data();
    void supportStatementRefusals();
    void supportStatementFailureRollsBack();
};

namespace {
Database& db()
{
    return *app().dbMain;
}

QString errorLog()
{
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void setWords()
{
    User& u = *app().currentUser;
    u.Father = QStringLiteral("Sire");
    u.Mother = QStringLiteral("Dam$s side");
    u.Country = QStringLiteral("United Kingdom");
    u.CustomName3 = QStringLiteral("Ear");
}

QStringList breeds()
{
    return ColumnValues(QStringLiteral("SELECT breed FROM tree ORDER BY id"));
}

// Makes every change of a tree row to that name fail, as a damaged or full file would part-way.
void failRenameTo(const QString& name)
{
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN NEW.name = '%1' "
                             "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                  .arg(name));
}
} // namespace

void tst_FixData::fieldListsFollowTheUsersWords()
{
    TestEnv env;
    NewDataFile();
    setWords();
    QStringList tables;
    for (const FixTable& t : FixTables())
        tables << t.caption;
    QCOMPARE(tables, (QStringList{"Animal Records", "Contacts", "Expenditure", "Reminders", "Vaccinations"}));

    const QList<FixField> fields = FixFields(QStringLiteral("tree"));
    QCOMPARE(fields.size(), 19);
    QCOMPARE(fields[2].caption, QStringLiteral("Colour"));
    QCOMPARE(fields[3].column, QStringLiteral("ps"));
    QCOMPARE(fields[4].caption, QStringLiteral("Dam's side"));
    QCOMPARE(fields[4].column, QStringLiteral("pd"));
    QCOMPARE(fields[9].caption, QStringLiteral("Ear"));
    QCOMPARE(fields[9].column, QStringLiteral("CustomField3"));
    QCOMPARE(fields[10].caption, QString()); // an unnamed custom field keeps its place
    QCOMPARE(FixFields(QStringLiteral("expenditure")).size(), 3);
    QVERIFY(FixFields(QStringLiteral("tree; DROP TABLE tree")).isEmpty());
    app().currentUser->Country = QStringLiteral("United States");
    QCOMPARE(FixFields(QStringLiteral("tree"))[2].caption, QStringLiteral("Color"));
}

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
    QCOMPARE(ColumnValues(QStringLiteral("SELECT colour FROM tree WHERE name = 'A'")), QStringList{"Rex"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT vaccination FROM vaccinations")), QStringList{"Rex"});

    // The hint left in the box is a value like any other: it matches nothing.
    out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Breed"), kReplaceWhatHint, QStringLiteral("Lop"));
    QVERIFY(out.done());
    QCOMPARE(out.rows, 0);

    // An apostrophe matches the stored "$" and a value saved with the apostrophe itself.
    AddAnimal(QStringLiteral("F"), {{"breed", "Jo$s Rex"}});
    AddAnimal(QStringLiteral("G"), {{"breed", "Jo's Rex"}});
    out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Breed"), QStringLiteral("jo's rex"),
                         QStringLiteral("O'Hara"));
    QCOMPARE(out.rows, 2);
    QCOMPARE(breeds().mid(5), (QStringList{"O$Hara", "O$Hara"}));

    // The sex is stored as typed once it reads male or female.
    AddAnimal(QStringLiteral("H"), {{"sex", "doe"}});
    out = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Sex"), QStringLiteral("Doe"), QStringLiteral("FEMALE"));
    QCOMPARE(out.rows, 1);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT sex FROM tree WHERE name = 'H'")), QStringList{"FEMALE"});
    QVERIFY(errorLog().isEmpty());
}

void tst_FixData::replaceRefusesWhatItMustNotWrite_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("text");
    const QString sex = QStringLiteral("Brevalon stores the sex as 'male' or 'female' and displays your chosen sex names "
                                       "from My Settings. You can only replace the sex with 'male' or 'female'.");
    QTest::newRow("sex m") << "tree" << "Sex" << "m" << sex;
    QTest::newRow("sex hint") << "tree" << "Sex" << kReplaceWithHint << sex;
    QTest::newRow("with hint") << "tree" << "Breed" << kReplaceWithHint
                               << "Choose the new value from the With list or type it in.";
    const QString choose = QStringLiteral("Choose a table and a field first.");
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
    AddAnimal(QStringLiteral("A"), {{"sex", "x"}, {"breed", "x"}});
    const QStringList before = TableRows(db(), QStringLiteral("tree"));
    const FixOutcome out = FindAndReplace(table, column, QStringLiteral("x"), with);
    QCOMPARE(out.kind, FixOutcome::Kind::Refused);
    QCOMPARE(out.text, text);
    QCOMPARE(TableRows(db(), QStringLiteral("tree")), before);
    QVERIFY(errorLog().isEmpty());
}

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
    QCOMPARE(out.rows, 2);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT expense_date FROM expenditure ORDER BY id")),
             (QStringList{"2026-03-04", "2026-01-02", "2026-03-04"}));

    out = FindAndReplace(QStringLiteral("expenditure"), QStringLiteral("expense_date"), QStringLiteral("soon"),
                         QStringLiteral("04/03/2026"));
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QCOMPARE(out.text, QStringLiteral("Find & Replace Error 13"));
    QVERIFY2(errorLog().contains(QStringLiteral(" - Find & Replace Error 13 - Data type mismatch")), qPrintable(errorLog()));

    out = FindAndReplace(QStringLiteral("expenditure"), QStringLiteral("category"), QStringLiteral("FEED"),
                         QStringLiteral("Feed"));
    QCOMPARE(out.rows, 2);
    out = FindAndReplace(QStringLiteral("contacts"), QStringLiteral("name"), QStringLiteral("O'Neil"),
                         QStringLiteral("O'Neill"));
    QCOMPARE(out.rows, 1);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM contacts ORDER BY id")), (QStringList{"O$Neill", "Smith"}));
}

void tst_FixData::replaceFailureLeavesFileAsItWas()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"), {{"cage", "1"}});
    AddAnimal(QStringLiteral("B"), {{"cage", "1"}});
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN OLD.name = 'B' "
                             "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    const FixOutcome out =
        FindAndReplace(QStringLiteral("tree"), QStringLiteral("Cage"), QStringLiteral("1"), QStringLiteral("2"));
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QCOMPARE(out.text, QStringLiteral("Find & Replace Error 3000"));
    QCOMPARE(out.detail, QStringLiteral("disk I/O error"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"1", "1"}));
    QVERIFY(errorLog().contains(QStringLiteral("Find & Replace Error 3000 - disk I/O error")));
}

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
    QCOMPARE(ColumnValues(QStringLiteral("SELECT sex FROM tree ORDER BY id")).mid(0, 4),
             (QStringList{"female", "male", "female", "x"}));
}

void tst_FixData::duplicatesNumberedAcrossNames()
{
    TestEnv env;
    NewDataFile();
    for (const char* name : {"Max", "Bella", "bella", "Max", "Émile", "émile", "Bella "})
        AddAnimal(QString::fromUtf8(name));
    db().exec(QStringLiteral("INSERT INTO tree (name) VALUES (NULL), (NULL), ('')"));

    FixOutcome out = MarkDuplicates(false);
    QVERIFY(out.done());
    QCOMPARE(out.rows, 2);
    QCOMPARE(out.text, DuplicatesNumberedText(2));
    QVERIFY(out.text.startsWith(QStringLiteral("2 duplicate records have had a number added")));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Max", "Bella", "bella(1)", "Max(2)", QString::fromUtf8("Émile"), QString::fromUtf8("émile"),
                          "Bella ", "", "", ""}));

    out = MarkDuplicates(false);
    QCOMPARE(out.rows, 0);
    QCOMPARE(out.text, QStringLiteral("No duplicates found"));
}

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
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM weights")), QStringList{"MAX"});
}

void tst_FixData::duplicatesFailureLeavesNamesAsTheyWere()
{
    TestEnv env;
    NewDataFile();
    for (const char* name : {"Bella", "bella", "Max", "Max"})
        AddAnimal(QString::fromUtf8(name));
    failRenameTo(QStringLiteral("Max(2)"));
    const FixOutcome out = MarkDuplicates(false);
    QCOMPARE(out.kind, FixOutcome::Kind::Failed);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Bella", "bella", "Max", "Max"}));
    QVERIFY(errorLog().contains(QStringLiteral("Find duplicates Error 3000 - disk I/O error")));
}

void tst_FixData::supportStatementRunsFirstOnly()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"));
    AddAnimal(QStringLiteral("B"));

    SqlRunOutcome run = RunSupportStatement(QStringLiteral("UPDATE tree SET cage = '7'; DELETE FROM tree"));
    QVERIFY(run.outcome.done());
    QCOMPARE(run.outcome.rows, 2);
    QVERIFY(run.changesData);
    QVERIFY(run.restLeftOut);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"7", "7"}));

    run = RunSupportStatement(QStringLiteral("  update tree set cage = '8' where name = 'a'; -- one animal\n"));
    QCOMPARE(run.outcome.rows, 1);
    QVERIFY(!run.restLeftOut);

    run = RunSupportStatement(QStringLiteral("PRAGMA table_info(tree)"));
    QVERIFY(run.outcome.done());
    QVERIFY(!run.changesData);
    QCOMPARE(run.outcome.rows, 0);

    run = RunSupportStatement(QStringLiteral(" \n "));
    QCOMPARE(run.outcome.kind, FixOutcome::Kind::Refused);
    QCOMPARE(run.outcome.text, QStringLiteral("Please enter an SQL string."));

    // The guard is gone afterwards: the program's own settings and transactions work as before.
    db().exec(QStringLiteral("PRAGMA user_version = 3"));
    QCOMPARE(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), 3);
    QVERIFY(errorLog().isEmpty());
}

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

    const SqlRunOutcome run = RunSupportStatement(statement.contains(QLatin1String("%1")) ? statement.arg(other) : statement);
    QCOMPARE(run.outcome.kind, FixOutcome::Kind::Failed);
    if (!reason.isEmpty())
        QCOMPARE(run.outcome.text, QStringLiteral("Statements with ") + reason + QStringLiteral(" cannot be run here."));
    QVERIFY(!QFile::exists(other));
    QCOMPARE(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), 0);
    QCOMPARE(SchemaStatements(db()), schema);
    // The connection is still usable and inside no transaction of the statement's making.
    AddAnimal(QStringLiteral("B"));
    db().exec(QStringLiteral("BEGIN"));
    db().exec(QStringLiteral("ROLLBACK"));
    QVERIFY(errorLog().isEmpty());
}

void tst_FixData::supportStatementFailureRollsBack()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("A"), {{"cage", "1"}});
    AddAnimal(QStringLiteral("B"), {{"cage", "1"}});
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN OLD.name = 'B' "
                             "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    SqlRunOutcome run = RunSupportStatement(QStringLiteral("UPDATE tree SET cage = '2'"));
    QCOMPARE(run.outcome.kind, FixOutcome::Kind::Failed);
    QCOMPARE(run.outcome.text, QStringLiteral("disk I/O error"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"1", "1"}));
    run = RunSupportStatement(QStringLiteral("UPDATE tree SET cage = '3' WHERE name = 'A'"));
    QVERIFY(run.outcome.done());
    run = RunSupportStatement(QStringLiteral("SELECT nonsense FROM tree"));
    QCOMPARE(run.outcome.text, QStringLiteral("no such column: nonsense"));
}

QTEST_MAIN(tst_FixData)
#include "tst_fixdata.moc"
