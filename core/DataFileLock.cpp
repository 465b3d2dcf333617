#include "core/DataFileLock.h"

#include "core/DriveFaults.h"
#include "core/Errors.h"
#include "core/WriteFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Owner {
    QString pid;
    QString program;
    QString host;
    QString user;
    // Older lock files name neither: their holder is judged by its host name alone.
    QString machineId;
    QString started;
};

std::function<QString()>& machineIdReader()
{
    static std::function<QString()> reader;
    return reader;
}

// When the process started, in clock ticks since boot (field 22 of /proc/<pid>/stat): with the pid it
// names one run, so that a pid the system has given to another process since is not taken for it.
QString processStart(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray line = stat.read(4096);
    // The name in parentheses may hold spaces: count the fields from its end.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

bool processLives(const QString& pid, const QString& started)
{
    bool ok = false;
    const qint64 number = pid.toLongLong(&ok);
    if (!ok || number <= 0)
        return false;
    if (::kill(pid_t(number), 0) != 0 && errno != EPERM)
        return false;
    const QString now = processStart(pid);
    return started.isEmpty() || now.isEmpty() || now == started;
}

QString userName(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(int(size > 0 ? size : 16384), '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// What the lock file names, and the user who owns the file when it names none (a holder that had
// not named itself yet, an older program's file).
Owner readOwner(int fd)
{
    QByteArray bytes(4096, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    bytes.resize(got > 0 ? got : 0);
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    Owner owner{lines.value(0).trimmed(), lines.value(1).trimmed(), lines.value(2).trimmed(),
                lines.value(3).trimmed(), lines.value(4).trimmed(), lines.value(5).trimmed()};
    struct stat st {};
    if (owner.user.isEmpty() && ::fstat(fd, &st) == 0)
        owner.user = userName(st.st_uid);
    return owner;
}

QString describe(const Owner& owner)
{
    const QString user = owner.user.isEmpty() ? QString() : QStringLiteral(" of the user ") + owner.user;
    if (owner.pid.isEmpty() && owner.program.isEmpty() && owner.host.isEmpty())
        return QStringLiteral("another copy of Brevalon") + user;
    return (owner.program.isEmpty() ? QStringLiteral("another program") : owner.program) + user +
           QStringLiteral(" on the computer ") + (owner.host.isEmpty() ? QStringLiteral("?") : owner.host) +
           QStringLiteral(" (process ") + owner.pid + QLatin1Char(')');
}

// Whether another open of the file holds the lock, asked without taking it: works on a file this
// user may only read. nullopt when the system cannot tell.
std::optional<bool> lockedElsewhere(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &whole) == 0)
        return whole.l_type != F_UNLCK;
    if (errno != EINVAL)
        return std::nullopt;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK ? std::optional<bool>(true) : std::nullopt;
}

// An open-description lock belongs to this open of the file alone (not to every descriptor of the
// process, as a classic fcntl lock does); where the system lacks it, flock serves.
enum class Grab { Taken, Busy, Failed };
Grab grab(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return Grab::Taken;
    if (errno == EAGAIN || errno == EACCES)
        return Grab::Busy;
    if (errno != EINVAL)
        return Grab::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Grab::Taken;
    return errno == EWOULDBLOCK ? Grab::Busy : Grab::Failed;
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// The lock files this process holds, for RemoveHeldLockFiles: kept in plain memory, so that they can
// be removed on any thread and at the process's very end, with nothing but system calls.
struct HeldFile {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 held
    int fd = -1;
    char path[PATH_MAX] = {};
};
HeldFile heldFiles[32];

void noteHeld(int fd, const QByteArray& path)
{
    if (path.size() >= PATH_MAX)
        return;
    for (HeldFile& f : heldFiles) {
        int free = 0;
        if (!f.state.compare_exchange_strong(free, 1))
            continue;
        f.fd = fd;
        std::memcpy(f.path, path.constData(), size_t(path.size()) + 1);
        f.state = 2;
        return;
    }
}

void noteLetGo(int fd)
{
    for (HeldFile& f : heldFiles) {
        if (f.state == 2 && f.fd == fd) {
            f.state = 0;
            return;
        }
    }
}

QByteArray ownerLine()
{
    const QString program = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Brevalon")
                                                                         : QCoreApplication::applicationName();
    const QString pid = QString::number(qint64(::getpid()));
    return pid.toUtf8() + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' +
           userName(::geteuid()).toUtf8() + '\n' + ThisMachineId().toUtf8() + '\n' + processStart(pid).toUtf8() +
           '\n';
}

// Whether the holder a lock file names may still be writing the herd, once the system's lock has been
// got (or could not be asked). The system's locks do not cross two mounts of one share, so they are
// not the whole answer: a holder on another computer is never known to have ended, and one on this
// computer lives while its process does. This process's own name is a lock it left (its removal
// failed, as on a dropped link).
bool holderMayLive(const Owner& owner, FileLock::Folder folder)
{
    const bool shared = folder == FileLock::Folder::MaybeShared;
    if (!owner.machineId.isEmpty()) {
        if (owner.machineId != ThisMachineId())
            return shared;
        return owner.pid != QString::number(qint64(::getpid())) && processLives(owner.pid, owner.started);
    }
    return shared && !owner.host.isEmpty() && owner.host != QSysInfo::machineHostName();
}

} // namespace

FileLock::FileLock(const QString& lockPath, Folder folder) : m_path(lockPath)
{
    const QByteArray path = QFile::encodeName(lockPath);
    // A holder that lets go removes the file: whoever locked that file meanwhile tries again on the
    // new one, so two holders never lock two different files of one name.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            const int err = errno;
            struct stat there {};
            if ((err == EACCES || err == EPERM) && ::lstat(path.constData(), &there) == 0 && S_ISREG(there.st_mode)) {
                // Another user's lock file, which this user may not write (made under a umask of
                // 022): its holder is asked of the system all the same.
                if (takeOverUnwritable(path, there, folder))
                    continue;
                return;
            }
            m_permissionDenied = err == EACCES || err == EPERM || err == EROFS;
            m_failure = QString::fromLocal8Bit(std::strerror(err));
            return;
        }
        const Grab got = grab(fd);
        if (got != Grab::Taken) {
            if (got == Grab::Busy) {
                m_state = State::HeldElsewhere;
                m_holder = describe(readOwner(fd));
            } else {
                m_locksRefused = errno == ENOLCK;
                m_failure = QString::fromLocal8Bit(std::strerror(errno));
            }
            ::close(fd);
            return;
        }
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        const Owner left = readOwner(fd);
        if (holderMayLive(left, folder)) {
            m_state = State::HeldElsewhere;
            m_holder = describe(left);
            ::close(fd);
            return;
        }
        // Whatever the file held was left by a run that has ended: the system let its lock go.
        const QByteArray line = ownerLine();
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.constData(), size_t(line.size()), 0) != line.size()) {
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
            ::unlink(path.constData());
            ::close(fd);
            return;
        }
        // Readable by every user, whatever this user's umask: whoever finds it taken learns who holds it.
        ::fchmod(fd, 0644);
        m_fd = fd;
        m_state = State::Held;
        noteHeld(fd, path);
        return;
    }
    m_failure = QStringLiteral("The lock file keeps changing.");
}

bool FileLock::takeOverUnwritable(const QByteArray& path, const struct stat& there, Folder folder)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Not even readable: its owner is all that can be told.
        m_state = State::HeldElsewhere;
        m_holder = QStringLiteral("another copy of Brevalon of the user ") + userName(there.st_uid) +
                   QStringLiteral(" (its lock file cannot be read, so the computer is not known)");
        return false;
    }
    const std::optional<bool> held = lockedElsewhere(fd);
    const Owner owner = readOwner(fd);
    struct stat probed {};
    const bool known = ::fstat(fd, &probed) == 0;
    ::close(fd);
    if (held.value_or(true) || holderMayLive(owner, folder)) {
        m_state = State::HeldElsewhere;
        m_holder = describe(owner);
        return false;
    }
    // Its holder has ended: the file goes (unless another has taken its place meanwhile), and the
    // next attempt makes this user's own.
    struct stat now {};
    if (!known || ::lstat(path.constData(), &now) != 0 || now.st_dev != probed.st_dev || now.st_ino != probed.st_ino)
        return true;
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        m_staleHolder = describe(owner);
        return false;
    }
    return true;
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    const QByteArray path = QFile::encodeName(m_path);
    noteLetGo(m_fd);
    if (sameFile(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
}

void RemoveHeldLockFiles()
{
    for (HeldFile& f : heldFiles) {
        if (f.state != 2)
            continue;
        // Only the file this process locked: one made by another holder since is left alone.
        struct stat open {};
        struct stat named {};
        if (::fstat(f.fd, &open) == 0 && ::lstat(f.path, &named) == 0 && open.st_dev == named.st_dev &&
            open.st_ino == named.st_ino)
            ::unlink(f.path);
    }
}

QString ThisMachineId()
{
    if (machineIdReader())
        return machineIdReader()();
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray line = file.readLine(64); // 32 hex digits, ASCII
            const QString id = QString::fromLatin1(line).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return {};
}

void SetMachineIdReader(std::function<QString()> reader)
{
    machineIdReader() = std::move(reader);
}

namespace {

QHash<QString, std::weak_ptr<FileLock>>& heldLocks()
{
    static QHash<QString, std::weak_ptr<FileLock>> locks;
    return locks;
}

QString realPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString DataFileLockPath(const QString& path)
{
    // Hidden, so that the user's folder shows only the herds.
    const QFileInfo real(realPath(path));
    return real.dir().filePath(QLatin1Char('.') + real.fileName() + QStringLiteral(".lock"));
}

bool DataFileLockedHere(const QString& path)
{
    const auto it = heldLocks().constFind(DataFileLockPath(path));
    return it != heldLocks().cend() && !it->expired();
}

std::optional<QString> DataFileHolder(const QString& path)
{
    const QString lockPath = DataFileLockPath(path);
    if (DataFileLockedHere(path))
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt; // a holder makes the file first
        return QStringLiteral("the lock file ") + QDir::toNativeSeparators(lockPath) +
               QStringLiteral(" cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    const std::optional<bool> held = lockedElsewhere(fd);
    const Owner owner = readOwner(fd);
    ::close(fd);
    // One left by a run that has ended holds nothing (as LockDataFile would take it over).
    if (held.value_or(true) || holderMayLive(owner, FileLock::Folder::MaybeShared))
        return describe(owner);
    return std::nullopt;
}

std::shared_ptr<FileLock> LockDataFile(const QString& path)
{
    const QString lockPath = DataFileLockPath(path);
    if (std::shared_ptr<FileLock> held = heldLocks().value(lockPath).lock())
        return held;
    auto lock = std::make_shared<FileLock>(lockPath);
    const QString file = QDir::toNativeSeparators(realPath(path));
    switch (lock->state()) {
    case FileLock::State::Held:
        heldLocks().insert(lockPath, lock);
        return lock;
    case FileLock::State::HeldElsewhere:
        throw AppError(ErrorNumber::FileInUse, QStringLiteral("This data file is in use by ") + lock->holder() +
                                                   QStringLiteral(":\r\n") + file +
                                                   QStringLiteral("\r\n\r\nClose it there first, then open it here."));
    case FileLock::State::Failed:
        break;
    }
    // No program holds it: the folder takes no locks at all.
    if (lock->locksRefused())
        throw AppError(ErrorNumber::LockFailed, NoLocksText(file));
    const QString why = !lock->staleHolder().isEmpty()
                            ? QStringLiteral("The lock file ") + QDir::toNativeSeparators(lockPath) +
                                  QStringLiteral(" was left by ") + lock->staleHolder() +
                                  QStringLiteral(", which has ended, and this user may not remove it: ") +
                                  WriteFailureText(lockPath, 0, lock->failure())
                        : lock->permissionDenied()
                            ? QStringLiteral("The folder of the data file cannot be written to.")
                            : QStringLiteral("The lock file ") + QDir::toNativeSeparators(lockPath) +
                                  QStringLiteral(" cannot be made: ") +
                                  WriteFailureText(lockPath, 0, lock->failure());
    throw AppError(ErrorNumber::LockFailed,
                   QStringLiteral("Brevalon cannot make sure that no other program writes to this data file:\r\n") +
                       file + QStringLiteral("\r\n\r\n") + why + QStringLiteral(" The file has not been opened."));
}
