#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/SecretStore.h"
#include "core/ui/frmNewUser.h"
#include "exchange/Archive.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/FtpServer.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

// Leaving the program while Help > Check For Updates waits on a server that never answers, or
// while an upload runs, ends it cleanly. Each case runs as a program of its own (this executable,
// started again with "--child"), so that its exit code is the program's.

namespace {

const QDateTime kApril17(QDate(2013, 4, 17), QTime(10, 0));

// The largest file under folder, 0 when there is none.
qint64 largestFileUnder(const QString& folder)
{
    qint64 largest = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        largest = std::max(largest, QFileInfo(it.next()).size());
    return largest;
}

// The program: a herd open in the main window; the check or the upload starts, and once it is
// under way the user leaves by File > Exit ("exit") or the main window's close box ("close").
// Prints the titles of the boxes shown and whether the data file is whole afterwards.
int runChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevalon"));
    QApplication::setApplicationName(QStringLiteral("Brevalon"));
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(2);
    const QString how = args.value(3);
    const QString address = args.value(4);
    const QString serverRoot = args.value(5);
    int code = -1;
    QStringList titles;
    QString path;
    {
        TestEnv env(kApril17);
        installSecretStore(std::make_unique<MemorySecretStore>());
        InstallUiHooks();
        path = NewDataFile(QStringLiteral("My Herd"));
        CompleteSetup();
        frmNewUser::unload();
        if (mode == QLatin1String("update")) {
            QSettings().setValue(QStringLiteral("Links/Website"), address);
        } else {
            WriteArchiveSettings({address, QStringLiteral("jo"), QStringLiteral("Jo Bloggs"), {}});
            secretStore().write(kArchivePasswordKey, QStringLiteral("Secret-Pa55"));
            // Large enough to take some seconds at the server's pace.
            app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, notes) VALUES ('Big', ?)"),
                               {QString(2 * 1024 * 1024, QLatin1Char('x'))});
        }
        frmTree* w = frmTree::instance();
        w->show();
        QCoreApplication::processEvents();
        env.prompt().shown.clear();

        const auto leave = [w, how] {
            if (how == QLatin1String("exit"))
                w->menuItem(QStringLiteral("mnuExit"))->trigger();
            else
                w->close();
        };
        QTimer underWay;
        underWay.setInterval(50);
        QObject::connect(&underWay, &QTimer::timeout, [&] {
            // The check waits on its silent server; the upload has begun to arrive.
            if (mode == QLatin1String("update") || largestFileUnder(serverRoot) > 0) {
                underWay.stop();
                leave();
            }
        });
        QTimer::singleShot(mode == QLatin1String("update") ? 1000 : 0, &underWay, qOverload<>(&QTimer::start));
        QTimer::singleShot(30000, [] { QCoreApplication::exit(3); }); // the program did not end
        if (mode == QLatin1String("update")) {
            w->menuItem(QStringLiteral("mnuChkUpdates"))->trigger();
        } else {
            env.prompt().answer(Prompt::Answer::Ok);
            w->menuItem(QStringLiteral("mnuArchive"))->trigger();
        }
        code = QApplication::exec();
        for (const auto& s : env.prompt().shown)
            titles << s.box.title;
        app().dbMain.reset();
        Database check;
        const bool whole = check.openReadOnly(path) &&
                           check.scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
        QTextStream(stdout) << "boxes:" << titles.join(QLatin1Char('|')) << "\n"
                            << (whole ? "data whole" : "data damaged") << "\n";
    }
    return code;
}

} // namespace

class tst_ExitDuringTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leavingEndsCleanly_data();
    void leavingEndsCleanly();
};

void tst_ExitDuringTransfer::leavingEndsCleanly_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("how");
    QTest::newRow("update check, File > Exit") << "update" << "exit";
    QTest::newRow("update check, close box") << "update" << "close";
    QTest::newRow("upload, File > Exit") << "upload" << "exit";
    QTest::newRow("upload, close box") << "upload" << "close";
}

void tst_ExitDuringTransfer::leavingEndsCleanly()
{
    QFETCH(QString, mode);
    QFETCH(QString, how);
    QTcpServer silent; // accepts and never answers
    QTemporaryDir serverRoot;
    FtpServer::Options slow;
    slow.uploadBytesPerSecond = 128 * 1024;
    FtpServer ftp(serverRoot.path(), slow);
    QString address;
    if (mode == QLatin1String("update")) {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    } else {
        QVERIFY2(ftp.start(), qPrintable(ftp.error()));
        address = ftp.url();
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), mode, how, address, serverRoot.path()});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(err.right(2000)));
    QVERIFY2(child.exitCode() == 0, qPrintable(QString::number(child.exitCode()) + QLatin1Char(' ') + out + err.right(2000)));
    QVERIFY2(out.contains(QStringLiteral("data whole")), qPrintable(out));
    if (mode == QLatin1String("update")) {
        QVERIFY(silent.hasPendingConnections() || silent.waitForNewConnection(0)); // the check was under way
        QVERIFY2(out.contains(QStringLiteral("boxes:\n")), qPrintable(out));
    } else {
        // No box after the question: the stopped upload reports nothing, and nothing stands
        // under the archive copy's name.
        QVERIFY2(out.contains(QStringLiteral("boxes:Archive database\n")), qPrintable(out));
        QVERIFY(!QFile::exists(serverRoot.filePath(QStringLiteral("archive/Jo_Bloggs/13_04_17_My_Herd.cav"))));
    }
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication application(argc, argv);
    tst_ExitDuringTransfer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exitduringtransfer.moc"
