/*
 * Widget tests for the start screen and the main tree window as data files are created and opened.
 * Both windows are singletons reached through instance(), isLoaded() and unload(). cleanup unloads
 * them and then delivers pending deferred deletions, so every test begins with neither window
 * alive.
 */
#include "app/UiHooks.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/IntegrityCheck.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QListWidget>
#include <QTest>

class tst_DataFileWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // initTestCase runs once, so the UI hooks are in place before any test builds a window.
    void initTestCase() { InstallUiHooks(); }
    void cleanup()
    {
        frmTree::unload();
        frmOpenFile::unload();
        // Deferred deletions are delivered so the unloaded windows are really gone before the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void checkShowsOnStartScreen();
    void newFileReplacesStartScreenByMainWindow();
    void emptyNameShowsStartScreen();
    void deletedAnimalLeavesResultList();
};

void tst_DataFileWindows::checkShowsOnStartScreen()
{
    TestEnv env;
    NewDataFile(QStringLiteral("First")); // the start screen then lists a file and asks nothing
    frmOpenFile::commandHandled = true;
    frmOpenFile::instance();
    NewDataFile();
    // While the start screen is loaded, creating a file shows the integrity-check message on its
    // label.
    QCOMPARE(frmOpenFile::instance()->lblFileDisplayMessage->text(), QStringLiteral("Checking database integrity ..."));

    frmOpenFile::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without a start screen the check shows nothing and loads none: its load would open files.
    NewDataFile(QStringLiteral("Third"));
    QVERIFY(!frmOpenFile::isLoaded());
}

void tst_DataFileWindows::newFileReplacesStartScreenByMainWindow()
{
    TestEnv env;
    frmOpenFile::instance()->show();
    // The name prompt is answered ahead of time. The blank in the typed name becomes an underscore
    // in the file name, which sits in the data folder.
    env.prompt().answerInput(QStringLiteral("My Rabbits"));
    CreateNewDatabase();
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(frmTree::isLoaded() && frmTree::instance()->isVisible());
    QCOMPARE(app().dataFileName, app().dataFolder + QStringLiteral("My_Rabbits.cav"));
}

void tst_DataFileWindows::emptyNameShowsStartScreen()
{
    TestEnv env;
    env.prompt().cancelInput();
    // Cancelling the name prompt leaves the start screen up and opens no main window.
    CreateNewDatabase();
    QVERIFY(frmOpenFile::isLoaded() && frmOpenFile::instance()->isVisible());
    QVERIFY(!frmTree::isLoaded());
}

void tst_DataFileWindows::deletedAnimalLeavesResultList()
{
    TestEnv env;
    // The list is a child of the main window with the object name searchList. As the counts show,
    // removeSelectedSearchResult acts on it and deletes only the current row.
    auto* list = new QListWidget(frmTree::instance());
    list->setObjectName(QStringLiteral("searchList"));
    list->addItems({QStringLiteral("Bella"), QStringLiteral("Bo"), QStringLiteral("Nell")});
    appEvents().removeSelectedSearchResult(); // nothing selected: nothing happens
    QCOMPARE(list->count(), 3);
    list->setCurrentRow(1);
    appEvents().removeSelectedSearchResult();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Nell"));
}

QTEST_MAIN(tst_DataFileWindows)
#include "tst_datafile_windows.moc"
