/*
 * Wires each event of the shared AppEvents object to the window that answers it, once per run.
 * Handlers that only report or query (search text, file messages, removing a search row) act on a
 * window already loaded and otherwise do nothing, so they never load one. Handlers that show a
 * window get it through instance().
 */
#include "core/ui/UiHooks.h"

#include "core/AppEvents.h"
#include "core/ui/Form.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"

#include <QAbstractItemView>
#include <QApplication>

void InstallUiHooks()
{
    // A second call returns at once, so no handler is connected twice and run twice per event.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AppEvents& ev = appEvents();
    ev.searchListText = [] { return frmTree::isLoaded() ? frmTree::loaded()->searchListText() : QString(); };
    QObject::connect(&ev, &AppEvents::showRecentList, &ev,
                     [](const QStringList& names) { frmTree::instance()->ShowRecentList(names); });
    QObject::connect(&ev, &AppEvents::unloadAllWindows, &ev, [] { UnloadAllForms(); });
    QObject::connect(&ev, &AppEvents::closeWindowByCaption, &ev, [](const QString& caption) {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* w : widgets) {
            // Only windows marked brevalonForm count; the first whose title matches is unloaded,
            // so of two with the same caption only one closes.
            if (w->property("brevalonForm").toBool() && w->windowTitle() == caption) {
                UnloadForm(w);
                return;
            }
        }
    });
    QObject::connect(&ev, &AppEvents::fileDisplayMessage, &ev, [](const QString& text) {
        // Loading the start screen here would run its whole load (opening files) in the middle of an open.
        if (frmOpenFile::isLoaded())
            frmOpenFile::loaded()->ShowMessage(text);
    });
    QObject::connect(&ev, &AppEvents::showStartScreen, &ev, [] { frmOpenFile::ShowScreen(); });
    QObject::connect(&ev, &AppEvents::unloadStartScreen, &ev, [] { frmOpenFile::unload(); });
    QObject::connect(&ev, &AppEvents::showMainWindow, &ev, [] { frmTree::instance()->show(); });
    QObject::connect(&ev, &AppEvents::unloadMainWindow, &ev, [] { frmTree::unload(); });
    QObject::connect(&ev, &AppEvents::showTreeTab, &ev, [](const QString& key) {
        frmTree* w = frmTree::instance();
        // Selecting "Individual" first makes the wanted tab's selection a change, so its page reloads.
        w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
        // Lets the switch to Individual be handled before the wanted tab is selected.
        QCoreApplication::processEvents();
        w->TabStrip1->setCurrentIndex(TabIndexOfKey(key));
    });
    QObject::connect(&ev, &AppEvents::removeSelectedSearchResult, &ev, [] {
        if (!frmTree::isLoaded())
            return;
        auto* list = frmTree::loaded()->findChild<QAbstractItemView*>(QStringLiteral("searchList"));
        if (!list || !list->selectionModel())
            return;
        // Only the first selected index's row is removed, even when several rows are selected.
        const QModelIndexList rows = list->selectionModel()->selectedIndexes();
        if (!rows.isEmpty())
            list->model()->removeRow(rows.first().row(), rows.first().parent());
    });
}
