/*
 * Data-driven Qt tests for the shared helpers: version and file-name formatting, half-to-even
 * rounding, weight text split into pounds and ounces, folder and file operations, file dates, name
 * lookup by id, the tree-tab request and the Windows NT check. Each _data slot fills a table whose
 * rows QTest feeds, one at a time, to the slot of the same name through QFETCH. Tests that touch
 * files or the database build a TestEnv first and work under its home folder. nameById also opens
 * a data file, and it resets the main database at the end.
 */
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Utilities.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

class tst_Utilities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void version_data();
    void version();
    void fileNameFromPath_data();
    void fileNameFromPath();
    void roundHalfEven_data();
    void roundHalfEven();
    void weights_data();
    void weights();
    void ouncesToPounds_data();
    void ouncesToPounds();
    void foldersAndFiles();
    void fileDates();
    void nameById();
    void showTreeTabAsksTheMainWindow();
    void windowsNt();
};

void tst_Utilities::version_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");
    // Minor and revision are padded to at least two digits and never cut: 4 becomes 04, while 100
    // stays 100.
    QTest::newRow("7.4.2") << 7 << 4 << 2 << "7.04.02";
    QTest::newRow("7.10.12") << 7 << 10 << 12 << "7.10.12";
    QTest::newRow("10.0.100") << 10 << 0 << 100 << "10.00.100";
}

void tst_Utilities::version()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, expected);
    QCOMPARE(FormatVersion(major, minor, revision), expected);
    // Checked in every row: the program's own version is the formatted 7, 4, 2.
    QCOMPARE(GetAppVersion(), QStringLiteral("7.04.02"));
}

void tst_Utilities::fileNameFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    // The name is the text after the last slash or backslash, with surrounding blanks trimmed. A
    // non-empty extension takes the place of the last four characters, so Rabbits.cav becomes
    // Rabbits.bak.
    QTest::newRow("linux path") << "/home/a/Documents/Brevalon/Rabbits.cav" << "" << "Rabbits.cav";
    QTest::newRow("new extension") << "/home/a/Documents/Brevalon/Rabbits.cav" << ".bak" << "Rabbits.bak";
    QTest::newRow("backslashes") << "C:\\data\\Cavies.cav" << "" << "Cavies.cav";
    QTest::newRow("no folder, blanks") << "  Goats.cav " << "" << "Goats.cav";
    // A name shorter than four characters is returned as it is, even when an extension is given.
    QTest::newRow("shorter than 4") << "/x/abc" << ".bak" << "abc";
}

void tst_Utilities::fileNameFromPath()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(FileNameFromPath(path, extension), expected);
}

void tst_Utilities::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // Exact halves go to the even neighbour: 0.5 goes to 0, 1.5 and 2.5 go to 2, and -2.5 goes to
    // -2. A value past the half, such as 2.51, rounds away.
    QTest::newRow("0.5") << 0.5 << 0 << 0.0;
    QTest::newRow("1.5") << 1.5 << 0 << 2.0;
    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("2.51") << 2.51 << 0 << 3.0;
    // With decimals the value is scaled first: 0.0625 is 6.25 hundredths and gives 0.06, while
    // 0.1875 is 18.75 hundredths and gives 0.19.
    QTest::newRow("1/16 to 2 places") << 0.0625 << 2 << 0.06;
    QTest::newRow("3/16 to 2 places") << 0.1875 << 2 << 0.19;
    QTest::newRow("4 places") << 1.23456 << 4 << 1.2346;
}

void tst_Utilities::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QCOMPARE(RoundHalfEven(value, decimals), expected);
}

void tst_Utilities::weights_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<int>("pounds");
    QTest::addColumn<int>("ounces");
    // The whole part is the pounds, and the fraction times 16, rounded half to even, is the
    // ounces. Here .75 gives 12. The fraction .03125 gives exactly half an ounce, which goes to 0,
    // while .09375 gives 1.5, which goes to 2.
    QTest::newRow("3.75") << "3.75" << 3 << 12;
    QTest::newRow("3.5") << "3.5" << 3 << 8;
    QTest::newRow("halves to even: .03125") << "2.03125" << 2 << 0;
    QTest::newRow("halves to even: .09375") << "2.09375" << 2 << 2;
    QTest::newRow("no dot") << "4" << 4 << 0;
    QTest::newRow("leading dot") << ".5" << 0 << 8;
    // Each part that does not read counts as zero on its own: in 3.x the pounds still read as 3.
    QTest::newRow("not a number") << "heavy" << 0 << 0;
    QTest::newRow("fraction not a number") << "3.x" << 3 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    // A whole part too large yields 0 pounds, while the fraction still gives 0.25 × 16 = 4 ounces.
    QTest::newRow("out of the whole range") << "40000.25" << 0 << 4;
}

void tst_Utilities::weights()
{
    QFETCH(QString, weight);
    QFETCH(int, pounds);
    QFETCH(int, ounces);
    QCOMPARE(WeightWholePart(weight), pounds);
    QCOMPARE(WeightOunces(weight), ounces);
}

void tst_Utilities::ouncesToPounds_data()
{
    QTest::addColumn<QVariant>("ounces");
    QTest::addColumn<double>("pounds");
    // Pounds are ounces over 16, rounded to two places: 40 gives 2.5, and 3 gives 0.1875 and so
    // 0.19. A numeric string reads as its number, and anything unreadable or null gives 0.
    QTest::newRow("40") << QVariant(40) << 2.5;
    QTest::newRow("1 (0.0625, halves to even)") << QVariant(1) << 0.06;
    QTest::newRow("3 (0.1875)") << QVariant(3) << 0.19;
    QTest::newRow("text") << QVariant(QStringLiteral("12")) << 0.75;
    QTest::newRow("not numeric") << QVariant(QStringLiteral("a lot")) << 0.0;
    QTest::newRow("null") << QVariant() << 0.0;
}

void tst_Utilities::ouncesToPounds()
{
    QFETCH(QVariant, ounces);
    QFETCH(double, pounds);
    TestEnv env;
    QCOMPARE(OuncesToPounds(ounces), pounds);
}

void tst_Utilities::foldersAndFiles()
{
    TestEnv env;
    // Everything happens under the TestEnv home folder, so nothing outside it is touched.
    const QString root = env.home() + QStringLiteral("/work/");
    EnsureFolder(root + QStringLiteral("a/b")); // a missing parent is made too
    QVERIFY(QDir(root + QStringLiteral("a/b")).exists());

    QFile f(root + QStringLiteral("a/b/x.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    RemoveFolder(root + QStringLiteral("a/b")); // not empty: stays, silently
    QVERIFY(QDir(root + QStringLiteral("a/b")).exists());

    // Moving the only file out leaves a/b empty, so the next RemoveFolder deletes it.
    RenameFile(root + QStringLiteral("a/b/x.txt"), root + QStringLiteral("a/y.txt"));
    QVERIFY(QFile::exists(root + QStringLiteral("a/y.txt")));
    RenameFile(root + QStringLiteral("a/missing.txt"), root + QStringLiteral("a/z.txt")); // ignored
    QVERIFY(!QFile::exists(root + QStringLiteral("a/z.txt")));

    RemoveFolder(root + QStringLiteral("a/b"));
    QVERIFY(!QDir(root + QStringLiteral("a/b")).exists());
    RemoveFolder(root + QStringLiteral("a/b")); // missing: ignored

    // A file in the way of a folder is an error for the caller.
    QVERIFY_THROWS_EXCEPTION(AppError, EnsureFolder(root + QStringLiteral("a/y.txt")));
}

void tst_Utilities::fileDates()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/d.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A fixed modification time set on the file lets the expected text be exact: day/month/year
    // with a 24-hour clock.
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 4, 5));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(GetFileDateModified(path), QStringLiteral("29/02/2024 13:04:05"));
    // Only checked for being non-empty, since the creation time is whatever the file system
    // recorded.
    QVERIFY(!GetFileDateCreated(path).isEmpty());
    // A missing file gives an empty string rather than an error.
    QCOMPARE(GetFileDateModified(path + QStringLiteral(".missing")), QString());
    QCOMPARE(GetFileDateCreated(path + QStringLiteral(".missing")), QString());
}

void tst_Utilities::nameById()
{
    TestEnv env;
    QVERIFY_THROWS_EXCEPTION(AppError, GetNameById(QStringLiteral("1"))); // no data file open

    NewDataFile(QStringLiteral("Ids"));
    QSqlQuery q(app().dbMain->connection());
    // Names are stored with $ in place of an apostrophe, and the lookup gives the apostrophe back.
    // The lookups that follow expect these rows to get ids 1 and 2.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO tree (name) VALUES ('O$Brien'), ('Bella')")));

    QCOMPARE(GetNameById(QStringLiteral("1")), QStringLiteral("O'Brien"));
    // Blanks around the id are trimmed before the lookup.
    QCOMPARE(GetNameById(QStringLiteral(" 2 ")), QStringLiteral("Bella"));
    try {
        GetNameById(QStringLiteral("3"));
        QFAIL("no row must raise");
    } catch (const AppError& e) {
        // An id with no row is told apart by this error number.
        QCOMPARE(e.number(), 3021);
    }
    // An id that is not a whole number never reaches the statement.
    QVERIFY_THROWS_EXCEPTION(AppError, GetNameById(QStringLiteral("1 OR 1=1")));
    QVERIFY_THROWS_EXCEPTION(AppError, GetNameById(QString()));
    // Dropping the main database leaves no file open for the tests after this one.
    app().dbMain.reset();
}

void tst_Utilities::showTreeTabAsksTheMainWindow()
{
    TestEnv env;
    // The spy counts showTreeTab emissions and keeps the key each one carries.
    QSignalSpy spy(&appEvents(), &AppEvents::showTreeTab);
    ShowTreeTab(QStringLiteral("Sold Stock"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), QStringLiteral("Sold Stock"));
    // A caption is not a key: "Matings" is the caption of the tab "Breeding".
    QVERIFY_THROWS_EXCEPTION(AppError, ShowTreeTab(QStringLiteral("Matings")));
    // A refused key emits nothing, so the count stays at one.
    QCOMPARE(spy.size(), 1);
}

void tst_Utilities::windowsNt()
{
    // The OS variable is saved first and restored at the end, so the test leaves the environment
    // as it found it.
    const QByteArray old = qgetenv("OS");
    qunsetenv("OS");
    QVERIFY(!IsWindowsNT());
    qputenv("OS", "Windows_NT");
    QVERIFY(IsWindowsNT());
    // A variable that is set but empty does not count as NT.
    qputenv("OS", "");
    QVERIFY(!IsWindowsNT());
    // isNull tells an unset variable from one set to empty, so each is restored the way it was.
    if (old.isNull())
        qunsetenv("OS");
    else
        qputenv("OS", old);
}

QTEST_GUILESS_MAIN(tst_Utilities)
#include "tst_utilities.moc"
