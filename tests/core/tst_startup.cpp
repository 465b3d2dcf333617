/*
 * Checks the steps run at start-up: folders under the test home, the warning for a small screen,
 * renaming and removing the update program, the private temporary database, and the lock that
 * allows one running instance. Tests that touch files or prompts first build a TestEnv and then
 * read its home folder and its record of shown prompts.
 */
#include "core/AppState.h"
#include "core/Startup.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTest>

class tst_Startup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foldersAreCreated();
    void screenCheck_data();
    void screenCheck();
    void updateFileMovedAsideByNameOnly();
    void cleanUpRemovesUpdateProgram();
    void tempDatabaseIsPrivate();
    void singleInstanceLock();
    void staleLockDoesNotBlock();
};

void tst_Startup::foldersAreCreated()
{
    TestEnv env;
    const QString docs = env.home() + QStringLiteral("/Documents/Brevalon/");
    // The data folder sits under the test home and ends in "/", so file names can be appended
    // directly.
    QCOMPARE(app().dataFolder, docs);
    QVERIFY(QDir(docs).exists());
    QVERIFY(app().appDataFolder.endsWith(QStringLiteral("/Brevalon/")));
    QVERIFY(app().appDataFolder.startsWith(env.home()));
    QVERIFY(QDir(app().appDataFolder).exists());
    // Special folders end in "/" too; a folder id that is not known, such as 12345, gives an empty
    // string rather than failing.
    QVERIFY(GetSpecialFolder(kFolderDocuments).endsWith(QLatin1Char('/')));
    QCOMPARE(GetSpecialFolder(12345), QString());
}

// Width decides in these rows: 800x600 warns, but 1024x600 does not even though its height is
// under 768.
void tst_Startup::screenCheck_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("warns");
    QTest::newRow("640x480") << QSize(640, 480) << true;
    QTest::newRow("800x600") << QSize(800, 600) << true;
    QTest::newRow("1024x600") << QSize(1024, 600) << false;
    QTest::newRow("1024x768") << QSize(1024, 768) << false;
    QTest::newRow("1280x1024") << QSize(1280, 1024) << false;
}

void tst_Startup::screenCheck()
{
    QFETCH(QSize, size);
    QFETCH(bool, warns);
    TestEnv env;
    CheckScreenResolution(size);
    if (!warns) {
        // No box at all is the expected result when the screen is large enough.
        QCOMPARE(env.prompt().shown.size(), 0);
        return;
    }
    QCOMPARE(env.prompt().shown.size(), 1);
    const Prompt::Box box = env.prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Check Screen Resolution"));
    QCOMPARE(box.icon, Prompt::Icon::Exclamation);
    QCOMPARE(box.buttons, Prompt::Buttons::Ok);
    const QString r = ResolutionText(size);
    // The expected text uses a lone "\r" as its break, and ResolutionText supplies the size as it
    // appears in the message.
    QCOMPARE(box.text, QStringLiteral("This program requires a minimum screen resolution of 1024 x 768\r"
                                      "Some parts of the forms will not be visible and printouts won't display "
                                      "all details at ") +
                           r + QStringLiteral(" resolution."));
}

// Only the file name changes, to "Update_" plus the version shown; the folder part is copied
// unchanged.
void tst_Startup::updateFileMovedAsideByNameOnly()
{
    QCOMPARE(UpdateFileAsideName(QStringLiteral("/home/a/Documents/Brevalon/temp/update.exe")),
             QStringLiteral("/home/a/Documents/Brevalon/temp/Update_7.04.02.exe"));
    // A folder whose name holds "update" stays as it is.
    QCOMPARE(UpdateFileAsideName(QStringLiteral("/srv/updates/temp/update.exe")),
             QStringLiteral("/srv/updates/temp/Update_7.04.02.exe"));
}

void tst_Startup::cleanUpRemovesUpdateProgram()
{
    TestEnv env;
    const QString folder = app().dataFolder + QStringLiteral("update stuff/temp/");
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("update.exe"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Removes the update program but keeps its folder, which is left empty.
    CleanUpUpdateFile(f.fileName());
    QVERIFY(!QFile::exists(f.fileName()));
    QVERIFY(QDir(folder).exists());
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    // Nothing there: no error, nothing made.
    CleanUpUpdateFile(UpdateProgramPath());
    QVERIFY(!QFile::exists(UpdateProgramPath()));
}

void tst_Startup::tempDatabaseIsPrivate()
{
    TestEnv env;
    const QString path = TempDatabasePath();
    QVERIFY(!path.isEmpty());
    // The database is named temp.cav but does not sit directly in /tmp.
    QVERIFY(path.endsWith(QStringLiteral("/temp.cav")));
    QVERIFY(!path.startsWith(QStringLiteral("/tmp/temp.cav")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    DeleteTempDatabase();
    QVERIFY(!QFile::exists(path));
    // A second delete with nothing left is silent.
    DeleteTempDatabase(); // nothing left: silent
}

void tst_Startup::singleInstanceLock()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/brevalon.lock");
    // The lock is held for as long as the returned handle lives, so a second acquire on the same
    // path fails until reset() releases it.
    auto first = AcquireSingleInstanceLock(path);
    QVERIFY(first);
    QVERIFY(!AcquireSingleInstanceLock(path));
    first.reset();
    QVERIFY(AcquireSingleInstanceLock(path));
}

void tst_Startup::staleLockDoesNotBlock()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/brevalon.lock");
    // A lock left by a run that no longer exists: process id far beyond any live one.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Writes a process id, a name and this machine's host name on separate lines, so the lock
    // looks as if a run on this host wrote it and is judged by its process id.
    f.write(QByteArray("999999999\nbrevalon\n") + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    // The stale lock is taken over rather than refused.
    QVERIFY(AcquireSingleInstanceLock(path));
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
