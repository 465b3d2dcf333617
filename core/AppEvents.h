#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <functional>

// Logic asks the windows to act through these signals; core never includes a window.
class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents& instance();

    // The name the main window's result list shows selected, "" when none (or no main window).
    // The windows install the reader; without one it is "".
    std::function<QString()> searchListText;
    // Closes every window that holds the open herd's records or ids, as the herd is about to be
    // left (another opens, it closes, a restore replaces it); false when one stays open because the
    // user cancelled: the herd then stays as it is. The windows install it; without one it is true.
    std::function<bool()> closeHerdWindows;

Q_SIGNALS:
    // The recent list changed and the main window's recent-names box must show it (loads the window).
    void showRecentList(const QStringList& names);
    // The program is ending: work still running (a transfer) stops, and reports nothing, before
    // the windows unload.
    void programExiting();
    // Unload every window of the program (exit).
    void unloadAllWindows();
    // Close this program's own top-level window that bears the caption, if any.
    void closeWindowByCaption(const QString& caption);
    // Reload the main window's page of that tab key after an edit: select "Individual", let pending
    // events run, then select the tab. A key that no tab has is an error of the caller.
    void showTreeTab(const QString& key);
    // The start screen's message line shows text at once, when the start screen is loaded.
    void fileDisplayMessage(const QString& text);
    void showStartScreen();
    // A data file was placed in the data folder: the start screen shows, its files read again when
    // it was up already.
    void showStartScreenWithNewFile();
    void unloadStartScreen();
    void showMainWindow();
    void unloadMainWindow();
    // Shows the set-up wizard, not modal, with the named boxes (their objectNames) marked yellow
    // until the wizard is unloaded.
    void showSetupWizard(const QStringList& missingBoxes = {});
    // A data file has just become the open file (path as app().dataFileName holds it); windows that
    // belong to the previous file close.
    void dataFileOpened(const QString& path);
    // The open herd was left and its windows are closed: work started on it (a page for the
    // calendar writer, a queued refill) and not yet done is given up.
    void herdLeft();
    // currentUser was loaded afresh (a file opened, the set-up wizard saved): windows show its words.
    void userSettingsLoaded();
    // Removes the selected row of the main window's result list, if a row is selected.
    void removeSelectedSearchResult();
    // The herd changed, committed after the data file had made changesBefore changes: an animal was
    // renamed (its stored names, old and new), deleted or added, or its record changed (its stored
    // name). No names: many animals may have changed (a bulk tool, a typed statement, an import),
    // and a window that holds or lists animals reads them again. Every writer of animals sends it;
    // every window that holds an animal or lists animals follows it.
    void animalRenamedOrDeleted(const QStringList& storedNames, qint64 changesBefore);
    // An animal's picture files changed: the print designer redraws its preview while it shows.
    void picturesChanged();
    // The start screen's restore commands: a backup file from a drive, a file of the online archive.
    void restoreBackupFromDrive();
    void restoreBackupFromArchive();

public:
    // Says that many animals may have changed: animalRenamedOrDeleted without names.
    void announceManyChanged(qint64 changesBefore) { Q_EMIT animalRenamedOrDeleted({}, changesBefore); }

    // True when a window handles the signal; commands whose window is not there are disabled.
    template <class... Args>
    bool isConnected(void (AppEvents::*signal)(Args...)) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }

private:
    AppEvents() = default;
};

inline AppEvents& appEvents() { return AppEvents::instance(); }
