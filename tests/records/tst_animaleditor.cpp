/*
 * Tests the animal editor's helpers, each test against a fresh data file. It covers the checks on
 * names and date text, turning an age into a date of birth, and saving an edited record whose new
 * name is carried into every table that holds names and onto the animal's picture files.
 * RenameHerd builds one herd with look-alike names for the rename tests, and names() takes a
 * snapshot of every name column, so a rename can be compared before and after, including when a
 * database trigger aborts it. Further tests cover copying treatments to a new record, the cage
 * list in its four orders, which picture files belong to an animal, and finishing picture renames
 * that were recorded before a crash.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/DataFile.h"
#include "core/Logs.h"
#include "core/PictureRenames.h"
#include "core/User.h"
#include "records/AnimalEditor.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

namespace {

// The current data file's database, valid only after NewDataFile or OpenDataFile has made one.
Database& db()
{
    return *app().dbMain;
}

// Ends with a slash, so file names are appended directly.
QString picturesFolder()
{
    return app().dataFolder + QStringLiteral("my pics/");
}

// Creates the folder if needed and writes the file's own name as its content.
void touch(const QString& file)
{
    QDir().mkpath(picturesFolder());
    QFile f(picturesFolder() + file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file.toUtf8());
}

QStringList pictures()
{
    // Files only, sorted by name with case counted. A blank sorts before (, so Bramble notes.txt
    // comes before Bramble(0).jpg.
    return QDir(picturesFolder()).entryList(QDir::Files, QDir::Name);
}

// Bramble's name in every table that holds names, and the same rows for Brambleton, whose name
// only begins like hers.
struct RenameHerd {
    // env is a member, so it is constructed before this body makes the data file and inserts the
    // rows.
    RenameHerd()
    {
        NewDataFile(QStringLiteral("Rename"));
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        app().currentUser = user;
        // Only Bramble's id is kept, because the journal row and the crash test refer to her by
        // it.
        brambleId = AddAnimal(QStringLiteral("Bramble"), {{"sex", "female"}, {"ps", "Ash"}, {"pd", "Unknown"}});
        AddAnimal(QStringLiteral("Brambleton"), {{"sex", "male"}});
        // Kit's dam is bramble in lower case and his sire is Brambleton. A rename must change the
        // first and leave the second.
        AddAnimal(QStringLiteral("Kit"), {{"sex", "male"}, {"ps", "Brambleton"}, {"pd", "bramble"}});
        AddAnimal(QStringLiteral("Kat"), {{"sex", "female"}, {"ps", "Bramble"}, {"pd", "Clover"}});
        // The same six tables get one row each for Bramble and Brambleton, so every cascade column
        // can show that only the exact name changes.
        for (const QString& name : {QStringLiteral("Bramble"), QStringLiteral("Brambleton")}) {
            db().exec("INSERT INTO weights (name, weight) VALUES (?, '2')", {name});
            db().exec("INSERT INTO expenditure (name, details) VALUES (?, 'feed')", {name});
            db().exec("INSERT INTO soldStock (Dam, Sire, Offspring) VALUES (?, ?, ?)", {name, name, name});
            db().exec("INSERT INTO Breeding (Boar, Sow) VALUES (?, ?)", {name, name});
            db().exec("INSERT INTO Shows (name, show) VALUES (?, 'Spring')", {name});
            db().exec("INSERT INTO vaccinations (name, vaccination, done) VALUES (?, 'RHD', 'n')", {name});
        }
        // The journal refers to Bramble by id, not by name.
        db().exec("INSERT INTO journal (nameId, journalNote) VALUES (?, 'note')", {QString::number(brambleId)});
        // Two slot pictures of Bramble, one of Brambleton, and a file whose name only starts with
        // hers.
        for (const QString& file : {QStringLiteral("Bramble(0).jpg"), QStringLiteral("Bramble(3) [show].jpg"),
                                    QStringLiteral("Brambleton(0).jpg"), QStringLiteral("Bramble notes.txt")})
            touch(file);
    }

    // The record as the editor would hand it over: loaded, then renamed.
    Animal renamed(const QString& newName) const
    {
        // The result is not checked, since Bramble was added by the constructor.
        Animal a;
        a.SetCurrentAnimal(QStringLiteral("Bramble"));
        a.name = newName;
        return a;
    }

    // The names of tree, then for every name column of the cascade how many rows name Bramble,
    // Bracken and Brambleton (letter case ignored).
    static QStringList names()
    {
        // The first four entries are the tree names in id order.
        QStringList all = ColumnValues("SELECT name FROM tree ORDER BY id");
        for (const AnimalNameColumn& c : AnimalNameColumns()) {
            QStringList counts;
            // Each query is built by replacing ? with the quoted name, which gives one count per
            // name.
            for (const char* name : {"Bramble", "Bracken", "Brambleton"})
                counts << ColumnValues(QStringLiteral("SELECT COUNT(*) FROM \"%2\" WHERE \"%1\" = ?").arg(c.column, c.table)
                                     .replace('?', QStringLiteral("'%1'").arg(QLatin1String(name))))
                              .join(QString());
            // For example, tree.ps=1/0/1 means one row names Bramble, none name Bracken and one
            // names Brambleton.
            all << c.table + '.' + c.column + '=' + counts.join('/');
        }
        return all;
    }

    TestEnv env;
    qint64 brambleId = 0;
};

} // namespace

class tst_AnimalEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void illegalNames_data();
    void illegalNames();
    void dateBoxes_data();
    void dateBoxes();
    void ageEstimate_data();
    void ageEstimate();
    void renameCarriesEveryNameAndPicture();
    void failedRenameChangesNothing();
    void pictureThatCannotBeRenamedIsReported();
    void similarRecordGetsTreatments();
    void cageList();
    void picturesBelongByNameAndDigits();
    void renameCutOffByACrashIsFinished();
};

void tst_AnimalEditor::illegalNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refused");
    // The name is checked as a whole: a number with blanks around it is still refused, while a #
    // in front makes it a name.
    const QString numbers = QStringLiteral("set of characters comprised only of numbers");
    QTest::newRow("whole number") << "1234" << numbers;
    QTest::newRow("decimal") << "12.5" << numbers;
    QTest::newRow("blanks around a number") << " 7 " << numbers;
    QTest::newRow("hash makes it a name") << "#1234" << "";
    QTest::newRow("slash") << "A/B" << "/";
    // When several refused characters occur, the one reported is the first in a fixed order, not
    // the first in the name, so A|B\C reports \.
    QTest::newRow("first in the fixed order") << "A|B\\C" << "\\";
    QTest::newRow("colon") << "Ch: Bo" << ":";
    QTest::newRow("double quote") << "Bo \"Jr\"" << "\"";
    QTest::newRow("question mark") << "Who?" << "?";
    QTest::newRow("angle brackets") << "<Bo>" << "<";
    QTest::newRow("apostrophe is fine") << "O'Hara" << "";
    QTest::newRow("carriage return") << "Bo\rJr" << "line break";
    QTest::newRow("line feed") << "Bo\nJr" << "line break";
    QTest::newRow("tab") << "Bo\tJr" << "tab";
    QTest::newRow("NUL") << QString(QStringLiteral("Bo") + QChar(0)) << "control character";
    // Half of a UTF-16 pair has no UTF-8 form: stored, it would come back as another character.
    const QString unstorable = QStringLiteral("character that cannot be stored");
    QTest::newRow("lone high surrogate") << QString(QStringLiteral("Bo") + QChar(0xD83D)) << unstorable;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00) + QStringLiteral("Bo")) << unstorable;
    QTest::newRow("pair the wrong way round") << QString(QStringLiteral("Bo") + QChar(0xDE00) + QChar(0xD83D)) << unstorable;
    // A high surrogate followed by its low one is a proper pair and is accepted.
    QTest::newRow("whole pair is fine") << QString(QStringLiteral("Bo ") + QChar(0xD83D) + QChar(0xDE00)) << "";
    QTest::newRow("words that read as numbers elsewhere") << "inf" << "";
    // An empty name passes this check, and refused is empty for every accepted name.
    QTest::newRow("empty") << "" << "";
}

void tst_AnimalEditor::illegalNames()
{
    QFETCH(QString, name);
    QFETCH(QString, refused);
    TestEnv env;
    QCOMPARE(checkIllegalChr(name), refused);
}

void tst_AnimalEditor::dateBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("after");
    // ValidateDateText may rewrite its argument: empty text and the exact word Unknown become
    // 01/01/1925, and any other text is left as typed.
    QTest::newRow("empty") << "" << true << "01/01/1925";
    QTest::newRow("Unknown") << "Unknown" << true << "01/01/1925";
    // The word must match in case.
    QTest::newRow("unknown in other case") << "unknown" << false << "unknown";
    QTest::newRow("date") << "29/02/2024" << true << "29/02/2024";
    // 31 February does not exist, so the text is refused and left as it is.
    QTest::newRow("no such day") << "31/02/2020" << false << "31/02/2020";
    QTest::newRow("words") << "last spring" << false << "last spring";
}

void tst_AnimalEditor::dateBoxes()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, after);
    TestEnv env;
    QCOMPARE(ValidateDateText(text), valid);
    QCOMPARE(text, after);
}

void tst_AnimalEditor::ageEstimate_data()
{
    QTest::addColumn<QStringList>("age");
    QTest::addColumn<int>("daysBack"); // -1 for no date
    QTest::addColumn<QString>("problem");
    // Days are counted as 365 a year, 30 a month and 7 a week, and each box's limit keeps it
    // within 32,767 days: 89 × 365 = 32485, 1092 × 30 = 32760 and 4681 × 7 = 32767.
    const QString years = "The box \"Years\" takes a whole number from 0 to 89.";
    const QString weeks = "The box \"Weeks\" takes a whole number from 0 to 4,681.";
    const QString tooOld = "The age is more than 32,767 days: please enter a date of birth instead.";
    // 365 + 6 × 30 = 545 days.
    QTest::newRow("1 yr 6 mth") << QStringList{"1", "6", "0"} << 545 << "";
    QTest::newRow("2 weeks") << QStringList{"0", "0", "2"} << 14 << "";
    // Empty and blank boxes count as 0.
    QTest::newRow("empty boxes") << QStringList{"", " ", "2"} << 14 << "";
    // Digits of other scripts are read as numbers: three years gives 3 × 365 = 1095 days.
    QTest::newRow("Arabic-Indic") << QStringList{QString::fromUtf8("٣"), "0", "0"} << 1095 << "";
    QTest::newRow("89 years fits") << QStringList{"89", "0", "0"} << 32485 << "";
    // Each box is within its limit, but 32485 + 10 × 30 = 32785 days passes 32,767, so the total
    // is refused.
    QTest::newRow("89 years 10 months overflows") << QStringList{"89", "10", "0"} << -1 << tooOld;
    // 4682 × 7 = 32774: the weeks box alone is over its limit, so that box is named instead of the
    // total.
    QTest::newRow("one part alone overflows") << QStringList{"0", "0", "4682"} << -1 << weeks;
    QTest::newRow("negative years") << QStringList{"-3", "0", "0"} << -1 << years;
    QTest::newRow("negative week") << QStringList{"0", "0", "-1"} << -1 << weeks;
    QTest::newRow("letter") << QStringList{"1", "x", "0"} << -1
                            << "The box \"Months\" takes a whole number from 0 to 1,092.";
    // Only whole numbers from 0 are accepted, so 1.5 is refused as a years value, like 40000 and
    // -3.
    QTest::newRow("fraction") << QStringList{"1.5", "0", "0"} << -1 << years;
    QTest::newRow("out of 16 bits") << QStringList{"40000", "0", "0"} << -1 << years;
}

void tst_AnimalEditor::ageEstimate()
{
    QFETCH(QStringList, age);
    QFETCH(int, daysBack);
    QFETCH(QString, problem);
    // A fixed today keeps the expected dates independent of the day the test runs.
    const QDate today(2026, 12, 14);
    const AgeEstimate estimate = EstimateDOB(age[0], age[1], age[2], today);
    QCOMPARE(estimate.problem, problem);
    if (daysBack == -1) {
        // When there is a problem, no date is given.
        QVERIFY(!estimate.dob);
    } else {
        QVERIFY(estimate.dob);
        QCOMPARE(*estimate.dob, today.addDays(-daysBack));
    }
}

void tst_AnimalEditor::renameCarriesEveryNameAndPicture()
{
    RenameHerd herd;
    const QStringList before = RenameHerd::names();
    Animal record = herd.renamed(QStringLiteral("Bracken"));
    // The old stored name is passed separately, because the record already holds Bracken.
    QVERIFY(SaveEditedAnimal(record, true, QStringLiteral("Bramble"), NameCarry::Rename));

    const QStringList after = RenameHerd::names();
    // Only Bramble's row changes. Brambleton, whose name merely starts with hers, keeps it.
    QCOMPARE(after.first(4), (QStringList{"Bracken", "Brambleton", "Kit", "Kat"}));
    QCOMPARE(ColumnValues("SELECT ps || '/' || pd FROM tree WHERE name IN ('Kit', 'Kat') ORDER BY id"),
             (QStringList{"Brambleton/Bracken", "Bracken/Clover"}));
    // Four tree names plus 11 cascade columns.
    QCOMPARE(after.size(), 4 + 11);
    for (int i = 4; i < after.size(); ++i) {
        // Every column named Bramble and Brambleton; only Bramble changed.
        const QString name = after.at(i).section('=', 0, 0);
        // tree.pd is the one column where no row names Brambleton.
        const QString brambleton = name == "tree.pd" ? "0" : "1";
        QCOMPARE(before.at(i), name + "=1/0/" + brambleton);
        // Each Bramble count moves to Bracken, and every Brambleton count stays the same.
        QCOMPARE(after.at(i), name + "=0/1/" + brambleton);
    }
    // The journal row keeps Bramble's id, which the rename does not change.
    QCOMPARE(ColumnValues("SELECT nameId FROM journal"), QStringList{QString::number(herd.brambleId)});
    // Both slot pictures are renamed. Bramble notes.txt is not a slot picture, and
    // Brambleton(0).jpg belongs to another animal.
    QCOMPARE(pictures(), (QStringList{"Bracken(0).jpg", "Bracken(3) [show].jpg", "Bramble notes.txt",
                                      "Brambleton(0).jpg"}));
    // A complete rename raises no box.
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_AnimalEditor::failedRenameChangesNothing()
{
    RenameHerd herd;
    // The sixth column of the cascade fails half-way.
    db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON soldStock WHEN NEW.Sire = 'Bracken' "
              "BEGIN SELECT RAISE(ABORT, 'no renaming here'); END");
    const QStringList before = RenameHerd::names();
    Animal record = herd.renamed(QStringLiteral("Bracken"));
    QVERIFY(!SaveEditedAnimal(record, true, QStringLiteral("Bramble"), NameCarry::Rename));
    // The whole cascade is rolled back, including the columns before the failing one, and no
    // picture is renamed.
    QCOMPARE(RenameHerd::names(), before);
    QCOMPARE(pictures(), (QStringList{"Bramble notes.txt", "Bramble(0).jpg", "Bramble(3) [show].jpg",
                                      "Brambleton(0).jpg"}));
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    // One box shows the database's error text.
    QVERIFY(herd.env.prompt().shown.at(0).box.text.contains(QStringLiteral("no renaming here")));
    QFile log(ErrorLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The failure is also written to the error log under the new name.
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Error transfering details for Bracken ")));

    // A failure of the row itself (the last step) undoes the carried names as well.
    db().exec("DROP TRIGGER refuse");
    // This trigger fires only at the tree row itself.
    db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN NEW.name = 'Bracken' "
              "BEGIN SELECT RAISE(ABORT, 'row refused'); END");
    record = herd.renamed(QStringLiteral("Bracken"));
    QVERIFY(!SaveEditedAnimal(record, true, QStringLiteral("Bramble"), NameCarry::Rename));
    QCOMPARE(RenameHerd::names(), before);
    // Pictures are renamed only after the database rename succeeds.
    QVERIFY(pictures().contains(QStringLiteral("Bramble(0).jpg")));
}

void tst_AnimalEditor::pictureThatCannotBeRenamedIsReported()
{
    RenameHerd herd;
    QVERIFY(QDir().mkpath(picturesFolder() + QStringLiteral("Bracken(0).jpg"))); // nothing is ever replaced
    Animal record = herd.renamed(QStringLiteral("Bracken"));
    // The save still succeeds: the database rename is kept, and the blocked picture is only
    // reported.
    QVERIFY(SaveEditedAnimal(record, true, QStringLiteral("Bramble"), NameCarry::Rename));

    QCOMPARE(ColumnValues("SELECT name FROM tree WHERE id = " + QString::number(herd.brambleId)), QStringList{"Bracken"});
    // Bramble(0).jpg keeps its name, while Bramble(3) [show].jpg is renamed. The blocking folder
    // does not appear, because pictures() lists files only.
    QCOMPARE(pictures(), (QStringList{"Bracken(3) [show].jpg", "Bramble notes.txt", "Bramble(0).jpg", "Brambleton(0).jpg"}));
    // One box lists each picture that was left, with the reason.
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Rename Pictures|These pictures of Bramble could not be renamed to Bracken:\r\nBramble(0).jpg: "
                         "a folder named Bracken(0).jpg is in the way."});
}

void tst_AnimalEditor::similarRecordGetsTreatments()
{
    RenameHerd herd;
    // One row under Bramble and one under lower-case bramble, in addition to the RHD row from the
    // herd.
    db().exec("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES "
              "('Bramble', '2026-01-05', 'Myxo', 'y'), ('bramble', NULL, 'Worming', 'n')");
    Animal record = herd.renamed(QStringLiteral("Bryony"));
    // With CopyTreatments, Bryony is saved beside Bramble and gets copies of her vaccination rows.
    QVERIFY(SaveEditedAnimal(record, false, QStringLiteral("Bramble"), NameCarry::CopyTreatments));

    // All three rows are copied in id order, the lower-case one too, each with its due date and
    // done state.
    QCOMPARE(ColumnValues("SELECT vaccination || '|' || IFNULL(duedate, '') || '|' || done FROM vaccinations "
                    "WHERE name = 'Bryony' ORDER BY id"),
             (QStringList{"RHD||n", "Myxo|2026-01-05|y", "Worming||n"}));
    // The source rows are still there.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM vaccinations WHERE name = 'Bramble'"), QStringList{"3"});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE name IN ('Bramble', 'Bryony')"), QStringList{"2"});
    // Weights are not copied, and neither are pictures, since the folder still holds its four
    // files.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM weights WHERE name = 'Bryony'"), QStringList{"0"});
    QCOMPARE(pictures().size(), 4);

    // An animal without treatments gives none, and nothing to report.
    record = herd.renamed(QStringLiteral("Briar"));
    // renamed() loaded Bramble, so the record is reloaded as Kit, who has no vaccination rows,
    // before the new name is set.
    record.SetCurrentAnimal(QStringLiteral("Kit"));
    record.name = QStringLiteral("Briar");
    QVERIFY(SaveEditedAnimal(record, false, QStringLiteral("Kit"), NameCarry::CopyTreatments));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM vaccinations WHERE name = 'Briar'"), QStringList{"0"});
    QVERIFY(herd.env.prompt().shown.isEmpty());
    // Nothing was logged either: the error log file does not exist.
    QVERIFY(!QFile::exists(ErrorLogPath()));
}

void tst_AnimalEditor::cageList()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Cages"));
    auto user = std::make_shared<User>();
    user->Prefix = QStringLiteral("GC,Ch");
    app().currentUser = user;
    // An empty data file gives no rows.
    QVERIFY(CageListRows(CageOrder::Cage).isEmpty());

    const qint64 bramble = AddAnimal(QStringLiteral("Ch Bramble"), {{"cage", "04"}, {"tag", "1123"}});
    const qint64 ash = AddAnimal(QStringLiteral("Ash"), {{"cage", "01"}, {"tag", " "}});
    const qint64 ohara = AddAnimal(QStringLiteral("O$Hara"), {{"cage", "02"}});
    const qint64 loose = AddAnimal(QStringLiteral("Loose"), {{"tag", "T9"}});
    // The prefix Ch from the user's comma-separated list is dropped from the name, and the tag
    // follows in parentheses after two blanks.
    QCOMPARE(CageLine("04", "Ch Bramble", "1123"), QStringLiteral("04\tBramble  (1123)"));

    const auto lines = [](CageOrder order) {
        QStringList list;
        for (const CageListRow& row : CageListRows(order))
            list << row.line + " #" + QString::number(row.id);
        return list;
    };
    const QString b = "04\tBramble  (1123) #" + QString::number(bramble);
    // A tag of one blank is still shown, as ( ).
    const QString a = "01\tAsh  ( ) #" + QString::number(ash);
    // No tag means no parentheses, and the stored $ is shown as an apostrophe.
    const QString o = "02\tO'Hara #" + QString::number(ohara);
    // Without a cage, the line starts with the tab.
    const QString l = "\tLoose  (T9) #" + QString::number(loose);
    // Cage order leaves out Loose, who has no cage.
    QCOMPARE(lines(CageOrder::Cage), (QStringList{a, o, b}));
    QCOMPARE(lines(CageOrder::Names), (QStringList{a, b, o})); // by stored name: "Ch Bramble" before "O$Hara"
    // All keeps the order in which the animals were added.
    QCOMPARE(lines(CageOrder::All), (QStringList{b, a, o, l}));
    // A tag of one blank is no tag to this order; a missing one neither.
    QCOMPARE(lines(CageOrder::Tag), (QStringList{b, l}));
}

void tst_AnimalEditor::picturesBelongByNameAndDigits()
{
    TestEnv env;
    NewDataFile();
    const qint64 bella = AddAnimal(QStringLiteral("Bella"));
    // Bella(UK) starts with Bella, so its pictures must not count as hers.
    AddAnimal(QStringLiteral("Bella(UK)"));
    // A slot is one digit: "(12)" is no slot of Bella's.
    for (const QString& file : {QStringLiteral("Bella(0).jpg"), QStringLiteral("bella(7) [show].jpg"),
                                QStringLiteral("Bella(UK)(0).jpg"), QStringLiteral("Bella(UK)(1).jpg"),
                                QStringLiteral("Bella().jpg"), QStringLiteral("Bella(1x).jpg"),
                                QStringLiteral("Bella(12) [show].jpg")})
        touch(file);
    // The name matches with case ignored, and Bella() and Bella(1x) have no digit slot, so they
    // belong to neither animal.
    QCOMPARE(AnimalPictureFiles(picturesFolder(), QStringLiteral("Bella")),
             (QStringList{"Bella(0).jpg", "bella(7) [show].jpg"}));
    QCOMPARE(AnimalPictureFiles(picturesFolder(), QStringLiteral("Bella(UK)")),
             (QStringList{"Bella(UK)(0).jpg", "Bella(UK)(1).jpg"}));

    // Renaming Bella carries her own pictures and her stored pedigree picture, no one else's.
    db().exec("UPDATE tree SET picture = ? WHERE id = ?", {picturesFolder() + QStringLiteral("Bella(0).jpg"), bella});
    Animal record;
    QVERIFY(record.SetCurrentAnimal(QStringLiteral("Bella")));
    record.name = QStringLiteral("Belle");
    QVERIFY(SaveEditedAnimal(record, true, QStringLiteral("Bella"), NameCarry::Rename));
    // bella(7) [show].jpg became Belle(7) [show].jpg: the new name replaces the old one whatever
    // its case, and the rest of the file name is kept.
    QCOMPARE(pictures(), (QStringList{"Bella().jpg", "Bella(12) [show].jpg", "Bella(1x).jpg", "Bella(UK)(0).jpg",
                                      "Bella(UK)(1).jpg", "Belle(0).jpg", "Belle(7) [show].jpg"}));
    QCOMPARE(ColumnValues("SELECT picture FROM tree WHERE id = " + QString::number(bella)),
             QStringList{picturesFolder() + QStringLiteral("Belle(0).jpg")});
    // The record of planned renames is removed once the renames are done.
    QVERIFY(!QFile::exists(PictureRenameRecordPath()));

    // Deleting Belle offers only her pictures.
    env.prompt().answer(Prompt::Answer::Yes);
    env.prompt().answer(Prompt::Answer::Yes);
    QVERIFY(record.SetCurrentAnimal(QStringLiteral("Belle")));
    record.Delete();
    QCOMPARE(env.prompt().shown.size(), 2);
    // Only Belle's two pictures are gone.
    QCOMPARE(pictures(), (QStringList{"Bella().jpg", "Bella(12) [show].jpg", "Bella(1x).jpg", "Bella(UK)(0).jpg",
                                      "Bella(UK)(1).jpg"}));
}

void tst_AnimalEditor::renameCutOffByACrashIsFinished()
{
    RenameHerd herd;
    const QString path = app().dbMain->path();
    // A crash right after the commit: the record of the renames is there, the files are not renamed.
    PictureRenamePlan plan = PlanPictureRenames(QStringLiteral("Bramble"), QStringLiteral("Bracken"));
    // The plan lists Bramble's two slot pictures, and the fields set here tie it to this data file
    // and this row.
    plan.dataFile = path;
    plan.animalId = herd.brambleId;
    plan.oldStoredName = QStringLiteral("Bramble");
    plan.newStoredName = QStringLiteral("Bracken");
    QCOMPARE(plan.renames.size(), 2);
    // Writes the record of renames, as a save does before its commit.
    RecordPictureRenames(plan);
    // The commit itself: the row now holds the new name.
    db().exec("UPDATE tree SET name = 'Bracken' WHERE id = ?", {herd.brambleId});
    CloseDatabase();
    // The row holds the plan's new name, so the renames are carried out and the record is removed.
    FinishPictureRenames(); // the next start
    QCOMPARE(pictures(), (QStringList{"Bracken(0).jpg", "Bracken(3) [show].jpg", "Bramble notes.txt",
                                      "Brambleton(0).jpg"}));
    QVERIFY(!QFile::exists(PictureRenameRecordPath()));

    // A crash before the commit: the data file still names Bracken, so its pictures keep their names.
    plan = PlanPictureRenames(QStringLiteral("Bracken"), QStringLiteral("Briar"));
    // Without an update, the row still names Bracken, the old name in this plan.
    plan.dataFile = path;
    plan.animalId = herd.brambleId;
    plan.oldStoredName = QStringLiteral("Bracken");
    plan.newStoredName = QStringLiteral("Briar");
    RecordPictureRenames(plan);
    // The row does not hold Briar, so the pictures keep their names and only the record is
    // deleted.
    QVERIFY(OpenDataFile(path, app().dbMain)); // finishes the records of the file it opens
    QVERIFY(!QFile::exists(PictureRenameRecordPath()));
    QVERIFY(pictures().contains(QStringLiteral("Bracken(0).jpg")));
}

QTEST_MAIN(tst_AnimalEditor)
#include "tst_animaleditor.moc"
