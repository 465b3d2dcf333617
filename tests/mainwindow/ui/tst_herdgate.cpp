// Every door that takes a herd-shaped file, fed every kind of file that is not a whole herd of ours:
// each refuses it at once, says what it is, and leaves the file, the open herd and the folders as
// they were. Damage met while a herd is open is said, and checked in full at the next open.
#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/SecretStore.h"
#include "core/ui/frmNewUser.h"
#include "exchange/Archive.h"
#include "exchange/Backup.h"
#include "exchange/FtpTransfer.h"
#include "exchange/ui/frmFtp.h"
#include "exchange/ui/frmImport.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/frmAdd.h"
#include "support/ArchiveFetch.h"
#include "support/DataFiles.h"
#include "support/FtpServer.h"
#include "support/ScriptedFileChooser.h"
#include "support/SmallDisk.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Overwrites bytes of a file in place, as another program would (not through SQLite).
void patch(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A whole herd of ours with three animals, and where its name index lies in it.
struct SoundHerd {
    QByteArray bytes;
    qint64 pageSize = 0;
    qint64 nameIndexPage = 0; // the page (from 1) holding idx_tree_name, a single leaf
};

SoundHerd makeSoundHerd()
{
    SoundHerd h;
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Source"));
    for (const char* name : {"Alpha", "Bella", "Carla"})
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES (?)"), {QString::fromLatin1(name)});
    CompleteSetup();
    h.pageSize = app().dbMain->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    h.nameIndexPage =
        app().dbMain->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'idx_tree_name'")).toLongLong();
    CloseDatabase();
    frmTree::unload();
    frmNewUser::unload();
    settle();
    h.bytes = bytesOf(path);
    return h;
}

// The index of names no longer agrees with the table: "Bella" reads "Bellb" in it alone. Every
// page is sound, so only the full check finds it.
void spoilNameIndex(const QString& path, const SoundHerd& h)
{
    const QByteArray page = bytesOf(path).mid((h.nameIndexPage - 1) * h.pageSize, h.pageSize);
    const qsizetype at = page.indexOf("Bella");
    QVERIFY(at > 0);
    patch(path, (h.nameIndexPage - 1) * h.pageSize + at + 4, "b");
}

void zeroNameIndex(const QString& path, const SoundHerd& h)
{
    patch(path, (h.nameIndexPage - 1) * h.pageSize, QByteArray(h.pageSize, '\0'));
}

// The kinds of file that are not a whole herd of ours, and what the refusal says of each.
struct Kind {
    QString name;
    QString says;
    bool bytes;       // made of bytes alone, so it can also come from the archive
    bool quickFinds;  // found by the quick check an opening runs (every other door runs the full one)
};

const QList<Kind>& kinds()
{
    static const QList<Kind> all{
        {QStringLiteral("pipe"), QStringLiteral("is not a Brevalon data file. It is a pipe or a device"), false, true},
        {QStringLiteral("folder"), QStringLiteral("is not a Brevalon data file. It is a folder."), false, true},
        {QStringLiteral("device"), QStringLiteral("is not a Brevalon data file. It is a pipe or a device"), false, true},
        {QStringLiteral("1 byte"), QStringLiteral("It holds only 1 byte, too few for a herd"), true, true},
        {QStringLiteral("511 bytes"), QStringLiteral("It holds only 511 bytes, too few for a herd"), true, true},
        {QStringLiteral("another program's database"), QStringLiteral("is not a Brevalon data file."), true, true},
        {QStringLiteral("another program's table tree"), QStringLiteral("is not a Brevalon data file."), true, true},
        {QStringLiteral("damaged page"), QStringLiteral("This data file is damaged"), true, true},
        {QStringLiteral("index disagrees with its table"), QStringLiteral("This data file is damaged"), true, false},
        // A herd that would run SQL of its own (the gate finds it before anything of it runs).
        {QStringLiteral("trigger without end"), QStringLiteral("views or triggers of its own"), true, true},
        {QStringLiteral("view without end"), QStringLiteral("views or triggers of its own"), true, true},
        {QStringLiteral("view of a huge value"), QStringLiteral("views or triggers of its own"), true, true},
    };
    return all;
}

const Kind& kindNamed(const QString& name)
{
    for (const Kind& k : kinds()) {
        if (k.name == name)
            return k;
    }
    qFatal("no such kind");
}

void makeBad(const QString& kind, const QString& path, const SoundHerd& h)
{
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("1 byte")) {
        writeBytes(path, "S");
    } else if (kind == QLatin1String("511 bytes")) {
        writeBytes(path, h.bytes.left(511));
    } else if (kind == QLatin1String("another program's database")) {
        MakeRawFile(path, {QStringLiteral("PRAGMA application_id = 1234"), QStringLiteral("CREATE TABLE invoices (a)"),
                           QStringLiteral("INSERT INTO invoices VALUES (1)")});
    } else if (kind == QLatin1String("another program's table tree")) {
        // A family-tree program's file: a table "tree" with an id and a name, but no herd.
        MakeRawFile(path, {QStringLiteral("CREATE TABLE tree (id INTEGER PRIMARY KEY, name TEXT, parent INTEGER)"),
                           QStringLiteral("INSERT INTO tree (name) VALUES ('Grandmother')")});
    } else if (kind == QLatin1String("damaged page")) {
        writeBytes(path, h.bytes);
        zeroNameIndex(path, h);
    } else if (kind == QLatin1String("index disagrees with its table")) {
        writeBytes(path, h.bytes);
        spoilNameIndex(path, h);
    } else if (kind.contains(QLatin1String("without end")) || kind.contains(QLatin1String("huge"))) {
        writeBytes(path, h.bytes);
        const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
        Database db;
        QVERIFY(db.open(path));
        if (kind == QLatin1String("trigger without end")) {
            // An older stamp makes the program's own upgrade write the settings row, which fires it.
            db.exec(QStringLiteral("UPDATE rozozodu SET fldVersion = '6.01.00'"));
            db.exec(QStringLiteral("CREATE TRIGGER stall AFTER UPDATE ON rozozodu BEGIN SELECT (") + endless +
                    QStringLiteral("SELECT count(*) FROM c); END"));
        } else if (kind == QLatin1String("view without end")) {
            db.exec(QStringLiteral("DROP TABLE tree"));
            db.exec(QStringLiteral("CREATE VIEW tree AS ") + endless + QStringLiteral("SELECT x AS id, 'Bella' || x AS name FROM c"));
        } else {
            // Its animal word is 900,000,000 letters, built only when it is read.
            db.exec(QStringLiteral("DROP TABLE rozozodu"));
            db.exec(QStringLiteral("CREATE VIEW rozozodu AS SELECT 1 AS ID, replace(hex(zeroblob(450000000)), '0', 'a') "
                                   "AS fldAnimal, 'United Kingdom' AS fldCountry, '7.04.02' AS fldVersion"));
        }
    }
}

// How a path stands on disk, read without opening it when it is no regular file.
QString stateOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("pipe");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder of ") + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',');
    return QStringLiteral("file %1 %2.%3 ")
               .arg(st.st_size)
               .arg(qint64(st.st_mtim.tv_sec))
               .arg(qint64(st.st_mtim.tv_nsec)) +
           QString::fromLatin1(bytesOf(path).toHex());
}

// Every file under folder (hidden ones, pipes and links too) but the backups.
QStringList filesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String("/DataBk/")))
            out << path;
    }
    out.sort();
    return out;
}

int tileOf(const frmOpenFile* w, const QString& path)
{
    for (int k = 1; k <= w->tileCount(); ++k) {
        if (w->tilePath(k) == path)
            return k;
    }
    return 0;
}

} // namespace

class tst_HerdGate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        transferTimeouts() = TransferTimeouts{5, 5, 2};
        m_herd = makeSoundHerd();
        QVERIFY(m_herd.nameIndexPage > 1);
    }
    void init()
    {
        frmOpenFile::commandHandled = true;
        SetCommandLine(QString());
        frmOpenFile::defaultDatabase.clear();
        setFileChooser(nullptr);
    }
    void cleanup()
    {
        UnloadAllForms();
        settle();
        setFileChooser(nullptr);
    }

    void everyDoorRefusesEveryBadFile_data();
    void everyDoorRefusesEveryBadFile();
    void soundHerdPassesTheGate();
    void damageMetWhileOpenIsSaidOnce();
    void herdChangedWhileOpenIsCheckedInFullNextTime();
    void restoredHerdIsNotCheckedASecondTime();
    void fullDiskOrNoRightsAreSaidInTheProgramsWords();
    void newHerdInAFolderThatTakesNoFile();
    void refusedSaveIsSaidOnceWithItsCause_data();
    void refusedSaveIsSaidOnceWithItsCause();

private:
    QTemporaryDir m_settings;
    SoundHerd m_herd;
};

void tst_HerdGate::everyDoorRefusesEveryBadFile_data()
{
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("kind");
    const QStringList doors{QStringLiteral("command line"), QStringLiteral("open on startup"),
                            QStringLiteral("tile"),         QStringLiteral("tile menu Open"),
                            QStringLiteral("Find"),         QStringLiteral("Restore"),
                            QStringLiteral("import wizard"), QStringLiteral("archive fetch")};
    const QStringList opening{QStringLiteral("command line"), QStringLiteral("open on startup"), QStringLiteral("tile"),
                              QStringLiteral("tile menu Open")};
    for (const QString& door : doors) {
        for (const Kind& kind : kinds()) {
            // The archive sends bytes: a pipe, folder or device never arrives through it. An opening
            // runs the quick check, which reads every page but leaves the indexes to the full one.
            if (door == QLatin1String("archive fetch") && !kind.bytes)
                continue;
            if (opening.contains(door) && !kind.quickFinds)
                continue;
            // The start screen shows no tile for a pipe or a device.
            if (door.startsWith(QLatin1String("tile")) && (kind.name == QLatin1String("pipe") || kind.name == QLatin1String("device")))
                continue;
            QTest::newRow(qPrintable(door + QStringLiteral(" / ") + kind.name)) << door << kind.name;
        }
    }
}

void tst_HerdGate::everyDoorRefusesEveryBadFile()
{
    QFETCH(QString, door);
    QFETCH(QString, kind);
    const Kind& bad = kindNamed(kind);
    TestEnv env(QDateTime(QDate(2013, 4, 17), QTime(10, 0)));
    QTemporaryDir elsewhere; // a stick, a download folder
    QTemporaryDir serverRoot;
    std::unique_ptr<FtpServer> server;
    if (door == QLatin1String("archive fetch")) {
        installSecretStore(std::make_unique<MemorySecretStore>());
        server = std::make_unique<FtpServer>(serverRoot.path(), FtpServer::Options{});
        QVERIFY2(server->start(), qPrintable(server->error()));
    }

    // The herd in use, open, with the main window up.
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Nell')"));
    CompleteSetup();
    frmNewUser::unload();
    frmTree::instance()->show();
    settle();
    if (server) {
        WriteArchiveSettings({server->url(), QStringLiteral("jo"), QStringLiteral("Jo Bloggs"), {}});
        secretStore().write(kArchivePasswordKey, QStringLiteral("Secret-Pa55"));
    }
    const QStringList herdHolds = DataFileContents(herd);

    // Where the door finds the file: the data folder for the openings, elsewhere for the rest.
    const bool inDataFolder = door == QLatin1String("command line") || door == QLatin1String("open on startup") ||
                              door == QLatin1String("tile") || door == QLatin1String("tile menu Open");
    const QString archiveName = QStringLiteral("13_04_11_Bad.cav");
    QString chosen = (inDataFolder ? app().dataFolder : elsewhere.path() + QLatin1Char('/')) + QStringLiteral("Bad.cav");
    if (server) {
        const QString local = elsewhere.filePath(QStringLiteral("fetched"));
        makeBad(kind, local, m_herd);
        QDir().mkpath(serverRoot.path() + QStringLiteral("/archive/Jo_Bloggs"));
        QVERIFY(QFile::copy(local, serverRoot.path() + QStringLiteral("/archive/Jo_Bloggs/") + archiveName));
        chosen = archiveName;
    } else {
        makeBad(kind, chosen, m_herd);
    }
    const QString before = server ? QString() : stateOf(chosen);
    const QStringList folderBefore = filesUnder(app().dataFolder);
    env.prompt().shown.clear();
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();

    if (door == QLatin1String("command line")) {
        frmOpenFile::commandHandled = false;
        SetCommandLine(chosen);
        frmOpenFile::ShowScreen();
    } else if (door == QLatin1String("open on startup")) {
        SaveDefaultDatabase(chosen);
        app().startupFileOpened = false;
        frmOpenFile::ShowScreen();
        app().startupFileOpened = true;
    } else if (door == QLatin1String("tile") || door == QLatin1String("tile menu Open")) {
        frmOpenFile::ShowScreen();
        frmOpenFile* w = frmOpenFile::loaded();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const int k = tileOf(w, chosen);
        QVERIFY2(k > 0, "the file has a tile");
        if (door == QLatin1String("tile")) {
            QTest::mouseClick(w->imgFolder[k], Qt::LeftButton);
        } else {
            QTest::mouseClick(w->imgFolder[k], Qt::RightButton);
            w->mnuOpen->trigger();
        }
    } else if (door == QLatin1String("Find")) {
        frmOpenFile::ShowScreen();
        chooser.answer(chosen);
        env.prompt().answer(Prompt::Answer::Yes); // were the copy asked for, it would be made
        QTest::mouseClick(frmOpenFile::loaded()->cmdBrowse, Qt::LeftButton);
        QVERIFY2(frmOpenFile::isLoaded(), "the program did not close");
    } else if (door == QLatin1String("Restore")) {
        frmOpenFile::ShowScreen();
        chooser.answer(chosen);
        chooser.answer(herd); // to replace the herd in use
        frmOpenFile::loaded()->mnuRestore->trigger();
    } else if (door == QLatin1String("import wizard")) {
        frmImport* w = frmImport::instance();
        w->show();
        chooser.answer(chosen);
        QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
        QVERIFY(!w->cmdImport->isEnabled());
        QCOMPARE(w->lstImport->count(), 0);
    } else if (door == QLatin1String("archive fetch")) {
        frmFtp* ftp = frmFtp::instance();
        ftp->GetArchiveFileList();
        QVERIFY(ArchiveTransferEnded());
        ClickListEntry(ftp->lstRestore, archiveName);
        env.prompt().shown.clear();
        env.prompt().answer(Prompt::Answer::Ok); // were a copy placed, it would replace one
        QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
        QVERIFY(ArchiveTransferEnded());
    }
    settle();

    // Said, naming the file as chosen, with what is wrong with it, in the program's words.
    const QStringList said = env.prompt().messages();
    const QString all = said.join(QLatin1Char('\n'));
    // A file to open on startup that does not open is forgotten without a word; damage is still told.
    const bool silentByDesign = door == QLatin1String("open on startup") && !kind.startsWith(QLatin1String("damaged"));
    if (!silentByDesign) {
        QVERIFY2(all.contains(bad.says), qPrintable(all));
        QVERIFY2(all.contains(QDir::toNativeSeparators(chosen)), qPrintable(all));
        if (bad.says.startsWith(QLatin1String("This data file is damaged")))
            QVERIFY2(all.contains(QLatin1String("Damaged data file|")), qPrintable(all));
    }
    for (const char* word : {"malformed", "SQLite", "database disk image", "File not found", "Restart Required",
                             "Backup file restored", "Copy file|"})
        QVERIFY2(!all.contains(QLatin1String(word)), qPrintable(all));

    // The file as it was, the herd in use open and as it was, nothing new in the data folder.
    if (!server)
        QCOMPARE(stateOf(chosen), before);
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QCOMPARE(app().dataFileName, herd);
    QCOMPARE(DataFileContents(herd), herdHolds);
    QCOMPARE(filesUnder(app().dataFolder), folderBefore);
    if (server) {
        frmFtp::unload();
        settle();
    }
}

void tst_HerdGate::soundHerdPassesTheGate()
{
    TestEnv env;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Whole.cav"));
    writeBytes(path, m_herd.bytes);
    for (const HerdCheck depth : {HerdCheck::Quick, HerdCheck::Full})
        CheckHerdFile(path, depth);
    // An older herd, made before the program's id: its own tables and columns say it is one.
    const QString old = dir.filePath(QStringLiteral("Old.cav"));
    MakeRawFile(old, {QStringLiteral("CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)"),
                      QStringLiteral("CREATE TABLE rozozodu (ID INTEGER PRIMARY KEY AUTOINCREMENT, fldVersion TEXT)")});
    CheckHerdFile(old, HerdCheck::Full);
    QCOMPARE(bytesOf(path), m_herd.bytes);

    // The quick check of an opening leaves the indexes to the full one.
    spoilNameIndex(path, m_herd);
    CheckHerdFile(path, HerdCheck::Quick);
    try {
        CheckHerdFile(path, HerdCheck::Full, QStringLiteral("/media/stick/Whole.cav"));
        QFAIL("passed");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), ErrorNumber::DamagedFile);
        QVERIFY(e.description().contains(QStringLiteral("/media/stick/Whole.cav")));
    }
}

void tst_HerdGate::damageMetWhileOpenIsSaidOnce()
{
    TestEnv env;
    const QString path = app().dataFolder + QStringLiteral("Herd.cav");
    writeBytes(path, m_herd.bytes);
    QVERIFY(OpenDataFile(path, app().dbMain));
    settle();
    env.prompt().shown.clear();

    // Another program zeroes a page of the open herd; SQLite lets go of what it had read.
    zeroNameIndex(path, m_herd);
    app().dbMain->exec(QStringLiteral("PRAGMA shrink_memory"));
    for (int i = 0; i < 2; ++i) {
        try {
            app().dbMain->scalar(QStringLiteral("SELECT id FROM tree WHERE name = 'Bella'"));
            QFAIL("the damage was not met");
        } catch (const AppError&) {
        }
    }
    settle();
    QCOMPARE(env.prompt().messages().size(), 1);
    QVERIFY2(env.prompt().messages().first().startsWith(QStringLiteral("Damaged data file|")), qPrintable(env.prompt().messages().first()));
    QVERIFY(env.prompt().messages().first().contains(path));
    QVERIFY(!env.prompt().messages().first().contains(QStringLiteral("malformed")));

    // Not noted as closed unchanged: the next open checks it, and refuses it.
    CloseDatabase();
    QVERIFY(!UnchangedSinceClosed(path));
    env.prompt().shown.clear();
    QVERIFY(!OpenDataFile(path, app().dbMain));
    QVERIFY(LastOpenFailureShown());
    QVERIFY(env.prompt().messages().first().startsWith(QStringLiteral("Damaged data file|This data file is damaged:")));
}

void tst_HerdGate::herdChangedWhileOpenIsCheckedInFullNextTime()
{
    TestEnv env;
    const QString path = app().dataFolder + QStringLiteral("Herd.cav");
    writeBytes(path, m_herd.bytes);
    QVERIFY(OpenDataFile(path, app().dbMain));
    app().dbMain->exec(QStringLiteral("UPDATE tree SET breed = 'Rex' WHERE name = 'Alpha'"));
    // Another program's write comes after the file's clock has moved on from this program's own.
    const qint64 ownWrite = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentMSecsSinceEpoch() > ownWrite + 50; }));
    spoilNameIndex(path, m_herd); // only the full check finds this
    CloseDatabase();
    QVERIFY(!UnchangedSinceClosed(path));

    settle();
    env.prompt().shown.clear();
    QVERIFY(!OpenDataFile(path, app().dbMain));
    QVERIFY(!app().dbMain);
    QCOMPARE(env.prompt().messages().size(), 1);
    QVERIFY2(env.prompt().messages().first().startsWith(QStringLiteral("Damaged data file|")),
             qPrintable(env.prompt().messages().first()));

    // A herd closed as this program left it opens without a check, and one whose note is missing
    // gets the quick check (which this damage passes).
    const QString other = app().dataFolder + QStringLiteral("Other.cav");
    writeBytes(other, m_herd.bytes);
    QVERIFY(OpenDataFile(other, app().dbMain));
    CloseDatabase();
    QVERIFY(UnchangedSinceClosed(other));
}

void tst_HerdGate::restoredHerdIsNotCheckedASecondTime()
{
    TestEnv env;
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("Herd (Apr 17 at 3-07pm).cav"));
    writeBytes(backup, m_herd.bytes);
    env.prompt().shown.clear();
    QVERIFY(RestoreBackupFile(backup, herd));
    QCOMPARE(env.prompt().messages(), QStringList{QStringLiteral("Operation Completed|Backup file restored.")});
    // Checked in full on its way in and noted so: the open that followed did not check it again.
    QVERIFY(UnchangedSinceClosed(herd));
    QCOMPARE(app().dataFileName, herd);
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toInt(), 3);
    QCOMPARE(bytesOf(backup), m_herd.bytes);
}

void tst_HerdGate::fullDiskOrNoRightsAreSaidInTheProgramsWords()
{
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    Database& db = *app().dbMain;
    // The disk fills: the file may grow no further.
    db.exec(QStringLiteral("PRAGMA max_page_count = ") +
            QString::number(db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    try {
        Database::Transaction t(db);
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO tree (name, notes) VALUES (?, ?)"),
                    {QStringLiteral("Animal %1").arg(i), QString(2000, QLatin1Char('n'))});
        t.commit();
        QFAIL("the write went through");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), ErrorNumber::CannotWrite);
        env.prompt().shown.clear();
        ReportError(e, QStringLiteral("Save animal error "));
    }
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Not saved|Brevalon could not write to the data file Herd.cav in the folder ") +
                         folder +
                         QStringLiteral(":\r\nthe disk is full, there is no room for the change.\r\n\r\nNothing of this "
                                        "change was saved. Make room or give the rights, then save again.")});

    // A herd that may only be read (its folder or the file taken out of reach).
    CloseDatabase();
    Database readOnly;
    QVERIFY(readOnly.openReadOnly(path));
    try {
        readOnly.exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Bella')"));
        QFAIL("the write went through");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), ErrorNumber::CannotWrite);
        QVERIFY2(e.description().contains(QStringLiteral("Herd.cav in the folder ") + folder + QStringLiteral(":\r\nBrevalon has no rights to write there")),
                 qPrintable(e.description()));
    }
}

void tst_HerdGate::newHerdInAFolderThatTakesNoFile()
{
    TestEnv env;
    const QString dataFolder = app().dataFolder;
    QString folder = dataFolder;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    auto restore = qScopeGuard([&] {
        QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    QFile probe(folder + QStringLiteral("probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        // Rights do not bind this user (root): a folder of the system that takes no file does.
        probe.remove();
        folder = QStringLiteral("/sys/kernel/");
        QFile sys(folder + QStringLiteral("brevalon-probe.cav"));
        if (sys.open(QIODevice::WriteOnly))
            QSKIP("no folder here refuses a new file");
        app().dataFolder = folder;
    }
    env.prompt().answerInput(QStringLiteral("My Goats"));
    env.prompt().cancelInput();
    CreateNewDatabase();
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Not saved|Brevalon could not make the new data file My_Goats.cav in the folder ") +
                         QDir::toNativeSeparators(QDir(folder).absolutePath()) +
                         QStringLiteral(":\r\nBrevalon has no rights to write there (the folder is read-only).")});
    // What was typed is offered again.
    QCOMPARE(env.prompt().shown.size(), 3);
    QVERIFY(env.prompt().shown.last().isInput);
    QCOMPARE(env.prompt().shown.last().defaultText, QStringLiteral("My Goats"));
    QVERIFY(!app().dbMain);
}

void tst_HerdGate::refusedSaveIsSaidOnceWithItsCause_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("page cap") << "cap" << "the disk is full, there is no room for the change.";
    QTest::newRow("full disk") << "tmpfs" << "the disk is full, there is no room for the change.";
    QTest::newRow("file size limit") << "limit"
                                     << "the file would grow larger than this computer lets Brevalon make a file.";
}

// Through SQLite's page cap, on a real full disk, or at the system's limit on a file's size (SQLite
// says "disk I/O error"), the editor's Save says the cause in one box, and what was typed stays.
void tst_HerdGate::refusedSaveIsSaidOnceWithItsCause()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    std::signal(SIGXFSZ, SIG_IGN);
    TestEnv env;
    std::unique_ptr<SmallDisk> disk;
    if (kind == QLatin1String("tmpfs")) {
        disk = std::make_unique<SmallDisk>(env.home() + QStringLiteral("/small"), 4 << 20);
        if (!disk->mounted())
            QSKIP("no tmpfs can be mounted here");
        app().dataFolder = env.home() + QStringLiteral("/small/");
    }
    const QString path = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    frmNewUser::unload();
    settle();
    Database& db = *app().dbMain;
    // Each new record needs a megabyte more than the disk or the limit allows.
    db.exec(QStringLiteral("CREATE TABLE ballast (x)"));
    db.exec(QStringLiteral("CREATE TRIGGER fill BEFORE INSERT ON tree BEGIN INSERT INTO ballast VALUES "
                           "(zeroblob(1000000)); END"));
    rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    if (kind == QLatin1String("cap")) {
        db.exec(QStringLiteral("PRAGMA max_page_count = ") +
                QString::number(db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
    } else if (disk) {
        disk->fillLeaving(0);
    } else {
        rlimit small = before;
        small.rlim_cur = QFileInfo(path).size() + 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const auto restore = qScopeGuard([&before] { ::setrlimit(RLIMIT_FSIZE, &before); });
    env.prompt().shown.clear();
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    QTest::keyClicks(w->txtName, QStringLiteral("Nettle"));
    QTest::keyClicks(w->txtCage, QStringLiteral("12"));
    w->cboSex->setCurrentIndex(1);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);

    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Not saved|Brevalon could not write to the data file Herd.cav in the folder ") +
                         QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QStringLiteral(":\r\n") + cause +
                         QStringLiteral("\r\n\r\nNothing of this change was saved. Make room or give the rights, then "
                                        "save again.")});
    QVERIFY(frmAdd::isLoaded() && w->isVisible());
    QCOMPARE(w->txtName->text(), QStringLiteral("Nettle"));
    QCOMPARE(w->txtCage->text(), QStringLiteral("12"));
    QVERIFY(!w->recordSaved);
    env.prompt().answer(Prompt::Answer::No);
    frmAdd::unload();
    settle();
    CloseDatabase();
}

QTEST_MAIN(tst_HerdGate)
#include "tst_herdgate.moc"
