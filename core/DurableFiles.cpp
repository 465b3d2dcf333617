/*
 * Each function wraps one POSIX call that makes or moves a name, then fsyncs the folder holding
 * it, so the name reaches the disk as well as the bytes. Where a sync fails after a descriptor was
 * opened, errno is saved before the close and put back. The caller then sees the sync's error, not
 * the close's. CopyFileDurably chains the pieces: part file, data sync, then a no-replace rename
 * that syncs both folders.
 */
#include "core/DurableFiles.h"

#include "core/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Syncs the folders of a and b, the second only when it is another folder.
bool syncFoldersOf(const QString& a, const QString& b)
{
    const QString first = folderOf(a);
    const QString second = folderOf(b);
    // The && stops at the first failed sync. When both paths sit in one folder, that folder is
    // synced only once.
    return SyncFolder(first) && (first == second || SyncFolder(second));
}

} // namespace

bool SyncFileData(int fd)
{
    if (::fdatasync(fd) != 0)
        return false;
    // Closing a duplicate lets a file system that reports write errors only at a close say so now.
    // The fd itself stays open for its owner.
    const int second = ::dup(fd);
    if (second < 0)
        return false;
    return ::close(second) == 0;
}

bool SyncFile(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool synced = ::fdatasync(fd) == 0;
    // close may overwrite errno. A failed fdatasync keeps its own error, while a failed close
    // leaves close's error.
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced)
        errno = err;
    return synced && closed;
}

bool SyncFolder(const QString& folder)
{
    const int fd = ::open(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that keeps no folder to sync (some FUSE disks) says so with EINVAL: its names
    // went with the file's own sync.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
    const int err = errno;
    ::close(fd);
    if (!synced)
        errno = err;
    return synced;
}

bool MakeFolderDurably(const QString& folder)
{
    // cleanPath drops a trailing slash, so the parent really differs. The recursion ends at "/",
    // whose folderOf is itself. For example, "/a/b/c" with only /a present makes /a/b and syncs
    // /a, then makes /a/b/c and syncs /a/b.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = folderOf(path);
    if (parent != path && !MakeFolderDurably(parent))
        return false;
    if (::mkdir(native(path).constData(), 0777) != 0) {
        // The folder appeared between the check and mkdir, so it counts as made.
        if (errno == EEXIST && QFileInfo(path).isDir())
            return true;
        return false;
    }
    return SyncFolder(parent);
}

bool RenameDurably(const QString& from, const QString& to)
{
    return std::rename(native(from).constData(), native(to).constData()) == 0 && syncFoldersOf(to, from);
}

bool LinkDurably(const QString& from, const QString& to)
{
    if (::link(native(from).constData(), native(to).constData()) != 0)
        return false;
    if (SyncFolder(folderOf(to)))
        return true;
    // A name the disk may not keep is not left standing as if it were there.
    const int err = errno;
    ::unlink(native(to).constData());
    errno = err;
    return false;
}

bool RenameNoReplaceDurably(const QString& from, const QString& to)
{
    // On success, both folders are synced. Only EINVAL or ENOSYS, meaning the flag is unsupported,
    // falls through to the link route; any other errno, EEXIST included, is returned.
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
        return syncFoldersOf(to, from);
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // link fails with EEXIST when to exists, so this route still never replaces a file.
    if (::link(native(from).constData(), native(to).constData()) == 0) {
        ::unlink(native(from).constData());
        return syncFoldersOf(to, from);
    }
    // A disk without links either (a FAT stick): the rename, the name having been found free.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    // exists() follows links, so a dangling symlink at to would look free without the isSymLink
    // test.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        errno = EEXIST;
        return false;
    }
    return std::rename(native(from).constData(), native(to).constData()) == 0 && syncFoldersOf(to, from);
}

bool ExchangeDurably(const QString& a, const QString& b)
{
    // Where the file system has no exchange, renameat2 fails with EINVAL, and that errno is left
    // for the caller.
    return ::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(), RENAME_EXCHANGE) == 0 &&
           syncFoldersOf(a, b);
}

bool CopyFileDurably(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The part file is made from a template built on to's folder, so the final rename stays within
    // one file system.
    QTemporaryFile out(TemporaryTemplate(folderOf(to)));
    if (!out.open())
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) {
            // A failed QFile read is given EIO, so the caller finds errno set as every function
            // here promises.
            errno = EIO;
            return false;
        }
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got)
            return false;
    }
    if (!out.flush() || !SyncFileData(out.handle()))
        return false;
    if (!RenameNoReplaceDurably(out.fileName(), to))
        return false;
    // Auto-remove is turned off only once the rename succeeded. Every earlier return lets
    // QTemporaryFile delete the part file.
    out.setAutoRemove(false);
    return true;
}
