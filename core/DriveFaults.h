#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// What a drive refused while SQLite read a data file: a read that failed (a disk with a bad sector,
// a stick come loose, a share that dropped) and a lock the folder does not allow (some network
// shares). SQLite reports a failed read as damage and a refused lock as a file another program
// holds; neither is true, so the program watches SQLite's own reads and locks and counts, for each
// file, what the system refused. A statement that fails is then told by what really happened.

// Puts the watch into SQLite's file access: once, before the first data file is opened.
void WatchDriveFaults();

// What the system refused for the file (device, inode) since the program started.
struct DriveFaultCount {
    quint64 failedReads = 0;
    quint64 refusedLocks = 0;
};
DriveFaultCount DriveFaultsOf(quint64 device, quint64 inode);

// Notes a read of the open file fd that failed with the system's error err (errno), for a read made
// outside SQLite. Leaves errno as it was.
void NoteFailedRead(int fd, int err);

// The system's error numbers of a drive or its connection that failed: a disk fault (EIO), a stick
// come loose (ENODEV, ENXIO) and a network share that dropped or stops answering (ENOTCONN, ESTALE,
// EHOSTDOWN, ETIMEDOUT and their kin). The one list: every cause read from an error number, of a
// read or of a write, takes the connection's failure from here.
const QList<int>& ConnectionErrnos();
bool IsConnectionErrno(int err);
// True when the drive or share holding path (a file or a folder) no longer answers for it (its link
// dropped): asked of the path, then of it opened and a file's first byte read, as the system may
// still answer from what it kept of one and not of the other. Such a file may well be there; it is
// neither missing nor damaged.
bool PathCutOff(const QString& path);

// "The drive holding <path> could not be read (input/output error); the herd book was not changed.
// Check the drive or its connection and open it again.": a read that failed, never damage.
QString DriveReadFailedText(const QString& path);

// The title of the box that says it: "Drive could not be read".
QString DriveReadFailedTitle();

// "This folder does not allow the herd book to be locked, so it cannot be kept safe there; copy it
// to a local folder.", followed by the file: locks refused (ENOLCK), never another program.
QString NoLocksText(const QString& path);
