// Preloaded into a test: a drive that fails under one folder, as a failing disk, a full disk or a
// lost network share would. Dormant until armed: by the environment as the program starts, or by
// brevalon_failing_drive_arm while it runs (support/FailingDrive.h does both, so that a child the
// test starts fails alike). The environment is not read after the start: a test thread changing it
// while another thread's read() looked at it could crash the program.
//   BREVALON_FAIL_DIR    the folder (absolute, no symbolic links); files under it fail
//   BREVALON_FAIL_AFTER  bytes written under it that still succeed (default 0); the write that
//                        crosses it is cut short there, as on a disk that has just filled up
//   BREVALON_FAIL_ERRNO  EIO (default), ENOSPC, EROFS, for folder syncs EINVAL, ENOTSUP, ENOSYS, or
//                        any error number in digits (a share's EHOSTDOWN or ETIMEDOUT)
//   BREVALON_FAIL_CALLS  what fails, among write,flush,close,read,lock,foldersync (default the first
//                        three): write is write/writev/pwrite/pwrite64, flush is fsync/fdatasync; close
//                        closes the file and then says it failed, as Linux does; read is
//                        read/readv/pread/pread64, failing with EIO once BREVALON_FAIL_AFTER bytes
//                        were read (the read that would cross it fails whole, as a bad sector
//                        does); lock is fcntl's locks and flock, refused with ENOLCK as a share
//                        without locks refuses them; foldersync is fsync/fdatasync of the folder
//                        or a folder under it, as a file system that keeps no folder sync refuses it
//   BREVALON_FAIL_BYTES  "from-to": with read, the bytes from..to-1 of each file under the folder are a
//                        bad stretch of the disk, every time: a read that starts in it fails (EIO),
//                        one that runs into it ends short where it starts; BREVALON_FAIL_AFTER is
//                        then not used
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<long long> written{0};
std::atomic<long long> readSoFar{0};

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// What is armed. A new arming publishes a new one and the old stays allocated, kept in a list: a
// thread in the middle of a call may still be reading it (4 KB per arming, in a test).
struct Armed {
    char dir[4096];
    long long after;
    int error;
    char calls[64];
    long long badFrom; // a bad stretch of each file, when badTo > badFrom
    long long badTo;
    Armed* earlier;
};
std::atomic<const Armed*> armed{nullptr};
Armed* everyArming = nullptr; // only the test's own thread arms

void arm(const char* dir, const char* after, const char* error, const char* calls, const char* bytes)
{
    if (!dir || !*dir) {
        armed.store(nullptr);
        return;
    }
    auto* a = static_cast<Armed*>(std::calloc(1, sizeof(Armed)));
    if (!a)
        return;
    std::snprintf(a->dir, sizeof a->dir, "%s", dir);
    a->after = after ? std::atoll(after) : 0;
    a->error = !error                                ? EIO
               : std::strcmp(error, "ENOSPC") == 0     ? ENOSPC
               : std::strcmp(error, "EROFS") == 0      ? EROFS
               : std::strcmp(error, "EINVAL") == 0     ? EINVAL
               : std::strcmp(error, "ENOTSUP") == 0    ? ENOTSUP
               : std::strcmp(error, "ENOSYS") == 0     ? ENOSYS
               : *error >= '1' && *error <= '9'        ? std::atoi(error)
                                                       : EIO;
    std::snprintf(a->calls, sizeof a->calls, "%s", calls ? calls : "");
    if (bytes && std::sscanf(bytes, "%lld-%lld", &a->badFrom, &a->badTo) != 2)
        a->badFrom = a->badTo = 0;
    a->earlier = everyArming;
    everyArming = a;
    armed.store(a);
}

__attribute__((constructor)) void armFromTheEnvironment()
{
    arm(std::getenv("BREVALON_FAIL_DIR"), std::getenv("BREVALON_FAIL_AFTER"), std::getenv("BREVALON_FAIL_ERRNO"),
        std::getenv("BREVALON_FAIL_CALLS"), std::getenv("BREVALON_FAIL_BYTES"));
}

bool failsOn(const char* call)
{
    const Armed* a = armed.load();
    if (!a)
        return false;
    if (!*a->calls)
        return std::strcmp(call, "read") != 0 && std::strcmp(call, "lock") != 0 && std::strcmp(call, "foldersync") != 0;
    return std::strstr(a->calls, call) != nullptr;
}

int failure()
{
    const Armed* a = armed.load();
    return a ? a->error : EIO;
}

long long allowed()
{
    const Armed* a = armed.load();
    return a ? a->after : 0;
}

// Whether fd is a file under the failing folder (with folder, the folder itself or one under it).
bool failing(int fd, bool folder = false)
{
    const Armed* a = armed.load();
    if (!a)
        return false;
    const char* dir = a->dir;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !(folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)))
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    const size_t len = std::strlen(dir);
    return size_t(n) >= len && std::strncmp(target, dir, len) == 0 && (size_t(n) == len || target[len] == '/');
}

// Writes at most what is left before the limit when fd is under the failing folder; fails with
// the chosen error when nothing is left.
template <typename Write>
ssize_t guarded(int fd, size_t n, Write write)
{
    if (!failsOn("write") || !failing(fd))
        return write(n);
    const long long left = allowed() - written.load();
    if (left <= 0) {
        errno = failure();
        return -1;
    }
    const ssize_t done = write(size_t(std::min<long long>(left, (long long)n)));
    if (done > 0)
        written += done;
    return done;
}

// Reads what is asked when fd is not under the failing folder or the limit is not reached yet;
// fails with EIO from the read that would pass it on. With a bad stretch, a read of n bytes at (the
// file's position when at is -1) fails when it starts in the stretch and stops where it begins.
template <typename Read>
ssize_t readGuarded(int fd, size_t n, long long at, Read read)
{
    if (!failsOn("read") || !failing(fd))
        return read(n);
    if (const Armed* a = armed.load(); a && a->badTo > a->badFrom) {
        if (at < 0)
            at = lseek(fd, 0, SEEK_CUR);
        if (at >= a->badFrom && at < a->badTo) {
            errno = EIO;
            return -1;
        }
        return read(at < a->badFrom ? size_t(std::min<long long>((long long)n, a->badFrom - at)) : n);
    }
    if (readSoFar.load() + (long long)n > allowed()) {
        errno = EIO;
        return -1;
    }
    const ssize_t done = read(n);
    if (done > 0)
        readSoFar += done;
    return done;
}

bool isLockCommand(int command)
{
    switch (command) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
#ifdef F_OFD_SETLK
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
#endif
        return true;
    default:
        return false;
    }
}

template <typename Fcntl>
int fcntlGuarded(const char* name, int fd, int command, va_list rest)
{
    void* argument = va_arg(rest, void*);
    if (isLockCommand(command) && failsOn("lock") && failing(fd)) {
        errno = ENOLCK;
        return -1;
    }
    return real<Fcntl>(name)(fd, command, argument);
}

} // namespace

extern "C" {

// Starts the count of bytes written under the folder again.
__attribute__((visibility("default"))) void brevalon_failing_drive_reset()
{
    written = 0;
    readSoFar = 0;
}

// Arms the drive as the environment variables of the same names would; an empty or null dir
// leaves it dormant.
__attribute__((visibility("default"))) void brevalon_failing_drive_arm(const char* dir, const char* after,
                                                                        const char* error, const char* calls,
                                                                        const char* bytes)
{
    arm(dir, after, error, calls, bytes);
}

ssize_t read(int fd, void* buf, size_t n)
{
    return readGuarded(fd, n, -1, [&](size_t m) { return real<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, m); });
}

ssize_t pread(int fd, void* buf, size_t n, off_t at)
{
    return readGuarded(fd, n, at,
                       [&](size_t m) { return real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buf, m, at); });
}

ssize_t pread64(int fd, void* buf, size_t n, off64_t at)
{
    return readGuarded(fd, n, at, [&](size_t m) {
        return real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, buf, m, at);
    });
}

ssize_t readv(int fd, const struct iovec* v, int count)
{
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += v[i].iov_len;
    // A scatter read that runs into a bad stretch fills its first buffer at most: a short count.
    return readGuarded(fd, total, -1, [&](size_t m) -> ssize_t {
        if (m == total)
            return real<ssize_t (*)(int, const struct iovec*, int)>("readv")(fd, v, count);
        const size_t first = count > 0 ? std::min(m, v[0].iov_len) : 0;
        return real<ssize_t (*)(int, void*, size_t)>("read")(fd, count > 0 ? v[0].iov_base : nullptr, first);
    });
}

int fcntl(int fd, int command, ...)
{
    va_list rest;
    va_start(rest, command);
    const int result = fcntlGuarded<int (*)(int, int, ...)>("fcntl", fd, command, rest);
    va_end(rest);
    return result;
}

int fcntl64(int fd, int command, ...)
{
    va_list rest;
    va_start(rest, command);
    const int result = fcntlGuarded<int (*)(int, int, ...)>("fcntl64", fd, command, rest);
    va_end(rest);
    return result;
}

int flock(int fd, int operation)
{
    if (failsOn("lock") && failing(fd)) {
        errno = ENOLCK;
        return -1;
    }
    return real<int (*)(int, int)>("flock")(fd, operation);
}

ssize_t write(int fd, const void* buf, size_t n)
{
    return guarded(fd, n, [&](size_t m) { return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, m); });
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at)
{
    return guarded(fd, n, [&](size_t m) {
        return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, m, at);
    });
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at)
{
    return guarded(fd, n, [&](size_t m) {
        return real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, buf, m, at);
    });
}

// A cut-short gather write writes what fits of the first buffer only: a short count, as a disk
// filling up gives.
ssize_t writev(int fd, const struct iovec* v, int count)
{
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += v[i].iov_len;
    return guarded(fd, total, [&](size_t m) -> ssize_t {
        if (m == total)
            return real<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, v, count);
        const size_t first = count > 0 ? std::min(m, v[0].iov_len) : 0;
        return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, count > 0 ? v[0].iov_base : nullptr, first);
    });
}

int fsync(int fd)
{
    if ((failsOn("flush") && failing(fd)) || (failsOn("foldersync") && failing(fd, true))) {
        errno = failure();
        return -1;
    }
    return real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    if ((failsOn("flush") && failing(fd)) || (failsOn("foldersync") && failing(fd, true))) {
        errno = failure();
        return -1;
    }
    return real<int (*)(int)>("fdatasync")(fd);
}

int close(int fd)
{
    const bool fails = failsOn("close") && failing(fd);
    const int result = real<int (*)(int)>("close")(fd);
    if (fails && result == 0) {
        errno = failure();
        return -1;
    }
    return result;
}

} // extern "C"
