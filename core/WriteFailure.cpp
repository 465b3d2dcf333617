#include "core/WriteFailure.h"

#include "core/DriveFaults.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

WriteCause WriteCauseOfErrno(int err)
{
    // A share or a drive that went away under an open file: the connection's failure.
    if (IsConnectionErrno(err))
        return WriteCause::DriveFailed;
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return WriteCause::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteCause::NoRights;
    case EFBIG:
        return WriteCause::TooLarge;
    case ENOLCK:
        return WriteCause::NoLocks;
    default:
        return WriteCause::Other;
    }
}

std::optional<WriteCause> WriteCauseOfDatabaseText(const QString& text)
{
    const auto has = [&text](const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); };
    // The system's reason, where it follows SQLite's words, tells more than they do.
    if (const int err = ErrnoOfText(text); err != 0)
        return WriteCauseOfErrno(err);
    if (has("disk is full"))
        return WriteCause::DiskFull;
    if (has("readonly database") || has("permission denied"))
        return WriteCause::NoRights;
    // SQLite could not open the file or its journal: a folder it may not write to says so by its
    // rights (WriteCauseOf looks), a share that dropped by nothing else.
    if (has("unable to open database file"))
        return WriteCause::DriveFailed;
    if (has("disk I/O error"))
        return WriteCause::DriveFailed;
    if (has("file too large"))
        return WriteCause::TooLarge;
    // Another connection holds the file: its write transaction, or its reading while this one commits.
    if (has("database is locked") || has("database table is locked"))
        return WriteCause::HerdHeld;
    return std::nullopt;
}

namespace {
// SQLite says "disk I/O error" also when the system's limit on a file's size stops a write.
bool atSizeLimit(const QString& path)
{
    rlimit limit {};
    struct stat st {};
    if (path.isEmpty() || ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    for (const QString& file : {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal")}) {
        if (::stat(QFile::encodeName(file).constData(), &st) == 0 && rlim_t(st.st_size) + 65536 >= limit.rlim_cur)
            return true;
    }
    return false;
}

// A disk with no room left, for a failure whose error number was lost on the way.
bool noRoomLeft(const QString& path)
{
    struct statvfs fs {};
    const QFileInfo place(path);
    const QString folder = place.isDir() ? place.absoluteFilePath() : place.absolutePath();
    return ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_bavail * fs.f_frsize < (1 << 16);
}


// A disk that became read-only while in use (a drive that the system stopped writing to after a
// fault, a stick whose switch was moved) fails writes to files open before.
bool onReadOnlyDisk(const QString& path)
{
    struct statvfs fs {};
    const QFileInfo place(path);
    const QString folder = place.isDir() ? place.absoluteFilePath() : place.absolutePath();
    return ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

// The folder of path answers and refuses this user's writes.
bool folderRefusesWrites(const QString& path)
{
    const QFileInfo place(path);
    const QString folder = place.isDir() ? place.absoluteFilePath() : place.absolutePath();
    return ::access(QFile::encodeName(folder).constData(), W_OK) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}
} // namespace

WriteCause WriteCauseOf(const QString& path, int err, const QString& databaseText)
{
    WriteCause cause = err != 0 ? WriteCauseOfErrno(err) : WriteCauseOfDatabaseText(databaseText).value_or(WriteCause::Other);
    if (err == 0 && databaseText.contains(QLatin1String("unable to open database file"), Qt::CaseInsensitive) &&
        folderRefusesWrites(path))
        return WriteCause::NoRights;
    if ((cause == WriteCause::DriveFailed || cause == WriteCause::Other) && onReadOnlyDisk(path))
        return WriteCause::NoRights;
    if ((cause == WriteCause::DriveFailed || cause == WriteCause::Other) && atSizeLimit(path))
        cause = WriteCause::TooLarge;
    if (cause == WriteCause::Other && noRoomLeft(path))
        cause = WriteCause::DiskFull;
    return cause;
}

QString WriteCauseText(WriteCause cause)
{
    switch (cause) {
    case WriteCause::DiskFull:
        return QStringLiteral("the disk is full, there is no room for it.");
    case WriteCause::NoRights:
        return QStringLiteral("Brevalon has no rights to write there (the file or the folder is read-only).");
    case WriteCause::DriveFailed:
        return QStringLiteral("the drive failed to write it (a fault of the disk or of its connection).");
    case WriteCause::TooLarge:
        return QStringLiteral("the file would grow larger than this computer lets Brevalon make a file.");
    case WriteCause::HerdHeld:
        return QStringLiteral("another program is using this herd book; close it and try again.");
    case WriteCause::NoLocks:
        return QStringLiteral("this folder does not allow the herd book to be locked, so it cannot be kept safe "
                              "there; copy it to a local folder.");
    case WriteCause::Other:
        break;
    }
    return QStringLiteral("the system refused the write.");
}

QString WriteCauseAdvice(WriteCause cause, const QString& again)
{
    return cause == WriteCause::HerdHeld || cause == WriteCause::NoLocks ? QString()
                                         : QStringLiteral(" Make room or give the rights, then ") + again +
                                               QLatin1Char('.');
}

int ErrnoOfText(const QString& text)
{
    QList<int> known{ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EFBIG, ENOLCK};
    known << ConnectionErrnos();
    for (const int err : std::as_const(known)) {
        const QString words = QString::fromLocal8Bit(std::strerror(err));
        if (text == words || text.startsWith(words + QLatin1Char(':')) || text.endsWith(QLatin1Char('(') + words + QLatin1Char(')')))
            return err;
    }
    return 0;
}

QString WriteFailureText(const QString& path, int err, const QString& systemText)
{
    const WriteCause cause = WriteCauseOf(path, err != 0 ? err : ErrnoOfText(systemText));
    if (cause != WriteCause::Other || systemText.isEmpty())
        return WriteCauseText(cause);
    return systemText.endsWith(QLatin1Char('.')) ? systemText : systemText + QLatin1Char('.');
}


QString RefusedNameText(const QString& path, int err)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Some drivers say "invalid argument", some "no such file" for a folder that is there.
    if (err == EINVAL || err == EILSEQ || (err == ENOENT && QFileInfo(path.left(path.size() - name.size())).isDir()))
        return QStringLiteral("this disk does not accept the name ") + name + QLatin1Char('.');
    if (err == ENAMETOOLONG)
        return QStringLiteral("the name ") + name + QStringLiteral(" is longer than this disk allows.");
    return {};
}
