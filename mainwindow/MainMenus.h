#pragma once

#include <QString>
#include <QVector>

// The command set of the main window: its menu bar, its pop-up menus and its toolbar, as data. The
// window builds its menus and buttons from these tables and runs each command by the item's name.

// One menu item: a command, a submenu (items not empty) or one of the two lines of underscores.
struct MenuEntry {
    QString name;             // the objectName; the command's handler is name + "_Click"
    QString caption;          // "&" stands before the access key
    QVector<MenuEntry> items; // a submenu's items
    bool visible = true;      // false: hidden when the window is built
    QString shortcut;         // key sequence text, "F3"
};

// The two lines of the menus are ordinary items whose caption is 28 underscores; they do nothing.
inline const QString kMenuLine = QString(28, QLatin1Char('_'));

// The six menus of the menu bar, in order.
const QVector<MenuEntry>& MainMenuBar();
// The three pop-up menus. Their top items never show in the menu bar.
const QVector<MenuEntry>& MainPopupMenus();
// The item of that name in the menu bar or a pop-up menu, at any depth; nullptr when none.
const MenuEntry* FindMenuEntry(const QString& name);

// One item of a toolbar button's drop-down list.
struct ToolbarItem {
    QString caption;
    QString key;
    QString command; // the menu item it runs, "" for none
    bool visible = true;
};

// One button of the toolbar, left to right.
struct ToolbarButton {
    QString caption;
    QString key;
    QString toolTip; // "" for none
    QString command; // the menu item it runs
    QString picture; // resource path of its picture
    QVector<ToolbarItem> items;
};

const QVector<ToolbarButton>& MainToolbar();
// The menu item that a button with that key runs. Keys are compared exactly; any other key
// (a caption, another letter case) gives "".
QString ToolbarButtonCommand(const QString& key);
// The menu item that a drop-down item with that key runs; "" for the items that do nothing and
// for any other key.
QString ToolbarMenuCommand(const QString& key);

// Makes the main window's pictures and help page available (they live in a static library).
void InitMainWindowResources();
// The program's own help page, a resource.
QString HelpPagePath();
