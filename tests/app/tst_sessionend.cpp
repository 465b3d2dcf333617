#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "support/DataFiles.h"
#include "support/Desktops.h"
#include "support/Preload.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

// The real program on a real desktop, with a herd open, when the session ends under it: the X
// server or the Wayland compositor goes, or the program is sent what a logout, a shutdown, a closed
// terminal or Ctrl+C sends. Each ends as File > Exit does: no crash, the herd whole with what was
// saved, no lock left.
class tst_SessionEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endsAsExitDoes_data();
    void endsAsExitDoes();
};

void tst_SessionEnd::endsAsExitDoes_data()
{
    QTest::addColumn<QString>("desktop"); // "x": Xvfb with openbox; "wayland": weston headless
    QTest::addColumn<QString>("end");     // "server": the desktop's server killed; "exit": File > Exit; else a signal
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("work");    // what the program is doing then (tests/app/session_driver.cpp)

    struct Way {
        const char* name;
        const char* desktop;
        const char* end;
        int signal;
    };
    const Way ways[] = {{"X server gone", "x", "server", 0},
                        {"compositor gone", "wayland", "server", 0},
                        {"SIGTERM on X", "x", "signal", SIGTERM},
                        {"SIGTERM on Wayland", "wayland", "signal", SIGTERM},
                        {"SIGHUP", "x", "signal", SIGHUP},
                        {"SIGINT", "x", "signal", SIGINT}};
    for (const Way& way : ways) {
        const std::pair<const char*, const char*> works[] = {
            {"idle", "idle"}, {"updateall", "during Update All"}, {"soldstock", "while Sold Stock lists its sales"}};
        for (const auto& [work, name] : works)
            QTest::addRow("%s, %s", way.name, name) << way.desktop << way.end << way.signal << work;
    }
    QTest::newRow("control: File > Exit") << "x" << "exit" << 0 << "exit";
}

void tst_SessionEnd::endsAsExitDoes()
{
    QFETCH(QString, desktop);
    QFETCH(QString, end);
    QFETCH(int, signal);
    QFETCH(QString, work);

    TestEnv env;
    // Rabbits in a line of their own offspring: Update All has work to do on each.
    const QString herd = NewDataFile(QStringLiteral("Rabbits"));
    CompleteSetup();
    app().dbMain->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
        "INSERT INTO tree (name, ps, pd, sex) SELECT 'R' || i, CASE WHEN i > 2 THEN 'R' || (i - 2) END, "
        "CASE WHEN i > 1 THEN 'R' || (i - 1) END, 1 + i % 2 FROM n"));
    // Sales of the last months, enough for the Sold Stock page to list them a step at a time.
    app().dbMain->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO soldstock (Offspring, Sire, Dam, DOB, Breed, Colour, DateSold, SoldTo) "
        "SELECT 'Kit ' || i, 'Buck', 'Doe', '2024-05-17', 'Rex', 'Agouti', date('now', '-' || (i % 200) || ' days'), "
        "'A buyer' FROM n"));
    const QStringList saved = TableRows(*app().dbMain, QStringLiteral("tree"));
    CloseDatabase();
    // What is known of the herd's last close goes: only the program's own close can note it again.
    QVERIFY(QFile::remove(app().appDataFolder + QStringLiteral(".closed-herds")));

    TestDesktop screen;
    const bool started = desktop == QLatin1String("wayland") ? screen.startWeston(env.home() + QStringLiteral("/runtime"))
                                                             : screen.startX();
    if (!started)
        QSKIP(qPrintable(screen.why()));

    QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : screen.environment())
        vars.insert(QString::fromLatin1(name), QString::fromLocal8Bit(value));
    const QString ready = env.home() + QStringLiteral("/ready");
    vars.insert(QStringLiteral("LD_PRELOAD"), PreloadList(QStringLiteral(SESSION_DRIVER)));
    vars.insert(QStringLiteral("BREVALON_SESSION_WORK"), work);
    vars.insert(QStringLiteral("BREVALON_SESSION_READY"), ready);
    // In a sanitized build: what a desktop's end leaves of Qt's windows is no leak of this program's,
    // and a leak report would change the status the test reads.
    vars.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess run;
    run.setProcessEnvironment(vars);
    // Started as from a desktop, whatever this test was started from (a shell's background job
    // ignores SIGINT, and the program keeps a signal ignored at its start).
    run.setChildProcessModifier([] {
        for (int s : {SIGTERM, SIGHUP, SIGINT})
            std::signal(s, SIG_DFL);
    });
    run.start(QStringLiteral(BREVALON_BINARY), {QLatin1Char('"') + herd + QLatin1Char('"')});
    QVERIFY(run.waitForStarted());
    const auto stopped = qScopeGuard([&run] {
        if (run.state() != QProcess::NotRunning) {
            run.kill();
            run.waitForFinished();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready) || run.state() == QProcess::NotRunning, 60000);
    QVERIFY2(QFile::exists(ready), run.readAllStandardError().right(2000).constData());
    const QString lock = DataFileLockPath(herd);
    const QString instanceLock = env.home() + QStringLiteral("/runtime/brevalon.lock");
    QVERIFY(QFile::exists(lock));
    QVERIFY(QFile::exists(instanceLock));

    if (end == QLatin1String("exit"))
        QVERIFY(QFile::remove(ready)); // the driver chooses File > Exit
    else if (end == QLatin1String("server"))
        QCOMPARE(::kill(screen.serverPid(), SIGTERM), 0);
    else if (end == QLatin1String("signal"))
        QCOMPARE(::kill(pid_t(run.processId()), signal), 0);
    // A session kills what still runs soon after it asked it to end.
    QVERIFY2(run.waitForFinished(10000), "the program did not end within 10 seconds");
    const QByteArray said = run.readAllStandardError();
    if (signal) {
        // The signal, sent again after the clean-up: the process ends as the signal ends it.
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.exitCode(), signal);
    } else {
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() < 128,
                 qPrintable(QStringLiteral("ended by %1 %2: ")
                                .arg(run.exitStatus() == QProcess::CrashExit ? QStringLiteral("signal") : QStringLiteral("status"))
                                .arg(run.exitCode()) +
                            QString::fromLocal8Bit(said.right(2000))));
        if (end == QLatin1String("exit"))
            QCOMPARE(run.exitCode(), 0);
    }
    QVERIFY2(!QFile::exists(lock), "the herd's lock file is left");
    QVERIFY2(!QFile::exists(instanceLock), "the single-instance lock is left");
    QVERIFY2(UnchangedSinceClosed(herd), "the herd was not closed");

    Database db;
    QVERIFY(db.open(herd));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(TableRows(db, QStringLiteral("tree")), saved);
}

QTEST_GUILESS_MAIN(tst_SessionEnd)
#include "tst_sessionend.moc"
