// The main window's menus, pop-up menus and toolbar, and the commands they run.
#include "mainwindow/ui/frmTree.h"

#include "core/Animal.h"
#include "core/PictureRenames.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/DesktopOpener.h"
#include "core/Errors.h"
#include "core/IntegrityCheck.h"
#include "core/Logs.h"
#include "core/MakerSite.h"
#include "core/Platform.h"
#include "core/RecentList.h"
#include "core/Startup.h"
#include "core/Utilities.h"
#include "core/ui/MainCommandHooks.h"
#include "exchange/Archive.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmHelp.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmSplash.h"
#include "pedigree/ui/FamilyTreePage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace {

using Handler = void (frmTree::*)();
using EditorOpen = MainCommandHooks::EditorOpen;

// The items that run a command. The lines, the floppy and CD items, the never-shown "Popup" menu
// and the picture pop-up (handled by the Individual page) have none here.
const QHash<QString, Handler>& handlers()
{
    // The table is built once, on first use. Only names in it get a connected action in fillMenu,
    // and runCommand ignores any other name.
    static const QHash<QString, Handler> h = {
        {QStringLiteral("mnuSearch"), &frmTree::mnuSearch_Click},
        {QStringLiteral("mnuAdd"), &frmTree::mnuAdd_Click},
        {QStringLiteral("mnuSimilar"), &frmTree::mnuSimilar_Click},
        {QStringLiteral("mnuEdit"), &frmTree::mnuEdit_Click},
        {QStringLiteral("mnuDelete"), &frmTree::mnuDelete_Click},
        {QStringLiteral("mnuExit"), &frmTree::mnuExit_Click},
        {QStringLiteral("mnuJournal"), &frmTree::mnuJournal_Click},
        {QStringLiteral("mnuHealth"), &frmTree::mnuHealth_Click},
        {QStringLiteral("mnuBreeding"), &frmTree::mnuBreeding_Click},
        {QStringLiteral("mnuSold"), &frmTree::mnuSold_Click},
        {QStringLiteral("mnuContact"), &frmTree::mnuContact_Click},
        {QStringLiteral("mnuInformation"), &frmTree::mnuInformation_Click},
        {QStringLiteral("mnuCage"), &frmTree::mnuCage_Click},
        {QStringLiteral("mnuCalendar"), &frmTree::mnuCalendar_Click},
        {QStringLiteral("mnuInbreeding"), &frmTree::mnuInbreeding_Click},
        {QStringLiteral("mnuCertificate"), &frmTree::mnuCertificate_Click},
        {QStringLiteral("mnuUser"), &frmTree::mnuUser_Click},
        {QStringLiteral("mnuPersonal_folder"), &frmTree::mnuPersonal_folder_Click},
        {QStringLiteral("mnuMyPics"), &frmTree::mnuMyPics_Click},
        {QStringLiteral("mnu_HTML"), &frmTree::mnu_HTML_Click},
        {QStringLiteral("mnuIconFolder"), &frmTree::mnuIconFolder_Click},
        {QStringLiteral("mnuViewLog"), &frmTree::mnuViewLog_Click},
        {QStringLiteral("mnuDeleteLog"), &frmTree::mnuDeleteLog_Click},
        {QStringLiteral("mnuOpenError"), &frmTree::mnuOpenError_Click},
        {QStringLiteral("mnuNewDatabase"), &frmTree::mnuNewDatabase_Click},
        {QStringLiteral("mnuOpen"), &frmTree::mnuOpen_Click},
        {QStringLiteral("mnuClearRecent"), &frmTree::mnuClearRecent_Click},
        {QStringLiteral("mnuReplace"), &frmTree::mnuReplace_Click},
        {QStringLiteral("mnuUpdateDatabase"), &frmTree::mnuUpdateDatabase_Click},
        {QStringLiteral("mnuDefaultBackupFolder"), &frmTree::mnuDefaultBackupFolder_Click},
        {QStringLiteral("mnuCopyToOtherLocation"), &frmTree::mnuCopyToOtherLocation_Click},
        {QStringLiteral("mnuCopyCD"), &frmTree::mnuCopyCD_Click},
        {QStringLiteral("mnuArchive"), &frmTree::mnuArchive_Click},
        {QStringLiteral("mnuRestoreFromHD"), &frmTree::mnuRestoreFromHD_Click},
        {QStringLiteral("mnuRestoreOnline"), &frmTree::mnuRestoreOnline_Click},
        {QStringLiteral("mnuImportPedigreeTemplates"), &frmTree::mnuImportPedigreeTemplates_Click},
        {QStringLiteral("mnuImport"), &frmTree::mnuImport_Click},
        {QStringLiteral("mnuImportHTML"), &frmTree::mnuImportHTML_Click},
        {QStringLiteral("mnuExportHTML"), &frmTree::mnuExportHTML_Click},
        {QStringLiteral("mnuExport"), &frmTree::mnuExport_Click},
        {QStringLiteral("mnuUsing"), &frmTree::mnuUsing_Click},
        {QStringLiteral("mnuRecentAnswers"), &frmTree::mnuRecentAnswers_Click},
        {QStringLiteral("mnuBackgrounds"), &frmTree::mnuBackgrounds_Click},
        {QStringLiteral("mnuNews"), &frmTree::mnuNews_Click},
        {QStringLiteral("mnuChkUpdates"), &frmTree::mnuChkUpdates_Click},
        {QStringLiteral("mnuAbout"), &frmTree::mnuAbout_Click},
        {QStringLiteral("mnuListNotes"), &frmTree::mnuListNotes_Click},
        {QStringLiteral("mnuListPhoto"), &frmTree::mnuListPhoto_Click},
        {QStringLiteral("mnuListJournal"), &frmTree::mnuListJournal_Click},
        {QStringLiteral("mnuListWeight"), &frmTree::mnuListWeight_Click},
        {QStringLiteral("mnuListHealth"), &frmTree::mnuListHealth_Click},
        {QStringLiteral("mnuTreatment"), &frmTree::mnuTreatment_Click},
        {QStringLiteral("mnuShow"), &frmTree::mnuShow_Click},
        {QStringLiteral("mnuListEdit"), &frmTree::mnuListEdit_Click},
        {QStringLiteral("mnuListDelete"), &frmTree::mnuListDelete_Click},
    };
    return h;
}

// Runs the command of a menu item. A failure that no routine below handled is logged and shown;
// the window goes on working.
void runCommand(frmTree* window, const QString& item)
{
    // An unknown name gives a null member pointer, so a toolbar command without a handler does
    // nothing.
    const Handler handler = handlers().value(item);
    if (!handler)
        return;
    QString failure;
    // Only AppError and std::exception are caught here; any other exception leaves runCommand.
    try {
        (window->*handler)();
    } catch (const AppError& e) {
        // The text is the error number, " - " and its description; a std::exception gets the
        // number 0. The log line puts the item's name and "_Click: " before it, for example
        // "mnuEdit_Click: 0 - " followed by the what() text.
        failure = QString::number(e.number()) + QStringLiteral(" - ") + e.description();
    } catch (const std::exception& e) {
        failure = QStringLiteral("0 - ") + QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        WriteErrorLog(item + QStringLiteral("_Click: ") + failure);
        MsgBox(failure, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
    }
}

QString currentAnimalName()
{
    // An empty name stands for no current animal; the commands below test it before opening an
    // editor.
    return app().currentAnimal ? app().currentAnimal->name : QString();
}

// A loaded window of the program by its name, found without depending on its code.
QWidget* loadedForm(const QString& name)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        // Only top-level widgets carrying the brevalonForm property are matched, and the first
        // with the object name is returned; without one the result is null.
        if (w->property("brevalonForm").toBool() && w->objectName() == name)
            return w;
    }
    return nullptr;
}

// A folder of the program's own, made when it is missing, in the file manager.
void openProgramFolder(const QString& path)
{
    // A folder that cannot be made is still handed to the file manager.
    try {
        EnsureFolder(path);
    } catch (const AppError&) {
        // The file manager says what is wrong with the path.
    }
    OpenFolderForUser(path);
}

// A log in the text editor, or a word that there is none yet.
void openLog(const QString& path, const QString& missingText)
{
    // isFile is false both for a missing path and for a folder, and either case gets the message.
    if (QFileInfo(path).isFile())
        OpenFileForUser(path);
    else
        MsgBox(missingText, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("No Log File"));
}

// An unset hook is skipped silently; commandAvailable normally disables the items whose hooks are
// unset, so this is mostly a guard.
template <class F, class... Args>
void call(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

void fillMenu(QMenu* menu, const QVector<MenuEntry>& items, frmTree* window)
{
    for (const MenuEntry& entry : items) {
        QAction* action;
        // An entry with items becomes a submenu filled recursively. Its object name goes on both
        // the submenu and its action, so menuItem and the enabling code find it.
        if (!entry.items.isEmpty()) {
            QMenu* sub = menu->addMenu(entry.caption);
            sub->setObjectName(entry.name);
            fillMenu(sub, entry.items, window);
            action = sub->menuAction();
        } else {
            action = menu->addAction(entry.caption);
            // A leaf without a handler stays an action that triggers nothing.
            if (handlers().contains(entry.name))
                QObject::connect(action, &QAction::triggered, window,
                                 [window, name = entry.name] { runCommand(window, name); });
        }
        action->setObjectName(entry.name);
        action->setVisible(entry.visible);
        if (!entry.shortcut.isEmpty())
            action->setShortcut(QKeySequence(entry.shortcut));
    }
}

// Visits depth first, each entry before its own items.
void forEachEntry(const QVector<MenuEntry>& entries, const std::function<void(const MenuEntry&)>& f)
{
    for (const MenuEntry& e : entries) {
        f(e);
        forEachEntry(e.items, f);
    }
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------

void frmTree::buildMenus(QWidget* client)
{
    InitMainWindowResources();

    for (const MenuEntry& top : MainMenuBar()) {
        QMenu* menu = menuBar()->addMenu(top.caption);
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        fillMenu(menu, top.items, this);
    }
    // Pop-up menus are parented to the window but never added to the menu bar; they are found
    // later by name, like mnuOptions.
    for (const MenuEntry& top : MainPopupMenus()) {
        auto* menu = new QMenu(top.caption, this);
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        menu->menuAction()->setVisible(top.visible);
        fillMenu(menu, top.items, this);
    }
    // Either pointer is null when no menu of that name was built, and the users of these pointers
    // check for that.
    mnuOptions = findChild<QMenu*>(QStringLiteral("mnuOptions"));
    mnuPictureOptions = findChild<QMenu*>(QStringLiteral("mnuPictureOptions"));

    // The toolbar lies in the client area above the tab strip, where the design puts it.
    Toolbar1 = new QToolBar(client);
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    PlaceControl(Toolbar1, QStringLiteral("Toolbar1"));
    // Each button's object name and Key property are both the key, which EnableCommands uses to
    // find it again.
    for (const ToolbarButton& b : MainToolbar()) {
        auto* button = new QToolButton(Toolbar1);
        button->setObjectName(b.key);
        button->setProperty("Key", b.key);
        button->setText(b.caption);
        button->setToolTip(b.toolTip);
        button->setIcon(QIcon(b.picture));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, key = b.key] { Toolbar1_ButtonClick(key); });
        // A button with items shows a split control: its main part runs the button's command and
        // its arrow opens the list, whose action data holds the key turned into a command by
        // ToolbarMenuCommand.
        if (!b.items.isEmpty()) {
            auto* list = new QMenu(button);
            for (const ToolbarItem& i : b.items) {
                QAction* a = list->addAction(i.caption);
                a->setData(i.key);
                a->setVisible(i.visible);
                connect(a, &QAction::triggered, this, [this, key = i.key] { Toolbar1_ButtonMenuClick(key); });
            }
            button->setMenu(list);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        Toolbar1->addWidget(button);
    }

    // This runs after everything is built, so each menu action and toolbar button already exists
    // when it is enabled.
    EnableCommands();
}

QAction* frmTree::menuItem(const QString& name) const
{
    // findChild searches all descendants, so actions in pop-up menus and submenus are found as
    // well.
    return findChild<QAction*>(name);
}

bool frmTree::commandAvailable(const QString& item) const
{
    const MainCommandHooks& h = mainCommandHooks();
    const AppEvents& ev = appEvents();
    const bool editor = bool(h.showAnimalEditor);
    // Each command is paired with the hook or signal connection it needs. mnuArchive needs the
    // restore-from-archive signal too, because a finished upload runs mnuRestoreOnline_Click, and
    // mnuReplace needs the backup hook it may call.
    const std::pair<const char*, bool> needs[] = {
        {"mnuAdd", editor},
        {"mnuSimilar", editor},
        {"mnuEdit", editor},
        {"mnuListEdit", editor},
        {"mnuBreeding", bool(h.showMatingEditor)},
        {"mnuSold", bool(h.showSaleEditor)},
        {"mnuContact", bool(h.addContact)},
        {"mnuInformation", bool(h.fillProgramInfo)},
        {"mnuCage", bool(h.showCageList)},
        {"mnuInbreeding", bool(h.showInbreedingCalculator)},
        {"mnuCertificate", bool(h.showPrintDesigner)},
        {"mnuUser", ev.isConnected(&AppEvents::showSetupWizard)},
        {"mnuDefaultBackupFolder", bool(h.backupDatabase)},
        {"mnuCopyToOtherLocation", bool(h.showBackupFolderChooser)},
        {"mnuCopyCD", bool(h.copyToRemovableMedia)},
        {"mnuArchive", bool(h.uploadToArchive) && ev.isConnected(&AppEvents::restoreBackupFromArchive)},
        {"mnuRestoreFromHD", ev.isConnected(&AppEvents::restoreBackupFromDrive)},
        {"mnuRestoreOnline", ev.isConnected(&AppEvents::restoreBackupFromArchive)},
        {"mnuReplace", bool(h.showRepairWindow) && bool(h.backupDatabase)},
        {"mnuImportPedigreeTemplates", bool(h.showImportWizard)},
        {"mnuImport", bool(h.showImportWizard)},
        {"mnuImportHTML", bool(h.importPedigreeHtml)},
        {"mnuExportHTML", bool(h.savePedigreeHtml)},
        {"mnuExport", bool(h.exportAllToCsv)},
        {"mnuNews", bool(h.showNews)},
        {"mnuChkUpdates", bool(h.checkForNewVersion)},
        {"mnuListNotes", bool(h.showNotesEditor)},
        {"mnuListJournal", bool(h.showJournalEditor)},
        {"mnuListWeight", bool(h.showWeightEditor)},
        {"mnuListHealth", bool(h.showHealthEditor)},
        {"mnuTreatment", bool(h.showTreatmentEditor)},
        {"mnuShow", bool(h.showShowEditor)},
    };
    // A name not in the table needs nothing and is always available.
    for (const auto& [name, available] : needs) {
        if (item == QLatin1String(name))
            return available;
    }
    return true;
}

void frmTree::EnableCommands()
{
    // A menu entry without an action of its name is passed over.
    const auto enable = [this](const MenuEntry& e) {
        if (QAction* a = menuItem(e.name))
            a->setEnabled(commandAvailable(e.name));
    };
    forEachEntry(MainMenuBar(), enable);
    forEachEntry(MainPopupMenus(), enable);
    // The Family Tree page's print button runs View > Pedigree Preview.
    if (fmeTree)
        fmeTree->cmdPrintTree->setEnabled(commandAvailable(QStringLiteral("mnuCertificate")));

    // A button is enabled by its own command; a list item with no command is always enabled.
    for (const ToolbarButton& b : MainToolbar()) {
        auto* button = Toolbar1->findChild<QToolButton*>(b.key);
        if (!button)
            continue;
        button->setEnabled(commandAvailable(b.command));
        if (!button->menu())
            continue;
        const auto items = button->menu()->actions();
        for (QAction* a : items) {
            const QString command = ToolbarMenuCommand(a->data().toString());
            a->setEnabled(command.isEmpty() || commandAvailable(command));
        }
    }
}

void frmTree::selectPage(const QString& key)
{
    TabStrip1->setCurrentIndex(TabIndexOfKey(key));
}

// ---- Toolbar ----------------------------------------------------------------------------------

void frmTree::Toolbar1_ButtonClick(const QString& key)
{
    runCommand(this, ToolbarButtonCommand(key));
}

void frmTree::Toolbar1_ButtonMenuClick(const QString& key)
{
    runCommand(this, ToolbarMenuCommand(key));
}

// ---- File -------------------------------------------------------------------------------------

void frmTree::mnuSearch_Click()
{
    // The search pane is shown and then its options are opened.
    ShowSearch();
    ShowSearchOptions(true);
}

void frmTree::mnuAdd_Click()
{
    // editMode is set to false before the page changes and the editor opens for a new animal.
    app().editMode = false;
    selectPage(QStringLiteral("Individual"));
    call(mainCommandHooks().showAnimalEditor, EditorOpen::NewAnimal);
}

void frmTree::mnuSimilar_Click()
{
    try {
        // Without a current animal, Similar becomes Add; the catch only covers std::exception, and
        // whatever it catches is silently dropped.
        if (currentAnimalName().isEmpty()) {
            mnuAdd_Click();
            return;
        }
        app().editMode = true;
        call(mainCommandHooks().showAnimalEditor, EditorOpen::CopyOfCurrent);
    } catch (const std::exception&) {
        // Nothing is said: the editor, if it opened, shows what it has.
    }
}

void frmTree::mnuEdit_Click()
{
    // Edit needs a current animal; otherwise a prompt asks for one from the Search list and
    // nothing opens.
    if (currentAnimalName().isEmpty()) {
        MsgBox(QStringLiteral("Please select a record from the Search list to edit."));
        return;
    }
    app().editMode = true;
    call(mainCommandHooks().showAnimalEditor, EditorOpen::CurrentAnimal);
}

void frmTree::mnuDelete_Click()
{
    // Delete here and Delete in the list's Options menu take the same path.
    DeleteCurrentAnimal();
}

void frmTree::mnuExit_Click()
{
    CloseAllAndRunUpdate();
}

// ---- Add --------------------------------------------------------------------------------------

void frmTree::mnuJournal_Click()
{
    selectPage(QStringLiteral("Journal"));
    app().editMode = false;
}

void frmTree::mnuHealth_Click()
{
    selectPage(QStringLiteral("Health"));
    app().editMode = false;
}

void frmTree::mnuBreeding_Click()
{
    selectPage(QStringLiteral("Breeding"));
    app().editMode = false;
    call(mainCommandHooks().showMatingEditor);
}

void frmTree::mnuSold_Click()
{
    selectPage(QStringLiteral("Sold Stock"));
    app().editMode = false;
    call(mainCommandHooks().showSaleEditor);
}

void frmTree::mnuContact_Click()
{
    selectPage(QStringLiteral("Contacts"));
    call(mainCommandHooks().addContact);
}

// ---- View -------------------------------------------------------------------------------------

void frmTree::mnuInformation_Click()
{
    fmeMainInfo->show();
    call(mainCommandHooks().fillProgramInfo);
}

void frmTree::mnuCage_Click()
{
    call(mainCommandHooks().showCageList);
}

void frmTree::mnuCalendar_Click()
{
    fmeMainInfo->FillCalendar();
}

void frmTree::mnuInbreeding_Click()
{
    UnloadForm(loadedForm(QStringLiteral("frmPopup"))); // the hover card would lie over the calculator
    call(mainCommandHooks().showInbreedingCalculator);
}

void frmTree::mnuCertificate_Click()
{
    try {
        // The tree is loaded first. An exception from LoadTree, or any exception after it, falls
        // through to the message below.
        fmeTree->LoadTree();
        // An entry with "> >" in the result list is no animal of its own.
        if (!currentAnimalName().isEmpty() && !searchListText().contains(QLatin1String("> >"))) {
            call(mainCommandHooks().showPrintDesigner);
            return;
        }
    } catch (...) {
        // Answered by the message below.
    }
    // Reached without a current animal, when the result list's text contains the "> >" marker, or
    // after an exception.
    MsgBox(QStringLiteral("You must choose a name first before you can view a print preview."), Prompt::Buttons::Ok,
           Prompt::Icon::Exclamation, QStringLiteral("No Name"));
}

void frmTree::mnuUser_Click()
{
    // The item is enabled only while something is connected to this signal; see commandAvailable.
    appEvents().showSetupWizard();
}

void frmTree::mnuPersonal_folder_Click()
{
    openProgramFolder(app().dataFolder);
}

void frmTree::mnuMyPics_Click()
{
    openProgramFolder(QDir::cleanPath(PictureFolder()));
}

void frmTree::mnu_HTML_Click()
{
    // The folder name is appended without a separator, so dataFolder is expected to end with one,
    // as appDataFolder is in mnuIconFolder_Click.
    openProgramFolder(app().dataFolder + QStringLiteral("html"));
}

void frmTree::mnuIconFolder_Click()
{
    // An empty imagesFolder falls back to the images folder under appDataFolder.
    const QString folder =
        app().imagesFolder.isEmpty() ? app().appDataFolder + QStringLiteral("images/") : app().imagesFolder;
    openProgramFolder(folder);
}

void frmTree::mnuViewLog_Click()
{
    openLog(SaveLogPath(), QStringLiteral("The program will create a new log file next time you save a record."));
}

void frmTree::mnuDeleteLog_Click()
{
    DeleteSaveLog();
}

void frmTree::mnuOpenError_Click()
{
    openLog(ErrorLogPath(),
            QStringLiteral("No errors recorded. The program will create an error file when an error occurs."));
}

// ---- Database ---------------------------------------------------------------------------------

void frmTree::mnuNewDatabase_Click()
{
    CreateNewDatabase();
}

void frmTree::mnuOpen_Click()
{
    // The recent-files list is written before the start screen shows.
    WriteRecentFile();
    frmOpenFile::ShowScreen();
    // The start screen comes back at its design size (7725 by 7080 twips, frame included).
    if (frmOpenFile* screen = frmOpenFile::loaded()) {
        // The frame is the difference between frame size and client size; resize takes a client
        // size, so it is taken off: a frame 8 pixels wider and 31 taller than the client turns a
        // target of W by H into a client of W - 8 by H - 31.
        const QSize frame = screen->frameGeometry().size() - screen->size();
        screen->resize(TwipsToPixels({0, 0, 7725, 7080}).size() - frame);
    }
}

// Not in the handler table, so no menu item runs it.
void frmTree::mnuRestore_Click()
{
    // A submenu: its items do the work.
}

void frmTree::mnuClearRecent_Click()
{
    // The global ShowRecentList is named with :: so that a member of the same name is not chosen.
    ClearRecentList();
    ::ShowRecentList();
}

void frmTree::mnuReplace_Click()
{
    const Prompt::Answer answer =
        MsgBox(QStringLiteral("It is recomended you make a backup copy of your database before making bulk changes. "
                              "\r\nWould you like to make a backup copy now?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Warning"));
    // The backup runs only on Yes; the repair window opens on either answer.
    if (answer == Prompt::Answer::Yes)
        call(mainCommandHooks().backupDatabase, true);
    call(mainCommandHooks().showRepairWindow);
}

void frmTree::mnuUpdateDatabase_Click()
{
    // Without an open main database, nothing happens.
    if (app().dbMain)
        CheckDatabase(*app().dbMain, true, true);
}

void frmTree::mnuDefaultBackupFolder_Click()
{
    call(mainCommandHooks().backupDatabase, true);
}

void frmTree::mnuCopyToOtherLocation_Click()
{
    call(mainCommandHooks().showBackupFolderChooser);
}

void frmTree::mnuCopyCD_Click()
{
    call(mainCommandHooks().copyToRemovableMedia);
}

void frmTree::mnuArchive_Click()
{
    const auto& upload = mainCommandHooks().uploadToArchive;
    // Without the hook, the command does nothing and asks nothing.
    if (!upload)
        return;
    // Only a server reached through TLS is called secure.
    const QString where = ReadArchiveSettings().secure() ? QStringLiteral("on a secure server")
                                                         : QStringLiteral("on your online archive server");
    const QString question =
        QStringLiteral("Brevalon is about to store an archive copy of the database file '") +
        FileNameFromPath(app().dataFileName) + QStringLiteral("' ") + where +
        QStringLiteral(".\r\n"
                       "In the event of a computer malfunction you will be able to restore your data.\r\n"
                       "Please connect to the Internet before continuing. If your firewall asks, allow "
                       "Brevalon to connect so that the database can be sent.");
    if (MsgBox(question, Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("Archive database")) !=
        Prompt::Answer::Ok)
        return;
    // The upload reports through a callback that may run later; the QPointer makes it do nothing
    // if the window has been destroyed by then.
    QPointer<frmTree> self(this);
    upload(app().dataFileName, [self](bool uploaded) {
        if (!self)
            return;
        if (!uploaded) {
            MsgBox(QStringLiteral("Possible causes:\r\nNo Internet connection\r\n"
                                  "Firewall is preventing transfer (unblock this program)"),
                   Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Upload Failed"));
            return;
        }
        MsgBox(QStringLiteral("Brevalon will now show the contents of your archive.\r\n"
                              "You may restore your database at any time by using the Restore options from the "
                              "Database menu."),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Upload Completed"));
        // After a successful upload the archive is listed through the restore-online signal, and
        // if the frmFtp window opened its title names the archive folder.
        self->mnuRestoreOnline_Click();
        if (QWidget* archive = loadedForm(QStringLiteral("frmFtp")))
            archive->setWindowTitle(QStringLiteral("Archive List - ") + app().archiveFolderName);
    });
}

void frmTree::mnuRestoreFromHD_Click()
{
    appEvents().restoreBackupFromDrive();
}

void frmTree::mnuRestoreOnline_Click()
{
    appEvents().restoreBackupFromArchive();
}

// ---- Exchange ---------------------------------------------------------------------------------

void frmTree::mnuImportPedigreeTemplates_Click()
{
    call(mainCommandHooks().showImportWizard, true);
}

void frmTree::mnuImport_Click()
{
    call(mainCommandHooks().showImportWizard, false);
}

void frmTree::mnuImportHTML_Click()
{
    call(mainCommandHooks().importPedigreeHtml);
}

void frmTree::mnuExportHTML_Click()
{
    call(mainCommandHooks().savePedigreeHtml);
}

void frmTree::mnuExport_Click()
{
    call(mainCommandHooks().exportAllToCsv);
}

// ---- Help -------------------------------------------------------------------------------------

void frmTree::mnuUsing_Click()
{
    frmHelp::ShowHelp();
}

void frmTree::mnuRecentAnswers_Click()
{
    OpenWithShell(MakerHelpPage());
}

void frmTree::mnuBackgrounds_Click()
{
    OpenWithShell(MakerBackgroundsPage());
}

void frmTree::mnuNews_Click()
{
    call(mainCommandHooks().showNews);
}

void frmTree::mnuChkUpdates_Click()
{
    // Offline, only the message is shown; online, the version check runs with false.
    if (!IsOnline()) {
        MsgBox(QStringLiteral("No Internet connection detected.\r\n"
                              "If your security or firewall settings block Internet access you can receive "
                              "links for updates by email.\r\nPlease contact the program author at ") +
                   MakerSupportEmail(),
               Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Error"));
        return;
    }
    call(mainCommandHooks().checkForNewVersion, false);
}

void frmTree::mnuAbout_Click()
{
    frmSplash::ShowAbout();
}

// ---- The result list's Options pop-up --------------------------------------------------------

void frmTree::mnuListNotes_Click()
{
    selectPage(QStringLiteral("Individual"));
    call(mainCommandHooks().showNotesEditor);
}

void frmTree::mnuListPhoto_Click()
{
    selectPage(QStringLiteral("Individual")); // the photo slots are on that page
}

void frmTree::mnuListJournal_Click()
{
    selectPage(QStringLiteral("Journal"));
    call(mainCommandHooks().showJournalEditor);
}

void frmTree::mnuListWeight_Click()
{
    // The weight editor opens over whatever page is current; no page is selected.
    call(mainCommandHooks().showWeightEditor);
}

void frmTree::mnuListHealth_Click()
{
    selectPage(QStringLiteral("Health"));
    call(mainCommandHooks().showHealthEditor);
}

void frmTree::mnuTreatment_Click()
{
    selectPage(QStringLiteral("Health"));
    call(mainCommandHooks().showTreatmentEditor);
}

void frmTree::mnuShow_Click()
{
    selectPage(QStringLiteral("Shows"));
    call(mainCommandHooks().showShowEditor);
}

void frmTree::mnuListEdit_Click()
{
    // The list's Edit goes through mnuEdit_Click, with the same check for a current animal.
    mnuEdit_Click();
}

void frmTree::mnuListDelete_Click()
{
    DeleteCurrentAnimal();
}
