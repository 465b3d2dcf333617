/*
 * Drives the Add/Edit Mating window the way a user does and checks the Breeding rows, the save log
 * and the prompts that follow. Each test builds a `Herd`, which starts a fresh data file with
 * rabbit wording and an empty prompt record, then opens the window from the Breeding menu
 * (`openNew`) or as the Breeding page opens a row (`openForEdit`). Helpers read every Breeding row
 * back as one delimited string and the save log without its time stamps, so a whole outcome can be
 * compared at once. Prompt answers are queued on `herd.env.prompt()` before the click that raises
 * them, and are used in the order queued.
 */
#include "app/UiHooks.h"
#include "breeding/MatingList.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/frmAddBreed.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/User.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "support/RecordLists.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QAction>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Last part of the incomplete-record text whenever the born box is unusable; its leading carriage
// return and double space are part of the expected message.
const QString kBornLine = QStringLiteral("\rPlease enter the date of the birth in date format  - ( dd/mm/yyyy )");

// Runs before and after every test. Posted deferred deletes are flushed last, so windows closed
// with deleteLater are really gone and `loaded()`/`isLoaded()` report the next test's windows
// only.
void unloadWindows()
{
    frmAddBreed::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Herd {
    // Leftover windows are unloaded after the new data file is made, so nothing opened by a
    // previous test holds the old file. `editMode` is reset because `openForEdit` sets it and a
    // failed test may leave it set.
    Herd()
    {
        NewDataFile(QStringLiteral("Matings"));
        unloadWindows();
        UseRabbitSettings();
        env.prompt().shown.clear();
        app().editMode = false;
    }
    // Unloads on scope exit, so a failing QVERIFY still leaves no window behind.
    ~Herd() { unloadWindows(); }
    TestEnv env;
};

// The mating rows: breed|sire|dam|mated|due|born|males|females|stillborn|notes|unsuccessful|undefined.
QStringList matings()
{
    // NULL becomes '-' while an empty string stays empty between the bars, so "|||" means empty
    // text and "-" means never written. Unsuccessful is cast so that a stored 1.0 reads as 1.
    return ColumnValues(
        "SELECT ID || ':' || ifnull(Breed,'-') || '|' || ifnull(Boar,'-') || '|' || ifnull(Sow,'-') || '|' || "
        "ifnull(Mated,'-') || '|' || ifnull(Due,'-') || '|' || ifnull(Born,'-') || '|' || ifnull(NumBoars,'-') || '|' || "
        "ifnull(NumSows,'-') || '|' || ifnull(Stillborn,'-') || '|' || ifnull(Colour,'-') || '|' || "
        "ifnull(CAST(Unsuccessful AS INTEGER),'-') || '|' || ifnull(numUndefined,'-') FROM Breeding ORDER BY ID");
}

// Returns an empty list when the log file does not exist yet, which is how tests check that
// nothing was logged.
QStringList logLines()
{
    QFile f(SaveLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Lines end in CR LF. Empty pieces, such as the one after the final line end, are dropped.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << line.section(QStringLiteral(" - "), 1); // without the date and time
    return lines;
}

// Short local name so the tests read as typing into a box.
void type(QWidget* box, const QString& text)
{
    TypeInto(box, text);
}

// Returns nullptr when the menu item is disabled or the window never shows. It expects `trigger()`
// to open the window before it returns, since `loaded()` is read straight after.
frmAddBreed* openNew()
{
    frmTree* main = frmTree::instance();
    QAction* item = main->menuItem(QStringLiteral("mnuBreeding"));
    if (!item->isEnabled())
        return nullptr;
    item->trigger();
    frmAddBreed* w = frmAddBreed::loaded();
    if (w && !QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

// As the Breeding page opens a row: editMode, the window, then its boxes.
frmAddBreed* openForEdit(qint64 id)
{
    // `value(0)` is the first row of the result. Callers insert the row with `addRow` first.
    const QSqlRecord r = app().dbMain->query("SELECT * FROM Breeding WHERE ID = ?", {id}).value(0);
    // Set before the editor is shown so it opens with the edit title and the Update/Delete
    // buttons.
    app().editMode = true;
    ShowMatingEditor();
    frmAddBreed* w = frmAddBreed::loaded();
    w->txtID->setText(QString::number(id));
    w->cboBreed->setEditText(r.value("Breed").toString());
    // The sire is stored with '$' in place of an apostrophe, so 'O$Hara' is shown again as O'Hara.
    w->cboFather->setEditText(r.value("Boar").toString().replace('$', '\''));
    w->cboMother->setEditText(r.value("Sow").toString());
    // Dates are stored as ISO text and shown as dd/MM/yyyy.
    w->txtMated->setText(QDate::fromString(r.value("Mated").toString(), Qt::ISODate).toString("dd/MM/yyyy"));
    w->txtBoarNum->setText(r.value("NumBoars").toString());
    w->txtColour->setText(r.value("Colour").toString());
    w->chkMatingUnsuccessful->setChecked(r.value("Unsuccessful").toInt() == 1);
    return QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

// Writes a successful or unsuccessful mating (unsuccessful is 0 or 1) whose sire carries the
// stored '$' form of an apostrophe, so edit tests see that conversion. Born, stillborn and the
// female count stay NULL.
qint64 addRow(qint64 id, int unsuccessful)
{
    app().dbMain->exec("INSERT INTO Breeding (ID, Breed, Boar, Sow, Mated, Due, NumBoars, Colour, Unsuccessful) "
                       "VALUES (?, 'Lop', 'O$Hara', 'Bella', '2013-03-01', '2013-04-01', '2', 'grey', ?)",
                       {id, unsuccessful});
    return id;
}

} // namespace

class tst_frmAddBreed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stillbornReadAsTheOtherCounts_data();
    void stillbornReadAsTheOtherCounts();
    void initTestCase()
    {
        InstallUiHooks();
        // Points native user settings into a temporary directory kept for the whole run, so the
        // tests never read or change the real settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void addFromMenuWithDateBornOnly();
    void incompleteRecord_data();
    void incompleteRecord();
    void zeroGestationWarns();
    void predictedDates();
    void unsuccessfulWithApostropheThenAnother();
    void editUpdateAndDelete();
    void makeLitterRecords();
    void litterIsWrittenWholeOrNotAtAll();
    void largeLitterShowsProgress();
    void countAboveTheLimitIsNamed();
    void countsReadOnce_data();
    void countsReadOnce();
    void parentListsFillOnDropDown();
    void textsFitAndSizeIsFixed();

private:
    QTemporaryDir m_settings;
};

void tst_frmAddBreed::addFromMenuWithDateBornOnly()
{
    // A born date alone must be enough: the mated date is worked back from it, and the due date
    // equals the born date.
    Herd herd;
    frmAddBreed* w = openNew();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Add Mating"));
    QCOMPARE(w->lblFather->text(), QStringLiteral("* Sire"));
    QCOMPARE(w->lblFemales->text(), QStringLiteral("Does"));
    QVERIFY(w->cmdSave->isVisible() && !w->cmdUpdate->isVisible() && !w->cmdDelete->isVisible());

    type(w->cboBreed, "Lop");
    type(w->cboFather, "Rex");
    type(w->cboMother, "Bella");
    type(w->TxtBorn, "07/04/2013");
    type(w->txtBoarNum, "3");
    type(w->txtSowNum, "two");
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // "two" in the Does box is refused with the box's label and the allowed range. The other boxes
    // passed their checks.
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Incomplete record.|\rThe box \"Does\" takes a whole number from 0 to 32,767."});
    // Worked back from the born date by the 31-day gestation of the rabbit settings, and left in
    // the box even though the save was refused.
    QCOMPARE(w->txtMated->text(), QStringLiteral("07/03/2013")); // filled although the check failed
    QVERIFY(matings().isEmpty());
    QVERIFY(frmAddBreed::loaded() == w && w->isVisible());

    type(w->txtSowNum, "2");
    // Answers the "add another" question that follows a good save. No closes the window.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Add Breeding Event|Do you want to add another breeding event?"));
    // The stored due date is the born date. Stillborn and notes are empty, unsuccessful is 0, and
    // the undefined count was never written.
    QCOMPARE(matings(), QStringList{"1:Lop|Rex|Bella|2013-03-07|2013-04-07|2013-04-07|3|2|||0|-"});
    QVERIFY(!frmAddBreed::isLoaded());
    QCOMPARE(logLines(), QStringList{"Save Mating: Lop, Sire - Rex, Dam - Bella, Mated - 07/03/2013, Date Due - "
                                     "07/04/2013, Born - 07/04/2013, Number Males - 3, Number Females - 2, Details - "
                                     ", (Successful mating)"});
}

void tst_frmAddBreed::incompleteRecord_data()
{
    // Column order matches `order` in the test: breed, sire, dam, mated, born, males, females.
    QTest::addColumn<QStringList>("boxes"); // breed, sire, dam, mated, born, males, females
    QTest::addColumn<QString>("message");
    // A complete row needing only a mated date. `with` copies it and spoils one box by index,
    // where 3 is mated and 4 is born.
    const QStringList full{"Lop", "Rex", "Bella", "01/03/2013", "", "", ""};
    auto with = [&full](int box, const QString& text) {
        QStringList b = full;
        b[box] = text;
        return b;
    };
    // Without the breed line first, each following line begins with a carriage return.
    QTest::newRow("parents missing") << QStringList{"Lop", "", "", "01/03/2013", "", "", ""}
                                     << "\rPlease choose a Sire\rPlease choose a Dam";
    // Seven empty strings. Every check fails, and the date check adds its own line ahead of the
    // born-format line.
    QTest::newRow("nothing") << QStringList(7)
                             << "Please choose a breed.\rPlease choose a Sire\rPlease choose a Dam\r"
                                "You must enter either a 'Date Mated' or 'Date Born'" +
                                    kBornLine;
    QTest::newRow("date mated no date") << with(3, "soon")
                                        << "\rPlease enter the mating date in date format  - ( dd/mm/yyyy )";
    // A day that does not exist in that month is refused like text that is not a date.
    QTest::newRow("date born no date") << with(4, "31/02/2013") << kBornLine;
    QTest::newRow("only a date born, no date") << QStringList{"Lop", "Rex", "Bella", "", "7 April", "", ""}
                                               << kBornLine;
}

void tst_frmAddBreed::incompleteRecord()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    // Each row runs twice, as a new mating and then as an edit of row 7, so Save and Update are
    // checked against the same input and the same message.
    for (bool edit : {false, true}) {
        Herd herd;
        if (edit)
            addRow(7, 0);
        // Taken before the window opens, so an edit test can check that the existing row is left
        // as it was.
        const QStringList before = matings();
        frmAddBreed* w = edit ? openForEdit(7) : openNew();
        QVERIFY(w);
        const QList<QWidget*> order{w->cboBreed, w->cboFather, w->cboMother, w->txtMated,
                                    w->TxtBorn,  w->txtBoarNum, w->txtSowNum};
        for (int i = 0; i < order.size(); ++i)
            type(order[i], boxes[i]);
        QTest::mouseClick(edit ? w->cmdUpdate : w->cmdSave, Qt::LeftButton);
        // The whole prompt record must be exactly the one warning, with no second question.
        QCOMPARE(herd.env.prompt().messages(), QStringList{"Incomplete record.|" + message});
        QCOMPARE(matings(), before);
        QVERIFY(logLines().isEmpty());
        QVERIFY(frmAddBreed::loaded() == w && w->isVisible());
        // The refused input stays in the boxes so the user can correct it.
        QCOMPARE(w->cboFather->currentText(), boxes[1]); // the input stays
    }
}

void tst_frmAddBreed::zeroGestationWarns()
{
    Herd herd;
    // Zero gestation must not stop the save. The due date simply equals the mated date.
    app().currentUser->Gestation = 0;
    frmAddBreed* w = openNew();
    type(w->cboBreed, "Lop");
    type(w->cboFather, "Rex");
    type(w->cboMother, "Bella");
    type(w->txtMated, "01/03/2013");
    QVERIFY(w->lblNestInfo->text().startsWith("Birth Due:   01/03/2013\r\n"));
    // Two answers are queued in order: Ok for the gestation warning, then No to adding another.
    herd.env.prompt().answer(Prompt::Answer::Ok);
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().first(),
             QStringLiteral("Warning|You haven't entered a Gestation period on the User Details Form\r"
                            "The program cannot predict any births."));
    QCOMPARE(herd.env.prompt().shown.first().box.icon, Prompt::Icon::Information);
    // Only the mated date was given, so born, counts, stillborn and notes are NULL (shown as '-'
    // or empty as `matings` writes them) and due equals mated.
    QCOMPARE(matings(), QStringList{"1:Lop|Rex|Bella|2013-03-01|2013-03-01|-|||||0|-"});
}

void tst_frmAddBreed::predictedDates()
{
    Herd herd;
    frmAddBreed* w = openNew();
    const QDate m(2013, 3, 1);
    const QDate b(2013, 4, 3);
    // Formats a date moved by a number of days as the label shows it.
    auto d = [](const QDate& date, int days) { return date.addDays(days).toString("dd/MM/yyyy"); };
    type(w->txtMated, "01/03/2013");
    // From a mated date alone: due is mated plus 31, nest preparation mated plus 25, and rebreed,
    // wean and tag are due plus 42, 56 and 70.
    QCOMPARE(w->lblNestInfo->text(), QStringList({"Birth Due:   " + d(m, 31), "Prepare Bed / Nest:   " + d(m, 25),
                                                  "Rebreed Dam:   " + d(m, 31 + 42), "Wean:   " + d(m, 31 + 56),
                                                  "Band/Tag:   " + d(m, 31 + 70)})
                                         .join("\r\n"));
    type(w->TxtBorn, "03/04/2013");
    // Once a born date is given the due line goes, and the later dates count from the born date
    // instead. The nest line still counts from the mated date.
    QCOMPARE(w->lblNestInfo->text(),
             QStringList({"Prepare Bed / Nest:   " + d(m, 25), "Rebreed Dam:   " + d(b, 42), "Wean:   " + d(b, 56),
                          "Band/Tag:   " + d(b, 70)})
                 .join("\r\n"));
    type(w->txtMated, "1st March");
    // A mated date that does not read empties the whole label.
    QCOMPARE(w->lblNestInfo->text(), QString());

    // Two day counts that add up beyond the 16-bit range.
    app().currentUser->Wean = 32767 - 30;
    // The born date is cleared so the dates count from mated plus 31 again.
    type(w->TxtBorn, "");
    type(w->txtMated, "01/03/2013");
    // 32737 wean days plus the 31-day gestation is 32768, one past the 16-bit range, so the label
    // stays empty instead of showing a wrapped date.
    QCOMPARE(w->lblNestInfo->text(), QString());
    app().currentUser->Wean = 32767 - 31;
    // The sum is now exactly 32767. Nothing was typed, so the calculation is called directly to
    // redo the label.
    w->CalcExtraInfo();
    QVERIFY(w->lblNestInfo->text().contains("Wean:   "));
}

void tst_frmAddBreed::unsuccessfulWithApostropheThenAnother()
{
    Herd herd;
    frmAddBreed* w = openNew();
    type(w->cboBreed, "Lop");
    type(w->cboFather, "O'Hara");
    type(w->cboMother, "Bella");
    type(w->txtMated, "01/03/2013");
    type(w->txtColour, "Bella's first");
    // Three clicks leave the box checked. The first two check that hiding and showing the results
    // and nest info follow the box.
    QTest::mouseClick(w->chkMatingUnsuccessful, Qt::LeftButton);
    QVERIFY(!w->txtBoarNum->isVisible() && !w->lblSuccessful->isVisible() && !w->lblNestInfo->isVisible());
    QTest::mouseClick(w->chkMatingUnsuccessful, Qt::LeftButton);
    QVERIFY(w->txtBoarNum->isVisible() && w->lblNestInfo->isVisible());
    QTest::mouseClick(w->chkMatingUnsuccessful, Qt::LeftButton);

    // Yes to "add another" is expected to replace the window with a fresh Add window.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // Apostrophes in both the sire and the notes are stored as '$'. An unsuccessful mating stores
    // no born date or counts, and stores unsuccessful as 1.
    QCOMPARE(matings(), QStringList{"1:Lop|O$Hara|Bella|2013-03-01|2013-04-01|-||||Bella$s first|1|-"});
    // The log shows the typed text with its apostrophes, not the stored '$' form.
    QVERIFY(logLines().value(0).endsWith(", Sire - O'Hara, Dam - Bella, Mated - 01/03/2013, Date Due - 01/04/2013, "
                                         "Born - , Number Males - , Number Females - , Details - Bella's first, "
                                         "(Unsuccessful mating)"));
    // The old window is deleted later. Flushing the posted deletes first makes `loaded()` return
    // the new window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmAddBreed* next = frmAddBreed::loaded();
    QVERIFY(next && next->isVisible());
    QCOMPARE(next->windowTitle(), QStringLiteral("Add Mating"));
    QVERIFY(next->cboFather->currentText().isEmpty() && next->txtMated->text().isEmpty());
    QVERIFY(!next->chkMatingUnsuccessful->isChecked());
}

void tst_frmAddBreed::editUpdateAndDelete()
{
    Herd herd;
    // An ID above 32767 checks that IDs are not held in 16 bits.
    addRow(40000, 1);
    frmAddBreed* w = openForEdit(40000);
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Mating"));
    QVERIFY(!w->cmdSave->isVisible() && w->cmdUpdate->isVisible() && w->cmdDelete->isVisible());
    QVERIFY(!w->txtBoarNum->isVisible()); // an unsuccessful mating opens with its results hidden

    // Unchecks unsuccessful, so the stored male count is shown and saved again.
    QTest::mouseClick(w->chkMatingUnsuccessful, Qt::LeftButton);
    type(w->txtColour, "two grey");
    type(w->txtUndefinedNum, "1");
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // The undefined count reads back as 1.0, so it is stored as a real number. Unsuccessful goes
    // from 1 to 0.
    QCOMPARE(matings(), QStringList{"40000:Lop|O$Hara|Bella|2013-03-01|2013-04-01|-|2|||two grey|0|1.0"});
    QVERIFY(logLines().value(0).endsWith("Details - two grey, Undefined - 1, (Successful mating)"));
    // A successful update closes the window and ends edit mode.
    QVERIFY(!frmAddBreed::isLoaded());
    QVERIFY(!app().editMode);

    w = openForEdit(40000);
    // No to the delete question must leave both the row and the window.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Delete Record?|Are you sure you want to permanently remove this breeding record from "
                            "the schedule?"));
    QCOMPARE(matings().size(), 1);
    QVERIFY(frmAddBreed::isLoaded());
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    QVERIFY(matings().isEmpty());
    // After the delete the log holds a single line.
    QCOMPARE(logLines().size(), 1);
    QVERIFY(!frmAddBreed::isLoaded());

    // Closing with the window's own button also ends edit mode.
    addRow(5, 0);
    w = openForEdit(5);
    QTest::mouseClick(w->cmdExit, Qt::LeftButton);
    QVERIFY(!frmAddBreed::isLoaded());
    QVERIFY(!app().editMode);
}

void tst_frmAddBreed::makeLitterRecords()
{
    Herd herd;
    frmAddBreed* w = openNew();
    QVERIFY(w);
    type(w->cboBreed, "Lop");
    type(w->cboFather, "Rex");
    type(w->cboMother, "Bella");
    type(w->txtMated, "01/03/2013");
    type(w->txtBoarNum, "2");
    type(w->txtSowNum, "1");
    // The stillborn count is stored with the mating, but no young are made from it. Only the 2
    // males and 1 female get records.
    type(w->txtStillborn, "4");

    // No date born: nothing is written.
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Error|Please enter a Date Born"});
    QCOMPARE(herd.env.prompt().shown[0].box.icon, Prompt::Icon::Exclamation);
    QVERIFY(matings().isEmpty());

    // No litter name: the mating is kept, once, and the window goes on with that row.
    type(w->TxtBorn, "07/04/2013");
    herd.env.prompt().shown.clear();
    // Cancels the litter-name input when it is asked.
    herd.env.prompt().cancelInput();
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown[0].isInput, true);
    QCOMPARE(herd.env.prompt().shown[0].box.title, QStringLiteral("Enter Litter Name"));
    QCOMPARE(herd.env.prompt().shown[0].box.text,
             QStringLiteral("Please enter a temporary name for the litter or click OK to use this one -"));
    // The default name is the born date's year, month and day without leading zeros, then
    // dam_sire.
    QCOMPARE(herd.env.prompt().shown[0].defaultText, QStringLiteral("2013-4-7 Bella_Rex"));
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Brevalon|you must give your litter a name"});
    QVERIFY(frmAddBreed::isLoaded() && w->isVisible());
    const QStringList saved = matings();
    QCOMPARE(saved.size(), 1);
    // The window now carries the saved row's ID and shows Update, so the next click changes this
    // row instead of adding a second one.
    QCOMPARE(w->txtID->text(), saved[0].section(':', 0, 0));
    QVERIFY(w->cmdUpdate->isVisible() && !w->cmdSave->isVisible());

    // The next click changes that row and makes the young.
    type(w->txtColour, "agouti");
    herd.env.prompt().shown.clear();
    // Accepts the name the window offers.
    herd.env.prompt().answerInput("2013-4-7 Bella_Rex");
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(matings().size(), 1);
    QVERIFY(matings()[0].contains("|agouti|"));
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Brevalon|3 records created. When you are ready to give your babies names you can access "
                         "these records from the Births page."});
    // Each young is numbered within its sex, takes the dam as pd, and takes the born date as dob.
    QCOMPARE(ColumnValues("SELECT name || '|' || sex || '|' || pd || '|' || dob FROM tree ORDER BY id"),
             (QStringList{"2013-4-7 Bella_Rex Male(1)|male|Bella|2013-04-07",
                          "2013-4-7 Bella_Rex Male(2)|male|Bella|2013-04-07",
                          "2013-4-7 Bella_Rex Female(1)|female|Bella|2013-04-07"}));
    QVERIFY(!frmAddBreed::isLoaded());
    QVERIFY(!app().editMode);

    // Made again from the same row: each young skipped, then no records.
    w = openForEdit(saved[0].section(':', 0, 0).toLongLong());
    type(w->TxtBorn, "07/04/2013");
    type(w->txtSowNum, "1");
    herd.env.prompt().shown.clear();
    herd.env.prompt().answerInput("2013-4-7 Bella_Rex");
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    // Each name that already exists is skipped with its own message. When none is made, the
    // closing message asks for the counts.
    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"Skip Record|A record exists for 2013-4-7 Bella_Rex Male(1)",
                          "Skip Record|A record exists for 2013-4-7 Bella_Rex Male(2)",
                          "Skip Record|A record exists for 2013-4-7 Bella_Rex Female(1)",
                          "No Records Created|Please enter the number of new Bucks and Does born."}));
    QCOMPARE(herd.env.prompt().shown.last().box.icon, Prompt::Icon::Information);
    // Still only the three young from the first run.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"3"});
    QCOMPARE(matings().size(), 1);
    QVERIFY(!frmAddBreed::isLoaded());
}

// A birth typed into a new mating, ready for "Make Individual Records".
frmAddBreed* newBirth(const QString& males, const QString& females)
{
    frmAddBreed* w = openNew();
    if (!w)
        return nullptr;
    type(w->cboBreed, "Lop");
    type(w->cboFather, "Rex");
    type(w->cboMother, "Bella");
    type(w->txtMated, "01/03/2013");
    type(w->TxtBorn, "07/04/2013");
    type(w->txtBoarNum, males);
    type(w->txtSowNum, females);
    return w;
}

void tst_frmAddBreed::litterIsWrittenWholeOrNotAtAll()
{
    Herd herd;
    frmAddBreed* w = newBirth("3", "2");
    QVERIFY(w);
    // The file refuses the second female: none of the five is kept, and no count is claimed.
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE INSERT ON tree WHEN NEW.name LIKE '%Female(2)' "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    herd.env.prompt().answerInput("Spring");
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Error|Litter record failed to save"});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"0"});
    // The mating is saved before the young, so it stays even when the young fail.
    QCOMPARE(matings().size(), 1); // the mating itself is kept
    QVERIFY(frmAddBreed::isLoaded() && w->isVisible()); // ready to try again

    // Once the file takes them, the same click makes all five.
    app().dbMain->exec("DROP TRIGGER refuse");
    herd.env.prompt().shown.clear();
    herd.env.prompt().answerInput("Spring");
    // No data changed, so the same name is used again. All five are written and the window closes.
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Brevalon|5 records created. When you are ready to give your babies names you can access "
                         "these records from the Births page."});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE name LIKE 'Spring %'"), QStringList{"5"});
    QCOMPARE(matings().size(), 1);
    QVERIFY(!frmAddBreed::isLoaded());
}

void tst_frmAddBreed::largeLitterShowsProgress()
{
    Herd herd;
    frmAddBreed* w = newBirth("2000", "1000");
    QVERIFY(w);

    // While the young are written the progress shows, the program answers its events, and Stop
    // leaves none of them.
    QString seen;
    // A 5 ms timer that can only tick if the event loop runs while the records are written. `ticks
    // > 0` is the proof.
    int ticks = 0;
    QTimer clock;
    clock.setInterval(5);
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start();
    // When the progress dialog shows, its text is kept and its one push button is clicked to stop
    // the run partway. The value must still be below its maximum of 3000.
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QProgressDialog*>(modal);
        QVERIFY(dialog);
        seen = dialog->objectName() + "|" + dialog->windowTitle() + "|" + dialog->labelText();
        QVERIFY(dialog->maximum() == 3000 && dialog->value() < 3000);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    herd.env.prompt().answerInput("Big");
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QVERIFY2(seen.startsWith("dlgLitter|Make Individual Records|"), qPrintable(seen));
    QVERIFY(seen.endsWith(" of 3000 records"));
    QVERIFY(ticks > 0);
    // A stopped run tells nothing and leaves no young. The window stays open and no progress
    // dialog is left as its child.
    QVERIFY(herd.env.prompt().messages().isEmpty());
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"0"});
    QVERIFY(frmAddBreed::isLoaded() && w->isVisible());
    QVERIFY(!w->findChild<QProgressDialog*>());

    // Left to run, all 3000 are made, and then the count is told.
    herd.env.prompt().answerInput("Big");
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Brevalon|3000 records created. When you are ready to give your babies names you can "
                         "access these records from the Births page."});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE name LIKE 'Big %'"), QStringList{"3000"});
}

// A count no record can be made for is told with the limit, before anything is written.
void tst_frmAddBreed::countAboveTheLimitIsNamed()
{
    Herd herd;
    // 40000 is past the 32,767 a count may take, so the litter is refused before even the mating
    // is saved.
    frmAddBreed* w = newBirth("40000", "2");
    QVERIFY(w);
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Incomplete record.|\rThe box \"Bucks\" takes a whole number from 0 to 32,767."});
    QCOMPARE(herd.env.prompt().shown.last().box.icon, Prompt::Icon::Exclamation);
    QVERIFY(matings().isEmpty());
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"0"});
    QVERIFY(frmAddBreed::isLoaded() && w->isVisible());

    // Put right, the same window makes the litter.
    w->txtBoarNum->clear();
    type(w->txtBoarNum, "1");
    herd.env.prompt().answerInput("Spring");
    // 1 male and 2 females make the three records.
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Brevalon|3 records created. When you are ready to give your babies names you can access "
                            "these records from the Births page."));
}

// The count the mating stores is the count of young made, on every desktop; a count that does not
// read is refused before anything is written.
void tst_frmAddBreed::countsReadOnce_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("males");
    // Any negative number marks a row whose count must be refused.
    QTest::addColumn<int>("young"); // -1: refused
    // An Arabic-Indic three on an Egyptian Arabic desktop must read as 3.
    QTest::newRow("Arabic-Indic") << "ar_EG" << QString::fromUtf8("٣") << 3;
    // A German decimal comma, an exponent, a value past 32 bits and a trailing word are all
    // refused instead of being cut or rounded.
    QTest::newRow("German decimal") << "de_DE" << "2,6" << -1;
    QTest::newRow("exponent") << "en_GB" << "1e9" << -1;
    QTest::newRow("past 2^32") << "en_GB" << "99999999999" << -1;
    QTest::newRow("with a word") << "en_GB" << "3 kits" << -1;
}

void tst_frmAddBreed::countsReadOnce()
{
    QFETCH(QString, desktop);
    QFETCH(QString, males);
    QFETCH(int, young);
    // Set before the herd and window are made, so the window reads and writes numbers in this
    // locale for the whole row.
    const DesktopLocale desktopLocale(desktop);
    Herd herd;
    // Females are left empty, so the number of young equals the male count alone.
    frmAddBreed* w = newBirth(males, "");
    QVERIFY(w);
    herd.env.prompt().answerInput("Spring");
    QTest::mouseClick(w->cmdMakeLitter, Qt::LeftButton);
    if (young < 0) {
        // The range in the message is written with the desktop locale's digits and grouping, so
        // the expected text is built with `QLocale()`.
        QCOMPARE(herd.env.prompt().messages(),
                 QStringList{"Incomplete record.|\rThe box \"Bucks\" takes a whole number from " +
                             QLocale().toString(0) + " to " + QLocale().toString(32767) + "."});
        QVERIFY(matings().isEmpty());
        QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"0"});
        // The mating's own Save refuses it alike.
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        QVERIFY(matings().isEmpty());
        QVERIFY(herd.env.prompt().messages().last().contains("The box \"Bucks\""));
        return;
    }
    // The stored count is plain digits even when it was typed in another script, and it equals the
    // young made.
    QCOMPARE(ColumnValues("SELECT NumBoars FROM breeding"), QStringList{QString::number(young)});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{QString::number(young)});
}

// The stillborn count is read as the other counts are: what does not read is refused naming the box,
// what reads is stored in plain digits and shows in the Results column and the box again in the
// desktop's digits.
void tst_frmAddBreed::stillbornReadAsTheOtherCounts_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("stillborn");
    QTest::addColumn<QString>("stored"); // empty: refused
    // An empty `stored` marks a row that must be refused. Spaces around " 2 " are allowed.
    QTest::newRow("with a word") << "en_GB" << "3 kits" << "";
    QTest::newRow("negative") << "en_GB" << "-3" << "";
    QTest::newRow("decimal") << "en_GB" << "1.5" << "";
    QTest::newRow("Arabic-Indic") << "ar_EG" << QString::fromUtf8("٣") << "3";
    QTest::newRow("plain") << "en_GB" << " 2 " << "2";
}

void tst_frmAddBreed::stillbornReadAsTheOtherCounts()
{
    QFETCH(QString, desktop);
    QFETCH(QString, stillborn);
    QFETCH(QString, stored);
    const DesktopLocale desktopLocale(desktop);
    Herd herd;
    // Empty counts, so the stillborn box is the only count that can fail.
    frmAddBreed* w = newBirth("", "");
    QVERIFY(w);
    type(w->txtStillborn, stillborn);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    if (stored.isEmpty()) {
        QCOMPARE(herd.env.prompt().messages(),
                 QStringList{"Incomplete record.|\rThe box \"Stillborn\" takes a whole number from " +
                             QLocale().toString(0) + " to " + QLocale().toString(32767) + "."});
        QVERIFY(matings().isEmpty());
        return;
    }
    QCOMPARE(ColumnValues("SELECT Stillborn FROM Breeding"), QStringList{stored});
    const qint64 id = ColumnValues("SELECT ID FROM Breeding").value(0).toLongLong();
    bool ok = false;
    // Reads the Breeding list for mating year 2013 as the page builds it. `ok` reports whether the
    // query ran.
    const QList<MatingListRow> rows = MatingListRows({MatingFilter::YearMated, {}, {}, "2013", {}}, *app().currentUser, &ok);
    QVERIFY(ok && rows.size() == 1);
    QCOMPARE(rows[0].results, CountText(stored.toInt()) + " Stillborn");
    // Opened again from the page, the box shows the count in the desktop's digits.
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmTree* main = frmTree::instance();
    main->show();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Breeding")));
    // Chooses the page's first search option, then picks the year.
    main->fmeBreeding->optSearch[0]->setChecked(true);
    main->fmeBreeding->cboYear->setCurrentText(QStringLiteral("2013"));
    QTreeWidget* list = main->fmeBreeding->lstMating;
    // QTRY_COMPARE keeps processing events until the list holds the one row or the wait times out.
    QTRY_COMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0).toLongLong(), id);
    list->setCurrentItem(list->topLevelItem(0));
    // Return on the selected row opens the editor for it.
    QTest::keyClick(list, Qt::Key_Return);
    frmAddBreed* again = frmAddBreed::loaded();
    QVERIFY(again);
    // Stored as plain digits, shown again through `CountText` in the desktop's digits.
    QCOMPARE(again->txtStillborn->text(), CountText(stored.toInt()));
}

void tst_frmAddBreed::parentListsFillOnDropDown()
{
    Herd herd;
    AddAnimal("Rex", {{"sex", "male"}, {"owner", -1}, {"deceased", 0}, {"sold", 0}});
    // Old Tom is deceased, so he is left out while the sire list holds current stock only.
    AddAnimal("Old Tom", {{"sex", "male"}, {"owner", -1}, {"deceased", -1}, {"sold", 0}});
    AddAnimal("Bella", {{"sex", "female"}, {"owner", -1}, {"deceased", 0}, {"sold", 0}});
    frmAddBreed* w = openNew();
    QVERIFY(w->optMaleCStock->isChecked() && w->optFemaleCStock->isChecked());
    // Neither parent list is filled until it drops down.
    QCOMPARE(w->cboFather->count(), 0); // nothing is read before the list drops down

    // F4 drops the list, which fills it. Items are read while open, then the popup is closed so
    // the next drop fills again.
    auto dropDown = [](QComboBox* box) {
        QTest::keyClick(box, Qt::Key_F4);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        box->hidePopup();
        return items;
    };
    // "Unknown" always comes first, then the animals that qualify.
    QCOMPARE(dropDown(w->cboFather), (QStringList{"Unknown", "Rex"}));
    QCOMPARE(dropDown(w->cboMother), (QStringList{"Unknown", "Bella"}));
    // Turns off the current-stock limit for sires only, so Old Tom appears and the names come in
    // sorted order.
    QTest::mouseClick(w->optMaleCStock, Qt::LeftButton);
    QCOMPARE(dropDown(w->cboFather), (QStringList{"Unknown", "Old Tom", "Rex"}));
}

void tst_frmAddBreed::textsFitAndSizeIsFixed()
{
    Herd herd;
    frmAddBreed* w = openNew();
    type(w->txtMated, "01/03/2013");
    // Checked in the new layout with nest info shown, then in the edit layout with a born date,
    // since each layout shows different labels.
    QStringList cut = CutOffTexts(w) + OverlappingTexts(w);
    UnloadForm(w);
    addRow(3, 0);
    w = openForEdit(3);
    type(w->TxtBorn, "01/04/2013");
    cut << CutOffTexts(w) << OverlappingTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    // Equal minimum and maximum sizes mean the window cannot be resized. It must also have no
    // maximize button.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(tst_frmAddBreed)
#include "tst_frmaddbreed.moc"
