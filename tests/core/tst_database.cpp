#include "core/Database.h"
#include "core/Errors.h"
#include "support/DataFiles.h"
#include "support/FailingDrive.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

class tst_Database : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bindingRules();
    void preparedBindsTextsOneByOne();
    void failingStatementThrows();
    void namesIgnoreLetterCase();
    void transactionKeepsAllOrNothing();
    void closeInTheMiddleOfAChangeUndoesIt();
    void openNeverCreates();
    void openTakesAnyFileName();
    void droppedLinkIsTheDrivesFailure();
    void folderSyncRefusedKeepsTheSave_data();
    void folderSyncRefusedKeepsTheSave();
};

namespace {
QString rawFile(const QString& name, const QStringList& statements)
{
    const QString path = app().dataFolder + name;
    MakeRawFile(path, statements);
    return path;
}
} // namespace

void tst_Database::bindingRules()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(rawFile(QStringLiteral("t.cav"),
                            {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT COLLATE NOCASE, n INTEGER, "
                                            "d TEXT)")})));
    db.exec(QStringLiteral("INSERT INTO t (id, s, n, d) VALUES (1, ?, ?, ?)"), {QString(), true, QDate(2026, 12, 14)});
    db.exec(QStringLiteral("INSERT INTO t (id, s, n, d) VALUES (2, ?, ?, ?)"), {QStringLiteral("05"), false, QDate()});
    db.exec(QStringLiteral("INSERT INTO t (id, s, n, d) VALUES (3, ?, ?, ?)"), {QVariant(), QVariant(), QVariant()});

    // A null QString is the empty text, never NULL; a bool is the flag -1 / 0; a date is ISO text.
    auto row = db.query(QStringLiteral("SELECT typeof(s), s, n, d FROM t WHERE id = 1")).first();
    QCOMPARE(row.value(0).toString(), QStringLiteral("text"));
    QCOMPARE(row.value(1).toString(), QString());
    QCOMPARE(row.value(2).toInt(), -1);
    QCOMPARE(row.value(3).toString(), QStringLiteral("2026-12-14"));
    row = db.query(QStringLiteral("SELECT typeof(s), s, n, typeof(d) FROM t WHERE id = 2")).first();
    QCOMPARE(row.value(1).toString(), QStringLiteral("05"));
    QCOMPARE(row.value(2).toInt(), 0);
    QCOMPARE(row.value(3).toString(), QStringLiteral("null")); // no date
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s IS NULL AND n IS NULL")).toInt(), 1);

    QCOMPARE(db.exec(QStringLiteral("UPDATE t SET n = 7 WHERE id > ?"), {1}), 2);
    QVERIFY(!db.scalar(QStringLiteral("SELECT s FROM t WHERE id = 99")).isValid());
    db.exec(QStringLiteral("INSERT INTO t (s) VALUES (?)"), {QStringLiteral("x")});
    QCOMPARE(db.lastInsertId(), qint64(4));

    // Half of a character pair is refused before it is written: it would be stored as another
    // character. A whole pair is stored as it is.
    QVERIFY_THROWS_EXCEPTION(AppError, db.exec(QStringLiteral("UPDATE t SET s = ? WHERE id = 2"),
                                               {QString(QStringLiteral("Bo") + QChar(0xD83D))}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT s FROM t WHERE id = 2")).toString(), QStringLiteral("05"));
    const QString pair = QStringLiteral("Bo ") + QChar(0xD83D) + QChar(0xDE00);
    db.exec(QStringLiteral("UPDATE t SET s = ? WHERE id = 2"), {pair});
    QCOMPARE(db.scalar(QStringLiteral("SELECT s FROM t WHERE id = 2")).toString(), pair);
}

void tst_Database::preparedBindsTextsOneByOne()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(rawFile(QStringLiteral("p.cav"),
                            {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b TEXT, c TEXT)")})));
    // Each position keeps its own text until the row runs; a shorter text after a longer one, an
    // empty one ('' not NULL), letters beyond ASCII and a null.
    const struct {
        QString a, b;
        bool nullC;
    } rows[] = {{QStringLiteral("Sunnyvale Bella 12"), QStringLiteral("Zoë's 🐇"), false},
                {QStringLiteral("Pip"), QString(), true},
                {QString(), QStringLiteral("Ünal"), false}};
    {
        Database::Prepared insert(db, QStringLiteral("INSERT INTO t (a, b, c) VALUES (?, ?, ?)"));
        for (const auto& r : rows) {
            insert.bindText(1, r.a);
            insert.bindText(2, r.b);
            if (r.nullC)
                insert.bindNull(3);
            else
                insert.bindText(3, QStringView(r.a).left(2));
            QCOMPARE(insert.exec(), 1);
        }
    }
    const QList<QSqlRecord> stored =
        db.query(QStringLiteral("SELECT a, b, typeof(b), c, typeof(c) FROM t ORDER BY id"));
    QCOMPARE(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(stored[i].value(0).toString(), rows[i].a);
        QCOMPARE(stored[i].value(1).toString(), rows[i].b);
        QCOMPARE(stored[i].value(2).toString(), QStringLiteral("text"));
        QCOMPARE(stored[i].value(4).toString(), rows[i].nullC ? QStringLiteral("null") : QStringLiteral("text"));
        if (!rows[i].nullC)
            QCOMPARE(stored[i].value(3).toString(), rows[i].a.left(2));
    }
}

void tst_Database::failingStatementThrows()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(rawFile(QStringLiteral("t.cav"), {})));
    try {
        db.query(QStringLiteral("SELECT * FROM nothere WHERE a = ?"), {1});
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), ErrorNumber::Database);
        QVERIFY2(e.description().contains(QStringLiteral("no such table: nothere")), qPrintable(e.description()));
    }
    QVERIFY_THROWS_EXCEPTION(AppError, db.exec(QStringLiteral("CREATE TABLE")));
    QVERIFY_THROWS_EXCEPTION(AppError, db.scalar(QStringLiteral("SELECT nope FROM sqlite_master")));
}

void tst_Database::namesIgnoreLetterCase()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(rawFile(QStringLiteral("t.cav"), {QStringLiteral("CREATE TABLE Breeding (ID INTEGER, numBoars TEXT)"),
                                                      QStringLiteral("CREATE INDEX idx_b ON Breeding (ID)")})));
    QVERIFY(db.tableExists(QStringLiteral("breeding")));
    QVERIFY(!db.tableExists(QStringLiteral("idx_b"))); // an index is not a table
    QVERIFY(db.indexExists(QStringLiteral("IDX_B")));
    QCOMPARE(db.columnNames(QStringLiteral("BREEDING")), QStringList({QStringLiteral("ID"), QStringLiteral("numBoars")}));
    QVERIFY(db.columnExists(QStringLiteral("Breeding"), QStringLiteral("NUMBOARS")));
    QVERIFY(!db.columnExists(QStringLiteral("Breeding"), QStringLiteral("Sold")));
    QVERIFY(db.columnNames(QStringLiteral("nothere")).isEmpty());
}

void tst_Database::transactionKeepsAllOrNothing()
{
    TestEnv env;
    Database db;
    QVERIFY(db.open(rawFile(QStringLiteral("t.cav"), {QStringLiteral("CREATE TABLE t (n INTEGER)")})));
    const auto count = [&] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(); };
    {
        Database::Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    }
    QCOMPARE(count(), 0);
    try {
        Database::Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        db.exec(QStringLiteral("INSERT INTO nothere VALUES (1)"));
        t.commit();
    } catch (const AppError&) {
    }
    QCOMPARE(count(), 0);
    {
        Database::Transaction outer(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        {
            Database::Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
        }
        {
            Database::Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO t VALUES (3)"));
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(n) FROM (SELECT n FROM t ORDER BY n)")).toString(),
             QStringLiteral("1,3"));
    // Nothing left open: a fresh connection sees the rows.
    Database other;
    QVERIFY(other.open(db.path()));
    QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
}

// The program ending in the middle of a change (its transaction open, a statement of it still
// prepared, as an import's are): the file closes with the change undone, no journal left beside it.
void tst_Database::closeInTheMiddleOfAChangeUndoesIt()
{
    TestEnv env;
    const QString path = rawFile(QStringLiteral("t.cav"), {QStringLiteral("CREATE TABLE t (n INTEGER)"),
                                                           QStringLiteral("INSERT INTO t VALUES (1)")});
    Database db;
    QVERIFY(db.open(path));
    {
        Database::Transaction change(db);
        Database::Prepared insert(db, QStringLiteral("INSERT INTO t VALUES (?)"));
        for (int n = 2; n <= 100; ++n)
            insert.exec({n});
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
        db.close();
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }
    Database other;
    QVERIFY(other.open(path));
    QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

void tst_Database::openNeverCreates()
{
    TestEnv env;
    Database db;
    const QString missing = app().dataFolder + QStringLiteral("missing.cav");
    QVERIFY(!db.open(missing));
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!db.isOpen());

    QFile text(app().dataFolder + QStringLiteral("notes.cav"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("These are not the tables you are looking for.\n").repeated(200));
    text.close();
    QVERIFY(!db.open(text.fileName()));
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.isOpen());
    QVERIFY(!db.open(app().dataFolder)); // a folder
}

void tst_Database::openTakesAnyFileName()
{
    TestEnv env;
    for (const QString& name : {QStringLiteral("My Herd 100% #1?.cav"), QStringLiteral("Ærø ünï.cav")}) {
        const QString path = rawFile(name, {QStringLiteral("CREATE TABLE t (n INTEGER)")});
        Database db;
        QVERIFY2(db.open(path), qPrintable(db.lastError()));
        QVERIFY(db.tableExists(QStringLiteral("t")));
    }
    QCOMPARE(QDir(app().dataFolder).entryList(QDir::Files).size(), 2);
}

void tst_Database::folderSyncRefusedKeepsTheSave_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("told");
    // A file system that keeps no folder sync says so; the journal is gone and the change is in.
    QTest::newRow("EINVAL") << EINVAL << false;
    QTest::newRow("ENOTSUP") << int(ENOTSUP) << false;
    QTest::newRow("ENOSYS") << ENOSYS << false;
    QTest::newRow("EROFS") << EROFS << false;
    // A drive that fails the sync: the change is in the file all the same, and that is told.
    QTest::newRow("EIO") << EIO << true;
}

// Every connection that writes commits with its folder synced after the journal is removed; a
// folder sync that fails, for whatever reason, fails no save: the journal is gone and the change
// is in the file. A drive that failed it is told, each time, and the connection goes on.
void tst_Database::folderSyncRefusedKeepsTheSave()
{
    NEEDS_FAILING_DRIVE();
    QFETCH(int, error);
    QFETCH(bool, told);
    TestEnv env;
    const QString path = rawFile(QStringLiteral("Herd.cav"), {QStringLiteral("CREATE TABLE t (n INTEGER)")});
    Database db;
    QVERIFY2(db.open(path), qPrintable(db.lastError()));
    sqlite3* own = nullptr;
    QCOMPARE(OpenSqliteFile(path, SQLITE_OPEN_READWRITE, &own), SQLITE_OK);
    const auto closeOwn = qScopeGuard([own] { sqlite3_close(own); });
    sqlite3_stmt* level = nullptr;
    QCOMPARE(sqlite3_prepare_v2(own, "PRAGMA synchronous", -1, &level, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(level), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(level, 0), 3); // EXTRA
    sqlite3_finalize(level);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 3);
    Database reading;
    QVERIFY(reading.openNoWait(path));
    QCOMPARE(reading.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 3);
    reading.close();

    FailingDrive drive(app().dataFolder, 0, error, FailingDrive::FolderSyncs);
    {
        const int folder = ::open(QFile::encodeName(app().dataFolder).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(folder >= 0);
        const int synced = ::fsync(folder);
        const int err = errno;
        ::close(folder);
        QCOMPARE(synced, -1); // the refusal took
        QCOMPARE(err, error);
    }
    int faults = 0;
    db.onDamage([&faults](Database::Fault fault) {
        QCOMPARE(fault, Database::Fault::StoredNotPermanent);
        ++faults;
    });
    {
        Database::Transaction change(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        change.commit();
    }
    QCOMPARE(faults, told ? 1 : 0);
    const int rc = sqlite3_exec(own, "INSERT INTO t VALUES (2)", nullptr, nullptr, nullptr);
    QCOMPARE(rc == SQLITE_OK, !told);
    if (told)
        QCOMPARE(sqlite3_extended_errcode(own), SQLITE_IOERR_DIR_FSYNC);
    // A change of one statement, out of any transaction: its row counted, its id kept.
    QCOMPARE(db.exec(QStringLiteral("UPDATE t SET n = n + 10 WHERE n = 1")), 1);
    QCOMPARE(db.exec(QStringLiteral("INSERT INTO t VALUES (3)")), 1);
    QCOMPARE(db.lastInsertId(), qint64(3));
    QCOMPARE(faults, told ? 3 : 0);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(n) FROM t")).toString(), QStringLiteral("11,2,3"));
}

QTEST_GUILESS_MAIN(tst_Database)
// A share that went away under an open file fails its calls with ENOTCONN, ESTALE or ENODEV, and
// SQLite then says "unable to open database file": the drive's (its connection's) failure, never
// missing rights while the folder takes writes.
void tst_Database::droppedLinkIsTheDrivesFailure()
{
    for (const int err : {ENOTCONN, ESTALE, ENODEV, EIO}) {
        QCOMPARE(WriteCauseOfErrno(err), WriteCause::DriveFailed);
        QCOMPARE(ErrnoOfText(QString::fromLocal8Bit(std::strerror(err))), err);
    }
    TestEnv env;
    const QString inWritableFolder = env.home() + QStringLiteral("/Herd.cav");
    QCOMPARE(WriteCauseOf(inWritableFolder, 0, QStringLiteral("unable to open database file")), WriteCause::DriveFailed);
    QCOMPARE(WriteCauseOf(inWritableFolder, 0, QStringLiteral("attempt to write a readonly database")),
             WriteCause::NoRights);
    if (::geteuid() != 0) {
        // Without root, a folder this user may not write to is said as rights.
        QVERIFY(QFile::setPermissions(env.home(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QCOMPARE(WriteCauseOf(inWritableFolder, 0, QStringLiteral("unable to open database file")), WriteCause::NoRights);
        QFile::setPermissions(env.home(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

#include "tst_database.moc"
