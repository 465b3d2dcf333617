#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One writer per data file. The lock is a file beside the data file's real path (links resolved,
// so two spellings of one file share it): "Herd.cav" is guarded by the hidden ".Herd.cav.lock". Connections of
// this program to one file share one lock; it goes when the last of them lets it go. A lock left
// by a crashed run on this machine is taken over.

// The lock file that guards the data file at path.
QString DataFileLockPath(const QString& path);

// Takes the lock of the data file at path, or shares the one this program holds. Throws AppError:
// ErrorNumber::FileInUse when another program holds it (the text says which and where), and
// ErrorNumber::LockFailed when no lock can be made there (the text says why).
std::shared_ptr<QLockFile> LockDataFile(const QString& path);

// True when this program holds the lock of the data file at path.
bool DataFileLockedHere(const QString& path);
