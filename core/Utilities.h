#pragma once

#include <QString>
#include <QStringList>

// Small stateless helpers shared by every part of the program.

// "7.04.02": major, then minor and revision with at least two digits.
QString GetAppVersion();
QString FormatVersion(int major, int minor, int revision);

// Creates the folder (and any missing parent) when it does not exist. Throws AppError on failure.
void EnsureFolder(const QString& path);

// The file name after the last "/" (or "\") of path, trimmed of blanks. A non-empty newExtension
// replaces the name's last four characters (the old extension with its dot); names shorter than
// four characters come back unchanged.
QString FileNameFromPath(const QString& path, const QString& newExtension = {});

// Removes an empty folder; every failure (missing, not empty) is ignored.
void RemoveFolder(const QString& path);
// Renames or moves a file; never replaces an existing file; every failure is ignored.
void RenameFile(const QString& oldPath, const QString& newPath);
// The file's last change and creation, as short date and "hh:mm:ss"; empty text when unreadable.
// Where the file system keeps no creation time the last change stands for it.
QString GetFileDateModified(const QString& path);
// The same with the date in the given short date form (a herd's own, not the open herd's).
QString GetFileDateModified(const QString& path, const QString& dateFormat);
QString GetFileDateCreated(const QString& path);
// True when the environment variable OS is set to a non-empty value.
bool IsWindowsNT();

// The decoded name of the animal with that id. Throws AppError when the id is no whole number,
// no row has it, or the data file cannot be read.
QString GetNameById(const QString& id);

// The main window's page keys in tab order, the keys editors pass to ShowTreeTab ("Breeding" is the
// tab captioned "Matings").
const QStringList& PageKeys();
// Asks the main window to reload the page of that tab key (after a save, update or delete).
// Throws AppError for a key that no tab has.
void ShowTreeTab(const QString& key);
