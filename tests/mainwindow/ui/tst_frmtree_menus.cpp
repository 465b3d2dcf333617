/*
 * Tests the main window's menu bar, pop-up menus and toolbar: that their tree matches the design,
 * that each command reaches the right hook, tab page, prompt or desktop opener, and that commands
 * start disabled until their hooks exist. Each test builds a Herd (a test environment with a
 * rabbit data file holding Bella and Bo), then, where calls matter, a RecordingHooks that replaces
 * every MainCommandHooks entry with a recorder and listens to three AppEvents signals, and only
 * then calls herd.window() so the window loads with those hooks. The test triggers actions or
 * toolbar handlers and compares the recorded calls, the prompts the environment captured, the
 * opener's calls and the window's state. Declaring RecordingHooks after Herd means it is destroyed
 * first, resetting the hooks before the windows unload.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/RecentList.h"
#include "core/User.h"
#include "core/SecretStore.h"
#include "core/ui/MainCommandHooks.h"
#include "exchange/Archive.h"
#include "exchange/ui/frmFtp.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmHelp.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmSplash.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using EditorOpen = MainCommandHooks::EditorOpen;

namespace {

// Caption of the separator-like items mnuline and mnuline_2; they are real actions, so the
// expected tree lists them with this text.
const QString kLine = QStringLiteral("____________________________");

// One line per item: its name and caption, indented by depth, with its shortcut and "hidden".
void describe(const QMenu* menu, int depth, QStringList& out)
{
    // actions() keeps menu order, so the produced lines follow the menu top to bottom and the
    // tests compare order as well as content.
    const auto actions = menu->actions();
    for (const QAction* a : actions) {
        // Two spaces per level: at depth 1, mnuSearch with shortcut F3 becomes "  mnuSearch
        // &Search For Record [F3]", and its submenu items would get four spaces.
        QString line = QString(depth * 2, QLatin1Char(' ')) + a->objectName() + QLatin1Char(' ') + a->text();
        if (!a->shortcut().isEmpty())
            line += QStringLiteral(" [") + a->shortcut().toString() + QLatin1Char(']');
        // An invisible item is still listed, so the comparison checks both that it exists and that
        // it is hidden.
        if (!a->isVisible())
            line += QStringLiteral(" hidden");
        out << line;
        // Submenu items are written right after their parent's line, giving a depth-first listing.
        if (a->menu())
            describe(a->menu(), depth + 1, out);
    }
}

// Every entry of MainCommandHooks records its call in calls; the upload answers uploadResult.
struct RecordingHooks {
    // Filled in call order, so tests compare exact sequences, duplicates included.
    QStringList calls;
    // Handed to the upload's completion callback at once, so the command's success or failure
    // message appears before the trigger returns.
    bool uploadResult = true;

    RecordingHooks()
    {
        MainCommandHooks& h = mainCommandHooks();
        // Builds a recorder for the many hooks that take no arguments; each one appends its fixed
        // word.
        auto note = [this](const char* what) { return [this, what] { calls << QString::fromLatin1(what); }; };
        // Records the opening mode as a number together with app().editMode at the moment of the
        // call, so "editor:2 editMode=1" shows both how the editor was opened and that edit mode
        // was set before it.
        h.showAnimalEditor = [this](EditorOpen how) {
            calls << QStringLiteral("editor:%1 editMode=%2").arg(int(how)).arg(app().editMode);
        };
        h.showMatingEditor = note("mating");
        h.showSaleEditor = note("sale");
        h.addContact = note("contact");
        h.showNotesEditor = note("notes");
        h.showJournalEditor = note("journal");
        h.showWeightEditor = note("weight");
        h.showHealthEditor = note("health");
        h.showTreatmentEditor = note("treatment");
        h.showShowEditor = note("show");
        h.fillProgramInfo = note("info");
        h.showCageList = note("cage");
        h.showInbreedingCalculator = note("calculator");
        h.showPrintDesigner = note("print");
        // The bool shows as 1 or 0, as the expected "backup:1" entries show.
        h.backupDatabase = [this](bool showResult) { calls << QStringLiteral("backup:%1").arg(showResult); };
        h.showBackupFolderChooser = note("chooseFolder");
        h.copyToRemovableMedia = note("removable");
        // No transfer happens; the path is recorded and the callback runs synchronously with the
        // chosen result.
        h.uploadToArchive = [this](const QString& path, std::function<void(bool)> done) {
            calls << QStringLiteral("upload:") + path;
            done(uploadResult);
        };
        h.showRepairWindow = note("repair");
        h.showImportWizard = [this](bool templates) { calls << QStringLiteral("import:%1").arg(templates); };
        h.importPedigreeHtml = note("importHtml");
        h.savePedigreeHtml = note("saveHtml");
        h.exportAllToCsv = note("csv");
        h.showNews = note("news");
        h.checkForNewVersion = [this](bool quiet) { calls << QStringLiteral("version:%1").arg(quiet); };
        // The setup wizard and both restores are reached through AppEvents signals, not hooks, so
        // they are recorded by connecting to those signals.
        AppEvents& ev = appEvents();
        m_connections = {
            QObject::connect(&ev, &AppEvents::showSetupWizard, [this] { calls << QStringLiteral("wizard"); }),
            QObject::connect(&ev, &AppEvents::restoreBackupFromDrive, [this] { calls << QStringLiteral("restore"); }),
            QObject::connect(&ev, &AppEvents::restoreBackupFromArchive,
                             [this] { calls << QStringLiteral("archiveList"); }),
        };
    }
    ~RecordingHooks()
    {
        // Every installed lambda captures this; putting back default hooks keeps later tests from
        // calling into a destroyed recorder and leaves the next window to load without hooks.
        mainCommandHooks() = MainCommandHooks();
        // The connections have no context object, so they would outlive the recorder unless
        // disconnected here.
        for (const auto& c : m_connections)
            QObject::disconnect(c);
    }

private:
    // Kept only so the destructor can disconnect exactly what the constructor connected.
    QList<QMetaObject::Connection> m_connections;
};

// A herd of rabbits with Bella and Bo in its data file, and the main window on it.
class Herd {
public:
    // The env member is built before this body runs, so the data file is created inside the test
    // environment.
    Herd()
    {
        // Creates and opens the data file; later tests see it as 'Rabbits.cav' in
        // app().dataFileName.
        NewDataFile(QStringLiteral("Rabbits"));
        app().currentUser->Animaltype = QStringLiteral("Rabbit");
        // Opening the file loaded the main window; each test loads it anew after setting its hooks.
        frmTree::unload();
        // Flushes the deferred deletion so the old window is really gone before the next
        // instance() builds a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Two rows in the tree table, so Bella and Bo exist as records for edit, delete and
        // preview commands.
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Bella'), ('Bo')"));
        // Drops prompts raised while the file was made, so tests count only their own.
        env.prompt().shown.clear();
    }
    // Unloads every window the tests can open and flushes deletions, so the next test starts with
    // none loaded; env is destroyed only after this body.
    ~Herd()
    {
        frmTree::unload();
        frmHelp::unload();
        frmSplash::unload();
        frmOpenFile::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Loads the window if needed and fills the search list by hand, Bella at row 0 and Bo at row
    // 1, without running a search; no row is current until pickBella.
    frmTree* window()
    {
        frmTree* w = frmTree::instance();
        w->searchList->addItems({QStringLiteral("Bella"), QStringLiteral("Bo")});
        // Clears prompts raised during the window's load, so counts start at zero.
        env.prompt().shown.clear();
        return w;
    }
    // Makes Bella current, as a click on her name does.
    void pickBella(frmTree* w) { w->searchList->setCurrentRow(0); }
    // Gives tests access to captured prompts (shown, answer, messages) and desktop opener calls.
    TestEnv env;
};

// Looks the button up by object name among all descendants of the toolbar; returns null if none
// matches.
QToolButton* toolButton(frmTree* w, const QString& key)
{
    return w->Toolbar1->findChild<QToolButton*>(key);
}

} // namespace

// The slots run in declaration order, each with its own Herd, so no test depends on another's
// state.
class tst_frmTreeMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Points native user-scope QSettings at the temporary folder, so settings written in
        // helpCommands land there and not in the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void menuTreeAsDesigned();
    void linesAndEmptyItemsDoNothing();
    void toolbarInClientAreaWithItsButtons();
    void toolbarDispatchesOnKeys();
    void commandsAwaitingTheirWindowsAreDisabled();
    void editNeedsCurrentAnimal();
    void similarDetailsFallsBackToAdd();
    void deleteAsksForCurrentAnimal();
    void pedigreePreviewNeedsAName();
    void pageCommandsSelectTheirPage_data();
    void pageCommandsSelectTheirPage();
    void f3ShowsSearchCriteria();
    void logCommands();
    void folderCommandsOpenThroughDesktop();
    void fixDataOffersBackupThenOpensRepair();
    void repairCommandForcesCheck();
    void archiveUploadReportsOutcome();
    void openShowsStartScreen();
    void clearRecentEmptiesList();
    void helpCommands();
    void checkForUpdates();

private:
    // Lives as long as the test object, keeping the settings path valid for every slot.
    QTemporaryDir m_settings;
};

void tst_frmTreeMenus::menuTreeAsDesigned()
{
    Herd herd;
    frmTree* w = herd.window();

    QStringList bar;
    // Menu bar order, each top item written at depth 0 and its menu from depth 1.
    const auto tops = w->menuBar()->actions();
    for (const QAction* top : tops) {
        bar << top->objectName() + QLatin1Char(' ') + top->text();
        describe(top->menu(), 1, bar);
    }
    const QStringList expected = {
        "mnuFile &File",
        "  mnuSearch &Search For Record [F3]",
        "  mnuAdd &Add Record",
        "  mnuSimilar Add Record (&Similar Details)",
        "  mnuEdit &Edit Current Record",
        "  mnuDelete &Delete Current Record",
        "  mnuExit E&xit",
        "mnuAddDetails &Add",
        "  mnuJournal &Journal Entry",
        "  mnuHealth &Health Record",
        "  mnuBreeding &Mating Event",
        "  mnuSold &Sold Stock",
        "  mnuContact &Contact",
        "mnuView &View",
        "  mnuInformation &Database Information",
        "  mnuCage &Cag and Tag Numbers",
        "  mnuCalendar C&alendar",
        "  mnuInbreeding &Inbreeding",
        "  mnuCertificate &Pedigree Preview",
        "  mnuUser &User Settings",
        "  mnuline_2 " + kLine,
        "  mnuFolders F&olders",
        "    mnuPersonal_folder &My Databases",
        "    mnuMyPics &My Pictures",
        "    mnu_HTML &My HTML Pedigrees",
        "    mnuIconFolder &Logos And Backgrounds",
        "    mnuBurn &Backups Waiting to Burn To CD hidden",
        "  mnuLogFile &Log files",
        "    mnuViewLog Open &Save Log",
        "    mnuDeleteLog &Delete Save Log",
        "    mnuOpenError Open &Error log hidden",
        "mnuDatabase &Database",
        "  mnuNewDatabase &New",
        "  mnuOpen &Open",
        "  mnuline " + kLine,
        "  mnuCopyToDisk &Backup",
        "    mnuDefaultBackupFolder To &Program Backup Folder",
        "    mnuCopyCD To &Removable Media",
        "    mnuCopyFloppy To &Floppy Disk",
        "    mnuCopyToOtherLocation To &Other Location",
        "    mnuArchive To &Online Archive",
        "  mnuRestore &Restore",
        "    mnuRestoreFromHD From drive or disk",
        "    mnuRestoreOnline From online archive",
        "  mnuClearRecent &Clear Recent Names List",
        "  mnuReplace &Fix Data",
        "  mnuUpdateDatabase &Repair Old Version Database",
        "mnuExchange &Exchange",
        "  mnuImportPedigreeTemplates Import &Pedigree Templates",
        "  mnuImport &Import Records",
        "  mnuImportHTML Import &HTML Pedigree",
        "  mnuExportHTML &Export HTML Pedigree",
        "  mnuExport Export &CSV File",
        "mnuHelp &Help",
        "  mnuUsing &Local Content",
        "  mnuRecentAnswers &FAQs (online)",
        "  mnuBackgrounds &More Backgrounds",
        "  mnuNews &Program News",
        "  mnuChkUpdates Check For &Updates",
        "  mnuAbout &About",
    };
    // An exact list comparison, so a renamed, moved, re-captioned or newly shown item fails here.
    QCOMPARE(bar, expected);

    // The pop-up menus are not on the menu bar.
    QStringList popups;
    // The pop-ups are found as named children of the window, since they are not reachable from the
    // menu bar.
    for (const char* name : {"mnuPopUp", "mnuOptions", "mnuPictureOptions"}) {
        const QMenu* menu = w->findChild<QMenu*>(QString::fromLatin1(name));
        QVERIFY2(menu, name);
        // Checks by menu action that the pop-up was not also added to the bar.
        QVERIFY(!tops.contains(menu->menuAction()));
        popups << menu->objectName() + QLatin1Char(' ') + menu->title();
        describe(menu, 1, popups);
    }
    const QStringList expectedPopups = {
        "mnuPopUp Popup",
        "  mnuEditRecord Edit Record",
        "  mnuDeleteRecord Delete Record",
        "mnuOptions Options",
        "  mnuListAdd Add",
        "    mnuListNotes Notes && Awards",
        "    mnuListPhoto Photo",
        "    mnuListJournal Journal",
        "    mnuListWeight Weight",
        "    mnuListHealth Health Note",
        "    mnuTreatment Treatment",
        "    mnuShow Show Result",
        "  mnuListEdit Edit",
        "  mnuListDelete Delete",
        "mnuPictureOptions Picture Options",
        "  mnuAddPic Add / Change",
        "  mnuDeletePic Delete",
        "  mnuSwapPicture Swap with pedigree picture",
    };
    QCOMPARE(popups, expectedPopups);
    // The public member must point at the same menu that is reachable by name.
    QCOMPARE(w->mnuOptions, w->findChild<QMenu*>(QStringLiteral("mnuOptions")));
}

// Sets a current animal, the Journal tab, edit mode and the caption first, so any side effect of
// the triggered items would show in the checks at the end.
void tst_frmTreeMenus::linesAndEmptyItemsDoNothing()
{
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();
    herd.pickBella(w);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Journal")));
    app().editMode = true;
    const QString caption = w->windowTitle();

    // Separators, the floppy item and the pop-up Edit/Delete parents; triggering them must change
    // nothing.
    for (const char* name : {"mnuline", "mnuline_2", "mnuCopyFloppy", "mnuEditRecord", "mnuDeleteRecord"})
        w->menuItem(QString::fromLatin1(name))->trigger();
    // The Restore parent item itself, not its submenu entries.
    w->mnuRestore_Click();
    // Drop-down keys that have no item in the toolbar's lists, including an empty key; none may
    // act.
    for (const char* key : {"Floppy", "Contents", "About", "Preview", "Cage / Tag", "edit", ""})
        w->Toolbar1_ButtonMenuClick(QString::fromLatin1(key));
    // Captions such as "Preview", "Cage / Tag" and "My Settings", the lowercase "edit" and the
    // drop-down key "Folder" match no button key; dispatch in toolbarDispatchesOnKeys works on
    // keys such as "Certificate", "Cage" and "User Details".
    for (const char* key : {"Preview", "Cage / Tag", "My Settings", "edit", "Folder"})
        w->Toolbar1_ButtonClick(QString::fromLatin1(key));

    // Nothing reached a prompt, the desktop opener or any hook.
    QVERIFY(herd.env.prompt().shown.isEmpty());
    QVERIFY(herd.env.opener().calls.isEmpty());
    QVERIFY(hooks.calls.isEmpty());
    QVERIFY(app().editMode);
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Journal"));
    QCOMPARE(w->windowTitle(), caption);
}

void tst_frmTreeMenus::toolbarInClientAreaWithItsButtons()
{
    Herd herd;
    frmTree* w = herd.window();

    // Inside the client area, not a toolbar of the window frame: the design tops stay true.
    QCOMPARE(w->Toolbar1->parentWidget(), w->centralWidget());
    QCOMPARE(w->Toolbar1->geometry(), QRect(0, 0, 1024, 56));
    QVERIFY(w->findChildren<QToolBar*>().size() == 1);
    // At 15 twips per pixel, 15360 x 10140 twips is 1024 x 676 pixels.
    QCOMPARE(w->centralWidget()->size(), QSize(1024, 676)); // the design client area of 15360 x 10140

    QStringList buttons;
    const auto widgets = w->Toolbar1->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Goes through actions for their order; widgetForAction gives the button that shows each one.
    for (QAction* a : w->Toolbar1->actions()) {
        auto* b = qobject_cast<QToolButton*>(w->Toolbar1->widgetForAction(a));
        QVERIFY(b);
        QVERIFY(!b->icon().isNull());
        // One line per button as text|Key|tooltip; the Key property, not the text, is what the
        // click handlers receive.
        buttons << b->text() + QLatin1Char('|') + b->property("Key").toString() + QLatin1Char('|') + b->toolTip();
    }
    QCOMPARE(buttons, (QStringList{
                          "Search|Search|Find a record",
                          "Add|Add|Add a new animal",
                          "Edit|Edit|Edit the current record",
                          "Open File|Open File|Open another database file",
                          "Calendar|Calendar|View Calendar",
                          "Inbreeding|Inbreeding|",
                          "Cage / Tag|Cage|View cage and tag numbers",
                          "Preview|Certificate|Print preview of pedigree or photo and notes page",
                          "Backup|Backup|Back up important files to disk",
                          "Update|Update|Check for a later version (Free)",
                          "My Settings|User Details|View user setup and details",
                          "News|News|View latest issues and tips",
                          "Help|Help|Help",
                      }));

    // Lists a button's drop-down as text|data, where data is the key passed to the drop-down
    // handler.
    auto items = [](QToolButton* b) {
        QStringList out;
        for (const QAction* a : b->menu()->actions())
            out << a->text() + QLatin1Char('|') + a->data().toString() + (a->isVisible() ? "" : " hidden");
        return out;
    };
    // These data keys are the ones Toolbar1_ButtonMenuClick receives, e.g. "Other" for To Other
    // Location.
    QCOMPARE(items(toolButton(w, "Backup")),
             (QStringList{"To Program Backup Folder|Folder", "To Removable Media|CD", "To Floppy Disk|Floppy",
                          "To Other Location|Other", "To Online Archive|Archive"}));
    QCOMPARE(items(toolButton(w, "Help")), (QStringList{"Contents|Contents", "About|About"}));
    // MenuButtonPopup splits the button: its main part runs the Backup command and the arrow opens
    // the list.
    QCOMPARE(toolButton(w, "Backup")->popupMode(), QToolButton::MenuButtonPopup);
}

void tst_frmTreeMenus::toolbarDispatchesOnKeys()
{
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();
    // The window must be shown and exposed for QTest::mouseClick to deliver a real click.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // A click on the button runs the same handler as the menu item.
    QTest::mouseClick(toolButton(w, "Edit"), Qt::LeftButton);
    // With no row current, the button behaves as mnuEdit and asks for a record.
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Brevalon|Please select a record from the Search list to edit."});
    w->Toolbar1_ButtonClick(QStringLiteral("Certificate"));
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("No Name|You must choose a name first before you can view a print preview."));

    // Expected mapping in order: Cage to cage, User Details to the wizard signal, Inbreeding to
    // the calculator, Backup and its Folder item both to backup:1, Other to chooseFolder, News to
    // news, Add to a new-animal editor.
    w->Toolbar1_ButtonClick(QStringLiteral("Cage"));
    w->Toolbar1_ButtonClick(QStringLiteral("User Details"));
    w->Toolbar1_ButtonClick(QStringLiteral("Inbreeding"));
    w->Toolbar1_ButtonClick(QStringLiteral("Backup"));
    w->Toolbar1_ButtonMenuClick(QStringLiteral("Folder"));
    w->Toolbar1_ButtonMenuClick(QStringLiteral("Other"));
    w->Toolbar1_ButtonClick(QStringLiteral("News"));
    w->Toolbar1_ButtonClick(QStringLiteral("Add"));
    QCOMPARE(hooks.calls, (QStringList{"cage", "wizard", "calculator", "backup:1", "backup:1", "chooseFolder", "news",
                                       "editor:0 editMode=0"}));
    // Add also clears edit mode and selects the Individual page.
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Individual"));

    // A drop-down item chosen from the list runs its own command.
    QMenu* backups = toolButton(w, "Backup")->menu();
    hooks.calls.clear();
    // Queues Cancel as the answer to the next prompt, so the archive question is declined.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    // Index 4 is the fifth drop-down item; declining its question must leave the upload hook
    // uncalled.
    backups->actions().at(4)->trigger(); // To Online Archive
    QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Archive database"));
    QVERIFY(hooks.calls.isEmpty());

    w->Toolbar1_ButtonClick(QStringLiteral("Help"));
    QVERIFY(frmHelp::isLoaded());
}

void tst_frmTreeMenus::commandsAwaitingTheirWindowsAreDisabled()
{
    // Default hooks are set before the Herd loads the window, so every hook-backed command is
    // evaluated as absent.
    mainCommandHooks() = MainCommandHooks(); // as if no other window were there; the wizard and the restore are
    Herd herd;
    frmTree* w = herd.window();

    const QStringList awaiting = {
        "mnuAdd", "mnuSimilar", "mnuEdit", "mnuBreeding", "mnuSold", "mnuContact", "mnuInformation", "mnuCage",
        "mnuInbreeding", "mnuCertificate", "mnuDefaultBackupFolder", "mnuCopyToOtherLocation",
        "mnuCopyCD", "mnuArchive", "mnuReplace", "mnuImportPedigreeTemplates",
        "mnuImport", "mnuImportHTML", "mnuExportHTML", "mnuExport", "mnuNews", "mnuChkUpdates", "mnuListNotes",
        "mnuListJournal", "mnuListWeight", "mnuListHealth", "mnuTreatment", "mnuShow", "mnuListEdit"};
    QStringList disabled;
    const auto actions = w->findChildren<QAction*>();
    // Only visible mnu actions count; hidden items such as mnuBurn are left out even if disabled.
    for (const QAction* a : actions) {
        // A hidden item counts as disabled; the toolbar's lists are checked below.
        if (a->objectName().startsWith(QLatin1String("mnu")) && a->isVisible() && !a->isEnabled())
            disabled << a->objectName();
    }
    // Both sides are sorted, so the comparison ignores the order findChildren returns.
    disabled.sort();
    QStringList sorted = awaiting;
    sorted.sort();
    QCOMPARE(disabled, sorted);

    QStringList offButtons;
    const auto buttons = w->Toolbar1->findChildren<QToolButton*>();
    for (const QToolButton* b : buttons) {
        if (!b->isEnabled())
            offButtons << b->property("Key").toString();
    }
    // Compared unsorted, so the order follows the buttons as children of the toolbar.
    QCOMPARE(offButtons,
             (QStringList{"Add", "Edit", "Inbreeding", "Cage", "Certificate", "Backup", "Update", "News"}));
    QStringList offItems;
    for (const QAction* a : toolButton(w, "Backup")->menu()->actions()) {
        if (a->isVisible() && !a->isEnabled())
            offItems << a->data().toString();
    }
    // Floppy is absent because it stays enabled; the test only requires the four listed keys to be
    // off.
    QCOMPARE(offItems, (QStringList{"Folder", "CD", "Other", "Archive"}));

    // Each window, once there, turns its commands on.
    RecordingHooks hooks;
    w->EnableCommands();
    // After that every action must be enabled unless hidden, and every toolbar button enabled.
    for (const QAction* a : actions)
        QVERIFY2(a->isEnabled() || !a->isVisible(), qPrintable(a->objectName()));
    for (const QToolButton* b : buttons)
        QVERIFY(b->isEnabled());
}

void tst_frmTreeMenus::editNeedsCurrentAnimal()
{
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();
    app().editMode = false;

    // Called directly and through the pop-up Edit item; both must give the same OK-only message.
    w->mnuEdit_Click();
    w->menuItem(QStringLiteral("mnuListEdit"))->trigger();
    QCOMPARE(herd.env.prompt().shown.size(), 2);
    for (const auto& shown : herd.env.prompt().shown) {
        QCOMPARE(shown.box.title, QStringLiteral("Brevalon"));
        QCOMPARE(shown.box.text, QStringLiteral("Please select a record from the Search list to edit."));
        QCOMPARE(shown.box.buttons, Prompt::Buttons::Ok);
        QCOMPARE(shown.box.icon, Prompt::Icon::None);
    }
    QVERIFY(hooks.calls.isEmpty());
    // Refusing must not switch edit mode on.
    QVERIFY(!app().editMode);

    herd.pickBella(w);
    // With Bella current the editor opens in mode 2, and edit mode is already true when the hook
    // runs.
    w->menuItem(QStringLiteral("mnuEdit"))->trigger();
    QCOMPARE(hooks.calls, QStringList{"editor:2 editMode=1"});
    // Still two prompts: the successful edit asks nothing.
    QCOMPARE(herd.env.prompt().shown.size(), 2);
}

void tst_frmTreeMenus::similarDetailsFallsBackToAdd()
{
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
    app().editMode = true;

    // No current animal, so the command falls back to Add: mode 0, edit mode cleared and the
    // Individual page selected.
    w->menuItem(QStringLiteral("mnuSimilar"))->trigger(); // no animal: a new one
    QCOMPARE(hooks.calls, QStringList{"editor:0 editMode=0"});
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Individual"));

    herd.pickBella(w);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
    hooks.calls.clear();
    // With Bella current it opens mode 1 with edit mode on and leaves the Health page selected.
    w->menuItem(QStringLiteral("mnuSimilar"))->trigger(); // a copy of Bella
    QCOMPARE(hooks.calls, QStringList{"editor:1 editMode=1"});
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Health"));

    // A failure on the way ends the command without a word.
    mainCommandHooks().showAnimalEditor = [](EditorOpen) { throw std::runtime_error("editor failed"); };
    w->menuItem(QStringLiteral("mnuSimilar"))->trigger();
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_frmTreeMenus::deleteAsksForCurrentAnimal()
{
    Herd herd;
    frmTree* w = herd.window();
    herd.pickBella(w);

    // The first delete is answered No and the second Yes; both ask the same question about Bella.
    herd.env.prompt().answer(Prompt::Answer::No);
    w->menuItem(QStringLiteral("mnuDelete"))->trigger();
    herd.env.prompt().answer(Prompt::Answer::Yes);
    w->menuItem(QStringLiteral("mnuListDelete"))->trigger();
    QCOMPARE(herd.env.prompt().shown.size(), 2);
    QCOMPARE(herd.env.prompt().shown.first().box.title, QStringLiteral("Delete Record?"));
    QCOMPARE(herd.env.prompt().shown.first().box.text,
             QStringLiteral("Are you sure you want to permanently remove Bella from the database?"));
    // Only the Yes removed a row, taking the list from 2 to 1.
    QCOMPARE(w->searchList->count(), 1); // her row leaves the result list
}

void tst_frmTreeMenus::pedigreePreviewNeedsAName()
{
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();
    const QString noName = QStringLiteral("No Name|You must choose a name first before you can view a print preview.");

    // No current animal: the preview is refused with a warning icon.
    w->menuItem(QStringLiteral("mnuCertificate"))->trigger();
    QCOMPARE(herd.env.prompt().messages(), QStringList{noName});
    QCOMPARE(herd.env.prompt().shown.last().box.icon, Prompt::Icon::Exclamation);

    herd.pickBella(w);
    w->mnuCertificate_Click();
    QCOMPARE(hooks.calls, QStringList{"print"});

    // An entry with "> >" is refused even with an animal current.
    w->searchList->addItem(QStringLiteral("> > Bo"));
    w->searchList->setCurrentRow(2);
    QVERIFY(app().currentAnimal);
    app().currentAnimal->name = QStringLiteral("Bo");
    w->mnuCertificate_Click();
    // The print hook was not called a second time.
    QCOMPARE(hooks.calls, QStringList{"print"});
    QCOMPARE(herd.env.prompt().messages(), (QStringList{noName, noName}));

    // A failure of the designer is answered by the same message.
    herd.pickBella(w);
    // A throwing designer is caught and answered with the same no-name message, making three in
    // all.
    mainCommandHooks().showPrintDesigner = [] { throw std::runtime_error("no printer"); };
    w->mnuCertificate_Click();
    QCOMPARE(herd.env.prompt().messages().size(), 3);
    QCOMPARE(herd.env.prompt().messages().last(), noName);
}

void tst_frmTreeMenus::pageCommandsSelectTheirPage_data()
{
    QTest::addColumn<QString>("item");
    // An empty page means the Finance tab set before the trigger must stay selected.
    QTest::addColumn<QString>("page");    // the tab selected after, "" for unchanged
    QTest::addColumn<QString>("call");    // what the command opened
    // True for the Add menu's items, which leave edit mode off after they run.
    QTest::addColumn<bool>("editModeCleared");
    // Rows with an empty call only select a page and open nothing through a hook.
    QTest::newRow("journal entry") << "mnuJournal" << "Journal" << "" << true;
    QTest::newRow("health record") << "mnuHealth" << "Health" << "" << true;
    QTest::newRow("mating") << "mnuBreeding" << "Breeding" << "mating" << true;
    QTest::newRow("sold stock") << "mnuSold" << "Sold Stock" << "sale" << true;
    QTest::newRow("contact") << "mnuContact" << "Contacts" << "contact" << false;
    QTest::newRow("notes") << "mnuListNotes" << "Individual" << "notes" << false;
    QTest::newRow("photo") << "mnuListPhoto" << "Individual" << "" << false;
    QTest::newRow("journal") << "mnuListJournal" << "Journal" << "journal" << false;
    QTest::newRow("weight") << "mnuListWeight" << "" << "weight" << false;
    QTest::newRow("health note") << "mnuListHealth" << "Health" << "health" << false;
    QTest::newRow("treatment") << "mnuTreatment" << "Health" << "treatment" << false;
    QTest::newRow("show result") << "mnuShow" << "Shows" << "show" << false;
}

void tst_frmTreeMenus::pageCommandsSelectTheirPage()
{
    QFETCH(QString, item);
    QFETCH(QString, page);
    QFETCH(QString, call);
    QFETCH(bool, editModeCleared);
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();
    herd.pickBella(w);
    // Starting on Finance with edit mode on makes both a page change and a cleared edit mode
    // visible.
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Finance")));
    app().editMode = true;

    w->menuItem(item)->trigger();
    QCOMPARE(w->selectedTabKey(), page.isEmpty() ? QStringLiteral("Finance") : page);
    // The page's frame, found by the object name TabPages gives for that index, must be visible
    // within the window.
    if (!page.isEmpty())
        QVERIFY(w->findChild<QWidget*>(TabPages().at(TabIndexOfKey(page)).frame)->isVisibleTo(w));
    QCOMPARE(hooks.calls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(app().editMode, !editModeCleared);
    // No command may change the current animal.
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
}

void tst_frmTreeMenus::f3ShowsSearchCriteria()
{
    Herd herd;
    frmTree* w = herd.window();
    // Starts with the recent list in place of the search criteria.
    w->ShowSearchOptions(false); // the recent list showing
    w->show();
    // The window must be active for the F3 shortcut to reach mnuSearch.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The search frame's left edge, in twips, before F3.
    const double parked = w->twipGeometry().value("fmeSearch").left;

    QTest::keyClick(w, Qt::Key_F3);
    QCOMPARE(w->lblSearch->text(), QStringLiteral("Search"));
    QVERIFY(w->cboBreed->isVisible());
    QVERIFY(!w->lstRecent->isVisible());
    // The frame moves on a timer, so the check retries until its left edge is smaller than before.
    QTRY_VERIFY(w->twipGeometry().value("fmeSearch").left < parked); // slides out on a timer
}

void tst_frmTreeMenus::logCommands()
{
    Herd herd;
    frmTree* w = herd.window();
    // Both logs removed so the commands meet missing files.
    QFile::remove(SaveLogPath());
    QFile::remove(ErrorLogPath());

    w->menuItem(QStringLiteral("mnuViewLog"))->trigger();
    // Each missing log gives its own warning and nothing is opened.
    w->mnuOpenError_Click();
    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"No Log File|The program will create a new log file next time you save a record.",
                          "No Log File|No errors recorded. The program will create an error file when an error "
                          "occurs."}));
    QCOMPARE(herd.env.prompt().shown.first().box.icon, Prompt::Icon::Exclamation);
    QVERIFY(herd.env.opener().calls.isEmpty());

    WriteSaveLog(QStringLiteral("Added Bella"));
    WriteErrorLog(QStringLiteral("Something failed"));
    w->menuItem(QStringLiteral("mnuViewLog"))->trigger();
    w->mnuOpenError_Click();
    // With both logs present the desktop opener gets each file's path, and no new prompt appears.
    QCOMPARE(herd.env.opener().calls,
             (QStringList{"file:" + SaveLogPath(), "file:" + ErrorLogPath()}));
    QCOMPARE(herd.env.prompt().shown.size(), 2);

    // Deleting removes the save log only; the error log stays.
    w->menuItem(QStringLiteral("mnuDeleteLog"))->trigger();
    QVERIFY(!QFile::exists(SaveLogPath()));
    QVERIFY(QFile::exists(ErrorLogPath()));
}

void tst_frmTreeMenus::folderCommandsOpenThroughDesktop()
{
    Herd herd;
    frmTree* w = herd.window();
    // Removing the html folder shows that the command creates it before opening it.
    QDir(app().dataFolder + QStringLiteral("html")).removeRecursively();

    for (const char* name : {"mnuPersonal_folder", "mnuMyPics", "mnu_HTML", "mnuIconFolder"})
        w->menuItem(QString::fromLatin1(name))->trigger();
    const QString data = app().dataFolder;
    // The four items open, in order, the data folder, its my pics and html subfolders, and the
    // images folder.
    QCOMPARE(herd.env.opener().calls,
             (QStringList{"folder:" + data, "folder:" + data + "my pics", "folder:" + data + "html",
                          "folder:" + app().imagesFolder}));
    QVERIFY(QDir(data + QStringLiteral("html")).exists()); // a folder of the program's own is made first
    QVERIFY(app().imagesFolder.startsWith(app().appDataFolder));
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_frmTreeMenus::fixDataOffersBackupThenOpensRepair()
{
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();

    // Answers are used in order: Yes for the first Fix Data, No for the second.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    herd.env.prompt().answer(Prompt::Answer::No);
    w->menuItem(QStringLiteral("mnuReplace"))->trigger();
    w->mnuReplace_Click();

    // The first run backs up and then repairs; the second repairs without a backup.
    QCOMPARE(hooks.calls, (QStringList{"backup:1", "repair", "repair"}));
    const auto& box = herd.env.prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.text, QStringLiteral("It is recomended you make a backup copy of your database before making bulk "
                                      "changes. \r\nWould you like to make a backup copy now?"));
    QCOMPARE(box.buttons, Prompt::Buttons::YesNo);
    QCOMPARE(box.icon, Prompt::Icon::None);
    QCOMPARE(herd.env.prompt().shown.size(), 2);
}

void tst_frmTreeMenus::repairCommandForcesCheck()
{
    Herd herd;
    frmTree* w = herd.window();
    // An old version string in the version row makes the repair command do work.
    app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldVersion = '1.0'"));

    w->menuItem(QStringLiteral("mnuUpdateDatabase"))->trigger();
    QCOMPARE(herd.env.prompt().messages().last(), QStringLiteral("Brevalon|Database Updated."));
    // After the repair the row holds the current version string.
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT fldVersion FROM rozozodu WHERE ID = 1")).toString(),
             QStringLiteral("7.04.02"));
}

void tst_frmTreeMenus::archiveUploadReportsOutcome()
{
    Herd herd;
    RecordingHooks hooks;
    // The archive window lists too when the upload succeeds: it finds an account whose server is
    // not there, and its listing stays empty.
    installSecretStore(std::make_unique<MemorySecretStore>());
    secretStore().write(kArchivePasswordKey, QStringLiteral("pw"));
    // An unencrypted server address; with it, the question must not use the secure-server wording.
    WriteArchiveSettings({QStringLiteral("ftp://127.0.0.1:9"), QStringLiteral("jo"), QStringLiteral("Jo"), {}});
    frmTree* w = herd.window();
    const QString path = app().dataFileName;

    // Cancel at the question means no upload is attempted.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    w->menuItem(QStringLiteral("mnuArchive"))->trigger();
    QVERIFY(hooks.calls.isEmpty());
    const auto& question = herd.env.prompt().shown.first().box;
    QCOMPARE(question.title, QStringLiteral("Archive database"));
    QCOMPARE(question.buttons, Prompt::Buttons::OkCancel);
    // A plain FTP server is not called secure; one reached through TLS is.
    QVERIFY(question.text.startsWith(QStringLiteral(
        "Brevalon is about to store an archive copy of the database file 'Rabbits.cav' on your online archive "
        "server.\r\n")));
    QVERIFY(!question.text.contains(QLatin1String("Windows")));
    // The same settings with an ftps address switch the wording to a secure server.
    WriteArchiveSettings({QStringLiteral("ftps://127.0.0.1:9"), QStringLiteral("jo"), QStringLiteral("Jo"), {}});
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    w->menuItem(QStringLiteral("mnuArchive"))->trigger();
    QVERIFY(herd.env.prompt().shown.last().box.text.contains(QLatin1String("'Rabbits.cav' on a secure server.\r\n")));
    // Back to the plain address for the upload runs below.
    WriteArchiveSettings({QStringLiteral("ftp://127.0.0.1:9"), QStringLiteral("jo"), QStringLiteral("Jo"), {}});

    // A failed upload reports possible causes and opens nothing more.
    hooks.uploadResult = false;
    herd.env.prompt().answer(Prompt::Answer::Ok);
    w->mnuArchive_Click();
    QCOMPARE(hooks.calls, QStringList{"upload:" + path});
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Upload Failed|Possible causes:\r\nNo Internet connection\r\n"
                            "Firewall is preventing transfer (unblock this program)"));

    hooks.uploadResult = true;
    hooks.calls.clear();
    herd.env.prompt().answer(Prompt::Answer::Ok);
    w->mnuArchive_Click();
    // A successful upload then signals the archive listing and reports completion with an
    // information icon.
    QCOMPARE(hooks.calls, (QStringList{"upload:" + path, "archiveList"}));
    QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Upload Completed"));
    QCOMPARE(herd.env.prompt().shown.last().box.icon, Prompt::Icon::Information);
    // The archive window is not among those Herd unloads, so it is unloaded here.
    frmFtp::unload();
}

void tst_frmTreeMenus::openShowsStartScreen()
{
    Herd herd;
    frmTree* w = herd.window();
    // The name is added and the file deleted, so its reappearance shows that Open writes the
    // recent list.
    AddToRecentList(QStringLiteral("Bo"));
    QFile::remove(RecentFilePath());

    w->menuItem(QStringLiteral("mnuOpen"))->trigger();
    QVERIFY(QFile::exists(RecentFilePath()));
    QVERIFY(frmOpenFile::isLoaded());
    QVERIFY(frmOpenFile::loaded()->isVisible());
    // The main window stays loaded while the start screen shows.
    QVERIFY(frmTree::isLoaded()); // the main window stays until another file opens
}

void tst_frmTreeMenus::clearRecentEmptiesList()
{
    Herd herd;
    frmTree* w = herd.window();
    AddToRecentList(QStringLiteral("Bella"));
    AddToRecentList(QStringLiteral("Bo"));
    // Fills lstRecent from the stored names so the clearing has something to remove.
    ShowRecentList();
    QCOMPARE(w->lstRecent->count(), 2);

    w->menuItem(QStringLiteral("mnuClearRecent"))->trigger();
    QCOMPARE(w->lstRecent->count(), 0);
    // Joining to an empty string accepts either no names or only empty ones.
    QCOMPARE(app().recentNames.join(QString()), QString());
}

void tst_frmTreeMenus::helpCommands()
{
    Herd herd;
    frmTree* w = herd.window();

    w->menuItem(QStringLiteral("mnuUsing"))->trigger();
    QVERIFY(frmHelp::isLoaded());
    QTextBrowser* page = frmHelp::loaded()->webHelp;
    QCOMPARE(page->documentTitle(), QStringLiteral("Brevalon Help"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("F3")));
    // An anchor within the page moves inside the help window and calls the opener with nothing.
    frmHelp::loaded()->webHelp_AnchorClicked(QUrl(QStringLiteral("#backup"))); // a place in the page
    // A local file link is not passed to the opener either.
    frmHelp::loaded()->webHelp_AnchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    QVERIFY(herd.env.opener().calls.isEmpty());
    frmHelp::loaded()->webHelp_AnchorClicked(QUrl(QStringLiteral("https://example.org/a")));
    // A web link is handed to the desktop opener with a "url:" prefix.
    QCOMPARE(herd.env.opener().calls, QStringList{"url:https://example.org/a"});

    // The maker's pages are settings with a default.
    herd.env.opener().calls.clear();
    // Written under the temporary path set in initTestCase.
    QSettings settings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"));
    settings.setValue(QStringLiteral("Links/Help Page"), QStringLiteral("https://help.example.net/faq"));
    settings.sync();
    w->menuItem(QStringLiteral("mnuRecentAnswers"))->trigger();
    // Removed before More Backgrounds, so that command falls back to its default address.
    settings.remove(QStringLiteral("Links/Help Page"));
    settings.remove(QStringLiteral("Links/Website")); // the test's own, kept off the network
    settings.sync();
    w->menuItem(QStringLiteral("mnuBackgrounds"))->trigger();
    QCOMPARE(herd.env.opener().calls.size(), 2);
    QCOMPARE(herd.env.opener().calls.at(0), QStringLiteral("url:https://help.example.net/faq"));
    // Only the scheme of the default is checked.
    QVERIFY(herd.env.opener().calls.at(1).startsWith(QLatin1String("url:https://")));

    // About shows the splash window, which then stays.
    w->menuItem(QStringLiteral("mnuAbout"))->trigger();
    QVERIFY(frmSplash::isLoaded());
    QVERIFY(frmSplash::loaded()->isVisible());
    // Opened as About, the splash has its close timer stopped, so it stays.
    QVERIFY(!frmSplash::loaded()->Timer1->isActive());
}

void tst_frmTreeMenus::checkForUpdates()
{
    Herd herd;
    RecordingHooks hooks;
    frmTree* w = herd.window();

    w->menuItem(QStringLiteral("mnuChkUpdates"))->trigger();
    // The branch depends on the machine's connection at run time: online calls the version check
    // with quiet false, offline shows an error and calls no hook.
    if (IsOnline()) {
        QCOMPARE(hooks.calls, QStringList{"version:0"});
        QVERIFY(herd.env.prompt().shown.isEmpty());
    } else {
        QVERIFY(hooks.calls.isEmpty());
        const auto& box = herd.env.prompt().shown.last().box;
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY(box.text.startsWith(QStringLiteral("No Internet connection detected.\r\nIf your security or firewall "
                                                   "settings block Internet access")));
        QVERIFY(box.text.endsWith(QStringLiteral("Please contact the program author at support@brevalon.example")));
    }
}

// Generates main, which creates the application object and runs the slots above.
QTEST_MAIN(tst_frmTreeMenus)
#include "tst_frmtree_menus.moc"
