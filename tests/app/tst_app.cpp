#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the real program in a temporary home.
class tst_App : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startCreatesFoldersAndSecondStartEnds();
    void startClearsWhatACutOffRunLeftAndWarnsOfNothing();
};

void tst_App::startCreatesFoldersAndSecondStartEnds()
{
    QTemporaryDir home;
    PointUserFoldersAt(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(BREVALON_BINARY), {});
    QVERIFY(first.waitForStarted());
    const QString docs = home.path() + QStringLiteral("/Documents/Brevalon");
    const QString data = home.path() + QStringLiteral("/data/Brevalon");
    QTRY_VERIFY_WITH_TIMEOUT(QDir(docs).exists() && QDir(data).exists(), 10000);
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    second.start(QStringLiteral(BREVALON_BINARY), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(timer.elapsed() < 5000); // ended before any splash timer could run
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    // A crashed run's lock does not block the next start.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(BREVALON_BINARY), {});
    QVERIFY(third.waitForStarted());
    QVERIFY(!third.waitForFinished(1500));
    third.kill();
    third.waitForFinished();
}

void tst_App::startClearsWhatACutOffRunLeftAndWarnsOfNothing()
{
    TestEnv env;
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    CloseDatabase();
    const QString data = app().dataFolder;
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // What a backup, a restore, an export and a conversion cut short leave (a leftover's journal
    // included); and the lock files of a run that died before it had named itself in them.
    const QStringList leftovers{data + QStringLiteral(".brevalon-temp-Ab12Cd"),
                                data + QStringLiteral(".brevalon-temp-Ab12Cd-journal"),
                                data + QStringLiteral(".brevalon-temp-Zz34Yy-wal"),
                                data + QStringLiteral("DataBk/2026-Dec-13/.brevalon-temp-zz99ZZ"),
                                data + QStringLiteral("Export/.brevalon-temp-k3Lm9P"),
                                data + QStringLiteral("html/.brevalon-temp-p4Ge0X"),
                                data + QStringLiteral("Import/.brevalon-temp-QQQQQQ"),
                                data + QStringLiteral("Import/Imported_CSV05 PM.cav")};
    for (const QString& path : leftovers)
        put(path, path.endsWith(QStringLiteral(".cav")) ? QByteArray() : QByteArray("half"));
    // The user's own files stay, whatever their names end in.
    const QStringList usersOwn{data + QStringLiteral("Export/Rabbit.csv"),
                               data + QStringLiteral("Export/Animals.csv.backup"),
                               data + QStringLiteral("html/page.html.saved1"),
                               data + QStringLiteral("notes.txt.old123"),
                               data + QStringLiteral(".Herd.cav.Ab12Cd"),
                               data + QStringLiteral("Import/.Litter.csv.QQQQQQ")};
    for (const QString& path : usersOwn)
        put(path, "kept");
    put(DataFileLockPath(herd), QByteArray());
    put(env.home() + QStringLiteral("/runtime/brevalon.lock"), QByteArray());

    QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
    vars.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess run;
    run.setProcessEnvironment(vars);
    run.start(QStringLiteral(BREVALON_BINARY), {QLatin1Char('"') + herd + QLatin1Char('"')});
    QVERIFY(run.waitForStarted());
    // The herd opens: its lock file names the program. Read, never locked here, so that this
    // check cannot itself be what keeps the program from taking the lock.
    const QString lockFile = DataFileLockPath(herd);
    const auto heldByTheProgram = [&lockFile, &run] {
        QFile f(lockFile);
        return f.open(QIODevice::ReadOnly) &&
               f.readLine().trimmed() == QByteArray::number(qint64(run.processId()));
    };
    QTRY_VERIFY_WITH_TIMEOUT(heldByTheProgram(), 60000);
    QTest::qWait(2000); // the main window loads on it
    QCOMPARE(run.state(), QProcess::Running);
    run.kill();
    run.waitForFinished();

    for (const QString& path : leftovers)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    for (const QString& path : usersOwn)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    const QString said = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(!said.contains(QStringLiteral("QFSFileEngine")), qPrintable(said));
}

QTEST_GUILESS_MAIN(tst_App)
#include "tst_app.moc"
