/*
 * Builds the home page's generated pages and the Program News command. CountRecordsByStatus reads
 * the status counts in one SQL aggregate; ProgramInfoPage joins GetHeader's band, the version,
 * platform, login name and data-file path (each escaped by HtmlText), the counts and GetNewsLink's
 * paragraph; WriteProgramInfoPage writes the result into HomePageFolder(). WriteHomePageIcons
 * copies the calendar pictures out of the core library's resources, which initHomePageResources
 * must register first. The news command reads its address from the program's INI settings, accepts
 * only an http or https address with a host, and hands it to the application's opener; GetNews
 * shows the reason whenever that fails.
 */
#include "mainwindow/ProgramInfo.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Leftovers.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/OwnFile.h"
#include "core/Prompt.h"
#include "core/TextFile.h"
#include "core/Utilities.h"
#include "core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QSysInfo>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

// The calendar's pictures are resources of the core library, which is static: its resource table
// has to be pulled in by a call.
static void initHomePageResources()
{
    // A function-local static is initialised only once, so the resource table is registered on the
    // first call and later calls do nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(calendar);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Generated pages use CR LF line breaks, the same ending WriteHomePage adds after each page.
const QString kCrLf = QStringLiteral("\r\n");

QString settingText(const QString& key)
{
    // The settings file is opened afresh on every call; a missing key gives an empty text.
    QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    return settings.value(key).toString().trimmed();
}

} // namespace

QString PlatformName()
{
    const QString windows = GetWindowsVersion();
    // When GetWindowsVersion gives an empty text, Qt's product name is used instead.
    return windows.isEmpty() ? QSysInfo::prettyProductName() : windows;
}

QString LoginUserName()
{
    QString name = qEnvironmentVariable("USER").trimmed();
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME").trimmed();
#ifdef Q_OS_UNIX
    if (name.isEmpty()) {
        // getpwuid can return null; the name then stays empty, so the result may be an empty text.
        if (const passwd* account = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(account->pw_name).trimmed();
    }
#endif
    return name;
}

void AppendHtmlText(QString& out, QStringView text)
{
    // Runs of characters that need no escaping are appended in one piece: for "a<b", "a" is
    // appended, then "&lt;", plain becomes 2, and the final append adds "b".
    qsizetype plain = 0; // start of the run not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
        case '<': entity = QLatin1String("&lt;"); break;
        case '>': entity = QLatin1String("&gt;"); break;
        case '&': entity = QLatin1String("&amp;"); break;
        case '"': entity = QLatin1String("&quot;"); break;
        case '\'': entity = QLatin1String("&#39;"); break;
        // Any other character only lengthens the current plain run; nothing is appended for it.
        default: continue;
        }
        out += text.mid(plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    // Appends the run after the last escaped character; a text with nothing to escape is appended
    // whole here.
    out += text.mid(plain);
}

QString HtmlText(const QString& text)
{
    QString out;
    AppendHtmlText(out, text);
    return out;
}

// The title is placed in the markup as it is, so a title taken from data must go through HtmlText
// first.
QString GetHeader(const QString& title)
{
    // The day and month names are the program's English words, whatever the desktop's language.
    const QString today = QLocale::c().toString(app().clock().today(), QStringLiteral("dddd MMMM dd, yyyy"));
    // The title band is dark green with white type. The cell carries the colour too: the viewer paints
    // no table background under collapsed borders.
    return QStringLiteral("<html><head></head><body><table border='1' cellpadding='3' cellspacing='3' "
                          "style='border-collapse: collapse' width='100%' bgcolor='#004000'><tr><td width='100%' "
                          "bgcolor='#004000'>") +
           QStringLiteral("<p align='left'><font face='Arial' color='#FFFFFF'><font size='4'>") + title +
           QStringLiteral("<br>") + QStringLiteral("<font size='1'> ") + today + QStringLiteral("</td></tr></table>") +
           QStringLiteral("<font face='Arial' size='2'><font face='Arial' size='2'><hr>") + kCrLf +
           QStringLiteral("<SCRIPT LANGUAGE='JavaScript'>") + kCrLf + QStringLiteral("function printPage() {") +
           kCrLf + QStringLiteral("window.print();") + kCrLf + QStringLiteral("}") + kCrLf +
           QStringLiteral("</SCRIPT><A HREF='javascript:printPage()'><p align='left'>Print this page</A></p>");
}

QString HomePageFolder()
{
    // Callers append "icons/" and "info.htm" straight onto this text, so it has to end with a
    // separator for the files to land inside the folder.
    return app().appDataFolder;
}

namespace {
// A page (or its picture) the disk did not take, said by its cause.
AppError pageNotWritten(const QString& path, const QString& systemText)
{
    // The message names the file and its folder separately, both with the platform's separators.
    const QFileInfo file(path);
    return AppError(ErrorNumber::CannotWrite, QStringLiteral("Brevalon could not write the page ") +
                                                  QDir::toNativeSeparators(file.fileName()) +
                                                  QStringLiteral(" in the folder ") +
                                                  QDir::toNativeSeparators(file.absolutePath()) +
                                                  QStringLiteral(":\r\n") + WriteFailureText(path, 0, systemText));
}
} // namespace

void WriteHomePageIcons()
{
    // Must run before the ":/calendar/icons/" resources are opened; otherwise each open fails and
    // FileNotFound is thrown.
    initHomePageResources();
    const QString folder = HomePageFolder() + QStringLiteral("icons/");
    EnsureFolder(folder);
    for (const char* name : {"birthday.gif", "health.gif", "breeding.gif", "reminder.gif"}) {
        QFile source(QStringLiteral(":/calendar/icons/") + QLatin1String(name));
        if (!source.open(QIODevice::ReadOnly))
            throw AppError(ErrorNumber::FileNotFound, QStringLiteral("File not found: ") + source.fileName());
        const QByteArray bytes = source.readAll();
        const QString path = folder + QLatin1String(name);
        // An icon that already matches byte for byte is not rewritten, and one that
        // OwnFileReplaceable refuses is skipped instead of raising an error.
        if (ReadOwnFile(path) == bytes || !OwnFileReplaceable(path))
            continue; // the page shows without an icon it cannot place
        SaveFile out(path);
        // A failed open, a write shorter than the bytes, or a failed commit all raise the same
        // error with the file's own error text.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw pageNotWritten(path, out.errorString());
    }
}

void WriteHomePage(const QString& path, const QString& page)
{
    // The folder is created before the replaceable check, so later pages can rely on it existing.
    EnsureFolder(HomePageFolder());
    if (!OwnFileReplaceable(path))
        return; // said once; the page is not shown
    SaveFile out(path);
    const QByteArray bytes = page.toUtf8() + "\r\n";
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw pageNotWritten(path, out.errorString());
}

RecordCounts CountRecordsByStatus()
{
    // Called only for its throw; its result is unused because the query goes through app().dbMain.
    CurrentDatabase(); // throws when no data file is open
    // The status conditions of the search; a flag that is empty (NULL) matches none of them.
    const QList<QSqlRecord> rows = app().dbMain->query(QStringLiteral(
        "SELECT COUNT(*), "
        "COUNT(CASE WHEN deceased <> -1 AND sold <> -1 AND owner = -1 THEN 1 END), "
        "COUNT(CASE WHEN sold = -1 THEN 1 END), "
        "COUNT(CASE WHEN deceased = -1 THEN 1 END), "
        "COUNT(CASE WHEN owner <> -1 THEN 1 END) "
        "FROM tree WHERE name IS NULL OR name <> 'Unknown' COLLATE BINARY"));
    RecordCounts counts;
    // An aggregate without GROUP BY yields one row even on an empty table; the zero counts cover a
    // result with no rows at all.
    if (rows.isEmpty())
        return counts;
    const QSqlRecord& r = rows.first();
    // Columns are read by position, in the SELECT's order: total, current stock, sold, deceased,
    // other breeders.
    counts.total = r.value(0).toLongLong();
    counts.currentStock = r.value(1).toLongLong();
    counts.sold = r.value(2).toLongLong();
    counts.deceased = r.value(3).toLongLong();
    counts.otherBreeders = r.value(4).toLongLong();
    return counts;
}

QString ProgramInfoPage(const RecordCounts& counts)
{
    // Fifteen non-breaking spaces, so the viewer keeps the indent that ordinary spaces would lose.
    const QString indent = QStringLiteral("&nbsp;").repeated(15);
    // Each line reads, for example, indent + "Sold Stock: " + CountText(12); the asterisk marks
    // owner records, which the query counts whatever their sold and deceased flags.
    const QStringList lines = {
        indent + QStringLiteral("Total: ") + CountText(counts.total),
        indent + QStringLiteral("Current Stock: ") + CountText(counts.currentStock),
        indent + QStringLiteral("Sold Stock: ") + CountText(counts.sold),
        indent + QStringLiteral("Deceased: ") + CountText(counts.deceased),
        indent + QStringLiteral("Other Breeder Records: ") + CountText(counts.otherBreeders) +
            QStringLiteral("*"),
    };
    // The font tag before the version is closed: left open, the viewer breaks the line after the label.
    const QString body =
        QStringLiteral("</table><p><b><font size = 2>Program Version:&nbsp;</font></b>") + GetAppVersion() +
        QStringLiteral("<br>") + QStringLiteral("<b>Platform:&nbsp;</b>") + HtmlText(PlatformName()) +
        QStringLiteral("  ( Logged in: ") + HtmlText(LoginUserName()) + QStringLiteral(" )") + QStringLiteral("<br>") +
        QStringLiteral("<b>Database File:&nbsp;</b>") + HtmlText(QDir::toNativeSeparators(app().dataFileName)) +
        QStringLiteral("<br>") + QStringLiteral("<b>Records -</b> ") + QStringLiteral("<br>") +
        lines.join(QStringLiteral("<br>")) +
        QStringLiteral("<br>* <font size = '1'>May include deceased or sold stock</font><font size = 2>") +
        GetNewsLink();
    // The closing tags end the font and paragraph that the body leaves open.
    return GetHeader(QStringLiteral("Program Information")) + body + QStringLiteral("</font></p></body></html>");
}

QString WriteProgramInfoPage()
{
    // Counting comes first: with no data file open it throws, and no page is written.
    const RecordCounts counts = CountRecordsByStatus();
    const QString path = HomePageFolder() + QStringLiteral("info.htm");
    WriteHomePage(path, ProgramInfoPage(counts));
    return path;
}

QString NewsPageAddress()
{
    return settingText(QStringLiteral("Options/News Page"));
}

QString SocialMediaPageAddress()
{
    return settingText(QStringLiteral("Options/Social Media Page"));
}

QString GetNewsLink()
{
    // The address sits inside a single-quoted attribute; HtmlText turns any apostrophe into &#39;
    // so it cannot end the attribute.
    return QStringLiteral("<p><a target='_self' href='") + HtmlText(NewsPageAddress()) +
           QStringLiteral("'>Click here</a></b> to display the") +
           QStringLiteral(" latest news on updates, bug fixes and tips to help you do more with your program "
                          "(requires Internet connection).</font></p>");
}

QString FillNewsPage()
{
    const QString address = SocialMediaPageAddress().trimmed();
    if (address.isEmpty())
        return QStringLiteral("no address of the news page is set.");
    // Strict mode makes an address with characters not allowed in a URL invalid instead of
    // silently correcting it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("its address is not a web address: ") + address;
    if (!app().opener().openUrl(url))
        return QStringLiteral("no web browser could open ") + address + QLatin1Char('.');
    // An empty text means the browser took the address; GetNews then shows nothing.
    return {};
}

void GetNews(bool online)
{
    // When offline, FillNewsPage is never called, so no browser is started.
    const QString why = online ? FillNewsPage() : QStringLiteral("this computer is not connected to the Internet.");
    if (!why.isEmpty())
        MsgBox(QStringLiteral("Brevalon could not open the program news page: ") + why, Prompt::Buttons::Ok,
               Prompt::Icon::Information, QStringLiteral("Program News"));
}
