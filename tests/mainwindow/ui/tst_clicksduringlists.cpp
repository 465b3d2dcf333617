// What a user does while a long list is read or listed a step at a time, given as the window system
// gives it (queued, arriving in the middle of the work): another herd, the herd closed, Exit, the
// close box, a column's title, another page and back, an animal added or deleted elsewhere, the same
// list again.
#include "app/UiHooks.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Search.h"
#include "core/WorkInSteps.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "herd/ui/FinancePage.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/QueuedInput.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QHeaderView>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

namespace {

// The five lists under test: PrintList lives in the separate list window (frmList), while each of
// the other four is a list on one of the main window's pages, as listOf shows.
enum class ListKind { PrintList, Matings, SoldStock, Finance, Litters };
// Reads means a statement of the herd's connection is partway through its rows and the list exists
// but is not yet listing. Lists means the list's root index is valid, that is, rows are being
// added a step at a time.
enum class Moment { Reads, Lists };
// The user's input queued during the fill. leavesTheHerd picks out the four actions after which
// the herd must be closed rather than its list checked.
enum class Action { AnotherHerd, CloseOnStartScreen, Exit, MainCloseBox, ListCloseBox, Title, OtherPageAndBack,
                    AnimalAdded, AnimalDeleted, SameListAgain, NameWithNoAnimal };

// There are enough rows that the fill takes several steps, so queued input lands in its middle. It
// is also the row count expected at the end when nothing was added or removed.
constexpr int kRows = 20000;

// Builds one INSERT from a recursive CTE: n yields i = 1 to count, and each i gives one row from
// the values expression. For example, series(3, "t", "a", "'x' || i") inserts x1, x2 and x3.
QString series(int count, const QString& table, const QString& columns, const QString& values)
{
    // The count fills %1 first; the multi-argument arg then fills %2 to %4 in a single pass, so
    // markers in later arguments are not replaced again.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO %2 (%3) SELECT %4 FROM n")
        .arg(count)
        .arg(table, columns, values);
}

// The rows that make the list long, all inside the last twelve months (the pages' first choice).
QString longRows(ListKind kind)
{
    // Up to the test's own today, 14 December 2026.
    const QString recent = QStringLiteral("date('2026-12-14', '-' || (i % 300) || ' days')");
    // Each kind fills the table its list reads. The recent expression spreads dates over 0 to 299
    // days before the test's today; for example, i = 305 gives 5 days back, so every row falls
    // within the pages' default twelve months.
    switch (kind) {
    case ListKind::PrintList:
        // Sex alternates on the parity of i: odd i is male and even i is female.
        return series(kRows, "tree", "name, breed, sex, dob, colour, owner, deceased, sold",
                      "'Kit ' || i, 'Lop', CASE WHEN i % 2 THEN 'male' ELSE 'female' END, '2025-03-01', 'Black', -1, 0, 0");
    case ListKind::Matings:
        // Sires cycle through 97 names and dams through 89, so each name recurs over many matings.
        return series(kRows, "Breeding", "Boar, Sow, Mated, Born, NumBoars, NumSows, Colour",
                      "'Buck ' || (i % 97), 'Doe ' || (i % 89), " + recent + ", NULL, '2', '3', 'notes'");
    case ListKind::SoldStock:
        return series(kRows, "soldstock", "Offspring, Sire, Dam, DOB, Breed, Colour, DateSold, SoldTo",
                      "'Kit ' || i, 'Buck', 'Doe', '2024-05-17', 'Rex', 'Agouti', " + recent + ", 'A buyer'");
    case ListKind::Finance:
        return series(kRows, "expenditure", "name, expense_date, details, amount, income, category",
                      "'Kit ' || (i % 500), " + recent + ", 'feed', '3.50', '', 'Feed'");
    case ListKind::Litters:
        // Integer division groups the kits by dam: i = 1..199 get Doe 0, i = 200..399 get Doe 1,
        // and so on up to i = 20000, which gets Doe 100 alone.
        return series(kRows, "tree", "name, sex, dob, ps, pd, owner, breeder, deceased, sold",
                      "'Kit ' || i, 'female', '2026-06-01', 'Rex', 'Doe ' || (i / 200), -1, -1, 0, 0");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// Key of the main window's tab that shows the list. PrintList falls through to Individual, the
// page the test returns to when it leaves a page.
const char* tabKey(ListKind kind)
{
    switch (kind) {
    case ListKind::Matings:
        return "Breeding";
    case ListKind::SoldStock:
        return "Sold Stock";
    case ListKind::Finance:
        return "Finance";
    case ListKind::Litters:
        return "Births";
    case ListKind::PrintList:
        break;
    }
    return "Individual";
}

// Null once the main window is unloaded, so steps that run after a close do not reach a deleted
// window.
frmTree* mainWindow()
{
    return frmTree::isLoaded() ? frmTree::loaded() : nullptr;
}

// Looked up afresh on every call because actions unload and recreate windows. Returns null
// whenever the window that owns the list is not loaded.
QTreeWidget* listOf(ListKind kind)
{
    if (kind == ListKind::PrintList)
        return frmList::isLoaded() ? frmList::loaded()->lstPrint : nullptr;
    frmTree* main = mainWindow();
    if (!main)
        return nullptr;
    switch (kind) {
    case ListKind::Matings:
        return main->fmeBreeding->lstMating;
    case ListKind::SoldStock:
        return main->fmeSoldStock->lstSold;
    case ListKind::Finance:
        return main->fmeExpenditure->lstExpend;
    case ListKind::Litters:
        return main->fmeLitters->lstLitters;
    case ListKind::PrintList:
        break;
    }
    return nullptr;
}

// A statement of the herd's connection stands in the middle of its rows.
bool herdReading()
{
    // No open herd counts as not reading.
    if (!app().dbMain || !app().dbMain->isOpen())
        return false;
    sqlite3* db = app().dbMain->handle();
    // Walks every prepared statement of the connection. sqlite3_stmt_busy is true for a statement
    // that has been stepped but has neither finished nor been reset, which means it is in the
    // middle of its rows.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        if (sqlite3_stmt_busy(s))
            return true;
    }
    return false;
}

// Rows going or coming a step at a time: the list shows none of them meanwhile.
bool listing(QTreeWidget* list)
{
    // While rows are filled step by step, the root index is moved off the invisible root, so a
    // valid root marks listing under way. A null list counts as not listing.
    return list && list->rootIndex().isValid();
}

// The main window's tab strip, used both for direct clicks and for queued ones.
QTabBar* tabs()
{
    return mainWindow()->TabStrip1;
}

// The click is queued rather than sent, so it arrives through the event loop as real input would,
// possibly in the middle of the fill.
void clickTab(const char* key)
{
    const int index = TabIndexOfKey(QString::fromLatin1(key));
    QueueClick(tabs(), tabs()->tabRect(index).center());
}

// A menu of the main window's bar opened with its letter, then its entry with its own.
void queueMenu(Qt::Key menu, Qt::Key entry)
{
    // Alt with the menu's letter opens the menu. The entry key is sent with its lower-case text,
    // for example Key_O as "o", so the menu matches it as a typed character.
    QueueKey(menu, Qt::AltModifier);
    QueueKey(entry, {}, QKeySequence(entry).toString().toLower());
}

// Name, or the father's column of the matings.
int titleColumn(ListKind kind)
{
    // Finance titles column 2; every other list titles column 1.
    return kind == ListKind::Finance ? 2 : 1;
}

bool visible(QWidget* w)
{
    return w && w->isVisible();
}

// Every row as its cells' texts.
QStringList rowsOf(const QTreeWidget* list)
{
    QStringList rows;
    // Only top-level items are read. Cells are joined with '|', so two rows compare equal only
    // when every cell matches, for example "Kit 1|Lop|male|…".
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << item->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString lockOf(const QString& path)
{
    // The lock is a hidden file beside the herd: "/herds/Rabbits" gives "/herds/.Rabbits.lock".
    const QFileInfo file(path);
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

// One data row of the main test. Q_DECLARE_METATYPE lets a QTest column hold it.
struct Row {
    ListKind kind;
    Moment moment;
    Action action;
};

// After these actions the Rabbits herd must be closed, and the test checks the file instead of the
// list.
bool leavesTheHerd(Action a)
{
    return a == Action::AnotherHerd || a == Action::CloseOnStartScreen || a == Action::Exit ||
           a == Action::MainCloseBox;
}

} // namespace

Q_DECLARE_METATYPE(Row)

class tst_ClicksDuringLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Settings are redirected into a temporary directory that lasts as long as the test object.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    // Forms are unloaded first and deferred deletes flushed, so the windows are gone before the
    // database closes under them.
    void cleanup()
    {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDatabase();
    }
    void whateverTheUserDoesTheListEndsWhole_data();
    void whateverTheUserDoesTheListEndsWhole();
    void aClickDuringTheMainWindowsCloseWaitsForIt_data();
    void aClickDuringTheMainWindowsCloseWaitsForIt();

private:
    QTemporaryDir m_settings;
};

void tst_ClicksDuringLists::whateverTheUserDoesTheListEndsWhole_data()
{
    QTest::addColumn<Row>("row");
    // Every kind, each moment and each action, pruned by the rules below. That leaves 8 for the
    // print list, 9 for matings, 8 each for sold stock and finance, and 7 for litters: 40 per
    // moment, 80 rows in all.
    const std::pair<ListKind, const char*> kinds[] = {{ListKind::PrintList, "print list"},
                                                      {ListKind::Matings, "matings"},
                                                      {ListKind::SoldStock, "sold stock"},
                                                      {ListKind::Finance, "income and expenses"},
                                                      {ListKind::Litters, "litters"}};
    const std::pair<Action, const char*> actions[] = {
        {Action::AnotherHerd, "another herd opened from the start screen"},
        {Action::CloseOnStartScreen, "the herd closed on the start screen"},
        {Action::Exit, "File > Exit"},
        {Action::MainCloseBox, "the main window's close box"},
        {Action::ListCloseBox, "the list window's close box"},
        {Action::Title, "a column's title clicked"},
        {Action::OtherPageAndBack, "another page shown and this one again"},
        {Action::AnimalAdded, "an animal added in its editor"},
        {Action::AnimalDeleted, "an animal deleted in its editor"},
        {Action::SameListAgain, "the same list asked for again"},
        {Action::NameWithNoAnimal, "the Name option with no animal chosen"}};
    for (const auto& [kind, kindName] : kinds) {
        for (const Moment moment : {Moment::Reads, Moment::Lists}) {
            for (const auto& [action, actionName] : actions) {
                const bool page = kind != ListKind::PrintList;
                if (action == Action::ListCloseBox && page)
                    continue; // a page has no close box of its own
                if (action == Action::Title && (kind == ListKind::PrintList || kind == ListKind::Litters))
                    continue; // these lists keep their own order
                if (action == Action::OtherPageAndBack && !page)
                    continue;
                if (action == Action::NameWithNoAnimal && kind != ListKind::Matings)
                    continue;
                if (action == Action::SameListAgain && page)
                    continue; // a page's list asked for again is its page shown again
                // A row name reads, for example, "matings, while it lists: File > Exit".
                QTest::addRow("%s, while it %s: %s", kindName, moment == Moment::Reads ? "reads" : "lists", actionName)
                    << Row{kind, moment, action};
            }
        }
    }
}

// Whatever the user does while a long list is read or listed, the program lives, a herd it leaves is
// closed whole, and a list still there holds every row of its herd once, in the order its title's
// arrow shows: the same rows as the same list filled with nothing going on.
void tst_ClicksDuringLists::whateverTheUserDoesTheListEndsWhole()
{
    QFETCH(Row, row);
    // Two herds are set up: Cavies holds Pip and is closed again, then Rabbits stays open and gets
    // the long rows. Cavies is the herd that AnotherHerd opens.
    TestEnv env;
    const QString cavies = NewDataFile(QStringLiteral("Cavies"));
    AddStockAnimal("Pip", "female");
    CompleteSetup();
    CloseDatabase();
    const QString rabbits = NewDataFile(QStringLiteral("Rabbits"));
    UseRabbitSettings();
    CompleteSetup();
    app().dbMain->exec(longRows(row.kind));
    frmTree* main = frmTree::instance();
    main->resize(1024, 740);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const bool page = row.kind != ListKind::PrintList;
    // The editor is opened and filled before the list is asked for, so its Save only has to be
    // clicked mid-fill.
    if (row.action == Action::AnimalAdded) {
        ShowAddRecord();
        frmAdd* editor = frmAdd::loaded();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        editor->txtName->setText(QStringLiteral("Newcomer"));
        editor->cboSex->setCurrentIndex(1);
    }
    if (row.action == Action::AnimalDeleted) {
        // Aaron is added and opened in the editor, so Delete can be clicked mid-fill.
        AddStockAnimal("Aaron", "male");
        EditAnimalFromPedigree([] { return QStringLiteral("Aaron"); });
        frmAdd* editor = frmAdd::loaded();
        QVERIFY(editor && editor->isVisible() && editor->cmdDelete->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
    }
    // The main window is brought back to the front after an editor has taken it.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // A page is shown and left first: clicked again, it fills afresh.
    if (page) {
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(TabIndexOfKey(tabKey(row.kind))).center());
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(TabIndexOfKey("Individual")).center());
    }

    if (row.action == Action::ListCloseBox) {
        // For ListCloseBox, the list window is opened and filled now. The fill under test is then
        // its refill after the change announced below.
        QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(frmList::loaded()));
    }
    // Becomes null once the window is deleted, so the checks can tell a closed main window from a
    // live one.
    const QPointer<frmTree> firstMain(main);
    // inItsMoment records whether the first step ran while asking was still true, that is, before
    // the click that asked for the list had returned.
    bool inItsMoment = false;
    bool asking = false;
    // The readiness of the first step, read against the current windows each time it is asked.
    const auto moment = [&row] {
        QTreeWidget* list = listOf(row.kind);
        return row.moment == Moment::Reads ? herdReading() && list && !listing(list) : listing(list);
    };
    QList<InputScript::Step> steps;
    // Adds the first step, whose readiness is the moment. Its flags are captured by reference so
    // they still reflect the fill when the step runs.
    const auto first = [&](std::function<void()> act) {
        steps.append({moment, [&inItsMoment, &asking, act] {
                          inItsMoment = asking; // the list's work has not returned yet
                          act();
                      }});
    };
    // Adds a later step with its own readiness, such as waiting for the start screen's tile to
    // show.
    const auto then = [&](std::function<bool()> ready, std::function<void()> act) { steps.append({ready, act}); };
    switch (row.action) {
    case Action::AnotherHerd:
    case Action::CloseOnStartScreen: {
        // Alt+D then O is Database > Open, which shows the start screen.
        first([] { queueMenu(Qt::Key_D, Qt::Key_O); });
        const bool another = row.action == Action::AnotherHerd;
        // Scans tiles 1 to tileCount for the folder label Cavies (another herd) or Rabbits (to
        // close). It gives null until the screen is visible.
        const auto tile = [another]() -> QWidget* {
            frmOpenFile* screen = frmOpenFile::isLoaded() ? frmOpenFile::loaded() : nullptr;
            if (!screen || !screen->isVisible())
                return nullptr;
            for (int k = 1; k <= screen->tileCount(); ++k) {
                if (screen->lblFolder[k]->text() == (another ? QStringLiteral("Cavies") : QStringLiteral("Rabbits")))
                    return screen->lblFolder[k];
            }
            return nullptr;
        };
        if (another) {
            then([tile] { return visible(tile()); }, [tile] { QueueClick(tile()); });
        } else {
            // A right-click on the Rabbits tile opens its options menu; the next step clicks that
            // menu's Close entry once the menu shows.
            then([tile] { return visible(tile()); }, [tile] { QueueClick(tile(), {-1, -1}, Qt::RightButton); });
            const auto options = [] { return frmOpenFile::isLoaded() ? frmOpenFile::loaded()->options : nullptr; };
            then([options] { return visible(options()); },
                 [options] { QueueClick(options(), options()->actionGeometry(frmOpenFile::loaded()->mnuClose).center()); });
        }
        break;
    }
    case Action::Exit:
        // Alt+F then X is File > Exit.
        first([] { queueMenu(Qt::Key_F, Qt::Key_X); });
        break;
    case Action::MainCloseBox:
        first([main] { QueueCloseBox(main); });
        break;
    case Action::ListCloseBox:
        first([] { QueueCloseBox(frmList::loaded()); });
        break;
    case Action::Title:
        first([&row] {
            QTreeWidget* list = listOf(row.kind);
            QHeaderView* header = list->header();
            // The click lands at the middle of the section in viewport coordinates, since
            // sectionViewportPosition is relative to the header's viewport.
            const int name = titleColumn(row.kind);
            QueueClick(header->viewport(), {header->sectionViewportPosition(name) + header->sectionSize(name) / 2,
                                            header->height() / 2});
        });
        break;
    case Action::OtherPageAndBack:
        first([&row] {
            // Both tab clicks are queued at once, so they arrive one after the other during the
            // fill.
            clickTab("Individual");
            clickTab(tabKey(row.kind));
        });
        break;
    case Action::NameWithNoAnimal:
        first([main] {
            QRadioButton* name = main->fmeBreeding->optSearch[1];
            // x = 6 puts the click on the radio's indicator rather than its text.
            QueueClick(name, {6, name->height() / 2}); // on its round button
        });
        break;
    case Action::AnimalAdded:
        first([] { QueueClick(frmAdd::loaded()->cmdSave); });
        break;
    case Action::AnimalDeleted:
        // The delete confirmation is answered Yes in advance, so it does not wait on a user.
        env.prompt().answer(Prompt::Answer::Yes); // "Delete Record?"
        first([] { QueueClick(frmAdd::loaded()->cmdDelete); });
        break;
    case Action::SameListAgain:
        first([main] { QueueClick(main->cmdPrintList); });
        break;
    }
    // The steps gathered above are handed to the script here, before the fill is asked for.
    const InputScript script(steps);

    // The list is asked for as a user asks for it. Its own close box is there once it shows: it
    // then fills again after a change another window made to the herd.
    asking = true;
    // The list is refilled because its window sees a change: adding Aaron and announcing it.
    // sendPostedEvents delivers the announcement now, while asking is still true.
    if (row.action == Action::ListCloseBox) {
        // An animal that comes first: the list is emptied and filled again.
        AddStockAnimal("Aaron", "male");
        appEvents().announceManyChanged(DataChangeCount());
        QCoreApplication::sendPostedEvents();
    } else if (page) {
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(TabIndexOfKey(tabKey(row.kind))).center());
    } else {
        QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
    }
    asking = false;
    // If no step ran, or the first one ran after the fill had returned, the list finished too soon
    // for the input to land in it, and the row proves nothing.
    QVERIFY2(script.taken() > 0 && inItsMoment, "the list was filled before its moment came");
    // Each wait is bounded at 20 seconds: first for every step to be taken, then for stepped work
    // to end.
    QTRY_VERIFY_WITH_TIMEOUT(script.done(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!StepsUnderWay::any(), 20000);
    // A short wait lets late queued events arrive. Flushing deferred deletes then makes firstMain
    // null if the window was deleted.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A herd that was left must have its main window gone or hidden, must not be the open
    // database, must have no lock left, and must still pass SQLite's integrity check.
    if (leavesTheHerd(row.action)) {
        QVERIFY(!firstMain || !firstMain->isVisible());
        QVERIFY(!app().dbMain || app().dbMain->path() != rabbits);
        QVERIFY(!QFile::exists(lockOf(rabbits)));
        if (row.action == Action::AnotherHerd)
            QCOMPARE(app().dataFileName, cavies);
        else
            QVERIFY(!app().dbMain);
        Database db;
        QVERIFY(db.openReadOnly(rabbits));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDatabase();
        return;
    }
    QCOMPARE(app().dataFileName, rabbits);
    QVERIFY(firstMain);
    if (row.action == Action::ListCloseBox) {
        QVERIFY(!frmList::isLoaded());
        // Asked for again, it fills whole.
        QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
        QTRY_VERIFY(!StepsUnderWay::any());
    }
    QTreeWidget* list = listOf(row.kind);
    QVERIFY(list);
    QVERIFY(list->isVisible());
    // An invalid root shows the listing finished and its rows are on view.
    QVERIFY(!list->rootIndex().isValid());
    if (row.action == Action::NameWithNoAnimal) {
        QCOMPARE(list->topLevelItemCount(), 0); // no animal, no matings: shown empty
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDatabase();
        return;
    }
    const QStringList got = rowsOf(list);
    // The arrow is captured so the quiet refill can be compared under the same sort.
    const int arrow = list->header()->sortIndicatorSection();
    const Qt::SortOrder order = list->header()->sortIndicatorOrder();
    if (row.action == Action::Title) {
        QCOMPARE(arrow, titleColumn(row.kind));
        // One title click on the freshly filled list must leave a descending arrow on that column.
        QCOMPARE(order, Qt::DescendingOrder);
    }
    if (row.action == Action::AnimalDeleted) {
        QVERIFY(env.prompt().messages().join(QLatin1Char('\n')).contains(QStringLiteral("Delete Record?|")));
        QVERIFY(!frmAdd::isLoaded());
        QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Aaron'")).toInt(), 0);
    }
    // A set of first-column texts the same size as the row count shows no row is listed twice. The
    // count may be 20000 or 20001, depending on whether the list saw the added or deleted animal.
    if (row.kind == ListKind::PrintList && (row.action == Action::AnimalAdded || row.action == Action::AnimalDeleted)) {
        // The open list keeps the search it was filled from, while the change becomes the search of
        // the main window: its rows are the herd's, each once, the one added or deleted or not.
        QSet<QString> ids;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            ids.insert(list->topLevelItem(i)->text(0));
        QCOMPARE(ids.size(), got.size());
        QVERIFY2(got.size() == kRows || got.size() == kRows + 1, qPrintable(QString::number(got.size())));
        return;
    }
    // The same list filled again with nothing going on, in the order its title chose.
    if (page) {
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(TabIndexOfKey("Individual")).center());
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(TabIndexOfKey(tabKey(row.kind))).center());
    } else {
        frmList::loaded()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
    }
    QTRY_VERIFY(!StepsUnderWay::any());
    list = listOf(row.kind);
    const QStringList quiet = rowsOf(list);
    // Sizes are compared first so a mismatch reports counts before the whole lists are compared.
    QCOMPARE(got.size(), quiet.size());
    QVERIFY(got == quiet);
    QCOMPARE(list->header()->sortIndicatorSection(), arrow);
    QCOMPARE(list->header()->sortIndicatorOrder(), order);
    // An exact count is checked only where the list holds just the long rows; litters and the
    // cases that add or remove an animal are compared only with the quiet refill.
    if (row.kind != ListKind::Litters && row.action != Action::AnimalAdded && row.action != Action::AnimalDeleted &&
        row.action != Action::ListCloseBox)
        QCOMPARE(got.size(), kRows);

    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseDatabase();
}

void tst_ClicksDuringLists::aClickDuringTheMainWindowsCloseWaitsForIt_data()
{
    // The second input queued behind the close box: 0 is File > Exit, 1 is the close box again,
    // and 2 is Database > Open.
    QTest::addColumn<int>("second");
    QTest::newRow("File > Exit") << 0;
    QTest::newRow("the close box again") << 1;
    QTest::newRow("Database > Open") << 2;
}

// The main window's close box shows the Individual page before it asks anything: what the user does
// while that page shows comes after the close, not inside it.
void tst_ClicksDuringLists::aClickDuringTheMainWindowsCloseWaitsForIt()
{
    QFETCH(int, second);
    TestEnv env;
    const QString rabbits = NewDataFile(QStringLiteral("Rabbits"));
    AddStockAnimal("Pip", "female");
    CompleteSetup();
    frmTree* main = frmTree::instance();
    main->resize(1024, 740);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // Sold Stock is shown first, so the close has to switch to the Individual page before it asks
    // anything.
    QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(TabIndexOfKey("Sold Stock")).center());
    const QPointer<frmTree> firstMain(main);
    // Counts programExiting emissions. The local counting object is the connection's context, so
    // the connection ends with this function.
    int closes = 0;
    const QObject counting;
    connect(&appEvents(), &AppEvents::programExiting, &counting, [&closes] { ++closes; });
    // Both inputs are queued before the event loop runs, so the second arrives while the close is
    // being handled.
    QueueCloseBox(main);
    switch (second) {
    case 0:
        queueMenu(Qt::Key_F, Qt::Key_X);
        break;
    case 1:
        QueueCloseBox(main);
        break;
    case 2:
        queueMenu(Qt::Key_D, Qt::Key_O);
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!firstMain || !firstMain->isVisible(), 20000);
    QTest::qWait(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After deferred deletes the main window must be deleted, and only one exit may have been
    // announced despite the two requests.
    QVERIFY(!firstMain);
    QCOMPARE(closes, 1);
    QVERIFY(!app().dbMain);
    QVERIFY(!QFile::exists(lockOf(rabbits)));
    Database db;
    QVERIFY(db.openReadOnly(rabbits));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

QTEST_MAIN(tst_ClicksDuringLists)
#include "tst_clicksduringlists.moc"
