/*
 * Sets up the program's per-user folders, warns about small screens, names the temporary and
 * update files, runs the closing sequence of the update exit and takes the single-instance lock.
 * Folder paths come from QStandardPaths and end with "/", so callers can append file names
 * straight to them. UpdateProgramPath builds on app().dataFolder, which SetDocumentsFolder fills
 * in. CloseAllAndRunUpdate keeps a fixed order and stops before closing anything when the user
 * cancels.
 */
#include "core/Startup.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

QString GetSpecialFolder(int folderNumber)
{
    QString path;
    switch (folderNumber) {
    case kFolderDocuments:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case kFolderAppData:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    default:
        break;
    }
    // A folder number not in the switch, or a location the system cannot give, ends up here as
    // empty text.
    if (path.isEmpty())
        return {};
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

namespace {
QString ensureProgramFolder(int folderNumber)
{
    QString path = GetSpecialFolder(folderNumber) + QStringLiteral("Brevalon/");
    EnsureFolder(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

void SetDocumentsFolder()
{
    app().dataFolder = ensureProgramFolder(kFolderDocuments);
}

void SetAppDataFolder()
{
    app().appDataFolder = ensureProgramFolder(kFolderAppData);
}

QString ResolutionText(const QSize& size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QString GetScreenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return ResolutionText(screen ? screen->geometry().size() : QSize());
}

void CheckScreenResolution(const QSize& screenSize)
{
    const QString r = ResolutionText(screenSize);
    // The check compares text, so only these two exact sizes give a warning; a size such as 1024 x
    // 600 passes without one.
    if (r != QLatin1String("640 x 480") && r != QLatin1String("800 x 600"))
        return;
    MsgBox(QStringLiteral("This program requires a minimum screen resolution of 1024 x 768") + QChar(13) +
               QStringLiteral("Some parts of the forms will not be visible and printouts won't display all "
                              "details at ") +
               r + QStringLiteral(" resolution."),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Check Screen Resolution"));
}

void CheckScreenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        CheckScreenResolution(screen->geometry().size());
}

QString TempDatabasePath()
{
    const QString folder = app().privateTempFolder();
    // With no private temporary folder the path is empty, and DeleteTempDatabase then does
    // nothing.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("temp.cav");
}

void DeleteTempDatabase()
{
    const QString path = TempDatabasePath();
    if (!path.isEmpty())
        QFile::remove(path);
}

QString UpdateProgramPath()
{
    return app().dataFolder + QStringLiteral("temp/update.exe");
}

QString UpdateFileAsideName(const QString& path)
{
    // Only the file's own name changes: a folder called "update..." must not send the file elsewhere.
    const QFileInfo info(path);
    QString name = info.fileName();
    // Every "update" in the name is replaced, matching case exactly: "update.exe" becomes
    // "Update_" followed by the version and ".exe", while "Update.exe" keeps its name.
    name.replace(QStringLiteral("update"), QStringLiteral("Update_") + GetAppVersion(), Qt::CaseSensitive);
    return info.dir().filePath(name);
}

void CleanUpUpdateFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // Deletion is tried first. A file that cannot be deleted is renamed aside so that its name is
    // free, and the last remove tries again in case the rename failed too. Every result is
    // ignored.
    QFile::remove(path);
    QFile::rename(path, UpdateFileAsideName(path));
    QFile::remove(path);
}

bool CloseAllAndRunUpdate()
{
    // Returning here leaves every window and the data file open.
    if (!LeaveHerd())
        return false;
    // Listeners hear that the program is exiting while the data file is still open; the windows
    // unload after it has closed.
    appEvents().programExiting();
    CloseDatabase();
    appEvents().unloadAllWindows();
    CloseWindowByCaption(kProgramTitle);
    RunDownloadedUpdate();
    return true;
}

void CloseWindowByCaption(const QString& caption)
{
    appEvents().closeWindowByCaption(caption);
}

void RunDownloadedUpdate()
{
    // Downloaded code is never run by the program: the user installs the checked package by hand.
}

QString SingleInstanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When there is no runtime location, the system temporary folder is used instead.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/brevalon.lock");
}

std::unique_ptr<FileLock> AcquireSingleInstanceLock(const QString& lockPath)
{
    auto lock = std::make_unique<FileLock>(lockPath.isEmpty() ? SingleInstanceLockPath() : lockPath,
                                          FileLock::Folder::ThisComputerOnly);
    // Only a lock held by another copy refuses the start; every other state returns the lock to
    // the caller.
    if (lock->state() == FileLock::State::HeldElsewhere)
        return nullptr;
    // A lock that cannot be made (no writable runtime folder) is no second copy: the program starts,
    // and each data file's own lock still keeps a second writer out.
    return lock;
}
