#pragma once

#include "core/DataFileLock.h"

#include <QSize>
#include <QString>
#include <memory>

// Shell folder numbers the program asks for.
constexpr int kFolderDocuments = 5;
constexpr int kFolderAppData = 26;

// The path of a user folder with "/" appended, or empty text when there is none.
QString GetSpecialFolder(int folderNumber);
void SetDocumentsFolder();
void SetAppDataFolder();

// The desktop size as "1024 x 768".
QString GetScreenResolution();
QString ResolutionText(const QSize& size);
// Warns (one box) on a 640 x 480 or 800 x 600 screen.
void CheckScreenResolution();
void CheckScreenResolution(const QSize& screenSize);

// The online archive's temporary copy of a data file, in the program's private temporary folder.
QString TempDatabasePath();
void DeleteTempDatabase();

// The update program a download leaves behind: dataFolder & "temp/update.exe".
QString UpdateProgramPath();
// Where a still-running update program is moved aside: "update" in its file name becomes
// "Update_" & the version, in the same folder.
QString UpdateFileAsideName(const QString& path);
// Removes a downloaded update program, moving a file that cannot be deleted aside.
void CleanUpUpdateFile(const QString& path);
// The program's exit, a way of leaving the herd: its windows close first, asking about typed text
// (LeaveHerd); then the data file closes and every window unloads. False when the user cancelled:
// nothing closed and the program goes on.
bool CloseAllAndRunUpdate();
// Closes this program's own top-level window with that caption; never another program's.
void CloseWindowByCaption(const QString& caption);
// Starts nothing: a downloaded update, checked against the maker's signature, waits in the data
// folder's "temp" folder for the user to install it by hand after the program has closed.
void RunDownloadedUpdate();

// Single instance: a lock in the user's runtime folder. Returns the lock, or nullptr when another
// copy of the program holds it. A lock left by a crashed run does not block (the system dropped it
// with that run), and one that cannot be made at all does not stop the start (the lock returned is
// then not held).
std::unique_ptr<FileLock> AcquireSingleInstanceLock(const QString& lockPath = {});
QString SingleInstanceLockPath();
