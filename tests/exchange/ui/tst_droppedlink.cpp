#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "exchange/Backup.h"
#include "exchange/ui/frmImport.h"
#include "exchange/ui/frmSQL.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "support/ArchiveFetch.h"
#include "support/DataFiles.h"
#include "support/ScriptedFileChooser.h"
#include "support/SshShare.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

const QDateTime kAt(QDate(2025, 4, 17), QTime(15, 7));

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The largest file below folder, hidden ones included.
qint64 largestFileIn(const QString& folder)
{
    qint64 largest = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        largest = std::max(largest, it.fileInfo().size());
    }
    return largest;
}

QStringList filesIn(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    return names;
}

// True when both files hold the same bytes.
bool sameBytes(const QString& a, const QString& b)
{
    QFile one(a);
    QFile two(b);
    return one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly) && one.size() == two.size() &&
           one.readAll() == two.readAll();
}

} // namespace

class tst_DroppedLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void aCopyWhoseShareDropsSaysSo_data();
    void aCopyWhoseShareDropsSaysSo();

private:
    QTemporaryDir m_settings;
};

void tst_DroppedLink::aCopyWhoseShareDropsSaysSo_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<double>("at");         // the share of the herd's bytes sent when the link drops
    QTest::addColumn<bool>("backupFolder"); // the share is the data folder's backup folder, else a folder chosen
    QTest::addColumn<QString>("herdCopy");  // the copy's name on the share
    QTest::addColumn<QList<int>>("answers"); // the boxes' answers, in turn
    QTest::addColumn<QString>("success");   // what a box that says it was done holds
    const QString backup = QStringLiteral("2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    const QString copy = QStringLiteral("Brevalon 17-Apr-2025/Herd.cav");
    const int no = int(Prompt::Answer::No);
    for (const double at : {0.55, 0.80}) {
        const QString percent = QString::number(int(at * 100)) + QLatin1Char('%');
        QTest::newRow(qPrintable("Copy to another location, dropped at " + percent))
            << "mnuCopyToOtherLocation" << at << false << copy << QList<int>() << "Copy Successful|";
        QTest::newRow(qPrintable("Backup to a backup folder on the share, dropped at " + percent))
            << "mnuDefaultBackupFolder" << at << true << backup << QList<int>{no} << "Backup successful|";
    }
    QTest::newRow("Backup to Removable Media, dropped at 55%")
        << "mnuCopyCD" << 0.55 << false << copy << QList<int>() << "Copy Successful|";
    // Restore backs up the herd it would replace first: nothing is replaced without it.
    QTest::newRow("Restore's own backup, dropped at 55%")
        << "mnuRestoreFromHD" << 0.55 << true << backup << QList<int>() << "Backup file restored.";
    QTest::newRow("The backup offered before Fix Data, dropped at 55%")
        << "mnuReplace" << 0.55 << true << backup << QList<int>{int(Prompt::Answer::Yes), no} << "Backup successful|";
    QTest::newRow("The import wizard's backup, dropped at 55%")
        << "mnuImportPedigreeTemplates" << 0.55 << true << backup << QList<int>{no} << "has just been made";
    // Restore from the online archive (a real FTP server on 127.0.0.1) places the herd it downloaded
    // and checked in the data folder, here the share.
    QTest::newRow("The archive fetch's placing, dropped at 55%")
        << QString() << 0.55 << false << QStringLiteral("25_04_10_Herd.cav") << QList<int>() << QString();
}

// The share (sshfs to sshd on 127.0.0.1, at about 1 MB/s) loses its ssh session while the herd is
// on its way: the failure is said, nothing says it was done, and no file stands under the copy's name.
void tst_DroppedLink::aCopyWhoseShareDropsSaysSo()
{
    QFETCH(QString, menu);
    QFETCH(double, at);
    QFETCH(bool, backupFolder);
    QFETCH(QString, herdCopy);
    QFETCH(QList<int>, answers);
    QFETCH(QString, success);
    if (const QString why = SshShare::missing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    TestEnv env(kAt);
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();
    const QString served = env.home() + QStringLiteral("/served");
    QVERIFY(QDir().mkpath(served));
    SshShare share(served);
    QVERIFY2(share.start(), qPrintable(share.error()));
    const QString mountPoint =
        backupFolder ? app().dataFolder + QStringLiteral("DataBk") : env.home() + QStringLiteral("/nas");
    SshShare::MountOptions slow;
    slow.bytesPerSecond = 1'000'000;
    QVERIFY2(share.mount(mountPoint, slow), qPrintable(share.error()));

    // A herd of about 800 KB.
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    // For the fetch the share is the data folder, holding a herd of its own (the new one, still
    // small): the start screen that follows the fetch shows it rather than asking for a first one.
    const QString other = served + QStringLiteral("/Other.cav");
    if (menu.isEmpty())
        QVERIFY(QFile::copy(herd, other));
    app().dbMain->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                       "INSERT INTO tree (name, notes) SELECT 'A' || i, printf('%.1800c', 'x') FROM n"));
    const qint64 herdBytes = QFileInfo(herd).size();
    QVERIFY(herdBytes > 700'000);
    QVERIFY(QFileInfo(other).size() < herdBytes / 2); // the link drops on the copy alone
    frmTree::unload();
    settle();
    frmTree* w = frmTree::instance();
    w->show();
    env.prompt().shown.clear();

    std::unique_ptr<ArchiveServer> archive;
    if (menu.isEmpty()) {
        archive = std::make_unique<ArchiveServer>();
        QVERIFY2(archive->start(), qPrintable(archive->error()));
        QVERIFY(archive->put(herdCopy, herd));
    }

    std::atomic<bool> stop{false};
    std::atomic<bool> dropped{false};
    std::atomic<bool> tooLate{false}; // the herd's copy stood whole under its name before the link went
    std::thread watcher([&] {
        while (!stop) {
            if (largestFileIn(served) >= qint64(double(herdBytes) * at)) {
                tooLate = QFileInfo(served + QLatin1Char('/') + herdCopy).size() == herdBytes;
                dropped = share.endSessions() > 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    if (menu != QLatin1String("mnuRestoreFromHD"))
        chooser.answer(mountPoint); // the folder a copy goes to (Restore chooses nothing once its backup failed)
    for (const int answer : std::as_const(answers))
        env.prompt().answer(Prompt::Answer(answer));
    if (menu.isEmpty()) {
        app().dataFolder = mountPoint + QLatin1Char('/');
        w->menuItem(QStringLiteral("mnuRestoreOnline"))->trigger();
        RestoreFromArchiveWindow(herdCopy);
    } else {
        w->menuItem(menu)->trigger();
    }
    settle();
    stop = true;
    watcher.join();
    frmSQL::unload();
    frmImport::unload();
    frmFtp::unload();
    frmOpenFile::unload();
    frmTree::unload();
    settle();
    setFileChooser(nullptr);

    QVERIFY2(dropped, "the link never dropped");
    if (tooLate)
        QSKIP("the machine was too busy to end the link before the herd's copy was whole");
    const QStringList said = env.prompt().messages();
    const QString all = said.join(QStringLiteral("\n----\n"));
    // Success is true only over a whole copy: all of it handed to the share before the link went,
    // and written through the session that came back.
    if (!success.isEmpty() && !said.filter(success).isEmpty() && sameBytes(served + QLatin1Char('/') + herdCopy, herd))
        QSKIP("the machine was too busy to end the link before the whole copy had gone to the share");
    const QStringList failures = said.filter(QRegularExpression(QStringLiteral("^(Copy Failed|Error|Error #CF001)\\|")));
    QVERIFY2(failures.size() == 1, qPrintable(all));
    QVERIFY2((menu.isEmpty() || failures.first().contains(QLatin1String("Herd"))) &&
                 failures.first().contains(QLatin1String("could not be written")),
             qPrintable(all));
    QVERIFY2(success.isEmpty() || said.filter(success).isEmpty(), qPrintable(all));
    QVERIFY2(!filesIn(served).contains(herdCopy), qPrintable(filesIn(served).join(QLatin1Char('\n'))));
    // The herd itself is as it was: Restore replaced nothing.
    QCOMPARE(QFileInfo(herd).size(), herdBytes);
    QVERIFY(share.unmount(mountPoint));
}

QTEST_MAIN(tst_DroppedLink)
#include "tst_droppedlink.moc"
