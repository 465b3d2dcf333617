#include "core/DataFileLock.h"

#include "core/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

namespace {

QHash<QString, std::weak_ptr<QLockFile>>& heldLocks()
{
    static QHash<QString, std::weak_ptr<QLockFile>> locks;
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

std::shared_ptr<QLockFile> LockDataFile(const QString& path)
{
    const QString lockPath = DataFileLockPath(path);
    if (std::shared_ptr<QLockFile> held = heldLocks().value(lockPath).lock())
        return held;
    auto lock = std::make_shared<QLockFile>(lockPath);
    // Only the holder's process decides: a lock of a run that crashed on this machine is taken over,
    // one held on another machine never is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        const QString file = QDir::toNativeSeparators(realPath(path));
        if (lock->error() == QLockFile::LockFailedError) {
            qint64 pid = 0;
            QString host;
            QString program;
            QString holder;
            if (lock->getLockInfo(&pid, &host, &program)) {
                holder = (program.isEmpty() ? QStringLiteral("another program") : program) +
                         QStringLiteral(" on the computer ") + (host.isEmpty() ? QStringLiteral("?") : host) +
                         QStringLiteral(" (process ") + QString::number(pid) + QLatin1Char(')');
            } else {
                holder = QStringLiteral("another copy of Brevalon");
            }
            throw AppError(ErrorNumber::FileInUse,
                           QStringLiteral("This data file is in use by ") + holder + QStringLiteral(":\r\n") + file +
                               QStringLiteral("\r\n\r\nClose it there first, then open it here."));
        }
        const QString why = lock->error() == QLockFile::PermissionError
                                ? QStringLiteral("The folder of the data file cannot be written to.")
                                : QStringLiteral("The lock file ") + QDir::toNativeSeparators(lockPath) +
                                      QStringLiteral(" cannot be made.");
        throw AppError(ErrorNumber::LockFailed,
                       QStringLiteral("Brevalon cannot make sure that no other program writes to this data file:\r\n") +
                           file + QStringLiteral("\r\n\r\n") + why +
                           QStringLiteral(" The file has not been opened."));
    }
    heldLocks().insert(lockPath, lock);
    return lock;
}
