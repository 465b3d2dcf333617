#pragma once

#include "core/DriveFaults.h"
#include "core/WriteFailure.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

struct sqlite3_stmt;

class AppError;
class FileLock;
class QSqlError;
class QSqlQuery;
struct sqlite3;

// "Brevalon could not write to the data file <name> in the folder <folder>: <the cause>":
// the words of a write the disk or the folder refused.
QString CannotWriteText(const QString& path, WriteCause cause);

// The words of a change that is in the data file at path though the drive failed to make it
// permanent (its folder, synced after the journal went, reported a fault): it is stored, and a copy
// elsewhere keeps it safe. StoredNotPermanentTitle() is the title of the box that says it.
QString StoredNotPermanentText(const QString& path);
QString StoredNotPermanentTitle();

// The longest text or blob one value (and one row) may hold on any connection: a note or a journal
// entry is far shorter, and a file from elsewhere cannot make SQLite build a value of gigabytes.
constexpr int kMaxValueBytes = 16 * 1024 * 1024;

// Every connection the program makes is made here: SQLite's defensive mode, no trust in functions
// named by the file's own schema, and the length limit above, before the first statement reads
// the file. One that may write commits with `synchronous = EXTRA` (its journal's removal on the
// disk before a save is said done, core/FolderSync.h); its open fails when that cannot be set.
// SQLite's result code; *db is set even when the open failed (close it).
int OpenSqliteFile(const QString& path, int flags, sqlite3** db);

// Binds v to the statement's parameter at position (from 1) as Database binds values: a text as
// text (a null one as ""), a flag as -1 or 0, a number as a number, bytes as a blob, nothing as
// NULL. SQLite's result code.
int BindSqliteValue(sqlite3_stmt* statement, int position, const QVariant& v);

// One open SQLite data file on its own named connection.
//
// Statements take every value as a bound parameter ("?" placeholders, in order). Binding rules:
// a QString binds as text even when it is null, so "" is stored as "" and never as NULL; a bool
// binds as the flag -1 or 0; an invalid QVariant (or a null date) binds as NULL.
// A failing statement throws AppError (ErrorNumber::Database, the driver's description), or
// ErrorNumber::ReadFailed when the drive failed to read the file and ErrorNumber::LockFailed when the
// folder does not allow it to be locked, each with the program's words.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file read-write; never creates one. False (with lastError) when the file is
    // missing or is not an SQLite database.
    bool open(const QString& path);
    // The same, but a statement fails at once instead of waiting while another connection holds
    // the file locked.
    bool openNoWait(const QString& path);
    // Opens an existing file for reading only, failing at once (no waiting) when another
    // connection holds it locked.
    bool openReadOnly(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }
    // The error number of the last failed open: ErrorNumber::Database (SQLite's text in lastError),
    // or ReadFailed or LockFailed (the program's words in lastError).
    int lastErrorNumber() const { return m_lastErrorNumber; }
    QSqlDatabase connection() const;
    // SQLite's own handle of the connection, for what only its C interface offers. Throws AppError
    // when the connection is not open.
    sqlite3* handle() const;
    // Until unboundWork(), any statement of this connection that runs longer than seconds (from this
    // call) is ended: for a file not yet accepted, whose statements no file may keep running. A
    // statement so ended throws AppError (ErrorNumber::Database); workBoundMet() then tells why.
    void boundWork(int seconds);
    void unboundWork();
    bool workBoundMet() const { return m_workBoundMet; }
    // A second connection to the same file, read-only, for a long read made on another thread while
    // this one goes on with its events (core/NameRows.h): opened on first use and kept, so that its
    // pages stay in its cache, and let go with this connection. Null when it cannot be opened.
    std::shared_ptr<sqlite3> reader();
    // Expires when this object goes: a caller that lets events run while it waits (a read aside)
    // checks it before it touches the object again.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }
    // Where the file opened stands, as the system answers for path() now: Moved when another
    // program moved, renamed or deleted it while it was open (a write then fails with
    // ErrorNumber::DataFileGone); CutOff when the drive or share holding it no longer answers for
    // the path (a link that dropped), which says nothing of the file itself.
    enum class PathState { Same, Moved, CutOff };
    PathState pathState() const;
    // True when the file at path() is the one opened, and answers.
    bool stillAtPath() const { return pathState() == PathState::Same; }
    // Gives the file a herd identity of its own when it has none (kept in SQLite's user_version,
    // which the program uses for nothing else) and remembers it: from now on a change is refused
    // (ErrorNumber::DataFileGone) when the file at path holds another herd, as when another program
    // copied a herd over it in place (which keeps its device and inode). A file that takes no
    // identity (a read-only disk) is not watched.
    void keepHerdIdentity();
    // False when the file at path no longer holds the herd this connection kept the identity of.
    bool holdsItsHerd();
    // Copies the database, as this connection sees it, into the new SQLite file at target through
    // SQLite's online backup: what a connection holds open is copied even when its file has gone
    // from the disk. SQLite's result code; why gets its text when it failed. A copy that the drive
    // failed to read is the caller's to say (the herd's own box stays quiet), after one more try
    // when the share connected again meanwhile.
    int copyInto(const QString& target, QString& why);
    // Commits the transaction under way on h, this connection's handle or a connection of the
    // program's own to the same file (OpenSqliteFile): nothing when the change is in the file, also
    // when the drive reported a fault as it made it permanent, which is then told as this herd's
    // StoredNotPermanent. When nothing was kept, the error a write of this herd fails with: the
    // program's words for a write the file refused (CannotWrite, DataFileGone), or SQLite's.
    std::optional<AppError> commitOn(sqlite3* h);
    // The error of a statement that failed with SQLite's text, noting first whether it met damage
    // or a read the drive failed: every statement run on this connection outside the calls below
    // (through handle() or connection()) sends its failure here.
    AppError failed(const QString& text);
    AppError failed(const QSqlError& error);
    // The error number of the write that failed in the last change (a statement outside a
    // transaction, or a whole transaction), 0 when none did: a window tells from it whether the user
    // has been told already (ErrorNumber::CannotWrite).
    int lastWriteError() const { return m_lastWriteError; }
    // Why that write failed (the disk full, no rights ...), when it was ErrorNumber::CannotWrite.
    WriteCause lastWriteCause() const { return m_lastWriteCause; }
    // True once a statement of this connection met damage in the file (SQLite found it malformed).
    bool damageMet() const { return m_damageMet; }
    // True once a read of the file failed on the drive (EIO): the file may well be whole.
    bool readFailed() const { return m_readFailed; }
    // Either of them: what the herd's own box has told, that nobody needs to tell again.
    bool faultMet() const { return m_damageMet || m_readFailed; }
    // True when a read of the file failed on the drive since this was last asked (or a statement last
    // failed): the failure is noted (and told once) as a failed read, not as damage.
    bool readFailedSinceLastLook();
    // True when the folder refused a lock of the file (ENOLCK) since the program started.
    bool locksRefused() const;
    // StoredNotPermanent: a commit whose change is in the file, though the drive reported a fault
    // as it was made permanent; the statement that committed it returns as done.
    enum class Fault { Damage, ReadFailed, StoredNotPermanent };
    // Called once for each kind of damage or failed read, the first time a statement meets it (the
    // connection that holds the open herd shows the "Damaged data file" box, or the drive's, through
    // it), and for every commit that was stored but not made permanent.
    void onDamage(std::function<void(Fault)> told) { m_onDamage = std::move(told); }
    // True once a statement failed because the file's drive or share dropped away under it (its
    // descriptor can no longer be asked of the system, as over a network link that went): the
    // connection is opened again when the file is reachable, at the start of the next statement.
    bool linkLost() const { return m_linkLost; }
    // Opens the connection again when its link was lost and the file is reachable again; true when it
    // did (the file then also counts as still at its path).
    // Never while the connection is being made: a read that fails then is the drive's failure, and
    // the open fails with it.
    bool reopenIfLinkBack();
    // True when the link to the file was lost (a statement met it, the descriptor no longer answers,
    // or the file system it was opened on is no longer mounted) and the file is back at its path
    // holding this herd: the connection is then opened anew. False when the link was never lost, or
    // the file is not reachable yet.
    bool linkCameBack();
    // How many times the connection has been opened: a fault noted before it was opened again (its
    // link came back) is no longer the herd's.
    int openings() const { return m_openings; }
    // True when something other than this connection's statements changed the file since it opened
    // (another program wrote into it): its state is then in doubt.
    bool changedElsewhere();
    // Keeps the writer's lock of the file (core/DataFileLock.h) until the connection closes.
    void holdLock(std::shared_ptr<FileLock> lock) { m_lock = std::move(lock); }

    // Runs one statement; returns the number of rows it changed. A text holding half of a UTF-16
    // pair is refused (AppError) before anything is written.
    int exec(const QString& sql, const QVariantList& params = {});
    // The same, for a write that no list of animals shows (a stored coefficient): listedChanges()
    // leaves its rows out, so the lists on screen are not read again for it.
    int execUnlisted(const QString& sql, const QVariantList& params = {});
    // The rows changed through this connection since it opened, less the unlisted ones.
    qint64 listedChanges();
    // Runs one query and returns all its rows.
    QList<QSqlRecord> query(const QString& sql, const QVariantList& params = {});
    // Runs one query and hands its rows to visit one by one, keeping none: for results too large to hold.
    void forEachRow(const QString& sql, const QVariantList& params, const std::function<void(const QSqlQuery&)>& visit);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The id of the row the last INSERT through exec() added.
    qint64 lastInsertId() const { return m_lastInsertId; }

    // Names compare without regard to letter case, as in statements.
    bool tableExists(const QString& table);
    bool indexExists(const QString& index);
    // The table's columns in their order, spelled as the file holds them; empty when no such table.
    QStringList columnNames(const QString& table);
    bool columnExists(const QString& table, const QString& column);

    // A change of several statements that is kept whole or not at all: rolled back when it goes out
    // of scope uncommitted (also when an exception leaves the scope). Transactions may nest.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& m_db;
        QString m_name;
        bool m_done = false;
    };

    // One statement prepared once and run again and again with new values, bound as exec() binds
    // them: for writes of many rows, and reads of a few rows many times over (forEachRow).
    class Prepared {
    public:
        Prepared(Database& db, const QString& sql);
        ~Prepared();
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        int exec(const QVariantList& params);
        // The same with the values bound one by one first, by position from 1: a text is bound as
        // text (an empty one as ''), without a QVariant for each.
        void bindText(int position, QStringView text);
        void bindNull(int position);
        int exec();
        // Runs a query with these values and hands each row to visit, read through SQLite's own
        // interface (ColumnText, sqlite3_column_*); the statement is reset after. Throws AppError as a
        // failed read of the file does.
        void forEachRow(const QVariantList& params, const std::function<void(sqlite3_stmt*)>& visit);

    private:
        friend class Database;
        // The statement, or a failure when its connection was closed under it.
        sqlite3_stmt* statement();
        Database& m_db;
        // SQLite's own statement: a row costs no QVariant copy nor a QSqlError.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> m_statement;
        // bindText's texts, one a position, bound where they are and reused from row to row
        std::vector<QByteArray> m_texts;
        QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    };

private:
    bool openWith(const QString& path, bool readOnly, bool wait);
    int copyOnce(const QString& target, QString& why);
    // SQLite's own descriptor of the file can no longer be asked of the system.
    bool descriptorDead() const;
    // What a failed write says, where the file stands (pathState(), asked once for the failure).
    AppError writeError(const AppError& e, PathState where) const;
    // Notes a failed write (its error number and cause) and throws what the caller is to say.
    [[noreturn]] void throwWriteFailure(const AppError& failure, const QString& text);
    // True when the write that just failed on h (SQLite's extended code), this connection's or one
    // of its own to the same file, committed its change all the same: only the folder's sync after
    // the journal's removal failed. Tells it through onDamage.
    bool storedAllTheSame(sqlite3* h, int extendedCode);
    // The file can be opened and its header read through its path now.
    bool reachable() const;
    WriteCause writeCauseOf(const AppError& failure, const AppError& refused, const QString& text,
                            PathState where) const;
    QSqlQuery reading(const QString& sql, const QVariantList& params);
    // The file's size and modification time, as this connection last left it.
    QByteArray statPrint() const;
    void beforeWrite();
    // Throws (DataFileGone) at the start of a change to a file that holds another herd now.
    void refuseAnotherHerd();
    void afterWrite();

    QString m_connectionName;
    QString m_path;
    QString m_lastError;
    int m_lastErrorNumber = 0;
    qint64 m_lastInsertId = 0;
    int m_savepoints = 0;
    qint64 m_unlistedChanges = 0;
    std::shared_ptr<FileLock> m_lock;
    std::shared_ptr<sqlite3> m_reader; // a read in progress holds it too
    // Statements prepared on this connection and not yet let go: close() finalizes them, since
    // SQLite does not close a connection that still has one.
    std::vector<Prepared*> m_prepared;
    std::shared_ptr<const void> m_lifetime = std::make_shared<char>();
    // The file opened, as the system knows it: device and inode.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint32 m_identity = 0; // the herd identity kept; 0 when none is watched
    bool m_damageMet = false;
    bool m_readFailed = false;
    DriveFaultCount m_faultsSeen;
    int m_lastWriteError = 0;
    WriteCause m_lastWriteCause = WriteCause::Other;
    std::function<void(Fault)> m_onDamage;
    QByteArray m_knownPrint;
    bool m_changedElsewhere = false;
    qint64 m_workDeadline = 0; // the monotonic time in ms when bounded work ends; 0 when unbounded
    bool m_workBoundMet = false;
    bool m_linkLost = false;
    int m_openings = 0;
    bool m_readOnly = false;
    bool m_wait = true;
    int m_writing = 0; // a write statement is running: its failure is said by the write
    bool m_connecting = false; // openWith is making the connection: nothing inside it reopens it
};
