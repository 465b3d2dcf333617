#pragma once

#include <optional>

#include <QString>
#include <functional>
#include <memory>

struct stat;

// A lock that the operating system holds for this process on a small file (an fcntl lock on the
// file's open description). The system lets it go when the process ends, however it ends, so a
// crash never leaves a live-looking lock: an empty lock file, or one naming a process that is
// gone, is taken over, also when another user made it and this one may only read it. The file
// names its holder (process and when it started, program, computer by name and machine id, user)
// and is readable by every user, for whoever finds it taken.
class FileLock {
public:
    enum class State { Held, HeldElsewhere, Failed };
    // In a folder other computers may share, a lock file naming another computer (by machine id, or
    // by name in an older file) is never taken over: the share may not pass locks on to this
    // computer, and that program may still be writing. One naming a process of this computer is
    // taken over only once that process has ended: two mounts of one share do not share locks.
    enum class Folder { MaybeShared, ThisComputerOnly };

    // Tries once, without waiting.
    explicit FileLock(const QString& lockPath, Folder folder = Folder::MaybeShared);
    // Removes the lock file, then lets the lock go.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    QString lockPath() const { return m_path; }
    // HeldElsewhere: who holds it, as "brevalon of the user ann on the computer barn-pc (process
    // 4242)", or "another copy of Brevalon of the user ann" when the holder has not named itself
    // yet (the user is then the lock file's owner).
    QString holder() const { return m_holder; }
    // Failed with a lock file whose holder has ended but that this user may not remove: who left it.
    QString staleHolder() const { return m_staleHolder; }
    // Failed: why, as the system said it; permissionDenied when the folder cannot be written to.
    QString failure() const { return m_failure; }
    bool permissionDenied() const { return m_permissionDenied; }
    // Failed because the folder does not allow locks (ENOLCK, as some network shares do).
    bool locksRefused() const { return m_locksRefused; }

private:
    // For a lock file this user may not write: names its holder, or removes it when its holder
    // has ended (true: try again).
    bool takeOverUnwritable(const QByteArray& path, const struct stat& there, Folder folder);

    QString m_path;
    QString m_staleHolder;
    int m_fd = -1;
    State m_state = State::Failed;
    QString m_holder;
    QString m_failure;
    bool m_permissionDenied = false;
    bool m_locksRefused = false;
};

// Removes the file of every lock this process holds, leaving the locks to go with the process:
// for a process that is ending, however it ends. Only system calls: safe on any thread.
void RemoveHeldLockFiles();

// One writer per data file. The lock is a file beside the data file's real path (links resolved,
// so two spellings of one file share it): "Herd.cav" is guarded by the hidden ".Herd.cav.lock".
// Connections of this program to one file share one lock; it goes when the last of them lets it go.

// This computer's machine id (/etc/machine-id), which names it in a lock file beside its host name:
// two computers may share a host name, and two mounts of one share on this computer share no locks.
QString ThisMachineId();
// Puts reader in place of the system's file (a test's other computer); an empty one puts it back.
void SetMachineIdReader(std::function<QString()> reader);

// The lock file that guards the data file at path.
QString DataFileLockPath(const QString& path);

// The one check of whether this program may write the data file at path: takes its lock, or
// shares the one this program holds already. Whatever opens, renames, deletes or replaces a data
// file holds the returned lock while it does. Throws AppError: ErrorNumber::FileInUse when another
// program or computer holds it (the text says which and where), and ErrorNumber::LockFailed when
// no lock can be made there (the text says why).
std::shared_ptr<FileLock> LockDataFile(const QString& path);

// True when this program holds the lock of the data file at path.
bool DataFileLockedHere(const QString& path);

// For a read that changes nothing: who holds the lock of the data file at path, asked without
// taking it (nothing is made beside the file), when another program or computer may be writing it;
// also a text when that cannot be told. nullopt when no one does, or when this program holds it.
std::optional<QString> DataFileHolder(const QString& path);
