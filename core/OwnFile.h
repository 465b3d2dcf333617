#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

// The one way to open a file the program keeps for itself (logs, notes, recent names, the record of
// picture renames, the settings, its pages): never in a way that can block. A pipe, a folder, a
// device or a link that leads nowhere in such a place is skipped, and said once a run: one line in
// the error log and one box.

enum class FileKind { Regular, Missing, Folder, Special, LinkLoop, Unreachable };

// What lies at path, following links; a loop of links is LinkLoop, a path that cannot be read
// (no rights to a folder on the way) Unreachable.
FileKind KindOfFile(const QString& path);

// Opens path into file (a Qt resource path ":/..." as it is) without blocking on a pipe, and only
// when it is a regular file: what is there is said by the result. Says nothing.
FileKind OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode);

// The reporting forms for the program's own files. A file that is not a regular file is said once
// a run and then left alone; a missing file is not said.
bool OpenOwnFile(QFile& file, const QString& path, QIODevice::OpenMode mode);
// Its whole content; nullopt when missing, skipped or unreadable (or longer than limit, when set).
std::optional<QByteArray> ReadOwnFile(const QString& path, qint64 limit = -1);
bool AppendOwnFile(const QString& path, const QByteArray& bytes);
// True when path may be written whole (nothing there, or a regular file); otherwise said and false.
bool OwnFileReplaceable(const QString& path);

// A picture the program reads for itself through a renderer (a connector), read through
// ReadOwnFile: a pipe in its place is skipped, never waited on. False when nothing was loaded.
class QSvgRenderer;
bool LoadOwnSvg(QSvgRenderer& renderer, const QString& path);

// The user's settings file, as QSettings(path, QSettings::IniFormat) takes it. When the file there is
// not a regular file it is said, and a path that never opens is given: the settings then hold only
// this run's values.
QString ProgramSettingsPath();

// The box and log line for a skipped file: "Brevalon skipped ...". Empty for Regular and Missing.
QString SkippedFileText(const QString& path, FileKind kind);
