#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Safety copies of the data files and putting one back. Every copy closes the open data file
// first and opens it again afterwards, on success and on failure. Files are copied to a temporary
// name in the target folder and renamed into place, so a copy that breaks off never leaves a
// shortened file under the real name.

// dataFolder & "DataBk/".
QString BackupFolder();
// The folder of one day's backups: BackupFolder() & "2025-Apr-17/".
QString BackupDayFolder(const QDate& day);
// "Herd (Apr 17 at 3-07pm).cav" for the data file Herd.cav (a name or a path) at that moment.
QString BackupFileName(const QString& dataFile, const QDateTime& at);
// folder & name, or, when that exists, the name with " (2)", " (3)" ... before its extension.
QString FreeFilePath(const QString& folder, const QString& name);
// "Brevalon 17-Apr-2025": the dated folder a copy to another place goes into.
QString CopyFolderName(const QDate& day);
// The bytes of "READ ME - HOW TO RESTORE.txt" for a copy made that day.
QByteArray RestoreInstructions(const QDate& day);

// Copies source to target. With ask, an existing target is replaced only after the user says OK
// (any other answer leaves it and gives true) and a failure is shown in a box; without ask an
// existing target is replaced silently. False only when the copy failed; never throws.
bool CopyFileConfirm(const QString& source, const QString& target, bool ask);
// The same copy, never asking: empty text when it was made, else what went wrong in the program's
// words (a refused write says its cause: no room, no rights, the drive failed, the file too large).
QString CopyFileSaying(const QString& source, const QString& target);

// Copies the data file source to target, a name that must be free, through SQLite as a backup is
// copied: a herd in write-ahead-log mode comes whole, with what its log still holds. The copy is made
// beside target under a hidden name and takes the name only when whole, readable by its owner only.
// Empty on success, else what went wrong (SQLite's words stay in the error log).
QString CopyHerdToNewFile(const QString& source, const QString& target);

// Creates a folder (and its parents); every failure is ignored.
void MakeFolderSafe(const QString& path);
void MakeBackupFolder();

// Copies every data file of the data folder into today's backup folder under a name that no
// earlier backup has. With showResult the copied names are listed and the user may open the
// backup folder. A file that could not be copied is named in an error box (always). True when
// every file was copied. The open herd is copied from its connection.
bool BackupToDataBk(bool showResult);
// Backs up every data file, the open herd (which stays open) from its connection, also when its
// file has gone from the disk meanwhile; with showResult the copied names are listed (and the
// backup folder offered). True when every file was backed up.
bool BackupDatabase(bool showResult);

// Copies the data files and the "my pics" folder of srcFolder into destFolder; with fullCopy also
// the user's pictures folder ("images") and the restore instructions, replacing data files there,
// while without it data files already in destFolder stay as they are. With report the result is
// said in a box. The open herd is copied from its connection and stays open. False when destFolder
// could not be made, a file could not be copied or the instructions could not be written.
bool CopyDataFolder(const QString& destFolder, const QString& srcFolder, bool fullCopy, bool report);
// A full copy of the data folder into folder & CopyFolderName(today).
bool CopyDataToFolder(const QString& folder);

// The restore's last step: sends backup through the gate (full check; a refusal says what is wrong
// with it and changes nothing), then copies backup to a temporary file beside target and puts it in
// place of target. Reports the result. A restore over the open herd leaves it first (its windows
// close, asking) and opens the restored file (the main window reloads); any other herd open stays.
bool RestoreBackupFile(const QString& backup, const QString& target);
// The file name the restore writes: a chosen name without an extension gets ".cav".
QString RestoreTargetPath(const QString& chosen);

// The logon name of the user running the program, from the system's account; empty when unknown.
QString GetWindowsUserName();
// The folder where the desktop mounts the user's removable media (USB sticks, cards); empty when
// there is none.
QString RemovableMediaFolder();
