#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/Logs.h"
#include "core/RecentList.h"
#include "core/Startup.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_frmTreeLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void cleanup()
    {
        frmTree::unload();
        frmOpenFile::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void loadClearsLeftoversAndShowsRecentList();
    void closeFromCodeKeepsProgramRunning();
    void userCloseUnloadsEveryWindow();
};

void tst_frmTreeLoad::loadClearsLeftoversAndShowsRecentList()
{
    TestEnv env;
    app().dataFileName = app().dataFolder + QStringLiteral("Rabbits.cav");
    WriteErrorLog(QStringLiteral("old run"));
    QDir().mkpath(app().dataFolder + QStringLiteral("temp"));
    QFile upd(UpdateProgramPath());
    QVERIFY(upd.open(QIODevice::WriteOnly));
    upd.close();
    QFile recent(RecentFilePath());
    QVERIFY(recent.open(QIODevice::WriteOnly));
    recent.write("Bella\r\n\r\nBo\r\n");
    recent.close();

    frmTree* w = frmTree::instance();
    // The old run's log is gone (the default search, with no data file open, may start a new one).
    QFile log(ErrorLogPath());
    QVERIFY(!log.open(QIODevice::ReadOnly) || !log.readAll().contains("old run"));
    QVERIFY(!QFile::exists(UpdateProgramPath()));
    QVERIFY(app().mainFormLoaded);
    auto* list = w->findChild<QListWidget*>(QStringLiteral("lstRecent"));
    QVERIFY(list);
    QCOMPARE(list->count(), 2); // the gap shows no blank item
    QCOMPARE(list->item(0)->text(), QStringLiteral("Bella"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Bo"));
    // The default search that follows the recent list writes its own result text.
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblResultsFound"))->text().startsWith("No Results found."));
    QVERIFY(!w->isVisible()); // loaded, not shown
}

void tst_frmTreeLoad::closeFromCodeKeepsProgramRunning()
{
    TestEnv env;
    app().dataFileName = app().dataFolder + QStringLiteral("Rabbits.cav");
    frmOpenFile::instance()->show();
    frmTree::instance()->show();
    AddToRecentList(QStringLiteral("Nell"));
    frmTree::unload();
    QVERIFY(!frmTree::isLoaded());
    QVERIFY(!app().mainFormLoaded);
    QVERIFY(frmOpenFile::isLoaded()); // only the main window went
    QVERIFY(QFile(RecentFilePath()).exists());
    // The next use runs the load again, with the names written at unload.
    QCOMPARE(frmTree::instance()->lstRecent->item(0)->text(), QStringLiteral("Nell"));
}

void tst_frmTreeLoad::userCloseUnloadsEveryWindow()
{
    TestEnv env;
    app().dataFileName = app().dataFolder + QStringLiteral("Rabbits.cav");
    QFile tile(app().dataFileName); // a file to list: the start screen has nothing to ask
    QVERIFY(tile.open(QIODevice::WriteOnly));
    tile.close();
    frmOpenFile::instance()->show();
    frmTree::instance()->show();
    AddToRecentList(QStringLiteral("Nell"));
    QVERIFY(frmTree::instance()->close()); // the close box
    QVERIFY(!frmTree::isLoaded());
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(!app().mainFormLoaded);
    QVERIFY(QFile(RecentFilePath()).exists());
    QCOMPARE(env.prompt().shown.size(), 0); // exit says nothing
}

QTEST_MAIN(tst_frmTreeLoad)
#include "tst_frmtree_load.moc"
