/*
 * Drives the program-update check and the update download through the app's windows, using real
 * local servers. The Updates fixture starts an HTTP server that serves the version file and an FTP
 * server that holds signed packages. It points the app's website and archive settings at them,
 * puts the archive password in an in-memory secret store, installs a test public key and creates a
 * data file. Each test builds one Updates, writes a version file or publishes a package, and then
 * triggers the menu command, the start screen or frmFtp directly. It checks the boxes recorded by
 * the TestEnv prompt and the calls logged by its opener. initTestCase installs the UI hooks and
 * short transfer timeouts once, before any test runs.
 */
#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/UserSettings.h"
#include "core/Platform.h"
#include "core/SecretStore.h"
#include "core/Startup.h"
#include "core/ui/frmNewUser.h"
#include "exchange/Archive.h"
#include "exchange/FtpTransfer.h"
#include "exchange/Update.h"
#include "exchange/ui/frmFtp.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/FtpServer.h"
#include "support/SigningKey.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Whole text the refused-download box must show; refusedDownloads compares it exactly, so the
// app's wording and this string must change together.
const QString kFailed =
    QStringLiteral("Download failed. Please go to the Brevalon website and download the upgrade there.");
// Body published on the FTP server, signed with the fixture key in the good case and compared byte
// for byte with the file that lands in temp/.
const QByteArray kPackage("a signed upgrade package");

void settle()
{
    // Deferred deletes are flushed before other posted events, so windows unloaded by the caller
    // are really gone before a later instance() or loaded() runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Help > Check For Updates' check, waited for: its notice, or "no answer".
QString checkVersion(bool quiet)
{
    // Non-empty default: if the callback never fires within 20 seconds, comparisons against an
    // empty result fail instead of passing as "nothing newer".
    QString notice = QStringLiteral("no answer");
    bool answered = false;
    // GetNetVersion answers through the callback, which may run after it returns, so qWaitFor
    // keeps the event loop turning until answered is set.
    frmFtp::instance()->GetNetVersion(quiet, [&](const QString& n) {
        notice = n;
        answered = true;
    });
    (void)QTest::qWaitFor([&] { return answered; }, 20000);
    return notice;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders such as updates/ or temp/ are made first, since QFile::open creates no
    // directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On failure QVERIFY returns only from this helper; the test is marked failed but the caller
    // carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A herd open in its data folder; the maker's web site (a real HTTP server) and the archive server
// (a real FTP server) on 127.0.0.1; updates signed with a key made for the test.
struct Updates {
    // Members are built in declaration order, so both temporary roots exist before the servers
    // that serve them are constructed.
    TestEnv env;
    QTemporaryDir webRoot;
    QTemporaryDir ftpRoot;
    HttpServer web{webRoot.path()};
    FtpServer ftp{ftpRoot.path(), {}};
    SigningKey key;

    Updates()
    {
        // Installed before the archive password is written below, so that password is kept in
        // memory.
        installSecretStore(std::make_unique<MemorySecretStore>());
        QVERIFY2(web.start(), qPrintable(web.log()));
        QVERIFY2(ftp.start(), qPrintable(ftp.error()));
        // Version-file requests now go to the local HTTP server, which serves files from webRoot.
        pointWebsiteAt(web.url());
        WriteArchiveSettings({ftp.url(), QStringLiteral("jo"), QStringLiteral("Jo Bloggs"), {}});
        secretStore().write(kArchivePasswordKey, QStringLiteral("Secret-Pa55"));
        // Downloaded packages are checked against this test key until the destructor clears it.
        SetUpdatePublicKeyForTests(key.publicKey);
        NewDataFile(QStringLiteral("Herd"));
        CompleteSetup();
        // Forms opened by setup are unloaded and the prompt log is emptied, so each test starts
        // with no window and no recorded box.
        frmNewUser::unload();
        frmTree::unload();
        settle();
        env.prompt().shown.clear();
    }
    ~Updates()
    {
        // Clears the key and unloads every form the tests may open, then settles so the next
        // fixture starts from nothing.
        SetUpdatePublicKeyForTests({});
        frmFtp::unload();
        frmOpenFile::unload();
        frmTree::unload();
        frmNewUser::unload();
        settle();
    }
    static void pointWebsiteAt(const QString& address)
    {
        // Static so a test can redirect the Links/Website setting to a bare QTcpServer after the
        // fixture is built.
        QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"))
            .setValue(QStringLiteral("Links/Website"), address);
    }
    void setVersionFile(const QByteArray& text) { writeFile(webRoot.filePath(QStringLiteral("version")), text); }
    void publish(const QByteArray& bytes, const QByteArray& signature)
    {
        // Always published under the 7.04.03 name; refusedDownloads asks for other versions to
        // reach a file that is not there.
        const QString name = ftpRoot.filePath(QStringLiteral("updates/brevalon_upgrade_7.04.03.tar.gz"));
        writeFile(name, bytes);
        // A null signature publishes no .sig file at all, which is the "unsigned" case.
        if (!signature.isNull())
            writeFile(name + QStringLiteral(".sig"), signature);
    }
    QString tempFolder() const { return app().dataFolder + QStringLiteral("temp/"); }
    QStringList updatesInTemp() const
    {
        // Only files that match the upgrade-name pattern count, so other files in temp/ do not
        // affect the comparisons.
        return QDir(tempFolder()).entryList({QStringLiteral("brevalon_upgrade_*")}, QDir::Files);
    }
};

} // namespace

class tst_UpdateWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Shortened transfer timeouts, set once for every test, keep the unreachable-server cases
        // within the 8-second bounds they assert.
        transferTimeouts() = TransferTimeouts{5, 5, 2, 2};
    }
    void checkCommandsAreOn();
    void helpCheck_data();
    void helpCheck();
    void unreachableSitesAreSaidOnlyWhenAsked_data();
    void unreachableSitesAreSaidOnlyWhenAsked();
    void startScreenNotice();
    void startScreenChecksOnlyWhenAsked();
    void startScreenDownload();
    void refusedDownloads_data();
    void refusedDownloads();
};

void tst_UpdateWindows::checkCommandsAreOn()
{
    Updates u;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(w->menuItem(QStringLiteral("mnuChkUpdates"))->isEnabled());
    QToolButton* update = w->Toolbar1->findChild<QToolButton*>(QStringLiteral("Update"));
    QVERIFY(update && update->isEnabled());
}

void tst_UpdateWindows::helpCheck_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("notice");
    // Columns are the version-file text, the expected box title and whether a notice comes back.
    // "major 10" checks that 10.01.00 counts as newer than 7.04.02 even though "10" sorts before
    // "7" as text.
    QTest::newRow("newer") << QByteArray("7.04.03\r\nFixes") << "Download Update" << true;
    QTest::newRow("same") << QByteArray("7.04.02") << "Program Update" << false;
    QTest::newRow("major 10") << QByteArray("10.01.00\n") << "Download Update" << true;
    QTest::newRow("older") << QByteArray("7.04.01") << "Program Update" << false;
}

// Help > Check For Updates shows every outcome; the result is the notice only when newer.
void tst_UpdateWindows::helpCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(bool, notice);
    Updates u;
    u.setVersionFile(file);
    // The menu path runs only when IsOnline() reports a connection; the direct checkVersion calls
    // below run either way.
    if (IsOnline()) {
        frmTree* w = frmTree::instance();
        w->show();
        u.env.prompt().shown.clear();
        w->menuItem(QStringLiteral("mnuChkUpdates"))->trigger();
        // An empty title would mean no box is expected, so a fixed wait replaces polling; every
        // current row gives a title.
        if (title.isEmpty())
            QTest::qWait(1000);
        else
            QTRY_COMPARE(u.env.prompt().shown.size(), 1);
        QCOMPARE(u.env.prompt().shown.size(), title.isEmpty() ? 0 : 1);
        u.env.prompt().shown.clear();
    }
    const QString result = checkVersion(false);
    QCOMPARE(!result.isEmpty(), notice);
    if (title.isEmpty()) {
        QVERIFY(u.env.prompt().shown.isEmpty());
        return;
    }
    QCOMPARE(u.env.prompt().shown.size(), 1);
    const Prompt::Box box = u.env.prompt().shown.first().box;
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, Prompt::Icon::Information);
    if (notice) {
        QCOMPARE(box.text, result);
        // The notice starts with the parsed version, not the raw file: "7.04.03\r\nFixes" gives
        // "Version 7.04.03 ...", followed by the running version 7.04.02.
        QVERIFY(box.text.startsWith(QStringLiteral("Version ") + ParseVersionFile(QString::fromUtf8(file)).version +
                                    QStringLiteral(" is now available for download. You are using version 7.04.02.")));
        QVERIFY(box.text.endsWith(QStringLiteral("You may install this update from the Brevalon website - ") +
                                  u.web.url()));
    } else {
        // For the same or an older version, the box quotes the whole raw file text, followed by
        // the website address.
        QCOMPARE(box.text, QStringLiteral("You already have the latest version ") + QString::fromUtf8(file) +
                               QStringLiteral("\r\nYou may install this update again from the Brevalon website - ") +
                               u.web.url());
        // When nothing is newer, no download window may be visible.
        QVERIFY(!frmFtp::isLoaded() || !frmFtp::loaded()->isVisible());
    }
    // The quiet check never shows a box.
    u.env.prompt().shown.clear();
    QCOMPARE(!checkVersion(true).isEmpty(), notice);
    QVERIFY(u.env.prompt().shown.isEmpty());
}

void tst_UpdateWindows::unreachableSitesAreSaidOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("404") << "missing";
    QTest::newRow("closed port") << "closed";
    QTest::newRow("never answers") << "silent";
    QTest::newRow("one byte a second") << "slow";
    QTest::newRow("html page") << "html";
}

// No version file: an empty result within the web timeout as a whole, the windows answering their
// events meanwhile; asked for, one box says so; the quiet check at start shows none.
void tst_UpdateWindows::unreachableSitesAreSaidOnlyWhenAsked()
{
    QFETCH(QString, kind);
    Updates u;
    QTcpServer socket;
    QVERIFY(socket.listen(QHostAddress::LocalHost));
    // Address of the bare TCP server, used by the closed, silent and slow rows.
    const QString socketAddress = QStringLiteral("http://127.0.0.1:%1").arg(socket.serverPort());
    // A server that sends a newer version's file, one byte a second: never silent long enough for
    // the transfer timeout.
    const QByteArray dribble("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n7.04.03\r\nFixes that come too late..");
    QList<QTcpSocket*> clients;
    QTimer sender;
    qsizetype sent = 0;
    // Accepted sockets are kept open and never answered unless the slow sender is running; the
    // silent row leaves the client waiting on an open connection.
    connect(&socket, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* c = socket.nextPendingConnection())
            clients << c;
    });
    // Each tick writes the byte at offset sent to every connected client and then advances sent;
    // sent is reset before each check so each request starts again from the status line.
    connect(&sender, &QTimer::timeout, [&] {
        for (QTcpSocket* c : clients) {
            if (c->state() == QAbstractSocket::ConnectedState && sent < dribble.size())
                c->write(dribble.mid(sent, 1));
        }
        ++sent;
    });
    if (kind == QLatin1String("slow"))
        sender.start(1000);
    // Closing the listener before the site points at its port leaves a refused connection.
    if (kind == QLatin1String("closed"))
        socket.close();
    // The html row keeps the real web server, which serves a page that is not a version number.
    if (kind == QLatin1String("html"))
        u.setVersionFile("<html><body>Sorry</body></html>");
    else if (kind != QLatin1String("missing"))
        Updates::pointWebsiteAt(socketAddress);
    // Expected entry from prompt().messages(), written as title, a bar, then text.
    // VersionFileAddress() makes it follow whichever server the row uses.
    const QString unreachable = QStringLiteral("Program Update|Brevalon could not reach the update server at ") +
                                VersionFileAddress() +
                                QStringLiteral(", or it did not answer with a version number.\r\nCheck the "
                                               "Internet connection and try again later.");
    if (IsOnline()) { // Help > Check for Updates, as the user asks it
        frmTree* w = frmTree::instance();
        w->show();
        w->menuItem(QStringLiteral("mnuChkUpdates"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(u.env.prompt().messages(), QStringList{unreachable}, 8000);
        u.env.prompt().shown.clear();
        frmTree::unload();
        settle();
    }
    // The 50 ms ticker only fires while the event loop runs, so more than 10 ticks during a silent
    // or slow check shows the windows kept answering events.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    for (const bool quiet : {false, true}) {
        sent = 0;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(checkVersion(quiet), QString());
        // Must hold for the slow row too, where bytes keep arriving, which bounds the whole
        // request and not just idle gaps.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        if (kind == QLatin1String("silent") || kind == QLatin1String("slow"))
            QVERIFY(ticks > 10);
        if (quiet) {
            // A short wait lets a late box be recorded before asserting that the quiet check
            // showed none.
            QTest::qWait(200);
            QVERIFY(u.env.prompt().shown.isEmpty());
        } else {
            QCOMPARE(u.env.prompt().messages(), QStringList{unreachable});
            u.env.prompt().shown.clear();
        }
    }
    qDeleteAll(clients);
}

void tst_UpdateWindows::startScreenNotice()
{
    {
        Updates u;
        u.setVersionFile("7.04.03\r\nFixes");
        frmOpenFile::ShowScreen();
        frmOpenFile* screen = frmOpenFile::loaded();
        QVERIFY(screen);
        // Width before the notice appears; the screen must grow to fit it.
        const int narrow = screen->width();
        QTRY_VERIFY(screen->lblUpdate->isVisible());
        QVERIFY(screen->lblUpdate->text().startsWith(QStringLiteral("Version 7.04.03 is now available for download.")));
        QCOMPARE(screen->lblLink->text(), QStringLiteral("Download version 7.04.03"));
        QVERIFY(screen->cmdUpdate->isVisible());
        QVERIFY(screen->width() > narrow);
        QVERIFY(u.env.prompt().shown.isEmpty());
        // The link opens the maker's site, never a file.
        QTest::mouseClick(screen->lblLink, Qt::LeftButton);
        // The opener logs each call with a kind prefix; the link must produce a single "url:" call
        // for the website.
        QCOMPARE(u.env.opener().calls, QStringList{QStringLiteral("url:") + u.web.url()});
    }
    {
        Updates u;
        u.setVersionFile("7.04.02");
        frmOpenFile::ShowScreen();
        frmOpenFile* screen = frmOpenFile::loaded();
        // A fixed wait, long enough for the local server to answer, after which all three update
        // widgets must still be hidden.
        QTest::qWait(1500);
        QVERIFY(!screen->lblUpdate->isVisible() && !screen->lblLink->isVisible() && !screen->cmdUpdate->isVisible());
        QVERIFY(u.env.prompt().shown.isEmpty());
    }
}

// The start screen asks the web server only when the herd last used asks for update notices,
// open or not; Help > Check For Updates asks whatever the setting says.
void tst_UpdateWindows::startScreenChecksOnlyWhenAsked()
{
    Updates u;
    QTcpServer web; // counts the requests; answers none
    QVERIFY(web.listen(QHostAddress::LocalHost));
    Updates::pointWebsiteAt(QStringLiteral("http://127.0.0.1:%1").arg(web.serverPort()));
    // A request's connection stays open: one closed unanswered would be tried again.
    const auto asked = [&web](int waitMs) {
        // Reports whether any request arrived within waitMs and drains the queue, so the next call
        // sees only new requests; taken sockets stay open as children of the server.
        const bool any = QTest::qWaitFor([&web] { return web.hasPendingConnections(); }, waitMs);
        while (web.hasPendingConnections())
            web.nextPendingConnection();
        return any;
    };
    const QString herd = app().dataFileName;
    // Reopens the remembered data file if it is closed, writes fldAutoUpdate on row 1 of rozozodu,
    // and reloads user settings so the next screen sees the value.
    const auto setAutoUpdate = [&herd](int value) {
        if (!app().dbMain)
            QVERIFY(OpenDataFile(herd, app().dbMain));
        app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldAutoUpdate = ? WHERE ID = 1"), {value});
        LoadUserSettings();
    };
    const auto showScreen = [] {
        // Unloading and settling first makes ShowScreen build a new screen that runs its check
        // again.
        frmOpenFile::unload();
        settle();
        frmOpenFile::ShowScreen();
    };

    // The herd in use, unticked, then ticked.
    setAutoUpdate(0);
    showScreen();
    QVERIFY(!asked(1500));
    setAutoUpdate(1);
    showScreen();
    QVERIFY(asked(5000));

    // No herd open: the one used last decides.
    setAutoUpdate(0);
    // The setting is written while the file is open, then the file is closed, so the start screen
    // must read it from the last-used file.
    CloseDatabase();
    showScreen();
    QVERIFY(!asked(1500));
    setAutoUpdate(1);
    CloseDatabase();
    showScreen();
    QVERIFY(asked(5000));
    frmOpenFile::unload();

    // The menu's check always asks.
    setAutoUpdate(0);
    if (IsOnline()) {
        frmTree* w = frmTree::instance();
        w->show();
        w->menuItem(QStringLiteral("mnuChkUpdates"))->trigger();
        QVERIFY(asked(5000));
    }
    QVERIFY(u.env.prompt().shown.isEmpty());
}

// The start screen's Update button fetches the signed package into temp/, says where it is and
// opens that folder; nothing is started, also at exit, and an earlier download is gone.
void tst_UpdateWindows::startScreenDownload()
{
    Updates u;
    u.setVersionFile("7.04.03\r\nFixes");
    u.publish(kPackage, u.key.sign(kPackage));
    // An earlier download in temp/; the checks below expect it to be gone.
    writeFile(u.tempFolder() + QStringLiteral("brevalon_upgrade_7.04.01.tar.gz"), "older");
    frmOpenFile::ShowScreen();
    frmOpenFile* screen = frmOpenFile::loaded();
    QTRY_VERIFY(screen->cmdUpdate->isVisible());
    QTest::mouseClick(screen->cmdUpdate, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(u.env.prompt().shown.size(), 1, 20000);

    const QString target = u.tempFolder() + QStringLiteral("brevalon_upgrade_7.04.03.tar.gz");
    // Only the new package remains, so the 7.04.01 file was deleted.
    QCOMPARE(u.updatesInTemp(), QStringList{QStringLiteral("brevalon_upgrade_7.04.03.tar.gz")});
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), kPackage);
    QCOMPARE(u.env.prompt().shown.size(), 1);
    QCOMPARE(u.env.prompt().shown.first().box.title, QStringLiteral("Download completed"));
    QVERIFY(u.env.prompt().shown.first().box.text.contains(target));
    QCOMPARE(u.env.opener().calls, QStringList{QStringLiteral("folder:") + u.tempFolder()});
    QVERIFY(!frmFtp::isLoaded());

    // Running the downloaded update must neither open anything nor consume the file: the opener
    // keeps its single call and the package stays.
    RunDownloadedUpdate();
    QCOMPARE(u.env.opener().calls.size(), 1);
    QVERIFY(QFile::exists(target));
}

void tst_UpdateWindows::refusedDownloads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("tampered") << "tampered";
    QTest::newRow("no signature") << "unsigned";
    QTest::newRow("foreign signature") << "foreign";
    QTest::newRow("not on the server") << "missing";
    QTest::newRow("bad version text") << "version";
}

void tst_UpdateWindows::refusedDownloads()
{
    QFETCH(QString, kind);
    Updates u;
    // A second key whose signature must be rejected for the package.
    const SigningKey stranger;
    if (kind == QLatin1String("tampered"))
        u.publish(QByteArray(kPackage).append('!'), u.key.sign(kPackage));
    else if (kind == QLatin1String("unsigned"))
        u.publish(kPackage, QByteArray());
    else if (kind == QLatin1String("foreign"))
        u.publish(kPackage, stranger.sign(kPackage));
    else
        u.publish(kPackage, u.key.sign(kPackage)); // there, but not what is asked for
    writeFile(u.tempFolder() + QStringLiteral("brevalon_upgrade_7.04.01.tar.gz"), "older");
    // The "missing" row asks for 7.04.04, which is not on the server; the "version" row asks for a
    // version text with a path part.
    const QString version = kind == QLatin1String("missing")   ? QStringLiteral("7.04.04")
                            : kind == QLatin1String("version") ? QStringLiteral("../7.04.03")
                                                               : QStringLiteral("7.04.03");
    // Stays empty until the callback fires, so the wait tells "no answer yet" apart from a false
    // result.
    std::optional<bool> arrived;
    frmFtp::instance()->downloadUpdate(version, [&arrived](bool ok) { arrived = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(arrived.has_value(), 20000);
    QVERIFY(!*arrived);
    QCOMPARE(u.env.prompt().shown.size(), 1);
    const Prompt::Box box = u.env.prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Upgrade"));
    QCOMPARE(box.icon, Prompt::Icon::Critical);
    QCOMPARE(box.text, kFailed);
    // Every other refusal must leave no upgrade file in temp/, including the earlier 7.04.01 one.
    if (kind != QLatin1String("version"))
        QCOMPARE(u.updatesInTemp(), QStringList());
    QVERIFY(u.env.opener().calls.isEmpty());
}

QTEST_MAIN(tst_UpdateWindows)
#include "tst_update_windows.moc"
