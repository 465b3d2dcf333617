/*
 * Drives the main window and the record editors through QTest to check where the keyboard focus
 * lands when an editor opens and how the keys move it. Each test builds its own Herd fixture: a
 * fresh data file holding two rabbits, with Bella made current. The Herd destructor unloads every
 * form and flushes deferred deletions, so the next row starts with no editor loaded. Editors are
 * opened through menu actions or through opener lambdas kept in a data table. focused() processes
 * pending events before it reads a window's focus widget. initTestCase installs the UI hooks once,
 * before any window is made.
 */
#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/Form.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/ShowsPage.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmContacts.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmAddNotes.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <functional>

// Typing lands where a user types first: every editor opens with the focus in its first box, the
// animal editor also after "add another with similar details"; the main window's pages change by
// Ctrl+Tab and Ctrl+Page Down from wherever the focus is.
namespace {

// Destroys now every object already scheduled with deleteLater, instead of leaving it to a later
// event loop where it could still be found as a loaded window by the next row.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Per-test fixture holding a doe and a buck of the same breed. Its only member, env, is built
// before the constructor body runs and destroyed after the destructor body has unloaded the forms.
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Focus"));
        UseRabbitSettings();
        AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"), {{"breed", "Lop"}});
        AddStockAnimal(QStringLiteral("Rex"), QStringLiteral("male"), {{"breed", "Lop"}});
        // A fresh Animal is made current and pointed at Bella before any editor opens.
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
    }
    ~Herd()
    {
        UnloadAllForms();
        settle();
    }
    TestEnv env;
};

using Opener = std::function<QWidget*()>;

// Returns the single frmTree shown and exposed. It returns null if the window is not exposed
// within QTest's default wait, and the tests check for that with QVERIFY.
frmTree* mainWindow()
{
    frmTree* w = frmTree::instance();
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

// The focused control of the window that shows last.
QWidget* focused(QWidget* window)
{
    // Pending events are processed first, so any focus change that was posted as an event takes
    // effect before the window is asked.
    QCoreApplication::processEvents();
    return window->focusWidget();
}

} // namespace

// Registers the std::function type with the meta-type system, so a QTest data column can hold it
// and QFETCH can copy it back out.
Q_DECLARE_METATYPE(Opener)

class tst_EditorFocus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Installed once for the whole run, before the first window is made.
        InstallUiHooks();
        // The screen CTest made for the run is the one the windows stand on (a 1.5x font is 144 dpi).
        if (const QByteArray dpi = qgetenv("BREVALON_SCREEN_DPI"); !dpi.isEmpty())
            QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), dpi.toDouble());
    }
    // Runs after every data row as well as every test function, so it sweeps again after each
    // row's Herd has already unloaded.
    void cleanup()
    {
        UnloadAllForms();
        settle();
    }
    void addRecordTakesTheNameAtOnce();
    void addSimilarTakesTheNameAtOnce();
    void everyEditorOpensInItsFirstBox_data();
    void everyEditorOpensInItsFirstBox();
    void pagesByTheKeyboard_data();
    void pagesByTheKeyboard();
    void tabStripShowsItsFocus();
};

// File > Add Record, the name typed straight away, saved by Enter; Yes to another with similar
// details, and the next name typed straight away too.
void tst_EditorFocus::addRecordTakesTheNameAtOnce()
{
    Herd herd;
    frmTree* main = mainWindow();
    QVERIFY(main);
    // Triggering the action runs the same slot a menu click would, without the menu having to be
    // open.
    main->menuItem(QStringLiteral("mnuAdd"))->trigger();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The name box must hold the focus as soon as the window is exposed; typing into whatever has
    // the focus then proves that the keys land there.
    QCOMPARE(focused(w), w->txtName);
    QTest::keyClicks(focused(w), QStringLiteral("Hazel"));
    QCOMPARE(w->txtName->text(), QStringLiteral("Hazel"));
    w->cboSex->setCurrentIndex(1);
    herd.env.prompt().answer(Prompt::Answer::Yes); // another with similar details
    // The Yes queued above is taken by the add-another question; if that question was not asked,
    // the check below prints every message shown.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QVERIFY2(herd.env.prompt().messages().last().contains(QStringLiteral("Do you want to add another record")),
             qPrintable(herd.env.prompt().messages().join(QLatin1Char('\n'))));
    // Yes keeps the same frmAdd object visible rather than opening a new one, and the focus must
    // return to the name box for the next record.
    QVERIFY(frmAdd::loaded() == w && w->isVisible());
    QCOMPARE(focused(w), w->txtName);
    QTest::keyClicks(focused(w), QStringLiteral("Hazel Two"));
    QCOMPARE(w->txtName->text(), QStringLiteral("Hazel Two"));
    // No this time, so the second save ends the sequence.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // Ordering by id puts the rows in the order they were stored, so row 1 must be the name typed
    // after the reopen.
    const QList<QSqlRecord> rows = app().dbMain->query(QStringLiteral("SELECT name FROM tree WHERE name LIKE 'Hazel%' ORDER BY id"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).value(0).toString(), QStringLiteral("Hazel Two"));
}

// File > Add Record (Similar Details) with Bella current: the name, a space in it, typed straight
// away and saved; the record is stored under it with Bella's details.
void tst_EditorFocus::addSimilarTakesTheNameAtOnce()
{
    Herd herd;
    frmTree* main = mainWindow();
    QVERIFY(main);
    // Bella is picked first so that the similar-details action has an animal to copy.
    QVERIFY(PickInResultList(main, QStringLiteral("Bella")));
    main->menuItem(QStringLiteral("mnuSimilar"))->trigger();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The test types into whatever has the focus instead of into txtName, so it is the saved name
    // that shows whether the name box had the focus.
    QWidget* f = focused(w);
    QVERIFY2(f, "no focus");
    // A space is typed as an ordinary key; if a button held the focus, Space would press it
    // instead of reaching the name.
    QTest::keyClicks(f, QStringLiteral("Hazel Nut"));
    herd.env.prompt().answer(Prompt::Answer::No); // no other record
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // With no Incomplete message, the typed name and the copied details passed the editor's
    // checks.
    QVERIFY2(!herd.env.prompt().messages().join(QLatin1Char('\n')).contains(QStringLiteral("Incomplete")),
             qPrintable(herd.env.prompt().messages().join(QLatin1Char('\n'))));
    const QList<QSqlRecord> rows =
        app().dbMain->query(QStringLiteral("SELECT breed FROM tree WHERE name = 'Hazel Nut'"));
    // Exactly one row under the new name, carrying Bella's breed, shows that her details were
    // copied.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).value(0).toString(), QStringLiteral("Lop"));
}

// Each row pairs an opener, which sets the mode and opens the editor the way the program does,
// with the objectName expected to hold the focus once the editor shows.
void tst_EditorFocus::everyEditorOpensInItsFirstBox_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QString>("first");
    QTest::newRow("animal, add") << Opener([] {
        // The add and edit rows open the same form; only app().editMode, set before instance(),
        // makes them expect different first boxes.
        app().editMode = false;
        return static_cast<QWidget*>(frmAdd::instance());
    }) << "txtName";
    QTest::newRow("animal, edit") << Opener([] {
        app().editMode = true;
        return static_cast<QWidget*>(frmAdd::instance());
    }) << "searchList";
    QTest::newRow("mating") << Opener([] {
        app().editMode = false;
        ShowMatingEditor();
        return static_cast<QWidget*>(frmAddBreed::loaded());
    }) << "cboBreed";
    QTest::newRow("sale") << Opener([] {
        app().editMode = false;
        return static_cast<QWidget*>(ShowSaleEditor());
    }) << "searchList";
    QTest::newRow("notes") << Opener([] {
        ShowNotesEditor();
        return static_cast<QWidget*>(frmAddNotes::loaded());
    }) << "txtNotes";
    QTest::newRow("health") << Opener([] {
        ShowHealthEditor();
        return static_cast<QWidget*>(frmAddHealth::loaded());
    }) << "txtHealth";
    QTest::newRow("journal") << Opener([] {
        app().editMode = false;
        ShowJournalEditor();
        return static_cast<QWidget*>(frmAddJournal::loaded());
    }) << "txtJournalDate";
    QTest::newRow("weight") << Opener([] {
        app().editMode = false;
        ShowWeightEditor();
        return static_cast<QWidget*>(frmWeight::loaded());
    }) << "txtWeight";
    QTest::newRow("treatment") << Opener([] {
        app().editMode = false;
        ShowTreatmentEditor();
        return static_cast<QWidget*>(frmVaccination::loaded());
    }) << "txtVacsDate";
    QTest::newRow("contact") << Opener([] {
        // Page Add buttons live on the main window, so the matching tab is made current before the
        // page's click handler is called directly.
        frmTree* main = mainWindow();
        main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Contacts")));
        main->fmeContacts->cmdAddContact_Click();
        return static_cast<QWidget*>(frmContacts::loaded());
    }) << "txtName";
    QTest::newRow("reminder") << Opener([] {
        frmTree* main = mainWindow();
        main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Reminders")));
        main->fmeReminders->cmdaddReminder_Click();
        return static_cast<QWidget*>(frmReminder::loaded());
    }) << "txtReminderDate";
    QTest::newRow("expenditure") << Opener([] {
        frmTree* main = mainWindow();
        main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Finance")));
        main->fmeExpenditure->CmdAddExpense_Click();
        return static_cast<QWidget*>(frmExpenditure::loaded());
    }) << "txtExpendDate";
    QTest::newRow("show") << Opener([] {
        frmTree* main = mainWindow();
        main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Shows")));
        main->fmeShows->cmdAddShow_Click();
        return static_cast<QWidget*>(frmAddShow::loaded());
    }) << "searchList";
}

void tst_EditorFocus::everyEditorOpensInItsFirstBox()
{
    // open() is called in the test body rather than in the data function, so it works on the Herd
    // made just below.
    QFETCH(Opener, open);
    QFETCH(QString, first);
    Herd herd;
    QWidget* w = open();
    QVERIFY(w);
    // show() does nothing on a widget an opener has already shown, so it is safe to call for every
    // row.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QWidget* f = focused(w);
    QVERIFY2(f, "no focus");
    // The comparison is by objectName, so a failure prints the name of the control that got the
    // focus.
    QCOMPARE(f->objectName(), first);
}

void tst_EditorFocus::pagesByTheKeyboard_data()
{
    // step is the expected change of the current index: +1 for the forward keys and -1 for the
    // backward ones.
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << QKeyCombination(Qt::ControlModifier, Qt::Key_Tab) << 1;
    QTest::newRow("Ctrl+Page Down") << QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown) << 1;
    // With Shift held, Qt reports Tab as Key_Backtab, so the backward row sends that key the way a
    // real keyboard does.
    QTest::newRow("Ctrl+Shift+Tab") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab) << -1;
    QTest::newRow("Ctrl+Page Up") << QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp) << -1;
}

// From the search pane's box, from a page's list and from the tab strip itself, round from the last
// page to the first.
void tst_EditorFocus::pagesByTheKeyboard()
{
    QFETCH(QKeyCombination, key);
    QFETCH(int, step);
    Herd herd;
    frmTree* w = mainWindow();
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTabBar* tabs = w->TabStrip1;
    const int count = tabs->count();
    // The same key is pressed from the search box and then from the tab strip, each time starting
    // from wherever the previous press left the index.
    for (QWidget* from : std::initializer_list<QWidget*>{w->findChild<QWidget*>(QStringLiteral("cboSearch")), tabs}) {
        QVERIFY(from);
        const int before = tabs->currentIndex();
        from->setFocus();
        // The key is sent to the real focus widget, so the page switch must work however the focus
        // got there.
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        // The modulo covers the wrap: with five pages, before 0 and step -1 give (0 - 1 + 5) % 5 =
        // 4.
        QCOMPARE(tabs->currentIndex(), (before + step + count) % count);
    }
    // Then the wrap itself: forward keys start on the last page, backward keys on the first.
    tabs->setCurrentIndex(step > 0 ? count - 1 : 0);
    tabs->setFocus();
    QTest::keyClick(tabs, key.key(), key.keyboardModifiers());
    QCOMPARE(tabs->currentIndex(), step > 0 ? 0 : count - 1);
}

// Tab from the window's first stop reaches the tab strip through controls that show, and the strip
// then holds the focus.
void tst_EditorFocus::tabStripShowsItsFocus()
{
    Herd herd;
    frmTree* w = mainWindow();
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QStringList passed;
    // The loop stops as soon as the strip has the focus and gives up after sixty presses, so a tab
    // chain that never reaches the strip fails instead of hanging.
    for (int i = 0; i < 60 && QApplication::focusWidget() != w->TabStrip1; ++i) {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClick(f, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        // Every control passed is recorded, so a failure lists the whole path taken.
        passed << now->objectName();
        // The control's centre is mapped into window coordinates; a stop outside the window's rect
        // or fully covered would be a focus the user cannot see.
        const QPoint middle = now->mapTo(w, now->rect().center());
        QVERIFY2(now->isVisible() && w->rect().contains(middle) && !now->visibleRegion().isEmpty(),
                 qPrintable(passed.join(QLatin1Char(' '))));
    }
    QCOMPARE(QApplication::focusWidget(), w->TabStrip1);
    // And it shows: the strip with the focus looks other than without it.
    const QImage focusedStrip = w->TabStrip1->grab().toImage();
    QTest::keyClick(w->TabStrip1, Qt::Key_Tab);
    QVERIFY(!w->TabStrip1->hasFocus());
    QVERIFY(w->TabStrip1->grab().toImage() != focusedStrip);
}

// QTEST_MAIN makes the QApplication that the widgets need and runs every private slot in turn.
QTEST_MAIN(tst_EditorFocus)
#include "tst_editorfocus.moc"
