/*
 * Tests the archive naming rules and the FTP session that moves .cav copies to and from a server.
 * The pure helpers turn an account into a folder name, turn a file and date into a dated remote
 * name and back, and filter a server listing. The session tests run FtpSession against the
 * FtpServer support class on a local port. Its options give a read-only account, chosen store
 * replies, endless data and TLS. Every session works under the folder pair in kFolders and reports
 * through FtpOutcome, whose ok, failure, loginRefused, reply and error fields the tests inspect.
 */
#include "exchange/Archive.h"
#include "exchange/FtpTransfer.h"
#include "support/FtpServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns only from this helper, so a failed open is recorded but the calling test goes on
// with the unwritten path.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The remote path as segments: the shared archive folder, then the account's folder as
// ArchiveFolderNameFor makes it from "Jo Bloggs". The round trip shows an upload creating both,
// ending at archive/Jo_Bloggs.
const QStringList kFolders{QStringLiteral("archive"), QStringLiteral("Jo_Bloggs")};

} // namespace

class tst_Archive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void folderNames_data();
    void folderNames();
    void remoteNames_data();
    void remoteNames();
    void listingKeepsOnlyArchiveCopies();
    void localNames();
    void uploadListFetchDelete();
    void refusedUploadFails_data();
    void refusedUploadFails();
    void downloadStopsAtItsSizeLimit();
    void endlessDownloadStops_data();
    void endlessDownloadStops();
    void wrongPasswordIsALoginRefusal();
    void silentServerTimesOut();
    void explicitTls();
    void unusableServers();

private:
    // One temporary folder for the whole run. Each server test serves its own subfolder of it.
    QTemporaryDir m_work;
};

// Runs once before any test, so every FtpSession below is made under these shorter timeouts.
void tst_Archive::initTestCase()
{
    // The server answers a wrong password after 3 seconds.
    transferTimeouts() = TransferTimeouts{5, 5, 2};
}

void tst_Archive::folderNames_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("folder");
    // A blank becomes an underscore; letters, digits and dashes stay as they are.
    QTest::newRow("blank") << "Jo Bloggs" << "Jo_Bloggs";
    QTest::newRow("dash digits") << "jo-2" << "jo-2";
    // A name that could climb or split a path, an empty name or one with an accented letter gets
    // no folder, shown as an empty string.
    QTest::newRow("up") << ".." << "";
    QTest::newRow("slash") << "a/b" << "";
    QTest::newRow("backslash") << "a\\b" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("accent") << "Zoë" << "";
    // A CR LF inside the name would end an FTP command line early and start another, so it too
    // gives an empty name.
    QTest::newRow("newline") << "Jo\r\nDELE x" << "";
}

void tst_Archive::folderNames()
{
    QFETCH(QString, account);
    QFETCH(QString, folder);
    QCOMPARE(ArchiveFolderNameFor(account), folder);
}

void tst_Archive::remoteNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("remote");
    // The date becomes a yy_MM_dd_ prefix, so 17 April 2013 gives 13_04_17_, and blanks in the
    // base name become underscores.
    QTest::newRow("plain") << "/home/jo/Documents/Brevalon/My Herd.cav" << "13_04_17_My_Herd.cav";
    // A name that already carries a date prefix keeps only its base: the old prefix is replaced by
    // the given date, not stacked on.
    QTest::newRow("fetched before") << "/d/13_04_17_My_Herd.cav" << "13_04_17_My_Herd.cav";
    QTest::newRow("older date") << "/d/12_01_02_My Herd.cav" << "13_04_17_My_Herd.cav";
}

void tst_Archive::remoteNames()
{
    QFETCH(QString, file);
    QFETCH(QString, remote);
    QCOMPARE(ArchiveRemoteName(file, QDate(2013, 4, 17)), remote);
    QVERIFY(IsArchiveFileName(remote));
}

void tst_Archive::listingKeepsOnlyArchiveCopies()
{
    // Only the first and last survive. The others hold a path part, a backslash, the wrong
    // extension, an empty or dot-only base, a one-digit month or a second extension. The last
    // shows that a listed name may keep a blank, though ArchiveRemoteName replaced blanks in the
    // cases above.
    const QStringList listed{QStringLiteral("13_04_17_My_Herd.cav"), QStringLiteral("../x.cav"),
                             QStringLiteral("a/13_04_17_b.cav"),     QStringLiteral("13_04_17_a\\b.cav"),
                             QStringLiteral("notes.txt"),            QStringLiteral("13_04_17_.cav"),
                             QStringLiteral("13_04_17_..cav"),       QStringLiteral("13_4_17_Herd.cav"),
                             QStringLiteral("13_04_17_Herd.cav.txt"), QStringLiteral("13_04_18_Rabbits 2.cav")};
    QCOMPARE(ArchiveFileNames(listed),
             (QStringList{QStringLiteral("13_04_17_My_Herd.cav"), QStringLiteral("13_04_18_Rabbits 2.cav")}));
    // A carriage return in the base name is refused as well.
    QVERIFY(!IsArchiveFileName(QStringLiteral("13_04_17_a\rb.cav")));
}

void tst_Archive::localNames()
{
    // When the name comes back, the account's folder name after the date is dropped; a name
    // without it passes unchanged.
    QCOMPARE(ArchiveLocalName(QStringLiteral("13_04_17_Jo_Bloggs_Herd.cav"), QStringLiteral("Jo_Bloggs")),
             QStringLiteral("13_04_17_Herd.cav"));
    QCOMPARE(ArchiveLocalName(QStringLiteral("13_04_17_My_Herd.cav"), QStringLiteral("Jo_Bloggs")),
             QStringLiteral("13_04_17_My_Herd.cav"));
}

// One real server through the whole round: the folders are made, the copy arrives byte for byte,
// the listing names it, a fetch gives it back and a delete removes it. No reply line carries the
// password.
void tst_Archive::uploadListFetchDelete()
{
    const QString root = m_work.filePath(QStringLiteral("round"));
    QDir().mkpath(root);
    FtpServer server(root, {});
    QVERIFY2(server.start(), qPrintable(server.error()));
    QStringList log;
    FtpSession session({server.url(), QStringLiteral("jo"), QStringLiteral("Secret-Pa55"), {}},
                       [&log](const QString& line) { log << line; });

    // The pattern i*7 mod 251 repeats every 251 bytes, which is not a power of two. A dropped,
    // doubled or reordered block therefore shows up in the byte comparison.
    QByteArray bytes(300000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    const QString local = m_work.filePath(QStringLiteral("copy.cav"));
    writeFile(local, bytes);

    // This first upload has to create both archive and Jo_Bloggs on an empty root.
    FtpOutcome up = session.upload(kFolders, QStringLiteral("13_04_17_My_Herd.cav"), local);
    QVERIFY2(up.ok, qPrintable(up.error));
    QCOMPARE(bytesOf(root + QStringLiteral("/archive/Jo_Bloggs/13_04_17_My_Herd.cav")), bytes);
    // A second upload into the folder that exists now.
    up = session.upload(kFolders, QStringLiteral("13_04_18_My_Herd.cav"), local);
    QVERIFY2(up.ok, qPrintable(up.error));

    const FtpOutcome listed = session.list(kFolders);
    QVERIFY2(listed.ok, qPrintable(listed.error));
    QStringList names = listed.names;
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("13_04_17_My_Herd.cav"), QStringLiteral("13_04_18_My_Herd.cav")}));

    const QString fetched = m_work.filePath(QStringLiteral("fetched.cav"));
    const FtpOutcome down = session.download(kFolders, QStringLiteral("13_04_17_My_Herd.cav"), fetched, kMaxArchiveCopyBytes);
    QVERIFY2(down.ok, qPrintable(down.error));
    QCOMPARE(bytesOf(fetched), bytes);

    // Asking for a name the server lacks must fail, not come back ok.
    const FtpOutcome missing = session.download(kFolders, QStringLiteral("13_01_01_None.cav"), fetched, kMaxArchiveCopyBytes);
    QVERIFY(!missing.ok);

    const FtpOutcome removed = session.remove(kFolders, QStringLiteral("13_04_17_My_Herd.cav"));
    QVERIFY2(removed.ok, qPrintable(removed.error));
    QVERIFY(!QFile::exists(root + QStringLiteral("/archive/Jo_Bloggs/13_04_17_My_Herd.cav")));
    QVERIFY(QFile::exists(root + QStringLiteral("/archive/Jo_Bloggs/13_04_18_My_Herd.cav")));

    // 226 is the FTP reply for a completed transfer, so the log does carry server replies; the
    // password must appear in none of them.
    QVERIFY(log.join(QLatin1Char('\n')).contains(QStringLiteral("226")));
    QVERIFY(!log.join(QLatin1Char('\n')).contains(QStringLiteral("Secret-Pa55")));
}

void tst_Archive::refusedUploadFails_data()
{
    QTest::addColumn<int>("storeReply");
    QTest::addColumn<QString>("said");
    // A zero store reply with a read-only server: the store is refused in the server's own way,
    // and only a plain refusal is checked, with no special text.
    QTest::newRow("read-only account") << 0 << QString();
    // A server whose disk is full says so, and the box says just that.
    const QString full = QStringLiteral("The archive server has no space left for the copy.");
    QTest::newRow("452 insufficient storage") << 452 << full;
    QTest::newRow("552 storage allocation exceeded") << 552 << full;
}

void tst_Archive::refusedUploadFails()
{
    QFETCH(int, storeReply);
    QFETCH(QString, said);
    // Each row gets its own root (refusing0, refusing452, refusing552), so a file left by one row
    // cannot affect another.
    const QString root = m_work.filePath(QStringLiteral("refusing%1").arg(storeReply));
    QDir().mkpath(root);
    FtpServer::Options options;
    options.writable = false;
    options.storeReply = storeReply;
    FtpServer server(root, options);
    QVERIFY2(server.start(), qPrintable(server.error()));
    const QString local = m_work.filePath(QStringLiteral("small.cav"));
    writeFile(local, "data");
    FtpSession session({server.url(), QStringLiteral("jo"), QStringLiteral("Secret-Pa55"), {}});
    const FtpOutcome up = session.upload(kFolders, QStringLiteral("13_04_17_My_Herd.cav"), local);
    QVERIFY(!up.ok);
    // A refused store comes after a good login, so it must not be reported as a login refusal.
    QVERIFY(!up.loginRefused);
    QVERIFY(!up.error.isEmpty());
    // Hidden files and subfolders are searched too, so even a partial file left by the refused
    // store fails the test.
    QVERIFY(!QDirIterator(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext()); // no file sent
    if (!said.isEmpty()) {
        QCOMPARE(up.failure, FtpOutcome::Failure::NoSpace);
        QCOMPARE(TransferFailureText(up, server.url()), said);
    } else {
        QCOMPARE(up.failure, FtpOutcome::Failure::Refused);
    }
}

void tst_Archive::downloadStopsAtItsSizeLimit()
{
    const QString root = m_work.filePath(QStringLiteral("large"));
    QDir().mkpath(root + QStringLiteral("/archive/Jo_Bloggs"));
    // 8 << 20 is 8 MiB, against a download limit of 1 << 20, or 1 MiB, which the failure text
    // gives as 1 MB.
    writeFile(root + QStringLiteral("/archive/Jo_Bloggs/13_04_17_Big.cav"), QByteArray(8 << 20, 'x'));
    FtpServer server(root, {});
    QVERIFY2(server.start(), qPrintable(server.error()));
    FtpSession session({server.url(), QStringLiteral("jo"), QStringLiteral("Secret-Pa55"), {}});
    const QString fetched = m_work.filePath(QStringLiteral("big.cav"));
    const FtpOutcome down = session.download(kFolders, QStringLiteral("13_04_17_Big.cav"), fetched, 1 << 20);
    QVERIFY(!down.ok);
    QCOMPARE(down.failure, FtpOutcome::Failure::TooLarge);
    QCOMPARE(TransferFailureText(down, server.url()),
             QStringLiteral("The file on the server is larger than 1 MB, more than Brevalon takes; the download was "
                            "stopped."));
    QVERIFY(QFileInfo(fetched).size() <= (1 << 20)); // stopped at the limit, not after the whole file

    // Within its limit the same file comes whole.
    QVERIFY(session.download(kFolders, QStringLiteral("13_04_17_Big.cav"), fetched, 8 << 20).ok);
    QCOMPARE(QFileInfo(fetched).size(), qint64(8 << 20));
}

void tst_Archive::endlessDownloadStops_data()
{
    QTest::addColumn<bool>("announced");
    QTest::addColumn<qint64>("kept");
    QTest::addColumn<QString>("said");
    // The server gives the file's 64 KiB as its size, then sends without end.
    QTest::newRow("at the size given") << true << qint64(64 << 10)
                                       << "The server sent more than the 65536 bytes it gave as the file's size; the "
                                          "download was stopped.";
    // No size given: the limit ends it.
    QTest::newRow("at the limit") << false << qint64(2 << 20)
                                  << "The file on the server is larger than 2 MB, more than Brevalon takes; the "
                                     "download was stopped.";
}

void tst_Archive::endlessDownloadStops()
{
    QFETCH(bool, announced);
    QFETCH(qint64, kept);
    QFETCH(QString, said);
    // Separate roots per row, since both rows write the same file name.
    const QString root = m_work.filePath(announced ? QStringLiteral("endless") : QStringLiteral("endless-unsized"));
    QDir().mkpath(root + QStringLiteral("/archive/Jo_Bloggs"));
    writeFile(root + QStringLiteral("/archive/Jo_Bloggs/13_04_17_Endless.cav"), QByteArray(64 << 10, 'x'));
    FtpServer::Options options;
    // Announced gives the real 65536-byte size and then keeps sending. Unknown gives no size, so
    // only the 2 MiB limit can stop the download.
    options.endless = announced ? FtpServer::Options::Endless::Announced : FtpServer::Options::Endless::Unknown;
    FtpServer server(root, options);
    QVERIFY2(server.start(), qPrintable(server.error()));
    FtpSession session({server.url(), QStringLiteral("jo"), QStringLiteral("Secret-Pa55"), {}});
    const QString fetched = m_work.filePath(QStringLiteral("endless.cav"));
    const FtpOutcome down = session.download(kFolders, QStringLiteral("13_04_17_Endless.cav"), fetched, 2 << 20);
    QVERIFY(!down.ok);
    QCOMPARE(down.failure, FtpOutcome::Failure::TooLarge);
    QCOMPARE(TransferFailureText(down, server.url()), said);
    // kept is this row's bound: 65536 bytes when a size was announced, 2 MiB otherwise.
    QVERIFY(QFileInfo(fetched).size() <= kept);
}

void tst_Archive::wrongPasswordIsALoginRefusal()
{
    const QString root = m_work.filePath(QStringLiteral("login"));
    QDir().mkpath(root);
    FtpServer server(root, {});
    QVERIFY2(server.start(), qPrintable(server.error()));
    QStringList log;
    FtpSession session({server.url(), QStringLiteral("jo"), QStringLiteral("Wrong-Pa55"), {}},
                       [&log](const QString& line) { log << line; });
    const FtpOutcome listed = session.list(kFolders);
    QVERIFY(!listed.ok);
    // The message prints code, reply and error, so a failure shows which of them was off.
    QVERIFY2(listed.loginRefused, qPrintable(QStringLiteral("%1 %2 %3").arg(listed.code).arg(listed.reply).arg(listed.error)));
    // 530 is the FTP reply for a login that was not accepted; reply is a long, hence 530L.
    QCOMPARE(listed.reply, 530L);
    // Neither the log nor the error text may echo the wrong password.
    QVERIFY(!(log.join(QString()) + listed.error).contains(QStringLiteral("Wrong-Pa55")));
}

// A socket that takes the connection and never says a word: the transfer gives up within the
// timeouts instead of waiting for ever.
void tst_Archive::silentServerTimesOut()
{
    // It listens but never accepts or writes. The system still completes the connection, so the
    // client waits for a greeting that never comes.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    FtpSession session({QStringLiteral("ftp://127.0.0.1:%1").arg(silent.serverPort()), QStringLiteral("jo"),
                        QStringLiteral("pw"), {}});
    QElapsedTimer clock;
    clock.start();
    const FtpOutcome listed = session.list(kFolders);
    QVERIFY(!listed.ok);
    // Ten seconds is the bound on giving up; failing by itself is not enough, it must fail in
    // time.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

// ftps:// is explicit TLS on the normal port: the server requires it and the client checks the
// certificate against the CA file; without that file the certificate is refused.
void tst_Archive::explicitTls()
{
    const QString root = m_work.filePath(QStringLiteral("tls"));
    QDir().mkpath(root);
    FtpServer::Options options;
    options.tls = true;
    FtpServer server(root, options);
    QVERIFY2(server.start(), qPrintable(server.error()));
    const QString local = m_work.filePath(QStringLiteral("tls.cav"));
    writeFile(local, "herd data over tls");

    // caFile is the file the client checks the server's certificate against.
    FtpSession trusted({server.url(), QStringLiteral("jo"), QStringLiteral("Secret-Pa55"), server.caFile()});
    const FtpOutcome up = trusted.upload(kFolders, QStringLiteral("13_04_17_Herd.cav"), local);
    QVERIFY2(up.ok, qPrintable(up.error));
    QCOMPARE(bytesOf(root + QStringLiteral("/archive/Jo_Bloggs/13_04_17_Herd.cav")), QByteArray("herd data over tls"));

    const FtpOutcome listed = trusted.list(kFolders);
    QVERIFY2(listed.ok, qPrintable(listed.error));
    QCOMPARE(listed.names, QStringList{QStringLiteral("13_04_17_Herd.cav")});

    // The same server without a CA file: the certificate cannot be checked, and the upload fails.
    FtpSession untrusted({server.url(), QStringLiteral("jo"), QStringLiteral("Secret-Pa55"), {}});
    QVERIFY(!untrusted.upload(kFolders, QStringLiteral("13_04_18_Herd.cav"), local).ok);
    // Plain FTP to a server that demands TLS gets nowhere either.
    FtpSession plain({QStringLiteral("ftp://127.0.0.1:%1").arg(server.port()), QStringLiteral("jo"),
                      QStringLiteral("Secret-Pa55"), {}});
    QVERIFY(!plain.upload(kFolders, QStringLiteral("13_04_19_Herd.cav"), local).ok);
    // Only the trusted upload left a file; the two failed uploads left nothing behind.
    QCOMPARE(QDir(root + QStringLiteral("/archive/Jo_Bloggs")).entryList(QDir::Files),
             QStringList{QStringLiteral("13_04_17_Herd.cav")});
}

void tst_Archive::unusableServers()
{
    // A bare host name is accepted, and so is ftps with a port and base path; http, file and an
    // empty string are not.
    QVERIFY(FtpSession::serverUsable(QStringLiteral("ftp.example.com")));
    QVERIFY(FtpSession::serverUsable(QStringLiteral("ftps://ftp.example.com:2121/base")));
    QVERIFY(!FtpSession::serverUsable(QStringLiteral("http://example.com")));
    QVERIFY(!FtpSession::serverUsable(QStringLiteral("file:///etc")));
    QVERIFY(!FtpSession::serverUsable(QString()));
    // A session built on an sftp address fails its first call.
    FtpSession session({QStringLiteral("sftp://host"), QStringLiteral("u"), QStringLiteral("p"), {}});
    QVERIFY(!session.list(kFolders).ok);
}

QTEST_GUILESS_MAIN(tst_Archive)
#include "tst_archive.moc"
