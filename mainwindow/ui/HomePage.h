#pragma once

#include "core/ui/TreePage.h"

#include <QDate>
#include <QStringList>
#include <QTextBrowser>
#include <functional>

// The home page: the calendar of coming events, or the program information, in a browser. The
// browser runs no script: the pages' "Print this page" and "Go to today" links, and web links (which
// open in the default browser), are handled here.
class HomePage : public TreePage {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    void loadPage() override { FillCalendar(); }
    // Builds the calendar page, shows it in the browser and makes the home page visible. When the
    // page cannot be written the previous page stays and nothing is said. "calendar.htm" holds every
    // day; the browser shows the coming weeks of it, and its "More" link the weeks after.
    void FillCalendar();
    // The herd's settings were read again: a calendar on view whose dates were written for another
    // country is built again, so its dates take the herd's form at once.
    void FollowHerdCountry();
    // The "More" link: the calendar shown goes on with the following weeks.
    void ShowMoreCalendar();
    // The "Earlier days" link: the calendar shown starts again 13 days back, the weeks shown kept.
    void ShowEarlierCalendar();
    // Counts the records, runs the search of the first value box again, shows the information page
    // and lays it over the Individual page. Throws AppError.
    void FillProgramInfo();
    // View > Database Information: shows the information page; a failure is reported and the window
    // goes on working.
    void ShowDatabaseInfo();
    // Help > Program News and the toolbar's News button.
    void ShowProgramNews();
    // "Print this page": runs printHandler.
    void PrintPage();

    QTextBrowser* webLocal;
    // Prints the page shown; by default through the program's printer chooser. Tests replace it.
    std::function<void()> printHandler;

private:
    QStringList m_calendarItems; // the events of the calendar shown
    qsizetype m_calendarSortedUntil = 0; // items from here on are later than the first page, unsorted
    QDate m_calendarShownFrom; // the first past day shown; invalid for all 13
    QDate m_calendarShownUntil;
    QString m_calendarPath;
    QString m_calendarDateFormat; // the herd's date form when the calendar was built
    QDate m_calendarDay; // the day the events were gathered for

private:
    void navigate(const QString& path);
    void showCalendar(const QDate& moreFrom);
    // True when the calendar holds the events of today, gathered anew when the day changed.
    bool calendarOfToday();
    void webLocal_anchorClicked(const QUrl& url);
    void printShownPage();
};
