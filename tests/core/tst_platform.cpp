/*
 * Tests the platform helpers. They cover fitting a picture's size to a maximum, choosing by
 * picture shape, listing a folder into app().fileList and the kept listing that follows the
 * folder's changes. They also cover cutting text at a NUL, the layout tips text, the connection
 * state worked out from reachability and interfaces, opening things through the shell, country
 * names from the locale and Windows version names. Most tests run in a TestEnv whose home folder
 * holds the files they make, and whose prompt and opener record what was shown and opened. The
 * pipe checks run alongside a thread that keeps opening the pipe's other end, so a read that opens
 * it ends.
 */
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/Platform.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
void touch(const QString& path)
{
    // Opening for writing creates an empty file, and the file is closed when f goes out of scope.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QString savePicture(const QString& path, const QSize& size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    // On failure it returns an empty string, so the caller checks every picture with one QVERIFY.
    return img.save(path) ? path : QString();
}
} // namespace

class tst_Platform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitPictureSize_data();
    void fitPictureSize();
    void pictureFiles();
    void fileList();
    void fileListOfMissingFolder();
    void keptFileListFollowsTheFolder();
    void trimAtNul();
    void layoutTips();
    void connectionState_data();
    void connectionState();
    void onlineQueryDoesNotWait();
    void openWithShell();
    void regionalSetting();
    void windowsVersionName_data();
    void windowsVersionName();
};

void tst_Platform::fitPictureSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QSize>("twips");
    QTest::addColumn<int>("maximumAfter");
    // The longer side takes the maximum and the other side scales with it. For 400x200,
    // 1900*200/400 = 950.
    QTest::newRow("wide 400x200") << QSize(400, 200) << 1900 << QSize(1900, 950) << 1900;
    QTest::newRow("tall 200x400") << QSize(200, 400) << 1900 << QSize(950, 1900) << 1900;
    QTest::newRow("square") << QSize(300, 300) << 1900 << QSize(1900, 1900) << 1900;
    // 1902*300/400 = 1426.5, which rounds to the even 1426.
    QTest::newRow("height rounds half to even") << QSize(400, 300) << 1902 << QSize(1902, 1426) << 1902;
    // 40 pixels are 1058 hundredths of a millimetre: a larger maximum is reduced to it.
    QTest::newRow("maximum above picture width") << QSize(40, 20) << 1900 << QSize(1058, 529) << 1058;
    // A side of zero gives an invalid size and leaves the maximum unchanged.
    QTest::newRow("no area") << QSize(0, 10) << 1900 << QSize() << 1900;
}

void tst_Platform::fitPictureSize()
{
    QFETCH(QSize, pixels);
    QFETCH(int, maximum);
    QFETCH(QSize, twips);
    QFETCH(int, maximumAfter);
    QCOMPARE(FitPictureSize(pixels, maximum), twips);
    // The maximum is passed by reference and may be lowered to the picture's own width.
    QCOMPARE(maximum, maximumAfter);
}

void tst_Platform::pictureFiles()
{
    TestEnv env;
    const QString wide = savePicture(env.home() + QStringLiteral("/wide.jpg"), QSize(400, 200));
    const QString tall = savePicture(env.home() + QStringLiteral("/tall.jpg"), QSize(200, 400));
    const QString square = savePicture(env.home() + QStringLiteral("/square.png"), QSize(50, 50));
    QVERIFY(!wide.isEmpty() && !tall.isEmpty() && !square.isEmpty());
    QCOMPARE(PictureSize(wide), QSize(400, 200));
    // A wide picture gives the first choice, while tall and square ones give the second.
    QCOMPARE(PickByPictureShape(wide, 1, 2), 1);
    QCOMPARE(PickByPictureShape(tall, 1, 2), 2);
    QCOMPARE(PickByPictureShape(square, 1, 2), 2);
    const QString broken = env.home() + QStringLiteral("/broken.jpg");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // A file that is not a picture, or a missing file, gives 0 and neither choice.
    QCOMPARE(PickByPictureShape(broken, 1, 2), 0);
    QCOMPARE(PickByPictureShape(env.home() + QStringLiteral("/missing.jpg"), 1, 2), 0);

    // A pipe, a folder or a device named as a picture is no picture, and is not waited on: a reader
    // that opens the pipe all the same is given its end at once, so that this test cannot hang.
    const QString pipe = env.home() + QStringLiteral("/pipe.jpg");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::atomic<bool> done{false};
    // Each open for writing without blocking succeeds only while a reader holds the pipe open.
    // Closing at once then hands that reader an immediate end of file. Otherwise the open fails
    // and the loop tries again after 20 ms.
    std::thread unblock([&] {
        while (!done.load()) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const QString folder = env.home() + QStringLiteral("/folder.jpg");
    QVERIFY(QDir().mkdir(folder));
    const QString device = env.home() + QStringLiteral("/device.jpg");
    // A link to /dev/null puts a character device behind a picture name.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), device));
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : {pipe, folder, device}) {
        QVERIFY2(!PictureSize(path).isValid(), qPrintable(path));
        QVERIFY2(LoadPicture(path).isNull(), qPrintable(path));
        QCOMPARE(PickByPictureShape(path, 1, 2), 0);
    }
    done = true;
    unblock.join();
    // Five seconds is far above what these quick refusals take, and far below an endless wait.
    QVERIFY(clock.elapsed() < 5000);
}

void tst_Platform::fileList()
{
    TestEnv env;
    const QString folder = env.home() + QStringLiteral("/list");
    QDir().mkpath(folder + QStringLiteral("/sub.ldb"));
    touch(folder + QStringLiteral("/b.ldb"));
    touch(folder + QStringLiteral("/a.LDB"));
    touch(folder + QStringLiteral("/c.cav"));
    touch(folder + QStringLiteral("/noext"));

    GetFileList(folder, QStringLiteral("*.ldb"));
    // Matching ignores case and includes folders, the names come back sorted, and the list always
    // starts with an empty entry.
    QCOMPARE(app().fileList, (QStringList{"", "a.LDB", "b.ldb", "sub.ldb"}));

    // A trailing separator on the folder is accepted, and "*.*" also matches a name with no dot.
    GetFileList(folder + QLatin1Char('/'), QStringLiteral("*.*"));
    QCOMPARE(app().fileList, (QStringList{"", "a.LDB", "b.ldb", "c.cav", "noext", "sub.ldb"}));

    GetFileList(folder, QStringLiteral("*.jpg"));
    // When nothing matches, only the leading empty entry is left.
    QCOMPARE(app().fileList, QStringList{QString()});

    // A pattern that reaches into another folder finds nothing.
    GetFileList(env.home(), QStringLiteral("list/*.ldb"));
    QCOMPARE(app().fileList, QStringList{QString()});
}

void tst_Platform::fileListOfMissingFolder()
{
    TestEnv env;
    // A list left from an earlier call is replaced, not added to.
    app().fileList = QStringList{"", "stale"};
    GetFileList(env.home() + QStringLiteral("/nowhere"), QStringLiteral("*.cav"));
    QCOMPARE(app().fileList, QStringList{QString()});
}

void tst_Platform::keptFileListFollowsTheFolder()
{
    TestEnv env;
    const QString folder = env.home() + QStringLiteral("/pics/");
    QDir().mkpath(folder);
    touch(folder + QStringLiteral("bo(4).jpg"));
    touch(folder + QStringLiteral("Bo(4) [Best].jpg"));
    touch(folder + QStringLiteral("Bob(1).JPG"));
    touch(folder + QStringLiteral("notes.txt"));
    GetFileList(folder, QStringLiteral("*.jpg"));
    // The kept listing holds the same names in the same order, but without the leading empty
    // entry.
    QCOMPARE(KeptFileList(folder, QStringLiteral("*.jpg"))->names(), app().fileList.mid(1)); // the same order
    // The prefix match ignores case, so "BOB(1)" finds "Bob(1).JPG". A prefix that no name has
    // gives an empty string.
    QCOMPARE(KeptFileList(folder, QStringLiteral("*.jpg"))->firstStartingWith(QStringLiteral("BOB(1)")),
             QStringLiteral("Bob(1).JPG"));
    QCOMPARE(KeptFileList(folder, QStringLiteral("*.jpg"))->firstStartingWith(QStringLiteral("Bo(2)")), QString());
    // A folder that does not exist still gives a listing object, with no names.
    QVERIFY(KeptFileList(env.home() + QStringLiteral("/nowhere"), QStringLiteral("*.jpg"))->names().isEmpty());

    // Changes made at once after a listing are seen, also within one tick of the folder's times.
    touch(folder + QStringLiteral("Cy(0).jpg"));
    // A file made straight after the earlier listings must already appear here.
    QVERIFY(KeptFileList(folder, QStringLiteral("*.jpg"))->names().contains(QStringLiteral("Cy(0).jpg")));
    QVERIFY(QFile::rename(folder + QStringLiteral("Cy(0).jpg"), folder + QStringLiteral("Di(0).jpg")));
    QCOMPARE(KeptFileList(folder, QStringLiteral("*.jpg"))->firstStartingWith(QStringLiteral("di(0)")),
             QStringLiteral("Di(0).jpg"));

    // A folder left alone is listed once; a change to it is seen at the next look.
    QTest::qWait(2100);
    const auto kept = KeptFileList(folder, QStringLiteral("*.jpg"));
    // The same object is handed back for the same folder and pattern.
    QCOMPARE(KeptFileList(folder, QStringLiteral("*.jpg")), kept);
    QVERIFY(KeptFileList(folder, QStringLiteral("*.txt")) != kept); // another pattern is another listing
    QVERIFY(QFile::remove(folder + QStringLiteral("Di(0).jpg")));
    // Removing a file changes the folder, so the next call lists it anew.
    QCOMPARE(KeptFileList(folder, QStringLiteral("*.jpg"))->firstStartingWith(QStringLiteral("Di(0)")), QString());
}

void tst_Platform::trimAtNul()
{
    // Text is cut at its first NUL, and text made of a NUL alone becomes empty.
    QCOMPARE(TrimAtNul(QString::fromLatin1("abc\0def", 7)), QStringLiteral("abc"));
    QCOMPARE(TrimAtNul(QStringLiteral("abc")), QStringLiteral("abc"));
    QCOMPARE(TrimAtNul(QString(QChar(0))), QString());
}

void tst_Platform::layoutTips()
{
    const QStringList paragraphs = GetLayoutTips().split(QStringLiteral("\r\n"));
    // The paragraphs are joined by CRLF with none after the last, so the split gives exactly five
    // pieces.
    QCOMPARE(paragraphs.size(), 5);
    QCOMPARE(paragraphs.first(),
             QStringLiteral("* The main function of the drag and drop is to set the position of objects on the "
                            "page. This is based on the top left hand corner. Don't worry about picture size, box "
                            "contents or text layout."));
    QVERIFY(paragraphs.at(1).endsWith(QStringLiteral("when the preview page is closed. ")));
    QVERIFY(paragraphs.at(2).contains(QStringLiteral("the page. For example: 2/3 of the way down")));
    QVERIFY(paragraphs.last().endsWith(QStringLiteral("return everything to original positions.")));
    QVERIFY(!GetLayoutTips().endsWith(QStringLiteral("\r\n")));
}

void tst_Platform::connectionState_data()
{
    using S = NetworkInterfaceState;
    // A value of -1 stands for no answer from the system, as mapped to nullopt below.
    QTest::addColumn<int>("reachability"); // -1 unknown, 0 offline, 1 online
    QTest::addColumn<QList<NetworkInterfaceState>>("interfaces");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("flags");
    const S loopback{true, true, true, false};
    const S lan{true, true, false, false};
    const S down{false, false, false, false};
    const S upNotRunning{true, false, false, false};
    const S ppp{true, true, false, true};
    // When the system gives an answer, it decides the result whatever the interfaces show.
    QTest::newRow("system says online") << 1 << QList<S>{loopback} << true << kConnectionLan;
    QTest::newRow("system says offline") << 0 << QList<S>{lan} << false << 0;
    // Without an answer, a loopback interface alone does not count as connected.
    QTest::newRow("only loopback") << -1 << QList<S>{loopback} << false << 0;
    QTest::newRow("lan up") << -1 << QList<S>{loopback, down, lan} << true << kConnectionLan;
    QTest::newRow("up, not running") << -1 << QList<S>{upNotRunning} << false << 0;
    // The interface whose fourth field is set gives the modem flag instead of the LAN flag.
    QTest::newRow("dial-up") << -1 << QList<S>{ppp} << true << kConnectionModem;
    QTest::newRow("no interfaces") << -1 << QList<S>{} << false << 0;
}

void tst_Platform::connectionState()
{
    QFETCH(int, reachability);
    QFETCH(QList<NetworkInterfaceState>, interfaces);
    QFETCH(bool, connected);
    QFETCH(int, flags);
    const std::optional<bool> reach = reachability < 0 ? std::nullopt : std::optional<bool>(reachability == 1);
    // Starting from -1 proves the function writes the flags in every case, including the value 0.
    int got = -1;
    QCOMPARE(ConnectionState(reach, interfaces, got), connected);
    QCOMPARE(got, flags);
}

void tst_Platform::onlineQueryDoesNotWait()
{
    // The answer depends on the machine; the query must come back at once either way.
    QElapsedTimer timer;
    timer.start();
    int flags = -1;
    const bool connected = IsConnected(flags);
    // The flags are non-zero exactly when the result is connected.
    QCOMPARE(flags != 0, connected);
    IsOnline();
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
}

void tst_Platform::openWithShell()
{
    TestEnv env;
    const QString file = env.home() + QStringLiteral("/Errors.txt");
    touch(file);
    // An empty argument opens nothing and shows the no-address box.
    OpenWithShell(QString());
    OpenWithShell(QStringLiteral("https://example.org/faq.htm"));
    OpenWithShell(QStringLiteral("HTTP://example.org/"));
    OpenWithShell(file);
    OpenWithShell(env.home());
    // A file URL is opened as the local file it names.
    OpenWithShell(QUrl::fromLocalFile(file).toString());
    // Refused: other schemes, addresses without a host, and paths that do not exist.
    OpenWithShell(QStringLiteral("mailto:someone@example.org"));
    OpenWithShell(QStringLiteral("javascript:alert(1)"));
    OpenWithShell(QStringLiteral("ftp://example.org/file"));
    OpenWithShell(QStringLiteral("http://"));
    // Text with no scheme is treated as a path relative to the program's folder and is not found
    // there. A command line is handled the same way, as one path.
    OpenWithShell(QStringLiteral("www.example.org"));
    OpenWithShell(env.home() + QStringLiteral("/missing.txt"));
    OpenWithShell(QStringLiteral("notepad.exe ") + file);
    QCOMPARE(env.opener().calls,
             (QStringList{"url:https://example.org/faq.htm", "url:http://example.org/", "file:" + file,
                          "folder:" + env.home(), "file:" + file}));
    // Each refusal is said: the user asked for something.
    const QString noAddress = QStringLiteral("Brevalon|Brevalon could not open the page: no address is set for it.");
    const QString notWeb = QStringLiteral("Brevalon|Brevalon could not open the page: its address is not a web address:\r\n");
    const QString notFound = QStringLiteral("Brevalon|Brevalon could not find the file:\r\n");
    // Each message is recorded as title, bar, text, in the order of the calls.
    QCOMPARE(env.prompt().messages(),
             (QStringList{noAddress, notWeb + "mailto:someone@example.org", notWeb + "javascript:alert(1)",
                          notWeb + "ftp://example.org/file", notWeb + "http://",
                          notFound + QCoreApplication::applicationDirPath() + "/www.example.org",
                          notFound + env.home() + "/missing.txt",
                          notFound + QCoreApplication::applicationDirPath() + "/notepad.exe " + file}));
}

void tst_Platform::regionalSetting()
{
    TestEnv env; // en_GB
    // The country's English name is taken from the default locale.
    QCOMPARE(GetRegionalSetting(kLocaleUserDefault, kLocaleEnglishCountry), QStringLiteral("United Kingdom"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(GetRegionalSetting(kLocaleUserDefault, kLocaleEnglishCountry), QStringLiteral("United States"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    QCOMPARE(GetRegionalSetting(kLocaleUserDefault, kLocaleEnglishCountry), QStringLiteral("Austria"));
    QLocale::setDefault(QLocale::c());
    // The C locale has no country, so the result is empty.
    QCOMPARE(GetRegionalSetting(kLocaleUserDefault, kLocaleEnglishCountry), QString());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // An unknown setting number, or any locale number other than the user default, throws
    // AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, GetRegionalSetting(kLocaleUserDefault, 99));
    QVERIFY_THROWS_EXCEPTION(AppError, GetRegionalSetting(0x409, kLocaleEnglishCountry));
}

void tst_Platform::windowsVersionName_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("name");
    // The first column is the platform number. Platforms 0 and 1 give their names from the version
    // alone.
    QTest::newRow("Win32s") << 0 << 3 << 11 << "32s";
    QTest::newRow("95") << 1 << 4 << 0 << "Windows 95";
    QTest::newRow("98") << 1 << 4 << 10 << "Windows 98";
    QTest::newRow("ME") << 1 << 4 << 90 << "Windows ME";
    QTest::newRow("NT3") << 2 << 3 << 0 << "NT3";
    QTest::newRow("NT3.1") << 2 << 3 << 1 << "NT3.1";
    QTest::newRow("NT3.5") << 2 << 3 << 5 << "NT3.5";
    QTest::newRow("NT3.51") << 2 << 3 << 51 << "NT3.51";
    // On platform 2 with major 3, only the listed minors have names, and any other minor gives an
    // empty name.
    QTest::newRow("NT3.2 not listed") << 2 << 3 << 2 << "";
    // Major 4 on platform 2 gives "NT 4" whatever the minor.
    QTest::newRow("NT 4") << 2 << 4 << 7 << "NT 4";
    QTest::newRow("2000") << 2 << 5 << 0 << "Windows 2000";
    QTest::newRow("XP") << 2 << 5 << 1 << "Windows XP";
    QTest::newRow("2003") << 2 << 5 << 2 << "Windows Server 2003";
    QTest::newRow("Vista") << 2 << 6 << 0 << "Windows Vista";
    QTest::newRow("7") << 2 << 6 << 1 << "Windows 7";
    QTest::newRow("8") << 2 << 6 << 2 << "Windows 8";
    // Versions above 6.2, and unknown platforms, give no name.
    QTest::newRow("8.1") << 2 << 6 << 3 << "";
    QTest::newRow("10") << 2 << 10 << 0 << "";
    QTest::newRow("unknown platform") << 3 << 5 << 1 << "";
}

void tst_Platform::windowsVersionName()
{
    QFETCH(int, platform);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, name);
    QCOMPARE(WindowsVersionName(platform, major, minor), name);
    // Not Windows: no version name, so nothing that only Windows XP offers is shown.
    QCOMPARE(GetWindowsVersion(), QString());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"
