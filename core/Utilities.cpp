/*
 * Collects small helpers: version text, folder making that retries once after a connection error
 * and names the disk's refusal, file-name and file-time text, quiet folder removal and renaming,
 * and the main window's tab keys with the request to reload a tab.
 */
#include "core/Utilities.h"

#include "core/DurableFiles.h"
#include "core/WriteFailure.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/DriveFaults.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

QString FormatVersion(int major, int minor, int revision)
{
    // Minor and revision are padded to two digits but never cut: (7, 4, 2) gives "7.04.02", (7,
    // 123, 5) gives "7.123.05".
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 2, 10, QLatin1Char('0'));
}

QString GetAppVersion()
{
    return FormatVersion(BREVALON_VERSION_MAJOR, BREVALON_VERSION_MINOR, BREVALON_VERSION_PATCH);
}

void EnsureFolder(const QString& path)
{
    // The loop runs a second time only after a first attempt that failed with a connection error;
    // every other path returns or throws.
    for (int attempt = 1;; ++attempt) {
        const QFileInfo info(path);
        if (info.isDir())
            return;
        // A file standing at the path cannot become a folder.
        if (info.exists())
            throw AppError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
        // Cleared first so the errno read below belongs to this attempt and not to an earlier
        // call.
        errno = 0;
        if (MakeFolderDurably(path))
            return;
        // A share whose session dropped and that connects again by itself fails the request that
        // met the drop: looked at and made once more.
        if (attempt == 1 && IsConnectionErrno(errno))
            continue;
        // A disk that refuses it (full, read-only, failing) is said by its cause.
        const int err = errno;
        if (WriteCauseOfErrno(err) != WriteCause::Other)
            throw AppError(ErrorNumber::CannotWrite, QStringLiteral("The folder ") + QDir::toNativeSeparators(path) +
                                                         QStringLiteral(" could not be made:\r\n") +
                                                         WriteFailureText(path, err));
        throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found: ") + path);
    }
}

QString FileNameFromPath(const QString& path, const QString& newExtension)
{
    // Either separator counts; with none, cut is -1 and the whole trimmed path is the name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(cut + 1).trimmed();
    // The last four characters go without checking that they hold a dot: "Farm.hbk" with ".bak"
    // gives "Farm.bak", and "abc" stays "abc".
    if (!newExtension.isEmpty() && name.size() >= 4)
        name = name.left(name.size() - 4) + newExtension;
    return name;
}

void RemoveFolder(const QString& path)
{
    // An empty path is skipped rather than passed to rmdir.
    if (!path.isEmpty())
        QDir().rmdir(path);
}

void RenameFile(const QString& oldPath, const QString& newPath)
{
    if (!oldPath.isEmpty() && !newPath.isEmpty())
        RenameNoReplaceDurably(oldPath, newPath);
}

namespace {
QString fileTimeText(const QDateTime& time, const QString& dateFormat = ShortDateFormat())
{
    if (!time.isValid())
        return {};
    // Shown in local time, whatever time zone the file system reports.
    const QDateTime local = time.toLocalTime();
    return FormatShortDate(local.date(), dateFormat) + QLatin1Char(' ') +
           local.time().toString(QStringLiteral("hh:mm:ss"));
}
} // namespace

QString GetFileDateModified(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? fileTimeText(info.lastModified()) : QString();
}

QString GetFileDateModified(const QString& path, const QString& dateFormat)
{
    const QFileInfo info(path);
    return info.exists() ? fileTimeText(info.lastModified(), dateFormat) : QString();
}

QString GetFileDateCreated(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QDateTime born = info.birthTime();
    return fileTimeText(born.isValid() ? born : info.lastModified());
}

bool IsWindowsNT()
{
    return !qEnvironmentVariableIsEmpty("OS");
}

QString GetNameById(const QString& id)
{
    return GetFieldById(Schema::tree, id, QStringLiteral("name"));
}

const QStringList& PageKeys()
{
    static const QStringList keys{
        QStringLiteral("Individual"),  QStringLiteral("Journal"),    QStringLiteral("Health"),
        QStringLiteral("Family Tree"), QStringLiteral("Descendants"), QStringLiteral("Breeding"),
        QStringLiteral("Births"),      QStringLiteral("Sold Stock"), QStringLiteral("Shows"),
        QStringLiteral("Contacts"),    QStringLiteral("Finance"),    QStringLiteral("Reminders"),
    };
    return keys;
}

void ShowTreeTab(const QString& key)
{
    // A key in another case, such as "breeding", throws.
    if (!PageKeys().contains(key)) // exact: keys are compared with case
        throw AppError(35601, QStringLiteral("Element not found"));
    appEvents().showTreeTab(key);
}
