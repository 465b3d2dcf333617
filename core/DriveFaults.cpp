#include "core/DriveFaults.h"

#include "core/WriteFailure.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace {

std::mutex faultsLock;

std::map<std::pair<quint64, quint64>, DriveFaultCount>& faults()
{
    static std::map<std::pair<quint64, quint64>, DriveFaultCount> counts;
    return counts;
}

// A file the system can no longer even say which it is (fstat fails: a share that dropped) is
// counted for every file: the one open herd is the file read.
const std::pair<quint64, quint64> kUnknownFile{0, 0};

template <typename Count>
void note(int fd, Count count)
{
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    const std::lock_guard<std::mutex> hold(faultsLock);
    count(faults()[known ? std::pair<quint64, quint64>{quint64(st.st_dev), quint64(st.st_ino)} : kUnknownFile]);
}

// SQLite's own calls, replaced by the watched ones below.
sqlite3_syscall_ptr realRead = nullptr;
sqlite3_syscall_ptr realPread = nullptr;
sqlite3_syscall_ptr realPread64 = nullptr;
sqlite3_syscall_ptr realFcntl = nullptr;

// A read cut short inside the file: a share whose link dropped hands out what the system had kept
// of the file and stops at the first byte it has to fetch. SQLite takes a short read for the end
// of the file and fills the rest with zeros, which it then calls damage.
void noteShortRead(int fd, ssize_t got, size_t n, off64_t at)
{
    if (got < 0 || size_t(got) >= n)
        return;
    const int err = errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || at + got < st.st_size)
        NoteFailedRead(fd, EIO);
    errno = err;
}

ssize_t watchedRead(int fd, void* buffer, size_t n)
{
    const ssize_t got = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(realRead)(fd, buffer, n);
    if (got < 0)
        NoteFailedRead(fd, errno);
    return got;
}

ssize_t watchedPread(int fd, void* buffer, size_t n, off_t at)
{
    const ssize_t got = reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(realPread)(fd, buffer, n, at);
    if (got < 0)
        NoteFailedRead(fd, errno);
    noteShortRead(fd, got, n, at);
    return got;
}

ssize_t watchedPread64(int fd, void* buffer, size_t n, off64_t at)
{
    const ssize_t got = reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(realPread64)(fd, buffer, n, at);
    if (got < 0)
        NoteFailedRead(fd, errno);
    noteShortRead(fd, got, n, at);
    return got;
}

int watchedFcntl(int fd, int command, ...)
{
    va_list rest;
    va_start(rest, command);
    void* argument = va_arg(rest, void*);
    va_end(rest);
    const int result = reinterpret_cast<int (*)(int, int, ...)>(realFcntl)(fd, command, argument);
    if (result < 0 && errno == ENOLCK) {
        const int err = errno;
        note(fd, [](DriveFaultCount& c) { ++c.refusedLocks; });
        errno = err;
    }
    return result;
}

void watch(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr& real, sqlite3_syscall_ptr watched)
{
    real = vfs->xGetSystemCall(vfs, name);
    if (real)
        vfs->xSetSystemCall(vfs, name, watched);
}

} // namespace

void WatchDriveFaults()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !vfs->xGetSystemCall)
            return;
        watch(vfs, "read", realRead, reinterpret_cast<sqlite3_syscall_ptr>(watchedRead));
        watch(vfs, "pread", realPread, reinterpret_cast<sqlite3_syscall_ptr>(watchedPread));
        watch(vfs, "pread64", realPread64, reinterpret_cast<sqlite3_syscall_ptr>(watchedPread64));
        watch(vfs, "fcntl", realFcntl, reinterpret_cast<sqlite3_syscall_ptr>(watchedFcntl));
    });
}

DriveFaultCount DriveFaultsOf(quint64 device, quint64 inode)
{
    const std::lock_guard<std::mutex> hold(faultsLock);
    const auto it = faults().find({device, inode});
    DriveFaultCount count = it == faults().end() ? DriveFaultCount{} : it->second;
    const auto unknown = faults().find(kUnknownFile);
    if (unknown != faults().end() && it != unknown)
        count.failedReads += unknown->second.failedReads;
    return count;
}

const QList<int>& ConnectionErrnos()
{
    // An SMB or NFS share mostly fails with the network's own errors (host down, timed out).
    static const QList<int> errnos{EIO,          ENXIO,     ENODEV,       ESTALE,      EREMOTEIO, ENOTCONN,
                                   ECONNABORTED, EHOSTDOWN, EHOSTUNREACH, ENETUNREACH, ETIMEDOUT, ECONNRESET};
    return errnos;
}

bool IsConnectionErrno(int err)
{
    return err != 0 && ConnectionErrnos().contains(err);
}

bool PathCutOff(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return IsConnectionErrno(errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return IsConnectionErrno(errno);
    char first = 0;
    const bool cut = S_ISREG(st.st_mode) && ::pread(fd, &first, 1, 0) < 0 && IsConnectionErrno(errno);
    ::close(fd);
    return cut;
}

void NoteFailedRead(int fd, int err)
{
    if (!IsConnectionErrno(err))
        return;
    note(fd, [](DriveFaultCount& c) { ++c.failedReads; });
    errno = err;
}

QString DriveReadFailedText(const QString& path)
{
    return QStringLiteral("The drive holding ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" could not be read (input/output error); the herd book was not changed. Check the drive or "
                          "its connection and open it again.");
}

QString DriveReadFailedTitle()
{
    return QStringLiteral("Drive could not be read");
}

QString NoLocksText(const QString& path)
{
    QString text = WriteCauseText(WriteCause::NoLocks);
    text[0] = text[0].toUpper();
    return text + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(path);
}
