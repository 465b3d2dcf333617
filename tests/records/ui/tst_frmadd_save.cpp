/*
 * Drives the animal editor window frmAdd through its save paths against a freshly made rabbit
 * herd, then checks what reaches the tables, the picture folder, the prompts and the main window's
 * list. Each test builds a Herd, which makes the data file, sets the current user's animal words
 * and adds three animals with treatments, a weighing and picture files; its destructor unloads the
 * windows again. The editor is opened with ShowAddRecord, ShowAddSimilar or Herd::edit. Fields are
 * set directly or typed with QTest, and the answer for the next prompt is set on the environment's
 * prompt before cmdSave is clicked. Recorded prompts are compared as title|text strings, and the
 * tables are read back through ColumnValues or db().
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Search.h"
#include "core/User.h"
#include "core/TextUtils.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "support/RecordLists.h"
#include "support/DataFiles.h"
#include "support/FailingDrive.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QImage>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Dereferences app().dbMain, so a data file must already be open, as Herd's constructor makes one.
Database& db()
{
    return *app().dbMain;
}

// Unloads the editor and the main window, then delivers pending deferred deletions so their
// widgets are really gone before the next herd or editor is made.
void unloadWindows()
{
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The tail the editor adds after each refusal of a name's characters; newNames_data builds each
// expected refusal as its reason plus this text.
const QString kNameRule = QStringLiteral(
    " in the name.\r\nYou cannot have any of the characters   \\ / : ? < > | \" or a numeric value for the Rabbit's "
    "name.\r\nIf you want to use just a number add the character  #  in front to make it non-numeric eg.  #1234");

// A rabbit herd: Bramble (a doe with three treatments, a weighing and two pictures), Brambleton and
// a buck stored as "ash".
class Herd {
public:
    // Order matters: the data file is made first, windows left by an earlier test are unloaded,
    // and the user's words are set before any animal is added or window opened.
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Father = QStringLiteral("Sire");
        user->Mother = QStringLiteral("Dam");
        // The prompts and the sex box take their words from here, for example "You must give your
        // new Rabbit a name." and the choices Buck and Doe.
        app().currentUser = user;
        // Stored in lower case so the tests can check that "Ash" counts as the same animal.
        AddAnimal(QStringLiteral("ash"), {{"sex", "male"}, {"owner", -1}, {"sold", 0}, {"deceased", 0}});
        // The row id is kept because a rename changes the name but not the id.
        brambleId = AddAnimal(QStringLiteral("Bramble"), {{"sex", "female"}, {"breed", "Rex"}, {"ps", "ash"},
                                                          {"pd", "Unknown"}, {"dob", "2024-03-01"}, {"cage", "05"}});
        // Brambleton names Bramble as its dam, so a rename of Bramble must rewrite this pd column.
        AddAnimal(QStringLiteral("Brambleton"), {{"sex", "male"}, {"pd", "Bramble"}});
        // Three treatments, one with a NULL due date, which Add Similar must copy and a rename
        // must carry.
        db().exec("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES ('Bramble', '2026-01-05', "
                  "'Myxo', 'y'), ('Bramble', '2026-02-05', 'RHD', 'n'), ('Bramble', NULL, 'Worming', 'n')");
        db().exec("INSERT INTO weights (name, weight) VALUES ('Bramble', '2')");
        QDir().mkpath(pictures());
        // Real pictures: an empty file would be said to be no picture when a page shows it.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // Two of Bramble's pictures plus one of Brambleton, whose name starts with Bramble; the
        // rename tests check that only Bramble's files change.
        for (const char* file : {"Bramble(0).jpg", "Bramble(3) [show].jpg", "Brambleton(0).jpg"})
            QVERIFY(picture.save(pictures() + QLatin1String(file), "JPG"));
    }
    // Runs before env is destroyed, so no editor outlives the herd's test environment.
    ~Herd() { unloadWindows(); }

    // Ends in a slash so file names can be appended directly.
    static QString pictures() { return app().dataFolder + QStringLiteral("my pics/"); }
    // Sorted by name so the lists compare in a fixed order.
    static QStringList pictureFiles() { return QDir(pictures()).entryList(QDir::Files, QDir::Name); }

    // Makes a fresh current animal, loads it by name and opens the edit window for it; returns
    // whatever editor is then loaded.
    static frmAdd* edit(const QString& name)
    {
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(name);
        ShowEditCurrentRecord();
        return frmAdd::loaded();
    }

    // Holds the prompt recorder that every test reads and answers through.
    TestEnv env;
    // Filled in by the constructor from AddAnimal's result for Bramble.
    qint64 brambleId = 0;
};

} // namespace

class tst_frmAddSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installs the UI hooks once, and points user-scope native settings at a temporary folder for
    // the whole run.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void incompleteRecordListsEveryProblem();
    void newNames_data();
    void newNames();
    void renameAsksAndCarriesTheName();
    void renameCancelledOrRefused();
    void emptyBirthDateAndAddAnother();
    void unknownDatesShownBehindTheQuestion_data();
    void unknownDatesShownBehindTheQuestion();
    void addSimilarCopiesTreatments();
    void failedSaveKeepsInput();
    void driveFaultAsTheSaveIsMadePermanent_data();
    void driveFaultAsTheSaveIsMadePermanent();
    void herdMovedAwayWhileOpenKeepsTheTypedRecord_data();
    void herdMovedAwayWhileOpenKeepsTheTypedRecord();
    void quickCreateParent();
    void ageEstimate();
    void closingRefreshesTheMainList_data();
    void closingRefreshesTheMainList();
    void datesFollowTheHerdsCountry_data();
    void datesFollowTheHerdsCountry();

private:
    // Lives as long as the test object, so the settings folder stays valid for every test.
    QTemporaryDir m_settings;
};

// All problems come in one exclamation box, each line starting with \r: no name, a bad sale date
// while Sold is checked, and no sex, in that order. The deceased date left as "Unknown" is not
// listed.
void tst_frmAddSave::incompleteRecordListsEveryProblem()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    w->chkSold->setChecked(true);
    w->txtDateSold->setText(QStringLiteral("31/02/2020"));
    w->chkDeceased->setChecked(true);
    w->txtDateDeceased->setText(QStringLiteral("Unknown"));
    w->cmdSave->click();

    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Incomplete record|\rYou must give your new Rabbit a name."
                         "\rPlease enter Date sold in a date format  - ( dd/mm/yyyy )  or leave it blank."
                         "\rPlease choose your animal's sex."});
    QCOMPARE(herd.env.prompt().shown.at(0).box.icon, Prompt::Icon::Exclamation);
    // Nothing written; the window stays with its fields, the unknown dates still "Unknown".
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"3"});
    QVERIFY(frmAdd::isLoaded() && w->isVisible());
    QCOMPARE(w->txtDOB->text(), QStringLiteral("Unknown"));
    QCOMPARE(w->txtDateDeceased->text(), QStringLiteral("Unknown"));
    QCOMPARE(w->txtDateSold->text(), QStringLiteral("31/02/2020"));

    // A sale date is not checked while Sold is clear; a bad birth date is.
    herd.env.prompt().shown.clear();
    w->chkSold->setChecked(false);
    w->txtName->setText(QStringLiteral("Nettle"));
    // Picks a sex and gives a name so that only the birth date is left to refuse.
    w->cboSex->setCurrentIndex(1);
    w->txtDOB->setText(QStringLiteral("31/02/2020"));
    w->cmdSave->click();
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Incomplete record|\rYou must enter the date of birth in date format  - ( dd/mm/yyyy ) or "
                         "leave it blank"});
    QVERIFY(frmAdd::isLoaded());
}

// An empty refusal means the name is saved. Digits with a decimal point still count as numeric, a
// leading # makes a number acceptable, and another animal's name in other letter case is a
// duplicate.
void tst_frmAddSave::newNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::newRow("digits") << "1234" << "\rSorry you have a set of characters comprised only of numbers" + kNameRule;
    QTest::newRow("decimal") << "12.5" << "\rSorry you have a set of characters comprised only of numbers" + kNameRule;
    QTest::newRow("slash") << "A/B" << "\rSorry you have a /" + kNameRule;
    QTest::newRow("pasted tab") << "Bo\tJr" << "\rSorry you have a tab" + kNameRule;
    QTest::newRow("same name in other case") << "bramble" << "A record already exists for this Rabbit";
    QTest::newRow("number made a name") << "#1234" << "";
    QTest::newRow("apostrophe") << "Bo's Girl" << "";
}

// Sets one name with the sex "undefined", saves, and checks either the stored row or the refusal
// box and the untouched table.
void tst_frmAddSave::newNames()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    w->txtName->setText(name);
    w->cboSex->setCurrentIndex(2); // undefined
    // Answers the "add another" question that follows a save that goes through.
    herd.env.prompt().answer(Prompt::Answer::No); // no further record
    w->cmdSave->click();

    if (refusal.isEmpty()) {
        QCOMPARE(herd.env.prompt().messages(),
                 QStringList{"Add Record|Do you want to add another record with similar details?"});
        QVERIFY(!frmAdd::isLoaded());
        // Apostrophes are stored as $, so the query swaps them: "Bo's Girl" is looked up as 'Bo$s
        // Girl'.
        QCOMPARE(ColumnValues("SELECT sex FROM tree WHERE name = '" + QString(name).replace('\'', '$') + "'"),
                 QStringList{"undefined"});
    } else {
        QCOMPARE(herd.env.prompt().messages(), QStringList{"Incomplete record|" + refusal});
        QVERIFY(frmAdd::isLoaded());
        QCOMPARE(w->txtName->text(), name);
        QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"3"});
        // Answers a question that unloading the still open editor can ask when the herd is torn
        // down.
        herd.env.prompt().answer(Prompt::Answer::No);
    }
}

// A rename typed into the edit form's name box is confirmed with an OK/Cancel box. The new name
// then reaches the row (same id), the child's dam column, treatments, weights, picture files and
// the current animal, along with the other edited field.
void tst_frmAddSave::renameAsksAndCarriesTheName()
{
    Herd herd;
    frmAdd* w = Herd::edit(QStringLiteral("Bramble"));
    w->searchList->setEditText(QStringLiteral("Bracken"));
    w->txtCage->setText(QStringLiteral("07"));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    w->cmdSave->click();

    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Replace Record?|Are you sure you want to rename Bramble to Bracken?"});
    QCOMPARE(herd.env.prompt().shown.at(0).box.buttons, Prompt::Buttons::OkCancel);
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(ColumnValues("SELECT name || ' ' || cage FROM tree WHERE id = " + QString::number(herd.brambleId)),
             QStringList{"Bracken 07"});
    QCOMPARE(ColumnValues("SELECT pd FROM tree WHERE name = 'Brambleton'"), QStringList{"Bracken"});
    QCOMPARE(ColumnValues("SELECT DISTINCT name FROM vaccinations"), QStringList{"Bracken"});
    QCOMPARE(ColumnValues("SELECT name FROM weights"), QStringList{"Bracken"});
    // The index and the " [show]" part of each file name are kept; only the name before them
    // changes, and Brambleton's file is left alone.
    QCOMPARE(Herd::pictureFiles(), (QStringList{"Bracken(0).jpg", "Bracken(3) [show].jpg", "Brambleton(0).jpg"}));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bracken"));
}

// Walks one edit window through a cancelled rename, two refused renames and a rename that changes
// letter case only.
void tst_frmAddSave::renameCancelledOrRefused()
{
    Herd herd;
    frmAdd* w = Herd::edit(QStringLiteral("Bramble"));
    const QStringList before = ColumnValues("SELECT name FROM tree ORDER BY id");

    // Cancel: nothing checked, written or shown.
    w->searchList->setEditText(QStringLiteral("1234"));
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    w->cmdSave->click();
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QVERIFY(frmAdd::isLoaded());

    // Another animal's name, in any letter case, is refused: the window keeps the typed name.
    herd.env.prompt().shown.clear();
    // "Ash" against the stored "ash": a duplicate whatever the case.
    w->searchList->setEditText(QStringLiteral("Ash"));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    w->cmdSave->click();
    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"Replace Record?|Are you sure you want to rename Bramble to Ash?",
                          "Incomplete record|A record already exists for this Rabbit"}));
    QVERIFY(frmAdd::isLoaded());
    QCOMPARE(w->searchList->currentText(), QStringLiteral("Ash"));
    QCOMPARE(ColumnValues("SELECT name FROM tree ORDER BY id"), before);
    // The treatments still carry the old name, so nothing was renamed after the refusal.
    QCOMPARE(ColumnValues("SELECT DISTINCT name FROM vaccinations"), QStringList{"Bramble"});

    // A name or another text with half of a character pair is refused as a control character is:
    // stored, it would come back changed, and the animal could not be renamed back.
    herd.env.prompt().shown.clear();
    w->searchList->setEditText(QStringLiteral("Bramble") + QChar(0xD83D));
    w->cboColour->setEditText(QStringLiteral("Agouti") + QChar(0xDE00));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    w->cmdSave->click();
    // Two boxes: the rename question, then one refusal that covers both the name and the colour.
    QCOMPARE(herd.env.prompt().shown.size(), 2);
    const QString refused = herd.env.prompt().shown.at(1).box.text;
    QVERIFY2(refused.contains(QStringLiteral("Sorry you have a character that cannot be stored in the name.")),
             qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("Sorry you have a character that cannot be stored in the colour.")),
             qPrintable(refused));
    QVERIFY(frmAdd::isLoaded());
    QCOMPARE(ColumnValues("SELECT name FROM tree ORDER BY id"), before);
    // The colour is set back so the last save has only the case change to deal with.
    w->cboColour->setEditText(QStringLiteral("Agouti"));

    // A change of letter case only is the same animal.
    herd.env.prompt().shown.clear();
    w->searchList->setEditText(QStringLiteral("BRAMBLE"));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    w->cmdSave->click();
    // Only the rename question is shown: the one name matching in another case is Bramble itself.
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(ColumnValues("SELECT name FROM tree WHERE id = " + QString::number(herd.brambleId)), QStringList{"BRAMBLE"});
    // The picture files take the new letter case as well.
    QCOMPARE(Herd::pictureFiles(), (QStringList{"BRAMBLE(0).jpg", "BRAMBLE(3) [show].jpg", "Brambleton(0).jpg"}));
}

// Saves a new record with an emptied birth date, answers Yes to adding another, then saves a
// second record from the kept details.
void tst_frmAddSave::emptyBirthDateAndAddAnother()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    w->txtName->setText(QStringLiteral("Nettle"));
    w->txtCallName->setText(QStringLiteral("Net"));
    w->txtCage->setText(QStringLiteral("3"));
    w->txtTag->setText(QStringLiteral("T3"));
    w->cboSex->setCurrentIndex(1);
    w->cboBreed->setEditText(QStringLiteral("Lop"));
    w->cboFather->setEditText(QStringLiteral("ash"));
    w->chkBreeder->setChecked(true);
    w->txtDOB->clear();
    // Yes to "add another" keeps the window open for a similar record.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    w->cmdSave->click();

    // The emptied birth date is written as a fixed marker date that Animal reads back as
    // "Unknown". The checked breeder box is stored as -1, and the untouched colour as Unknown.
    QCOMPARE(ColumnValues("SELECT dob || ' ' || sex || ' ' || breed || ' ' || ps || ' ' || CAST(breeder AS INTEGER) || ' ' || colour || "
                    "' ' || callname FROM tree WHERE name = 'Nettle'"),
             QStringList{"1925-01-01 female Lop ash -1 Unknown Net"});
    Animal nettle;
    nettle.SetCurrentAnimal(QStringLiteral("Nettle"));
    QCOMPARE(nettle.DOB, QStringLiteral("Unknown"));

    // Another record like it: name, call name, tag, cage and birth date emptied, the rest kept.
    QVERIFY(frmAdd::isLoaded() && w->isVisible());
    // Both flags are set after the save, so the cleared form counts as saved.
    QVERIFY(w->recordSaved && w->recordInDatabase);
    for (QLineEdit* box : {w->txtName, w->txtCallName, w->txtTag, w->txtCage, w->txtDOB})
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->cboSex->currentText(), QStringLiteral("Doe"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Lop"));
    QCOMPARE(w->cboFather->currentText(), QStringLiteral("ash"));
    QVERIFY(w->chkBreeder->isChecked());

    // Only a new name is given; sex, breed, sire and breeder come from the kept fields.
    w->txtName->setText(QStringLiteral("Nutmeg"));
    herd.env.prompt().answer(Prompt::Answer::No);
    w->cmdSave->click();
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(ColumnValues("SELECT breed FROM tree WHERE name = 'Nutmeg'"), QStringList{"Lop"});
    // Records made through Add Record get no treatments, unlike Add Similar.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM vaccinations WHERE name IN ('Nettle', 'Nutmeg')"), QStringList{"0"});
}

void tst_frmAddSave::unknownDatesShownBehindTheQuestion_data()
{
    // The birth date row's value is typed after a click into the box; the row "-" leaves the box
    // as it opened.
    QTest::addColumn<QString>("typedDob"); // typed after clicking into the box; "-" leaves "Unknown"
    QTest::addColumn<QString>("shownDob");
    QTest::newRow("left Unknown") << "-" << "Unknown";
    QTest::newRow("emptied") << "" << "Unknown";
    QTest::newRow("typed Unknown") << "Unknown" << "Unknown";
    QTest::newRow("a date") << "05/04/2025" << "05/04/2025";
}

// Records what the date boxes show while the "add another" question is up, after a save with
// Deceased checked and its date empty.
void tst_frmAddSave::unknownDatesShownBehindTheQuestion()
{
    QFETCH(QString, typedDob);
    QFETCH(QString, shownDob);
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    QTest::keyClicks(w->txtName, QStringLiteral("Nettle"));
    // One Down key on the sex box selects Buck.
    QTest::keyClick(w->cboSex, Qt::Key_Down);
    QCOMPARE(w->cboSex->currentText(), QStringLiteral("Buck"));
    if (typedDob != QLatin1String("-")) {
        QTest::mouseClick(w->txtDOB, Qt::LeftButton);
        QTest::keyClicks(w->txtDOB, typedDob);
    }
    QTest::mouseClick(w->chkDeceased, Qt::LeftButton); // its date box left empty
    QVERIFY(w->chkDeceased->isChecked());

    QStringList behind;
    // Called for each box shown; the date texts are captured only when the "add another" question
    // comes up.
    herd.env.prompt().passOver = [&](const Prompt::Box& box) {
        if (box.text.startsWith(QLatin1String("Do you want to add another")))
            behind << w->txtDOB->text() << w->txtDateDeceased->text();
        return false;
    };
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // A left, emptied or typed "Unknown" birth date all show "Unknown", a real date shows as
    // typed, and the empty deceased date shows "Unknown".
    QCOMPARE(behind, (QStringList{shownDob, QStringLiteral("Unknown")}));
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE name = 'Nettle'"), QStringList{"1"});
}

// Add Similar from Bramble copies breed, cage, birth date and all three treatments with their due
// dates and done flags. It leaves Bramble's treatments, weighing, pictures, child and row as they
// were.
void tst_frmAddSave::addSimilarCopiesTreatments()
{
    Herd herd;
    // Bramble is made the current animal before ShowAddSimilar opens the editor.
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bramble"));
    ShowAddSimilar();
    frmAdd* w = frmAdd::loaded();
    w->txtName->setText(QStringLiteral("Bryony"));
    herd.env.prompt().answer(Prompt::Answer::No);
    w->cmdSave->click();

    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(ColumnValues("SELECT breed || ' ' || cage || ' ' || dob FROM tree WHERE name = 'Bryony'"),
             QStringList{"Rex 05 2024-03-01"});
    // IFNULL shows the copied NULL due date as "-", so a NULL must stay NULL in the copy.
    QCOMPARE(ColumnValues("SELECT vaccination || ' ' || IFNULL(duedate, '-') || ' ' || done FROM vaccinations "
                    "WHERE name = 'Bryony' ORDER BY id"),
             (QStringList{"Myxo 2026-01-05 y", "RHD 2026-02-05 n", "Worming - n"}));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM vaccinations WHERE name = 'Bramble'"), QStringList{"3"});
    QCOMPARE(ColumnValues("SELECT name FROM weights"), QStringList{"Bramble"});
    QCOMPARE(ColumnValues("SELECT pd FROM tree WHERE name = 'Brambleton'"), QStringList{"Bramble"});
    QCOMPARE(Herd::pictureFiles().size(), 3);
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE id = " + QString::number(herd.brambleId) + " AND name = 'Bramble'"),
             QStringList{"1"});
}

// The trigger aborts every insert into tree, so the save of a new record fails inside the
// database.
void tst_frmAddSave::failedSaveKeepsInput()
{
    Herd herd;
    db().exec("CREATE TRIGGER refuse BEFORE INSERT ON tree BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const std::shared_ptr<Animal> current = std::make_shared<Animal>();
    current->SetCurrentAnimal(QStringLiteral("Bramble"));
    app().currentAnimal = current;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    w->txtName->setText(QStringLiteral("Nettle"));
    w->cboSex->setCurrentIndex(1);
    w->cmdSave->click();

    const QStringList boxes = herd.env.prompt().messages();
    // Two boxes: an error naming the record, then a general one.
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes.at(0).startsWith(QStringLiteral("Error|Record failed to save - Nettle")), qPrintable(boxes.at(0)));
    QCOMPARE(boxes.at(1), QStringLiteral("Error creating record.|An error has occured with the information you have supplied."));
    QVERIFY(frmAdd::isLoaded() && w->isVisible());
    QCOMPARE(w->txtName->text(), QStringLiteral("Nettle"));
    QVERIFY(!w->recordSaved);
    // A failed save leaves the current animal as Bramble.
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bramble")); // the buffer is what it was

    // Closing by the user with a save that fails keeps the window; the program's own closing does not.
    herd.env.prompt().shown.clear();
    // Yes to "Save changes?" tries the save again, which fails again, so close() returns false and
    // the window stays.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QVERIFY(!w->close());
    QVERIFY(frmAdd::isLoaded());
    QCOMPARE(herd.env.prompt().messages().first(), QStringLiteral("Save changes?|Do you want to save changes to this record?"));
    // Three boxes: the question and the two error boxes of the repeated failure.
    QCOMPARE(herd.env.prompt().shown.size(), 3);
    // Answers the question that unload asks; unload then removes the window even though the save
    // fails.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    frmAdd::unload();
    QVERIFY(!frmAdd::isLoaded());
}

void tst_frmAddSave::driveFaultAsTheSaveIsMadePermanent_data()
{
    // told says whether the user hears about the fault; only EIO gives a warning, and the other
    // errors are taken as a file system without folder sync.
    QTest::addColumn<int>("error"); // what the sync of the herd's folder fails with
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("told");
    QTest::newRow("EIO, a new record") << EIO << false << true;
    QTest::newRow("EIO, an edit") << EIO << true << true;
    // A file system that keeps no folder sync: nothing to tell.
    QTest::newRow("EINVAL, a new record") << EINVAL << false << false;
    QTest::newRow("ENOTSUP, an edit") << int(ENOTSUP) << true << false;
    QTest::newRow("ENOSYS, a new record") << ENOSYS << false << false;
    QTest::newRow("EROFS, an edit") << EROFS << true << false;
}

// The folder's sync after the journal's removal fails: the record is in the herd. The editor goes
// on as after a save (it is never offered again as a new record), and a failing drive is said as
// such, with the change stored.
void tst_frmAddSave::driveFaultAsTheSaveIsMadePermanent()
{
    NEEDS_FAILING_DRIVE();
    QFETCH(int, error);
    QFETCH(bool, edit);
    QFETCH(bool, told);
    Herd herd;
    frmAdd* w = nullptr;
    if (edit) {
        w = Herd::edit(QStringLiteral("Bramble"));
        QVERIFY(w);
        // selectAll then typing replaces Bramble's cage with 07.
        w->txtCage->setFocus();
        w->txtCage->selectAll();
        QTest::keyClicks(w->txtCage, QStringLiteral("07"));
    } else {
        ShowAddRecord();
        w = frmAdd::loaded();
        QVERIFY(w);
        QTest::keyClicks(w->txtName, QStringLiteral("Nettle"));
        w->cboSex->setFocus();
        QTest::keyClick(w->cboSex, Qt::Key_Down); // the first sex, Buck
        QCOMPARE(w->cboSex->currentText(), QStringLiteral("Buck"));
        herd.env.prompt().answer(Prompt::Answer::No); // no other record with similar details
    }
    QStringList expected;
    if (!edit)
        expected << QStringLiteral("Add Record|Do you want to add another record with similar details?");
    // The warning's title and text come from these helpers, with the data file's path in the text.
    if (told)
        expected << StoredNotPermanentTitle() + QLatin1Char('|') + StoredNotPermanentText(db().path());
    {
        // The failing drive is scoped to the save alone, failing only folder syncs with the row's
        // error.
        FailingDrive drive(app().dataFolder, 0, error, FailingDrive::FolderSyncs);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        // Lets events posted by the save run while the drive still fails.
        QCoreApplication::processEvents();
    }
    QCOMPARE(herd.env.prompt().messages(), expected);
    QVERIFY(!frmAdd::isLoaded());
    if (edit) {
        QCOMPARE(db().scalar("SELECT cage FROM tree WHERE id = ?", {herd.brambleId}).toString(), QStringLiteral("07"));
    } else {
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tree WHERE name = 'Nettle' AND sex = 'male'").toInt(), 1);
    }
    // No journal file remains: it was removed before the failing folder sync.
    QVERIFY(!QFile::exists(db().path() + QStringLiteral("-journal")));
}

void tst_frmAddSave::herdMovedAwayWhileOpenKeepsTheTypedRecord_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("deleted") << true;
    QTest::newRow("renamed") << false;
}

void tst_frmAddSave::herdMovedAwayWhileOpenKeepsTheTypedRecord()
{
    QFETCH(bool, deleted);
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    QTest::keyClicks(w->txtName, QStringLiteral("Nettle"));
    QTest::keyClicks(w->txtCage, QStringLiteral("12"));
    w->cboSex->setCurrentIndex(1);
    QCOMPARE(w->txtDOB->text(), QStringLiteral("Unknown"));
    // Another program takes the herd away while it is open here.
    const QString path = app().dbMain->path();
    if (deleted)
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(QFile::rename(path, app().dataFolder + QStringLiteral("Elsewhere.cav")));

    // The save must notice that the data file has gone and write nothing.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);

    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Data file moved|The data file is no longer at " + path +
                         ".\r\n\r\nAnother program moved, renamed or deleted it while it was open here, so nothing "
                         "was saved. Put the file back there, or open it where it is now."});
    QVERIFY(frmAdd::isLoaded() && w->isVisible());
    QCOMPARE(w->txtName->text(), QStringLiteral("Nettle"));
    QCOMPARE(w->txtCage->text(), QStringLiteral("12"));
    QCOMPARE(w->txtDOB->text(), QStringLiteral("Unknown")); // as it stood, not the no-date marker
    QVERIFY(!w->recordSaved);
    // Answers the question that unloading the unsaved editor can ask.
    herd.env.prompt().answer(Prompt::Answer::No);
    frmAdd::unload();
}

// The Quick Create buttons ask for a parent's name in an input box and write a bare record for it
// at once, without saving the editor's own record.
void tst_frmAddSave::quickCreateParent()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();

    // Sets the text the next input box returns.
    herd.env.prompt().answerInput(QStringLiteral("O'Hara"));
    w->cmdMakeMother->click();
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QVERIFY(herd.env.prompt().shown.at(0).isInput);
    QCOMPARE(herd.env.prompt().shown.at(0).box.title, QStringLiteral("Quick Create - Mother"));
    QCOMPARE(herd.env.prompt().shown.at(0).box.text,
             QStringLiteral("You can create a Mother's record and fill in the details later. Please enter the "
                            "Mother's name:"));
    // The new mother is female with every other detail Unknown, and her apostrophe is stored as $.
    QCOMPARE(ColumnValues("SELECT sex || ' ' || colour || ' ' || breed || ' ' || ps || ' ' || pd FROM tree "
                    "WHERE name = 'O$Hara'"),
             QStringList{"female Unknown Unknown Unknown Unknown"});
    QCOMPARE(w->cboMother->currentText(), QStringLiteral("O'Hara"));
    QVERIFY(!w->recordSaved); // the editor's own record is not saved

    // A name the herd has in any letter case is not written again.
    herd.env.prompt().shown.clear();
    // "Ash" is already in the herd as "ash", so no row is added; the father box still takes the
    // typed spelling.
    herd.env.prompt().answerInput(QStringLiteral("Ash"));
    w->cmdMakeFather->click();
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Found Duplicate|A record already exists for Ash, please choose it from the list."});
    QCOMPARE(herd.env.prompt().shown.at(1).box.icon, Prompt::Icon::Information);
    QCOMPARE(w->cboFather->currentText(), QStringLiteral("Ash"));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE name = 'ash'"), QStringList{"1"});

    // Cancel changes nothing.
    herd.env.prompt().shown.clear();
    // The next input box is cancelled.
    herd.env.prompt().cancelInput();
    w->cmdMakeFather->click();
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(w->cboFather->currentText(), QStringLiteral("Ash"));
    // Four rows: the herd's three plus the mother made above.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"4"});
}

// The estimate frame turns an age typed into three boxes into a birth date counted back from
// today, at 365 days a year and 30 for each unit of the second box.
void tst_frmAddSave::ageEstimate()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    // The frame is hidden until cmdEstimate shows it.
    QVERIFY(!w->fmeEstimate->isVisibleTo(w));
    QCOMPARE(w->txtAge.size(), 3);
    w->cmdEstimate->click();
    QVERIFY(w->fmeEstimate->isVisibleTo(w));
    QCOMPARE(w->txtDOB->text(), QStringLiteral("Unknown")); // nothing typed yet
    // Opening the estimate alone does not mark the record unsaved.
    QVERIFY(w->recordSaved);

    // The test takes this day as today; each expected date is counted back from it.
    const QDate today(2026, 12, 14);
    w->txtAge[0]->setText(QStringLiteral("1"));
    w->txtAge[1]->setText(QStringLiteral("6"));
    // 1 and 6 give 365 + 6 × 30 = 545 days back, in the short date form.
    QCOMPARE(w->txtDOB->text(), FormatShortDate(today.addDays(-545)));
    QVERIFY(!w->recordSaved);

    w->txtAge[1]->clear();
    // An emptied box shows 0, leaving 1 year, 365 days.
    QCOMPARE(w->txtAge[1]->text(), QStringLiteral("0"));
    QCOMPARE(w->txtDOB->text(), FormatShortDate(today.addDays(-365)));

    w->txtAge[2]->setText(QStringLiteral("x"));
    // A box that does not hold a number empties the birth date.
    QCOMPARE(w->txtDOB->text(), QString());
    w->txtAge[2]->setText(QStringLiteral("0"));
    w->txtAge[0]->setText(QStringLiteral("89"));
    // 89 years, the top of the range, give 89 × 365 = 32485 days back.
    QCOMPARE(w->txtDOB->text(), FormatShortDate(today.addDays(-32485)));
    w->txtAge[1]->setText(QStringLiteral("10"));
    // Adding 10 in the second box to 89 years empties the birth date.
    QCOMPARE(w->txtDOB->text(), QString());

    // Negative years are refused once the box is left; Arabic-Indic digits read.
    w->txtAge[1]->setText(QStringLiteral("0"));
    // The window must be active so that focus and the Tab key reach the years box.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->txtAge[0]->setFocus();
    // "-3" empties the birth date at once, but the refusal waits until the box is left.
    TypeInto(w->txtAge[0], QStringLiteral("-3"));
    QCOMPARE(w->txtDOB->text(), QString());
    QVERIFY(herd.env.prompt().shown.isEmpty()); // nothing said while typing
    QTest::keyClick(w->txtAge[0], Qt::Key_Tab);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Estimate|The box \"Years\" takes a whole number from 0 to 89."});
    // An Arabic-Indic three reads as 3, giving 3 × 365 = 1095 days back.
    TypeInto(w->txtAge[0], QString::fromUtf8("٣"));
    QCOMPARE(w->txtDOB->text(), FormatShortDate(today.addDays(-1095)));
}

void tst_frmAddSave::closingRefreshesTheMainList_data()
{
    // field and value set the main window's search. edit picks the change made in the editor.
    // entryByEntry is true when the list is updated without a model reset.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("entryByEntry");
    // sold: Bramble leaves the current stock; rename: Bramble becomes Aaron; parent: a mother made in
    // the editor; outside: a row written while the editor was open; parents: a dam search that the
    // rename changes for Brambleton.
    QTest::newRow("sold") << "Status" << "My Current Stock" << "sold" << true;
    QTest::newRow("rename") << "Status" << "All Records" << "rename" << true;
    QTest::newRow("parent") << "Status" << "All Records" << "parent" << true;
    QTest::newRow("outside") << "Status" << "My Current Stock" << "outside" << false;
    QTest::newRow("parents") << "Dam" << "Bramble" << "rename" << false;
}

void tst_frmAddSave::closingRefreshesTheMainList()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, edit);
    QFETCH(bool, entryByEntry);
    Herd herd;
    // Every animal is owned, unsold and alive, so all of them start in My Current Stock.
    db().exec("UPDATE tree SET owner = -1, sold = 0, deceased = 0");
    // A name holding $ checks that the list and searchListText deal with the stored form.
    AddAnimal(QStringLiteral("O$Brien"), {{"sex", "male"}, {"owner", -1}, {"sold", 0}, {"deceased", 0}});
    frmTree* main = frmTree::instance();
    main->cboSearch->setEditText(field);
    main->cboBreed->setEditText(value);
    // Runs the main window's search so its list is filled before the editor opens.
    main->cboBreed_Click();
    // Counts full resets of the main list's model; none means it was updated entry by entry.
    QSignalSpy resets(main->searchList->model(), &QAbstractItemModel::modelReset);

    frmAdd* w = Herd::edit(QStringLiteral("Bramble"));
    QString shown = QStringLiteral("Bramble");
    if (edit == QLatin1String("sold")) {
        w->chkSold->setChecked(true);
    } else if (edit == QLatin1String("rename")) {
        w->searchList->setEditText(QStringLiteral("Aaron"));
        herd.env.prompt().answer(Prompt::Answer::Ok);
        shown = QStringLiteral("Aaron");
    } else if (edit == QLatin1String("parent")) {
        herd.env.prompt().answerInput(QStringLiteral("Zara"));
        QTest::mouseClick(w->cmdMakeMother, Qt::LeftButton);
    } else if (edit == QLatin1String("outside")) {
        AddAnimal(QStringLiteral("Basil"), {{"sex", "male"}, {"owner", -1}, {"sold", 0}, {"deceased", 0}});
    }
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QVERIFY(!frmAdd::isLoaded());

    // The printable list reads the rows of the main window's search, not those of the editor's lists.
    const SearchStatement statement = BuildSearchStatement(main->searchCriteria());
    QCOMPARE(SearchResultRows().size(),
             db().scalar("SELECT COUNT(*) FROM tree" + statement.conditions, statement.params).toInt());
    // What the whole search gives, the animal shown put first.
    const QList<SearchEntry> entries = RunSearch(main->searchCriteria())->entries;
    // The edited animal comes first, even when it no longer matches the search, followed by the
    // rest in the search's order.
    QStringList expected{shown};
    for (const SearchEntry& entry : entries) {
        if (entry.text != shown)
            expected << entry.text;
    }
    QStringList rows;
    for (int i = 0; i < main->searchList->count(); ++i)
        rows << main->searchList->item(i)->text();
    QCOMPARE(rows, expected);
    // The main window's current text is the shown name in its encoded form.
    QCOMPARE(main->searchListText(), EncodeQuote(shown));
    // The results label counts the rows shown, edited animal included.
    QCOMPARE(main->lblResultsFound->text(), ResultsFoundText(int(rows.size()), value)); // the rows shown
    // The outside row and the changed dam search need a full reset; the other changes do not.
    QCOMPARE(resets.isEmpty(), entryByEntry);

    // A second closing starts from the list the first one left, entry by entry even though the
    // shown animal's page stored its coefficient in between.
    resets.clear();
    // A second edit and save, this time of ash, from the list the first closing left.
    w = Herd::edit(QStringLiteral("ash"));
    w->txtCage->setText(QStringLiteral("09"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QVERIFY(resets.isEmpty());
    expected = QStringList{QStringLiteral("ash")};
    const QList<SearchEntry> again = RunSearch(main->searchCriteria())->entries;
    for (const SearchEntry& entry : again) {
        if (entry.text != QLatin1String("ash"))
            expected << entry.text;
    }
    rows.clear();
    for (int i = 0; i < main->searchList->count(); ++i)
        rows << main->searchList->item(i)->text();
    QCOMPARE(rows, expected);
}

void tst_frmAddSave::datesFollowTheHerdsCountry_data()
{
    QTest::addColumn<QLocale>("desktop");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("shown");   // Bramble's birth date, 1 March 2024
    QTest::addColumn<QString>("typed");   // 5 April 2024 as the herd writes it
    QTest::addColumn<QString>("estimate"); // 14 December 2025: a year before today
    // Three desktop locales per country show that the editor's dates follow the herd's country,
    // not the desktop.
    const QLocale c = QLocale::c();
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString uk = QStringLiteral("United Kingdom");
    const QString usa = QStringLiteral("United States");
    QTest::newRow("UK herd, C") << c << uk << "01/03/2024" << "05/04/2024" << "14/12/2025";
    QTest::newRow("UK herd, en_GB") << gb << uk << "01/03/2024" << "05/04/2024" << "14/12/2025";
    QTest::newRow("UK herd, en_US") << us << uk << "01/03/2024" << "05/04/2024" << "14/12/2025";
    QTest::newRow("US herd, C") << c << usa << "03/01/2024" << "04/05/2024" << "12/14/2025";
    QTest::newRow("US herd, en_GB") << gb << usa << "03/01/2024" << "04/05/2024" << "12/14/2025";
    QTest::newRow("US herd, en_US") << us << usa << "03/01/2024" << "04/05/2024" << "12/14/2025";
}

void tst_frmAddSave::datesFollowTheHerdsCountry()
{
    QFETCH(QLocale, desktop);
    QFETCH(QString, country);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, estimate);
    Herd herd;
    QLocale::setDefault(desktop);
    // The herd's country decides the order of day and month in the date boxes.
    app().currentUser->Country = country;
    const QString dobOfBramble = QStringLiteral("SELECT dob FROM tree WHERE name = 'Bramble'");

    frmAdd* w = Herd::edit(QStringLiteral("Bramble"));
    QCOMPARE(w->txtDOB->text(), shown);
    w->txtDOB->selectAll();
    QTest::keyClicks(w->txtDOB, typed);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // Whatever the country, the typed date is stored in ISO form.
    QCOMPARE(ColumnValues(dobOfBramble), QStringList{"2024-04-05"});
    // No date-format refusal was shown for the typed date.
    QVERIFY(herd.env.prompt().messages().filter(QStringLiteral("date format")).isEmpty());
    unloadWindows();

    // One-digit day and month and ISO are read as well.
    for (const auto& [text, iso] : {std::pair{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-01")},
                                    std::pair{QStringLiteral("1/3/2024"), country == QLatin1String("United States")
                                                                                ? QStringLiteral("2024-01-03")
                                                                                : QStringLiteral("2024-03-01")}}) {
        w = Herd::edit(QStringLiteral("Bramble"));
        w->txtDOB->selectAll();
        QTest::keyClicks(w->txtDOB, text);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        QCOMPARE(ColumnValues(dobOfBramble), QStringList{iso});
        unloadWindows();
    }

    // The age estimate writes the herd's form.
    ShowAddRecord();
    w = frmAdd::loaded();
    w->cmdEstimate->click();
    QTest::keyClicks(w->txtAge[0], QStringLiteral("1"));
    QCOMPARE(w->txtDOB->text(), estimate);
}

QTEST_MAIN(tst_frmAddSave)
#include "tst_frmadd_save.moc"
