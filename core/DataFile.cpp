#include "core/DataFile.h"

#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/DriveFaults.h"
#include "core/DurableFiles.h"
#include "core/Errors.h"
#include "core/IntegrityCheck.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
#include "core/OwnFile.h"
#include "core/PictureRenames.h"
#include "core/Prompt.h"
#include "core/RecentList.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/UserSettings.h"
#include "core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>
#include <sys/stat.h>
#include <utility>

namespace {

const QString kExtension = QStringLiteral(".cav");

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}


} // namespace

QString CleanDataFileName(const QString& name)
{
    QString clean;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            continue;
        clean += (c == QLatin1Char(' ') || c == QLatin1Char('/')) ? QLatin1Char('_') : c;
    }
    while (clean.contains(QStringLiteral("..")))
        clean.replace(QStringLiteral(".."), QStringLiteral("."));
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    while (clean.endsWith(QLatin1Char('.')))
        clean.chop(1);
    return clean;
}

QString PathInsideFolder(const QString& folder, const QString& fileName)
{
    const bool plain = !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !hasControlCharacter(fileName) &&
                       !fileName.startsWith(QLatin1Char('.')) && !fileName.contains(QStringLiteral(".."));
    const QString path = QDir(folder).absoluteFilePath(fileName);
    if (!plain || QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(folder).absolutePath()))
        throw AppError(ErrorNumber::BadFileName, QStringLiteral("Bad file name or number"));
    return path;
}

void CheckJournalNameFits(const QString& fileName)
{
    if ((fileName + QStringLiteral("-journal")).toUtf8().size() > 255)
        throw AppError(ErrorNumber::BadFileName, QStringLiteral("Bad file name or number: the name is too long"));
}

void CreateNewDatabase()
{
    try {
        const QString question = QStringLiteral("Please enter a unique name for your new data file:\r\n"
                                                "(example - Rabbits or Poodles or My Cavies etc.)");
        QString answer = InputBox(question, QStringLiteral("Create Database"));
        const QString name = CleanDataFileName(answer);
        if (name.isEmpty()) {
            MsgBox(QStringLiteral("You must enter a name for your new database file or use the FIND button to open "
                                  "an existing file."),
                   Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
            appEvents().showStartScreen();
            return;
        }
        // The open herd's windows go before a file is made: a user who cancels keeps the herd and
        // finds no new file.
        if (!LeaveHerd())
            return;
        // dataFileName changes only when the new file opens: the open file keeps its own name.
        QString fileName = name + kExtension;
        while (!CreateDatabaseFile(fileName)) {
            // What was typed is offered again, to change or to try once the folder takes it.
            answer = InputBox(question, QStringLiteral("Create Database"), answer);
            const QString again = CleanDataFileName(answer);
            if (again.isEmpty())
                return;
            fileName = again + kExtension;
        }
        const QString path = app().dataFolder + fileName;
        if (!OpenDataFile(path, app().dbMain)) {
            if (!LastOpenFailureShown())
                MsgBox(OpenFailureMessage(QStringLiteral("Error opening ") + ShownName(path)), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                   QStringLiteral("Error"));
            appEvents().showStartScreen();
            return;
        }
        appEvents().unloadStartScreen();
        appEvents().unloadMainWindow();
        appEvents().showMainWindow();
        appEvents().showSetupWizard();
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Make Database Error "));
    }
}

bool CreateDatabaseFile(const QString& fileName, const QString& folder)
{
    const QString dir = folder.isEmpty() ? app().dataFolder : folder;
    QString path;
    bool made = false;
    try {
        path = PathInsideFolder(dir, fileName);
        CheckJournalNameFits(fileName);
        // A journal left there would be rolled back into the new file.
        for (const QString& side : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (QFileInfo::exists(path + side))
                throw AppError(ErrorNumber::FileAlreadyExists, QStringLiteral("File already exists: ") + path + side);
        }
        if (!QFileInfo(dir).isDir())
            throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
        const auto taken = [&path] { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
        const auto alreadyThere = [] { return AppError(ErrorNumber::FileAlreadyExists, QStringLiteral("File already exists")); };
        // A folder that takes no file (no room, no rights, a failing drive) is said in the program's words.
        const auto refused = [&path, &dir](WriteCause cause, const QString& why) {
            if (cause == WriteCause::Other && !QFileInfo(dir).isWritable())
                cause = WriteCause::NoRights;
            if (cause == WriteCause::Other)
                return AppError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error: ") + why);
            return AppError(ErrorNumber::CannotWrite,
                            QStringLiteral("Brevalon could not make the new data file ") +
                                QDir::toNativeSeparators(QFileInfo(path).fileName()) + QStringLiteral(" in the folder ") +
                                QDir::toNativeSeparators(QDir(dir).absolutePath()) + QStringLiteral(":\r\n") +
                                (cause == WriteCause::NoRights
                                     ? QStringLiteral("Brevalon has no rights to write there (the folder is read-only).")
                                     : WriteCauseText(cause)));
        };
        const auto noAccess = [&refused, &path](const QString& why) {
            return refused(WriteCauseOf(path, errno, why), why);
        };
        if (taken())
            throw alreadyThere();
        // Made whole under a short hidden name of the program's own (a leftover the next start removes
        // if this is cut off, and whose journal fits whatever the user's name), then linked into place, which never replaces a file of that name.
        QTemporaryFile hidden(TemporaryTemplate(dir));
        if (!hidden.open())
            throw noAccess(hidden.errorString());
        hidden.close();
        Database db;
        try {
            if (!db.open(hidden.fileName()))
                throw AppError(db.lastErrorNumber() ? db.lastErrorNumber() : int(ErrorNumber::Database), db.lastError());
            // Marks the file as ours and writes SQLite's header, so the new file is a database at once,
            // and makes its tables: a file that could not take them all is never put in place.
            db.exec(QStringLiteral("PRAGMA application_id = %1").arg(Schema::kApplicationId));
            CheckDatabase(db, false, false);
            db.close();
        } catch (const AppError& e) {
            // A folder that takes no locks is said of the new herd's name, not of the hidden one.
            if (e.number() == ErrorNumber::LockFailed)
                throw AppError(ErrorNumber::LockFailed, NoLocksText(path));
            const WriteCause cause = e.number() == ErrorNumber::CannotWrite
                                         ? db.lastWriteCause()
                                         : WriteCauseOfDatabaseText(e.description()).value_or(WriteCause::Other);
            const AppError named = refused(cause, e.description());
            throw named.number() == ErrorNumber::CannotWrite ? named : e;
        }
        if (!LinkDurably(hidden.fileName(), path)) {
            if (errno == EEXIST)
                throw alreadyThere();
            if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
                throw noAccess(QString::fromLocal8Bit(std::strerror(errno)));
            // A file system without links: the file is copied in place. NewOnly is atomic: an
            // existing file (or a link of that name) is never opened or changed.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw taken() ? alreadyThere() : noAccess(file.errorString());
            made = true;
            QFile whole(hidden.fileName());
            if (!whole.open(QIODevice::ReadOnly) || file.write(whole.readAll()) != whole.size() || !file.flush())
                throw noAccess(file.errorString());
        }
        return true;
    } catch (const AppError& e) {
        if (made)
            QFile::remove(path); // only the file this call made
        ReportError(e, QString());
        return false;
    }
}

bool JournalPending(const QString& path)
{
    QFile journal;
    char first = 0;
    if (OpenRegularFile(journal, path + QStringLiteral("-journal"), QIODevice::ReadOnly) == FileKind::Regular &&
        journal.read(&first, 1) == 1 && first != 0 &&
        QFileInfo(path).size() > 0)
        return true;
    return QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

bool SettleJournal(const QString& path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-journal")) && !QFileInfo::exists(path + QStringLiteral("-wal")))
        return true;
    Database db;
    if (db.openNoWait(path)) {
        try {
            // The first read is where SQLite rolls back a hot journal.
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        } catch (const AppError&) {
            // Busy or unreadable: what is left beside the file tells.
        }
        db.close();
    }
    return !JournalPending(path);
}

void SetDatabasePassword(const QString& path, const QString& newPassword, const QString& oldPassword)
{
    Q_UNUSED(path);
    Q_UNUSED(newPassword);
    Q_UNUSED(oldPassword);
}

namespace {
bool lastOpenFailureShown = false;
QString lastOpenFailureReason; // in the program's words, for the caller's box

// The file as this program last closed it: its herd identity (its place on disk when it has none),
// size, modification and change times and SQLite's change counter. Opening it again unchanged (the
// next start, or a backup closing the herd for its copy) needs no new check of its pages: anything
// that wrote to it since changes one of these, and no program can set a file's change time back. The prints of the last few herds closed
// are kept in the program's data folder, so that a start does not read a large herd whole first.
constexpr int kClosedFilesKept = 20;

QByteArray fingerprintOf(const QString& path)
{
    QFile file;
    struct stat st {};
    if (OpenRegularFile(file, path, QIODevice::ReadOnly) != FileKind::Regular || ::fstat(file.handle(), &st) != 0)
        return {};
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return {};
    // The herd's identity (SQLite's user_version, at 60) in place of the file's device and inode,
    // which a network share gives anew at each mount; a herd without one is known by them still.
    const QByteArray identity = header.mid(60, 4);
    QByteArray print = identity == QByteArray(4, '\0')
                           ? QByteArray::number(qint64(st.st_dev)) + ':' + QByteArray::number(qint64(st.st_ino))
                           : QByteArray("herd:") + identity;
    for (const qint64 v : {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                           qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)})
        print.append(reinterpret_cast<const char*>(&v), sizeof v);
    // The computer too: a shared folder's files seen from another computer are not these prints.
    return (print + header.mid(24, 4) + ThisMachineId().toUtf8() + QSysInfo::machineHostName().toUtf8())
        .toHex(); // counter at 24
}

QString closedFilesPath(const QString& programFolder)
{
    return programFolder.isEmpty() ? QString() : programFolder + QStringLiteral(".closed-herds");
}

// Lines of "print<TAB>path", the latest first.
QList<QByteArray> closedFiles(const QString& list)
{
    if (list.isEmpty())
        return {};
    const std::optional<QByteArray> text = ReadOwnFile(list);
    return text ? text->split('\n') : QList<QByteArray>();
}

// A herd in doubt (damage met while it was open, or another program wrote into it) is noted with
// "?" in place of its print: its next open runs the full check.
const QByteArray kDoubted = QByteArrayLiteral("?");

void rememberClosed(const QString& programFolder, const QString& path, bool trusted = true)
{
    const QString list = closedFilesPath(programFolder);
    if (list.isEmpty() || path.isEmpty())
        return;
    const QByteArray print = !trusted ? kDoubted : JournalPending(path) ? QByteArray() : fingerprintOf(path);
    const QByteArray tail = '\t' + QFile::encodeName(path);
    QByteArray text = print.isEmpty() ? QByteArray() : print + tail + '\n';
    int kept = 1;
    for (const QByteArray& line : closedFiles(list)) {
        if (!line.isEmpty() && !line.endsWith(tail) && kept++ < kClosedFilesKept)
            text += line + '\n';
    }
    // Only speed hangs on it: a list that cannot be written means the next open checks the file.
    if (!OwnFileReplaceable(list))
        return;
    SaveFile f(list);
    if (f.open() && f.write(text) == text.size())
        f.commit();
}

enum class ClosedNote { None, Unchanged, Doubted };

ClosedNote closedNote(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    const QByteArray tail = '\t' + QFile::encodeName(real);
    for (const QByteArray& line : closedFiles(closedFilesPath(app().appDataFolder))) {
        if (line.endsWith(tail)) {
            const QByteArray print = line.left(line.size() - tail.size());
            if (print == kDoubted)
                return ClosedNote::Doubted;
            return !print.isEmpty() && !JournalPending(path) && fingerprintOf(path) == print ? ClosedNote::Unchanged
                                                                                              : ClosedNote::None;
        }
    }
    return ClosedNote::None;
}

} // namespace

void CloseDataFileConnection(Database& db, const QString& programFolder)
{
    const QString path = QFileInfo(db.path()).canonicalFilePath();
    // Asked before the connection goes: what it met, and whether the file is as it left it.
    const bool trusted = !db.faultMet() && !db.changedElsewhere();
    db.close();
    rememberClosed(programFolder, path, trusted);
}

bool UnchangedSinceClosed(const QString& path)
{
    return closedNote(path) == ClosedNote::Unchanged;
}

void CheckRegularFile(const QString& path, const QString& refusal)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        throw AppError(ErrorNumber::NotDataFile, refusal + QStringLiteral(" It is a folder."));
    if (!S_ISREG(st.st_mode))
        throw AppError(ErrorNumber::NotDataFile, refusal + QStringLiteral(" It is a pipe or a device, not a file."));
}

namespace {

bool isDamageError(const QString& text)
{
    return text.contains(QStringLiteral("malformed"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("corrupt"), Qt::CaseInsensitive);
}

// A file of 0 bytes is a copy cut short or a file another program emptied: SQLite would take it
// for a new database and the check would make an empty herd of it.
AppError emptyError(const QString& path)
{
    return AppError(ErrorNumber::EmptyFile, QStringLiteral("This data file is empty (0 bytes):\r\n") +
                                                QDir::toNativeSeparators(path) +
                                                QStringLiteral("\r\n\r\nIt holds no herd, and Brevalon has not "
                                                               "changed it. Restore a backup of it (on the start "
                                                               "screen: Database > Restore backup from drive) or open "
                                                               "another data file. A new herd is made only with "
                                                               "Database > Create New Database."));
}

AppError damagedError(const QString& path)
{
    return AppError(ErrorNumber::DamagedFile, QStringLiteral("This data file is damaged:\r\n") +
                                                  QDir::toNativeSeparators(path) +
                                                  QStringLiteral("\r\n\r\nBrevalon has not changed it. Restore a "
                                                                 "backup of it (on the start screen: Database > "
                                                                 "Restore backup from drive) or open another data "
                                                                 "file."));
}

AppError notDataFileError(const QString& path)
{
    return AppError(ErrorNumber::NotDataFile, NotDataFileText(path));
}

// SQLite's smallest page: a shorter file holds no herd (a 1-byte file would open as an empty database).
constexpr qint64 kSmallestHerd = 512;

AppError readFailedError(const QString& path)
{
    return AppError(ErrorNumber::ReadFailed, DriveReadFailedText(path));
}

// What SQLite says when a file does not open is not shown: the file is named and what is wrong
// with it is said in the program's words.
AppError openError(const QString& path, const QString& sqliteText)
{
    if (isDamageError(sqliteText))
        return damagedError(path);
    if (sqliteText.contains(QStringLiteral("not a database"), Qt::CaseInsensitive))
        return notDataFileError(path);
    if (sqliteText.contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
        sqliteText.contains(QStringLiteral("busy"), Qt::CaseInsensitive))
        return AppError(ErrorNumber::FileInUse, QStringLiteral("This data file is in use by another program:\r\n") +
                                                    QDir::toNativeSeparators(path) +
                                                    QStringLiteral("\r\n\r\nClose it there first, then open it here."));
    return AppError(ErrorNumber::CannotOpen, QStringLiteral("This data file cannot be opened:\r\n") +
                                                 QDir::toNativeSeparators(path) +
                                                 QStringLiteral("\r\n\r\nBrevalon may not read or write it there."));
}

// A refusal always names the file as the user chose it.
AppError asShown(const AppError& e, const QString& shownAs)
{
    switch (e.number()) {
    case ErrorNumber::Database:
        return openError(shownAs, e.description());
    case ErrorNumber::ReadFailed:
        return readFailedError(shownAs);
    case ErrorNumber::LockFailed:
        return AppError(ErrorNumber::LockFailed, NoLocksText(shownAs));
    default:
        return e;
    }
}

// Why the file at path did not open, as said: a share that dropped (whatever SQLite or the system
// made of it, as the system may still answer for the path from what it kept) is its connection's
// failure, never a file this user may not read.
AppError openFailure(const QString& path, const AppError& e, const QString& shownAs)
{
    return PathCutOff(path) ? readFailedError(shownAs) : asShown(e, shownAs);
}

// What the gate can say of a file without SQLite: a regular file of at least one page that starts
// as an SQLite database. Nothing is opened that could block (a pipe) or be written.
void refuseByShape(const QString& path, const QString& shownAs)
{
    const AppError notReadable(ErrorNumber::CannotOpen, QStringLiteral("This data file cannot be opened:\r\n") +
                                                            QDir::toNativeSeparators(shownAs) +
                                                            QStringLiteral("\r\n\r\nBrevalon may not read it there."));
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw AppError(ErrorNumber::FileNotFound, QStringLiteral("File not found: ") + shownAs);
        throw openFailure(path, notReadable, shownAs);
    }
    CheckRegularFile(path, NotDataFileText(shownAs));
    if (st.st_size == 0)
        throw emptyError(shownAs);
    QFile file;
    if (OpenRegularFile(file, path, QIODevice::ReadOnly) != FileKind::Regular)
        throw openFailure(path, notReadable, shownAs);
    const QByteArray magic("SQLite format 3\0", 16);
    QByteArray start(16, '\0');
    const qint64 got = file.read(start.data(), start.size());
    if (got < 0) {
        // The drive failed (EIO): the file may be whole, and is neither damaged nor another's.
        if (IsConnectionErrno(errno))
            NoteFailedRead(file.handle(), errno);
        throw readFailedError(shownAs);
    }
    start.truncate(got);
    if (!magic.startsWith(start) || start.isEmpty())
        throw notDataFileError(shownAs);
    // The start of a database, and less than its first page: a copy cut short.
    if (st.st_size < kSmallestHerd)
        throw AppError(ErrorNumber::NotDataFile,
                       NotDataFileText(shownAs) + QStringLiteral(" It holds only ") + QString::number(st.st_size) +
                           (st.st_size == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes")) +
                           QStringLiteral(", too few for a herd: it may be a copy cut short."));
}

// A herd runs none of its own SQL: a view, a trigger or a virtual table is never made by the program,
// and would run what the file says whenever the program reads or writes it. Each kind: how its row
// in sqlite_master shows it, and the authorizer's actions that make one (Run SQL refuses those).
struct OwnStatementKind {
    const char* row;
    int makes;
    int makesTemporary;
};
constexpr OwnStatementKind kOwnStatementKinds[] = {
    {"type = 'view'", SQLITE_CREATE_VIEW, SQLITE_CREATE_TEMP_VIEW},
    {"type = 'trigger'", SQLITE_CREATE_TRIGGER, SQLITE_CREATE_TEMP_TRIGGER},
    {"type = 'table' AND sql LIKE 'CREATE VIRTUAL%'", SQLITE_CREATE_VTABLE, SQLITE_CREATE_VTABLE},
};

// Reads the schema only.
void refuseOwnStatements(Database& db, const QString& shownAs)
{
    QStringList rows;
    for (const OwnStatementKind& kind : kOwnStatementKinds)
        rows << QLatin1Char('(') + QLatin1String(kind.row) + QLatin1Char(')');
    const int strange =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE ") + rows.join(QStringLiteral(" OR ")))
            .toInt();
    if (strange > 0)
        throw AppError(ErrorNumber::CannotOpen,
                       NotDataFileText(shownAs) +
                           QStringLiteral(" It holds views or triggers of its own, which a Brevalon herd never has, "
                                          "so Brevalon does not read it."));
}

// Work on a file not yet accepted ends after this long: time enough to check every page of a large
// herd on a slow drive, never a program that waits for ever.
int uncheckedWorkSeconds(const QString& path)
{
    return 60 + int(QFileInfo(path).size() / (10 * 1024 * 1024));
}

// A statement that ran past that bound, in the program's words.
AppError workBoundError(const QString& shownAs)
{
    return AppError(ErrorNumber::CannotOpen,
                    QStringLiteral("Brevalon stopped reading the file ") + QDir::toNativeSeparators(shownAs) +
                        QStringLiteral(": it kept Brevalon busy far longer than a herd of its size needs, so it "
                                       "was not opened. It may have been made by another program."));
}

// A file is a herd only when it is positively one of ours: it carries the program's application id,
// or (an older herd, made before the id) it holds the herd's own tables with their key columns.
// Another program's database, also one that happens to hold a table "tree", is never taken for one.
void refuseForeignFile(Database& db, const QString& shownAs)
{
    const qint64 id = db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong();
    if (id == Schema::kApplicationId)
        return;
    const auto has = [&db](const QString& table, const QStringList& columns) {
        const QStringList present = db.columnNames(table);
        for (const QString& column : columns) {
            if (!present.contains(column, Qt::CaseInsensitive))
                return false;
        }
        return !present.isEmpty();
    };
    if (id != 0 || !has(Schema::tree, {QStringLiteral("id"), QStringLiteral("name")}) ||
        !has(Schema::rozozodu, {QStringLiteral("ID")}))
        throw notDataFileError(shownAs);
}

// The quick check reads every page; the full one also compares every index with its table.
void refuseDamaged(Database& db, HerdCheck depth, const QString& shownAs)
{
    const QString verdict = db.scalar(depth == HerdCheck::Full ? QStringLiteral("PRAGMA integrity_check(1)")
                                                                : QStringLiteral("PRAGMA quick_check(1)"))
                                .toString();
    if (verdict.compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0)
        return;
    // The check names a page the drive failed to read as one it could not get: no damage.
    if (db.readFailedSinceLastLook())
        throw readFailedError(shownAs);
    throw damagedError(shownAs);
}

// Why db did not open, in the program's words, naming the file as shown.
AppError notOpened(const Database& db, const QString& path, const QString& shownAs)
{
    return openFailure(path,
                       AppError(db.lastErrorNumber() ? db.lastErrorNumber() : int(ErrorNumber::Database), db.lastError()),
                       shownAs);
}

std::unique_ptr<Database> openDataFileConnection(const QString& path, bool readOnly)
{
    // A name from elsewhere is shown so that it cannot turn or hide the end of the box's text.
    const QString shown = ShownName(path);
    if (readOnly) {
        // Reading (a tile, a setting) changes nothing: only what cannot be a file at all is refused here.
        const QFileInfo file(path);
        if (!file.isFile())
            throw openFailure(path, AppError(ErrorNumber::FileNotFound, QStringLiteral("File not found: ") + shown),
                              shown);
        if (file.size() == 0)
            throw emptyError(shown);
    } else {
        refuseByShape(path, shown);
    }
    auto db = std::make_unique<Database>();
    // The writer's lock comes first: nothing reads or rolls back a file another copy is writing.
    std::shared_ptr<FileLock> lock = readOnly ? nullptr : LockDataFile(path);
    if (!(readOnly ? db->openReadOnly(path) : db->open(path)))
        throw notOpened(*db, path, shown);
    db->holdLock(std::move(lock));
    // A tile or a setting read from a file never accepted: its reads are bounded as long as it is open.
    db->boundWork(readOnly ? kTileReadSeconds : uncheckedWorkSeconds(path));
    try {
        refuseOwnStatements(*db, shown);
        if (readOnly) {
            // Another program's database is not read as a herd: another id, or tables but none of ours.
            const qint64 id = db->scalar(QStringLiteral("PRAGMA application_id")).toLongLong();
            if ((id != 0 && id != Schema::kApplicationId) ||
                (!db->tableExists(Schema::tree) && !db->tableExists(Schema::rozozodu) &&
                 db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT "
                                           "LIKE 'sqlite\\_%' ESCAPE '\\'"))
                         .toInt() > 0))
                throw notDataFileError(shown);
            return db;
        }
        // Before anything writes to it (the upgrade): whose file it is, and whether it is whole.
        refuseForeignFile(*db, shown);
        const ClosedNote note = closedNote(path);
        if (note != ClosedNote::Unchanged)
            refuseDamaged(*db, note == ClosedNote::Doubted ? HerdCheck::Full : HerdCheck::Quick, shown);
    } catch (const AppError& e) {
        throw db->workBoundMet() ? workBoundError(shown) : openFailure(path, e, shown);
    }
    db->unboundWork(); // accepted: a herd of ours, whole, that runs nothing of its own
    return db;
}

void showOpenFailure(const AppError& e)
{
    switch (e.number()) {
    case ErrorNumber::DamagedFile:
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Damaged data file"));
        break;
    case ErrorNumber::ReadFailed:
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, DriveReadFailedTitle());
        break;
    case ErrorNumber::EmptyFile:
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Empty data file"));
        break;
    case ErrorNumber::FileInUse:
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Data file in use"));
        break;
    case ErrorNumber::LockFailed: // no other program holds it: the lock file could not be written
    case ErrorNumber::CannotWrite:
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Data file not opened"));
        break;
    case ErrorNumber::NotDataFile:
    case ErrorNumber::CannotOpen:
    case ErrorNumber::FileNotFound:
        lastOpenFailureReason = e.description();
        return; // the caller reports it, with this reason
    default:
        return; // the caller reports it
    }
    lastOpenFailureShown = true;
}
} // namespace

bool MakesOwnStatements(int authorizerAction)
{
    for (const OwnStatementKind& kind : kOwnStatementKinds) {
        if (authorizerAction == kind.makes || authorizerAction == kind.makesTemporary)
            return true;
    }
    return false;
}

void CheckHerdFile(const QString& path, HerdCheck depth, const QString& shownAs)
{
    // A name from elsewhere is shown so that it cannot turn or hide the end of the box's text.
    const QString shown = ShownName(shownAs.isEmpty() ? path : shownAs);
    refuseByShape(path, shown);
    Database db;
    if (!db.openReadOnly(path))
        throw notOpened(db, path, shown);
    db.boundWork(uncheckedWorkSeconds(path));
    try {
        refuseOwnStatements(db, shown);
        refuseForeignFile(db, shown);
        refuseDamaged(db, depth, shown);
    } catch (const AppError& e) {
        throw db.workBoundMet() ? workBoundError(shown) : openFailure(path, e, shown);
    }
}

bool PassHerdGate(const QString& path, HerdCheck depth, const QString& title, const QString& shownAs,
                  const QString& after)
{
    try {
        CheckHerdFile(path, depth, shownAs);
        return true;
    } catch (const AppError& e) {
        QString text = e.description();
        if (!after.isEmpty())
            text += QStringLiteral("\r\n") + after;
        if (e.number() == ErrorNumber::DamagedFile)
            MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Damaged data file"));
        else if (e.number() == ErrorNumber::ReadFailed)
            MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, DriveReadFailedTitle());
        else if (e.number() == ErrorNumber::EmptyFile)
            MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Empty data file"));
        else
            MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, title);
        return false;
    }
}

void NoteHerdChecked(const QString& path)
{
    rememberClosed(app().appDataFolder, QFileInfo(path).canonicalFilePath());
}

std::unique_ptr<Database> OpenDatabaseWithPassword(const QString& path)
{
    return openDataFileConnection(path, false);
}

std::unique_ptr<Database> OpenDatabaseReadOnly(const QString& path)
{
    return openDataFileConnection(path, true);
}

namespace {

quint64 herdStamp = 1;

// True when path names the herd the program has open (or had open until a close of a moment).
bool isOpenHerd(const QString& path)
{
    const QString open = app().dataFileName;
    if (open.isEmpty())
        return false;
    if (QFileInfo(open).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return true;
    const QString canonical = QFileInfo(open).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(path).canonicalFilePath();
}

} // namespace

bool OpenDataFile(const QString& path, std::unique_ptr<Database>& connection, QString* whyNot)
{
    lastOpenFailureShown = false;
    lastOpenFailureReason.clear();
    if (path.isEmpty() || path == QStringLiteral("1"))
        return false;
    try {
        std::unique_ptr<Database> opened = OpenDatabaseWithPassword(path);
        // Another herd: the windows of the one open close first (its editors may still save into
        // it), and a user who cancels keeps it.
        if (!isOpenHerd(path) && !LeaveHerd()) {
            lastOpenFailureShown = true; // nothing more to say
            return false;
        }
        connection = std::move(opened); // the previous connection closes here
        // Damage a statement meets later in the run is told once, when the work in hand has ended.
        Database* herd = connection.get();
        connection->onDamage([path, herd, alive = connection->lifetime()](Database::Fault fault) {
            if (fault == Database::Fault::StoredNotPermanent) {
                // Said once for the changes of the work in hand, when it has ended.
                static bool pending = false;
                if (!std::exchange(pending, true))
                    QTimer::singleShot(0, [path] {
                        MsgBox(StoredNotPermanentText(path), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                               StoredNotPermanentTitle());
                        pending = false;
                    });
                return;
            }
            QTimer::singleShot(0, [path, fault, herd, alive, told = ReportedErrorCount(), openings = herd->openings()] {
                // A herd let go for it (the open that met it) has said it already, and so has the
                // work that met it when it told its failure. A share that came back meanwhile has
                // been opened again: nothing shown since was kept from the user.
                if (fault == Database::Fault::ReadFailed) {
                    if (alive.expired() || ReportedErrorCount() != told || herd->openings() != openings)
                        return;
                    MsgBox(DriveReadFailedText(path), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                           DriveReadFailedTitle());
                    return;
                }
                MsgBox(QStringLiteral("Brevalon found damage in this data file while reading it:\r\n") +
                           QDir::toNativeSeparators(path) +
                           QStringLiteral("\r\n\r\nWhat it shows may be incomplete. Restore a backup of it (on the "
                                          "start screen: Database > Restore backup from drive). It will be checked "
                                          "in full when it is next opened."),
                       Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Damaged data file"));
            });
        });
        app().dataFileName = path;
        appEvents().dataFileOpened(path);
        try {
            CheckDatabase(*connection, false, false);
        } catch (const AppError& e) {
            // A herd the disk would not let be brought up to date is not opened half made.
            if (e.number() == ErrorNumber::CannotWrite || e.number() == ErrorNumber::LockFailed) {
                connection.reset();
                app().dataFileName.clear();
            }
            throw;
        }
        MakeMissingIndexes(*connection);
        // Another herd copied over this file while it is open is noticed before a change lands in it.
        connection->keepHerdIdentity();
        FinishPictureRenames(path, connection.get());
        LoadUserSettings();
        LoadRecentFile();
        ShowRecentList();
        CheckUserSetup();
        return true;
    } catch (const AppError& e) {
        // A herd the drive fails to read is not left open half read.
        if (e.number() == ErrorNumber::ReadFailed && connection && connection->path() == path &&
            app().dataFileName == path) {
            connection.reset();
            app().dataFileName.clear();
        }
        if (whyNot)
            *whyNot = e.description();
        else
            showOpenFailure(e);
        return false;
    }
}

bool LastOpenFailureShown()
{
    return lastOpenFailureShown;
}

QString OpenFailureMessage(const QString& opening)
{
    return lastOpenFailureReason.isEmpty() ? opening : opening + QStringLiteral("\r\n\r\n") + lastOpenFailureReason;
}

QString NotDataFileText(const QString& path)
{
    return QStringLiteral("The file ") + QDir::toNativeSeparators(path) + QStringLiteral(" is not a Brevalon data file.");
}

bool LeaveHerd()
{
    const std::function<bool()>& closeWindows = appEvents().closeHerdWindows;
    if (closeWindows && !closeWindows())
        return false;
    app().currentAnimal.reset(); // an animal of the herd left
    ++herdStamp;
    Q_EMIT appEvents().herdLeft();
    return true;
}

bool CloseHerd()
{
    if (!LeaveHerd())
        return false;
    CloseDatabase();
    return true;
}

bool OpenHerdGone()
{
    const Database* db = app().dbMain.get();
    return db && db->isOpen() && db->pathState() == Database::PathState::Moved;
}

bool OpenHerdLinkBack()
{
    Database* db = app().dbMain.get();
    return db && db->linkCameBack();
}

QString SaveOpenHerdCopy(const QString& target)
{
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return QStringLiteral("No data file is open.");
    const QString folder = QFileInfo(target).absolutePath();
    QTemporaryFile copy(TemporaryTemplate(folder));
    if (!copy.open())
        return WriteFailureText(folder, errno, copy.errorString());
    copy.close();
    QString why;
    if (db->copyInto(copy.fileName(), why) != 0) {
        WriteErrorLog(QStringLiteral("Copy of the open herd: ") + why);
        const std::optional<WriteCause> cause = WriteCauseOfDatabaseText(why);
        return cause ? WriteCauseText(*cause)
                     : QStringLiteral("The herd could not be read from the computer's memory and the drive.");
    }
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!SyncFile(copy.fileName()))
        return WriteFailureText(folder, errno);
    if (!RenameDurably(copy.fileName(), target))
        return WriteFailureText(target, errno);
    copy.setAutoRemove(false);
    return {};
}

quint64 HerdStamp()
{
    return herdStamp;
}

bool HerdStillOpen(quint64 stamp)
{
    return stamp == herdStamp && app().dbMain;
}

void CloseDatabase()
{
    if (app().dbMain)
        CloseDataFileConnection(*app().dbMain, app().appDataFolder);
    app().dbMain.reset();
}

void DeleteCurrentAnimal()
{
    const std::shared_ptr<Animal> animal = app().currentAnimal;
    if (!animal)
        return;
    const Prompt::Answer answer =
        MsgBox(QStringLiteral("Are you sure you want to permanently remove ") + animal->name +
                   QStringLiteral(" from the database?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?"));
    if (answer != Prompt::Answer::Yes)
        return;
    // An animal that is still in the herd stays in the list.
    if (animal->Delete())
        appEvents().removeSelectedSearchResult();
}
