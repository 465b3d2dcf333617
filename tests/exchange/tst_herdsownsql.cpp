// A herd file from elsewhere that carries SQL of its own (a trigger, a view without end, a view
// that builds a huge value) is refused at every door, each run in a child process under a limit of
// processor time and memory: a door that hangs or fills the memory fails the row instead of the run.
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "exchange/Backup.h"
#include "exchange/RecordImport.h"
#include "mainwindow/StartScreen.h"
#include "support/DataFiles.h"
#include "support/Sanitizers.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// The child's limits: far above what any door needs for a small herd, far below what the file asks.
constexpr rlim_t kChildMemory = rlim_t(1536) << 20;
constexpr rlim_t kChildProcessorSeconds = 30;

const char kDoorVariable[] = "BREVALON_DOOR";
const char kFileVariable[] = "BREVALON_DOOR_FILE";

// A count that never ends: SQLite computes it row by row for ever.
const QString kEndless = QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                        "SELECT count(*) FROM c)");

void runSql(const QString& path, const QStringList& statements)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const QString& sql : statements) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString why = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        if (rc != SQLITE_OK) {
            sqlite3_close(db);
            QFAIL(qPrintable(sql + QStringLiteral(": ") + why));
        }
    }
    sqlite3_close(db);
}

// A herd made by the program, then changed with SQLite alone as kind says.
QString makeHerd(const QString& kind)
{
    const QString path = NewDataFile(QStringLiteral("Received"));
    CloseDatabase();
    if (kind == QLatin1String("trigger")) {
        // An older stamp makes the program's own upgrade write the settings row, which fires it.
        runSql(path, {QStringLiteral("UPDATE rozozodu SET fldVersion = '6.01.00'"),
                      QStringLiteral("CREATE TRIGGER stall AFTER UPDATE ON rozozodu BEGIN SELECT ") + kEndless +
                          QStringLiteral("; END")});
    } else if (kind == QLatin1String("endless view")) {
        runSql(path, {QStringLiteral("DROP TABLE tree"),
                      QStringLiteral("CREATE VIEW tree AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM "
                                     "c) SELECT x AS id, 'Bella' || x AS name FROM c")});
    } else if (kind == QLatin1String("huge view")) {
        // Its animal word is 900,000,000 letters, built only when it is read.
        runSql(path, {QStringLiteral("DROP TABLE rozozodu"),
                      QStringLiteral("CREATE VIEW rozozodu AS SELECT 1 AS ID, "
                                     "replace(hex(zeroblob(450000000)), '0', 'a') AS fldAnimal, "
                                     "'United Kingdom' AS fldCountry, '7.04.02' AS fldVersion")});
    }
    return path;
}

// In the child: the door given, on a copy of the file in a fresh program state. Prints what it said.
int runDoor(const QString& door, const QString& file)
{
    if (!kAddressSanitizer) { // its shadow memory needs far more address space than a limit allows
        const rlimit memory{kChildMemory, kChildMemory};
        setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit processor{kChildProcessorSeconds, kChildProcessorSeconds};
    setrlimit(RLIMIT_CPU, &processor);

    TestEnv env;
    const QString path = app().dataFolder + QStringLiteral("Received.cav");
    if (!QFile::copy(file, path))
        return 3;
    QString said;
    bool accepted = false;
    if (door == QLatin1String("open")) {
        QString why;
        accepted = OpenDataFile(path, app().dbMain, &why);
        said = why;
    } else if (door == QLatin1String("import")) {
        // The wizard's gate, then the copy it opens.
        accepted = PassHerdGate(path, HerdCheck::Full, QStringLiteral("Import"));
        if (accepted)
            OpenImportCopy(path);
    } else if (door == QLatin1String("restore")) {
        accepted = RestoreBackupFile(path, app().dataFolder + QStringLiteral("Restored.cav"));
        if (!accepted && QFile::exists(app().dataFolder + QStringLiteral("Restored.cav")))
            said = QStringLiteral("restored anyway");
    } else if (door == QLatin1String("archive fetch")) {
        accepted = PassHerdGate(path, HerdCheck::Full, QStringLiteral("Error"), QStringLiteral("Received.cav"),
                                QStringLiteral("Nothing was placed in your data folder."));
    } else if (door == QLatin1String("start screen")) {
        const QList<DataFileTile> tiles = ListDataFileTiles(app().dataFolder);
        accepted = tiles.size() == 1 && tiles[0].warning.isEmpty();
        for (const DataFileTile& tile : tiles)
            said += tile.name + QStringLiteral(": ") + tile.records + QStringLiteral(" ") + tile.warning;
    } else {
        return 4;
    }
    for (const QString& box : env.prompt().messages())
        said += QStringLiteral("\n") + box;
    QTextStream(stdout) << (accepted ? "accepted" : "refused") << '\n' << said << '\n';
    return 0;
}

} // namespace

class tst_HerdsOwnSql : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void doorRefusesHerdsOwnSql_data();
    void doorRefusesHerdsOwnSql();
    void connectionsAreDefensive();
    void workOnAFileNotAcceptedIsBounded();
};

void tst_HerdsOwnSql::doorRefusesHerdsOwnSql_data()
{
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("kind");
    for (const char* door : {"open", "import", "restore", "archive fetch", "start screen"}) {
        for (const char* kind : {"none", "trigger", "endless view", "huge view"})
            QTest::addRow("%s, %s", door, kind) << QString::fromLatin1(door) << QString::fromLatin1(kind);
    }
}

void tst_HerdsOwnSql::doorRefusesHerdsOwnSql()
{
    QFETCH(QString, door);
    QFETCH(QString, kind);
    QString file;
    {
        TestEnv env;
        env.prompt().passOver = [](const Prompt::Box&) { return true; };
        const QString made = makeHerd(kind);
        if (QTest::currentTestFailed())
            return;
        static QTemporaryDir kept;
        file = kept.filePath(door + QLatin1Char('-') + kind + QStringLiteral(".cav"));
        QFile::remove(file);
        QVERIFY(QFile::copy(made, file));
    }
    // The huge view is small on the disk: the harm is in what reading it builds.
    if (kind == QLatin1String("huge view"))
        QVERIFY(QFileInfo(file).size() < 1024 * 1024);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kDoorVariable), door);
    environment.insert(QString::fromLatin1(kFileVariable), file);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Only against a wait without end: the processor limit ends a door that computes for ever.
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("The door did not answer within three minutes");
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("the child ended (code %1): ").arg(child.exitCode()) + out +
                        QString::fromUtf8(child.readAllStandardError()).right(2000)));
    if (kind == QLatin1String("none")) {
        QVERIFY2(out.startsWith(QLatin1String("accepted")), qPrintable(out));
        return;
    }
    QVERIFY2(out.startsWith(QLatin1String("refused")), qPrintable(out));
    // Said in the program's words, naming the file; no text of SQLite's.
    QVERIFY2(out.contains(QStringLiteral("views or triggers of its own")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Received")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("sqlite"), Qt::CaseInsensitive), qPrintable(out));
    if (door == QLatin1String("start screen"))
        QVERIFY2(out.contains(TileUnreadableText()), qPrintable(out));
    QVERIFY(!out.contains(QStringLiteral("restored anyway")));
}

void tst_HerdsOwnSql::connectionsAreDefensive()
{
    TestEnv env;
    env.prompt().passOver = [](const Prompt::Box&) { return true; };
    const QString path = NewDataFile(QStringLiteral("Own"));
    Database& db = *app().dbMain;
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
    int defensive = -1;
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    QCOMPARE(defensive, 1);
    QCOMPARE(sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, -1), kMaxValueBytes);
    // The reader thread's connection and Run SQL's own are made the same way.
    const std::shared_ptr<sqlite3> reader = db.reader();
    QVERIFY(reader);
    defensive = -1;
    sqlite3_db_config(reader.get(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    QCOMPARE(defensive, 1);
    QCOMPARE(sqlite3_limit(reader.get(), SQLITE_LIMIT_LENGTH, -1), kMaxValueBytes);

    // A long note still fits; a value past the limit is refused, not built.
    const QString longNote(2 * 1024 * 1024, QLatin1Char('n'));
    db.exec(QStringLiteral("INSERT INTO tree (name, notes) VALUES (?, ?)"), {QStringLiteral("Bella"), longNote});
    QCOMPARE(db.scalar(QStringLiteral("SELECT length(notes) FROM tree WHERE name = 'Bella'")).toInt(),
             longNote.size());
    QVERIFY_THROWS_EXCEPTION(AppError, db.scalar(QStringLiteral("SELECT length(zeroblob(900000000))")));
    QVERIFY(db.isOpen());
    Q_UNUSED(path);
}

void tst_HerdsOwnSql::workOnAFileNotAcceptedIsBounded()
{
    TestEnv env;
    env.prompt().passOver = [](const Prompt::Box&) { return true; };
    const QString path = NewDataFile(QStringLiteral("Bounded"));
    CloseDatabase();
    Database db;
    QVERIFY(db.openReadOnly(path));
    db.boundWork(1);
    QVERIFY_THROWS_EXCEPTION(AppError, db.scalar(QStringLiteral("SELECT ") + kEndless));
    QVERIFY(db.workBoundMet());
    // Once accepted, the file's statements run unbounded again.
    db.unboundWork();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tree")).toInt(), 0);
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kDoorVariable))
        return runDoor(qEnvironmentVariable(kDoorVariable), qEnvironmentVariable(kFileVariable));
    tst_HerdsOwnSql test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_herdsownsql.moc"
