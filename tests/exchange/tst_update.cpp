/*
 * Tests the update check against the version file and the upgrade package. The running version
 * must be 7.04.02, as the first test checks, and every row in the version table is judged against
 * it. The website address is stored in QSettings, and the notice text and the version-file address
 * are both built from it. Signatures are checked with keys the test makes, and a test key reaches
 * the file check only through a setter that is cleared again. Fetching runs against a local HTTP
 * server, then against a missing file, a closed port, a silent server and a file URL. In all four
 * of those cases the fetch gives empty text.
 */
#include "core/Utilities.h"
#include "exchange/FtpTransfer.h"
#include "exchange/Update.h"
#include "support/FtpServer.h"
#include "support/SigningKey.h"
#include "support/TestEnv.h"
#include "support/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY in a void helper returns from the helper only: a failed open records a failure, but the
// calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The update functions read their address from this settings key; see the "/version" address
// checked in noticeText.
void pointWebsiteAt(const QString& address)
{
    QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon")).setValue(QStringLiteral("Links/Website"), address);
}

} // namespace

class tst_Update : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A short web timeout lets the silent-server case in versionFileOverHttp finish well
        // inside its 8000 ms bound.
        transferTimeouts().webSeconds = 2;
    }
    void versions_data();
    void versions();
    void noticeText();
    void updateFileNames();
    void signatures();
    void versionFileOverHttp();
};

// Columns: the text of the version file, the version parsed from it (empty when the text is
// rejected), and whether a notice follows. "major 10 by number" is newer because 10 > 7 as a
// number, even though "1" sorts before "7" as text. An HTML page, empty text, only two parts, a
// leading blank or a trailing dot all give an empty version and no notice.
void tst_Update::versions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("next revision") << "7.04.03\r\nFixes" << "7.04.03" << true;
    QTest::newRow("same") << "7.04.02" << "7.04.02" << false;
    QTest::newRow("older") << "7.04.01\nOld" << "7.04.01" << false;
    QTest::newRow("major 10 by number") << "10.01.00" << "10.01.00" << true;
    QTest::newRow("minor 10") << "7.10.00" << "7.10.00" << true;
    QTest::newRow("html page") << "<html><body>Not found</body></html>" << "" << false;
    QTest::newRow("empty") << "" << "" << false;
    QTest::newRow("two parts") << "7.05\r\n" << "" << false;
    QTest::newRow("leading blank") << " 7.04.03" << "" << false;
    QTest::newRow("trailing dot") << "7.04.03." << "" << false;
}

void tst_Update::versions()
{
    QFETCH(QString, text);
    QFETCH(QString, version);
    QFETCH(bool, newer);
    // The "newer" column holds only for this running version.
    QCOMPARE(GetAppVersion(), QStringLiteral("7.04.02"));
    QCOMPARE(ParseVersionFile(text).version, version);
    // A version counts as newer exactly when the notice text is non-empty.
    QCOMPARE(!NewVersionNotice(text).isEmpty(), newer);
}

void tst_Update::noticeText()
{
    TestEnv env;
    pointWebsiteAt(QStringLiteral("https://brevalon.test"));
    QCOMPARE(NewVersionNotice(QStringLiteral("7.04.03\r\nFixes")),
             QStringLiteral("Version 7.04.03 is now available for download. You are using version 7.04.02. If you do "
                            "not want to be notified of updates you may turn off this option in My Settings.\r\n\r\n"
                            "Updates:\r\nFixesYou may install this update from the Brevalon website - "
                            "https://brevalon.test"));
    // The address is the website setting with "/version" appended.
    QCOMPARE(VersionFileAddress(), QStringLiteral("https://brevalon.test/version"));
}

void tst_Update::updateFileNames()
{
    // The name is formed as prefix, version and ".tar.gz". A version holding "..", a "/" or
    // nothing at all gives an empty name.
    QCOMPARE(UpdateFileName(QStringLiteral("7.04.03")), QStringLiteral("brevalon_upgrade_7.04.03.tar.gz"));
    QCOMPARE(UpdateFileName(QStringLiteral("../7.04.03")), QString());
    QCOMPARE(UpdateFileName(QStringLiteral("7.04.03/x")), QString());
    QCOMPARE(UpdateFileName(QString()), QString());
}

// Only the key's own signature of the unchanged file passes; the key built into the program is not
// the test's, and a test key reaches the check only through its seam.
void tst_Update::signatures()
{
    const SigningKey maker;
    const SigningKey stranger;
    const QByteArray data("the upgrade package");
    // Each failure below breaks one thing: the last byte of the data, the key that signed, the
    // signature's length (cut to 63 bytes), or the signature's presence (empty).
    QVERIFY(SignatureValid(data, maker.sign(data), maker.publicKey));
    QVERIFY(!SignatureValid(QByteArray("the upgrade packagf"), maker.sign(data), maker.publicKey));
    QVERIFY(!SignatureValid(data, stranger.sign(data), maker.publicKey));
    QVERIFY(!SignatureValid(data, maker.sign(data).left(63), maker.publicKey));
    QVERIFY(!SignatureValid(data, QByteArray(), maker.publicKey));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("u.tar.gz"));
    writeFile(file, data);
    writeFile(file + QStringLiteral(".sig"), maker.sign(data));
    // The key built into the program has libsodium's public-key size, but it is not the maker's
    // key, so the next check must fail.
    QCOMPARE(UpdatePublicKey().size(), int(crypto_sign_PUBLICKEYBYTES));
    QVERIFY(!UpdateFileVerified(file, file + QStringLiteral(".sig")));
    SetUpdatePublicKeyForTests(maker.publicKey);
    QVERIFY(UpdateFileVerified(file, file + QStringLiteral(".sig")));
    // A signature file that does not exist fails the check rather than passing.
    QVERIFY(!UpdateFileVerified(file, file + QStringLiteral(".missing")));
    // Clears the test key so that later tests meet the built-in one.
    SetUpdatePublicKeyForTests({});
}

namespace {
// The version file's text, waiting for the answer as a window would not.
QString fetchVersionFile()
{
    QString text;
    bool answered = false;
    QObject context;
    // The callback writes into locals captured by reference; the wait below keeps them alive until
    // it runs or the wait ends.
    FetchVersionFileAsync(&context, [&](const QString& t) {
        text = t;
        answered = true;
    });
    // "no answer" keeps a callback that never came apart from one that gave empty text.
    if (!QTest::qWaitFor([&] { return answered; }, 20000))
        return QStringLiteral("no answer");
    return text;
}
} // namespace

// The version file from a real web server; a missing file, a closed port and a server that never
// answers all give empty text, the last within the timeout.
void tst_Update::versionFileOverHttp()
{
    TestEnv env;
    QTemporaryDir root;
    // The file is written as raw bytes, so the server sends them unchanged.
    writeFile(root.filePath(QStringLiteral("version")), "7.04.03\r\nFixes");
    HttpServer server(root.path());
    QVERIFY2(server.start(), qPrintable(server.log()));

    pointWebsiteAt(server.url());
    QCOMPARE(fetchVersionFile(), QStringLiteral("7.04.03\r\nFixes"));
    // Saved again by an editor as UTF-16 with its mark, with a note in another script.
    writeFile(root.filePath(QStringLiteral("version")),
              Utf16Bytes(QStringLiteral("\uFEFF7.04.03\r\nFixes \u00E9t\u00E9"), false));
    // The UTF-16 bytes with a byte-order mark come back as the same text without the mark.
    QCOMPARE(fetchVersionFile(), QStringLiteral("7.04.03\r\nFixes \u00E9t\u00E9"));
    // A request whose context goes first never answers.
    bool answered = false;
    {
        // The context is destroyed at the end of this block, before any reply arrives; the 300 ms
        // wait then lets a late reply through if one were coming.
        QObject context;
        FetchVersionFileAsync(&context, [&](const QString&) { answered = true; });
    }
    QTest::qWait(300);
    QVERIFY(!answered);

    // The server has nothing at this path, so the fetch gives empty text.
    pointWebsiteAt(server.url() + QStringLiteral("/missing"));
    QCOMPARE(fetchVersionFile(), QString());

    // Listening and then closing yields a local port on which nothing accepts connections.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    pointWebsiteAt(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    QCOMPARE(fetchVersionFile(), QString());

    // This server accepts connections but never replies, so only the web timeout ends the request.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    pointWebsiteAt(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(fetchVersionFile(), QString());
    QVERIFY(clock.elapsed() < 8000);

    // A file URL gives empty text, the same as a failed web request.
    pointWebsiteAt(QStringLiteral("file:///etc"));
    QCOMPARE(fetchVersionFile(), QString());
}

QTEST_GUILESS_MAIN(tst_Update)
#include "tst_update.moc"
