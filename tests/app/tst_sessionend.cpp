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
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether the running process ignores that signal (its SigIgn mask in /proc).
bool ignores(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}

// Every thread's stack of a process that is still running, for a failure's message.
QString stacksOf(qint64 pid)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        return QStringLiteral("(gdb is not installed: no stacks)");
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-nx"), QStringLiteral("-batch"), QStringLiteral("-p"),
                                      QString::number(pid), QStringLiteral("-ex"), QStringLiteral("thread apply all bt 30")});
    if (!gdb.waitForFinished(120000))
        gdb.kill();
    QString said = QString::fromLocal8Bit(gdb.readAll());
    said.remove(QRegularExpression(QStringLiteral("^(?!#|Thread ).*\n"), QRegularExpression::MultilineOption));
    return said;
}

} // namespace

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
    QTest::addColumn<bool>("repaint");    // its window repainted without pause meanwhile
    QTest::addColumn<bool>("outputGone"); // the reader of its error output ended before the session
    QTest::addColumn<bool>("busy");       // every core busy, and a year of reminders for the calendar page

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
            QTest::addRow("%s, %s", way.name, name) << way.desktop << way.end << way.signal << work << false << false << false;
    }
    // A write to a connection that has gone (the X server's socket, a pipe whose reader ended) fails
    // instead of ending the program before its clean-up.
    for (const auto& [desktop, name] : {std::pair{"x", "X server gone"}, std::pair{"wayland", "compositor gone"}}) {
        QTest::addRow("%s, during Update All, its window repainting", name) << desktop << "server" << 0 << "updateall" << true << false << false;
        QTest::addRow("%s, while Sold Stock lists, its window repainting", name)
            << desktop << "server" << 0 << "soldstock" << true << false << false;
        QTest::addRow("%s, error output's reader gone, during Update All", name)
            << desktop << "server" << 0 << "updateall" << false << true << false;
    }
    QTest::newRow("SIGTERM on X, error output's reader gone, during Update All")
        << "x" << "signal" << SIGTERM << "updateall" << false << true << false;
    // The end of a busy machine (a logout, when every program ends at once), while the calendar page
    // is written beside the window: the end waits for that writer's thread.
    QTest::newRow("X server gone, every core busy, the calendar page written")
        << "x" << "server" << 0 << "idle" << false << false << true;
    QTest::newRow("File > Exit, every core busy, the calendar page written")
        << "x" << "exit" << 0 << "exit" << false << false << true;
    QTest::newRow("control: File > Exit") << "x" << "exit" << 0 << "exit" << false << false << false;
}

void tst_SessionEnd::endsAsExitDoes()
{
    QFETCH(QString, desktop);
    QFETCH(QString, end);
    QFETCH(int, signal);
    QFETCH(QString, work);
    QFETCH(bool, repaint);
    QFETCH(bool, outputGone);
    QFETCH(bool, busy);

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
    if (busy) {
        // Reminders on every day of the coming year: the calendar page takes a while to write.
        app().dbMain->exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO reminders (duedate, reminder, done) SELECT date('now', '+' || (i % 360) || ' days'), "
            "'Check the hutch ' || i, 'n' FROM n"));
    }
    const QStringList saved = TableRows(*app().dbMain, QStringLiteral("tree"));
    CloseDatabase();
    // What is known of the herd's last close goes: only the program's own close can note it again.
    QVERIFY(QFile::remove(app().appDataFolder + QStringLiteral(".closed-herds")));

    TestDesktop screen;
    const bool started = desktop == QLatin1String("wayland") ? screen.startWeston(env.home() + QStringLiteral("/runtime"))
                                                             : screen.startX();
    if (!started)
        QSKIP(qPrintable(screen.why()));

    // Three busy loops per core, from before the program starts until the test ends.
    std::vector<std::unique_ptr<QProcess>> loops;
    const auto loopsEnded = qScopeGuard([&loops] {
        for (auto& loop : loops) {
            loop->kill();
            loop->waitForFinished();
        }
    });
    for (int i = 0; busy && i < 3 * QThread::idealThreadCount(); ++i) {
        loops.push_back(std::make_unique<QProcess>());
        loops.back()->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        QVERIFY(loops.back()->waitForStarted());
    }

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
    if (repaint)
        vars.insert(QStringLiteral("BREVALON_SESSION_REPAINT"), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(vars);
    // The program's error output into a pipe of the test's own, read until the session is ended.
    int errorPipe[2] = {-1, -1};
    QVERIFY(::pipe2(errorPipe, O_CLOEXEC) == 0);
    const auto pipeClosed = qScopeGuard([&errorPipe] {
        for (int& fd : errorPipe) {
            if (fd >= 0)
                ::close(fd);
        }
    });
    ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK); // the program's end of it stays blocking
    QByteArray errorOutput;
    const auto readErrorOutput = [&errorOutput, &errorPipe] {
        char chunk[4096];
        for (ssize_t n; (n = ::read(errorPipe[0], chunk, sizeof chunk)) > 0;)
            errorOutput.append(chunk, n);
    };
    auto errorReader = std::make_unique<QSocketNotifier>(errorPipe[0], QSocketNotifier::Read);
    connect(errorReader.get(), &QSocketNotifier::activated, this, readErrorOutput);
    // Started as from a desktop, whatever this test was started from (a shell's background job
    // ignores SIGINT or SIGPIPE, and the program keeps a signal ignored at its start).
    run.setChildProcessModifier([fd = errorPipe[1]] {
        for (int s : {SIGTERM, SIGHUP, SIGINT, SIGPIPE})
            std::signal(s, SIG_DFL);
        ::dup2(fd, STDERR_FILENO);
    });
    run.start(QStringLiteral(BREVALON_BINARY), {QLatin1Char('"') + herd + QLatin1Char('"')});
    QVERIFY(run.waitForStarted());
    ::close(errorPipe[1]);
    errorPipe[1] = -1;
    const auto stopped = qScopeGuard([&run] {
        if (run.state() != QProcess::NotRunning) {
            run.kill();
            run.waitForFinished();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready) || run.state() == QProcess::NotRunning, 60000);
    QVERIFY2(QFile::exists(ready), errorOutput.right(2000).constData());
    const QString lock = DataFileLockPath(herd);
    const QString instanceLock = env.home() + QStringLiteral("/runtime/brevalon.lock");
    QVERIFY(QFile::exists(lock));
    QVERIFY(QFile::exists(instanceLock));
    // A write to a connection that has gone fails; it does not end the program.
    QVERIFY2(ignores(run.processId(), SIGPIPE), "SIGPIPE is not ignored");

    if (outputGone) {
        // A session's log reader that ended first: what the program says from now on has no reader.
        errorReader.reset();
        ::close(errorPipe[0]);
        errorPipe[0] = -1;
    }
    QElapsedTimer ending;
    ending.start();
    if (end == QLatin1String("exit"))
        QVERIFY(QFile::remove(ready)); // the driver chooses File > Exit
    else if (end == QLatin1String("server"))
        QCOMPARE(::kill(screen.serverPid(), SIGTERM), 0);
    else if (end == QLatin1String("signal"))
        QCOMPARE(::kill(pid_t(run.processId()), signal), 0);
    // A session kills what still runs soon after it asked it to end. One that waits is shown
    // where it waits.
    if (!run.waitForFinished(10000)) {
        const QString stacks = stacksOf(run.processId());
        const bool endedLater = run.waitForFinished(60000);
        QFAIL(qPrintable(QStringLiteral("the program did not end within 10 seconds (%1); its stacks at 10 s:\n%2")
                             .arg(endedLater ? QStringLiteral("it ended after %1 ms").arg(ending.elapsed())
                                             : QStringLiteral("still running after 70 s"),
                                  stacks)));
    }
    qInfo("ended in %lld ms", ending.elapsed());
    if (errorPipe[0] >= 0)
        readErrorOutput(); // what it said last, left in the pipe
    const QByteArray& said = errorOutput;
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
