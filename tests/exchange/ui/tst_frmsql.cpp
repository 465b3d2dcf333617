/*
 * Drives the frmSQL window through each of its tabs the way a user would, with QtTest clicks and
 * keys, on a rabbit herd whose main window is on screen. After each action it checks the boxes
 * recorded by the test environment and the rows in the data file. The Herd fixture builds the data
 * file and shows frmTree, and its open() answers the backup question and triggers the menu item.
 * Prompt answers are queued before the click that asks for them and are used in order. The shown
 * log is cleared between steps so messages() holds only the latest boxes. Each test makes its own
 * Herd, whose destructor unloads every window, so no test sees another's windows.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/PictureRenames.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Schema.h"
#include "core/User.h"
#include "core/ui/DropDownComboBox.h"
#include "core/ui/frmNewUser.h"
#include "exchange/Backup.h"
#include "exchange/FixData.h"
#include "exchange/ui/frmSQL.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/FailingDrive.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <sqlite3.h>

namespace {

// Used before and after each test. Deferred deletes are delivered at the end so that windows
// released with deleteLater are really gone. Without that step, the loaded() and isLoaded()
// checks, or the next Herd, could still find the old windows.
void unloadWindows()
{
    frmSQL::unload();
    frmNewUser::unload(); // opening a new file asks for its settings, over the main window
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A rabbit herd with its main window on screen.
struct Herd {
    // Unloading comes between CompleteSetup and UseRabbitSettings, so the settings window that a
    // new file opens is closed before the main window is taken from frmTree::instance(). Clicks go
    // to the window only once it is exposed. A failed wait only warns, so the test goes on and
    // fails at its first click instead.
    Herd()
    {
        NewDataFile(QStringLiteral("Herd"));
        CompleteSetup();
        unloadWindows();
        UseRabbitSettings();
        app().currentUser->Country = QStringLiteral("United Kingdom");
        window = frmTree::instance();
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not shown");
        // Building the herd may already have shown boxes; clearing them means each test's
        // messages() starts empty.
        env.prompt().shown.clear();
    }
    // The destructor body runs before the members are destroyed, so the windows are unloaded while
    // env is still alive to record any box they show on closing.
    ~Herd() { unloadWindows(); }

    // The Fix Data window, opened from the menu without a backup.
    frmSQL* open()
    {
        // Opening from the menu first asks whether to make a backup. The queued No answers that
        // question without writing a backup folder.
        env.prompt().answer(Prompt::Answer::No);
        window->menuItem(QStringLiteral("mnuReplace"))->trigger();
        // The backup question is dropped from the log so the caller's messages() starts with its
        // own boxes. The returned pointer is whatever frmSQL::loaded() gives after the menu
        // action.
        env.prompt().shown.clear();
        return frmSQL::loaded();
    }

    // Owns the prompt recorder with its queue of answers, and the home folder the tests write
    // under.
    TestEnv env;
    // Not owned here: unloadWindows destroys the window, and this pointer is not read after that.
    frmTree* window = nullptr;
};

// The user clicks the box's arrow, which drops its list down, and picks the entry with the keys.
void pick(QComboBox* box, const QString& text)
{
    // The click lands 6 pixels inside the right edge, half way down, where the drop-down arrow
    // sits. QTRY_VERIFY waits until the popup view is actually shown.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QTRY_VERIFY(box->view()->isVisible());
    // The match is exact and case-sensitive, so asking for "Rex" never selects "rex" or "Rex Lop".
    // A missing entry fails with the text that was asked for.
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(i >= 0, qPrintable(text));
    // The choice is made in the popup's own view and confirmed with Return. This makes the box
    // react as it does to a user's pick, not as it does to a programmatic setCurrentIndex on the
    // box.
    box->view()->setCurrentIndex(box->model()->index(i, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), text);
}

// The list drops down and closes again (Escape) without a pick.
void openAndClose(QComboBox* box)
{
    // Escape closes the list without a choice. Tests use this when only the act of dropping the
    // list down matters, for example when that clears the table and field choices.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QTRY_VERIFY(box->view()->isVisible());
    QTest::keyClick(box->view(), Qt::Key_Escape);
    QTRY_VERIFY(!box->view()->isVisible());
}

// Returns every entry in its list order, so a comparison checks both the content and the order.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Ctrl+A selects all the existing edit text, including a hint, so the typed text replaces it
// instead of being appended. The box must be editable, or lineEdit() has nothing to type into.
void typeInto(QComboBox* box, const QString& text)
{
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), text);
}

// Finds the tab by its caption and clicks the middle of its rectangle, so the switch goes through
// the tab bar as a user's would. A caption that is not found fails the test with that caption.
void clickTab(frmSQL* w, const QString& caption)
{
    for (int i = 0; i < w->tabstripSQL->count(); ++i) {
        if (w->tabstripSQL->tabText(i) == caption) {
            QTest::mouseClick(w->tabstripSQL, Qt::LeftButton, {}, w->tabstripSQL->tabRect(i).center());
            return;
        }
    }
    QFAIL(qPrintable(caption));
}

// Only group boxes that are direct children of the window count. isVisibleTo judges them against
// the window itself, so the result does not depend on whether the window is shown on screen. Tests
// expect exactly one name here for each tab.
QStringList visibleFrames(const frmSQL* w)
{
    QStringList out;
    for (const QGroupBox* frame : w->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (frame->isVisibleTo(w))
            out << frame->objectName();
    }
    return out;
}

// Recorded boxes read as "title|text", so this is the Warning box's title and text joined. It is
// compared character for character, spelling and the CR-LF included.
const QString kBackupQuestion = QStringLiteral(
    "Warning|It is recomended you make a backup copy of your database before making bulk changes. \r\nWould you "
    "like to make a backup copy now?");

} // namespace

// Each private slot is one QtTest test function. Functions ending in _data give QFETCH rows to the
// function of the same name.
class tst_frmSQL : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test. Native user-scope settings are pointed at a temporary folder so
    // that no test reads or writes the desktop user's own settings.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void opensFromSearchPaneAndMenu();
    void tabsShowTheirFrames();
    void findAndReplace();
    void countsInTheDesktopsDigits();
    void statusAndSex();
    void duplicates();
    void runSql();
    void runSqlKeepsTheHerdsShape();
    void runSqlMakesNothingTheGateRefuses_data();
    void runSqlMakesNothingTheGateRefuses();
    void runSqlCanBeStopped();
    void commitsOnOwnConnectionsSayWhatTheyKept_data();
    void commitsOnOwnConnectionsSayWhatTheyKept();
    void failureKeepsWindowUsable();
    void customFields();
    void titles();
    void titlesCarryPictures();

private:
    // Lives as long as the test object, so the settings path stays valid for the whole run.
    QTemporaryDir m_settings;
};

// Opens the window both ways. The search pane's Fix button is answered No, then the menu item is
// answered Yes, and the test checks the window's first state and whether a backup was written.
void tst_frmSQL::opensFromSearchPaneAndMenu()
{
    Herd herd;
    QVERIFY(herd.window->menuItem(QStringLiteral("mnuReplace"))->isEnabled());
    QVERIFY(herd.window->cmdFix->isEnabled());
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(herd.window->cmdFix, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{kBackupQuestion});
    frmSQL* w = frmSQL::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Fix Data"));
    QCOMPARE(w->tabstripSQL->tabText(w->tabstripSQL->currentIndex()), QStringLiteral("Find And Replace"));
    QCOMPARE(visibleFrames(w), QStringList{"fmeReplace"});
    QCOMPARE(w->lblResult->text(), QStringLiteral("Choose a function to make changes to records in the current database."));
    QCOMPARE(w->cboReplaceWhat->currentText(), kReplaceWhatHint);
    QCOMPARE(w->cboReplaceWith->currentText(), kReplaceWithHint);
    // After No, not even the backup folder exists.
    QVERIFY(!QDir(BackupFolder()).exists());

    // Yes makes a backup first; the window opens on its first tab again.
    UnloadForm(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    herd.env.prompt().shown.clear();
    herd.env.prompt().answer(Prompt::Answer::Yes);
    herd.window->menuItem(QStringLiteral("mnuReplace"))->trigger();
    QCOMPARE(herd.env.prompt().messages().first(), kBackupQuestion);
    // Exactly one .cav file in that day's backup folder shows that Yes wrote a single backup, and
    // the main database stays open afterwards.
    const QStringList backups = QDir(BackupDayFolder(QDate(2026, 12, 14))).entryList({"*.cav"}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY(frmSQL::loaded() && frmSQL::loaded()->isVisible());
    QVERIFY(app().dbMain && app().dbMain->isOpen());
}

// The walk visits every tab and ends on Find And Replace, the tab the window opens on. Each tab
// must show only its own frame, with no text cut off and no text overlapping another.
void tst_frmSQL::tabsShowTheirFrames()
{
    Herd herd;
    frmSQL* w = herd.open();
    // If the tab strip's size hint fits its width, no tab is hidden behind scroll arrows.
    QVERIFY(w->tabstripSQL->sizeHint().width() <= w->tabstripSQL->width()); // every tab in sight
    const std::pair<const char*, const char*> tabs[] = {{"Change Status", "fmeStatus"}, {"Remove Duplicates", "fmeDuplicates"},
                                                        {"Separate Titles", "fmeTitles"}, {"Fields", "fmeFields"},
                                                        {"Run SQL", "fmeSQL"},           {"Find And Replace", "fmeReplace"}};
    for (const auto& [caption, frame] : tabs) {
        clickTab(w, QString::fromLatin1(caption));
        QCOMPARE(visibleFrames(w), QStringList{QString::fromLatin1(frame)});
        QVERIFY2(CutOffTexts(w).isEmpty(), qPrintable(CutOffTexts(w).join(QLatin1Char('\n'))));
        QVERIFY2(OverlappingTexts(w).isEmpty(), qPrintable(OverlappingTexts(w).join(QLatin1Char('\n'))));
    }
    QCOMPARE(w->lblSQL->text(),
             QStringLiteral("To fix a particular problem you may be asked to enter an SQL string by program support.\r\n"
                            "Copy and paste the text from your email into the box below and click go. Do not use this "
                            "function unless required."));
    // Index 1 is the delete choice of the duplicates pair; the duplicates test clicks it to
    // delete.
    QCOMPARE(w->optFindDuplicates[1]->toolTip(),
             QStringLiteral("Deletes all duplicates automatically. This may delete the record with all the details"));
}

// The desktop locale is set to ar_EG before the window opens. Replacing Rex in two records must
// then report the count in that locale's digits instead of as a Latin 2.
void tst_frmSQL::countsInTheDesktopsDigits()
{
    Herd herd;
    AddAnimal(QStringLiteral("A"), {{"breed", "Rex"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("B"), {{"breed", "Rex"}, {"sex", "female"}});
    const DesktopLocale arabic(QStringLiteral("ar_EG"));
    frmSQL* w = herd.open();
    pick(w->cboTable, QStringLiteral("Animal Records"));
    pick(w->cboField, QStringLiteral("Breed"));
    pick(w->cboReplaceWhat, QStringLiteral("Rex"));
    typeInto(w->cboReplaceWith, QStringLiteral("Mini Rex"));
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{QString::fromUtf8("Find And Replace|Operation completed\r\n٢ records changed.")});
}

// Find And Replace matches the whole stored value without regard to case. Here "Rex" and "rex"
// both become "Mini Rex" (2 records), while "Rex Lop" stays as it is. The test also checks how the
// window resets the main window's search afterwards.
void tst_frmSQL::findAndReplace()
{
    Herd herd;
    AddAnimal(QStringLiteral("A"), {{"breed", "Rex"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("B"), {{"breed", "rex"}, {"sex", "female"}});
    AddAnimal(QStringLiteral("C"), {{"breed", "Rex Lop"}, {"sex", "female"}});
    // The main window is left searching breeds for "Rex Lop". After the replace it must be back on
    // Status and My Current Stock, because its old choice may no longer exist.
    herd.window->cboSearch->setEditText(QStringLiteral("Breed"));
    herd.window->cboBreed->setEditText(QStringLiteral("Rex Lop"));
    frmSQL* w = herd.open();

    pick(w->cboTable, QStringLiteral("Animal Records"));
    // The table list has five entries, and the field list starts with these seven in this order.
    QCOMPARE(items(w->cboTable), (QStringList{"Animal Records", "Contacts", "Expenditure", "Reminders", "Vaccinations"}));
    pick(w->cboField, QStringLiteral("Breed"));
    QCOMPARE(items(w->cboField).mid(0, 7), (QStringList{"Sex", "Breed", "Colour", "Sire", "Dam", "Cage", "Tag"}));
    // Opening the table list asks for the field again.
    openAndClose(w->cboTable);
    QCOMPARE(w->cboTable->currentText(), QString());
    QCOMPARE(w->cboField->currentText(), QString());
    pick(w->cboTable, QStringLiteral("Animal Records"));
    pick(w->cboField, QStringLiteral("Breed"));

    // Dropping the list down fills it with the field's distinct values, "rex" folded into "Rex".
    // Until a pick is made, the box still shows the hint.
    openAndClose(w->cboReplaceWhat);
    QCOMPARE(items(w->cboReplaceWhat), (QStringList{"Rex", "Rex Lop"}));
    QCOMPARE(w->cboReplaceWhat->currentText(), kReplaceWhatHint);
    pick(w->cboReplaceWhat, QStringLiteral("Rex"));
    typeInto(w->cboReplaceWith, QStringLiteral("Mini Rex"));
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Find And Replace|Operation completed\r\n2 records changed."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT breed FROM tree ORDER BY id")),
             (QStringList{"Mini Rex", "Mini Rex", "Rex Lop"}));
    // The label is left on the refreshing text after a completed replace.
    QCOMPARE(w->lblResult->text(), QStringLiteral("Refreshing data - please wait."));
    QCOMPARE(herd.window->cboSearch->currentText(), QStringLiteral("Status"));
    QCOMPARE(herd.window->cboBreed->currentText(), QStringLiteral("My Current Stock"));

    // The sex takes only the stored words.
    herd.env.prompt().shown.clear();
    pick(w->cboField, QStringLiteral("Sex"));
    typeInto(w->cboReplaceWhat, QStringLiteral("Female"));
    typeInto(w->cboReplaceWith, QStringLiteral("m"));
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Find And Replace|Brevalon stores the sex as 'male' or 'female' and displays your chosen sex "
                         "names from My Settings. You can only replace the sex with 'male' or 'female'."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT sex FROM tree ORDER BY id")), (QStringList{"male", "female", "female"}));

    // The table and field boxes take no typed text.
    QVERIFY(!w->cboTable->isEditable() && !w->cboField->isEditable() && !w->cboFunctions->isEditable());
}

// "Not deceased" counts every row it updates. Kit already had 0, yet the box reports 3 records
// changed, and afterwards all three rows hold 0.
void tst_frmSQL::statusAndSex()
{
    Herd herd;
    AddAnimal(QStringLiteral("Dead"), {{"deceased", -1}, {"sex", "female"}});
    AddAnimal(QStringLiteral("Kit"), {{"deceased", 0}, {"ps", "dead"}});
    AddAnimal(QStringLiteral("Kit 2"), {{"pd", "Dead"}});
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Change Status"));

    QTest::mouseClick(w->cmdOtherFunctions, Qt::LeftButton); // nothing chosen: nothing runs
    QVERIFY(herd.env.prompt().shown.isEmpty());
    pick(w->cboFunctions, QStringLiteral("Not deceased"));
    // The function list holds eight choices.
    QCOMPARE(items(w->cboFunctions).size(), 8);
    QTest::mouseClick(w->cmdOtherFunctions, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Change Status|Operation completed\r\n3 records changed."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT deceased FROM tree")), (QStringList{"0", "0", "0"}));
    QCOMPARE(w->lblResult->text(), QStringLiteral("Refreshing data - please wait."));

    herd.env.prompt().shown.clear();
    // Checking the sex field reports with an Information icon and leaves an already valid "female"
    // as it was.
    QTest::mouseClick(w->cmdCheckSex, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Fix Sex Field|Operation Completed"});
    QCOMPARE(herd.env.prompt().shown.first().box.icon, Prompt::Icon::Information);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT sex FROM tree WHERE name = 'Dead'")), QStringList{"female"});
}

// Numbering compares names without regard to case. Each later duplicate gets a running number:
// bella becomes bella(1) and the second Max becomes Max(2). A second run then finds no duplicates,
// because the numbered names now differ.
void tst_frmSQL::duplicates()
{
    Herd herd;
    for (const char* name : {"Bella", "bella", "Max", "Max"})
        AddAnimal(QString::fromLatin1(name));
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Remove Duplicates"));
    // The numbering choice is the one selected when the tab first shows.
    QVERIFY(w->optFindDuplicates[0]->isChecked());

    QTest::mouseClick(w->cmdNumberDuplicates, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"Brevalon|" + DuplicatesNumberedText(2), "Find duplicates|Operation completed"}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Bella", "bella(1)", "Max", "Max(2)"}));

    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdNumberDuplicates, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Find duplicates|Operation completed\r\nNo duplicates found"});

    // Deleting asks first; No leaves everything as it was.
    AddAnimal(QStringLiteral("max"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->optFindDuplicates[1], Qt::LeftButton);
    QVERIFY(w->optFindDuplicates[1]->isChecked());
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdNumberDuplicates, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(herd.env.prompt().shown.first().box.title, QStringLiteral("Warning"));
    QVERIFY(herd.env.prompt().shown.first().box.text.endsWith(QStringLiteral("\r\nAre you sure you want to do this?")));
    QCOMPARE(w->lblResult->text(), QStringLiteral("Searching - please wait"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree")), QStringList{"5"});

    herd.env.prompt().shown.clear();
    // Yes deletes only the added "max". The four earlier names are unchanged, so the remaining
    // record of each duplicate group is kept.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(w->cmdNumberDuplicates, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Find duplicates|Operation completed\r\n1 duplicate records have been deleted."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Bella", "bella(1)", "Max", "Max(2)"}));
}

void tst_frmSQL::runSql()
{
    Herd herd;
    AddAnimal(QStringLiteral("A"));
    AddAnimal(QStringLiteral("B"));
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Run SQL"));

    // An empty statement is refused before the backup question is asked, so this is the only box
    // shown.
    QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Brevalon|Please enter an SQL string."});
    QCOMPARE(w->lblResult->text(), QStringLiteral("Refreshing data - please wait."));

    // Each run clears the log, queues the answer to the backup question, and replaces the box's
    // text through selectAll. It then waits up to 20 seconds for the statement to finish, because
    // Run SQL works off the window's thread. The wait's result is not checked; the comparisons
    // that follow show whether the statement finished.
    const auto run = [&](const QString& statement, Prompt::Answer backup) {
        herd.env.prompt().shown.clear();
        herd.env.prompt().answer(backup);
        w->txtSQL->selectAll();
        QTest::keyClicks(w->txtSQL, statement);
        QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
        (void)QTest::qWaitFor([w] { return !w->runningSql(); }, 20000);
        return herd.env.prompt().messages();
    };
    QCOMPARE(run(QStringLiteral("UPDATE tree SET cage = '4'"), Prompt::Answer::No),
             (QStringList{kBackupQuestion, "Brevalon|Operation completed\r\n2 records changed."}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"4", "4"}));

    // Cancel runs nothing.
    QCOMPARE(run(QStringLiteral("DELETE FROM tree"), Prompt::Answer::Cancel), QStringList{kBackupQuestion});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree")), QStringList{"2"});

    // Only the UPDATE runs. Its WHERE on 'a' matched row A, whose cage becomes 5. The DELETE after
    // the semicolon is dropped, B keeps 4, and the box says that the rest of the text was left
    // out.
    QCOMPARE(run(QStringLiteral("UPDATE tree SET cage = '5' WHERE name = 'a'; DELETE FROM tree;"), Prompt::Answer::No)
                 .last(),
             QStringLiteral("Brevalon|Operation completed\r\n1 record changed.\r\nOnly the first statement was run: "
                            "the text after it was left out."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree ORDER BY id")), (QStringList{"5", "4"}));

    // ATTACH is refused with an Exclamation icon before anything runs, so no file appears at that
    // path. A bare COMMIT is refused too, by the message about BEGIN and the other transaction
    // statements.
    const QStringList attach = run(QStringLiteral("ATTACH '%1/x.db' AS x").arg(herd.env.home()), Prompt::Answer::No);
    QCOMPARE(attach.last(), QStringLiteral("Error|Statements with ATTACH or DETACH cannot be run here.\r\n\r\nNothing was "
                                           "changed."));
    QCOMPARE(herd.env.prompt().shown.last().box.icon, Prompt::Icon::Exclamation);
    QVERIFY(!QFile::exists(herd.env.home() + QStringLiteral("/x.db")));
    QVERIFY(run(QStringLiteral("COMMIT"), Prompt::Answer::No).last().startsWith(QStringLiteral("Error|Statements with BEGIN")));
}

// The herd's own tables are never dropped, renamed or altered; any other change of structure is
// kept only when the user says so, and the box then says the structure changed.
void tst_frmSQL::runSqlKeepsTheHerdsShape()
{
    // The shape is every sqlite_master entry's name with its SQL. Comparing it after the refusals
    // proves that no table, index or definition changed.
    Herd herd;
    AddAnimal(QStringLiteral("A"));
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Run SQL"));
    const QStringList shape = ColumnValues(QStringLiteral("SELECT name || ':' || sql FROM sqlite_master ORDER BY name"));
    // The first queued No answers the backup question and mid(1) drops that question, so the
    // returned list holds only what the statement itself caused.
    const auto run = [&](const QString& statement, QList<Prompt::Answer> answers) {
        herd.env.prompt().shown.clear();
        herd.env.prompt().answer(Prompt::Answer::No); // no backup
        for (Prompt::Answer a : answers)
            herd.env.prompt().answer(a);
        w->txtSQL->selectAll();
        QTest::keyClicks(w->txtSQL, statement);
        QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
        (void)QTest::qWaitFor([w] { return !w->runningSql(); }, 20000);
        return herd.env.prompt().messages().mid(1);
    };
    const struct {
        const char* statement;
        const char* table;
    } refusals[] = {{"DROP TABLE tree", "tree"},
                    {"drop table if exists SHOWS", "shows"},
                    {"ALTER TABLE Breeding RENAME TO mating", "Breeding"},
                    {"ALTER TABLE weights ADD COLUMN extra TEXT", "weights"},
                    {"ALTER TABLE rozozodu DROP COLUMN fldPrefix", "rozozodu"}};
    // The message names each table as the herd stores it: typed "SHOWS" is reported as shows. The
    // refusal covers DROP, RENAME, ADD COLUMN and DROP COLUMN alike.
    for (const auto& r : refusals) {
        QCOMPARE(run(QString::fromLatin1(r.statement), {}),
                 QStringList{QStringLiteral("Error|The herd's own table ") + QString::fromLatin1(r.table) +
                             QStringLiteral(" cannot be dropped, renamed or altered here.\r\n\r\nNothing was changed.")});
    }
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ':' || sql FROM sqlite_master ORDER BY name")), shape);

    // Another change of structure asks; No keeps nothing.
    const QString question = QStringLiteral(
        "Warning|The statement changed the structure of the data file (its tables, columns, indexes, views or "
        "triggers).\r\nBrevalon relies on that structure. Keep this change?");
    // A table outside the herd's own set can be made or dropped, but only after the structure
    // question is answered. No keeps nothing, so sqlite_master matches the saved shape again.
    QCOMPARE(run(QStringLiteral("CREATE TABLE extra (x TEXT)"), {Prompt::Answer::No}),
             (QStringList{question, QStringLiteral("Brevalon|The change was not kept: nothing was changed.")}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ':' || sql FROM sqlite_master ORDER BY name")), shape);
    // Yes keeps it, and the box names the change instead of "0 records changed".
    QCOMPARE(run(QStringLiteral("CREATE TABLE extra (x TEXT)"), {Prompt::Answer::Yes}),
             (QStringList{question, QStringLiteral("Brevalon|Operation completed\r\nThe structure of the data file "
                                                   "was changed.")}));
    QVERIFY(app().dbMain->tableExists(QStringLiteral("extra")));
    QCOMPARE(run(QStringLiteral("DROP TABLE extra"), {Prompt::Answer::Yes}).last(),
             QStringLiteral("Brevalon|Operation completed\r\nThe structure of the data file was changed."));
    QVERIFY(!app().dbMain->tableExists(QStringLiteral("extra")));
    // The CREATE and DROP of extra leave the herd's own rows as they were.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree")), QStringList{"A"});
}

void tst_frmSQL::runSqlMakesNothingTheGateRefuses_data()
{
    // A non-empty module skips the row when SQLite lacks that compile option. The refused column
    // says whether Run SQL must turn the statement away or keep it once it is confirmed.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QByteArray>("module"); // a virtual table's, as SQLite's compile option names it
    QTest::addColumn<bool>("refused");
    QTest::newRow("view") << "CREATE VIEW does AS SELECT name FROM tree" << QByteArray() << true;
    QTest::newRow("trigger") << "CREATE TRIGGER stamp AFTER UPDATE ON tree BEGIN SELECT 1; END" << QByteArray() << true;
    QTest::newRow("virtual table (fts5)") << "CREATE VIRTUAL TABLE notes USING fts5(a)" << QByteArray("ENABLE_FTS5")
                                          << true;
    QTest::newRow("virtual table (rtree)") << "create virtual table boxes using rtree(id, x0, x1)"
                                           << QByteArray("ENABLE_RTREE") << true;
    // Temporary ones would stay on the statement's own connection; they are refused alike.
    QTest::newRow("temporary view") << "CREATE TEMP VIEW does AS SELECT name FROM tree" << QByteArray() << true;
    QTest::newRow("temporary trigger") << "CREATE TEMPORARY TRIGGER stamp AFTER UPDATE ON main.tree BEGIN SELECT 1; END"
                                       << QByteArray() << true;
    // An index is kept. The second row shows that a view after an index in the same text is never
    // reached, so that row is not refused either.
    QTest::newRow("index") << "CREATE INDEX byCage ON tree(cage)" << QByteArray() << false;
    // Only the first statement of a text runs: the view after the index is never made.
    QTest::newRow("index, then a view")
        << "CREATE INDEX byCage ON tree(cage); CREATE VIEW does AS SELECT name FROM tree" << QByteArray() << false;
}

// A view, a trigger or a virtual table would make the gate refuse the herd at its next opening:
// Run SQL refuses to make one and changes nothing; an index is kept when the user says so.
void tst_frmSQL::runSqlMakesNothingTheGateRefuses()
{
    QFETCH(QString, statement);
    QFETCH(QByteArray, module);
    QFETCH(bool, refused);
    // sqlite3_compileoption_used takes the option name without its SQLITE_ prefix. It returns 0
    // for an option that was not built in, and the row is then skipped.
    if (!module.isEmpty() && !sqlite3_compileoption_used(module.constData()))
        QSKIP(qPrintable(QStringLiteral("this SQLite is built without ") + QString::fromLatin1(module)));
    Herd herd;
    AddAnimal(QStringLiteral("A"), {{"cage", "1"}});
    const QString path = app().dbMain->path();
    const QString shapeSql = QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1");
    const QStringList shape = ColumnValues(shapeSql);
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Run SQL"));
    // Two answers are queued: the first goes to the backup question. When the statement is
    // refused, the Yes is never used.
    herd.env.prompt().answer(Prompt::Answer::No);  // no backup
    herd.env.prompt().answer(Prompt::Answer::Yes); // keep the change of structure, when asked
    QTest::keyClicks(w->txtSQL, statement);
    QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->runningSql(), 20000);

    // mid(1) drops the backup question. A refusal must show one error box and leave sqlite_master
    // as it was. A kept index adds exactly "index byCage" to the shape, and sorting keeps that
    // list in step with the query's ORDER BY.
    const QStringList told = herd.env.prompt().messages().mid(1);
    if (refused) {
        QCOMPARE(told, QStringList{QStringLiteral("Error|Views, triggers and virtual tables cannot be made here: "
                                                  "Brevalon does not open a data file that holds one.\r\n\r\n"
                                                  "Nothing was changed.")});
        QCOMPARE(ColumnValues(shapeSql), shape);
    } else {
        QCOMPARE(told.size(), 2);
        QVERIFY(told.first().endsWith(QStringLiteral("Keep this change?")));
        QVERIFY2(told.last().startsWith(QStringLiteral("Brevalon|Operation completed\r\nThe structure of the data "
                                                       "file was changed.")),
                 qPrintable(told.last()));
        QStringList kept = QStringList(shape) << QStringLiteral("index byCage");
        kept.sort();
        QCOMPARE(ColumnValues(shapeSql), kept);
    }
    // The full check runs as it does when a herd is opened. An AppError means the file would be
    // refused there, and the test fails with that error's description. The cage value shows the
    // row data survived either way.
    try {
        CheckHerdFile(path, HerdCheck::Full);
    } catch (const AppError& e) {
        QFAIL(qPrintable(QStringLiteral("the gate refused the herd: ") + e.description()));
    }
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), QStringList{"1"});
}

// A statement that runs on can be stopped from the window, which answers meanwhile; it then
// changes nothing.
void tst_frmSQL::runSqlCanBeStopped()
{
    Herd herd;
    AddAnimal(QStringLiteral("A"), {{"cage", "1"}});
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Run SQL"));
    // Stop is disabled until a statement is running.
    QVERIFY(!w->cmdStopSQL->isEnabled());
    herd.env.prompt().answer(Prompt::Answer::No); // no backup
    QTest::keyClicks(w->txtSQL, QStringLiteral("UPDATE tree SET cage = (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                                "SELECT x + 1 FROM c) SELECT max(x) FROM c)"));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
    // More than 5 ticks in 600 ms means the window kept handling events while the statement ran.
    QVERIFY(w->runningSql());
    QTest::qWait(600);
    QVERIFY2(ticks > 5, qPrintable(QString::number(ticks))); // the window's thread is free
    QVERIFY(w->runningSql());
    QVERIFY(w->cmdStopSQL->isEnabled() && !w->cmdSQL->isEnabled());
    QCOMPARE(w->lblResult->text(), QStringLiteral("Running the statement - click Stop to end it."));
    // The other tools wait: their buttons are disabled, not silent.
    for (QPushButton* button : {w->cmdCheckSex, w->cmdGo, w->cmdNumberDuplicates, w->cmdSeparate, w->cmdRejoin,
                                w->cmdSaveTitleList, w->cmdSwapCustomField, w->cmdDeleteCustomField})
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    // Meanwhile the main window reads the herd as it was.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), QStringList{"1"});
    // Stop ends the statement with nothing written. The buttons return to their idle state and the
    // other tools are enabled again.
    QTest::mouseClick(w->cmdStopSQL, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->runningSql(), 10000);
    QCOMPARE(herd.env.prompt().messages().last(), QStringLiteral("Brevalon|The statement was stopped. Nothing was changed."));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), QStringList{"1"});
    QVERIFY(w->cmdSQL->isEnabled() && !w->cmdStopSQL->isEnabled());
    QVERIFY(w->cmdCheckSex->isEnabled() && w->cmdSeparate->isEnabled());

    // Closing the window while a statement runs stops it too.
    herd.env.prompt().shown.clear();
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
    QVERIFY(w->runningSql());
    QTest::qWait(200);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmSQL::isLoaded());
    QCOMPARE(herd.env.prompt().shown.size(), 1); // the backup question only
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), QStringList{"1"});
    AddAnimal(QStringLiteral("B")); // the file is free again
}

void tst_frmSQL::commitsOnOwnConnectionsSayWhatTheyKept_data()
{
    // Each row pairs a statement with the query that counts what it made, the box that reports
    // success, which drive call fails, and the errno it fails with. kept and told give the
    // expected outcome. A non-empty skip makes the row skip with that reason.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("count"); // how many of what the statement makes the herd holds
    QTest::addColumn<QString>("done");  // the box that says it ran
    QTest::addColumn<int>("calls");     // what the drive fails
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("told"); // the drive's fault, with the change kept
    QTest::addColumn<QString>("skip"); // why the row cannot make its condition
    const struct {
        const char* name;
        const char* statement;
        const char* count;
        const char* done;
    } statements[] = {
        {"an UPDATE", "UPDATE tree SET cage = 'Pen 7' WHERE name = 'Ada'", "SELECT COUNT(*) FROM tree WHERE cage = 'Pen 7'",
         "Operation completed\r\n1 record changed."},
        {"an INSERT", "INSERT INTO tree (name, sex) VALUES ('Bea', 'female')",
         "SELECT COUNT(*) FROM tree WHERE name = 'Bea'", "Operation completed\r\n1 record changed."},
        {"a CREATE INDEX", "CREATE INDEX byCage ON tree(cage)", "SELECT COUNT(*) FROM sqlite_master WHERE name = 'byCage'",
         "Operation completed\r\nThe structure of the data file was changed."}};
    // Names each row as "statement name, failure". Every row built this way has an empty skip.
    const auto row = [&](const auto& s, const char* what, int calls, int error, bool kept, bool told) {
        QTest::addRow("%s, %s", s.name, what) << QString::fromLatin1(s.statement) << QString::fromLatin1(s.count)
                                              << QString::fromLatin1(s.done) << calls << error << kept << told
                                              << QString();
    };
    // For each statement: an EIO on the folder sync keeps the change and adds the drive's box,
    // while an EIO on the commit's flush keeps nothing.
    for (const auto& s : statements) {
        // The journal is gone and the change is in the file when the folder's sync fails.
        row(s, "EIO on the folder sync", FailingDrive::FolderSyncs, EIO, true, true);
        // The commit's sync of its journal fails: nothing is kept (the statement itself writes
        // into the journal, and syncs nothing).
        row(s, "EIO on the commit's sync", int(FailingDrive::Flushes), EIO, false, false);
    }
    // A file system that keeps no folder sync refuses it: kept, nothing to tell.
    row(statements[0], "EINVAL on the folder sync", FailingDrive::FolderSyncs, EINVAL, true, false);
    row(statements[1], "ENOTSUP on the folder sync", FailingDrive::FolderSyncs, int(ENOTSUP), true, false);
    row(statements[2], "ENOSYS on the folder sync", FailingDrive::FolderSyncs, ENOSYS, true, false);
    row(statements[0], "EROFS on the folder sync", FailingDrive::FolderSyncs, EROFS, true, false);
    // The other commit outside the herd's connection that a user hears of.
    QTest::newRow("the backup Fix Data offers, EIO on the folder sync")
        << QString() << QString() << QString() << int(FailingDrive::FolderSyncs) << EIO << true << false
        << QStringLiteral("the backup copies the herd's bytes, or through SQLite's online backup into a copy whose "
                          "journal stays in memory: no journal is removed, so no folder sync follows a commit (the "
                          "copy's own sync is the backup's write, said by the backup)");
}

// A commit on a connection of the program's own, Run SQL's: a change the drive failed to make
// permanent is in the herd, and is said as kept with the drive's fault, as every save says it; a
// commit that failed is said as nothing saved.
void tst_frmSQL::commitsOnOwnConnectionsSayWhatTheyKept()
{
    // The skip check comes first, so a row with a reason never builds a herd.
    QFETCH(QString, skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    NEEDS_FAILING_DRIVE();
    QFETCH(QString, statement);
    QFETCH(QString, count);
    QFETCH(QString, done);
    QFETCH(int, calls);
    QFETCH(int, error);
    QFETCH(bool, kept);
    QFETCH(bool, told);
    Herd herd;
    AddAnimal(QStringLiteral("Ada"), {{"cage", "1"}});
    const QString path = app().dbMain->path();
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Run SQL"));
    // The backup question is answered No and the structure question, asked only for CREATE, is
    // answered Yes.
    herd.env.prompt().answer(Prompt::Answer::No);  // no backup
    herd.env.prompt().answer(Prompt::Answer::Yes); // keep the change of structure, when asked
    QTest::keyClicks(w->txtSQL, statement);
    QStringList said;
    {
        FailingDrive drive(app().dataFolder, 0, error, calls);
        QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->runningSql(), 20000);
        QCoreApplication::processEvents(); // what the herd tells once the work has ended
        said = herd.env.prompt().messages();
    }
    // Boxes are taken off the front in the order they were asked: backup first, then the structure
    // question for a CREATE statement.
    QCOMPARE(said.takeFirst(), kBackupQuestion);
    if (statement.startsWith(QLatin1String("CREATE"))) {
        const QString question = said.takeFirst();
        QVERIFY2(question.endsWith(QStringLiteral("Keep this change?")), qPrintable(question));
    }
    // A kept change reports the row's success text under the program's title. A failed commit
    // reports the drive failure for the file under "Not saved". told appends the box saying the
    // change is stored but not yet permanent.
    QStringList expected;
    if (kept)
        expected << QStringLiteral("Brevalon|") + done;
    else
        expected << QStringLiteral("Not saved|") + CannotWriteText(path, WriteCause::DriveFailed);
    if (told)
        expected << StoredNotPermanentTitle() + QLatin1Char('|') + StoredNotPermanentText(path);
    // Joining both lists with a separator makes a mismatch print the whole sequence of boxes.
    QCOMPARE(said.join(QStringLiteral("\n--\n")), expected.join(QStringLiteral("\n--\n")));
    // The count must be 1 when the change was kept and 0 when not, and no -journal file may remain
    // next to the herd in either case.
    QCOMPARE(ColumnValues(count), QStringList{kept ? "1" : "0"});
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));

    // The herd closed and opened again holds what was said.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(OpenDataFile(path, app().dbMain));
    QCOMPARE(ColumnValues(count), QStringList{kept ? "1" : "0"});
    // A kept INSERT's row is there once.
    const bool added = kept && statement.startsWith(QLatin1String("INSERT"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree")), QStringList{added ? "2" : "1"});
}

// The trigger aborts only B's update, yet A keeps cage 1 too. A replace that fails on one row
// writes none, and reports error 3000 with the trigger's text.
void tst_frmSQL::failureKeepsWindowUsable()
{
    Herd herd;
    AddAnimal(QStringLiteral("A"), {{"cage", "1"}});
    AddAnimal(QStringLiteral("B"), {{"cage", "1"}});
    app().dbMain->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN OLD.name = 'B' "
                                      "BEGIN SELECT RAISE(ABORT, 'write refused'); END"));
    frmSQL* w = herd.open();
    pick(w->cboTable, QStringLiteral("Animal Records"));
    pick(w->cboField, QStringLiteral("Cage"));
    pick(w->cboReplaceWhat, QStringLiteral("1"));
    typeInto(w->cboReplaceWith, QStringLiteral("2"));
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Find And Replace|Find & Replace Error 3000 - write refused\r\n\r\nNothing was changed."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"1", "1"}));

    // After the trigger is dropped, clicking Go with the window's earlier choices changes both
    // rows, so the failed run left the window's choices in place.
    app().dbMain->exec(QStringLiteral("DROP TRIGGER refuse"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Find And Replace|Operation completed\r\n2 records changed."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree")), (QStringList{"2", "2"}));
}

void tst_frmSQL::customFields()
{
    Herd herd;
    User& u = *app().currentUser;
    // Names are set for all twelve fields, both on the user and in rozozodu. Field 5 is left
    // empty, and field 1 is stored with $ in place of the apostrophe.
    for (int n = 1; n <= 12; ++n) {
        // Field 1 stored as the set-up wizard stores a typed "Owner's Note".
        const QString name = n == 5 ? QString() : n == 1 ? QStringLiteral("Owner$s Note") : QStringLiteral("Field %1").arg(n);
        u.setCustomName(n, name);
        app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET %1 = ?").arg(Schema::customName(n)), {name});
    }
    AddAnimal(QStringLiteral("Bella"), {{"customField2", "two"}, {"customField3", "three"}, {"customField8", "eight"}});
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Fields"));
    QStringList names;
    // The expected list shows field 1 with its apostrophe restored. The empty name of field 5
    // still takes a place, so there are twelve entries.
    for (int n = 1; n <= 12; ++n)
        names << (n == 1 ? QStringLiteral("Owner's Note") : u.customName(n));
    QCOMPARE(items(w->cboCustomSwap[0]), names);
    QCOMPARE(items(w->cboCustomSwap[1]), names);
    QCOMPARE(items(w->cboDeleteCustomField), QStringList{"All Custom Fields"} + names);

    // The same field twice is refused.
    pick(w->cboCustomSwap[0], QStringLiteral("Field 2"));
    pick(w->cboCustomSwap[1], QStringLiteral("Field 2"));
    const QStringList schema = SchemaStatements(*app().dbMain);
    QTest::mouseClick(w->cmdSwapCustomField, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Swap Custom Fields|Choose two different custom fields to swap."});
    QCOMPARE(SchemaStatements(*app().dbMain), schema);

    herd.env.prompt().shown.clear();
    // Swapping fields 2 and 8 swaps their values on each animal ("two|eight" becomes "eight|two")
    // and their names in rozozodu. The box asks for the file to be closed and reopened, and the
    // swap list is refilled with the new names.
    pick(w->cboCustomSwap[1], QStringLiteral("Field 8"));
    QTest::mouseClick(w->cmdSwapCustomField, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Close Database Connection|You must close this database and re-open it for this operation to "
                         "complete."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT customField2 || '|' || customField8 FROM tree")), QStringList{"eight|two"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT fldCustomName2 || '|' || fldCustomName8 FROM rozozodu")),
             QStringList{"Field 8|Field 2"});
    QCOMPARE(w->cboCustomSwap[0]->itemText(1), QStringLiteral("Field 8"));

    // Deleting asks first.
    herd.env.prompt().shown.clear();
    // With no field chosen, the click shows no box at all.
    QTest::mouseClick(w->cmdDeleteCustomField, Qt::LeftButton); // nothing chosen
    QVERIFY(herd.env.prompt().shown.isEmpty());
    pick(w->cboDeleteCustomField, QStringLiteral("Field 3"));
    // Answering No deletes nothing, and the delete list is refilled so no field stays chosen.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdDeleteCustomField, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Warning|This will delete the custom field \"Field 3\" and its data from every record. \r\nAre "
                         "you sure you want to do this?"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT customField3 FROM tree")), QStringList{"three"});
    QCOMPARE(w->cboDeleteCustomField->currentIndex(), -1); // the list was filled again

    // Yes clears field 3's data and name, while field 2's value "eight" is kept.
    herd.env.prompt().shown.clear();
    pick(w->cboDeleteCustomField, QStringLiteral("Field 3"));
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(w->cmdDeleteCustomField, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(), QStringLiteral("Brevalon|Field Removed"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ifnull(customField3, '') || '|' || customField2 FROM tree")),
             QStringList{"|eight"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ifnull(fldCustomName3, '') FROM rozozodu")), QStringList{""});

    // "All Custom Fields" empties all twelve names in the list and on the user, field 8 included.
    herd.env.prompt().shown.clear();
    pick(w->cboDeleteCustomField, QStringLiteral("All Custom Fields"));
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(w->cmdDeleteCustomField, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(), QStringLiteral("Brevalon|Field Removed"));
    QCOMPARE(items(w->cboDeleteCustomField), QStringList{"All Custom Fields"} + QStringList(12, QString()));
    QCOMPARE(u.CustomName8, QString());
}

// The title list is seeded from the user's Prefix. The kit's link, ps, names its parent by the
// parent's titled name, so separating must carry the link over.
void tst_frmSQL::titles()
{
    Herd herd;
    app().currentUser->Prefix = QStringLiteral("GC");
    AddAnimal(QStringLiteral("GR CH Bella"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
    AddAnimal(QStringLiteral("Kit"), {{"ps", "GR CH Bella"}});
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Separate Titles"));
    QCOMPARE(w->txtPrefix->text(), QStringLiteral("GC"));
    QCOMPARE(w->lblRejoinHelp->text(),
             QStringLiteral("This function will join all choices in your prefix drop down list ot the beginning of the name."));
    QVERIFY(w->lblSeparateHelp->text().startsWith(QStringLiteral("This function will seperate titles from the beginning")));
    QVERIFY(w->lblSeparateHelp->text().endsWith(
        QStringLiteral("titles.\r\nTitles listed here will still appear in red on pedigrees along with those stored in "
                       "the Prefix field.")));

    // Separate uses the list as typed, saved or not.
    QTest::keyClick(w->txtPrefix, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->txtPrefix, QStringLiteral("CH,GR CH"));
    QTest::mouseClick(w->cmdSeparate, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Operation Completed|All listed titles separated from all records and stored in Prefix field. "
                         "See Help if titles remain or outcome is not as expected."});
    QCOMPARE(herd.env.prompt().shown.first().box.icon, Prompt::Icon::Information);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || prefix FROM tree ORDER BY id")).first(),
             QStringLiteral("Bella|GR CH"));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ps FROM tree WHERE name = 'Kit'")), QStringList{"Bella"});
    QCOMPARE(w->lblResult->text(), QStringLiteral("Refreshing data - please wait."));
    QVERIFY(!herd.window->searchList->findItems(QStringLiteral("Bella"), Qt::MatchExactly).isEmpty());
    QCOMPARE(ColumnValues(QStringLiteral("SELECT fldPrefix FROM rozozodu")), QStringList{""});

    herd.env.prompt().shown.clear();
    // Join puts the prefix back in front of the name.
    QTest::mouseClick(w->cmdRejoin, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Operation Completed|Titles in Prefix field have been joined to beginning of names. See Help if "
                         "outcome is not as expected."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"GR CH Bella", "Kit"}));

    herd.env.prompt().shown.clear();
    // Saving writes the typed list both to rozozodu's fldPrefix and to the user's Prefix.
    QTest::mouseClick(w->cmdSaveTitleList, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Brevalon|Titles Saved"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT fldPrefix FROM rozozodu")), QStringList{"CH,GR CH"});
    QCOMPARE(app().currentUser->Prefix, QStringLiteral("CH,GR CH"));

    // A run that fails part-way changes nothing and the window goes on working.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET ps = 'GR CH Bella' WHERE name = 'Kit'"));
    app().dbMain->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree WHEN NEW.name = 'Kit' "
                                      "BEGIN SELECT RAISE(ABORT, 'write refused'); END"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdSeparate, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Separate Titles|Separate Titles Error 3000 - write refused\r\n\r\nNothing was changed."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"GR CH Bella", "Kit"}));
    app().dbMain->exec(QStringLiteral("DROP TRIGGER refuse"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdSeparate, Qt::LeftButton);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"Bella", "Kit"}));

    // A title whose name without it is taken stays, and the box says so.
    AddAnimal(QStringLiteral("CH Kit"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdSeparate, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Operation Completed|All listed titles separated from all records and stored in Prefix field. "
                         "See Help if titles remain or outcome is not as expected.\r\n\r\n1 name kept its title "
                         "because another animal has, or would then have, the same name: CH Kit."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"Bella", "Kit", "CH Kit"}));

    // Join gives the title back, with the links, except where another animal has the name now.
    AddAnimal(QStringLiteral("GR CH Bella"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdRejoin, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Operation Completed|Titles in Prefix field have been joined to beginning of names. See Help if "
                         "outcome is not as expected.\r\n\r\n1 animal kept its name and its prefix because another "
                         "animal already has the joined name: Bella."});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
             (QStringList{"Bella", "Kit", "CH Kit", "GR CH Bella"}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ps FROM tree WHERE name = 'Kit'")), QStringList{"Bella"});
}

void tst_frmSQL::titlesCarryPictures()
{
    Herd herd;
    // The folder name has a space. Each picture file holds its own name, so a moved file can be
    // told from one made later.
    const QString pics = app().dataFolder + QStringLiteral("my pics/");
    QDir().mkpath(pics);
    const auto put = [&pics](const QString& file) {
        QFile f(pics + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
    };
    const auto pictures = [&pics] { return QDir(pics).entryList(QDir::Files, QDir::Name); };
    // Only CH Max's picture path is stored on its record. The other files are found by name.
    AddAnimal(QStringLiteral("CH Max"), {{"picture", pics + QStringLiteral("CH Max(0).jpg")}});
    AddAnimal(QStringLiteral("CH Maxwell"));
    put(QStringLiteral("CH Max(0).jpg"));
    put(QStringLiteral("CH Max(2) [side].jpg"));
    put(QStringLiteral("CH Maxwell(0).jpg"));
    put(QStringLiteral("Other(0).jpg"));
    frmSQL* w = herd.open();
    clickTab(w, QStringLiteral("Separate Titles"));
    QTest::keyClick(w->txtPrefix, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->txtPrefix, QStringLiteral("CH"));

    // Separating "CH" renames each picture whose name begins with an animal's old name: "CH Max(2)
    // [side].jpg" becomes "Max(2) [side].jpg". "Other(0).jpg" is left alone. The stored path and
    // the path read through SetCurrentAnimal both point to the new file, and nothing remains at
    // the rename record's path.
    QTest::mouseClick(w->cmdSeparate, Qt::LeftButton);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"Max", "Maxwell"}));
    // Each animal's pictures follow its new name, as the editor's rename carries them.
    QCOMPARE(pictures(), (QStringList{"Max(0).jpg", "Max(2) [side].jpg", "Maxwell(0).jpg", "Other(0).jpg"}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT picture FROM tree WHERE name = 'Max'")),
             QStringList{pics + QStringLiteral("Max(0).jpg")});
    auto max = std::make_shared<Animal>();
    QVERIFY(max->SetCurrentAnimal(QStringLiteral("Max")));
    QCOMPARE(max->picture, pics + QStringLiteral("Max(0).jpg"));
    QVERIFY(!QFile::exists(PictureRenameRecordPath()));

    // Join carries them back; a picture of no animal under a new name goes aside, never taken for the
    // renamed animal's, and the box says so.
    put(QStringLiteral("CH Maxwell(0).jpg"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdRejoin, Qt::LeftButton);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"CH Max", "CH Maxwell"}));
    QCOMPARE(pictures(), (QStringList{"CH Max(0).jpg", "CH Max(2) [side].jpg", "CH Maxwell (old)(0).jpg",
                                      "CH Maxwell(0).jpg", "Other(0).jpg"}));
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Operation Completed|Titles in Prefix field have been joined to beginning of names. See Help if "
                         "outcome is not as expected.\r\n\r\nThese pictures of no animal of the herd had a new name's "
                         "file name and were moved aside:\r\nCH Maxwell(0).jpg → CH Maxwell (old)(0).jpg"});
}

// QTEST_MAIN builds the application and runs every private slot in order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_frmSQL)
#include "tst_frmsql.moc"
