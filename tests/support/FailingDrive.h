#pragma once

#include <QString>
#include <cerrno>

// A drive that fails under one folder, made by a preloaded library (support/preload/failing_drive.cpp):
// while a FailingDrive lives, the first `after` bytes written to files under the folder succeed and
// then writes, flushes and closes (those chosen) fail with the chosen error: EIO, ENOSPC, EROFS
// (a disk the system stopped writing to while in use), or another (a share's EHOSTDOWN).
// A test that needs one starts with NEEDS_FAILING_DRIVE(): run without the library, the test
// function (with its data row) is run again in a child with the library preloaded, and passes or
// fails as the child does.
// As on a disk filling up, the write that crosses the limit is cut short without an error; Qt
// passes that on as a short count (QFile::write, and QSaveFile::commit, do not call it a failure),
// so a save that is to see it checks the count of every write.
class FailingDrive {
public:
    // Reads: the first `after` bytes read from files under the folder succeed, then every read
    // fails with EIO (error is not used). Locks: every lock of a file there is refused with ENOLCK.
    // FolderSyncs: a sync of the folder, or of a folder under it, fails with the error (EINVAL,
    // ENOTSUP, ENOSYS, EROFS or EIO), as a file system that keeps no folder sync refuses it.
    enum Call {
        Writes = 1,
        Flushes = 2,
        Closes = 4,
        AllCalls = Writes | Flushes | Closes,
        Reads = 8,
        Locks = 16,
        FolderSyncs = 32
    };

    explicit FailingDrive(const QString& folder, qint64 after = 0, int error = EIO, int calls = AllCalls);
    // A bad stretch: every read of a file under the folder that touches its bytes from..to-1 fails
    // with EIO, however often it is tried; the rest of every file reads.
    struct BadBytes {
        qint64 from;
        qint64 to;
    };
    FailingDrive(const QString& folder, BadBytes bad);
    ~FailingDrive();
    FailingDrive(const FailingDrive&) = delete;
    FailingDrive& operator=(const FailingDrive&) = delete;

    static bool preloaded();
    // Runs the current test function and data row in a child with the library preloaded.
    static void runPreloaded();

private:
    void arm(const QString& folder, qint64 after, int error, int calls, const QByteArray& badBytes);
};

#define NEEDS_FAILING_DRIVE()                                                                             \
    do {                                                                                                  \
        if (!FailingDrive::preloaded()) {                                                                 \
            FailingDrive::runPreloaded();                                                                 \
            return;                                                                                       \
        }                                                                                                 \
    } while (0)
