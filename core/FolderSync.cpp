/*
 * This builds a copy of SQLite's "unix" file-access table in which every call is forwarded to
 * "unix" except xDelete. It then registers the copy as the default. The copy and the pointer to
 * "unix" are file-level state, filled once by UseFolderSync. SQLite keeps the address of the copy,
 * so it must live as long as the program. Connections opened before the call do not use it.
 */
#include "core/FolderSync.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

sqlite3_vfs* unixVfs = nullptr;
sqlite3_vfs layer{};

// Every call but the delete goes to "unix" as it is, with "unix" as its own file access.
template <auto Member>
struct Forward;
// The specialisation reads the return and argument types from the member pointer's type. It drops
// the table it is handed, which is the copy, and passes unixVfs in its place.
template <typename R, typename... Args, R (*sqlite3_vfs::*Member)(sqlite3_vfs*, Args...)>
struct Forward<Member> {
    static R call(sqlite3_vfs*, Args... args) { return (unixVfs->*Member)(unixVfs, args...); }
};

template <auto Member>
void forward()
{
    // A call "unix" lacks stays null, so the copy never offers more than "unix" does.
    layer.*Member = unixVfs->*Member ? Forward<Member>::call : nullptr;
}

// The folder a file removed stood in, synced: a folder that cannot be opened, or whose file system
// keeps no folder sync, is left as SQLite itself leaves one it cannot open.
int syncFolderOf(const char* path)
{
    std::string folder(path);
    const std::string::size_type slash = folder.rfind('/');
    // "/data/herd.db-journal" gives "/data", "/x" gives "/", and a bare "herd-journal" gives ".".
    folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : folder.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd < 0)
        return SQLITE_OK;
    int synced;
    do
        synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR);
    const int err = errno;
    ::close(fd);
    if (synced == 0)
        return SQLITE_OK;
    switch (err) {
    case EINVAL:
    case ENOTSUP:
    case EROFS:
    case ENOSYS:
        return SQLITE_OK;
    default:
        errno = err;
        return SQLITE_IOERR_DIR_FSYNC;
    }
}

int deleteThenSync(sqlite3_vfs*, const char* path, int syncDir)
{
    // "unix" is asked to delete with syncDir 0, so it never syncs the folder itself. The folder is
    // synced here only when the delete succeeded and the caller's low bit asked for it.
    const int rc = unixVfs->xDelete(unixVfs, path, 0);
    return rc != SQLITE_OK || (syncDir & 1) == 0 ? rc : syncFolderOf(path);
}

} // namespace

bool UseFolderSync()
{
    static bool inPlace = false;
    static std::once_flag once;
    std::call_once(once, [] {
        unixVfs = sqlite3_vfs_find("unix");
        if (!unixVfs || !unixVfs->xDelete)
            return;
        layer.iVersion = unixVfs->iVersion;
        // szOsFile is copied because xOpen is forwarded, and "unix" fills a file object of its own
        // size.
        layer.szOsFile = unixVfs->szOsFile;
        layer.mxPathname = unixVfs->mxPathname;
        layer.zName = kFolderSyncVfs;
        forward<&sqlite3_vfs::xOpen>();
        layer.xDelete = deleteThenSync;
        forward<&sqlite3_vfs::xAccess>();
        forward<&sqlite3_vfs::xFullPathname>();
        forward<&sqlite3_vfs::xDlOpen>();
        forward<&sqlite3_vfs::xDlError>();
        forward<&sqlite3_vfs::xDlSym>();
        forward<&sqlite3_vfs::xDlClose>();
        forward<&sqlite3_vfs::xRandomness>();
        forward<&sqlite3_vfs::xSleep>();
        forward<&sqlite3_vfs::xCurrentTime>();
        forward<&sqlite3_vfs::xGetLastError>();
        // Fields a version adds are forwarded only when "unix" is of that version.
        if (layer.iVersion >= 2)
            forward<&sqlite3_vfs::xCurrentTimeInt64>();
        if (layer.iVersion >= 3) {
            forward<&sqlite3_vfs::xSetSystemCall>();
            forward<&sqlite3_vfs::xGetSystemCall>();
            forward<&sqlite3_vfs::xNextSystemCall>();
        }
        // The 1 makes the copy SQLite's default. A missing "unix" or a failed register leaves
        // false, and later calls return that first answer.
        inPlace = sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
    });
    return inPlace;
}
