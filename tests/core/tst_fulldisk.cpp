/*
 * Checks how making, upgrading and backing up a data file fail when there is no room to write. The
 * lack of room comes from a small tmpfs filled to a few KiB, a lowered RLIMIT_FSIZE, or SQLite's
 * max_page_count. Each case checks the message the user sees, that no partial file or journal is
 * left, and that no database stays open. SIGXFSZ is ignored for the whole run, so going over the
 * size limit makes writes fail instead of ending the process. The tests that need a mounted tmpfs
 * skip themselves when one cannot be mounted.
 */
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/IntegrityCheck.h"
#include "core/Logs.h"
#include "exchange/Backup.h"
#include "support/DataFiles.h"
#include "support/SmallDisk.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// An older herd: our tables with only their key columns, as a file made before the application id.
void makeOldHerd(const QString& path)
{
    // The file holds only the key columns of two tables, so opening it gives the check a great
    // deal to add and needs writes that a nearly full disk cannot take.
    MakeRawFile(path, {QStringLiteral("CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)"),
                       QStringLiteral("INSERT INTO tree (name) VALUES ('Bella')"),
                       QStringLiteral("CREATE TABLE rozozodu (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldVersion TEXT)")});
}

// Whole file contents, or empty bytes if the file cannot be opened, so a missing file compares as
// empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder as the messages show it: absolute, with native separators.
QString folderText(const QString& folder)
{
    return QDir::toNativeSeparators(QDir(folder).absolutePath());
}

} // namespace

class tst_FullDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // By default a write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process; with the signal
    // ignored, the write fails with an error that the code under test can report.
    void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }
    void newHerdOnAFullDiskIsNotMade();
    void newHerdOverTheFileSizeLimitIsNotMade();
    void upgradeThatCannotBeWrittenLeavesTheHerd();
    void upgradeOnAFullDiskOpensNothing();
    void backupOnAFullDiskSaysWhy();
};

// New herd with 8 KiB free: the disk is full is said, no file is left, nothing is opened.
void tst_FullDisk::newHerdOnAFullDiskIsNotMade()
{
    TestEnv env;
    SmallDisk disk(env.home() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP("no tmpfs can be mounted here");
    // The trailing slash matters because file names are joined straight onto the data folder.
    app().dataFolder = env.home() + QStringLiteral("/small/");
    // 8192 bytes is too little room for the new file's tables.
    disk.fillLeaving(8192);
    // The setup wizard must never be asked for when the file could not be made.
    QSignalSpy wizard(&appEvents(), &AppEvents::showSetupWizard);
    // Queued answer for the first name prompt.
    env.prompt().answerInput(QStringLiteral("Goats"));
    env.prompt().cancelInput(); // the name is offered again: cancelled
    CreateNewDatabase();
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Not saved|Brevalon could not make the new data file Goats.cav in the folder ") +
                         folderText(app().dataFolder) + QStringLiteral(":\r\nthe disk is full, there is no room for it.")});
    // Only .ballast is left in the folder, so no Goats.cav and no temporary file remains.
    QCOMPARE(QDir(app().dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral(".ballast")});
    QVERIFY(!app().dbMain);
    QVERIFY(app().dataFileName.isEmpty());
    QCOMPARE(wizard.count(), 0);
    // Creation must stop at the failure rather than go on to query tables that were never made; on
    // a mismatch the log text is printed.
    QVERIFY2(!bytesOf(ErrorLogPath()).contains("no such table"), bytesOf(ErrorLogPath()).constData());
}

// The system's limit on a file's size stops the tables: said as such, nothing left.
void tst_FullDisk::newHerdOverTheFileSizeLimitIsNotMade()
{
    TestEnv env;
    rlimit before {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    rlimit small = before;
    // Only the soft limit is lowered. It is put back straight after the call and before any
    // QVERIFY that could return early, so a failure cannot leave the limit in force for later
    // tests.
    small.rlim_cur = 8192;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool made = CreateDatabaseFile(QStringLiteral("Goats.cav"));
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &before) == 0);
    QVERIFY(!made);
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Not saved|Brevalon could not make the new data file Goats.cav in the folder ") +
                         folderText(app().dataFolder) +
                         QStringLiteral(":\r\nthe file would grow larger than this computer lets Brevalon make a file.")});
    // Neither the data file nor any temporary file by that pattern may be left.
    QCOMPARE(QDir(app().dataFolder).entryList(QStringList{QStringLiteral("*Goats*"), QStringLiteral(".brevalon-temp*")},
                                              QDir::AllEntries | QDir::Hidden),
             QStringList());
}

// Through SQLite's page cap: the upgrade stops at the first refused write and undoes itself whole.
void tst_FullDisk::upgradeThatCannotBeWrittenLeavesTheHerd()
{
    TestEnv env;
    const QString path = app().dataFolder + QStringLiteral("Old.cav");
    makeOldHerd(path);
    const QStringList before = DataFileContents(path);
    Database db;
    QVERIFY(db.open(path));
    // Capping the file at its present page count means the first write that needs a new page is
    // refused.
    db.exec(QStringLiteral("PRAGMA max_page_count = ") + db.scalar(QStringLiteral("PRAGMA page_count")).toString());
    try {
        // Not forced: the old file's stamp is what makes the check run.
        CheckDatabase(db, false, false);
        QFAIL("the check went through");
    } catch (const AppError& e) {
        // The failure reaches the caller as an AppError rather than a prompt, as the empty prompt
        // list below also shows.
        QCOMPARE(e.number(), ErrorNumber::CannotWrite);
        QCOMPARE(e.description(), QStringLiteral("Brevalon could not bring the data file Old.cav in the folder ") +
                                      folderText(app().dataFolder) +
                                      QStringLiteral(" up to this version:\r\nthe disk is full, there is no room for "
                                                     "it.\r\n\r\nThe file is left as it was and has not been opened. "
                                                     "Make room or give the rights, then open it again."));
    }
    db.close();
    // The contents compare equal, so every change made before the refused write was rolled back.
    QCOMPARE(DataFileContents(path), before);
    QVERIFY(env.prompt().shown.isEmpty());
}

// On a real full disk: the herd is left as it was, the box says so, and nothing is open after.
void tst_FullDisk::upgradeOnAFullDiskOpensNothing()
{
    TestEnv env;
    SmallDisk disk(env.home() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP("no tmpfs can be mounted here");
    app().dataFolder = env.home() + QStringLiteral("/small/");
    const QString path = app().dataFolder + QStringLiteral("Old.cav");
    makeOldHerd(path);
    const QByteArray before = bytesOf(path);
    // 4096 bytes are left, less than the upgrade needs.
    disk.fillLeaving(4096);
    // OpenDataFile shows the error itself and returns false.
    QVERIFY(!OpenDataFile(path, app().dbMain));
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Data file not opened|Brevalon could not bring the data file Old.cav in the "
                                        "folder ") +
                         folderText(app().dataFolder) +
                         QStringLiteral(" up to this version:\r\nthe disk is full, there is no room for it.\r\n\r\nThe "
                                        "file is left as it was and has not been opened. Make room or give the rights, "
                                        "then open it again.")});
    // The failure is flagged as already shown to the user.
    QVERIFY(LastOpenFailureShown());
    QVERIFY(!app().dbMain);
    QVERIFY(app().dataFileName.isEmpty());
    // The file is byte-for-byte unchanged, and no rollback journal is left.
    QCOMPARE(bytesOf(path), before);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

// Backup into a full disk names the cause with the file.
void tst_FullDisk::backupOnAFullDiskSaysWhy()
{
    TestEnv env;
    // A real data file is made and closed first, so the backup has something to copy.
    NewDataFile(QStringLiteral("Rabbits"));
    CompleteSetup();
    CloseDatabase();
    // The small disk is mounted on the DataBk folder only, so only the backup target is full.
    SmallDisk disk(app().dataFolder + QStringLiteral("DataBk"));
    if (!disk.mounted())
        QSKIP("no tmpfs can be mounted here");
    // The day's backup folder is made before filling, so only the copy itself can fail.
    QDir().mkpath(BackupDayFolder(app().clock().today()));
    disk.fillLeaving(4096);
    // Prompts from the setup are cleared so that only the backup message is compared.
    env.prompt().shown.clear();
    QVERIFY(!BackupToDataBk(true));
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Error|File copy unsuccsessful.\r\nA problem has occurred with the backup "
                                        "process.\r\n\r\nThese files were not backed up:\r\nRabbits.cav - The copy "
                                        "could not be written: the disk is full, there is no room for it.")});
}

QTEST_GUILESS_MAIN(tst_FullDisk)
#include "tst_fulldisk.moc"
