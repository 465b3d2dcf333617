/*
 * Builds, once on first use, fixed tables of the main window: the menu bar, the popup menus and
 * the toolbar with its drop-down lists. The entries are nested MenuEntry values. FindMenuEntry
 * finds an entry by name at any depth, first in the bar and then in the popups. A toolbar button
 * or drop-down item names the menu entry it stands for by its command, which ToolbarButtonCommand
 * and ToolbarMenuCommand look up by key. InitMainWindowResources must run before any of the
 * ":/mainwindow/..." picture or help paths is opened.
 */
#include "mainwindow/MainMenus.h"

#include <QtGlobal>

namespace {

// A visible entry with the given name and caption, no shortcut set and no sub-items; the other
// builders all start from it or from the same shape.
MenuEntry item(const char* name, const char* caption)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), {}, true, {}};
}

// Stays in the table, so FindMenuEntry still finds it, but is marked not to show.
MenuEntry hidden(const char* name, const char* caption)
{
    MenuEntry e = item(name, caption);
    e.visible = false;
    return e;
}

MenuEntry menu(const char* name, const char* caption, QVector<MenuEntry> items)
{
    MenuEntry e = item(name, caption);
    e.items = std::move(items);
    return e;
}

// A separator: its caption is kMenuLine rather than text, and it still has its own name.
MenuEntry line(const char* name)
{
    return {QString::fromLatin1(name), kMenuLine, {}, true, {}};
}

// A depth-first search in table order: an entry is checked before its sub-items, and these before
// its later siblings, so with a repeated name the first one met wins. Returns null when the name
// is not there.
const MenuEntry* findIn(const QVector<MenuEntry>& entries, const QString& name)
{
    for (const MenuEntry& e : entries) {
        if (e.name == name)
            return &e;
        if (const MenuEntry* found = findIn(e.items, name))
            return found;
    }
    return nullptr;
}

// For example "search" gives ":/mainwindow/toolbar/search.png".
QString picture(const char* name)
{
    return QStringLiteral(":/mainwindow/toolbar/") + QString::fromLatin1(name) + QStringLiteral(".png");
}

} // namespace

const QVector<MenuEntry>& MainMenuBar()
{
    // The table is built once, on the first call; every later call returns the same vector, so
    // pointers into it stay valid.
    static const QVector<MenuEntry> bar = [] {
        MenuEntry search = item("mnuSearch", "&Search For Record");
        // Set after item(), which leaves the shortcut empty; only this entry has one.
        search.shortcut = QStringLiteral("F3");
        return QVector<MenuEntry>{
            menu("mnuFile", "&File",
                 {search, item("mnuAdd", "&Add Record"), item("mnuSimilar", "Add Record (&Similar Details)"),
                  item("mnuEdit", "&Edit Current Record"), item("mnuDelete", "&Delete Current Record"),
                  item("mnuExit", "E&xit")}),
            menu("mnuAddDetails", "&Add",
                 {item("mnuJournal", "&Journal Entry"), item("mnuHealth", "&Health Record"),
                  item("mnuBreeding", "&Mating Event"), item("mnuSold", "&Sold Stock"),
                  item("mnuContact", "&Contact")}),
            menu("mnuView", "&View",
                 {item("mnuInformation", "&Database Information"), item("mnuCage", "&Cag and Tag Numbers"),
                  item("mnuCalendar", "C&alendar"), item("mnuInbreeding", "&Inbreeding"),
                  item("mnuCertificate", "&Pedigree Preview"), item("mnuUser", "&User Settings"),
                  line("mnuline_2"),
                  menu("mnuFolders", "F&olders",
                       {item("mnuPersonal_folder", "&My Databases"), item("mnuMyPics", "&My Pictures"),
                        item("mnu_HTML", "&My HTML Pedigrees"), item("mnuIconFolder", "&Logos And Backgrounds"),
                        hidden("mnuBurn", "&Backups Waiting to Burn To CD")}),
                  menu("mnuLogFile", "&Log files",
                       {item("mnuViewLog", "Open &Save Log"), item("mnuDeleteLog", "&Delete Save Log"),
                        hidden("mnuOpenError", "Open &Error log")})}),
            menu("mnuDatabase", "&Database",
                 {item("mnuNewDatabase", "&New"), item("mnuOpen", "&Open"), line("mnuline"),
                  menu("mnuCopyToDisk", "&Backup",
                       {item("mnuDefaultBackupFolder", "To &Program Backup Folder"), item("mnuCopyCD", "To &Removable Media"),
                        item("mnuCopyFloppy", "To &Floppy Disk"), item("mnuCopyToOtherLocation", "To &Other Location"),
                        item("mnuArchive", "To &Online Archive")}),
                  menu("mnuRestore", "&Restore",
                       {item("mnuRestoreFromHD", "From drive or disk"),
                        item("mnuRestoreOnline", "From online archive")}),
                  item("mnuClearRecent", "&Clear Recent Names List"), item("mnuReplace", "&Fix Data"),
                  item("mnuUpdateDatabase", "&Repair Old Version Database")}),
            menu("mnuExchange", "&Exchange",
                 {item("mnuImportPedigreeTemplates", "Import &Pedigree Templates"),
                  item("mnuImport", "&Import Records"), item("mnuImportHTML", "Import &HTML Pedigree"),
                  item("mnuExportHTML", "&Export HTML Pedigree"), item("mnuExport", "Export &CSV File")}),
            menu("mnuHelp", "&Help",
                 {item("mnuUsing", "&Local Content"), item("mnuRecentAnswers", "&FAQs (online)"),
                  item("mnuBackgrounds", "&More Backgrounds"), item("mnuNews", "&Program News"),
                  item("mnuChkUpdates", "Check For &Updates"), item("mnuAbout", "&About")}),
        };
    }();
    return bar;
}

const QVector<MenuEntry>& MainPopupMenus()
{
    static const QVector<MenuEntry> popups = [] {
        // Each popup is a menu whose sub-items are what the popup lists.
        QVector<MenuEntry> p{
            menu("mnuPopUp", "Popup", {item("mnuEditRecord", "Edit Record"), item("mnuDeleteRecord", "Delete Record")}),
            menu("mnuOptions", "Options",
                 {menu("mnuListAdd", "Add",
                       // "&&" shows the ampersand: the item reads "Notes & Awards", with no access key.
                       {item("mnuListNotes", "Notes && Awards"), item("mnuListPhoto", "Photo"),
                        item("mnuListJournal", "Journal"), item("mnuListWeight", "Weight"),
                        item("mnuListHealth", "Health Note"), item("mnuTreatment", "Treatment"),
                        item("mnuShow", "Show Result")}),
                  item("mnuListEdit", "Edit"), item("mnuListDelete", "Delete")}),
            menu("mnuPictureOptions", "Picture Options",
                 {item("mnuAddPic", "Add / Change"), item("mnuDeletePic", "Delete"),
                  item("mnuSwapPicture", "Swap with pedigree picture")}),
        };
        // Only the top-level popups are hidden, so they stay off the menu bar; their sub-items
        // keep visible set and show when a popup is opened.
        for (MenuEntry& top : p)
            top.visible = false;
        return p;
    }();
    return popups;
}

// The bar is searched first, so a name that is in both tables gives the bar's entry. Returns null
// for an unknown name.
const MenuEntry* FindMenuEntry(const QString& name)
{
    if (const MenuEntry* e = findIn(MainMenuBar(), name))
        return e;
    return findIn(MainPopupMenus(), name);
}

// Each button's command is the name of the menu entry it runs, e.g. "Backup" runs
// "mnuDefaultBackupFolder", the same as the Backup menu's first item.
const QVector<ToolbarButton>& MainToolbar()
{
    static const QVector<ToolbarButton> buttons = [] {
        auto button = [](const char* caption, const char* key, const char* toolTip, const char* command,
                         const char* pic) {
            return ToolbarButton{QString::fromLatin1(caption), QString::fromLatin1(key), QString::fromLatin1(toolTip),
                                 QString::fromLatin1(command), picture(pic), {}};
        };
        auto drop = [](const char* caption, const char* key, const char* command, bool visible = true) {
            return ToolbarItem{QString::fromLatin1(caption), QString::fromLatin1(key), QString::fromLatin1(command),
                               visible};
        };
        QVector<ToolbarButton> b{
            button("Search", "Search", "Find a record", "mnuSearch", "search"),
            button("Add", "Add", "Add a new animal", "mnuAdd", "add"),
            button("Edit", "Edit", "Edit the current record", "mnuEdit", "edit"),
            button("Open File", "Open File", "Open another database file", "mnuOpen", "open"),
            button("Calendar", "Calendar", "View Calendar", "mnuCalendar", "calendar"),
            button("Inbreeding", "Inbreeding", "", "mnuInbreeding", "inbreeding"),
            button("Cage / Tag", "Cage", "View cage and tag numbers", "mnuCage", "cage"),
            button("Preview", "Certificate", "Print preview of pedigree or photo and notes page", "mnuCertificate",
                   "preview"),
            button("Backup", "Backup", "Back up important files to disk", "mnuDefaultBackupFolder", "backup"),
            button("Update", "Update", "Check for a later version (Free)", "mnuChkUpdates", "update"),
            button("My Settings", "User Details", "View user setup and details", "mnuUser", "settings"),
            button("News", "News", "View latest issues and tips", "mnuNews", "news"),
            button("Help", "Help", "Help", "mnuUsing", "help"),
        };
        // Index 8 is the Backup button and index 12 is the Help button, counted in the list above,
        // so adding or moving a button there shifts these.
        b[8].items = {drop("To Program Backup Folder", "Folder", "mnuDefaultBackupFolder"),
                      drop("To Removable Media", "CD", "mnuCopyCD"), drop("To Floppy Disk", "Floppy", ""),
                      drop("To Other Location", "Other", "mnuCopyToOtherLocation"),
                      drop("To Online Archive", "Archive", "mnuArchive")};
        // These two items, like the Floppy one above, have an empty command.
        b[12].items = {drop("Contents", "Contents", ""), drop("About", "About", "")};
        return b;
    }();
    return buttons;
}

// Finds the first button whose key matches. Returns an empty text when no key matches.
QString ToolbarButtonCommand(const QString& key)
{
    for (const ToolbarButton& b : MainToolbar()) {
        if (b.key == key)
            return b.command;
    }
    return {};
}

// Searches every button's drop-down items in order. An item with an empty command, such as
// "Floppy", gives the same empty text as an unknown key.
QString ToolbarMenuCommand(const QString& key)
{
    for (const ToolbarButton& b : MainToolbar()) {
        for (const ToolbarItem& i : b.items) {
            if (i.key == key)
                return i.command;
        }
    }
    return {};
}

// Registers the resources, so that the paths made by picture() and the help page's path can be
// opened; it must run before either is used.
void InitMainWindowResources()
{
    Q_INIT_RESOURCE(mainwindow); // the resources live in a static library
}

QString HelpPagePath()
{
    return QStringLiteral(":/mainwindow/help/help.html");
}
