#pragma once

#include <QString>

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
