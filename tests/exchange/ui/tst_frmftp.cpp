#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/SecretStore.h"
#include "core/ui/frmNewUser.h"
#include "herd/ui/frmReminder.h"
#include "exchange/Archive.h"
#include "exchange/FtpTransfer.h"
#include "exchange/ui/frmFtp.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "support/BadDisks.h"
#include "support/ArchiveFetch.h"
#include "support/DataFiles.h"
#include "support/FtpServer.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <optional>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("Secret-Pa55");
const QDateTime kApril17(QDate(2013, 4, 17), QTime(10, 0));

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Every text file under folder, concatenated (settings, logs).
QByteArray textsUnder(const QString& folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".cav")))
            all += bytesOf(path);
    }
    return all;
}

// The herd "My Herd" open in its data folder on 17 April 2013, an archive server with its own
// root, the account "Jo Bloggs" in the settings and its password in a memory store.
struct Archive {
    TestEnv env{kApril17};
    QTemporaryDir serverRoot;
    FtpServer server;
    QString path;

    explicit Archive(const FtpServer::Options& options = {}, bool withAccount = true)
        : server(serverRoot.path(), options)
    {
        installSecretStore(std::make_unique<MemorySecretStore>());
        QVERIFY2(server.start(), qPrintable(server.error()));
        path = NewDataFile(QStringLiteral("My Herd"));
        CompleteSetup();
        frmNewUser::unload();
        settle();
        if (withAccount) {
            WriteArchiveSettings({server.url(), QStringLiteral("jo"), QStringLiteral("Jo Bloggs"), {}});
            secretStore().write(kArchivePasswordKey, kPassword);
        }
        env.prompt().shown.clear();
    }
    ~Archive()
    {
        frmFtp::unload();
        frmTree::unload();
        frmOpenFile::unload();
        frmNewUser::unload();
        settle();
    }
    QString remote(const QString& name) const
    {
        return serverRoot.path() + QStringLiteral("/archive/Jo_Bloggs/") + name;
    }
    void putRemote(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(serverRoot.path() + QStringLiteral("/archive/Jo_Bloggs"));
        QFile f(remote(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    frmTree* mainWindow()
    {
        frmTree* w = frmTree::instance();
        w->show();
        frmNewUser::unload();
        settle();
        env.prompt().shown.clear();
        return w;
    }
    bool dataFileOpen() const
    {
        try {
            return app().dbMain && app().dataFileName == path &&
                   app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).isValid();
        } catch (...) {
            return false;
        }
    }
    // What the user saw, every box, every log and settings file: never the password.
    void checkPasswordNowhere()
    {
        QVERIFY(!env.prompt().messages().join(QLatin1Char('\n')).contains(kPassword));
        QVERIFY(!textsUnder(env.home()).contains(kPassword.toUtf8()));
        if (frmFtp::isLoaded())
            QVERIFY(!frmFtp::loaded()->txtMessage->toPlainText().contains(kPassword));
    }
};

QStringList listed(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList titles(const ScriptedPrompt& prompt)
{
    QStringList out;
    for (const auto& s : prompt.shown)
        out << s.box.title;
    return out;
}

} // namespace

class tst_frmFtp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        transferTimeouts() = TransferTimeouts{5, 5, 2}; // a wrong password is answered after 3 s
    }
    void commandsAreOn();
    void uploadFromTheMenuThenNextDay();
    void uploadOfAHerdMovedAwayKeepsItAndTheTypedText();
    void elevenCopiesGiveOneReminder();
    void restoreFromTheStartScreen();
    void restoreRefusals();
    void endlessFetchStops();
    void deleteAsksFirst();
    void failedUploads_data();
    void failedUploads();
    void missingAccountIsAskedFor();
    void cutUploadKeepsTheWholeCopy();
    void failedListingsSaySo_data();
    void failedListingsSaySo();
    void accountDialogOverItsWindow();
    void captionAnimation();
    void archiveListTitleReadsWhole_data();
    void archiveListTitleReadsWhole();
    void temporaryFolderFullOrReadOnly_data();
    void temporaryFolderFullOrReadOnly();
};

void tst_frmFtp::temporaryFolderFullOrReadOnly_data()
{
    QTest::addColumn<bool>("upload"); // else the fetch of an archive copy
    QTest::addColumn<bool>("full");   // else read-only
    QTest::addColumn<QString>("cause");
    const QString noRoom = QStringLiteral("the disk is full, there is no room for it.");
    const QString noRights =
        QStringLiteral("Brevalon has no rights to write there (the file or the folder is read-only).");
    QTest::newRow("upload, full") << true << true << noRoom;
    QTest::newRow("upload, read-only") << true << false << noRights;
    QTest::newRow("fetch, full") << false << true << noRoom;
    QTest::newRow("fetch, read-only") << false << false << noRights;
}

// TMPDIR on a small full tmpfs, or on a read-only one: the upload's copy and the fetched copy say
// the cause in the program's words, naming the folder, and the herd stays open.
void tst_frmFtp::temporaryFolderFullOrReadOnly()
{
    QFETCH(bool, upload);
    QFETCH(bool, full);
    QFETCH(QString, cause);
    Archive a;
    app().dbMain->close();
    const QByteArray herd = bytesOf(a.path);
    QVERIFY(OpenDataFile(a.path, app().dbMain));
    a.putRemote(QStringLiteral("13_04_10_My_Herd.cav"), herd);
    const QString temporary = a.env.home() + QStringLiteral("/tmp");
    std::optional<SmallDisk> disk;
    std::optional<ReadOnlyFolder> readOnly;
    if (full) {
        disk.emplace(temporary, 64 << 10);
        MOUNT_FULL_DISK_OR_SKIP(*disk);
        disk->fillLeaving(0);
    } else {
        readOnly.emplace(temporary);
        if (!readOnly->usable() || ::geteuid() != 0)
            QSKIP("no read-only tmpfs can be mounted here");
        readOnly->seal();
    }
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary));
    const auto restore = qScopeGuard([&before] { qputenv("TMPDIR", before); });
    a.mainWindow();

    frmFtp* ftp = frmFtp::instance();
    if (upload) {
        ftp->UploadFile(a.path, {});
    } else {
        ftp->GetArchiveFileList();
        QVERIFY(ArchiveTransferEnded());
        ClickListEntry(ftp->lstRestore, QStringLiteral("13_04_10_My_Herd.cav"));
        a.env.prompt().shown.clear();
        QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    }
    QVERIFY(ArchiveTransferEnded());
    settle();
    const QStringList said = a.env.prompt().messages();
    QVERIFY2(said.size() == 1 && said.first().contains(cause) && said.first().contains(temporary),
             qPrintable(said.join(QStringLiteral("\n----\n"))));
    QVERIFY(!said.first().contains(QStringLiteral("Failed writing")));
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral("13_04_10_My_Herd.cav")));
    QVERIFY(a.dataFileOpen());
}

void tst_frmFtp::commandsAreOn()
{
    Archive a;
    frmTree* w = a.mainWindow();
    for (const char* name : {"mnuArchive", "mnuRestoreOnline"})
        QVERIFY2(w->menuItem(QString::fromLatin1(name))->isEnabled(), name);
    frmOpenFile::ShowScreen();
    QVERIFY(frmOpenFile::isLoaded());
    QVERIFY(frmOpenFile::loaded()->mnuRestoreArchive->isEnabled());
}

void tst_frmFtp::uploadFromTheMenuThenNextDay()
{
    Archive a;
    frmTree* w = a.mainWindow();
    w->menuItem(QStringLiteral("mnuArchive"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(titles(a.env.prompt()),
                              (QStringList{QStringLiteral("Archive database"), QStringLiteral("Upload Completed")}), 20000);
    QVERIFY(ArchiveTransferEnded());
    QVERIFY(a.dataFileOpen());
    // Copied through SQLite: the same herd, not the same bytes.
    QCOMPARE(DataFileContents(a.remote(QStringLiteral("13_04_17_My_Herd.cav"))), DataFileContents(a.path));

    // The archive list follows, captioned with the account's folder.
    QVERIFY(frmFtp::isLoaded());
    frmFtp* ftp = frmFtp::loaded();
    QCOMPARE(ftp->windowTitle(), QStringLiteral("Archive List - Jo_Bloggs"));
    QCOMPARE(listed(ftp->lstRestore), QStringList{QStringLiteral("13_04_17_My_Herd.cav")});
    QVERIFY(!ftp->cmdRestore->isEnabled() && !ftp->cmdDelete->isEnabled());
    QVERIFY(ftp->txtMessage->toPlainText().contains(QStringLiteral("226")));

    // The next day a copy fetched from the archive goes up under the new date only.
    a.env.clock().set(kApril17.addDays(1));
    a.env.prompt().shown.clear();
    w->menuItem(QStringLiteral("mnuArchive"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(titles(a.env.prompt()).last(), QStringLiteral("Upload Completed"), 20000);
    QVERIFY(ArchiveTransferEnded());
    QVERIFY(QFile::exists(a.remote(QStringLiteral("13_04_18_My_Herd.cav"))));
    QVERIFY(a.dataFileOpen());
    QCOMPARE(app().archiveFolderName, QStringLiteral("Jo_Bloggs"));
    a.checkPasswordNowhere();
}

// Another program moves the herd's file away while a reminder is being typed: the upload sends the
// herd from its open connection, says only that it was sent, and the herd and the typed text stay.
void tst_frmFtp::uploadOfAHerdMovedAwayKeepsItAndTheTypedText()
{
    Archive a;
    AddAnimal(QStringLiteral("Bella"));
    frmTree* w = a.mainWindow();
    frmReminder* reminder = frmReminder::instance();
    reminder->show();
    QTest::keyClicks(reminder->txtReminder, QStringLiteral("Worm the does"));
    const QString away = a.env.home() + QStringLiteral("/away.cav");
    QVERIFY(QFile::rename(a.path, away));

    w->menuItem(QStringLiteral("mnuArchive"))->trigger();

    QTRY_COMPARE_WITH_TIMEOUT(titles(a.env.prompt()),
                              (QStringList{QStringLiteral("Archive database"), QStringLiteral("Upload Completed")}), 20000);
    QVERIFY(ArchiveTransferEnded());
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QCOMPARE(app().dataFileName, a.path);
    QVERIFY(frmReminder::isLoaded() && reminder->isVisible());
    QCOMPARE(reminder->txtReminder->text(), QStringLiteral("Worm the does"));
    QCOMPARE(DataFileContents(a.remote(QStringLiteral("13_04_17_My_Herd.cav"))), DataFileContents(away));
    a.env.prompt().answer(Prompt::Answer::No); // the herd's file is gone: no copy of it
    a.env.prompt().answer(Prompt::Answer::No); // nor the reminder
    QVERIFY(LeaveHerd());
    QVERIFY(!frmReminder::isLoaded());
}

void tst_frmFtp::elevenCopiesGiveOneReminder()
{
    Archive a;
    for (int day = 1; day <= 11; ++day)
        a.putRemote(QStringLiteral("13_04_%1_My_Herd.cav").arg(day, 2, 10, QLatin1Char('0')), "x");
    a.putRemote(QStringLiteral("notes.txt"), "x");
    frmTree* w = a.mainWindow();
    w->menuItem(QStringLiteral("mnuRestoreOnline"))->trigger();
    frmFtp* ftp = frmFtp::loaded();
    QVERIFY(ftp && ftp->isVisible());
    QVERIFY(ArchiveTransferEnded());
    QCOMPARE(ftp->windowTitle(), QStringLiteral("Restore Database"));
    QCOMPARE(ftp->lstRestore->count(), 11);
    QCOMPARE(a.env.prompt().messages(),
             QStringList{QStringLiteral("Brevalon Backup|Please delete backups which you don't need to help conserve "
                                        "server space.")});
}

void tst_frmFtp::restoreFromTheStartScreen()
{
    Archive a;
    // A copy of the herd as it stands, as an archive copy of another day.
    app().dbMain->close();
    const QByteArray herd = bytesOf(a.path);
    const QStringList herdHolds = DataFileContents(a.path);
    QVERIFY(OpenDataFile(a.path, app().dbMain));
    a.putRemote(QStringLiteral("13_04_10_My_Herd.cav"), herd);

    frmOpenFile::ShowScreen();
    frmOpenFile* screen = frmOpenFile::loaded();
    QVERIFY(screen);
    const int tilesBefore = screen->tileCount();
    screen->mnuRestoreArchive->trigger();
    frmFtp* ftp = frmFtp::loaded();
    QVERIFY(ftp);
    QVERIFY(ArchiveTransferEnded());
    ClickListEntry(ftp->lstRestore, QStringLiteral("13_04_10_My_Herd.cav"));
    QVERIFY(ftp->cmdRestore->isEnabled() && ftp->cmdDelete->isEnabled());
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded());
    settle();

    const QString placed = app().dataFolder + QStringLiteral("13_04_10_My_Herd.cav");
    QCOMPARE(DataFileContents(placed), herdHolds);
    QVERIFY(!frmFtp::isLoaded());
    QVERIFY(frmOpenFile::isLoaded() && frmOpenFile::loaded()->isVisible());
    QCOMPARE(frmOpenFile::loaded()->tileCount(), tilesBefore + 1);

    // Fetched again: the user is asked before the file is replaced, and Cancel keeps it.
    QFile::resize(placed, 10);
    const QByteArray changed = bytesOf(placed);
    frmOpenFile::loaded()->mnuRestoreArchive->trigger();
    ftp = frmFtp::loaded();
    QVERIFY(ArchiveTransferEnded());
    ClickListEntry(ftp->lstRestore, QStringLiteral("13_04_10_My_Herd.cav"));
    a.env.prompt().shown.clear();
    a.env.prompt().answer(Prompt::Answer::Cancel);
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded());
    settle();
    QCOMPARE(titles(a.env.prompt()), QStringList{QStringLiteral("File already exists")});
    QCOMPARE(bytesOf(placed), changed);
    QVERIFY(frmOpenFile::loaded()->isVisible());
    QVERIFY(a.dataFileOpen());
}

void tst_frmFtp::restoreRefusals()
{
    Archive a;
    a.putRemote(QStringLiteral("13_04_11_Broken.cav"), QByteArray(5000, 'x'));
    a.putRemote(QStringLiteral("13_04_12_My Herd.cav"), "whatever");
    // As long a name as the server's disk holds: beside it, SQLite's journal would not fit.
    const QString longName = QStringLiteral("13_04_13_") + QString(242, QLatin1Char('L')) + QStringLiteral(".cav");
    a.putRemote(longName, "whatever");
    // A right-to-left override would show this name as "13_04_14_Herdvac.cav" turned about.
    const QString turning = QStringLiteral("13_04_14_Herd") + QChar(0x202E) + QStringLiteral("vac.cav");
    a.putRemote(turning, QByteArray(5000, 'x'));
    frmFtp* ftp = frmFtp::instance();
    ftp->GetArchiveFileList();
    QVERIFY(ArchiveTransferEnded());
    QCOMPARE(ftp->lstRestore->count(), 4);

    // Listed with the override shown; fetched by its own name, and named so in the refusal.
    const QString turningShown = QStringLiteral("13_04_14_Herd<U+202E>vac.cav");
    ClickListEntry(ftp->lstRestore, turningShown);
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded());
    QCOMPARE(titles(a.env.prompt()), QStringList{QStringLiteral("Error")});
    QVERIFY2(a.env.prompt().shown.last().box.text.contains(turningShown + QStringLiteral(" is not a Brevalon data file")) &&
                 !a.env.prompt().shown.last().box.text.contains(QChar(0x202E)),
             qPrintable(a.env.prompt().shown.last().box.text));
    QVERIFY(!QFile::exists(app().dataFolder + turning));
    a.env.prompt().shown.clear();

    // A name longer than the data folder's disk allows is said in the program's words, before any fetch.
    ClickListEntry(ftp->lstRestore, longName);
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded());
    QCOMPARE(titles(a.env.prompt()), QStringList{QStringLiteral("Error")});
    const QString said = a.env.prompt().shown.last().box.text;
    QVERIFY2(said.contains(QStringLiteral("the name ") + longName + QStringLiteral(" is longer than this disk allows.")) &&
                 said.endsWith(QStringLiteral("Nothing was downloaded.")) && !said.contains(QStringLiteral("75")),
             qPrintable(said));
    QVERIFY(QDir(app().dataFolder).entryList({QStringLiteral("13_04_13_*")}).isEmpty());
    a.env.prompt().shown.clear();

    // Not a data file: nothing lands in the data folder.
    ClickListEntry(ftp->lstRestore, QStringLiteral("13_04_11_Broken.cav"));
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded());
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral("13_04_11_Broken.cav")));
    QCOMPARE(a.env.prompt().shown.last().box.title, QStringLiteral("Error"));
    QVERIFY(a.env.prompt().shown.last().box.text.contains(QStringLiteral("not a Brevalon data file")));

    // A copy whose local name is the open data file is refused before anything is fetched.
    const QString openPath = app().dataFolder + QStringLiteral("13_04_12_My Herd.cav");
    app().dbMain->close();
    QVERIFY(QFile::rename(a.path, openPath));
    a.path = openPath;
    QVERIFY(OpenDataFile(openPath, app().dbMain));
    const QByteArray before = bytesOf(openPath);
    a.env.prompt().shown.clear();
    ClickListEntry(ftp->lstRestore, QStringLiteral("13_04_12_My Herd.cav"));
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QCOMPARE(titles(a.env.prompt()), QStringList{QStringLiteral("Error")});
    QVERIFY(a.env.prompt().shown.last().box.text.contains(QStringLiteral("data file in use")));
    QCOMPARE(bytesOf(openPath), before);
    QVERIFY(a.dataFileOpen());

    // Names that would leave the data folder are never fetched.
    a.env.prompt().shown.clear();
    ftp->DownloadArchiveFile(QStringLiteral("../13_04_12_x.cav"));
    ftp->DownloadArchiveFile(QStringLiteral("13_04_12_a/../../x.cav"));
    QCOMPARE(titles(a.env.prompt()), (QStringList{QStringLiteral("Error"), QStringLiteral("Error")}));
}

// A server that sends past the size it gave: the fetch stops there, says so and keeps nothing.
void tst_frmFtp::endlessFetchStops()
{
    FtpServer::Options options;
    options.endless = FtpServer::Options::Endless::Announced;
    Archive a(options);
    a.putRemote(QStringLiteral("13_04_10_My_Herd.cav"), QByteArray(64 << 10, 'x'));
    frmFtp* ftp = frmFtp::instance();
    ftp->GetArchiveFileList();
    QVERIFY(ArchiveTransferEnded());
    ClickListEntry(ftp->lstRestore, QStringLiteral("13_04_10_My_Herd.cav"));
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded());
    settle();
    QCOMPARE(titles(a.env.prompt()), QStringList{QStringLiteral("Error")});
    QVERIFY2(a.env.prompt().shown.last().box.text.contains(
                 QStringLiteral("The server sent more than the 65536 bytes it gave as the file's size; the download "
                                "was stopped.")),
             qPrintable(a.env.prompt().shown.last().box.text));
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral("13_04_10_My_Herd.cav")));
    QVERIFY2(QDir(app().privateTempFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
             qPrintable(QDir(app().privateTempFolder()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
    QVERIFY(a.dataFileOpen());
}

void tst_frmFtp::deleteAsksFirst()
{
    Archive a;
    a.putRemote(QStringLiteral("13_04_01_My_Herd.cav"), "x");
    a.putRemote(QStringLiteral("13_04_02_My_Herd.cav"), "x");
    frmFtp* ftp = frmFtp::instance();
    ftp->GetArchiveFileList();
    QVERIFY(ArchiveTransferEnded());
    ClickListEntry(ftp->lstRestore, QStringLiteral("13_04_01_My_Herd.cav"));
    a.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(ftp->cmdDelete, Qt::LeftButton);
    QCOMPARE(titles(a.env.prompt()), QStringList{QStringLiteral("Delete Record?")});
    QVERIFY(QFile::exists(a.remote(QStringLiteral("13_04_01_My_Herd.cav"))));

    a.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(ftp->cmdDelete, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded()); // the delete, then the listing it starts
    QVERIFY(ArchiveTransferEnded());
    QVERIFY(!QFile::exists(a.remote(QStringLiteral("13_04_01_My_Herd.cav"))));
    QCOMPARE(listed(ftp->lstRestore), QStringList{QStringLiteral("13_04_02_My_Herd.cav")});
    QVERIFY(!ftp->cmdRestore->isEnabled() && !ftp->cmdDelete->isEnabled());
}

void tst_frmFtp::failedUploads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("server refuses writing") << "readonly";
    QTest::newRow("wrong password") << "password";
    QTest::newRow("silent socket") << "silent";
}

// Each failure ends in the "Upload Failed" box within the timeouts, the data file open again and
// the window answering its events meanwhile; a refused login forgets the password.
void tst_frmFtp::failedUploads()
{
    QFETCH(QString, kind);
    FtpServer::Options options;
    options.writable = kind != QLatin1String("readonly");
    Archive a(options);
    QTcpServer silent;
    if (kind == QLatin1String("password"))
        secretStore().write(kArchivePasswordKey, QStringLiteral("Wrong-Pa55"));
    if (kind == QLatin1String("silent")) {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        WriteArchiveSettings({QStringLiteral("ftp://127.0.0.1:%1").arg(silent.serverPort()), QStringLiteral("jo"),
                              QStringLiteral("Jo Bloggs"), {}});
    }
    frmTree* w = a.mainWindow();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    w->menuItem(QStringLiteral("mnuArchive"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(titles(a.env.prompt()).last(), QStringLiteral("Upload Failed"), 15000);
    if (kind == QLatin1String("silent"))
        QVERIFY(ticks > 10); // the UI thread ran its timers through the wait
    // Named in plain words first: no library text, no numbers.
    const QStringList shown = titles(a.env.prompt());
    QCOMPARE(shown.size(), 3);
    const QString named = a.env.prompt().shown.at(1).box.text;
    QVERIFY2(named.startsWith(QStringLiteral("The archive server 127.0.0.1:")) ||
                 named.startsWith(QStringLiteral("The connection to the archive server")),
             qPrintable(named));
    QVERIFY2(!named.contains(QLatin1String("curl")) && !named.contains(QLatin1String("(")), qPrintable(named));
    QVERIFY(!frmFtp::isLoaded() || !frmFtp::loaded()->isVisible());
    QVERIFY(a.dataFileOpen());
    QVERIFY(QDir(a.serverRoot.path()).isEmpty());
    if (kind == QLatin1String("password"))
        QVERIFY(!secretStore().read(kArchivePasswordKey).has_value());
    a.checkPasswordNowhere();
    QVERIFY(!textsUnder(a.env.home()).contains("Wrong-Pa55"));
}

// Without an account the window asks for one first; the password goes to the secret store and
// never into the settings.
void tst_frmFtp::missingAccountIsAskedFor()
{
    Archive a({}, false);
    WhenModalShows([&a](QWidget* modal) {
        auto* dialog = qobject_cast<frmArchiveAccount*>(modal);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->txtServer, a.server.url());
        QTest::keyClicks(dialog->txtUser, QStringLiteral("jo"));
        QTest::keyClicks(dialog->txtPassword, kPassword);
        QTest::keyClicks(dialog->txtAccount, QStringLiteral("Jo Bloggs"));
        QCOMPARE(dialog->txtPassword->echoMode(), QLineEdit::Password);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    frmFtp* ftp = frmFtp::instance();
    std::optional<bool> uploaded;
    ftp->UploadFile(a.path, [&uploaded](bool ok) { uploaded = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(uploaded.has_value(), 20000);
    QVERIFY(*uploaded);
    QVERIFY(QFile::exists(a.remote(QStringLiteral("13_04_17_My_Herd.cav"))));
    QCOMPARE(ReadArchiveSettings().account, QStringLiteral("Jo Bloggs"));
    QCOMPARE(secretStore().read(kArchivePasswordKey).value_or(QString()), kPassword);
    a.checkPasswordNowhere();

    // An account name that could leave the archive folder is refused in the dialog.
    WriteArchiveSettings({a.server.url(), QStringLiteral("jo"), QStringLiteral("../other"), {}});
    bool refused = false;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmArchiveAccount*>(modal);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        refused = dialog->isVisible() && a.env.prompt().shown.last().box.title == QLatin1String("Incomplete record.");
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    });
    ftp = frmFtp::instance();
    ftp->GetArchiveFileList();
    QVERIFY(refused);
    QVERIFY(!QDir(a.serverRoot.path() + QStringLiteral("/other")).exists());
}

// A second upload the same day that breaks off (the server dies mid-transfer) leaves the first
// copy as it was, byte for byte: the upload travels under a temporary name.
void tst_frmFtp::cutUploadKeepsTheWholeCopy()
{
    FtpServer::Options slow;
    slow.uploadBytesPerSecond = 256 * 1024;
    Archive a(slow);
    const QString remote = a.remote(QStringLiteral("13_04_17_My_Herd.cav"));
    const auto upload = [&a] {
        std::optional<bool> uploaded;
        frmFtp::instance()->UploadFile(a.path, [&uploaded](bool ok) { uploaded = ok; });
        (void)QTest::qWaitFor([&] { return uploaded.has_value(); }, 30000);
        return uploaded;
    };
    QCOMPARE(upload(), std::optional<bool>(true));
    // Copied from the open herd through SQLite: the same herd, not the same bytes.
    QCOMPARE(DataFileContents(remote), DataFileContents(a.path));
    const QByteArray first = bytesOf(remote);

    // Grown to take some seconds at the server's pace, sent again and cut off half-way.
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, notes) VALUES ('Big', ?)"),
                       {QString(3 * 1024 * 1024, QLatin1Char('x'))});
    std::optional<bool> uploaded;
    frmFtp::instance()->UploadFile(a.path, [&uploaded](bool ok) { uploaded = ok; });
    const QString part = remote + QStringLiteral(".part");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 256 * 1024, 20000);
    a.server.kill();
    QTRY_VERIFY_WITH_TIMEOUT(uploaded.has_value(), 20000);
    QVERIFY(!*uploaded);
    QCOMPARE(bytesOf(remote), first);
    const QStringList messages = a.env.prompt().messages();
    QVERIFY2(messages.last().startsWith(QStringLiteral("Brevalon|The connection to the archive server 127.0.0.1:")),
             qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(a.dataFileOpen());
}

void tst_frmFtp::failedListingsSaySo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("unreachable") << "closed" << "Brevalon could not reach the archive server 127.0.0.1:";
    QTest::newRow("login refused") << "password" << "refused the user name or the password.";
    QTest::newRow("certificate not trusted") << "certificate" << "its certificate is not trusted";
}

// A listing that fails says why in plain words and offers to correct the account; declined, no
// window is left showing an empty archive. Corrected, the archive is listed.
void tst_frmFtp::failedListingsSaySo()
{
    QFETCH(QString, kind);
    QFETCH(QString, words);
    FtpServer::Options options;
    options.tls = kind == QLatin1String("certificate");
    Archive a(options);
    a.putRemote(QStringLiteral("13_04_01_My_Herd.cav"), "x");
    ArchiveSettings settings{a.server.url(), QStringLiteral("jo"), QStringLiteral("Jo Bloggs"), {}};
    if (kind == QLatin1String("closed")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        settings.server = QStringLiteral("ftp://127.0.0.1:%1").arg(closed.serverPort());
    }
    WriteArchiveSettings(settings);
    if (kind == QLatin1String("password"))
        secretStore().write(kArchivePasswordKey, QStringLiteral("Wrong-Pa55"));

    frmTree* w = a.mainWindow();
    a.env.prompt().answer(Prompt::Answer::No);
    w->menuItem(QStringLiteral("mnuRestoreOnline"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(a.env.prompt().shown.size(), 1, 15000);
    const Prompt::Box box = a.env.prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Online Archive"));
    QCOMPARE(box.buttons, Prompt::Buttons::YesNo);
    QVERIFY2(box.text.startsWith(QStringLiteral("Your online archive could not be listed.\r\n")), qPrintable(box.text));
    QVERIFY2(box.text.contains(words), qPrintable(box.text));
    QVERIFY(box.text.endsWith(QStringLiteral("Would you like to correct the archive account now?")));
    QVERIFY2(!box.text.contains(QLatin1String("curl")) && !box.text.contains(QRegularExpression(QStringLiteral("\\(\\d"))),
             qPrintable(box.text));
    settle();
    QVERIFY(!frmFtp::isLoaded() || !frmFtp::loaded()->isVisible());

    // Yes opens the account over the archive window; put right, the archive is listed.
    a.env.prompt().shown.clear();
    a.env.prompt().answer(Prompt::Answer::Yes);
    bool overWindow = false;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmArchiveAccount*>(modal);
        QVERIFY(dialog);
        QWidget* owner = frmFtp::loaded();
        overWindow = owner && owner->isVisible() && owner->frameGeometry().contains(dialog->frameGeometry().center());
        dialog->txtServer->setText(a.server.url());
        dialog->txtPassword->setText(kPassword);
        dialog->txtCaFile->setText(a.server.caFile());
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    // (A refused password was forgotten: the account is asked for at once, without a box.)
    w->menuItem(QStringLiteral("mnuRestoreOnline"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(frmFtp::isLoaded() && frmFtp::loaded()->lstRestore->count() == 1, 15000);
    QVERIFY(overWindow);
    QVERIFY(frmFtp::loaded()->isVisible());
    QCOMPARE(listed(frmFtp::loaded()->lstRestore), QStringList{QStringLiteral("13_04_01_My_Herd.cav")});
    a.checkPasswordNowhere();
}

// The account dialog opens over the archive window, and says where the password is kept: with no
// keyring it is asked once per run.
void tst_frmFtp::accountDialogOverItsWindow()
{
    Archive a({}, false);
    QString text;
    bool overWindow = false;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmArchiveAccount*>(modal);
        QVERIFY(dialog);
        text = dialog->lblKeyring->text();
        QWidget* owner = frmFtp::loaded();
        overWindow = owner && owner->isVisible() && owner->frameGeometry().contains(dialog->frameGeometry().center());
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    });
    frmFtp::instance()->GetArchiveFileList();
    QVERIFY(overWindow);
    QVERIFY2(text.contains(QStringLiteral("asked once each time Brevalon runs")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("kept in your desktop's keyring")));
}

void tst_frmFtp::captionAnimation()
{
    const QStringList cycle{QStringLiteral("Uploading"), QStringLiteral("Uploading ."), QStringLiteral("Uploading .."),
                            QStringLiteral("Uploading ..."), QStringLiteral("Uploading")};
    for (int i = 0; i + 1 < cycle.size(); ++i)
        QCOMPARE(frmFtp::NextCaption(cycle[i]), cycle[i + 1]);
    QCOMPARE(frmFtp::NextCaption(QStringLiteral("Downloading ...")), QStringLiteral("Downloading"));
    QCOMPARE(frmFtp::NextCaption(QStringLiteral("Deleting")), QStringLiteral("Deleting"));
    QCOMPARE(frmFtp::NextCaption(QStringLiteral("Restore Database")), QStringLiteral("Restore Database"));
}

void tst_frmFtp::archiveListTitleReadsWhole_data()
{
    QTest::addColumn<QString>("account");
    QTest::newRow("short account name") << QStringLiteral("Jo Bloggs");
    QTest::newRow("long account name") << QStringLiteral("Glenmorangie and Strathspey Valley Rabbitry Club");
}

// After an upload the archive list is captioned with the account's folder: its title bar holds the
// whole caption (the title in the title bar's font, beside the bar's icon and three buttons), and the
// window stays on a 1024 x 768 screen.
void tst_frmFtp::archiveListTitleReadsWhole()
{
    QFETCH(QString, account);
    Archive a;
    WriteArchiveSettings({a.server.url(), QStringLiteral("jo"), account, {}});
    frmTree* w = a.mainWindow();
    w->resize(QSize(1024, 768) - QSize(8, 60));
    w->menuItem(QStringLiteral("mnuArchive"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(titles(a.env.prompt()).contains(QStringLiteral("Upload Completed")), 20000);
    QVERIFY(ArchiveTransferEnded());
    frmFtp* ftp = frmFtp::loaded();
    QVERIFY(ftp && ftp->isVisible());
    const QString title = QStringLiteral("Archive List - ") + QString(account).replace(QLatin1Char(' '), QLatin1Char('_'));
    QCOMPARE(ftp->windowTitle(), title);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int need = metrics.horizontalAdvance(title) + 4 * metrics.height();
    QVERIFY2(ftp->width() >= need, qPrintable(QStringLiteral("%1 px for a title of %2").arg(ftp->width()).arg(need)));
    QVERIFY(ftp->frameGeometry().width() <= 1024);
    // The controls follow the width: the buttons at the right edge, the list and messages wider.
    QCOMPARE(ftp->width() - ftp->cmdCancel->geometry().right(), ftp->width() - ftp->txtMessage->geometry().right());
    QVERIFY(ftp->lstRestore->geometry().right() < ftp->cmdRestore->x());
}

QTEST_MAIN(tst_frmFtp)
#include "tst_frmftp.moc"
