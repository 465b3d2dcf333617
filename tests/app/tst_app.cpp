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

QTEST_GUILESS_MAIN(tst_App)
#include "tst_app.moc"
