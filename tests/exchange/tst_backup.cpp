/*
 * Exercises the backup, copy and restore routines in a throwaway environment. Each slot builds a
 * TestEnv, mostly with the fixed clock kAt, and opens a fresh herd through the support helpers. It
 * then runs one exchange call and inspects three things: the files on disk, the boxes recorded by
 * env.prompt() and the folder opens recorded by env.opener(). The helpers below read and write raw
 * bytes, list folders and query the open data file through app().dbMain, which all slots share as
 * global state. Many slots end by checking that app().dataFileName still names the herd that was
 * open and that it still answers a query, so even a refused or failed operation must leave it
 * open.
 */
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/Leftovers.h"
#include "core/PictureRenames.h"
#include "exchange/FixData.h"
#include "exchange/Backup.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/LockHolder.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLocale>
#include <QProcess>
#include <QTest>


// Qt Test runs the private slots in declaration order. A slot ending in _data supplies rows to the
// slot of the same name without that suffix, which then runs once per row.
class tst_Backup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupFileNames_data();
    void backupFileNames();
    void backupCopiesEveryDataFileAndReports();
    void secondBackupInTheSameMinuteKeepsTheFirst();
    void longHerdNameIsBackedUp_data();
    void longHerdNameIsBackedUp();
    void silentBackupAndFailedBackup();
    void copyFileConfirmAsksBeforeReplacing();
    void fullCopyToAnotherFolder();
    void partialCopyKeepsExistingDataFiles();
    void copyIntoAFolderThatCannotBeMadeFails();
    void restoreReplacesTheOpenFile();
    void restoreRefusesAHerdHeldElsewhere_data();
    void restoreRefusesAHerdHeldElsewhere();
    void restoreRefusesAFileThatIsNoDataFile_data();
    void restoreRefusesAFileThatIsNoDataFile();
    void restoreAsANewFile();
    void restoreGivesEachAnimalItsPictures();
    void herdCutOffMidChangeIsBackedUpAsBefore();
    void openHerdSwitchedToALogIsBackedUpWhole();
    void journalSqliteIgnoresDoesNotBlockRestore();
    void leftoverCopiesGoAtTheNextRun();
    void userNameComesFromTheAccount();
};

namespace {

// Fixed moment for the fake clock. At 15:07 a backup name reads "3-07pm", and the day folder and
// the copy folder take their names from its date.
const QDateTime kAt(QDate(2025, 4, 17), QTime(15, 7));

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Makes any missing parent folders first, then creates or truncates the file. A failing QVERIFY
// here returns only from this helper: the failure is recorded, but the calling slot runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The open data file answers a query.
bool dataFileAnswers()
{
    // With no connection there is no open herd, so this counts as not answering rather than
    // dereferencing null.
    if (!app().dbMain)
        return false;
    try {
        // Any throw from the query, such as from a closed or replaced connection, is caught below
        // and reported as false.
        app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree"));
        return true;
    } catch (...) {
        return false;
    }
}

// A herd Herd.cav with its settings complete, open, holding the animal named.
QString openHerd(const QString& animal = QStringLiteral("Bella"))
{
    const QString path = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    AddAnimal(animal);
    return path;
}

QStringList animalNames()
{
    // Ordered by id, so names come back in the order the animals were added, which the restore
    // checks compare against.
    return ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id"));
}

QStringList entries(const QString& folder)
{
    // Hidden entries are included so that dot-prefixed temp leftovers and lock files show up.
    // Sorting by name gives the fixed order that the QCOMPARE lists rely on.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The same, without the writer's lock that the open data file keeps beside it.
QStringList entriesButLocks(const QString& folder)
{
    QStringList names = entries(folder);
    // A lock is recognised by a leading dot together with a .lock ending. Other hidden names, such
    // as temp leftovers, stay in the list so slots can check that they are gone.
    names.removeIf([](const QString& n) { return n.startsWith(QLatin1Char('.')) && n.endsWith(QStringLiteral(".lock")); });
    return names;
}

} // namespace

// Each row pairs a time on kAt's day with the expected backup name for Herd.cav. The name uses a
// 12-hour clock with no leading zero and a dash for the colon: 0:05 becomes 12-05am, 12:00 becomes
// 12-00pm, and 9:59 becomes 9-59am.
void tst_Backup::backupFileNames_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("name");
    QTest::newRow("afternoon") << QTime(15, 7) << "Herd (Apr 17 at 3-07pm).cav";
    QTest::newRow("after midnight") << QTime(0, 5) << "Herd (Apr 17 at 12-05am).cav";
    QTest::newRow("noon") << QTime(12, 0) << "Herd (Apr 17 at 12-00pm).cav";
    QTest::newRow("morning") << QTime(9, 59) << "Herd (Apr 17 at 9-59am).cav";
}

void tst_Backup::backupFileNames()
{
    QFETCH(QTime, time);
    QFETCH(QString, name);
    TestEnv env;
    // Only the file's stem goes into the name; the "/x/" folder of the source path is dropped.
    QCOMPARE(BackupFileName(QStringLiteral("/x/Herd.cav"), QDateTime(kAt.date(), time)), name);
    // The day folder sits under DataBk in the data folder and is named year, three-letter month,
    // day, ending in a slash.
    QCOMPARE(BackupDayFolder(kAt.date()), app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/"));
    QCOMPARE(CopyFolderName(kAt.date()), QStringLiteral("Brevalon 17-Apr-2025"));

    // The English month names whatever the desktop's language.
    for (const char* locale : {"C", "de_DE", "fr_FR", "en_US"}) {
        // Each pass sets a different default locale and checks September, so a month name taken
        // from the locale would show up as a mismatch.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QDate september(2025, 9, 17);
        QCOMPARE(BackupDayFolder(september), app().dataFolder + QStringLiteral("DataBk/2025-Sep-17/"));
        QCOMPARE(CopyFolderName(september), QStringLiteral("Brevalon 17-Sep-2025"));
        // Only the prefix is compared, because the time part depends on the row's time.
        QVERIFY(BackupFileName(QStringLiteral("/x/Herd.cav"), QDateTime(september, time)).startsWith(QStringLiteral("Herd (Sep 17 at ")));
    }
    // Leaves an English default locale in place so later slots do not run under the last locale of
    // the loop.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void tst_Backup::backupCopiesEveryDataFileAndReports()
{
    TestEnv env(kAt);
    const QString herd = openHerd();
    writeFile(app().dataFolder + QStringLiteral("Goats.cav"), "goat bytes");
    // The folder's name ends in .cav, so a backup that copied by name alone would try to copy it.
    QDir().mkpath(app().dataFolder + QStringLiteral("folder.cav")); // a folder is no data file
    // No is queued for the question asking whether to view the results, so this first run must not
    // open any folder.
    env.prompt().answer(Prompt::Answer::No);
    // While the question waits, the herd is open and no other program may take it.
    bool openWhileAsked = false;
    // Runs while the question is on screen. It tries to take the herd's lock from outside and
    // records whether the herd still answers, is still the current file, and could not be locked
    // by the other holder.
    env.prompt().passOver = [&openWhileAsked, &herd](const Prompt::Box&) {
        LockHolder other(DataFileLockPath(herd), QByteArray());
        openWhileAsked = dataFileAnswers() && app().dataFileName == herd && !other.held();
        return false;
    };

    QVERIFY(BackupDatabase(true));
    QVERIFY(openWhileAsked);
    // Clears the hook so later boxes in this slot are not checked against the lock.
    env.prompt().passOver = nullptr;

    const QString day = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/");
    // Only the two data files appear, each named with the fixed time; folder.cav is not copied.
    QCOMPARE(entries(day), (QStringList{"Goats (Apr 17 at 3-07pm).cav", "Herd (Apr 17 at 3-07pm).cav"}));
    // The herd is compared by its table contents, while Goats.cav, which is no database, must
    // match byte for byte.
    QCOMPARE(DataFileContents(day + QStringLiteral("Herd (Apr 17 at 3-07pm).cav")), DataFileContents(herd));
    QCOMPARE(bytesOf(day + QStringLiteral("Goats (Apr 17 at 3-07pm).cav")), QByteArray("goat bytes"));
    // Each recorded message is the title and the text joined by '|'. The text lists the copied
    // files one per line with CR LF ends.
    QCOMPARE(env.prompt().messages(),
             QStringList{"Backup successful|The following database files have been backed up\r\n"
                         "in your program's DataBk folder:\r\nGoats.cav\r\nHerd.cav\r\n\r\n"
                         "Would you like to view the results?"});
    QVERIFY(env.opener().calls.isEmpty()); // No opens nothing
    QVERIFY(dataFileAnswers());
    QCOMPARE(app().dataFileName, herd);

    env.prompt().answer(Prompt::Answer::Yes);
    QVERIFY(BackupDatabase(true));
    // On Yes the DataBk folder itself, not the day folder, is handed to the opener, marked with
    // the "folder:" prefix.
    QCOMPARE(env.opener().calls, QStringList{"folder:" + app().dataFolder + "DataBk/"});

    // Yes, and no file manager opens the folder: the box says where the backups are.
    env.opener().opens = false;
    env.prompt().shown.clear();
    env.prompt().answer(Prompt::Answer::Yes);
    QVERIFY(BackupDatabase(true));
    // Two boxes since the clear: the question, then the fallback message.
    QCOMPARE(env.prompt().messages().size(), 2);
    QCOMPARE(env.prompt().messages().last(),
             "Backup successful|No program on this computer could open the folder. The files are in:\r\n" +
                 QDir::toNativeSeparators(app().dataFolder + "DataBk/"));
}

void tst_Backup::secondBackupInTheSameMinuteKeepsTheFirst()
{
    // Just after midnight, so the names carry the 12-05am form.
    TestEnv env(QDateTime(kAt.date(), QTime(0, 5)));
    openHerd();
    const QString day = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/");
    QVERIFY(BackupDatabase(false));
    const QByteArray first = bytesOf(day + QStringLiteral("Herd (Apr 17 at 12-05am).cav"));
    // The herd changes between the first and second backups, so their contents must differ.
    AddAnimal(QStringLiteral("Later"));
    QVERIFY(BackupDatabase(false));
    QVERIFY(BackupDatabase(false));
    // Three files in one minute: the first keeps the plain name, and the later ones get " (2)" and
    // " (3)" before the ending. They are listed in QDir's name order.
    QCOMPARE(entries(day), (QStringList{"Herd (Apr 17 at 12-05am) (2).cav", "Herd (Apr 17 at 12-05am) (3).cav",
                                        "Herd (Apr 17 at 12-05am).cav"}));
    // The first backup's bytes are untouched by the later runs, even though the herd changed
    // before them.
    QCOMPARE(bytesOf(day + QStringLiteral("Herd (Apr 17 at 12-05am).cav")), first);
    // The second copy carries the animal added in between, so its bytes differ from the first.
    QVERIFY(bytesOf(day + QStringLiteral("Herd (Apr 17 at 12-05am) (2).cav")) != first);
}

// A herd whose name nearly fills 255 bytes is backed up under a shorter stem, cut between letters.
void tst_Backup::longHerdNameIsBackedUp_data()
{
    QTest::addColumn<QString>("herd");
    // The longest herd names there are: with ".cav-journal" they fill 255 bytes.
    QTest::newRow("ascii") << QString(243, QLatin1Char('a'));
    // 60 four-byte letters (240 bytes) plus three ASCII letters give the same 243 bytes in UTF-8.
    QTest::newRow("four-byte letters") << QString(QStringLiteral("\U0001F407")).repeated(60) + QStringLiteral("abc");
    // 121 two-byte letters (242 bytes) plus one ASCII letter also give 243 bytes.
    QTest::newRow("two-byte letters") << QString(121, QChar(0x00E9)) + QStringLiteral("a");
}

void tst_Backup::longHerdNameIsBackedUp()
{
    QFETCH(QString, herd);
    TestEnv env(QDateTime(kAt.date(), QTime(0, 5)));
    // Guards the row itself: the herd's own file name must stay within 255 bytes when encoded.
    QVERIFY(QFile::encodeName(herd + QStringLiteral(".cav")).size() <= 255);
    NewDataFile(herd);
    CompleteSetup();
    const QString day = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/");
    QVERIFY(BackupDatabase(false));
    QVERIFY(BackupDatabase(false)); // the same minute: " (2)" is added
    const QStringList names = entries(day);
    QCOMPARE(names.size(), 2);
    for (const QString& name : names) {
        // Each backup name must leave room for a "-journal" suffix, so a journal beside the copy
        // still fits in 255 bytes.
        QVERIFY2(QFile::encodeName(name + QStringLiteral("-journal")).size() <= 255, qPrintable(name));
        // The text before the time part must be a prefix of the herd name: the stem may be
        // shortened but is never changed.
        QVERIFY(herd.startsWith(name.left(name.indexOf(QStringLiteral(" (Apr 17 at 12-05am)")))));
        // No replacement character means the cut did not split a multi-byte letter or a surrogate
        // pair.
        QVERIFY(!name.contains(QChar(QChar::ReplacementCharacter)));
        // A non-empty file shows the copy was actually written under the shortened name.
        QVERIFY(QFileInfo(day + name).size() > 0);
    }
    // A short name keeps its whole stem.
    QCOMPARE(BackupFileName(QStringLiteral("/x/") + herd.left(20) + QStringLiteral(".cav"), QDateTime(kAt.date(), QTime(0, 5))),
             herd.left(20) + QStringLiteral(" (Apr 17 at 12-05am).cav"));
}

void tst_Backup::silentBackupAndFailedBackup()
{
    TestEnv env(kAt);
    const QString herd = openHerd();
    // With the flag false and a successful backup, no box at all is shown.
    QVERIFY(BackupDatabase(false));
    QVERIFY(env.prompt().shown.isEmpty());
    QVERIFY(dataFileAnswers());

    // The day folder cannot be made: a file stands in its place.
    env.clock().set(kAt.addDays(1));
    writeFile(app().dataFolder + QStringLiteral("DataBk/2025-Apr-18"), "in the way");
    // Ok is queued to dismiss the error box.
    env.prompt().answer(Prompt::Answer::Ok);
    QVERIFY(!BackupDatabase(true));
    const QStringList shown = env.prompt().messages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Error|File copy unsuccsessful.")), qPrintable(shown.first()));
    // Each file that was not backed up is named and followed by " - " and a reason; the reason
    // itself is not compared.
    QVERIFY2(shown.first().contains(QStringLiteral("These files were not backed up:\r\nHerd.cav - ")),
             qPrintable(shown.first()));
    // The failed backup leaves the herd open and still the current file.
    QVERIFY(dataFileAnswers());
    QCOMPARE(app().dataFileName, herd);
}

void tst_Backup::copyFileConfirmAsksBeforeReplacing()
{
    TestEnv env;
    const QString source = env.home() + QStringLiteral("/source.cav");
    const QString target = env.home() + QStringLiteral("/target.cav");
    writeFile(source, "new");
    writeFile(target, "old");

    // Cancel on the overwrite question leaves the target as it was, yet the call still returns
    // true.
    env.prompt().answer(Prompt::Answer::Cancel);
    QVERIFY(CopyFileConfirm(source, target, true));
    QCOMPARE(bytesOf(target), QByteArray("old"));
    QCOMPARE(env.prompt().messages(),
             QStringList{"File already exists|Do you want to overwrite " + target + "?"});

    env.prompt().answer(Prompt::Answer::Ok);
    // Ok on the same question replaces the target's bytes.
    QVERIFY(CopyFileConfirm(source, target, true));
    QCOMPARE(bytesOf(target), QByteArray("new"));

    // Without ask: replaced silently. A failure leaves no partial file behind.
    writeFile(source, "newer");
    QVERIFY(CopyFileConfirm(source, target, false));
    QCOMPARE(bytesOf(target), QByteArray("newer"));
    env.prompt().shown.clear();
    // A missing source fails, and with the flag false the failure shows no box.
    QVERIFY(!CopyFileConfirm(env.home() + QStringLiteral("/missing.cav"), target, false));
    QVERIFY(env.prompt().shown.isEmpty());
    env.prompt().answer(Prompt::Answer::Ok);
    // The target still exists here, so the two boxes counted since the clear leave room for the
    // overwrite question before the error box.
    QVERIFY(!CopyFileConfirm(env.home() + QStringLiteral("/missing.cav"), target, true));
    QCOMPARE(env.prompt().shown.size(), 2);
    QCOMPARE(env.prompt().shown.last().box.title, QStringLiteral("Error #CF001"));
    // A destination folder that does not exist makes the copy fail without touching the existing
    // target.
    QVERIFY(!CopyFileConfirm(source, env.home() + QStringLiteral("/no folder/target.cav"), false));
    QCOMPARE(bytesOf(target), QByteArray("newer"));
    // Only target.cav matches, so no temporary or partial copy is left beside it.
    QCOMPARE(entries(env.home()).filter(QStringLiteral("target")), QStringList{"target.cav"});
}

void tst_Backup::fullCopyToAnotherFolder()
{
    TestEnv env(kAt);
    const QString herd = openHerd();
    // One file in the data folder's "my pics" and one in the app data "images" folder, to check
    // that both trees are copied.
    writeFile(app().dataFolder + QStringLiteral("my pics/Bella(0).jpg"), "picture");
    writeFile(app().appDataFolder + QStringLiteral("images/logo.png"), "logo");
    // Stands in as the destination drive; the folder and everything in it are removed when it goes
    // out of scope.
    QTemporaryDir usb;

    // The copy lands in a subfolder of the chosen folder, named by CopyFolderName for the clock's
    // day.
    QVERIFY(CopyDataToFolder(usb.path()));

    const QString dest = usb.path() + QStringLiteral("/Brevalon 17-Apr-2025/");
    // Exactly these four entries. The lock file kept beside the open herd is not among them, since
    // entries() does not filter locks.
    QCOMPARE(entries(dest), (QStringList{"Herd.cav", "READ ME - HOW TO RESTORE.txt", "images", "my pics"}));
    QCOMPARE(DataFileContents(dest + QStringLiteral("Herd.cav")), DataFileContents(herd));
    QCOMPARE(bytesOf(dest + QStringLiteral("my pics/Bella(0).jpg")), QByteArray("picture"));
    QCOMPARE(bytesOf(dest + QStringLiteral("images/logo.png")), QByteArray("logo"));
    // Compared byte for byte, including the quote marks around the whole note and the CR LF ends;
    // the date in it is the clock's day.
    QCOMPARE(bytesOf(dest + QStringLiteral("READ ME - HOW TO RESTORE.txt")),
             QByteArray("\"WARNING - RESTORING FROM THIS FOLDER WILL RETURN YOUR PROGRAM TO 17-Apr-2025\r\n"
                        "ALL DATA SAVED SINCE THIS DATE WILL BE OVERWRITTEN!\r\n"
                        "\r\n"
                        "1) Make sure the Brevalon program is installed on your computer. \r\n"
                        "   If not, install from your CD first.\r\n"
                        "2) Close the Brevalon program.\r\n"
                        "3) Copy files from this folder to the Brevalon folder inside your Documents folder -\r\n"
                        "   (My)Documents\\Brevalon\\ \r\n"
                        "4) Choose YES to overwrite your files when prompted.\r\n"
                        "5) Re-open your program. Your data and pictures will be restored.\"\r\n"));
    QCOMPARE(env.prompt().messages(),
             QStringList{"Copy Successful|Your data and pictures have been copied to : \r\n" + dest});
    // The copy leaves the current herd open and current.
    QVERIFY(dataFileAnswers());
    QCOMPARE(app().dataFileName, herd);
}

void tst_Backup::partialCopyKeepsExistingDataFiles()
{
    TestEnv env(kAt);
    QTemporaryDir source;
    writeFile(source.path() + QStringLiteral("/Herd.cav"), "program folder herd");
    writeFile(source.path() + QStringLiteral("/New.cav"), "new herd");
    writeFile(source.path() + QStringLiteral("/my pics/Bo(0).jpg"), "fresh picture");
    writeFile(app().dataFolder + QStringLiteral("Herd.cav"), "the user's herd");
    writeFile(app().dataFolder + QStringLiteral("my pics/Bo(0).jpg"), "old picture");

    // Copies from source.path() into the data folder. The checks below show what happens to each
    // kind of file on this path.
    QVERIFY(CopyDataFolder(app().dataFolder, source.path(), false, false));

    // An existing data file keeps its own bytes and is not overwritten by the source's file.
    QCOMPARE(bytesOf(app().dataFolder + QStringLiteral("Herd.cav")), QByteArray("the user's herd"));
    // A data file missing from the target is added.
    QCOMPARE(bytesOf(app().dataFolder + QStringLiteral("New.cav")), QByteArray("new herd"));
    // A picture with the same name, however, is replaced by the source's one.
    QCOMPARE(bytesOf(app().dataFolder + QStringLiteral("my pics/Bo(0).jpg")), QByteArray("fresh picture"));
    // Neither the restore note nor the images folder is written on this path.
    QVERIFY(!QFileInfo::exists(app().dataFolder + QStringLiteral("READ ME - HOW TO RESTORE.txt")));
    QVERIFY(!QFileInfo::exists(app().dataFolder + QStringLiteral("images")));
    QVERIFY(env.prompt().shown.isEmpty());

    // A source without pictures still gives an empty pictures folder.
    QTemporaryDir empty;
    QTemporaryDir target;
    QVERIFY(CopyDataFolder(target.path(), empty.path(), false, false));
    // Even with nothing to copy, the pictures folder is created in the target.
    QVERIFY(QFileInfo(target.path() + QStringLiteral("/my pics")).isDir());
}

void tst_Backup::copyIntoAFolderThatCannotBeMadeFails()
{
    TestEnv env(kAt);
    const QString herd = openHerd();
    QTemporaryDir usb;
    // A plain file with the copy folder's name blocks the folder, so the whole copy fails.
    writeFile(usb.path() + QStringLiteral("/Brevalon 17-Apr-2025"), "a file in the way");

    QVERIFY(!CopyDataToFolder(usb.path()));

    QCOMPARE(env.prompt().shown.size(), 1);
    QCOMPARE(env.prompt().shown.first().box.title, QStringLiteral("Copy Failed"));
    QVERIFY(dataFileAnswers());
    QCOMPARE(app().dataFileName, herd);
}

void tst_Backup::restoreReplacesTheOpenFile()
{
    TestEnv env(kAt);
    const QString herd = openHerd(QStringLiteral("Before"));
    // The backup holds only "Before"; "After" is added afterwards so the restore's effect can be
    // seen.
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    AddAnimal(QStringLiteral("After"));
    QCOMPARE(animalNames(), (QStringList{"Before", "After"}));

    // Restores onto the open herd's own path.
    QVERIFY(RestoreBackupFile(backup, herd));

    QCOMPARE(env.prompt().messages(), QStringList{"Operation Completed|Backup file restored."});
    QCOMPARE(app().dataFileName, herd);
    QCOMPARE(animalNames(), QStringList{"Before"});
    // Readable by its owner only, as every data file.
    QCOMPARE(QFileInfo(herd).permissions() & 0x00FF, QFileDevice::Permissions());
    // Only Herd.cav remains, with no temporary or moved-aside file from the replaced herd.
    QCOMPARE(entriesButLocks(app().dataFolder).filter(QStringLiteral("Herd")), QStringList{"Herd.cav"});
}

void tst_Backup::restoreRefusesAHerdHeldElsewhere_data()
{
    QTest::addColumn<QByteArray>("owner");
    QTest::addColumn<QString>("named");
    // An empty lock content is expected to be reported as another copy of the program run by the
    // same user.
    QTest::newRow("another copy") << QByteArray() << "another copy of Brevalon of the user " + ThisUserName();
    // The four lines of this content reappear in the expected text: process number, program name,
    // computer and user.
    QTest::newRow("another computer") << QByteArray("4242\nbrevalon\nbarn-pc\nann\n")
                                      << "brevalon of the user ann on the computer barn-pc (process 4242)";
}

void tst_Backup::restoreRefusesAHerdHeldElsewhere()
{
    QFETCH(QByteArray, owner);
    QFETCH(QString, named);
    TestEnv env(kAt);
    const QString open = openHerd(QStringLiteral("Open"));
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    // Another herd in the folder, held by another process for as long as it runs.
    const QString shared = NewDataFile(QStringLiteral("Shared"));
    AddAnimal(QStringLiteral("Kept"));
    // Closing Shared and reopening the first herd makes that herd current again, so Shared is held
    // only by the lock below.
    CloseDatabase();
    QVERIFY(OpenDataFile(open, app().dbMain));
    const QByteArray before = bytesOf(shared);
    // The holder keeps Shared's lock for its whole scope, standing in for the other process.
    LockHolder holder(DataFileLockPath(shared), owner);
    QVERIFY(holder.held());

    env.prompt().shown.clear();
    // The restore is refused because the target's lock is taken.
    QVERIFY(!RestoreBackupFile(backup, shared));
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Data file in use|This data file is in use by ") + named +
                         QStringLiteral(":\r\n") + shared +
                         QStringLiteral("\r\n\r\nClose it there first, then open it here.")});
    // The held herd's bytes are unchanged.
    QCOMPARE(bytesOf(shared), before);
    // The herd that was open is open again.
    QCOMPARE(app().dataFileName, open);
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    // release() must succeed, showing the lock stayed held through the refusal.
    QVERIFY(holder.release());
}

void tst_Backup::restoreRefusesAFileThatIsNoDataFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<QString>("said"); // title and first words; the file's name follows
    const QString notOurs = QStringLiteral("Replace file|The file ");
    // 40 copies of a 16-byte line make 640 bytes of text. The single line in the next row is 16
    // bytes. Both must be answered the same way.
    QTest::newRow("text") << QByteArray("just some text\r\n").repeated(40) << QStringList() << false << notOurs;
    QTest::newRow("short text") << QByteArray("just some text\r\n") << QStringList() << false << notOurs;
    QTest::newRow("empty") << QByteArray() << QStringList() << false
                           << QStringLiteral("Empty data file|This backup file is empty (0 bytes):\r\n");
    // A real database holding only a foreign table: being a database file is not enough.
    QTest::newRow("other database") << QByteArray() << QStringList{"CREATE TABLE notes (x)"} << false << notOurs;
    // A backup cut short: the first half of a herd's bytes.
    QTest::newRow("cut short") << QByteArray() << QStringList() << true
                               << QStringLiteral("Damaged data file|This data file is damaged:\r\n");
}

void tst_Backup::restoreRefusesAFileThatIsNoDataFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, tables);
    QFETCH(bool, cutShort);
    QFETCH(QString, said);
    TestEnv env(kAt);
    const QString herd = openHerd();
    const QByteArray before = bytesOf(herd);
    const QString chosen = env.home() + QStringLiteral("/chosen.cav");
    // Half of the open herd's own bytes, so the file starts like a herd but ends early.
    if (cutShort)
        writeFile(chosen, before.left(before.size() / 2));
    else if (tables.isEmpty())
        writeFile(chosen, contents);
    else
        MakeRawFile(chosen, tables);

    QVERIFY(!RestoreBackupFile(chosen, herd));

    // Named as chosen, with what is wrong with it; no words of SQLite's.
    QCOMPARE(env.prompt().messages().size(), 1);
    const QString shown = env.prompt().messages().first();
    QVERIFY2(shown.startsWith(said + chosen) && shown.endsWith(QStringLiteral("\r\nNothing was replaced.")),
             qPrintable(shown));
    if (said.startsWith(QLatin1String("Empty"))) // no advice to restore a backup of the backup
        QVERIFY2(!shown.contains(QLatin1String("Restore a backup of it")), qPrintable(shown));
    if (said.startsWith(QLatin1String("Replace file")))
        QCOMPARE(shown.mid(said.size() + chosen.size()).left(29), QStringLiteral(" is not a Brevalon data file."));
    // The open herd is untouched: the same bytes, the same single animal, no extra Herd file and
    // no temp leftovers.
    QCOMPARE(bytesOf(herd), before);
    QCOMPARE(animalNames(), QStringList{"Bella"});
    QCOMPARE(entriesButLocks(app().dataFolder).filter(QStringLiteral("Herd")), QStringList{"Herd.cav"});
    QVERIFY(entriesButLocks(app().dataFolder).filter(QStringLiteral("brevalon-temp")).isEmpty());
}

void tst_Backup::restoreAsANewFile()
{
    TestEnv env(kAt);
    const QString herd = openHerd();
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    AddAnimal(QStringLiteral("Bo"));

    // A name given without an ending gets ".cav" added.
    const QString copy = RestoreTargetPath(app().dataFolder + QStringLiteral("Herd copy"));
    QCOMPARE(copy, app().dataFolder + QStringLiteral("Herd copy.cav"));
    QVERIFY(RestoreBackupFile(backup, copy));

    QCOMPARE(DataFileContents(copy), DataFileContents(backup));
    QCOMPARE(app().dataFileName, herd); // the file in use stays in use, unchanged
    // The open herd still holds both animals, so the backup went only to the new file.
    QCOMPARE(animalNames(), (QStringList{"Bella", "Bo"}));
}

// The backup made before Separate Titles, restored: each animal has its pictures again under the
// name it gets back; a picture of an animal the backup does not hold, under such a name, is moved
// aside rather than shown as another's; another herd's backup renames nothing.
void tst_Backup::restoreGivesEachAnimalItsPictures()
{
    TestEnv env(kAt);
    const QString herd = openHerd(QStringLiteral("CH Rex"));
    AddAnimal(QStringLiteral("GR CH Bella"));
    AddAnimal(QStringLiteral("Kit"));
    const QString pics = PictureFolder();
    // The names cover a plain index, an index with a bracketed note, and a two-word title.
    const QStringList before{"CH Rex(0).jpg", "CH Rex(1) [side].jpg", "GR CH Bella(2).jpg", "Kit(0).jpg"};
    for (const QString& name : before)
        writeFile(pics + name, name.toUtf8());
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    // Separating the titles CH and GR CH renames the animals and their pictures, as the next check
    // lists.
    QVERIFY(SeparateTitles(QStringLiteral("CH,GR CH")).done());
    QCOMPARE(entries(pics), (QStringList{"Bella(2).jpg", "Kit(0).jpg", "Rex(0).jpg", "Rex(1) [side].jpg"}));
    // A new animal takes the name the backup gives back, with a picture of its own.
    AddAnimal(QStringLiteral("CH Rex"));
    writeFile(pics + QStringLiteral("CH Rex(0).jpg"), "the new one");

    // The restore brings back the titled names, and the pictures must follow them back.
    QVERIFY(RestoreBackupFile(backup, herd));

    QCOMPARE(animalNames(), (QStringList{"CH Rex", "GR CH Bella", "Kit"}));
    // The new animal's picture, whose name clashes with a restored one, is moved aside with "
    // (old)" before the index.
    QCOMPARE(entries(pics), (QStringList{"CH Rex (old)(0).jpg", "CH Rex(0).jpg", "CH Rex(1) [side].jpg",
                                         "GR CH Bella(2).jpg", "Kit(0).jpg"}));
    for (const QString& name : before)
        QCOMPARE(bytesOf(pics + name), name.toUtf8());
    // The restored CH Rex's picture 0 is the file that held the original picture, not the new
    // animal's.
    QCOMPARE(bytesOf(FiledPicture(QStringLiteral("CH Rex"), 0)), QByteArray("CH Rex(0).jpg"));
    QCOMPARE(env.prompt().messages(),
             QStringList{"Operation Completed|Backup file restored.\r\n\r\nThese pictures of no animal of the restored "
                         "herd had a restored name's file name and were moved aside:\r\nCH Rex(0).jpg → CH Rex (old)(0).jpg"});
    // No rename record remains once the restore has finished.
    QVERIFY(!QFileInfo::exists(PictureRenameRecordPath()));

    // The same backup over another herd whose first animal is Rex: that Rex is no animal of the backup.
    env.prompt().shown.clear();
    // A fresh herd Other with its own Rex becomes the target; its animals are not those of the
    // backup.
    const QString other = NewDataFile(QStringLiteral("Other"));
    AddAnimal(QStringLiteral("Rex"));
    writeFile(pics + QStringLiteral("Rex(5).jpg"), "other herd");
    QVERIFY(RestoreBackupFile(backup, other));
    QCOMPARE(env.prompt().messages(), QStringList{"Operation Completed|Backup file restored."});
    QCOMPARE(bytesOf(pics + QStringLiteral("Rex(5).jpg")), QByteArray("other herd"));
    // The other herd's Rex picture keeps its name and bytes, and no titled copy of it appears.
    QVERIFY(!QFileInfo::exists(pics + QStringLiteral("CH Rex(5).jpg")));
}

void tst_Backup::herdCutOffMidChangeIsBackedUpAsBefore()
{
    TestEnv env(kAt);
    const QString herd = openHerd();
    // Taken before the cut-off, to compare with the backup and with the herd once it is settled.
    const QStringList before = DataFileContents(herd);
    CloseDatabase();
    // A crash left pages of 2000 uncommitted animals in the file and the journal that undoes them.
    CutOffTransaction(herd);
    // Set by hand so that the backup treats the closed, cut-off file as the current herd.
    app().dataFileName = herd;

    QVERIFY(BackupToDataBk(false));

    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    // The backup holds the herd as it was before the uncommitted animals.
    QCOMPARE(DataFileContents(backup), before);
    Database copy;
    QVERIFY(copy.openReadOnly(backup));
    // integrity_check returns the single value "ok" for a sound file.
    QCOMPARE(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // No journal sits beside the copy.
    QVERIFY(!QFile::exists(backup + QStringLiteral("-journal")));
    // The herd itself was settled first: its next open finds the animals of before.
    QVERIFY(!JournalPending(herd));
    QCOMPARE(DataFileContents(herd), before);

    // A herd another tool switched to a write-ahead log is more than its own bytes.
    Database tool;
    QVERIFY(tool.open(herd));
    tool.scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
    tool.exec(QStringLiteral("INSERT INTO tree (name) VALUES ('In the log')"));
    // The new animal sits in the log file, kept by the still-open tool connection.
    QVERIFY(QFileInfo(herd + QStringLiteral("-wal")).size() > 0);
    QVERIFY(BackupToDataBk(false));
    // Same minute again, so " (2)"; its contents must include the animal that is held only in the
    // log.
    QVERIFY(DataFileContents(app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm) (2).cav"))
                .join(' ')
                .contains(QStringLiteral("In the log")));
}

// The open herd is copied from its connection: also when another tool switched it to a write-ahead
// log meanwhile, with an animal still in the log.
void tst_Backup::openHerdSwitchedToALogIsBackedUpWhole()
{
    TestEnv env(kAt);
    openHerd();
    QCOMPARE(animalNames(), QStringList{"Bella"}); // the open connection has read the herd
    {
        Database tool;
        QVERIFY(tool.open(app().dataFileName));
        tool.scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
        tool.exec(QStringLiteral("INSERT INTO tree (name) VALUES ('In the log')"));
        QVERIFY(QFileInfo(app().dataFileName + QStringLiteral("-wal")).size() > 0);
        QVERIFY(BackupDatabase(false));
    }
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    QVERIFY2(DataFileContents(backup).join(' ').contains(QStringLiteral("In the log")),
             qPrintable(DataFileContents(backup).join(' ')));
}

void tst_Backup::journalSqliteIgnoresDoesNotBlockRestore()
{
    TestEnv env(kAt);
    const QString herd = openHerd(QStringLiteral("Before"));
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    AddAnimal(QStringLiteral("After"));
    // A crash while the journal was being written, before its header was finished: its first bytes
    // are still zero, so SQLite ignores it and leaves it where it is.
    const QByteArray unfinished = QByteArray(512, '\0') + QByteArray(4096, 'p');
    writeFile(herd + QStringLiteral("-journal"), unfinished);
    // JournalPending agrees that there is nothing to roll back.
    QVERIFY(!JournalPending(herd));

    QVERIFY(RestoreBackupFile(backup, herd));

    QCOMPARE(env.prompt().messages(), QStringList{"Operation Completed|Backup file restored."});
    QCOMPARE(animalNames(), QStringList{"Before"});

    // A journal SQLite would roll back still counts: the file there is half-changed.
    CloseDatabase();
    CutOffTransaction(herd);
    // This time the journal is one that would be rolled back.
    QVERIFY(JournalPending(herd));
    env.prompt().shown.clear();
    QVERIFY(RestoreBackupFile(backup, herd)); // settled by the roll-back, then replaced
    QCOMPARE(env.prompt().messages(), QStringList{"Operation Completed|Backup file restored."});
}

void tst_Backup::leftoverCopiesGoAtTheNextRun()
{
    TestEnv env(kAt);
    openHerd();
    // What backups, a restore and a copy cut short leave behind.
    const QString oldDay = app().dataFolder + QStringLiteral("DataBk/2025-Apr-16/");
    const QString today = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/");
    // Temp files sit in an older day folder and in today's. The files of the user's own merely
    // contain ".cav" in their names and must stay.
    writeFile(oldDay + QStringLiteral(".brevalon-temp-Ab12Cd"), "half a herd");
    writeFile(today + QStringLiteral(".brevalon-temp-x9Y8z7"), "half a herd");
    writeFile(oldDay + QStringLiteral("Notes.cav.backup.txt"), "the user's own");
    writeFile(oldDay + QStringLiteral("Herd.cav.before"), "the user's own");
    // One backup clears the temp leftovers under DataBk, in old day folders too, and leaves every
    // other file alone.
    QVERIFY(BackupDatabase(false));
    QCOMPARE(entries(oldDay), (QStringList{"Herd.cav.before", "Notes.cav.backup.txt"}));
    QCOMPARE(entries(today), QStringList{"Herd (Apr 17 at 3-07pm).cav"});

    // A temp file and its journal in the data folder itself, as a restore cut short would leave
    // them.
    writeFile(app().dataFolder + QStringLiteral(".brevalon-temp-QwErTy"), "half a restore");
    writeFile(app().dataFolder + QStringLiteral(".brevalon-temp-QwErTy-journal"), "its journal");
    QVERIFY(RestoreBackupFile(today + QStringLiteral("Herd (Apr 17 at 3-07pm).cav"),
                              app().dataFolder + QStringLiteral("Copy.cav")));
    // After a restore to a new file, only the two herds remain and no temp name is left.
    QCOMPARE(entriesButLocks(app().dataFolder).filter(QStringLiteral(".cav")), (QStringList{"Copy.cav", "Herd.cav"}));
    QVERIFY(entriesButLocks(app().dataFolder).filter(QStringLiteral("brevalon-temp")).isEmpty());

    QTemporaryDir usb;
    const QString dest = usb.path() + QStringLiteral("/Brevalon 17-Apr-2025/");
    // Leftovers at the destination, one in the pictures folder too.
    writeFile(dest + QStringLiteral(".brevalon-temp-aaaaaa"), "half a copy");
    writeFile(dest + QStringLiteral("my pics/.brevalon-temp-bbbbbb"), "half a picture");
    // A copy to the same destination clears them, leaving "my pics" empty, since this herd has no
    // pictures.
    QVERIFY(CopyDataToFolder(usb.path()));
    // The destination holds both herds, including the restored Copy.cav.
    QCOMPARE(entries(dest).filter(QStringLiteral(".cav")), (QStringList{"Copy.cav", "Herd.cav"}));
    QVERIFY(entries(dest).filter(QStringLiteral("brevalon-temp")).isEmpty());
    QVERIFY(entries(dest + QStringLiteral("my pics")).isEmpty());
}

void tst_Backup::userNameComesFromTheAccount()
{
    // Only the form of the name is checked: not empty, no NUL and no surrounding blanks. No
    // TestEnv is made, so the real account is read.
    const QString name = GetWindowsUserName();
    QVERIFY(!name.isEmpty());
    QVERIFY(!name.contains(QChar(0)));
    QCOMPARE(name, name.trimmed());
}

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_Backup)
#include "tst_backup.moc"
