#pragma once

#include <QString>
#include <optional>

// Why a write failed, in the program's words: every failed write says its cause once.
enum class WriteCause { DiskFull, NoRights, DriveFailed, TooLarge, HerdHeld, NoLocks, Other };

// From the system's error number of a failed write (errno).
WriteCause WriteCauseOfErrno(int err);
// From SQLite's text of a failed statement, or of the system's reason after it ("disk I/O error
// (Read-only file system)"); nullopt when it tells of no failed write.
std::optional<WriteCause> WriteCauseOfDatabaseText(const QString& text);
// From a failed write to path: the system's error number, or SQLite's text when it is not set. A
// file that has reached the largest size the system allows this program is TooLarge.
WriteCause WriteCauseOf(const QString& path, int err, const QString& databaseText = {});
// "the disk is full, there is no room for it." and the like, ending with a full stop.
QString WriteCauseText(WriteCause cause);
// What the user can do about it: "Make room or give the rights, then <again>." or, for a herd
// another program holds, nothing more than the cause says.
QString WriteCauseAdvice(WriteCause cause, const QString& again);
// The error number that a system text names (strerror's words, as QFileDevice::errorString() and
// Qt's copy give them, alone or before ": <file>"); 0 when it names none.
int ErrnoOfText(const QString& text);
// A failed write to path as a box says it: the cause in the program's words. err is the system's
// error number, or 0 to read it from systemText; the system's text is said only when the cause is
// none of those known.
QString WriteFailureText(const QString& path, int err, const QString& systemText = {});
// A file name the disk cannot hold, from the system's error number of a failed create or rename of
// path: "this disk does not accept the name …" (a FAT or exFAT stick refuses "*", "?" and the
// like) or "the name … is longer than this disk allows."; empty when err tells of something else.
QString RefusedNameText(const QString& path, int err);

