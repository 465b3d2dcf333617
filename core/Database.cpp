#include "core/Database.h"

#include "core/DataFileLock.h"
#include "core/Errors.h"
#include "core/FolderSync.h"

#include <QDate>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QDir>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("brevalon-%1").arg(++counter);
}

QString errorText(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

QVariant bindable(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        // The driver binds a null QString as NULL; the program stores "" freely and expects it back.
        const QString text = value.toString();
        return text.isNull() ? QVariant(QString(QLatin1String(""))) : value;
    }
    case QMetaType::Bool:
        return QVariant(value.toBool() ? -1 : 0);
    default:
        return value;
    }
}

QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw AppError(ErrorNumber::Database, errorText(q.lastError()));
    for (const QVariant& v : params)
        q.addBindValue(bindable(v));
    if (!q.exec())
        throw AppError(ErrorNumber::Database, errorText(q.lastError()));
    return q;
}
} // namespace

Database::Database() : m_connectionName(nextConnectionName()) {}

Database::~Database()
{
    close();
}

bool Database::open(const QString& path)
{
    return openWith(path, false, true);
}

bool Database::openNoWait(const QString& path)
{
    return openWith(path, false, false);
}

bool Database::openReadOnly(const QString& path)
{
    return openWith(path, true, false);
}

namespace {

// A commit is said done only once it is on the disk, the removal of its rollback journal included:
// with FULL that removal waits for the file system's next commit, and a power cut before it rolls
// the change back. Every connection that writes a user's data sets it; none lowers it after (the
// copy in copyOnce, synced whole by its caller, aside). SQLite reads the file's schema for it.
constexpr char kDurableCommits[] = "PRAGMA synchronous = EXTRA";

// A file read through a memory map that the drive fails to read ends the program (SIGBUS) instead
// of failing a statement: the herd is read with plain reads, on every disk.
constexpr char kNoMap[] = "PRAGMA mmap_size = 0";

// While another connection writes, a statement waits up to 5 s for its lock; a folder that refuses
// locks (ENOLCK) would be waited for in vain, and SQLite takes its refusal for another's lock.
int waitForLock(void* self, int count)
{
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = int(sizeof kDelays / sizeof kDelays[0]);
    const auto* db = static_cast<const Database*>(self);
    if (db->locksRefused())
        return 0;
    int waited = 0;
    for (int i = 0; i < count && i < kSteps; ++i)
        waited += kDelays[i];
    if (count >= kSteps)
        waited += (count - kSteps) * kDelays[kSteps - 1];
    if (waited >= 5000)
        return 0;
    sqlite3_sleep(count < kSteps ? kDelays[count] : kDelays[kSteps - 1]);
    return 1;
}

// What a file may make SQLite do is set before its first statement: no writes to its own schema,
// none of its functions run from its schema (a view, a trigger, a default), no value longer than
// kMaxValueBytes.
void guardConnection(sqlite3* h)
{
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
}

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int OpenSqliteFile(const QString& path, int flags, sqlite3** db)
{
    *db = nullptr;
    UseFolderSync();
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), db, flags, nullptr);
    if (rc == SQLITE_OK)
        guardConnection(*db);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_READWRITE) != 0) {
        // Its schema is read for it: waited for as the program's statements wait for another writer.
        sqlite3_busy_timeout(*db, 5000);
        rc = sqlite3_exec(*db, kDurableCommits, nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(*db, 0);
    }
    return rc;
}

void Database::boundWork(int seconds)
{
    m_workBoundMet = false;
    m_workDeadline = monotonicMs() + qint64(seconds) * 1000;
    sqlite3_progress_handler(
        handle(), 1000,
        [](void* self) {
            auto* db = static_cast<Database*>(self);
            if (monotonicMs() < db->m_workDeadline)
                return 0;
            db->m_workBoundMet = true;
            return 1;
        },
        this);
}

void Database::unboundWork()
{
    m_workDeadline = 0;
    if (isOpen())
        sqlite3_progress_handler(handle(), 0, nullptr, nullptr);
}

bool Database::openWith(const QString& path, bool readOnly, bool wait)
{
    WatchDriveFaults();
    UseFolderSync();
    // A read below that fails is the drive's failure, and this open's: it never opens the file again
    // from inside (the header may still read, and every new open would fail the same read).
    m_connecting = true;
    const auto connected = qScopeGuard([this] { m_connecting = false; });
    close();
    m_lastErrorNumber = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        // As a URI with mode=rw (or ro), a missing file fails instead of becoming a new empty database.
        db.setConnectOptions(wait ? QStringLiteral("QSQLITE_OPEN_URI")
                                  : QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
        if (!db.open()) {
            m_lastError = errorText(db.lastError());
            m_lastErrorNumber = ErrorNumber::Database;
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return false;
        }
    }
    guardConnection(handle());
    m_path = path;
    ++m_openings;
    m_readOnly = readOnly;
    m_wait = wait;
    m_linkLost = false;
    m_lastError.clear();
    m_workBoundMet = false;
    m_damageMet = false;
    m_readFailed = false;
    m_changedElsewhere = false;
    m_knownPrint = statPrint();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        m_device = quint64(st.st_dev);
        m_inode = quint64(st.st_ino);
    }
    m_faultsSeen = DriveFaultsOf(m_device, m_inode);
    if (wait)
        sqlite3_busy_handler(handle(), waitForLock, this);
    try {
        exec(QString::fromLatin1(kNoMap));
        // SQLite reads the header only now: a file that is not a database fails here.
        scalar(QStringLiteral("PRAGMA schema_version"));
        if (!readOnly) {
            // Run as a read: it writes nothing, and a read of the schema that fails is the drive's.
            scalar(QString::fromLatin1(kDurableCommits));
            exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        }
    } catch (const AppError& e) {
        close();
        m_lastError = e.description();
        m_lastErrorNumber = e.number();
        return false;
    }
    return true;
}

int Database::execUnlisted(const QString& sql, const QVariantList& params)
{
    const int changed = exec(sql, params);
    m_unlistedChanges += changed;
    return changed;
}

qint64 Database::listedChanges()
{
    return scalar(QStringLiteral("SELECT total_changes()")).toLongLong() - m_unlistedChanges;
}

std::shared_ptr<sqlite3> Database::reader()
{
    if (m_reader)
        return m_reader;
    const char* file = sqlite3_db_filename(handle(), "main");
    sqlite3* h = nullptr;
    if (!file || !*file ||
        OpenSqliteFile(QFile::decodeName(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &h) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    m_reader.reset(h, sqlite3_close);
    sqlite3_busy_timeout(h, 1000);
    sqlite3_exec(h, kNoMap, nullptr, nullptr, nullptr);
    return m_reader;
}

void Database::close()
{
    m_reader.reset();
    m_savepoints = 0;
    m_unlistedChanges = 0;
    if (!QSqlDatabase::contains(m_connectionName)) {
        m_lock.reset();
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        // A statement still prepared would keep the connection open past its close.
        for (Prepared* prepared : m_prepared)
            prepared->m_statement.reset();
        m_prepared.clear();
        // Work still under way (the program ending in its middle) is undone here, not left to
        // the journal at the next open.
        if (db.isOpen()) {
            try {
                sqlite3* h = handle();
                if (!sqlite3_get_autocommit(h))
                    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            } catch (const AppError&) {
                // No handle: nothing of it to undo.
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_path.clear();
    m_device = 0;
    m_inode = 0;
    m_identity = 0;
    m_knownPrint.clear();
    m_lock.reset(); // only once the connection is gone
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

sqlite3* Database::handle() const
{
    const QVariant handle = connection().driver() ? connection().driver()->handle() : QVariant();
    sqlite3* h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                     ? *static_cast<sqlite3* const*>(handle.constData())
                     : nullptr;
    if (!h)
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    return h;
}

bool Database::descriptorDead() const
{
    if (!isOpen())
        return false;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    // SQLite asks the system of its open descriptor (fstat): a share that dropped (ENOTCONN, ESTALE,
    // or a handle the share forgot when it connected again) refuses even that.
    sqlite3_int64 size = 0;
    return file->pMethods->xFileSize(file, &size) != SQLITE_OK;
}

bool Database::reachable() const
{
    // Its first bytes read anew. (Only outside a transaction: this connection then holds no lock that
    // closing another descriptor of the file could drop.)
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    char header[16] = {};
    const bool readable = fd >= 0 && ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header) &&
                          std::memcmp(header, "SQLite format 3", 16) == 0;
    if (fd >= 0)
        ::close(fd);
    return readable;
}

bool Database::reopenIfLinkBack()
{
    if (m_connecting || !m_linkLost || m_savepoints > 0 || !isOpen() || !reachable())
        return false;
    // The writer's lock and the herd kept stay this connection's across the new open.
    const std::shared_ptr<FileLock> lock = m_lock;
    const qint32 identity = m_identity;
    const QString path = m_path;
    if (!openWith(path, m_readOnly, m_wait)) {
        m_linkLost = true;
        m_path = path; // what fails next still names the file
        return false;
    }
    m_lock = lock;
    m_identity = identity;
    return true;
}

namespace {
// True when a file system of that device is mounted now. The share of a link that dropped and was
// mounted again is another device; the old one is gone, though the system may still answer for
// the descriptor from what it kept.
bool deviceMounted(quint64 device)
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return true;
    const QByteArray wanted = QByteArray::number(major(dev_t(device))) + ':' + QByteArray::number(minor(dev_t(device)));
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields[2] == wanted)
            return true;
    }
    return false;
}
} // namespace

bool Database::linkCameBack()
{
    if (!isOpen() || m_savepoints > 0)
        return false;
    if (!m_linkLost && !descriptorDead() && (stillAtPath() || deviceMounted(m_device)))
        return false;
    m_linkLost = true;
    return reopenIfLinkBack() && holdsItsHerd();
}

Database::PathState Database::pathState() const
{
    struct stat st {};
    if (m_inode == 0)
        return PathState::Same;
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return IsConnectionErrno(errno) ? PathState::CutOff : PathState::Moved;
    return quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode ? PathState::Same : PathState::Moved;
}

void Database::keepHerdIdentity()
{
    m_identity = 0;
    try {
        // In write-ahead-log mode the file's own header lags behind its log: it cannot be read as is.
        if (scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0)
            return;
        qint32 identity = scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (identity == 0) {
            // Positive and never 0, so that it reads back as it was written.
            identity = qint32(QRandomGenerator::system()->bounded(1u, 0x7FFFFFFFu));
            exec(QStringLiteral("PRAGMA user_version = %1").arg(identity));
        }
        m_identity = identity;
    } catch (const AppError&) {
        // A herd that cannot take one (a read-only disk) takes no change either.
    }
}

bool Database::holdsItsHerd()
{
    if (m_identity == 0 || !isOpen())
        return true;
    // Read through SQLite's own descriptor of the file, from the disk and not from its page cache:
    // opening and closing another descriptor of the file would drop SQLite's locks on it.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return true;
    unsigned char bytes[4] = {};
    if (file->pMethods->xRead(file, bytes, 4, 60) != SQLITE_OK)
        return true; // a read that fails is said by the write itself
    const qint32 identity = qint32((quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) |
                                   quint32(bytes[3]));
    return identity == m_identity;
}

void Database::refuseAnotherHerd()
{
    if (m_savepoints > 0 || holdsItsHerd())
        return;
    m_lastWriteError = ErrorNumber::DataFileGone;
    throw AppError(ErrorNumber::DataFileGone,
                   QStringLiteral("The data file ") + QDir::toNativeSeparators(m_path) +
                       QStringLiteral(" no longer holds the herd that was opened here.\r\n\r\nAnother program put "
                                      "another file in its place while it was open here, so nothing was saved. Open "
                                      "the file again to see what it holds now."));
}

int Database::copyInto(const QString& target, QString& why)
{
    if (m_savepoints == 0)
        reopenIfLinkBack();
    int rc = copyOnce(target, why);
    if (rc == SQLITE_OK || m_savepoints > 0 ||
        (!descriptorDead() && DriveFaultsOf(m_device, m_inode).failedReads == m_faultsSeen.failedReads))
        return rc;
    // The drive or the share failed to read the herd. A share that connected again on its own has
    // forgotten this connection's descriptor, not the file: copied once more through a new one.
    m_linkLost = true;
    if (reopenIfLinkBack())
        rc = copyOnce(target, why);
    // The copy's failure is said by whoever asked for the copy, not again as the herd's.
    if (rc != SQLITE_OK)
        m_readFailed = true;
    return rc;
}

int Database::copyOnce(const QString& target, QString& why)
{
    sqlite3* to = nullptr;
    int rc = OpenSqliteFile(target, SQLITE_OPEN_READWRITE, &to);
    // The copy is whole or thrown away: it needs no journal on the disk (defensive mode refuses OFF), and
    // the caller syncs it once when it is done (core/DurableFiles) before it takes its name.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(to, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", handle(), "main");
        if (!backup) {
            rc = sqlite3_errcode(to);
        } else {
            for (int waits = 0;; ++waits) {
                rc = sqlite3_backup_step(backup, -1);
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waits == 100)
                    break;
                sqlite3_sleep(50);
            }
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    why = rc == SQLITE_OK ? QString() : QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc));
    // SQLite's words hide the system's reason ("disk I/O error" for a disk that refuses writes as
    // read-only): it follows them, as a cause reads it from there.
    if (const int err = to && rc != SQLITE_OK ? sqlite3_system_errno(to) : 0; err != 0)
        why += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char(')');
    // The copy's last write may fail only at its close (a network disk): then there is no copy.
    const int closed = sqlite3_close(to);
    if (rc == SQLITE_OK && closed != SQLITE_OK) {
        rc = closed;
        why = QString::fromUtf8(sqlite3_errstr(closed));
    }
    return rc;
}

QString CannotWriteText(const QString& path, WriteCause cause)
{
    const QFileInfo file(path);
    return QStringLiteral("Brevalon could not write to the data file ") + QDir::toNativeSeparators(file.fileName()) +
           QStringLiteral(" in the folder ") + QDir::toNativeSeparators(file.absolutePath()) + QStringLiteral(":\r\n") +
           (cause == WriteCause::DiskFull ? QStringLiteral("the disk is full, there is no room for the change.")
                                          : WriteCauseText(cause)) +
           QStringLiteral("\r\n\r\nNothing of this change was saved.") + WriteCauseAdvice(cause, QStringLiteral("save again"));
}

QString StoredNotPermanentText(const QString& path)
{
    const QFileInfo file(path);
    return QStringLiteral("Brevalon saved the change in the data file ") + QDir::toNativeSeparators(file.fileName()) +
           QStringLiteral(" in the folder ") + QDir::toNativeSeparators(file.absolutePath()) +
           QStringLiteral(", but the drive reported a fault as it made the change permanent (a fault of the disk or "
                          "of its connection).\r\n\r\nThe change is in the herd book, yet that drive may lose it. "
                          "Copy the herd book, or make a backup of it, onto another drive.");
}

QString StoredNotPermanentTitle()
{
    return QStringLiteral("Saved, but the drive reported a fault");
}

namespace {
bool isDamageText(const QString& text)
{
    return text.contains(QStringLiteral("malformed"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("corrupt"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("not a database"), Qt::CaseInsensitive);
}
} // namespace

bool Database::locksRefused() const
{
    return m_inode != 0 && DriveFaultsOf(m_device, m_inode).refusedLocks > 0;
}

bool Database::readFailedSinceLastLook()
{
    const DriveFaultCount now = DriveFaultsOf(m_device, m_inode);
    const bool readFailed = now.failedReads != m_faultsSeen.failedReads;
    m_faultsSeen = now;
    if (readFailed && !m_readFailed) {
        m_readFailed = true;
        // A write that met it says it in its own box.
        if (m_onDamage && m_writing == 0)
            m_onDamage(Fault::ReadFailed);
    }
    return readFailed;
}

AppError Database::failed(const QString& text)
{
    // SQLite calls a read the drive failed damage ("malformed"), and a lock the folder refused
    // another's lock: what the system refused since the last failure tells them apart. A share
    // that dropped is the same failure, also when its descriptor no longer answers at all; the
    // connection may hold a descriptor the share has forgotten, so it is opened again once the
    // file can be reached. Until then SQLite repeats the failure it met (as "malformed" too)
    // without reading again: that is the lost link still.
    if (readFailedSinceLastLook() || m_linkLost || descriptorDead()) {
        m_linkLost = true;
        if (m_writing == 0 && !m_readFailed) {
            m_readFailed = true;
            if (m_onDamage)
                m_onDamage(Fault::ReadFailed);
        }
        return AppError(ErrorNumber::ReadFailed, DriveReadFailedText(m_path));
    }
    if (locksRefused() && (text.contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
                                 text.contains(QStringLiteral("busy"), Qt::CaseInsensitive)))
        return AppError(ErrorNumber::LockFailed, NoLocksText(m_path));
    if (isDamageText(text) && !m_damageMet) {
        m_damageMet = true;
        if (m_onDamage)
            m_onDamage(Fault::Damage);
    }
    return AppError(ErrorNumber::Database, text);
}

AppError Database::failed(const QSqlError& error)
{
    return failed(errorText(error));
}

QByteArray Database::statPrint() const
{
    struct stat st {};
    if (m_path.isEmpty() || ::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    QByteArray print;
    for (const qint64 v : {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)})
        print.append(reinterpret_cast<const char*>(&v), sizeof v);
    return print;
}

void Database::beforeWrite()
{
    // Inside a transaction of its own only this connection writes the file (its statements through
    // connection() included): what changed since is its own.
    if (m_savepoints == 0 && !m_changedElsewhere && statPrint() != m_knownPrint)
        m_changedElsewhere = true;
}

void Database::afterWrite()
{
    // Inside a transaction the file is this connection's alone: it is looked at once it ends.
    if (m_savepoints == 0)
        m_knownPrint = statPrint();
}

bool Database::changedElsewhere()
{
    beforeWrite();
    return m_changedElsewhere;
}

AppError Database::writeError(const AppError& e, PathState where) const
{
    // A read the drive failed in the middle of a write: the write failed with it.
    if (e.number() == ErrorNumber::ReadFailed)
        return AppError(ErrorNumber::CannotWrite, CannotWriteText(m_path, WriteCause::DriveFailed));
    switch (where) {
    case PathState::Same:
        if (e.number() != ErrorNumber::Database || !WriteCauseOfDatabaseText(e.description()))
            return e;
        return AppError(ErrorNumber::CannotWrite, CannotWriteText(m_path, WriteCauseOf(m_path, 0, e.description())));
    case PathState::CutOff:
        // The share no longer answers for the path (its names looked up anew while the open file
        // still answers from what the system kept): the connection's failure, not a file moved.
        return AppError(ErrorNumber::CannotWrite, CannotWriteText(m_path, WriteCause::DriveFailed));
    case PathState::Moved:
        break;
    }
    // SQLite refuses the write ("readonly database"); the user is told where the file was.
    return AppError(ErrorNumber::DataFileGone,
                    QStringLiteral("The data file is no longer at ") + QDir::toNativeSeparators(m_path) +
                        QStringLiteral(".\r\n\r\nAnother program moved, renamed or deleted it while it was open here, so "
                                       "nothing was saved. Put the file back there, or open it where it is now."));
}

int Database::exec(const QString& sql, const QVariantList& params)
{
    // Half of a UTF-16 pair has no UTF-8 form: it would be stored as another character, and the
    // row could not be found again by the text that wrote it.
    for (const QVariant& v : params) {
        if (v.typeId() == QMetaType::QString && !QStringView(v.toString()).isValidUtf16())
            throw AppError(ErrorNumber::Database,
                           QStringLiteral("A text holds a character that cannot be stored (half of a character "
                                          "pair). Nothing was changed."));
    }
    std::optional<QSqlQuery> q;
    if (m_savepoints == 0) {
        m_lastWriteError = 0; // a new change begins
        reopenIfLinkBack();
    }
    refuseAnotherHerd();
    beforeWrite();
    try {
        ++m_writing;
        const auto done = qScopeGuard([this] { --m_writing; });
        try {
            q.emplace(run(connection(), sql, params));
        } catch (const AppError& e) {
            if (sqlite3* h = isOpen() ? handle() : nullptr; h && storedAllTheSame(h, sqlite3_extended_errcode(h))) {
                afterWrite();
                m_lastInsertId = sqlite3_last_insert_rowid(h);
                // SQLite counts no row of a commit that failed; one whose journal was removed changed one at least.
                return std::max(1, sqlite3_changes(h));
            }
            throw failed(e.description());
        }
    } catch (const AppError& e) {
        afterWrite();
        throwWriteFailure(e, e.description());
    }
    afterWrite();
    const QVariant id = q->lastInsertId();
    if (id.isValid())
        m_lastInsertId = id.toLongLong();
    return q->numRowsAffected();
}

int BindSqliteValue(sqlite3_stmt* st, int position, const QVariant& v)
{
    switch (v.isNull() && v.typeId() != QMetaType::QString ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(st, position);
    case QMetaType::Bool:
        return sqlite3_bind_int(st, position, v.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, position, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(st, position, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(st, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text(st, position, text.isNull() ? "" : text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    }
}

Database::Prepared::Prepared(Database& db, const QString& sql) : m_db(db), m_statement(nullptr, sqlite3_finalize)
{
    if (db.m_savepoints == 0)
        db.reopenIfLinkBack();
    sqlite3* h = db.handle();
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (!h)
        throw db.failed(QStringLiteral("The data file is not open."));
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw db.failed(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    m_statement.reset(st);
    db.m_prepared.push_back(this);
}

Database::Prepared::~Prepared()
{
    std::erase(m_db.m_prepared, this);
    m_statement.reset(); // before the texts it was bound to
}

sqlite3_stmt* Database::Prepared::statement()
{
    if (!m_statement)
        throw m_db.failed(QStringLiteral("The data file is not open."));
    return m_statement.get();
}

int Database::Prepared::exec(const QVariantList& params)
{
    sqlite3_stmt* st = statement();
    sqlite3_reset(st);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = BindSqliteValue(st, i + 1, params[i]);
        if (rc != SQLITE_OK)
            throw m_db.failed(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))));
    }
    return exec();
}

void Database::Prepared::forEachRow(const QVariantList& params, const std::function<void(sqlite3_stmt*)>& visit)
{
    sqlite3_stmt* st = statement();
    sqlite3* h = sqlite3_db_handle(st);
    // Reset and unbound however the rows end: the statement holds no read lock between uses.
    const auto done = qScopeGuard([st] {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    });
    sqlite3_reset(st);
    for (int i = 0; i < params.size(); ++i) {
        if (BindSqliteValue(st, i + 1, params[i]) != SQLITE_OK)
            throw m_db.failed(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        visit(st);
    if (rc != SQLITE_DONE)
        throw m_db.failed(QString::fromUtf8(sqlite3_errmsg(h)));
}

void Database::Prepared::bindText(int position, QStringView text)
{
    sqlite3_stmt* st = statement();
    if (position < 1)
        throw m_db.failed(QStringLiteral("No such parameter: %1").arg(position));
    if (m_texts.size() < size_t(position))
        m_texts.resize(size_t(position));
    QByteArray& buffer = m_texts[size_t(position - 1)];
    // At most three bytes of UTF-8 for each UTF-16 unit. The statement reads the buffer where it is
    // when it runs: it stays untouched until this position is bound again.
    if (buffer.size() < 3 * text.size() + 1)
        buffer.resize(3 * text.size() + 1);
    char* end = m_utf8.appendToBuffer(buffer.data(), text);
    if (sqlite3_bind_text(st, position, buffer.constData(), int(end - buffer.constData()), SQLITE_STATIC) != SQLITE_OK)
        throw m_db.failed(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))));
}

void Database::Prepared::bindNull(int position)
{
    sqlite3_stmt* st = statement();
    if (sqlite3_bind_null(st, position) != SQLITE_OK)
        throw m_db.failed(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st))));
}

int Database::Prepared::exec()
{
    sqlite3_stmt* st = statement();
    sqlite3* h = sqlite3_db_handle(st);
    m_db.refuseAnotherHerd();
    m_db.beforeWrite();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    m_db.afterWrite();
    const int changed = sqlite3_changes(h);
    const QString text = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
    const int code = sqlite3_extended_errcode(h);
    sqlite3_reset(st); // the statement holds nothing between rows
    if (rc != SQLITE_DONE && m_db.storedAllTheSame(h, code))
        return std::max(1, changed); // see Database::exec
    if (rc != SQLITE_DONE) {
        ++m_db.m_writing;
        const AppError failure = m_db.failed(text);
        --m_db.m_writing;
        m_db.throwWriteFailure(failure, text);
    }
    return changed;
}

std::optional<AppError> Database::commitOn(sqlite3* h)
{
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return std::nullopt;
    const QString text = QString::fromUtf8(sqlite3_errmsg(h));
    if (storedAllTheSame(h, sqlite3_extended_errcode(h)))
        return std::nullopt;
    return writeError(AppError(ErrorNumber::Database, text), pathState());
}

bool Database::storedAllTheSame(sqlite3* h, int extendedCode)
{
    // The folder sync comes only after the journal is gone (core/FolderSync.h): the commit is in the
    // file. SQLite still holds the transaction it could not finish as open, with nothing left in it
    // to undo: it is ended, and the next read takes the file as it is.
    if (extendedCode != SQLITE_IOERR_DIR_FSYNC)
        return false;
    if (!sqlite3_get_autocommit(h))
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(h))
        return false;
    if (m_onDamage)
        m_onDamage(Fault::StoredNotPermanent);
    return true;
}

void Database::throwWriteFailure(const AppError& failure, const QString& text)
{
    const PathState where = pathState();
    const AppError refused = writeError(failure, where);
    m_lastWriteError = refused.number();
    m_lastWriteCause = writeCauseOf(failure, refused, text, where);
    if (m_lastWriteCause == WriteCause::DriveFailed) {
        m_linkLost = true;
        // A write made on the way (a figure stored as it is shown) says nothing of its own: a file
        // that cannot be reached now is the herd's to tell, once, unless the writer tells it.
        if (!m_readFailed && m_savepoints == 0 && !reachable()) {
            m_readFailed = true;
            if (m_onDamage)
                m_onDamage(Fault::ReadFailed);
        }
    }
    throw refused;
}

WriteCause Database::writeCauseOf(const AppError& failure, const AppError& refused, const QString& text,
                                  PathState where) const
{
    if (refused.number() == ErrorNumber::LockFailed)
        return WriteCause::NoLocks;
    return failure.number() == ErrorNumber::ReadFailed || where == PathState::CutOff
               ? WriteCause::DriveFailed
               : WriteCauseOf(m_path, 0, text);
}

QSqlQuery Database::reading(const QString& sql, const QVariantList& params)
{
    if (m_savepoints == 0)
        reopenIfLinkBack();
    try {
        return run(connection(), sql, params);
    } catch (const AppError& e) {
        const AppError failure = failed(e.description());
        // A share that connected again on its own has forgotten this connection's descriptor, not the
        // file: read once more through a new one.
        if (failure.number() != ErrorNumber::ReadFailed || !reopenIfLinkBack())
            throw failure;
    }
    try {
        return run(connection(), sql, params);
    } catch (const AppError& e) {
        throw failed(e.description());
    }
}

QList<QSqlRecord> Database::query(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = reading(sql, params);
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    if (q.lastError().isValid())
        throw failed(errorText(q.lastError()));
    return rows;
}

void Database::forEachRow(const QString& sql, const QVariantList& params,
                          const std::function<void(const QSqlQuery&)>& visit)
{
    QSqlQuery q = reading(sql, params);
    while (q.next())
        visit(q);
    if (q.lastError().isValid())
        throw failed(errorText(q.lastError()));
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = reading(sql, params);
    if (q.next())
        return q.value(0);
    if (q.lastError().isValid())
        throw failed(errorText(q.lastError()));
    return {};
}

bool Database::tableExists(const QString& table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

bool Database::indexExists(const QString& index)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                  {index})
               .toInt() > 0;
}

QStringList Database::columnNames(const QString& table)
{
    QStringList names;
    for (const QSqlRecord& r : query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
        names.append(r.value(0).toString());
    return names;
}

bool Database::columnExists(const QString& table, const QString& column)
{
    return columnNames(table).contains(column, Qt::CaseInsensitive);
}

Database::Transaction::Transaction(Database& db)
    : m_db(db), m_name(QStringLiteral("brevalon_step_%1").arg(db.m_savepoints + 1))
{
    m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
    ++m_db.m_savepoints;
}

Database::Transaction::~Transaction()
{
    if (m_done)
        return;
    // A full disk or a failing drive makes SQLite roll the whole transaction back itself: there is
    // nothing left to undo then. The undoing is no change of its own either: the failure that
    // brought it here stays the one the change is known by.
    try {
        if (!sqlite3_get_autocommit(m_db.handle())) {
            run(m_db.connection(), QStringLiteral("ROLLBACK TO ") + m_name, {});
            run(m_db.connection(), QStringLiteral("RELEASE ") + m_name, {});
        }
    } catch (const AppError& e) {
        // The connection is gone or broken; SQLite has then ended the transaction itself.
        m_db.failed(e.description());
    }
    if (m_db.m_savepoints > 0 && --m_db.m_savepoints == 0)
        m_db.afterWrite();
}

void Database::Transaction::commit()
{
    if (m_done)
        return;
    m_db.exec(QStringLiteral("RELEASE ") + m_name);
    m_done = true;
    if (m_db.m_savepoints > 0 && --m_db.m_savepoints == 0)
        m_db.afterWrite();
}
