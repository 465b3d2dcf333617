// Preloaded into a driver run: counts the changes made to files under BREVALON_STOP_DIR (a file
// made or emptied, a write, a truncation, a rename, a link, a removal) and kills the process, as a
// crash or a power cut would, just before the change numbered BREVALON_STOP_AT. At a normal end the
// count is written to the file BREVALON_STOP_COUNT names.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Numbers each counted change across all threads. Being atomic, no two changes share a number, so
// the stop cannot be skipped.
std::atomic<long> changes{0};

const std::string& stopDir()
{
    // Read once on first use. When the variable is unset the folder is empty, under() then matches
    // nothing, and nothing is counted.
    static const std::string dir = [] {
        const char* d = std::getenv("BREVALON_STOP_DIR");
        return std::string(d ? d : "");
    }();
    return dir;
}

long stopAt()
{
    // Unset or 0 never kills, since numbering starts at 1, and the total is still reported at
    // exit.
    static const long at = [] {
        const char* n = std::getenv("BREVALON_STOP_AT");
        return n ? std::atol(n) : 0L;
    }();
    return at;
}

bool under(const std::string& path)
{
    const std::string& dir = stopDir();
    // A plain text prefix test, so callers must pass absolute paths to get a match.
    return !dir.empty() && path.compare(0, dir.size(), dir) == 0;
}

std::string absolute(const char* path)
{
    if (!path)
        return {};
    // Relative paths are joined to the working directory; if getcwd fails, the path is kept as
    // given.
    if (path[0] == '/')
        return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : std::string(path);
}

// Recovers an open descriptor's path from its /proc/self/fd link. readlink does not end the text,
// so the byte count sets the length; on failure the path is empty and never matches.
std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

void change(const std::string& path)
{
    if (!under(path))
        return;
    // The pre-increment makes the first change number 1, so a stop at N kills the process before
    // the Nth real call runs. SIGKILL cannot be caught, so no destructor runs and no count is
    // written, as in a crash.
    const long n = ++changes;
    if (n == stopAt())
        kill(getpid(), SIGKILL);
}

void changeFd(int fd)
{
    struct stat st {};
    // Only regular files count, so writes to pipes, sockets and terminals are ignored.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        change(pathOf(fd));
}

template <typename F>
F real(const char* name)
{
    // RTLD_NEXT finds the next definition after this library, so each wrapper forwards to the C
    // library's own call.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void beforeOpen(const char* path, int flags)
{
    // The test compares against the whole O_TMPFILE value because that value includes the
    // directory flag, which other opens may carry alone.
    if ((flags & O_TMPFILE) == O_TMPFILE)
        return; // nameless until it is linked
    // An open counts only when it empties a file or creates a file that did not exist. Opening an
    // existing file with O_CREAT alone is not counted.
    if ((flags & O_TRUNC) || ((flags & O_CREAT) && access(path, F_OK) != 0))
        change(absolute(path));
}

// Runs when a run ends normally, so a run to its end tells the test how many stop points to try.
__attribute__((destructor)) void reportCount()
{
    const char* file = std::getenv("BREVALON_STOP_COUNT");
    if (!file)
        return;
    if (FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%ld\n", changes.load());
        std::fclose(f);
    }
}

} // namespace

extern "C" {

// The mode argument is there only with O_CREAT or O_TMPFILE, so va_arg reads it just then;
// otherwise 0 is passed, and the call does not use it.
#define OPEN_LIKE(name)                                                                                   \
    int name(const char* path, int flags, ...)                                                           \
    {                                                                                                    \
        mode_t mode = 0;                                                                                 \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                             \
            va_list args;                                                                                \
            va_start(args, flags);                                                                       \
            mode = mode_t(va_arg(args, int));                                                            \
            va_end(args);                                                                                \
        }                                                                                                \
        beforeOpen(path, flags);                                                                         \
        return real<int (*)(const char*, int, ...)>(#name)(path, flags, mode);                           \
    }
// Both open entry points are wrapped. The openat pair does the same, but only for paths it can
// place: those relative to the working directory, or absolute ones.
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                                                                 \
    int name(int dirfd, const char* path, int flags, ...)                                                \
    {                                                                                                    \
        mode_t mode = 0;                                                                                 \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                             \
            va_list args;                                                                                \
            va_start(args, flags);                                                                       \
            mode = mode_t(va_arg(args, int));                                                            \
            va_end(args);                                                                                \
        }                                                                                                \
        if (dirfd == AT_FDCWD || (path && path[0] == '/'))                                               \
            beforeOpen(path, flags);                                                                     \
        return real<int (*)(int, const char*, int, ...)>(#name)(dirfd, path, flags, mode);               \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

ssize_t write(int fd, const void* buf, size_t n)
{
    // Every write to a regular file under the folder counts, even one of zero bytes. The count
    // comes before the real call, so a kill lands before the data does.
    changeFd(fd);
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}
ssize_t writev(int fd, const struct iovec* v, int n)
{
    changeFd(fd);
    return real<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, v, n);
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at)
{
    changeFd(fd);
    return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at)
{
    changeFd(fd);
    return real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, buf, n, at);
}
// A truncation is counted like a write, against the descriptor's file.
int ftruncate(int fd, off_t size)
{
    changeFd(fd);
    return real<int (*)(int, off_t)>("ftruncate")(fd, size);
}
int ftruncate64(int fd, off64_t size)
{
    changeFd(fd);
    return real<int (*)(int, off64_t)>("ftruncate64")(fd, size);
}
// A rename counts against its destination, the name whose content changes; the source is not
// checked.
int rename(const char* from, const char* to)
{
    change(absolute(to));
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    change(absolute(to));
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    change(absolute(to));
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}
int link(const char* from, const char* to)
{
    change(absolute(to));
    return real<int (*)(const char*, const char*)>("link")(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    change(absolute(to));
    return real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}
// A removal counts against the removed path.
int unlink(const char* path)
{
    change(absolute(path));
    return real<int (*)(const char*)>("unlink")(path);
}
int unlinkat(int dir, const char* path, int flags)
{
    change(absolute(path));
    return real<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

} // extern "C"
