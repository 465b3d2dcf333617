#include "exchange/Backup.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/DurableFiles.h"
#include "core/DriveFaults.h"
#include "core/Errors.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/PictureRenames.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"
#include "core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct CopyFailure {
    int number;
    QString description;
    std::optional<WriteCause> cause = std::nullopt; // set when the copy could not be written
    int err = 0;                                     // the system's error number of that write
    QString target;                                  // the name the copy was to take, when that failed
};

int errorNumberFor(int err)
{
    switch (err) {
    case ENOENT:
        return ErrorNumber::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    case ENOSPC:
        return 61; // disk full
    default:
        return ErrorNumber::PathFileAccess;
    }
}

CopyFailure failureNow(const QString& what)
{
    const int err = errno;
    return {errorNumberFor(err), what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)),
            WriteCauseOf(what, err), err, what};
}

// A new hidden temporary file in folder (see core/Leftovers.h: a run cut short leaves it, and the
// next start removes it).
std::unique_ptr<QTemporaryFile> newTemporary(const QString& folder, std::optional<CopyFailure>& failure)
{
    auto out = std::make_unique<QTemporaryFile>(TemporaryTemplate(folder));
    if (!out->open()) {
        const int err = errno;
        failure = CopyFailure{ErrorNumber::PathFileAccess, out->errorString() + QStringLiteral(": ") + folder,
                              WriteCauseOf(folder, err), err};
        return nullptr;
    }
    return out;
}

bool finishTemporary(QTemporaryFile& out, QFileDevice::Permissions permissions, std::optional<CopyFailure>& failure,
                     const QString& folder)
{
    // Every copy is on the disk, its close checked, before it takes its name: a power cut or a
    // pulled stick after the box finds it whole, and a network disk that failed a write says so here.
    if (!out.flush() || !SyncFileData(out.handle())) {
        failure = failureNow(folder);
        return false;
    }
    out.setPermissions(permissions);
    return true;
}

// An SQLite file, or one that a journal may still change: such a file is copied through SQLite.
bool isSqliteFile(const QString& path)
{
    if (QFileInfo::exists(path + QStringLiteral("-journal")) || QFileInfo::exists(path + QStringLiteral("-wal")))
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// True when the SQLite file open in file holds as many bytes as its header says (when it says):
// a copy cut short, or a disk that dropped writes without saying so, is not.
bool wholeDatabaseFile(QFile& file)
{
    const qint64 size = file.size();
    QByteArray header(100, Qt::Uninitialized);
    if (size < 100 || ::pread(file.handle(), header.data(), 100, 0) != 100)
        return false;
    const auto number = [&header](int at) {
        return quint32(quint8(header[at])) << 24 | quint32(quint8(header[at + 1])) << 16 |
               quint32(quint8(header[at + 2])) << 8 | quint32(quint8(header[at + 3]));
    };
    if (!header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    const quint32 sizeField = quint32(quint8(header[16])) << 8 | quint8(header[17]);
    const quint32 pageSize = sizeField == 1 ? 65536 : sizeField; // 1 stands for 65,536
    // The size in the header counts only when the writer kept it current (its change counter).
    const quint32 pages = number(28);
    if (pages == 0 || number(24) != number(92))
        return true;
    return size >= qint64(pages) * pageSize;
}

// Copies source byte for byte into a new hidden temporary file in folder.
std::unique_ptr<QTemporaryFile> byteCopyToTemporary(const QString& source, const QString& folder,
                                                    std::optional<CopyFailure>& failure)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        // A share that dropped: its connection, not a file gone.
        if (PathCutOff(source)) {
            failure = CopyFailure{ErrorNumber::ReadFailed, DriveReadFailedText(source)};
            return nullptr;
        }
        failure = CopyFailure{in.error() == QFileDevice::OpenError && !QFileInfo::exists(source)
                                  ? ErrorNumber::FileNotFound
                                  : ErrorNumber::PathFileAccess,
                              in.errorString() + QStringLiteral(": ") + source};
        return nullptr;
    }
    std::unique_ptr<QTemporaryFile> out = newTemporary(folder, failure);
    if (!out)
        return nullptr;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) {
            // A regular file that cannot be read: the drive failed (EIO), the file is as it was.
            failure = CopyFailure{ErrorNumber::ReadFailed, DriveReadFailedText(source)};
            return nullptr;
        }
        if (got == 0)
            break;
        if (out->write(buffer.constData(), got) != got) {
            const int err = errno;
            failure = CopyFailure{errorNumberFor(err), out->errorString() + QStringLiteral(": ") + folder,
                                  WriteCauseOf(folder, err), err};
            return nullptr;
        }
    }
    if (!finishTemporary(*out, in.permissions(), failure, folder))
        return nullptr;
    return out;
}

// A file in write-ahead-log mode is more than its own bytes: SQLite's online backup copies it.
std::unique_ptr<QTemporaryFile> onlineBackupToTemporary(Database& from, const QString& source, const QString& folder,
                                                        std::optional<CopyFailure>& failure)
{
    std::unique_ptr<QTemporaryFile> out = newTemporary(folder, failure);
    if (!out)
        return nullptr;
    // SQLite reads the new copy's first page too: a drive that fails to read shows there first
    // when the copy is made on the herd's own drive.
    struct stat copyFile {};
    const bool copyKnown = ::stat(QFile::encodeName(out->fileName()).constData(), &copyFile) == 0;
    const auto copyReadsFailed = [&] {
        return copyKnown ? DriveFaultsOf(quint64(copyFile.st_dev), quint64(copyFile.st_ino)).failedReads : 0;
    };
    const quint64 copyReadsBefore = copyReadsFailed();
    QString why;
    const int rc = from.copyInto(out->fileName(), why);
    if (rc != SQLITE_OK) {
        // Damage met in the open herd is told as any statement's is; a read the drive failed is
        // the drive's failure, not the copy's.
        const AppError said = from.failed(why);
        if (said.number() != ErrorNumber::Database) {
            failure = CopyFailure{said.number(), said.description()};
            return nullptr;
        }
        if (copyReadsFailed() > copyReadsBefore) {
            struct stat herd {};
            const bool sameDrive = ::stat(QFile::encodeName(from.path()).constData(), &herd) == 0 &&
                                   herd.st_dev == copyFile.st_dev;
            failure = CopyFailure{ErrorNumber::ReadFailed, DriveReadFailedText(sameDrive ? from.path() : out->fileName())};
            return nullptr;
        }
        failure = CopyFailure{ErrorNumber::Database, why + QStringLiteral(": ") + source,
                              WriteCauseOfDatabaseText(why)};
        return nullptr;
    }
    // A herd whose file has gone is copied with the rights a new herd gets.
    const QFileDevice::Permissions rights = QFileInfo::exists(source)
                                                ? QFileInfo(source).permissions()
                                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!finishTemporary(*out, rights, failure, folder))
        return nullptr;
    return out;
}

// The connection of the open herd when source names its file (or named it, before another program
// moved or deleted it): the herd is copied from there and is never let go for a copy.
Database* openHerdAt(const QString& source)
{
    Database* open = app().dbMain.get();
    if (!open || !open->isOpen() || open->path().isEmpty())
        return nullptr;
    if (QFileInfo(open->path()).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return open;
    const QString canonical = QFileInfo(source).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(open->path()).canonicalFilePath() ? open : nullptr;
}

// The copy when its header and size agree; else none, with the failure said.
std::unique_ptr<QTemporaryFile> wholeCopy(std::unique_ptr<QTemporaryFile> out, const QString& source,
                                          const QString& folder, std::optional<CopyFailure>& failure)
{
    if (!out || wholeDatabaseFile(*out))
        return out;
    failure = CopyFailure{ErrorNumber::PathFileAccess,
                          QStringLiteral("The copy of ") + QDir::toNativeSeparators(source) + QStringLiteral(" in ") +
                              QDir::toNativeSeparators(folder) +
                              QStringLiteral(" is not whole: the disk did not keep all of it.")};
    return nullptr;
}

// Copies a data file as SQLite sees it: what a crash left half-written is rolled back before a
// byte is read, and the bytes are read under SQLite's read lock, which no other writer passes, so
// the copy is always one whole state of the herd.
std::unique_ptr<QTemporaryFile> snapshotToTemporary(const QString& source, const QString& folder,
                                                    std::optional<CopyFailure>& failure)
{
    // Only the writer may roll back; a file held elsewhere is read as it stands (and a journal
    // that still needs rolling back then fails the copy).
    std::shared_ptr<FileLock> lock;
    try {
        lock = LockDataFile(source);
    } catch (const AppError&) {
    }
    // The header says whether a write-ahead log belongs to the file (read before SQLite opens it:
    // closing another descriptor of the file would drop SQLite's locks on it).
    QFile header(source);
    const bool wal = header.open(QIODevice::ReadOnly) && header.read(20).mid(18, 2) == QByteArray("\x02\x02", 2);
    header.close();
    Database from;
    if (!(lock ? from.open(source) : from.openReadOnly(source))) {
        failure = from.lastErrorNumber() == ErrorNumber::ReadFailed
                      ? CopyFailure{ErrorNumber::ReadFailed, from.lastError()}
                      : CopyFailure{ErrorNumber::Database, from.lastError() + QStringLiteral(": ") + source};
        return nullptr;
    }
    try {
        if (wal)
            return onlineBackupToTemporary(from, source, folder, failure);
        Database::Transaction reading(from);
        // The first read takes the read lock and rolls back a hot journal. It reads the header
        // alone: a herd damaged inside is copied as it is, as any other file.
        from.scalar(QStringLiteral("PRAGMA schema_version"));
        std::unique_ptr<QTemporaryFile> out = byteCopyToTemporary(source, folder, failure);
        reading.commit();
        return wholeCopy(std::move(out), source, folder, failure);
    } catch (const AppError& e) {
        failure = CopyFailure{e.number(), e.number() == ErrorNumber::ReadFailed
                                              ? e.description()
                                              : e.description() + QStringLiteral(": ") + source};
        return nullptr;
    }
}

// True when the connection h reads its file through a write-ahead log.
bool walMode(sqlite3* h)
{
    sqlite3_stmt* statement = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        wal = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                  .compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
    sqlite3_finalize(statement);
    return wal;
}

// The open herd, copied from its connection: its file's own bytes under the connection's read
// lock, as a closed herd is copied, many times quicker than SQLite's online backup writing page by
// page. The online backup copies a herd in write-ahead-log mode (more than its own bytes), one
// with a change of this connection under way, and one whose file has gone from its place.
std::unique_ptr<QTemporaryFile> openHerdToTemporary(Database& from, const QString& source, const QString& folder,
                                                    std::optional<CopyFailure>& failure)
{
    bool ownBytes = false;
    try {
        ownBytes = sqlite3_get_autocommit(from.handle()) != 0 && from.stillAtPath();
    } catch (const AppError&) {
        // Said by the online backup, which meets the same failure.
    }
    // The read lock through SQLite's own interface, as the online backup reads: the first read takes
    // it. A read the drive fails is the copy's failure, said once by the copy as the online backup
    // says it; anything else (a lock held long elsewhere) is met again, and said, by the online backup.
    sqlite3* h = ownBytes ? from.handle() : nullptr;
    const auto run = [h](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
    struct stat herd {};
    const bool herdKnown = ::stat(QFile::encodeName(from.path()).constData(), &herd) == 0;
    const auto herdReadsFailed = [&] {
        return herdKnown ? DriveFaultsOf(quint64(herd.st_dev), quint64(herd.st_ino)).failedReads : 0;
    };
    const quint64 herdReadsBefore = herdReadsFailed();
    if (!h || run("BEGIN") != SQLITE_OK || run("PRAGMA schema_version") != SQLITE_OK) {
        if (h && !sqlite3_get_autocommit(h))
            run("ROLLBACK");
        if (h && herdReadsFailed() > herdReadsBefore) {
            failure = CopyFailure{ErrorNumber::ReadFailed, DriveReadFailedText(from.path())};
            return nullptr;
        }
        return onlineBackupToTemporary(from, source, folder, failure);
    }
    // Another tool may have switched the file to a log meanwhile: the connection knows it only now.
    if (walMode(h)) {
        from.commitOn(h);
        return onlineBackupToTemporary(from, source, folder, failure);
    }
    std::unique_ptr<QTemporaryFile> out = byteCopyToTemporary(from.path(), folder, failure);
    from.commitOn(h); // nothing was written: only the read lock ends
    return wholeCopy(std::move(out), source, folder, failure);
}

// Copies source into a new hidden temporary file in folder, on the disk before it returns; the file is
// removed again unless the caller keeps it.
std::unique_ptr<QTemporaryFile> copyToTemporary(const QString& source, const QString& folder,
                                                std::optional<CopyFailure>& failure)
{
    if (Database* open = openHerdAt(source))
        return openHerdToTemporary(*open, source, folder, failure);
    // A pipe would make the copy wait for ever, a device never ends.
    try {
        CheckRegularFile(source, QStringLiteral("The file ") + QDir::toNativeSeparators(source) +
                                     QStringLiteral(" could not be copied."));
    } catch (const AppError& e) {
        failure = CopyFailure{e.number(), e.description()};
        return nullptr;
    }
    if (isSqliteFile(source))
        return snapshotToTemporary(source, folder, failure);
    return byteCopyToTemporary(source, folder, failure);
}

std::optional<CopyFailure> putInPlace(QTemporaryFile& temporary, const QString& target)
{
    temporary.close();
    // The rename replaces an existing target in one step: readers see the old file or the new one.
    if (!RenameDurably(temporary.fileName(), target))
        return failureNow(target);
    temporary.setAutoRemove(false);
    return std::nullopt;
}

std::optional<CopyFailure> copyFile(const QString& source, const QString& target)
{
    const QFileInfo info(target);
    std::optional<CopyFailure> failure;
    std::unique_ptr<QTemporaryFile> temporary =
        copyToTemporary(source, info.absolutePath(), failure);
    if (!temporary)
        return failure;
    return putInPlace(*temporary, target);
}

// SQLite's words stay in the error log: the box names the file and says it could not be read, or
// why the copy could not be written.
QString copyFailureText(const CopyFailure& failure, const QString& source)
{
    // A stick that refuses the file's name (a "*" on a FAT or exFAT disk) takes every other file.
    if (const QString refused = failure.target.isEmpty() ? QString() : RefusedNameText(failure.target, failure.err);
        !refused.isEmpty())
        return QStringLiteral("The copy could not be written: ") + refused;
    if (failure.cause && (*failure.cause != WriteCause::Other || failure.err != 0))
        return QStringLiteral("The copy could not be written: ") +
               (*failure.cause != WriteCause::Other
                    ? WriteCauseText(*failure.cause)
                    : QStringLiteral("the system refused it (") + QString::fromLocal8Bit(std::strerror(failure.err)) +
                          QStringLiteral(")."));
    return failure.number == ErrorNumber::Database ? QStringLiteral("The file ") + QDir::toNativeSeparators(source) +
                                                         QStringLiteral(" could not be read as a data file.")
                                                   : failure.description;
}

void showCopyFailure(const CopyFailure& failure, const QString& source)
{
    if (failure.number == ErrorNumber::ReadFailed) {
        MsgBox(failure.description, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, DriveReadFailedTitle());
        return;
    }
    MsgBox(QString::number(failure.number) + kCrLf + copyFailureText(failure, source), Prompt::Buttons::Ok,
           Prompt::Icon::Critical, QStringLiteral("Error #CF001"));
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The plain files of folder that match pattern, in name order (fileList is left empty).
QStringList filesIn(const QString& folder, const QString& pattern)
{
    GetFileList(folder, pattern);
    QStringList names;
    for (const QString& name : app().fileList.mid(1)) {
        if (QFileInfo(folder + name).isFile())
            names << name;
    }
    app().fileList = QStringList{QString()};
    return names;
}

// Month names are the English three letters in every desktop language: the names are read back.
QString monthText(const QDate& day, const QString& format)
{
    return QLocale::c().toString(day, format);
}

// The data file closed for a copy, to be opened again after it; empty when none was open.
QString closedDataFile;
std::shared_ptr<FileLock> closedLock; // the closed herd's lock, held until it is open again

void closeDataFile()
{
    closedDataFile = app().dbMain ? app().dataFileName : QString();
    // The herd stays locked while it is closed for the copy: no other program takes it meanwhile,
    // and opening it again needs no new lock file (a disk that became read-only takes none).
    try {
        closedLock = closedDataFile.isEmpty() ? nullptr : LockDataFile(closedDataFile);
    } catch (const AppError&) {
        closedLock.reset();
    }
    CloseDatabase();
}

// The pictures a restore carries to the names it gives back (core/PictureRenames.h,
// PlanRestoredPictures): recorded before the herd is replaced, so that a cut after the replacement
// finishes them at the next start, and renamed once it is in place.
class RestoredPictures {
public:
    RestoredPictures(const QString& target, const QString& copy) : m_plans(PlanRestoredPictures(target, copy))
    {
        for (PictureRenamePlan& plan : m_plans)
            m_asides += SetPicturesAside(plan);
        try {
            RecordPictureRenames(m_plans);
            m_recorded = true;
        } catch (const AppError& e) {
            MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Replace file"));
        }
    }
    // False when the record could not be written (said): nothing is replaced then.
    bool recorded() const { return m_recorded; }
    void forget() { ForgetPictureRenames(m_plans); }
    // Renames the files; what the restore's box adds of them.
    QString apply()
    {
        const QStringList failed = ApplyPictureRenamesLogged(m_plans);
        QString text;
        if (!m_asides.isEmpty())
            text += kCrLf + kCrLf +
                    QStringLiteral("These pictures of no animal of the restored herd had a restored name's file name and "
                                   "were moved aside:") +
                    kCrLf + FirstFewLines(m_asides, 10);
        if (!failed.isEmpty())
            text += kCrLf + kCrLf + QStringLiteral("These pictures could not be renamed with their animals:") + kCrLf +
                    FirstFewLines(failed, 10);
        return text;
    }

private:
    QList<PictureRenamePlan> m_plans;
    QStringList m_asides;
    bool m_recorded = false;
};

// Opens the data file closed for the restore again (its windows closed before it was left). When
// it does not open the user is told why, once, and the start screen takes the main window's place.
bool reopenDataFile()
{
    const QString path = closedDataFile;
    closedDataFile.clear();
    const std::shared_ptr<FileLock> lock = std::move(closedLock);
    closedLock.reset();
    if (path.isEmpty() || app().dbMain)
        return true;
    if (OpenDataFile(path, app().dbMain))
        return true;
    WriteErrorLog(QStringLiteral("Reopen after copy: ") + path);
    if (!LastOpenFailureShown())
        MsgBox(OpenFailureMessage(QStringLiteral("Brevalon could not open this data file again:") + kCrLf +
                                  QDir::toNativeSeparators(path)) +
                   kCrLf + kCrLf + QStringLiteral("Please choose a data file on the start screen."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    appEvents().unloadMainWindow();
    appEvents().showStartScreen();
    return false;
}

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString BackupFolder()
{
    return app().dataFolder + QStringLiteral("DataBk/");
}

QString BackupDayFolder(const QDate& day)
{
    return BackupFolder() + monthText(day, QStringLiteral("yyyy-MMM-dd")) + QLatin1Char('/');
}

QString BackupFileName(const QString& dataFile, const QDateTime& at)
{
    const QString name = FileNameFromPath(dataFile);
    const QTime time = at.time();
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString when = QStringLiteral(" (") + monthText(at.date(), QStringLiteral("MMM dd")) + QStringLiteral(" at ") +
                         QString::number(hour) + QLatin1Char('-') +
                         QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0')) +
                         (time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm")) + QStringLiteral(").cav");
    // A herd whose name nearly fills the system's 255 bytes gets a shorter stem, cut between letters,
    // leaving room for a second backup's " (99)" in the same minute and for SQLite's "-journal"
    // beside the copy when it is opened.
    constexpr qsizetype kLongestName = 255 - 5 - 8;
    return CutToFileNameBytes(name.left(name.size() - 4), kLongestName - QFile::encodeName(when).size()) + when;
}

QString FreeFilePath(const QString& folder, const QString& name)
{
    const QString dir = withSlash(folder);
    const QFileInfo plain(dir + name);
    if (!plain.exists() && !plain.isSymLink())
        return dir + name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = dir + stem + QStringLiteral(" (%1)").arg(n) + extension;
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
}

QString CopyFolderName(const QDate& day)
{
    return QStringLiteral("Brevalon ") + monthText(day, QStringLiteral("dd-MMM-yyyy"));
}

QByteArray RestoreInstructions(const QDate& day)
{
    const QStringList lines{
        QStringLiteral("WARNING - RESTORING FROM THIS FOLDER WILL RETURN YOUR PROGRAM TO ") +
            monthText(day, QStringLiteral("dd-MMM-yyyy")),
        QStringLiteral("ALL DATA SAVED SINCE THIS DATE WILL BE OVERWRITTEN!"),
        QString(),
        QStringLiteral("1) Make sure the Brevalon program is installed on your computer. "),
        QStringLiteral("   If not, install from your CD first."),
        QStringLiteral("2) Close the Brevalon program."),
        QStringLiteral("3) Copy files from this folder to the Brevalon folder inside your Documents folder -"),
        QStringLiteral("   (My)Documents\\Brevalon\\ "),
        QStringLiteral("4) Choose YES to overwrite your files when prompted."),
        QStringLiteral("5) Re-open your program. Your data and pictures will be restored."),
    };
    return (QLatin1Char('"') + lines.join(kCrLf) + QLatin1Char('"') + kCrLf).toUtf8();
}

QString CopyFileSaying(const QString& source, const QString& target)
{
    const std::optional<CopyFailure> failure = copyFile(source, target);
    if (!failure)
        return {};
    WriteErrorLog(QStringLiteral("CopyFileConfirm ") + QString::number(failure->number) + QStringLiteral(" - ") +
                  failure->description);
    return copyFailureText(*failure, source);
}

bool CopyFileConfirm(const QString& source, const QString& target, bool ask)
{
    const QFileInfo existing(target);
    if (ask && (existing.exists() || existing.isSymLink())) {
        const Prompt::Answer answer =
            MsgBox(QStringLiteral("Do you want to overwrite ") + target + QLatin1Char('?'), Prompt::Buttons::OkCancel,
                   Prompt::Icon::None, QStringLiteral("File already exists"));
        if (answer != Prompt::Answer::Ok)
            return true;
    }
    const std::optional<CopyFailure> failure = copyFile(source, target);
    if (!failure)
        return true;
    WriteErrorLog(QStringLiteral("CopyFileConfirm ") + QString::number(failure->number) + QStringLiteral(" - ") +
                  failure->description);
    if (ask)
        showCopyFailure(*failure, source);
    return false;
}

QString CopyHerdToNewFile(const QString& source, const QString& target)
{
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink())
        return QStringLiteral("File already exists");
    std::optional<CopyFailure> failure;
    std::unique_ptr<QTemporaryFile> temporary = copyToTemporary(source, info.absolutePath(), failure);
    if (temporary) {
        temporary->close();
        temporary->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A link takes no name that is already there, as a rename would; a disk without links
        // (a FAT stick) gets the rename, the name having been found free.
        if (LinkDurably(temporary->fileName(), target))
            return {};
        if ((errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) && !QFileInfo::exists(target) &&
            RenameDurably(temporary->fileName(), target)) {
            temporary->setAutoRemove(false);
            return {};
        }
        failure = failureNow(target);
    }
    WriteErrorLog(QStringLiteral("CopyHerdToNewFile ") + QString::number(failure->number) + QStringLiteral(" - ") +
                  failure->description);
    return copyFailureText(*failure, source);
}

void MakeFolderSafe(const QString& path)
{
    QDir().mkpath(path);
}

void MakeBackupFolder()
{
    MakeFolderSafe(BackupFolder());
}

namespace {

// The data files of folder by name: the open herd among them even when another program moved or
// deleted its file (or the whole folder) meanwhile, since it is copied from its connection.
QStringList dataFilesIn(const QString& folder)
{
    QStringList names = filesIn(folder, QStringLiteral("*.cav"));
    if (app().dbMain && app().dbMain->isOpen() && !QFileInfo::exists(app().dataFileName) &&
        QDir::cleanPath(QFileInfo(app().dataFileName).absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath()))
        names << QFileInfo(app().dataFileName).fileName();
    return names;
}

// Copies every data file into today's backup folder; report gets the names copied. What failed is
// said in a box, or with failedText put there for the caller's one box.
bool backupEveryDataFile(QString& report, QString* failedText = nullptr)
{
    const auto say = [failedText](const QString& text) {
        if (failedText)
            *failedText = text;
        else
            MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
    };
    const QDateTime now = app().clock().now();
    const QString day = BackupDayFolder(now.date());
    const QString problem = QStringLiteral("File copy unsuccsessful.") + kCrLf +
                            QStringLiteral("A problem has occurred with the backup process.") + kCrLf + kCrLf;
    try {
        EnsureFolder(day);
    } catch (const AppError& e) {
        // A disk that refuses the folder is said once, by its cause; anything else in the way is
        // said by each file that cannot be copied there.
        if (e.number() == ErrorNumber::CannotWrite) {
            say(problem + e.description());
            return false;
        }
    }
    // Copies an earlier backup left unfinished go before this one lists anything.
    const QDir backups(BackupFolder());
    for (const QString& folder : backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        RemoveLeftovers(backups.filePath(folder));
    QStringList failed;
    for (const QString& name : dataFilesIn(app().dataFolder)) {
        const QString target = FreeFilePath(day, BackupFileName(name, now));
        const QString why = CopyFileSaying(app().dataFolder + name, target);
        if (why.isEmpty())
            report += name + kCrLf;
        else
            failed << name + QStringLiteral(" - ") + why;
    }
    if (!failed.isEmpty()) {
        say(problem + QStringLiteral("These files were not backed up:") + kCrLf + failed.join(kCrLf));
        return false;
    }
    return true;
}

void offerBackupFolder(const QString& report)
{
    const Prompt::Answer answer =
        MsgBox(QStringLiteral("The following database files have been backed up") + kCrLf +
                   QStringLiteral("in your program's DataBk folder:") + kCrLf + report + kCrLf +
                   QStringLiteral("Would you like to view the results?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Backup successful"));
    if (answer == Prompt::Answer::Yes)
        ShowFolder(BackupFolder(), QStringLiteral("Backup successful"));
}

} // namespace

bool BackupToDataBk(bool showResult)
{
    QString report;
    if (!backupEveryDataFile(report))
        return false;
    if (showResult)
        offerBackupFolder(report);
    return true;
}

bool BackupDatabase(bool showResult)
{
    // The open herd stays open: it is copied from its own connection, so that nothing can keep it
    // from opening again, and its windows keep what was typed in them.
    MakeBackupFolder();
    QString report;
    QString failedText;
    const bool copied = backupEveryDataFile(report, &failedText);
    if (!copied && !failedText.isEmpty())
        MsgBox(failedText, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
    if (copied && showResult)
        offerBackupFolder(report);
    return copied;
}

bool CopyDataFolder(const QString& destFolder, const QString& srcFolder, bool fullCopy, bool report)
{
    const QString dest = withSlash(destFolder);
    const QString src = withSlash(srcFolder);
    QStringList failed;
    QString problem;
    // Each file that could not be copied, with why.
    const auto copyOne = [&failed](const QString& from, const QString& to, const QString& shown) {
        const QString why = CopyFileSaying(from, to);
        if (!why.isEmpty())
            failed << shown + QStringLiteral(" - ") + why;
    };
    const auto copyAll = [&copyOne](const QString& from, const QString& to, const QString& label) {
        for (const QString& name : filesIn(from, QStringLiteral("*.*")))
            copyOne(from + name, to + name, label + name);
    };
    try {
        EnsureFolder(dest);
        const QString pictures = PictureFolderIn(QString());
        const QStringList folders{dest, dest + pictures, dest + QStringLiteral("images")};
        for (const QString& folder : folders)
            RemoveLeftovers(folder);
        NoteCopyFolders(folders);
        for (const QString& name : dataFilesIn(src)) {
            const QFileInfo there(dest + name);
            if (!fullCopy && (there.exists() || there.isSymLink()))
                continue; // a data file already there stays as it is
            copyOne(src + name, dest + name, name);
        }
        EnsureFolder(dest + pictures);
        copyAll(src + pictures, dest + pictures, pictures);
        if (fullCopy) {
            EnsureFolder(dest + QStringLiteral("images"));
            const QString images = app().imagesFolder.isEmpty() ? app().appDataFolder + QStringLiteral("images/")
                                                                : withSlash(app().imagesFolder);
            copyAll(images, dest + QStringLiteral("images/"), QStringLiteral("images/"));
            SaveFile readMe(dest + QStringLiteral("READ ME - HOW TO RESTORE.txt"));
            if (!readMe.open(QIODevice::WriteOnly) || readMe.write(RestoreInstructions(app().clock().today())) < 0 ||
                !readMe.commit()) {
                WriteErrorLog(QStringLiteral("CopyDataFolder ") + readMe.errorString() + QStringLiteral(": ") + dest);
                failed << QStringLiteral("READ ME - HOW TO RESTORE.txt - The copy could not be written: ") +
                              WriteFailureText(dest, 0, readMe.errorString());
            }
        }
    } catch (const AppError& e) {
        // A folder that cannot be made: its cause in words where the system gave one.
        problem = e.number() == ErrorNumber::CannotWrite ? e.description()
                                                         : QString::number(e.number()) + QStringLiteral(" - ") + e.description();
        WriteErrorLog(QStringLiteral("CopyDataFolder ") + problem);
    }
    DropCopyFolders();
    const bool ok = problem.isEmpty() && failed.isEmpty();
    if (!report)
        return ok;
    if (ok) {
        MsgBox(QStringLiteral("Your data and pictures have been copied to : ") + kCrLf + dest, Prompt::Buttons::Ok,
               Prompt::Icon::Information, QStringLiteral("Copy Successful"));
    } else {
        QString text = QStringLiteral("An error has occured which prevented your backup being made. ") + kCrLf;
        if (!problem.isEmpty())
            text += kCrLf + problem;
        if (!failed.isEmpty())
            text += kCrLf + QStringLiteral("These files were not copied:") + kCrLf + failed.join(kCrLf);
        MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Copy Failed"));
    }
    return ok;
}

bool CopyDataToFolder(const QString& folder)
{
    const QString target = withSlash(folder) + CopyFolderName(app().clock().today()) + QLatin1Char('/');
    return CopyDataFolder(target, app().dataFolder, true, true);
}

QString RestoreTargetPath(const QString& chosen)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + QStringLiteral(".cav");
}

bool RestoreBackupFile(const QString& backup, const QString& chosen)
{
    // An empty backup is a copy that never reached the disk: the advice to restore a backup of it
    // would send the user round in a circle.
    if (const QFileInfo chosenBackup(backup); chosenBackup.isFile() && chosenBackup.size() == 0) {
        MsgBox(QStringLiteral("This backup file is empty (0 bytes):") + kCrLf + QDir::toNativeSeparators(backup) + kCrLf +
                   kCrLf + QStringLiteral("It holds no herd and cannot be restored. Choose another backup.") + kCrLf +
                   QStringLiteral("Nothing was replaced."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Empty data file"));
        return false;
    }
    // The one check of the backup, in full, before anything is closed, copied or replaced.
    if (!PassHerdGate(backup, HerdCheck::Full, QStringLiteral("Replace file"), backup,
                      QStringLiteral("Nothing was replaced.")))
        return false;
    // A herd that is a symbolic link (to another disk, say) is restored into the file the link names:
    // the link stays, and nothing is left behind with the old herd in it.
    QString target = chosen;
    if (const QFileInfo link(chosen); link.isSymLink()) {
        const QString named = link.exists() ? link.canonicalFilePath() : link.symLinkTarget();
        if (!named.isEmpty())
            target = named;
    }
    const QString inUse = app().dbMain ? app().dataFileName : QString();
    const bool replacesInUse = !inUse.isEmpty() && samePath(inUse, target);
    // A restore over the open herd leaves it: its windows go first, and a user who cancels keeps it.
    // Any other herd open stays open.
    if (replacesInUse) {
        if (!LeaveHerd())
            return false;
        closeDataFile();
    }
    const QFileInfo info(target);
    // A herd another copy of the program or another computer holds is not replaced under it.
    std::shared_ptr<FileLock> targetLock;
    if (info.exists()) {
        try {
            targetLock = LockDataFile(target);
        } catch (const AppError& e) {
            // A folder that takes no locks is no other program's doing.
            MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                   e.number() == ErrorNumber::FileInUse ? QStringLiteral("Data file in use") : QStringLiteral("Replace file"));
            reopenDataFile();
            return false;
        }
    }
    RemoveLeftovers(info.absolutePath());
    std::optional<CopyFailure> failure;
    std::unique_ptr<QTemporaryFile> copy = copyToTemporary(backup, info.absolutePath(), failure);
    bool restored = false;
    if (!copy) {
        showCopyFailure(*failure, backup);
    } else if (!SettleJournal(target)) {
        // A journal left there by an interrupted write belongs to the file there now: it would be
        // rolled back into the restored file.
        MsgBox(QStringLiteral("The file ") + chosen +
                   QStringLiteral(" is still being repaired by the database and cannot be replaced now.") + kCrLf +
                   QStringLiteral("Nothing was replaced."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Replace file"));
    } else if (RestoredPictures pictures(target, copy->fileName()); pictures.recorded()) {
        copy->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        failure = putInPlace(*copy, target);
        targetLock.reset();
        if (failure) {
            pictures.forget();
            showCopyFailure(*failure, backup);
        } else {
            restored = true;
            // The copy of a herd just checked in full: opening it needs no second check.
            NoteHerdChecked(target);
            WriteSaveLog(QStringLiteral("Restored ") + target + QStringLiteral(" from ") + backup);
            MsgBox(QStringLiteral("Backup file restored.") + pictures.apply(), Prompt::Buttons::Ok,
                   Prompt::Icon::Information, QStringLiteral("Operation Completed"));
            if (replacesInUse && reopenDataFile()) {
                // The main window loads afresh on the restored data.
                if (app().mainFormLoaded) {
                    appEvents().unloadMainWindow();
                    appEvents().showMainWindow();
                }
                return true;
            }
        }
    }
    copy.reset();
    reopenDataFile();
    return restored;
}

QString GetWindowsUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    QByteArray buffer(int(size), '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name).trimmed();
    return {};
}

QString RemovableMediaFolder()
{
    const QString user = GetWindowsUserName();
    if (user.isEmpty() || user.contains(QLatin1Char('/')) || user == QLatin1String("..") ||
        user == QLatin1String("."))
        return {};
    for (const QString& root : {QStringLiteral("/run/media/"), QStringLiteral("/media/")}) {
        if (QFileInfo(root + user).isDir())
            return root + user;
    }
    return {};
}
