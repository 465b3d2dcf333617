/*
 * Exercises saving, loading and deleting Animal records against a fresh data file for each test.
 * Each test builds rows through the support helpers or raw SQL, then drives Animal::save, Delete,
 * DeleteCurrentAnimal or updateField. It then reads tree, soldstock and the other tables back
 * directly, and checks the boxes the scripted prompt recorded and the error and save logs. Answers
 * to boxes are queued on the prompt before the call that shows them, in the order the boxes
 * appear. Shared state lives in app() and is rebuilt by init and dropped by cleanup around every
 * test.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/RecentList.h"
#include "support/BadDisks.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>
#include <memory>

// Qt Test runs each private slot as one test, calling init before it and cleanup after it.
class tst_AnimalSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newRecordStoresEveryColumn();
    void dateColumns_data();
    void dateColumns();
    void renameMovesParentLinks();
    void failedRenameLeavesEveryTable();
    void replaceWritesOnlyItsOwnRow();
    void replaceOfMissingRowIsAFailure();
    void replaceOfRowRenamedMeanwhileIsRefused();
    void soldStockRow();
    void noCurrentAnimal();

    void deleteCurrentAnimalWithPictures();
    void deleteOfRecordNeverLoaded();
    void failedPictureDeleteEndsTheRound();

    void updateField();

private:
    // Owns the environment for one test; it exists only between init and cleanup.
    std::unique_ptr<TestEnv> m_env;
    // Pictures folder under the data folder, ending in a slash so a file name can be appended
    // directly.
    QString m_pics;
    // Usable only while m_env is set, that is inside a test.
    ScriptedPrompt& prompt() { return m_env->prompt(); }
    void touch(const QString& fileName);
};

namespace {
// The column name is spliced into the SQL and the id bound, so one helper reads any tree column.
// The delete tests treat an invalid result as a row that no longer exists.
QVariant stored(qint64 id, const QString& column)
{
    return app().dbMain->scalar(QStringLiteral("SELECT \"%1\" FROM tree WHERE id = ?").arg(column), {id});
}

// Gives an empty string when the file cannot be opened, so a missing log fails the contains and
// endsWith checks instead of stopping the run.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Name lookup is expected to ignore case and to match a real apostrophe against the stored $, as
// the callers with o'malley and Pip's Joy rely on. qFatal ends the whole run, not just the current
// test, when the record does not load.
Animal loaded(const QString& name)
{
    Animal a;
    if (!a.SetCurrentAnimal(name))
        qFatal("no animal %s", qPrintable(name));
    return a;
}

// The returned pointer is the current animal itself, so edits made through it are edits to what
// save and DeleteCurrentAnimal see as current.
std::shared_ptr<Animal> makeCurrent(const QString& name)
{
    app().currentAnimal = std::make_shared<Animal>(loaded(name));
    return app().currentAnimal;
}
} // namespace

// m_pics is derived from app().dataFolder only after NewDataFile has run, and the folder is
// created so picture files can be touched.
void tst_AnimalSave::init()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    m_pics = app().dataFolder + QStringLiteral("my pics/");
    QDir().mkpath(m_pics);
    // Boxes raised while setting up are dropped, so each test counts only its own.
    prompt().shown.clear();
}

void tst_AnimalSave::cleanup()
{
    // Tears down the environment so the next init starts from nothing.
    m_env.reset();
}

// A failed open is recorded as a failure, but QVERIFY returns only from this helper, so the
// calling test goes on.
void tst_AnimalSave::touch(const QString& fileName)
{
    QFile f(m_pics + fileName);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Apostrophes in most text fields show which columns are stored with $ in their place. Name, tag,
// callname and the custom fields are; sex, prefix and suffix keep the apostrophe.
void tst_AnimalSave::newRecordStoresEveryColumn()
{
    Animal a;
    a.name = QStringLiteral("O'Malley");
    a.Sex = QStringLiteral("Fe'male");
    a.Cage = QStringLiteral("05");
    a.Tag = QStringLiteral("T'A");
    a.CallName = QStringLiteral("Mal'");
    a.CustomField1 = QStringLiteral("left 'ear'");
    a.CustomField4 = QStringLiteral("four'");
    a.CustomField12 = QStringLiteral("twelve'");
    a.Prefix = QStringLiteral("GR'CH");
    a.Suffix = QStringLiteral("of Hill's");
    a.DOB = QStringLiteral("03/02/2024");
    a.Deceased = true;
    a.DateDeceased = QStringLiteral("05/06/2026");
    a.Breeder = true;
    a.Leased = true;
    a.Notes = QStringLiteral("not written by save");

    // false with no old name saves as a new row, and the third argument turns on the error box and
    // log for failures.
    QVERIFY(a.save(false, QString(), true));
    QVERIFY(prompt().shown.isEmpty());
    // Empty colour, breed, sire and dam become "Unknown" in the record and in the row.
    QCOMPARE(a.Colour, QStringLiteral("Unknown"));
    QCOMPARE(a.Breed, QStringLiteral("Unknown"));
    QCOMPARE(a.PS, QStringLiteral("Unknown"));
    QCOMPARE(a.PD, QStringLiteral("Unknown"));
    // save fills ID from the inserted row, and dbName holds the name in its stored form.
    QVERIFY(a.ID > 0);
    QCOMPARE(a.dbName, QStringLiteral("O$Malley"));

    // dob turns day/month/year text into year-month-day, so 03/02/2024 becomes 2024-02-03, while
    // dateDeceased keeps the text as given. True flags are stored as -1 and false ones as 0.
    // notes, health and coi must stay null, so Notes set above is not written by this save.
    const QList<std::pair<QString, QVariant>> expected{
        {"name", "O$Malley"},      {"colour", "Unknown"},   {"breed", "Unknown"},     {"ps", "Unknown"},
        {"pd", "Unknown"},         {"sex", "Fe'male"},      {"cage", "05"},           {"tag", "T$A"},
        {"callname", "Mal$"},      {"customField1", "left $ear$"}, {"customField4", "four$"},
        {"customField12", "twelve$"}, {"prefix", "GR'CH"},  {"suffix", "of Hill's"},  {"dob", "2024-02-03"},
        {"deceased", -1},          {"dateDeceased", "05/06/2026"}, {"sold", 0},       {"datesold", QVariant()},
        {"breeder", -1},           {"owner", 0},            {"leased", -1},           {"notes", QVariant()},
        {"health", QVariant()},    {"coi", QVariant()}};
    for (const auto& [column, value] : expected) {
        const QVariant v = stored(a.ID, column);
        // A null expectation demands a null column, not empty text; other values compare as text,
        // so -1 also matches an integer column.
        if (value.isNull())
            QVERIFY2(v.isNull(), qPrintable(column));
        else
            QCOMPARE(v.toString(), value.toString());
    }

    // What was saved loads back as it was given.
    const Animal back = loaded(QStringLiteral("o'malley"));
    // The reload by a lower-case name finds the O$Malley row, and $ turns back into the apostrophe
    // in Tag, CallName and CustomField1.
    QCOMPARE(back.ID, a.ID);
    QCOMPARE(back.Tag, a.Tag);
    QCOMPARE(back.CallName, a.CallName);
    QCOMPARE(back.CustomField1, a.CustomField1);
    QCOMPARE(back.Cage, a.Cage);
    QCOMPARE(back.DOB, a.DOB);
    QCOMPARE(back.Deceased, true);
    QCOMPARE(back.Leased, true);
    QCOMPARE(back.Owner, false);
}

// Each row gives the text put in both DOB and DateSold, what the dob and datesold columns must
// then hold, and what both fields load back as.
void tst_AnimalSave::dateColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("column");
    QTest::addColumn<QString>("loadsAs");
    // 2024 is a leap year, so 29/02/2024 is a real date and round-trips unchanged.
    QTest::newRow("date") << "29/02/2024" << QVariant("2024-02-29") << "29/02/2024";
    // A real date is stored, yet it loads back as Unknown rather than as the date.
    QTest::newRow("no-date marker") << "01/01/1925" << QVariant("1925-01-01") << "Unknown";
    QTest::newRow("empty") << "" << QVariant() << "";
    QTest::newRow("Unknown") << "Unknown" << QVariant() << "";
    // 31 February does not exist, so it is stored as null and loads as empty, like the empty and
    // Unknown inputs.
    QTest::newRow("no date at all") << "31/02/2024" << QVariant() << "";
}

void tst_AnimalSave::dateColumns()
{
    QFETCH(QString, text);
    QFETCH(QVariant, column);
    QFETCH(QString, loadsAs);
    Animal a;
    a.name = QStringLiteral("Pip");
    a.DOB = text;
    a.DateSold = text;
    QVERIFY(a.save(false, QString(), true));
    for (const QString& c : {QStringLiteral("dob"), QStringLiteral("datesold")}) {
        const QVariant v = stored(a.ID, c);
        // Nullness is compared first, so empty text in the column cannot pass for null.
        QCOMPARE(v.isNull(), column.isNull());
        if (!column.isNull())
            QCOMPARE(v.toString(), column.toString());
    }
    const Animal back = loaded(QStringLiteral("Pip"));
    QCOMPARE(back.DOB, loadsAs);
    QCOMPARE(back.DateSold, loadsAs);
}

// Renaming Bella to Belle rewrites ps and pd wherever they equal Bella in any letter case, as with
// Kid2's BELLA and bella. A name that only begins with it, such as Bellamy, is left alone, and the
// Breeding and soldstock rows keep the old name.
void tst_AnimalSave::renameMovesParentLinks()
{
    const qint64 bella = AddAnimal("Bella", {{"ps", "Max"}, {"pd", "Rosa"}});
    const qint64 kid1 = AddAnimal("Kid1", {{"ps", "Max"}, {"pd", "Bella"}});
    const qint64 kid2 = AddAnimal("Kid2", {{"ps", "BELLA"}, {"pd", "bella"}});
    const qint64 other = AddAnimal("Other", {{"ps", "Bellamy"}, {"pd", "Rosa"}});
    app().dbMain->exec("INSERT INTO Breeding (Boar, Sow) VALUES ('Max', 'Bella')");
    app().dbMain->exec("INSERT INTO soldstock (Offspring, Dam) VALUES ('Kid1', 'Bella')");
    const QStringList breedingBefore = TableRows(*app().dbMain, "Breeding");
    const QStringList soldBefore = TableRows(*app().dbMain, "soldstock");
    AddToRecentList("Bella");
    AddToRecentList("Kid1");

    std::shared_ptr<Animal> a = makeCurrent("Bella");
    a->name = QStringLiteral("Belle");
    // true with the old name Bella makes this a replace of the loaded row, not a new insert.
    QVERIFY(a->save(true, QStringLiteral("Bella"), true));
    QVERIFY(prompt().shown.isEmpty());

    QCOMPARE(stored(bella, "name").toString(), QStringLiteral("Belle"));
    QCOMPARE(stored(bella, "ps").toString(), QStringLiteral("Max"));
    QCOMPARE(stored(kid1, "pd").toString(), QStringLiteral("Belle"));
    QCOMPARE(stored(kid1, "ps").toString(), QStringLiteral("Max"));
    QCOMPARE(stored(kid2, "ps").toString(), QStringLiteral("Belle"));
    QCOMPARE(stored(kid2, "pd").toString(), QStringLiteral("Belle"));
    QCOMPARE(stored(other, "ps").toString(), QStringLiteral("Bellamy"));
    QCOMPARE(TableRows(*app().dbMain, "Breeding"), breedingBefore);
    QCOMPARE(TableRows(*app().dbMain, "soldstock"), soldBefore);
    // The old name leaves the recent list; the saved (current) animal is on top.
    QVERIFY(!app().recentNames.contains("Bella"));
    QCOMPARE(app().recentNames.first(), QStringLiteral("Belle"));
    QVERIFY(app().recentNames.contains("Kid1"));
}

void tst_AnimalSave::failedRenameLeavesEveryTable()
{
    AddAnimal("Bella", {{"colour", "Red"}});
    AddAnimal("Kid1", {{"ps", "Bella"}, {"pd", "Bella"}});
    // The dam links cannot move: the sire links have already moved when this fails.
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE UPDATE OF pd ON tree WHEN NEW.pd = 'Belle' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The snapshot is taken after the trigger is created, so it is the state the failed save must
    // return to.
    const QStringList before = TableRows(*app().dbMain, "tree");
    AddToRecentList("Bella");

    std::shared_ptr<Animal> a = makeCurrent("Bella");
    a->name = QStringLiteral("Belle");
    a->Colour = QStringLiteral("Blue");
    a->Sold = true;
    // The trigger aborts the pd update after the ps update has run. Comparing tree with the
    // snapshot therefore proves the ps change was undone too. Although Sold is set, no soldstock
    // row may appear, and Bella must stay in the recent list.
    QVERIFY(!a->save(true, QStringLiteral("Bella"), true));

    QCOMPARE(TableRows(*app().dbMain, "tree"), before);
    QCOMPARE(app().dbMain->scalar("SELECT COUNT(*) FROM soldstock").toInt(), 0);
    QVERIFY(app().recentNames.contains("Bella"));
    QCOMPARE(prompt().shown.size(), 1);
    const Prompt::Box box = prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Brevalon"));
    QCOMPARE(box.icon, Prompt::Icon::Critical);
    // The text leads with the number 3000 and a CRLF, and carries the trigger's own message.
    QVERIFY2(box.text.startsWith("3000\r\n") && box.text.contains("refused"), qPrintable(box.text));
    QVERIFY(readFile(ErrorLogPath()).contains(" - Save animal error 3000 - "));

    // Without PromptOnError nothing is shown or logged.
    QFile::remove(ErrorLogPath());
    prompt().shown.clear();
    QVERIFY(!a->save(true, QStringLiteral("Bella"), false));
    QVERIFY(prompt().shown.isEmpty());
    QVERIFY(!QFile::exists(ErrorLogPath()));
    // Repeating the refused save still leaves tree as it was.
    QCOMPARE(TableRows(*app().dbMain, "tree"), before);
}

// Two rows share the name Bella. The load lands on the later one after a duplicate-name box, and
// the replace must write by id so the first row keeps Red.
void tst_AnimalSave::replaceWritesOnlyItsOwnRow()
{
    const qint64 first = AddAnimal("Bella", {{"colour", "Red"}});
    const qint64 second = AddAnimal("Bella", {{"colour", "Black"}});
    prompt().answer(Prompt::Answer::Ok); // the duplicate-name box of the load
    Animal a = loaded("Bella");
    QCOMPARE(a.ID, second);
    a.Colour = QStringLiteral("White");
    QVERIFY(a.save(true, QStringLiteral("Bella"), true));
    QCOMPARE(stored(second, "colour").toString(), QStringLiteral("White"));
    QCOMPARE(stored(first, "colour").toString(), QStringLiteral("Red"));
}

// The row is deleted behind the open record, so the replace has nothing to update, and that must
// count as a failure, not as a save.
void tst_AnimalSave::replaceOfMissingRowIsAFailure()
{
    const qint64 id = AddAnimal("Bella");
    makeCurrent("Bella");
    // A copy, so the edits below change this local record and not the current animal.
    Animal a = *app().currentAnimal;
    app().dbMain->exec("DELETE FROM tree WHERE id = ?", {id});
    a.Sold = true;
    a.Colour = QStringLiteral("Blue");

    QVERIFY(!a.save(true, QStringLiteral("Bella"), true));
    // The replace does not recreate the missing row.
    QCOMPARE(app().dbMain->scalar("SELECT COUNT(*) FROM tree").toInt(), 0);
    // The sale row follows only a written record.
    QCOMPARE(app().dbMain->scalar("SELECT COUNT(*) FROM soldstock").toInt(), 0);
    QCOMPARE(prompt().shown.size(), 1);
    const Prompt::Box box = prompt().shown.first().box;
    // Unlike the database-error box in failedRenameLeavesEveryTable, this one is titled Error and
    // names the record before the number.
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.icon, Prompt::Icon::Critical);
    QVERIFY2(box.text.startsWith("Record failed to save - Bella\r\nError Number: 3000\r\n"), qPrintable(box.text));
    QVERIFY(readFile(ErrorLogPath()).contains(" - Save Animal Error 3000 - "));
    // Bella is expected at the head of the recent list even though nothing was written.
    QCOMPARE(app().recentNames.first(), QStringLiteral("Bella"));

    // A record never loaded has no row to replace either.
    prompt().shown.clear();
    // A default record has no row to replace. The save fails, and with the third argument false it
    // shows nothing.
    Animal fresh;
    fresh.name = QStringLiteral("Nobody");
    QVERIFY(!fresh.save(true, QStringLiteral("Nobody"), false));
    QVERIFY(prompt().shown.isEmpty());
}

// The row is renamed to Bea under the open record. A save that still gives Bella as the old name
// must change nothing: not the row, and not Kit's pd, which says Bella.
void tst_AnimalSave::replaceOfRowRenamedMeanwhileIsRefused()
{
    const qint64 id = AddAnimal("Bella");
    AddAnimal("Kit", {{"pd", "Bella"}});
    AddAnimal("Kat", {{"pd", "Bea"}});
    makeCurrent("Bella");
    Animal a = *app().currentAnimal;
    app().dbMain->exec("UPDATE tree SET name = 'Bea' WHERE id = ?", {id}); // renamed elsewhere
    a.name = QStringLiteral("Belle");

    QVERIFY(!a.save(true, QStringLiteral("Bella"), true));
    // ifnull turns a null pd into empty text, so every row reads as name:pd.
    QCOMPARE(ColumnValues("SELECT name || ':' || ifnull(pd, '') FROM tree ORDER BY id"),
             (QStringList{"Bea:", "Kit:Bella", "Kat:Bea"}));
    QCOMPARE(prompt().messages(),
             QStringList{"Error|Record failed to save - Belle\r\nIts name in the data file is no longer Bella: it was "
                         "changed after the record was opened here. Open the record again to edit it."});

    // Saved under the name it bears now, it is written.
    QVERIFY(a.save(true, QStringLiteral("Bea"), true));
    // With its current name Bea given, the replace renames the row to Belle and moves Kat's pd
    // along, while Kit's Bella stays. The record's empty pd is written as Unknown.
    QCOMPARE(ColumnValues("SELECT name || ':' || ifnull(pd, '') FROM tree ORDER BY id"),
             (QStringList{"Belle:Unknown", "Kit:Bella", "Kat:Belle"}));
}

// Saving a sold animal adds one soldstock row built from the record. Offspring and Dam use the $
// form, DOB is copied as typed, and DateSold is stored as year-month-day, so 10/12/2026 becomes
// 2026-12-10.
void tst_AnimalSave::soldStockRow()
{
    // Stored with $ and loaded by a real apostrophe, so the lookup must match the stored form.
    AddAnimal("Pip$s Joy", {{"ps", "Max"}, {"pd", "Rosa"}});
    Animal a = loaded("Pip's Joy");
    a.Sold = true;
    a.DOB = QStringLiteral("03/02/2024");
    a.DateSold = QStringLiteral("10/12/2026");
    a.Colour = QStringLiteral("Red");
    a.Breed = QStringLiteral("Rex");
    QVERIFY(a.save(true, a.name, true));

    auto soldRows = [] { return app().dbMain->query("SELECT * FROM soldstock ORDER BY ID"); };
    QList<QSqlRecord> rows = soldRows();
    QCOMPARE(rows.size(), 1);
    const QSqlRecord& r = rows.first();
    QCOMPARE(r.value("Offspring").toString(), QStringLiteral("Pip$s Joy"));
    QCOMPARE(r.value("Sire").toString(), QStringLiteral("Max"));
    QCOMPARE(r.value("Dam").toString(), QStringLiteral("Rosa"));
    QCOMPARE(r.value("DOB").toString(), QStringLiteral("03/02/2024"));
    QCOMPARE(r.value("DateSold").toString(), QStringLiteral("2026-12-10"));
    QCOMPARE(r.value("Breed").toString(), QStringLiteral("Rex"));
    QCOMPARE(r.value("Colour").toString(), QStringLiteral("Red"));
    // A new sale row starts with SoldTo as a single space and no address.
    QCOMPARE(r.value("SoldTo").toString(), QStringLiteral(" "));
    QVERIFY(r.value("Address").toString().isEmpty());

    // The buyer recorded by the sale editor stays; the animal's own values follow the record.
    app().dbMain->exec("UPDATE soldstock SET SoldTo = 'Ann', Address = 'Hill Farm'");
    a.Colour = QStringLiteral("Blue");
    a.PD = QStringLiteral("Dot's");
    a.DateSold = QStringLiteral("Unknown");
    // The second save updates the existing row rather than adding one. PD Dot's lands as Dot$s,
    // and DateSold Unknown becomes 1925-01-01.
    QVERIFY(a.save(true, a.name, true));
    rows = soldRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("SoldTo").toString(), QStringLiteral("Ann"));
    QCOMPARE(rows.first().value("Address").toString(), QStringLiteral("Hill Farm"));
    QCOMPARE(rows.first().value("Colour").toString(), QStringLiteral("Blue"));
    QCOMPARE(rows.first().value("Dam").toString(), QStringLiteral("Dot$s"));
    QCOMPARE(rows.first().value("DateSold").toString(), QStringLiteral("1925-01-01"));

    // Taking the sale back keeps the row.
    a.Sold = false;
    // Clearing Sold leaves the sale row in place.
    QVERIFY(a.save(true, a.name, true));
    QCOMPARE(soldRows().size(), 1);
    QVERIFY(prompt().shown.isEmpty());
}

// With no current animal, saving a new record must still succeed and must leave the recent list as
// it was.
void tst_AnimalSave::noCurrentAnimal()
{
    app().currentAnimal.reset();
    const QStringList recent = app().recentNames;
    Animal a;
    a.name = QStringLiteral("Litter 1");
    QVERIFY(a.save(false, QString(), true));
    QVERIFY(prompt().shown.isEmpty());
    QCOMPARE(app().recentNames, recent);
    QCOMPARE(app().dbMain->scalar("SELECT COUNT(*) FROM tree WHERE name = 'Litter 1'").toInt(), 1);
}

// Deleting asks once for the record, then once for each matching picture. Bo(0).jpg and bo(3)
// [Show].jpg match; Bob(1).jpg, Bo.jpg without a number, and the .png do not.
void tst_AnimalSave::deleteCurrentAnimalWithPictures()
{
    const qint64 bo = AddAnimal("Bo");
    const qint64 bob = AddAnimal("Bob", {{"ps", "Bo"}});
    app().dbMain->exec("INSERT INTO weights (name, weight) VALUES ('Bo', '1')");
    for (const char* file : {"Bo(0).jpg", "bo(3) [Show].jpg", "Bob(1).jpg", "Bo.jpg", "Bo(1).png"})
        touch(QString::fromLatin1(file));
    makeCurrent("Bo");

    prompt().answer(Prompt::Answer::Yes); // delete the record
    prompt().answer(Prompt::Answer::Yes); // Bo(0).jpg
    prompt().answer(Prompt::Answer::No);  // bo(3) [Show].jpg
    DeleteCurrentAnimal();

    const QString question = QStringLiteral("Delete Picture|Do you want to delete the picture %1 from the Brevalon "
                                            "'My Pics' folder?\r\nThis won't affect your original source copy of the "
                                            "picture.");
    QCOMPARE(prompt().messages(),
             (QStringList{"Delete Record?|Are you sure you want to permanently remove Bo from the database?",
                          question.arg("Bo(0).jpg"), question.arg("bo(3) [Show].jpg")}));
    // Picture questions use Yes/No buttons and no icon.
    QCOMPARE(prompt().shown.at(1).box.buttons, Prompt::Buttons::YesNo);
    QCOMPARE(prompt().shown.at(1).box.icon, Prompt::Icon::None);
    // stored gives an invalid value once the row is gone.
    QVERIFY(!stored(bo, "id").isValid());
    QCOMPARE(stored(bob, "ps").toString(), QStringLiteral("Bo")); // links and other tables stay
    QCOMPARE(app().dbMain->scalar("SELECT COUNT(*) FROM weights").toInt(), 1);
    // The save log's last line records the deletion by name.
    QVERIFY(readFile(SaveLogPath()).endsWith(" - Deleted: Bo\r\n"));
    // Only the picture answered Yes is removed; the one answered No stays with the files never
    // offered.
    QVERIFY(!QFile::exists(m_pics + "Bo(0).jpg"));
    for (const char* file : {"bo(3) [Show].jpg", "Bob(1).jpg", "Bo.jpg", "Bo(1).png"})
        QVERIFY2(QFile::exists(m_pics + QString::fromLatin1(file)), file);
}

// A record never loaded must delete nothing. The Bo row stays, no save log is written, no box
// shows, and (1).jpg, which has no name before its bracket, stays.
void tst_AnimalSave::deleteOfRecordNeverLoaded()
{
    AddAnimal("Bo");
    touch("(1).jpg");
    Animal a;
    a.Delete();
    QCOMPARE(app().dbMain->scalar("SELECT COUNT(*) FROM tree").toInt(), 1);
    QVERIFY(!QFile::exists(SaveLogPath()));
    QVERIFY(prompt().shown.isEmpty());
    QVERIFY(QFile::exists(m_pics + "(1).jpg"));
}

void tst_AnimalSave::failedPictureDeleteEndsTheRound()
{
    AddAnimal("Bo");
    ReadOnlyFolder folder(m_pics);
    READ_ONLY_OR_SKIP(folder);
    touch("Bo(0).jpg");
    touch("Bo(1).jpg");
    // The files are created before sealing, since a sealed folder refuses new files.
    folder.seal();
    Animal a = loaded("Bo");
    // A single Yes is queued, for the first box.
    prompt().answer(Prompt::Answer::Yes);
    a.Delete();

    QCOMPARE(app().dbMain->scalar("SELECT COUNT(*) FROM tree").toInt(), 0);
    // Only two boxes appear: the answered one and the failure report, with none about Bo(1).jpg.
    // The record row is already gone.
    QCOMPARE(prompt().shown.size(), 2);
    const Prompt::Box box = prompt().shown.at(1).box;
    QCOMPARE(box.title, QStringLiteral("Picture delete for Bo(0).jpg failed"));
    const QString cause = QStringLiteral("The picture was not deleted: Brevalon has no rights to write there (the file or "
                                         "the folder is read-only).");
    // The text is the number 70, a CRLF, then the cause.
    QCOMPARE(box.text, QStringLiteral("70\r\n") + cause);
    QCOMPARE(box.icon, Prompt::Icon::Critical);
    // The log line repeats the box title, then the number, then the cause.
    QVERIFY(readFile(ErrorLogPath()).endsWith(" - Picture delete for Bo(0).jpg failed 70 - " + cause + "\r\n"));
    QVERIFY(QFile::exists(m_pics + "Bo(1).jpg"));
}

// updateField writes a single text column of the row with the record's ID, storing apostrophes as
// $.
void tst_AnimalSave::updateField()
{
    const qint64 id = AddAnimal("O$Hara", {{"notes", "old"}});
    AddAnimal("O$Hara", {{"notes", "twin"}});
    prompt().answer(Prompt::Answer::Ok); // the duplicate-name box of the load
    Animal a = loaded("O'Hara");
    // Pointing ID at the first of the two same-named rows checks that only that row is written and
    // the twin keeps twin.
    a.ID = id; // the first of the two
    // Drops the duplicate-name box raised by the load.
    prompt().shown.clear();

    a.updateField(Animal::TextField::Notes, QStringLiteral("Won't bite"));
    a.updateField(Animal::TextField::Health, QStringLiteral("Vet's note"));
    QVERIFY(prompt().shown.isEmpty());
    QCOMPARE(stored(id, "notes").toString(), QStringLiteral("Won$t bite"));
    QCOMPARE(stored(id, "health").toString(), QStringLiteral("Vet$s note"));
    QCOMPARE(app().dbMain->scalar("SELECT notes FROM tree WHERE id <> ?", {id}).toString(), QStringLiteral("twin"));

    // A row that is gone is reported, not passed over as saved.
    app().dbMain->exec("DELETE FROM tree WHERE id = ?", {id});
    // With the row gone, the update changes nothing, and that must raise its own box and error-log
    // entry.
    a.updateField(Animal::TextField::Health, QStringLiteral("lost?"));
    QCOMPARE(prompt().shown.size(), 1);
    const Prompt::Box box = prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Health record failed to save"));
    QCOMPARE(box.icon, Prompt::Icon::Critical);
    QVERIFY(box.text.startsWith("3000\r\n"));
    QVERIFY(readFile(ErrorLogPath()).contains(" - Update Field Error 3000 - "));
}

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(tst_AnimalSave)
#include "tst_animalsave.moc"
