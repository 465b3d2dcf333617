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

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Owner {
    QString pid;
    QString program;
    QString host;
};

Owner readOwner(int fd)
{
    QByteArray bytes(4096, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    bytes.resize(got > 0 ? got : 0);
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    return {lines.value(0).trimmed(), lines.value(1).trimmed(), lines.value(2).trimmed()};
}

QString describe(const Owner& owner)
{
    if (owner.pid.isEmpty() && owner.program.isEmpty() && owner.host.isEmpty())
        return QStringLiteral("another copy of Brevalon");
    return (owner.program.isEmpty() ? QStringLiteral("another program") : owner.program) +
           QStringLiteral(" on the computer ") + (owner.host.isEmpty() ? QStringLiteral("?") : owner.host) +
           QStringLiteral(" (process ") + owner.pid + QLatin1Char(')');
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

QByteArray ownerLine()
{
    const QString program = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Brevalon")
                                                                         : QCoreApplication::applicationName();
    return QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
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
            m_permissionDenied = errno == EACCES || errno == EPERM || errno == EROFS;
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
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
        if (folder == Folder::MaybeShared && !left.host.isEmpty() && left.host != QSysInfo::machineHostName()) {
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
        m_fd = fd;
        m_state = State::Held;
        return;
    }
    m_failure = QStringLiteral("The lock file keeps changing.");
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    const QByteArray path = QFile::encodeName(m_path);
    if (sameFile(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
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
    const QString why = lock->permissionDenied()
                            ? QStringLiteral("The folder of the data file cannot be written to.")
                            : QStringLiteral("The lock file ") + QDir::toNativeSeparators(lockPath) +
                                  QStringLiteral(" cannot be made: ") +
                                  WriteFailureText(lockPath, 0, lock->failure());
    throw AppError(ErrorNumber::LockFailed,
                   QStringLiteral("Brevalon cannot make sure that no other program writes to this data file:\r\n") +
                       file + QStringLiteral("\r\n\r\n") + why + QStringLiteral(" The file has not been opened."));
}
