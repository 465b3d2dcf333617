#include "mainwindow/ui/HomePage.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/ui/OwnFileBrowser.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/ProgramInfo.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/DocumentPrinter.h"

namespace {

// A browser that can be handed the text to show for one address: the calendar file holds the
// whole year, which would take the viewer seconds to lay out, while the page shown holds weeks.
class PageBrowser : public OwnFileBrowser {
public:
    using OwnFileBrowser::OwnFileBrowser;

    QUrl shownUrl;
    QString shownText;

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource && !shownUrl.isEmpty() && name.adjusted(QUrl::RemoveFragment) == shownUrl)
            return shownText;
        return OwnFileBrowser::loadResource(type, name);
    }
};

} // namespace

HomePage::HomePage(QWidget* parent) : TreePage(QStringLiteral("fmeMainInfo"), Background::White, parent)
{
    webLocal = new PageBrowser(this);
    webLocal->setOpenLinks(false);
    webLocal->setFrameShape(QFrame::NoFrame);
    PlaceControl(webLocal, QStringLiteral("webLocal"));
    connect(webLocal, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { webLocal_anchorClicked(url); });
    printHandler = [this] { printShownPage(); };
    // The calendar names animals: on view, it follows every change of the herd.
    connect(&appEvents(), &AppEvents::animalRenamedOrDeleted, this, [this] {
        if (isVisible() && !m_calendarPath.isEmpty() && webLocal->source() == QUrl::fromLocalFile(m_calendarPath))
            FillCalendar();
    });
}

void HomePage::navigate(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // The same address again would keep the old page: the file was rewritten, so read it anew.
    if (webLocal->source() == url)
        webLocal->reload();
    else
        webLocal->setSource(url);
}

void HomePage::FollowHerdCountry()
{
    const QString format = LocalWord(QStringLiteral("DateFormat"));
    if (!isVisible() || m_calendarDateFormat.isEmpty() || m_calendarDateFormat == format)
        return;
    if (webLocal->source() != QUrl::fromLocalFile(m_calendarPath))
        return; // the information page is on view: the calendar is built again when it is shown
    FillCalendar();
}

void HomePage::FillCalendar()
{
    m_calendarDateFormat = LocalWord(QStringLiteral("DateFormat"));
    // The first page's weeks are sorted now, the rest of the year when it is asked for.
    QStringList items = UnsortedCalendarItems();
    const qsizetype sorted = SortCalendarItemsUntil(items, app().clock().today().addDays(kCalendarPageDays));
    // The file holds the whole year: a large herd's takes a while to write, so it is written
    // beside the window, which shows its first weeks at once.
    const std::optional<QString> path = WriteCalendarPageLater(items, sorted);
    if (!path)
        return;
    m_calendarItems = std::move(items);
    m_calendarDay = app().clock().today();
    m_calendarSortedUntil = sorted;
    m_calendarPath = *path;
    m_calendarShownFrom = CalendarPageStart(m_calendarItems);
    m_calendarShownUntil = CalendarPageEnd(m_calendarItems, app().clock().today());
    showCalendar({});
    show();
}

bool HomePage::calendarOfToday()
{
    // Past midnight the events gathered yesterday are a day behind: the new day's are gathered
    // (and its first page shown) before a link of the old page is followed.
    if (m_calendarDay != app().clock().today())
        FillCalendar();
    return !m_calendarItems.isEmpty() && m_calendarDay == app().clock().today();
}

void HomePage::ShowMoreCalendar()
{
    if (!calendarOfToday())
        return;
    if (m_calendarSortedUntil < m_calendarItems.size()) {
        SortCalendarItemsFrom(m_calendarItems, m_calendarSortedUntil);
        m_calendarSortedUntil = m_calendarItems.size();
    }
    const QDate moreFrom = m_calendarShownUntil.addDays(1);
    m_calendarShownUntil = CalendarPageEnd(m_calendarItems, m_calendarShownUntil);
    showCalendar(moreFrom);
    webLocal->scrollToAnchor(QStringLiteral("more"));
}

void HomePage::ShowEarlierCalendar()
{
    if (!calendarOfToday())
        return;
    m_calendarShownFrom = QDate();
    showCalendar({});
}

void HomePage::showCalendar(const QDate& moreFrom)
{
    auto* browser = static_cast<PageBrowser*>(webLocal);
    browser->shownUrl = QUrl::fromLocalFile(m_calendarPath);
    browser->shownText = CalendarPage(m_calendarItems, m_calendarShownUntil, moreFrom, m_calendarShownFrom);
    navigate(m_calendarPath);
}

void HomePage::FillProgramInfo()
{
    const QString path = WriteProgramInfoPage();
    auto* tree = qobject_cast<frmTree*>(window());
    if (tree)
        tree->cboBreed_Click(); // the counting leaves the result list as the search box says
    navigate(path);
    if (tree)
        tree->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    show();
}

void HomePage::ShowDatabaseInfo()
{
    show();
    try {
        FillProgramInfo();
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Showing the program information: ")));
        // A disk that refused the page, or a drive that failed to read the herd, is said by its
        // cause alone, without a number.
        const bool inWords = e.number() == ErrorNumber::CannotWrite || e.number() == ErrorNumber::ReadFailed;
        if (e.number() == ErrorNumber::ReadFailed && app().dbMain && app().dbMain->readFailed())
            return; // the herd's own box has said it
        MsgBox(QStringLiteral("The program information could not be shown.\r\n") +
                   (inWords ? e.description() : QString::number(e.number()) + QStringLiteral(" - ") + e.description()),
               Prompt::Buttons::Ok, inWords ? Prompt::Icon::Exclamation : Prompt::Icon::Critical);
    }
}

void HomePage::ShowProgramNews()
{
    GetNews();
}

void HomePage::PrintPage()
{
    if (printHandler)
        printHandler();
}

void HomePage::printShownPage()
{
    const bool calendar = webLocal->source() == QUrl::fromLocalFile(m_calendarPath);
    PrintShownDocument(window(), *webLocal->document(),
                       calendar ? QStringLiteral("Calendar") : QStringLiteral("Program Information"));
}

void HomePage::webLocal_anchorClicked(const QUrl& url)
{
    if (url == QUrl(kCalendarMoreLink)) {
        ShowMoreCalendar();
        return;
    }
    if (url == QUrl(kCalendarEarlierLink)) {
        ShowEarlierCalendar();
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("javascript")) {
        if (url.path() == QLatin1String("printPage()"))
            PrintPage();
        return;
    }
    // An in-page link comes resolved against the page's own address.
    if (url.hasFragment() && (url.path().isEmpty() || url.adjusted(QUrl::RemoveFragment) ==
                                                          webLocal->source().adjusted(QUrl::RemoveFragment))) {
        webLocal->scrollToAnchor(url.fragment());
        return;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        OpenWithShell(url.toString());
}
