/*
 * Checks that the program's long file operations leave the herd usable when they are cut off at
 * any point. Each case first runs the kill_driver process to its end to learn how many file
 * changes the operation makes. Then, for each change number n, it restores the starting files and
 * runs the driver again with the preload set to kill it just before change n. After each kill it
 * takes the user's next step in this process, such as a start-up clean, an open, a backup or a
 * restore, and checks what is on disk. The Files value records a herd's path and its starting
 * bytes, and reset writes those bytes back between runs.
 */
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Leftovers.h"
#include "core/PictureRenames.h"
#include "exchange/Backup.h"
#include "exchange/FixData.h"
#include "mainwindow/StartScreen.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/Preload.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

// Each long operation is killed just before each of its changes to the files in turn (a crash or a
// power cut at that moment), and the user's next step is then taken in this process.
class tst_Killed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newHerdCutOffLeavesNoHalfMadeFile();
    void openNeverLeavesTheHerdLocked();
    void findAndReplaceCutOffIsBackedUpWholeAndRestores();
    void backupCutOffLeavesOnlyWholeHerds();
    void restoreCutOffLeavesTheOldOrTheNewHerd();
    void restoreAfterTitlesCutOffLeavesEachAnimalItsPictures();
    void swapCutOffLeavesBothPictures_data();
    void swapCutOffLeavesBothPictures();
    void copyElsewhereCutOffLeavesNoPartCopy();
};

namespace {

// A herd's path, plus its bytes when closed, so that reset can put the same file back before each
// run.
struct Files {
    QString herd;
    QByteArray bytes;
};

// A missing or unreadable file gives empty bytes.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A closed herd of 300 animals, all black, on enough pages that a change of them all is written
// page by page.
Files blackHerd(const QString& name = QStringLiteral("Herd"))
{
    Files f;
    f.herd = NewDataFile(name);
    CompleteSetup();
    // In SQLite, printf('%.200c', 'x') repeats x 200 times, so each of the 300 rows carries more
    // than 200 bytes.
    app().dbMain->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                       "INSERT INTO tree (name, colour, notes) SELECT 'A' || i, 'Black', printf('%.200c', 'x') FROM n"));
    // Closed before reading, so the bytes on disk are the whole herd with nothing pending.
    CloseDatabase();
    f.bytes = bytesOf(f.herd);
    return f;
}

// Puts the herd back as it was before a run, with nothing beside it.
void reset(const Files& f)
{
    // The database is closed and its -journal and -wal side files are removed before the bytes are
    // written back, so the next open does not take up changes from the last run.
    CloseDatabase();
    for (const QString& side : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        QFile::remove(f.herd + side);
    // The lock file is the herd's file name with a leading dot and .lock added, in the same
    // folder.
    QFile::remove(QFileInfo(f.herd).dir().filePath(QLatin1Char('.') + QFileInfo(f.herd).fileName() + ".lock"));
    QFile out(f.herd);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(f.bytes);
    out.close();
    // Backups and leftover names from the last run go too, so the next checks see only what this
    // run made.
    QDir(app().dataFolder + QStringLiteral("DataBk")).removeRecursively();
    for (const QString& name : QDir(app().dataFolder).entryList(QDir::Files | QDir::Hidden)) {
        if (IsLeftoverName(name))
            QFile::remove(app().dataFolder + name);
    }
}

// Runs the driver; stopAt 0 runs it to its end and gives the number of changes it made, otherwise
// it is killed before change stopAt and the result says whether it was.
int drive(const TestEnv& env, const QStringList& args, int stopAt)
{
    QProcess run;
    QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
    // The preload puts the stopper ahead of the C library in the driver, and only changes under
    // the data folder are counted.
    vars.insert(QStringLiteral("LD_PRELOAD"), PreloadList(QStringLiteral(STOPPER)));
    vars.insert(QStringLiteral("BREVALON_STOP_DIR"), app().dataFolder);
    vars.insert(QStringLiteral("BREVALON_STOP_AT"), QString::number(stopAt));
    const QString count = env.home() + QStringLiteral("/changes.txt");
    vars.insert(QStringLiteral("BREVALON_STOP_COUNT"), count);
    run.setProcessEnvironment(vars);
    run.start(QStringLiteral(KILL_DRIVER), QStringList{env.home()} + args);
    // A run lasting over a minute gives -1.
    if (!run.waitForFinished(60000))
        return -1;
    // For a stopped run, 1 means the process was killed and 0 that it ended before change stopAt;
    // the cases expect 1 for every n up to the counted total.
    if (stopAt > 0)
        return run.exitStatus() == QProcess::CrashExit ? 1 : 0;
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        qWarning("driver: %s", run.readAllStandardError().constData());
        return -1;
    }
    // A missing count file parses as 0, which each case's changes > check then rejects.
    return bytesOf(count).trimmed().toInt();
}

// What the herd holds once it has been opened again (which settles a journal); empty when it
// does not open.
QStringList openedContents(const QString& herd)
{
    // Opening through the program settles a journal left by a kill, so the contents read
    // afterwards are what the program will see.
    if (!OpenDataFile(herd, app().dbMain))
        return {};
    CloseDatabase();
    return DataFileContents(herd);
}

QStringList colours(const QString& path)
{
    Database db;
    // Opened read-only so that the check does not change the file. A failed open gives the error
    // text as the single entry, and that entry matches no expected list.
    if (!db.openReadOnly(path))
        return {db.lastError()};
    QStringList found;
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT DISTINCT colour FROM tree ORDER BY colour")))
        found << r.value(0).toString();
    return found;
}

} // namespace

// A new herd cut off while it is being made: its name is free again or holds a herd that opens, and
// the next start removes what the cut-off left.
void tst_Killed::newHerdCutOffLeavesNoHalfMadeFile()
{
    TestEnv env;
    const QString herd = app().dataFolder + QStringLiteral("Goats.cav");
    // The run to its end creates Goats.cav, and the file must then open here.
    const int changes = drive(env, {QStringLiteral("create"), QStringLiteral("Goats.cav")}, 0);
    QVERIFY(changes > 0);
    QVERIFY(OpenDataFile(herd, app().dbMain));
    CloseDatabase();
    for (int n = 1; n <= changes; ++n) {
        const QString at = QStringLiteral("killed before change %1").arg(n);
        // Each stop starts from an empty data folder, because create needs the name to be free.
        QDir(app().dataFolder).removeRecursively();
        QVERIFY(QDir().mkpath(app().dataFolder));
        QCOMPARE(drive(env, {QStringLiteral("create"), QStringLiteral("Goats.cav")}, n), 1);
        // After the start-up clean no leftover name may remain. Then either the herd opens, or the
        // name is free and a new herd can be made under it.
        RemoveLeftoversAtStart();
        for (const QString& name : QDir(app().dataFolder).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!IsLeftoverName(name), qPrintable(at + ": " + name));
        if (QFileInfo::exists(herd)) {
            env.prompt().shown.clear();
            QVERIFY2(OpenDataFile(herd, app().dbMain), qPrintable(at + ": " + env.prompt().messages().join(' ')));
            CloseDatabase();
        } else {
            QVERIFY2(CreateDatabaseFile(QStringLiteral("Goats.cav")), qPrintable(at));
        }
    }
}

void tst_Killed::openNeverLeavesTheHerdLocked()
{
    TestEnv env;
    const Files f = blackHerd();
    const QStringList before = DataFileContents(f.herd);
    const int changes = drive(env, {QStringLiteral("open"), f.herd}, 0);
    QVERIFY(changes > 0);
    reset(f);
    for (int n = 1; n <= changes; ++n) {
        QCOMPARE(drive(env, {QStringLiteral("open"), f.herd}, n), 1);
        // After each kill the herd must open, hold what it held before, and be renamed away and
        // back, so no lock can be left by the killed run.
        QVERIFY2(OpenDataFile(f.herd, app().dbMain), qPrintable(QStringLiteral("killed before change %1: %2")
                                                                   .arg(n)
                                                                   .arg(env.prompt().messages().join(' '))));
        CloseDatabase();
        QCOMPARE(DataFileContents(f.herd), before);
        QString moved = RenameDataFile(f.herd, QStringLiteral("Moved"));
        QVERIFY2(!moved.isEmpty(), qPrintable(QString::number(n)));
        QCOMPARE(RenameDataFile(moved, QStringLiteral("Herd")), f.herd);
        reset(f);
    }
}

void tst_Killed::findAndReplaceCutOffIsBackedUpWholeAndRestores()
{
    TestEnv env;
    const Files f = blackHerd();
    // The full run turns every colour from Black to White in more than ten changes, so stop points
    // fall inside the page-by-page write.
    const int changes = drive(env, {QStringLiteral("replace"), f.herd}, 0);
    QCOMPARE(colours(f.herd), QStringList{"White"});
    QVERIFY(changes > 10);
    reset(f);
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2026-Dec-14/Herd (Dec 14 at 2-05pm).cav");
    for (int n = 1; n <= changes; ++n) {
        const QString at = QStringLiteral("killed before change %1").arg(n);
        QCOMPARE(drive(env, {QStringLiteral("replace"), f.herd}, n), 1);
        // The user's next step: a backup, first of all.
        QVERIFY2(BackupToDataBk(false), qPrintable(at));
        const QStringList backedUp = colours(backup);
        QVERIFY2(backedUp == QStringList{"Black"} || backedUp == QStringList{"White"},
                 qPrintable(at + ": " + backedUp.join(',')));
        // The herd opens as the backup holds it, and the backup goes back over it.
        QVERIFY2(OpenDataFile(f.herd, app().dbMain), qPrintable(at));
        CloseDatabase();
        // The herd must then match its backup, and restoring that backup over it must end with the
        // single completed message.
        QCOMPARE(colours(f.herd), backedUp);
        env.prompt().shown.clear();
        QVERIFY2(RestoreBackupFile(backup, f.herd), qPrintable(at + ": " + env.prompt().messages().join(' ')));
        QCOMPARE(env.prompt().messages(), QStringList{"Operation Completed|Backup file restored."});
        reset(f);
    }
}

void tst_Killed::backupCutOffLeavesOnlyWholeHerds()
{
    TestEnv env;
    const Files f = blackHerd();
    const Files other = blackHerd(QStringLiteral("Goats"));
    const QStringList herdHolds = DataFileContents(f.herd);
    const QStringList goatsHold = DataFileContents(other.herd);
    const int changes = drive(env, {QStringLiteral("backup"), f.herd}, 0);
    QVERIFY(changes > 2);
    const QString day = app().dataFolder + QStringLiteral("DataBk/2026-Dec-14/");
    for (int n = 1; n <= changes; ++n) {
        const QString at = QStringLiteral("killed before change %1").arg(n);
        // The reset comes first because the previous pass ended with a backup of its own.
        reset(f);
        QCOMPARE(drive(env, {QStringLiteral("backup"), f.herd}, n), 1);
        // Whatever lies under a backup's name is a whole herd.
        for (const QString& name : QDir(day).entryList({QStringLiteral("*.cav")}, QDir::Files)) {
            const QStringList holds = DataFileContents(day + name);
            // Each .cav in the day folder must equal, whole, the herd whose name it starts with.
            QVERIFY2(holds == (name.startsWith(QStringLiteral("Herd")) ? herdHolds : goatsHold),
                     qPrintable(at + ": " + name));
        }
        // The next start removes what the cut-off copy left, and lists only the herds.
        RemoveLeftoversAtStart();
        for (const QString& folder : {app().dataFolder, day}) {
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(!IsLeftoverName(name), qPrintable(at + ": " + folder + name));
        }
        QStringList listed;
        for (const DataFileTile& tile : ListDataFileTiles(app().dataFolder))
            listed << QFileInfo(tile.path).fileName();
        // Only the two herds are listed as tiles; no leftover shows as a herd.
        QCOMPARE(listed, (QStringList{"Goats.cav", "Herd.cav"}));
        QVERIFY2(OpenDataFile(f.herd, app().dbMain), qPrintable(at));
        // A fresh backup must still succeed after the kill.
        QVERIFY(BackupDatabase(false));
    }
}

void tst_Killed::restoreCutOffLeavesTheOldOrTheNewHerd()
{
    TestEnv env;
    Files f = blackHerd();
    const QStringList black = DataFileContents(f.herd);
    QVERIFY(OpenDataFile(f.herd, app().dbMain));
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2026-Dec-14/Herd (Dec 14 at 2-05pm).cav");
    // The kept copy lies outside the data folder, so reset does not remove it and the stopper does
    // not count changes to it.
    const QString kept = env.home() + QStringLiteral("/kept.cav");
    QVERIFY(QFile::copy(backup, kept));
    app().dbMain->exec(QStringLiteral("UPDATE tree SET colour = 'White'"));
    CloseDatabase();
    // f.bytes now holds the white herd, so each reset starts the restore from White, while the
    // kept copy holds Black.
    f.bytes = bytesOf(f.herd);
    const QStringList white = DataFileContents(f.herd);
    const int changes = drive(env, {QStringLiteral("restore"), f.herd, kept}, 0);
    QCOMPARE(DataFileContents(f.herd), black);
    QVERIFY(changes > 2);
    for (int n = 1; n <= changes; ++n) {
        const QString at = QStringLiteral("killed before change %1").arg(n);
        reset(f);
        QCOMPARE(drive(env, {QStringLiteral("restore"), f.herd, kept}, n), 1);
        RemoveLeftoversAtStart();
        const QStringList holds = openedContents(f.herd);
        // After a kill and the next start, the herd is wholly the old one or wholly the restored
        // one.
        QVERIFY2(holds == black || holds == white, qPrintable(at));
        for (const QString& name : QDir(app().dataFolder).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!IsLeftoverName(name), qPrintable(at + ": " + name));
    }
}

// The backup made before Separate Titles restored, cut at any change, and the next start: the herd
// is the one before or the one restored, and each of its animals shows its own pictures.
void tst_Killed::restoreAfterTitlesCutOffLeavesEachAnimalItsPictures()
{
    TestEnv env;
    Files f{NewDataFile(QStringLiteral("Herd")), {}};
    CompleteSetup();
    constexpr int animals = 4;
    QList<qint64> ids;
    for (int i = 1; i <= animals; ++i)
        ids << AddAnimal(QStringLiteral("CH A%1").arg(i));
    QVERIFY(QDir().mkpath(PictureFolder()));
    // Each animal's two pictures hold its id.
    const auto place = [&](const QString& title) {
        QDir(PictureFolder()).removeRecursively();
        QDir().mkpath(PictureFolder());
        for (int i = 1; i <= animals; ++i) {
            for (const QString& slot : {QStringLiteral("(0).jpg"), QStringLiteral("(1) [side].jpg")}) {
                QFile out(PictureFolder() + title + QStringLiteral("A%1").arg(i) + slot);
                QVERIFY(out.open(QIODevice::WriteOnly) && out.write(QByteArray::number(ids.at(i - 1))) > 0);
            }
        }
    };
    place(QStringLiteral("CH "));
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2026-Dec-14/Herd (Dec 14 at 2-05pm).cav");
    const QString kept = env.home() + QStringLiteral("/kept.cav");
    QVERIFY(QFile::copy(backup, kept));
    // The final check accepts either A1 or CH A1, so the restored herd and the herd after
    // SeparateTitles differ in the title.
    QVERIFY(SeparateTitles(QStringLiteral("CH")).done());
    CloseDatabase();
    f.bytes = bytesOf(f.herd);
    const QStringList args{QStringLiteral("restore"), f.herd, kept};
    const int changes = drive(env, args, 0);
    QVERIFY(changes > 2 * animals);
    for (int n = 1; n <= changes; ++n) {
        const QString at = QStringLiteral("killed before change %1: ").arg(n);
        reset(f);
        // Before each run the pictures sit under the untitled names, so the restore must carry
        // them back to the titled names.
        place(QString());
        QCOMPARE(drive(env, args, n), 1);
        RemoveLeftoversAtStart();
        // Picture renames the kill left unfinished are completed before checking.
        FinishPictureRenames();
        Database herd;
        QVERIFY2(herd.openReadOnly(f.herd), qPrintable(at + herd.lastError()));
        QStringList names;
        for (const QSqlRecord& row : herd.query(QStringLiteral("SELECT id, name FROM tree ORDER BY id"))) {
            names << row.value(1).toString();
            // Both slots of each row must find a file whose content is that row's id: no animal
            // may lose a picture or show another animal's.
            for (int slot : {0, 1}) {
                const QString file = FiledPicture(names.last(), slot);
                QVERIFY2(!file.isEmpty(), qPrintable(at + names.last() + QStringLiteral(" has no picture %1").arg(slot)));
                QCOMPARE(bytesOf(file), row.value(0).toByteArray());
            }
        }
        // The first name tells which herd survived, and either one is allowed.
        QVERIFY2(names.first() == QStringLiteral("A1") || names.first() == QStringLiteral("CH A1"),
                 qPrintable(at + names.first()));
    }
}

void tst_Killed::swapCutOffLeavesBothPictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("pedigree");
    // One pair shares its label and extension, while the other differs in both, so the swap is
    // tried on names that differ in more than the number.
    QTest::newRow("the same label and extension") << "Bella(3).jpg" << "Bella(0).jpg";
    QTest::newRow("labels of their own") << "Bella(3) [side].png" << "Bella(0) [head].jpg";
}

// Swap pictures cut at any change, and the next start: both pictures are still there.
void tst_Killed::swapCutOffLeavesBothPictures()
{
    QFETCH(QString, picture);
    QFETCH(QString, pedigree);
    TestEnv env;
    const Files f = blackHerd();
    const auto place = [&] {
        QDir(PictureFolder()).removeRecursively();
        QDir().mkpath(PictureFolder());
        for (const QString& name : {picture, pedigree}) {
            QFile out(PictureFolder() + name);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(name.toUtf8()) > 0);
        }
    };
    place();
    const QStringList args{QStringLiteral("swap"), f.herd, picture, pedigree};
    const int changes = drive(env, args, 0);
    // A swap may make as few as one change.
    QVERIFY(changes >= 1);
    for (int n = 1; n <= changes; ++n) {
        place();
        reset(f);
        QCOMPARE(drive(env, args, n), 1);
        RemoveLeftoversAtStart();
        QStringList held;
        for (const QString& name : QDir(PictureFolder()).entryList(QDir::Files | QDir::Hidden))
            held << QString::fromUtf8(bytesOf(PictureFolder() + name));
        held.sort();
        // Both contents must survive, in whichever files; sorting takes order out of the
        // comparison.
        QCOMPARE(held, (QStringList{pedigree, picture}));
    }
}

// Copy to another location cut at any change, and the next start: no hidden part-copy stays in
// the folder the user chose.
void tst_Killed::copyElsewhereCutOffLeavesNoPartCopy()
{
    TestEnv env;
    const Files f = blackHerd();
    QVERIFY(QDir().mkpath(PictureFolder()));
    QFile picture(PictureFolder() + QStringLiteral("A1(0).jpg"));
    // A picture of 64 KiB, so the copy has picture data to write as well as the herd.
    QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write(QByteArray(1 << 16, 'p')) > 0);
    picture.close();
    // The destination lies inside the data folder, so the stopper counts the copy's changes there.
    const QString dest = app().dataFolder + QStringLiteral("stick/");
    const QStringList args{QStringLiteral("copy"), f.herd, dest};
    const int changes = drive(env, args, 0);
    QVERIFY(changes > 2);
    for (int n = 1; n <= changes; ++n) {
        QDir(dest).removeRecursively();
        reset(f);
        QCOMPARE(drive(env, args, n), 1);
        RemoveLeftoversAtStart();
        // Every file at any depth under the destination, hidden and system files included, is
        // checked against the leftover names after the start-up clean.
        QDirIterator it(dest, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            QVERIFY2(!IsLeftoverName(name), qPrintable(QStringLiteral("killed before change %1: ").arg(n) + it.filePath()));
        }
    }
}

QTEST_GUILESS_MAIN(tst_Killed)
#include "tst_killed.moc"
