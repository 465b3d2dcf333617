/*
 * Runs the backup folder copy and the restore as user commands: each asks for folders or files
 * through fileChooser, then does the work from exchange/Backup.h under a wait cursor. A file-scope
 * flag that RunningGuard sets keeps a second command from starting while one is still open,
 * including one reached again from inside a dialog.
 */
#include "exchange/ui/BackupCommands.h"

#include "core/AppState.h"
#include "core/Prompt.h"
#include "core/ui/FileChooser.h"
#include "exchange/Backup.h"

#include <QApplication>
#include <QDir>

namespace {

// The copy runs to its end before the next event; the cursor says so meanwhile.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Every copy of the data files runs alone.
bool running = false;

class RunningGuard {
public:
    // The first guard sees running false, sets it and owns it; a guard made while it lives sees
    // true, reports first() false and leaves the flag for its owner to clear.
    RunningGuard() : m_first(!running) { running = true; }
    ~RunningGuard()
    {
        if (m_first)
            running = false;
    }
    bool first() const { return m_first; }

private:
    bool m_first;
};

} // namespace

void frmChooseFolder::Show(QWidget* parent, const QString& startFolder)
{
    RunningGuard guard;
    if (!guard.first())
        return;
    // An empty startFolder starts the chooser in the home folder; a cancelled chooser returns
    // empty text and nothing is copied.
    const QString folder = fileChooser().folder(parent, QStringLiteral("Choose a backup folder"),
                                                startFolder.isEmpty() ? QDir::homePath() : startFolder);
    if (folder.isEmpty())
        return;
    BusyCursor busy;
    CopyDataToFolder(folder);
}

void CopyToRemovableMedia(QWidget* parent)
{
    frmChooseFolder::Show(parent, RemovableMediaFolder());
}

void RestoreFromBackup(QWidget* parent)
{
    RunningGuard guard;
    if (!guard.first())
        return;
    {
        // Scoped so that the wait cursor ends before the file dialogs open.
        BusyCursor busy;
        if (!BackupDatabase(false))
            return; // never replace a file without a backup of it
    }
    const QString backup =
        fileChooser().openFile(parent, QStringLiteral("Choose file to restore"), app().dataFolder + QStringLiteral("DataBk"),
                               QStringLiteral("Database Files (*.cav *.bak);;All Files (*)"));
    if (backup.isEmpty())
        return;
    MsgBox(QStringLiteral("In the next dialog box choose the file you want to replace.\r\n"
                          "You can also create a new file or a copy by entering a new name."),
           Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Replace file"));
    const QString target = RestoreTargetPath(fileChooser().saveFile(
        parent, QStringLiteral("Choose file to replace or enter a new name"), app().dataFolder,
        QStringLiteral("Database Files (*.cav)")));
    if (target.isEmpty())
        return;
    BusyCursor busy;
    RestoreBackupFile(backup, target);
}
