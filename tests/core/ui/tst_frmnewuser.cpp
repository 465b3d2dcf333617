// The set-up wizard window driven through its controls.
#include "app/UiHooks.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/UserSettings.h"
#include "core/ui/frmNewUser.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QSqlRecord>
#include <QEnterEvent>
#include <QTest>

class tst_frmNewUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void cleanup();
    void windowAndPageFlow();
    void helpTexts();
    void listsHoldTheirEntriesOnce();
    void saveEmptyBoxesStoresDefaults();
    void failedSaveKeepsWizardOpen();
    void refusedBoxBringsItsPageBack();
    void apostrophesComeBack();
    void useDefaultCorner();
    void rabbitPreset();
    void clearChoiceAndTypedSpecies();
    void speciesChangeClearsSavedNames();
    void emptiedCountryWarns();
    void countryChangeKeepsDatesKeptAsText();
    void setupCompletedWhenFirstRun();
    void checkMarksBoxesAndWizardFollowsFile();
};

namespace {
// Precondition: a data file is open, since the main database pointer is dereferenced without a
// check.
Database& db()
{
    return *app().dbMain;
}

QVariant column(const QString& name)
{
    // Reads one column of the settings row with ID 1. The name goes straight into the SQL, so only
    // fixed column names from these tests are passed.
    return db().scalar(QStringLiteral("SELECT %1 FROM rozozodu WHERE ID = 1").arg(name));
}

void settle()
{
    // Delivers pending deferred deletions, so a closed or unloaded wizard is really gone before
    // isLoaded is checked or a new one is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A wizard loaded afresh on the open file.
frmNewUser* openWizard()
{
    // Unloading and settling first makes instance() build a new wizard that reads the current
    // settings, instead of returning the old one.
    frmNewUser::unload();
    settle();
    return frmNewUser::instance();
}

// The page whose frame is shown, or -1 when not exactly one is.
int shownPage(frmNewUser* w)
{
    int page = -1;
    for (int k = 0; k < w->fmeMyDetails.size(); ++k) {
        // isVisibleTo(w) judges each frame against the wizard itself, so the answer holds even
        // while the wizard window is hidden.
        if (w->fmeMyDetails[k]->isVisibleTo(w)) {
            if (page >= 0)
                return -1;
            page = k;
        }
    }
    return page;
}

void hover(QWidget* box)
{
    // The enter event is sent straight to the box, so the help reacts as it would to a mouse
    // entering, without moving a real pointer.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(box, &enter);
}

QStringList items(QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Chooses the list entry as a user does with the arrow keys, from the entry next to it.
void choose(QComboBox* box, const QString& entry)
{
    const int i = box->findText(entry);
    QVERIFY(i >= 0 && box->count() > 1);
    // Starting one entry away makes the key press a real index change, which fires the same
    // signals a user would. Entry 0 starts from entry 1 and presses Up, so the box needs at least
    // two entries.
    box->setCurrentIndex(i > 0 ? i - 1 : 1);
    QTest::keyClick(box, i > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentText(), entry);
}

bool yellow(QWidget* box)
{
    // The set-up check marks empty required boxes with a yellow Base colour.
    return box->palette().color(QPalette::Base) == QColor(Qt::yellow);
}

QStringList presetBoxes(frmNewUser* w)
{
    // Eight fixed boxes come first, then custom names 1 to 12, for twenty entries in this order.
    QStringList list = {w->txtMale->text(),   w->txtFemale->text(),  w->txtFather->text(),  w->txtMother->text(),
                        w->txtGestation->text(), w->txtNestBox->text(), w->txtRebreed->text(), w->txtWean->text()};
    for (int n = 1; n <= 12; ++n)
        list << w->txtCustomName[n]->text();
    return list;
}

// Title and text of the completion message as messages() reports them, joined by |, with %1
// standing for the species.
const QString kCompleted =
    QStringLiteral("Setup Completed|You can now start adding your data.\r\n"
                   "Click on the ADD button to add a new %1.\r\n"
                   "When you save the record the name will appear on the Search Results List on the right.\r\n"
                   "Choose a name from the Search List and view or add various details by clicking on the tabs above.");
} // namespace

void tst_frmNewUser::cleanup()
{
    // Each test ends with no wizard alive, so the next openWizard starts clean.
    frmNewUser::unload();
    settle();
}

void tst_frmNewUser::windowAndPageFlow()
{
    TestEnv env;
    NewDataFile();
    frmNewUser* w = openWizard();
    // The wizard is a fixed-size, stay-on-top, non-modal window without minimise or maximise
    // buttons.
    QCOMPARE(w->windowTitle(), QStringLiteral("Program Setup Wizard"));
    QVERIFY(w->isVisible());
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!w->isModal());

    // Page 0 is the introduction, shown with no page counter and no red-field note.
    QCOMPARE(shownPage(w), 0);
    QVERIFY(!w->lblPage->isVisibleTo(w));
    QVERIFY(!w->lblRed->isVisibleTo(w));
    QVERIFY(w->lblIntroSettings->text().startsWith(
        "Let's enter some information to personalise this database file for your needs.\n"));
    QVERIFY(w->lblIntroSettings->text().contains("Just leave these boxes blank.The minimum information"));
    QCOMPARE(w->cmdNext[0]->text(), QStringLiteral("Next  >"));
    QCOMPARE(w->cmdNext[0]->toolTip(), QStringLiteral("Next page"));

    // Next button k leads to page k+1, counted as page k+1 of 4. The fifth frame, numbered 4, is
    // the Save page.
    for (int k = 0; k < 4; ++k) {
        QTest::mouseClick(w->cmdNext[k], Qt::LeftButton);
        QCOMPARE(shownPage(w), k + 1);
        QCOMPARE(w->lblPage->text(), QStringLiteral("Page %1 of 4").arg(k + 1));
        QVERIFY(w->lblPage->isVisibleTo(w));
        QVERIFY(w->lblRed->isVisibleTo(w));
    }
    QCOMPARE(w->lblRed->text(), QStringLiteral("* Red fields must be filled in"));
    QCOMPARE(w->fmeMyDetails[4]->title(), QStringLiteral("Save"));
    // Start Over goes back to the first counted page, not to the introduction.
    QTest::mouseClick(w->cmdStartOver, Qt::LeftButton);
    QCOMPARE(shownPage(w), 1);
    QCOMPARE(w->lblPage->text(), QStringLiteral("Page 1 of 4"));
    // Red labels: exactly the boxes the set-up check requires (and marks yellow when empty).
    QStringList red;
    // A label counts as red when it has a buddy and its text colour has hue 0 with saturation
    // above 200. The buddy's object name is collected for each red label.
    for (const QLabel* label : w->findChildren<QLabel*>()) {
        if (label->buddy() && label->palette().color(QPalette::WindowText).hslHue() == 0 &&
            label->palette().color(QPalette::WindowText).hslSaturation() > 200)
            red << label->buddy()->objectName();
    }
    red.sort();
    QCOMPARE(red, (QStringList{"cboAnimal", "cboWeightMeasure", "txtBreeder", "txtFemale", "txtMale"}));
    // A blank User misses every required box, so the red labels must match the check's list
    // exactly.
    User empty;
    QStringList missing = MissingSetupBoxes(empty);
    missing.sort();
    QCOMPARE(missing, red);
}

void tst_frmNewUser::helpTexts()
{
    TestEnv env;
    NewDataFile();
    frmNewUser* w = openWizard();
    QCOMPARE(w->lblPersonalHelpTitle->text(), QStringLiteral("Help?"));
    QCOMPARE(w->lblAnimalHelp->text(), QStringLiteral("When you move your mouse over input boxes or click on lists you "
                                                      "will see tips here to help you set up your program correctly."));

    // Hovering a box sets both the personal help title and its text.
    hover(w->txtBreeder);
    QCOMPARE(w->lblPersonalHelpTitle->text(), QStringLiteral("Breeder's Name"));
    QCOMPARE(w->lblPersonalHelp->text(), QStringLiteral("Enter the name of the person who is in charge of the breeding "
                                                        "establishment. This name will appear on printouts."));
    hover(w->txtCustomDetail); // keeps the title
    QCOMPARE(w->lblPersonalHelpTitle->text(), QStringLiteral("Breeder's Name"));
    QVERIFY(w->lblPersonalHelp->text().startsWith("Enter your details here so they can appear on your pedigree. "));

    // The country list answers to keyboard focus, sent here as a FocusIn event.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(w->cboCountry, &focus);
    QCOMPARE(w->lblPersonalHelpTitle->text(), QStringLiteral("Country"));
    QVERIFY(w->lblPersonalHelp->text().endsWith("yours. \n\nExamples of date format - \n"
                                                "Day/Month/Year (UK, Australia)\nMonth/Day/Year (USA)"));

    hover(w->txtTag);
    QCOMPARE(w->lblAnimalHelpTitle->text(), QStringLiteral("Band/Tag Offspring"));
    QCOMPARE(w->lblAnimalHelp->text(), QStringLiteral("How long after birth do you need to band, tag or register your "
                                                      "babies?\nIf this doesn't really apply to your animal just leave "
                                                      "it at 0."));
    QCOMPARE(w->lblPersonalHelpTitle->text(), QStringLiteral("Country")); // each page has its own labels
    // Opening and closing the drop-down is enough to show the weight help.
    w->cboWeightMeasure->showPopup();
    w->cboWeightMeasure->hidePopup();
    QCOMPARE(w->lblAnimalHelpTitle->text(), QStringLiteral("Weight Measure"));
    hover(w->cboWeightMeasure); // the lists answer to focus and drop-down only
    hover(w->txtFather);
    QCOMPARE(w->lblAnimalHelp->text(), QStringLiteral("Is there a special name for the father in the species eg. "
                                                      "Sire?\nIf there is no special name just leave it as 'Father'."));
}

void tst_frmNewUser::listsHoldTheirEntriesOnce()
{
    TestEnv env;
    NewDataFile();
    // Loading twice in one run checks that a second load does not add the entries again.
    for (int load = 0; load < 2; ++load) {
        frmNewUser* w = openWizard();
        QCOMPARE(items(w->cboCountry),
                 QStringList({"Australia", "Belize", "Canada", "Carribean", "Ireland", "Jamacia", "New Zealand",
                              "Phillipeans", "South Africa", "Trinidad", "United Kingdom", "United States", "Zimbabwe"}));
        QCOMPARE(items(w->cboAnimal),
                 QStringList({"[Clear previous choice]", "Rabbit", "Guinea Pig", "Dog", "Cat", "Mouse", "Rat",
                              "Chinchilla", "Horse", "Goat", "Sheep", "Hamster", "Gerbil", "Pig"}));
        QCOMPARE(items(w->cboWeightMeasure), QStringList({"kilograms", "grams", "stones", "pounds & ounces", "ounces"}));
    }
}

void tst_frmNewUser::saveEmptyBoxesStoresDefaults()
{
    TestEnv env;
    NewDataFile();
    // Prefix and reminders are set beforehand to show that Save leaves alone the columns the
    // wizard does not edit.
    db().exec("UPDATE rozozodu SET fldPrefix = 'Ch,Gr Ch', fldReminders = 'Feed' WHERE ID = 1");
    LoadUserSettings();
    frmNewUser* w = openWizard();
    // Every line edit is emptied, and then three boxes are given values: a gestation that does not
    // read as a number, plus short phone and stud texts.
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        box->clear();
    w->txtCustomDetail->clear();
    w->txtGestation->setText("abc");
    w->txtPhoneNum->setText("12");
    w->txtStudNum->setText("A");
    env.prompt().shown.clear();
    const User* before = app().currentUser.get();

    // A day count that does not read is refused, naming its box; emptied, it takes its default.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The first Save is refused because of the gestation text, with one error naming the box, and
    // the wizard stays open.
    QCOMPARE(env.prompt().messages(),
             QStringList{"Error|The box \"Gestation Period\" takes a whole number from 0 to 32,767.\r\n"});
    QVERIFY(frmNewUser::isLoaded());
    env.prompt().shown.clear();
    w->txtGestation->clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    settle();
    // A successful save closes the wizard by itself and asks nothing.
    QVERIFY(!frmNewUser::isLoaded());
    QVERIFY(env.prompt().shown.isEmpty()); // no question, nothing refused
    QStringList words;
    for (const char* c : {"fldAnimal", "fldMale", "fldFemale", "fldFather", "fldMother"})
        words << column(c).toString();
    // Empty name boxes are saved as the default words. The empty gestation is saved as 71 and the
    // other day counts as 0.
    QCOMPARE(words, QStringList({"Animal", "male", "female", "Father", "Mother"}));
    QCOMPARE(column("fldGestation").toInt(), 71);
    for (const char* c : {"fldNestBox", "fldRebreed", "fldWean", "fldTag"})
        QCOMPARE(column(c).toInt(), 0);
    // The emptied corner is built from the phone number alone and ends in CR LF.
    QCOMPARE(column("fldCustomDetail").toString(), QStringLiteral("Phone: 12\r\n"));
    QCOMPARE(column("fldPrefix").toString(), QStringLiteral("Ch,Gr Ch"));
    QCOMPARE(column("fldReminders").toString(), QStringLiteral("Feed"));
    // The settings were read again into a new record.
    QVERIFY(app().currentUser.get() != before);
    QCOMPARE(app().currentUser->Gestation, 71);
    QCOMPARE(app().currentUser->CustomerDetail, QStringLiteral("Phone: 12\r\n"));
}

void tst_frmNewUser::failedSaveKeepsWizardOpen()
{
    TestEnv env;
    NewDataFile();
    frmNewUser* w = openWizard();
    // With the settings row removed the write fails, so Save reports error 3000 with a critical
    // icon.
    db().exec("DELETE FROM rozozodu");
    w->txtBreeder->setText("Jo");
    w->txtGestation->clear();
    env.prompt().shown.clear();
    w->cmdSave->click();
    settle();
    QCOMPARE(env.prompt().messages(), QStringList("Brevalon|3000\r\nThe data file has no settings row."));
    QCOMPARE(env.prompt().shown.first().box.icon, Prompt::Icon::Critical);
    QVERIFY(frmNewUser::isLoaded()); // the typed settings stay for another try
    QCOMPARE(w->txtBreeder->text(), QStringLiteral("Jo"));
    // Defaults are written into empty boxes before the write is tried, so they still show after it
    // failed.
    QCOMPARE(w->txtGestation->text(), QStringLiteral("71")); // the defaults were filled in
}

// A day count refused at Save brings back the page that holds it, with the box focused and its text
// selected, ready to be put right.
void tst_frmNewUser::refusedBoxBringsItsPageBack()
{
    TestEnv env;
    NewDataFile();
    frmNewUser* w = openWizard();
    for (int k = 0; k < 2; ++k)
        QTest::mouseClick(w->cmdNext[k], Qt::LeftButton);
    QCOMPARE(shownPage(w), 2);
    QVERIFY(w->fmeMyDetails[2]->isAncestorOf(w->txtWean));
    w->txtWean->clear();
    // Eleven nines are over the 32,767 limit the message states, typed into a box on page 2.
    QTest::keyClicks(w->txtWean, QStringLiteral("99999999999"));
    for (int k = 2; k < 4; ++k)
        QTest::mouseClick(w->cmdNext[k], Qt::LeftButton);
    QCOMPARE(shownPage(w), 4);
    env.prompt().shown.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(env.prompt().messages(),
             QStringList{"Error|The box \"Wean offspring\" takes a whole number from 0 to 32,767.\r\n"});
    QVERIFY(frmNewUser::isLoaded());
    // The refusal brings back page 2 from the Save page, page counter included.
    QCOMPARE(shownPage(w), 2);
    QCOMPARE(w->lblPage->text(), QStringLiteral("Page 2 of 4"));
    QCOMPARE(w->focusWidget(), w->txtWean);
    QCOMPARE(w->txtWean->selectedText(), QStringLiteral("99999999999"));
    // Put right where it shows, the settings save.
    QTest::keyClicks(w->txtWean, QStringLiteral("56"));
    QTest::mouseClick(w->cmdNext[2], Qt::LeftButton);
    QTest::mouseClick(w->cmdNext[3], Qt::LeftButton);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QVERIFY(!frmNewUser::isLoaded());
    QCOMPARE(app().currentUser->Wean, 56);
}

void tst_frmNewUser::apostrophesComeBack()
{
    TestEnv env;
    NewDataFile();
    frmNewUser* w = openWizard();
    w->txtBreeder->setText("Jo O'Neil");
    w->txtEmail->setText("jo'o@farm.uk");
    w->txtCustomName[1]->setText("Ear's shape");
    w->txtCustomDetail->setPlainText("Jo's farm\nMill Lane");
    w->cmdSave->click();
    settle();
    // Apostrophes in the breeder name and in the corner are stored as $, and the corner's line
    // break is stored as CR LF. The email keeps its apostrophe.
    QCOMPARE(column("fldBreederName").toString(), QStringLiteral("Jo O$Neil"));
    QCOMPARE(column("fldEmail").toString(), QStringLiteral("jo'o@farm.uk"));
    QCOMPARE(column("fldCustomDetail").toString(), QStringLiteral("Jo$s farm\r\nMill Lane"));

    // A fresh wizard turns the stored $ back into apostrophes and CR LF back into plain line
    // breaks.
    w = openWizard();
    QCOMPARE(w->txtBreeder->text(), QStringLiteral("Jo O'Neil"));
    QCOMPARE(w->txtEmail->text(), QStringLiteral("jo'o@farm.uk"));
    QCOMPARE(w->txtCustomName[1]->text(), QStringLiteral("Ear's shape"));
    QCOMPARE(w->txtCustomDetail->toPlainText(), QStringLiteral("Jo's farm\nMill Lane"));
}

void tst_frmNewUser::useDefaultCorner()
{
    TestEnv env;
    NewDataFile();
    db().exec("UPDATE rozozodu SET fldPhoneNum = '0123', fldCustomDetail = '' WHERE ID = 1");
    LoadUserSettings();
    frmNewUser* w = openWizard();
    // At load, an empty corner is built from the saved phone number.
    QCOMPARE(w->txtCustomDetail->toPlainText(), QStringLiteral("Phone: 0123\n")); // an empty corner at load
    w->txtCustomDetail->setPlainText("Mill Lane");
    w->txtStudNum->setText("UK 42");
    w->txtEmail->setText("jo@farm.uk");
    w->cmdUseDefault->click(); // replaces without asking
    // Use Default rebuilds the corner from phone, stud number and email, one per line, and drops
    // the typed text.
    QCOMPARE(w->txtCustomDetail->toPlainText(), QStringLiteral("Phone: 0123\nStud Number: UK 42\nEmail: jo@farm.uk"));
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_frmNewUser::rabbitPreset()
{
    TestEnv env;
    NewDataFile();
    frmNewUser* w = openWizard();
    env.prompt().shown.clear();
    w->txtTag->setText("5");
    w->txtMale->setText("typed");
    // The answer is queued before the choice, since the question is asked as the entry changes.
    env.prompt().answer(Prompt::Answer::Yes);
    choose(w->cboAnimal, "Rabbit");
    QCOMPARE(env.prompt().messages(), QStringList("Settings|Would you like the program to suggest settings for "
                                                  "Rabbits?\r\nYou can still edit them before saving."));
    // Yes overwrites the typed male name with the rabbit presets: the names, four day counts and
    // twelve custom names.
    QCOMPARE(presetBoxes(w), QStringList({"buck", "doe", "Sire", "Dam", "31", "29", "112", "56", "Registry Number",
                                          "Grand Champion Number", "Weight", "Ears", "Head", "Legs", "Eye Colour",
                                          "Line", "Best In Show", "Best Of Breed", "Best Opposite Breed",
                                          "Best Opposite In Show"}));
    QCOMPARE(w->txtTag->text(), QStringLiteral("5")); // the presets carry no tag count
    QCOMPARE(w->cboAnimal->currentText(), QStringLiteral("Rabbit"));

    // No keeps the boxes.
    w->txtCustomName[1]->clear();
    for (int n = 2; n <= 12; ++n)
        w->txtCustomName[n]->clear();
    const QStringList before = presetBoxes(w);
    env.prompt().answer(Prompt::Answer::No);
    // The question is built by adding s to the species name.
    choose(w->cboAnimal, "Sheep");
    QCOMPARE(env.prompt().messages().last(), QStringLiteral("Settings|Would you like the program to suggest settings "
                                                            "for Sheeps?\r\nYou can still edit them before saving."));
    QCOMPARE(presetBoxes(w), before);
}

void tst_frmNewUser::clearChoiceAndTypedSpecies()
{
    TestEnv env;
    NewDataFile();
    frmNewUser* w = openWizard();
    env.prompt().shown.clear();
    w->txtGestation->setText("31");
    // Up from entry 1 reaches entry 0, the clearing entry. The text becomes empty, nothing is
    // asked, and the first nine preset boxes hold the values checked next.
    w->cboAnimal->setCurrentIndex(1);
    QTest::keyClick(w->cboAnimal, Qt::Key_Up);
    QVERIFY(env.prompt().shown.isEmpty());
    QCOMPARE(w->cboAnimal->currentText(), QString());
    QCOMPARE(presetBoxes(w).mid(0, 9), QStringList({"male", "female", "Father", "Mother", "", "", "", "", "Ears"}));

    // Typing never applies a preset; the text is saved as typed.
    w->cboAnimal->setFocus();
    // Keys typed into the editable box change only its text, and the male name stays as it was.
    QTest::keyClicks(w->cboAnimal, "Dog");
    QVERIFY(env.prompt().shown.isEmpty());
    QCOMPARE(w->txtMale->text(), QStringLiteral("male"));
    w->cmdSave->click();
    settle();
    QCOMPARE(column("fldAnimal").toString(), QStringLiteral("Dog"));
    QCOMPARE(column("fldMale").toString(), QStringLiteral("male"));
    // The cleared gestation is saved as its default 71.
    QCOMPARE(column("fldGestation").toInt(), 71);
}

void tst_frmNewUser::speciesChangeClearsSavedNames()
{
    TestEnv env;
    NewDataFile();
    // The saved species is Rabbit with two saved custom names, one of them stored with $, and
    // Bella has data in two custom fields.
    db().exec("UPDATE rozozodu SET fldAnimal = 'Rabbit', fldCustomName1 = 'Ear$s', fldCustomName2 = 'Line' WHERE ID = 1");
    AddAnimal("Bella", {{"customField1", "lop"}, {"customField2", "A"}});
    LoadUserSettings();
    frmNewUser* w = openWizard();
    QCOMPARE(w->txtCustomName[1]->text(), QStringLiteral("Ear's"));
    env.prompt().shown.clear();

    // No to the first confirmation: the box shows the new choice, names and data stay.
    env.prompt().answer(Prompt::Answer::No);
    // No to the confirmation keeps the new entry in the box but leaves the names and the animal
    // data.
    choose(w->cboAnimal, "Dog");
    QCOMPARE(env.prompt().messages(),
             QStringList("Clear Custom Fields|Are you sure you want to clear custom field names for Rabbit that you "
                         "have saved previously?"));
    QCOMPARE(w->txtCustomName[1]->text(), QStringLiteral("Ear's"));
    QCOMPARE(db().scalar("SELECT customField1 FROM tree").toString(), QStringLiteral("lop"));

    // Yes twice: no preset question (the name boxes are filled); the data and names go.
    env.prompt().shown.clear();
    // Two answers are queued: one for the first confirmation and one for the warning that all
    // custom data will be deleted.
    env.prompt().answer(Prompt::Answer::Yes);
    env.prompt().answer(Prompt::Answer::Yes);
    choose(w->cboAnimal, "Cat");
    QCOMPARE(env.prompt().shown.size(), 2);
    QCOMPARE(env.prompt().shown[1].box.text,
             QStringLiteral("This action will remove your custom field names and also permanently delete all previous "
                            "custom field information for all records in this database. \r\n"
                            "Are you sure you want to proceed?"));
    // Yes to both empties the custom fields of every animal and the saved name column at once,
    // before Save.
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM tree WHERE customField1 <> '' OR customField2 <> ''").toInt(), 0);
    QCOMPARE(column("fldCustomName1").toString(), QString());
    QCOMPARE(w->txtCustomName[6]->text(), QStringLiteral("FIV"));
    QCOMPARE(w->txtMale->text(), QStringLiteral("male"));

    w->cmdSave->click();
    settle();
    QCOMPARE(column("fldAnimal").toString(), QStringLiteral("Cat"));
    QCOMPARE(column("fldCustomName6").toString(), QStringLiteral("FIV"));
}

void tst_frmNewUser::emptiedCountryWarns()
{
    TestEnv env;
    NewDataFile();
    app().currentUser->Country.clear();
    frmNewUser* w = openWizard();
    // The country was emptied in memory before load, so the list opens empty.
    QCOMPARE(w->cboCountry->currentText(), QString());
    env.prompt().shown.clear();
    w->cboCountry->setEditText("Ire");
    QVERIFY(env.prompt().shown.isEmpty()); // filled at load and while typing: no warning
    // Emptying the text after load warns with an exclamation icon.
    w->cboCountry->lineEdit()->clear();
    QCOMPARE(env.prompt().messages(), QStringList("Error|Please choose a country"));
    QCOMPARE(env.prompt().shown.first().box.icon, Prompt::Icon::Exclamation);
    w->cmdSave->click(); // nothing else is refused: saved empty
    settle();
    QCOMPARE(column("fldCountry").toString(), QString());
}

void tst_frmNewUser::countryChangeKeepsDatesKeptAsText()
{
    TestEnv env;
    NewDataFile();
    app().currentUser->Country = QStringLiteral("United Kingdom");
    // Seven deceased animals each carry a date kept as text, including non-dates, empty text and
    // year-first text.
    const QStringList typed{"05/04/2026", "25/04/2026", "Unknown", "", "2026-04-05", "spring", "1/2/2024"};
    for (const QString& date : typed)
        AddAnimal(QStringLiteral("Died ") + QString::number(typed.indexOf(date)),
                  {{"deceased", -1}, {"dateDeceased", date}});
    AddSale({{"Offspring", "Kit"}, {"DOB", "25/04/2026"}, {"DateSold", "05/04/2026"}});
    AddSale({{"Offspring", "Pip"}, {"DOB", "01/01/1925"}, {"DateSold", "2026-04-05"}});
    // Reads the death-date text of every animal by id, then each sale's birth and sale text joined
    // by a blank. ifnull would show a NULL as the word NULL, apart from empty text.
    const auto stored = [] {
        QStringList out;
        for (const char* sql : {"SELECT ifnull(dateDeceased, 'NULL') FROM tree ORDER BY id",
                                "SELECT DOB || ' ' || DateSold FROM soldstock ORDER BY ID"}) {
            for (const QSqlRecord& r : db().query(QLatin1String(sql)))
                out << r.value(0).toString();
        }
        return out;
    };

    // The herd moves to the United States: every date kept as text is the same day in month-first order.
    frmNewUser* w = openWizard();
    w->cboCountry->setEditText(QStringLiteral("United States"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    settle();
    QVERIFY(!frmNewUser::isLoaded());
    QCOMPARE(column("fldCountry").toString(), QStringLiteral("United States"));
    // Only day-first slash dates move: day and month swap, and single digits get a leading zero.
    // The other texts stay as they are, and a date whose day and month are equal reads the same.
    const QStringList american{"04/05/2026", "04/25/2026", "Unknown", "", "2026-04-05", "spring", "02/01/2024",
                               "04/25/2026 04/05/2026", "01/01/1925 2026-04-05"};
    QCOMPARE(stored(), american);

    // Saved again with the same country, nothing moves; back to Ireland, each is its day again.
    w = openWizard();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    settle();
    QCOMPARE(stored(), american);
    w = openWizard();
    w->cboCountry->setEditText(QStringLiteral("Ireland"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    settle();
    // Back in a day-first country, each date swaps again and keeps its zero padding.
    QCOMPARE(stored(), (QStringList{"05/04/2026", "25/04/2026", "Unknown", "", "2026-04-05", "spring", "01/02/2024",
                                    "25/04/2026 05/04/2026", "01/01/1925 2026-04-05"}));

    // A save that fails changes no date.
    w = openWizard();
    w->cboCountry->setEditText(QStringLiteral("United States"));
    // With the settings row gone, this Save fails with one message and moves no date.
    db().exec("DELETE FROM rozozodu");
    env.prompt().shown.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    settle();
    QCOMPARE(env.prompt().shown.size(), 1);
    QCOMPARE(stored().first(), QStringLiteral("05/04/2026"));
}

void tst_frmNewUser::setupCompletedWhenFirstRun()
{
    TestEnv env;
    NewDataFile();
    db().exec("UPDATE rozozodu SET fldAnimal = 'Rabbit' WHERE ID = 1");
    LoadUserSettings();
    env.prompt().shown.clear();

    env.prompt().answer(Prompt::Answer::No);
    // A No answer is queued for the one question the close asks.
    openWizard()->close(); // not first run: the question alone
    settle();
    QCOMPARE(env.prompt().shown.size(), 1);
    env.prompt().shown.clear();

    // The close box with unsaved boxes asks first: Cancel keeps the wizard, No closes it without a
    // word and writes nothing, Yes saves and then tells.
    app().firstRun = true;
    frmNewUser* w = openWizard();
    w->txtBreeder->setText("Jo");
    env.prompt().answer(Prompt::Answer::Cancel);
    w->close();
    settle();
    QVERIFY(frmNewUser::isLoaded() && w->isVisible());
    QCOMPARE(env.prompt().shown.size(), 1);
    const Prompt::Box question = env.prompt().shown.first().box;
    QCOMPARE(question.buttons, Prompt::Buttons::YesNoCancel);
    QCOMPARE(question.text, QStringLiteral("Do you want to save your settings before closing the Program Setup Wizard?"));
    env.prompt().answer(Prompt::Answer::No);
    w->close();
    settle();
    QVERIFY(!frmNewUser::isLoaded());
    QCOMPARE(env.prompt().shown.size(), 2); // the questions only: no "Setup Completed"
    QCOMPARE(column("fldBreederName").toString(), QString());

    w = openWizard();
    w->txtBreeder->setText("Jo");
    env.prompt().answer(Prompt::Answer::Yes);
    w->close();
    settle();
    QVERIFY(!frmNewUser::isLoaded());
    QCOMPARE(column("fldBreederName").toString(), QStringLiteral("Jo"));
    // The three earlier questions are skipped. Yes saved the breeder and then showed the
    // completion message with the saved species.
    QCOMPARE(env.prompt().messages().mid(3), QStringList(kCompleted.arg("Rabbit")));
    env.prompt().shown.clear();

    w = openWizard();
    // A species typed before Save is the one named in the completion message.
    w->cboAnimal->setEditText("Cavy");
    w->cboWeightMeasure->setEditText("grams");
    w->cmdSave->click();
    settle();
    QCOMPARE(env.prompt().messages(), QStringList(kCompleted.arg("Cavy")));

    openWizard();
    appEvents().unloadAllWindows(); // the program ending: no message
    settle();
    QVERIFY(!frmNewUser::isLoaded());
    QCOMPARE(env.prompt().shown.size(), 1);

    // Closed unchanged once the herd has what it needs: nothing to ask.
    openWizard()->close();
    settle();
    QCOMPARE(env.prompt().shown.size(), 1);
}

void tst_frmNewUser::checkMarksBoxesAndWizardFollowsFile()
{
    TestEnv env;
    const QString other = NewDataFile("Other");
    db().exec("UPDATE rozozodu SET fldBreederName = 'Jo', fldWeightMeasure = 'grams' WHERE ID = 1");
    // Creating a file loads the wizard for it, tied to that file's name.
    QCOMPARE(frmNewUser::loaded()->dataFileName(), other);

    // Opening a file that lacks breeder and weight measure loads the wizard afresh for it.
    const QString herd = NewDataFile("Herd");
    frmNewUser* w = frmNewUser::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->dataFileName(), herd);
    // Only the two empty required boxes are marked yellow.
    QVERIFY(yellow(w->txtBreeder));
    QVERIFY(yellow(w->cboWeightMeasure));
    QVERIFY(!yellow(w->txtMale));
    QVERIFY(!yellow(w->cboAnimal));

    // Shown again for the same file: the marks and the typed text stay.
    w->txtStud->setText("Mill End");
    // Asking to show the wizard for the same file keeps the same window.
    appEvents().showSetupWizard();
    QCOMPARE(frmNewUser::loaded(), w);
    QVERIFY(yellow(w->txtBreeder));
    QCOMPARE(w->txtStud->text(), QStringLiteral("Mill End"));

    // Another file opens: the typed settings are asked about first, and No closes the wizard
    // writing nothing into either file.
    app().firstRun = true;
    env.prompt().shown.clear();
    env.prompt().answer(Prompt::Answer::No);
    // Opening the other file asks about the typed settings, and the answer No closes the wizard.
    QVERIFY(OpenDataFile(other, app().dbMain));
    settle();
    QVERIFY(!frmNewUser::isLoaded());
    QCOMPARE(env.prompt().messages(),
             QStringList{"Program Setup Wizard|Do you want to save your settings before closing the Program Setup Wizard?"});
    // column now reads the open Other file: its stud stays empty, and its breeder is the one set
    // at the start.
    QCOMPARE(column("fldStud").toString(), QString());
    QCOMPARE(column("fldBreederName").toString(), QStringLiteral("Jo"));
}

QTEST_MAIN(tst_frmNewUser)
#include "tst_frmnewuser.moc"
