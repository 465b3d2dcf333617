/*
 * Checks the program-information page and the news link. The page is written to info.htm in the
 * app data folder, with the user name and database path HTML-escaped and one line per record
 * count. The counts come from the tree table's deceased, sold and owner flags, and the page
 * renderer takes those counts as given. The news request opens the social-media address only when
 * online and an address is set, and otherwise reports why it did not. initTestCase moves native
 * user-scope settings into a temporary folder before any test runs, and init clears both addresses
 * so each test starts with none.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "mainwindow/ProgramInfo.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes both addresses under the Options group of the settings store that GetNews and GetNewsLink
// read here; init calls it with empty strings so no address carries over from one test to the
// next.
void setAddresses(const QString& news, const QString& social)
{
    QSettings settings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"));
    settings.setValue(QStringLiteral("Options/News Page"), news);
    settings.setValue(QStringLiteral("Options/Social Media Page"), social);
}

// Builds one count line as the page prints it: fifteen "&nbsp;" entities, then the label. For
// example, countLine("Total: 0<br>") is 15 × "&nbsp;" followed by "Total: 0<br>".
QString countLine(const QString& label)
{
    return QStringLiteral("&nbsp;").repeated(15) + label;
}

} // namespace

class tst_ProgramInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Redirects native user-scope settings into the temporary directory so setAddresses never
    // writes the real user's settings; it has to run before any QSettings object is built.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }
    void init() { setAddresses({}, {}); }
    void emptyFileGivesZeroCounts();
    void countsFollowTheSearchStatuses();
    void newsOpensOnlyOnlineWithAnAddress();

private:
    // Kept for the whole test object so the redirected settings path stays valid across every test
    // function.
    QTemporaryDir m_settings;
};

void tst_ProgramInfo::emptyFileGivesZeroCounts()
{
    TestEnv env;
    // USER is set to a value holding a quote and angle brackets so the escaping of the logged-in
    // name can be checked; the saved value is put back once that check is done.
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "o'neil <x>");
    // The data file's name holds & and < > too, so the database path must also come out escaped.
    const QString dataFile = NewDataFile(QStringLiteral("Smith & <Sons>"));
    const QString path = WriteProgramInfoPage();
    QCOMPARE(path, app().appDataFolder + QStringLiteral("info.htm"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());

    // The page is checked piece by piece: the opening table, title, version and platform, login,
    // path, counts, and the trailing news link, whose href is empty because init cleared the
    // addresses.
    QVERIFY(page.startsWith(QStringLiteral("<html><head></head><body><table border='1'")));
    QVERIFY(page.contains(QStringLiteral("Program Information<br><font size='1'> Monday December 14, 2026</td>")));
    QVERIFY(page.contains(QStringLiteral("</table><p><b><font size = 2>Program Version:&nbsp;</font></b>7.04.02<br>"
                                         "<b>Platform:&nbsp;</b>")));
    QVERIFY(page.contains(QStringLiteral("  ( Logged in: o&#39;neil &lt;x&gt; )")));
    qputenv("USER", user);
    // The path is written whole, escaped.
    QString escaped = dataFile;
    // & is escaped first; otherwise the &amp; inside the &lt; and &gt; entities would be escaped a
    // second time.
    escaped.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
    QVERIFY(page.contains(QStringLiteral(" )<br><b>Database File:&nbsp;</b>") + escaped +
                          QStringLiteral("<br><b>Records -</b> <br>")));
    QVERIFY(page.contains(countLine("Total: 0<br>") + countLine("Current Stock: 0<br>") + countLine("Sold Stock: 0<br>") +
                          countLine("Deceased: 0<br>") + countLine("Other Breeder Records: 0*") +
                          QStringLiteral("<br>* <font size = '1'>May include deceased or sold stock</font><font size = 2>")));
    QVERIFY(page.endsWith(QStringLiteral("<p><a target='_self' href=''>Click here</a></b> to display the latest news on "
                                         "updates, bug fixes and tips to help you do more with your program (requires "
                                         "Internet connection).</font></p></font></p></body></html>\r\n")));

    // With no data file open nothing is counted: the caller reports it.
    app().dbMain.reset();
    // With dbMain reset there is nothing to count, so WriteProgramInfoPage throws AppError instead
    // of writing a page.
    QVERIFY_THROWS_EXCEPTION(AppError, WriteProgramInfoPage());
}

void tst_ProgramInfo::countsFollowTheSearchStatuses()
{
    TestEnv env;
    NewDataFile();
    // Inserts one tree row with raw flag values: -1 for set and 0 for clear, while a null QVariant
    // stores SQL NULL.
    const auto add = [](const QString& name, const QVariant& deceased, const QVariant& sold, const QVariant& owner) {
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, deceased, sold, owner) VALUES (?, ?, ?, ?)"),
                           {name, deceased, sold, owner});
    };
    add(QStringLiteral("Bella"), 0, 0, -1);
    add(QStringLiteral("Sold and dead"), -1, -1, -1);
    add(QStringLiteral("Boarder"), 0, 0, 0);
    add(QStringLiteral("Unknown"), -1, -1, 0); // the placeholder is in no count
    add(QStringLiteral("unknown"), 0, 0, -1);  // only the exact spelling is the placeholder
    add(QStringLiteral("No flags"), QVariant(), QVariant(), QVariant());

    // Worked through: the five rows other than "Unknown" give a total of 5. Bella and "unknown"
    // (0, 0, owner -1) are current stock. "Sold and dead" counts once as sold and once as
    // deceased. Boarder (owner 0) is the one other breeder. The all-NULL row is in the total only.
    const RecordCounts c = CountRecordsByStatus();
    QCOMPARE(c.total, 5);
    QCOMPARE(c.currentStock, 2);
    QCOMPARE(c.sold, 1);
    QCOMPARE(c.deceased, 1);
    QCOMPARE(c.otherBreeders, 1);
    // ProgramInfoPage renders the counts it is given, so the same figures must appear in the page
    // text.
    const QString page = ProgramInfoPage(c);
    QVERIFY(page.contains(countLine("Total: 5<br>") + countLine("Current Stock: 2<br>") + countLine("Sold Stock: 1<br>") +
                          countLine("Deceased: 1<br>") + countLine("Other Breeder Records: 1*")));
}

void tst_ProgramInfo::newsOpensOnlyOnlineWithAnAddress()
{
    TestEnv env;
    // Every failure message starts with this title and prefix, joined by '|' as the prompt stub
    // records them.
    const QString box = QStringLiteral("Program News|Brevalon could not open the program news page: ");
    // The argument is whether the computer is online. With no address set, neither call opens
    // anything, and each reports its own reason in call order.
    GetNews(true); // no address set
    GetNews(false);
    QCOMPARE(env.opener().calls, QStringList{});
    QCOMPARE(env.prompt().messages(),
             (QStringList{box + QStringLiteral("no address of the news page is set."),
                          box + QStringLiteral("this computer is not connected to the Internet.")}));
    env.prompt().shown.clear();

    // The news address holds & and quotes to test the href escaping in GetNewsLink; GetNews itself
    // opens the social-media address.
    setAddresses(QStringLiteral("https://news.example/brevalon?a=1&b='2'"), QStringLiteral("https://social.example/brevalon"));
    GetNews(false);
    QCOMPARE(env.opener().calls, QStringList{});
    GetNews(true);
    QCOMPARE(env.opener().calls, QStringList{"url:https://social.example/brevalon"});
    // The one message comes from the offline call; the online call opened the page without a
    // prompt.
    QCOMPARE(env.prompt().messages().size(), 1); // only the offline one: the page opened
    env.prompt().shown.clear();

    // No browser on the desktop: asked from the menu, it is said.
    env.opener().opens = false;
    // With the opener stubbed to fail, the online call reports the browser failure and names the
    // address it tried.
    GetNews(true);
    QCOMPARE(env.prompt().messages(),
             QStringList{box + QStringLiteral("no web browser could open https://social.example/brevalon.")});

    // & becomes &amp; and single quotes become &#39;, so the address cannot end the single-quoted
    // href attribute early.
    QVERIFY(GetNewsLink().startsWith(
        QStringLiteral("<p><a target='_self' href='https://news.example/brevalon?a=1&amp;b=&#39;2&#39;'>Click here</a>")));
}

QTEST_MAIN(tst_ProgramInfo)
#include "tst_programinfo.moc"
