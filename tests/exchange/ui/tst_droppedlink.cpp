#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/ScriptedFileChooser.h"
#include "support/SshShare.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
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
    QTest::addColumn<double>("at");      // the share of the herd's bytes sent when the link drops
    QTest::addColumn<QString>("herdCopy"); // the copy's name on the share
    for (const double at : {0.55, 0.80}) {
        const QString percent = QString::number(int(at * 100)) + QLatin1Char('%');
        QTest::newRow(qPrintable("Copy to another location, dropped at " + percent))
            << "mnuCopyToOtherLocation" << at << "Brevalon 17-Apr-2025/Herd.cav";
        QTest::newRow(qPrintable("Backup to a backup folder on the share, dropped at " + percent))
            << "mnuDefaultBackupFolder" << at << "2025-Apr-17/Herd (Apr 17 at 3-07pm).cav";
    }
}

// The share (sshfs to sshd on 127.0.0.1, at about 1 MB/s) loses its ssh session while the herd is
// on its way: the failure is said, and no file stands under the copy's name.
void tst_DroppedLink::aCopyWhoseShareDropsSaysSo()
{
    QFETCH(QString, menu);
    QFETCH(double, at);
    QFETCH(QString, herdCopy);
    if (const QString why = SshShare::missing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    TestEnv env(kAt);
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();
    const QString served = env.home() + QStringLiteral("/served");
    QVERIFY(QDir().mkpath(served));
    SshShare share(served);
    QVERIFY2(share.start(), qPrintable(share.error()));
    const bool backup = menu == QLatin1String("mnuDefaultBackupFolder");
    const QString mountPoint = backup ? app().dataFolder + QStringLiteral("DataBk") : env.home() + QStringLiteral("/nas");
    SshShare::MountOptions slow;
    slow.bytesPerSecond = 1'000'000;
    QVERIFY2(share.mount(mountPoint, slow), qPrintable(share.error()));

    // A herd of about 800 KB.
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    app().dbMain->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                       "INSERT INTO tree (name, notes) SELECT 'A' || i, printf('%.1800c', 'x') FROM n"));
    const qint64 herdBytes = QFileInfo(herd).size();
    QVERIFY(herdBytes > 700'000);
    frmTree::unload();
    settle();
    frmTree* w = frmTree::instance();
    w->show();
    env.prompt().shown.clear();

    std::atomic<bool> stop{false};
    std::atomic<bool> dropped{false};
    std::thread watcher([&] {
        while (!stop) {
            if (largestFileIn(served) >= qint64(double(herdBytes) * at)) {
                dropped = share.endSessions() > 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    chooser.answer(mountPoint);
    env.prompt().answer(Prompt::Answer::No); // a backup that says success offers its folder
    w->menuItem(menu)->trigger();
    settle();
    stop = true;
    watcher.join();
    frmTree::unload();
    settle();
    setFileChooser(nullptr);

    QVERIFY2(dropped, "the link never dropped");
    const QStringList said = env.prompt().messages();
    QVERIFY2(!said.isEmpty(), "no box");
    const QString box = said.last();
    QVERIFY2(box.startsWith(QLatin1String("Copy Failed|")) || box.startsWith(QLatin1String("Error|")), qPrintable(box));
    QVERIFY2(box.contains(QLatin1String("Herd")) && box.contains(QLatin1String("could not be written")), qPrintable(box));
    QVERIFY2(!filesIn(served).contains(herdCopy), qPrintable(filesIn(served).join(QLatin1Char('\n'))));
    QVERIFY(share.unmount(mountPoint));
}

QTEST_MAIN(tst_DroppedLink)
#include "tst_droppedlink.moc"
