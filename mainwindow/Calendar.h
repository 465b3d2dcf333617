#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The home page's calendar: what is coming up in the herd and what happened in the last two weeks,
// day by day. Each event is one item: a ten-character date key "yyyy/MM/dd" followed by the
// event's text. Sorted as text without regard to letter case, the items come out in date order and,
// within a day, today's item (the key alone) first, then treatments and mating events (their text
// starts with a blank), then birthdays, then reminders.

// The text of a reminder that the first day of every month brings.
inline const QString kBackupReminderText =
    QStringLiteral("Reminder: Backup your databases to removable media or your online archive");

// The ten-character key of a date of the years 1 to 9999.
QString CalendarKey(const QDate& date);

void AddCalendarEvent(QStringList& items, const QString& item);
// Adds the events of one table of the open data file ("Breeding", "Vaccinations", "Reminders" or
// "tree", exactly so) whose date column field lies on or after from. Throws AppError when the query
// fails or a date of a gathered row does not read.
void GetCalendarEvent(QStringList& items, const QDate& from, const QString& table, const QString& field);
// Adds the backup reminder on the first day of next month.
void GetBackupReminders(QStringList& items);
// Today's item and every event, sorted; matings whose due date lies on or after breedingFrom,
// treatments, reminders and birthdays from 31 days back. An error while gathering goes to the error
// log and ends the gathering: the items gathered so far make the calendar. With no data file open
// only today and the backup reminder are listed.
QStringList GetAllCalendarDates(const QDate& breedingFrom);
// The same events, in the order read.
QStringList GatherCalendarItems(const QDate& breedingFrom);
void SortCalendarItems(QStringList& items);
// Puts the items of days up to last first, sorted, and the later ones after them as they were: the
// first weeks of a large herd's year are shown before the rest is sorted. Returns how many are first.
qsizetype SortCalendarItemsUntil(QStringList& items, const QDate& last);
// Sorts items[from..]: after SortCalendarItemsUntil, from its count on, the whole list is sorted.
// When givenUp says so (asked now and then), the sort ends by throwing CalendarPageGivenUp.
struct CalendarPageGivenUp {};
void SortCalendarItemsFrom(QStringList& items, qsizetype from, const std::function<bool()>& givenUp = {});

// The whole page for sorted items: the head, the date range with its "Go to today" link, then one
// table per day from 13 days back on, each event a line with its picture.
QString CalendarPage(const QStringList& items);
// The home page shows the calendar a few weeks at a time; the file keeps every day. A page holds
// the days up to kCalendarPageDays ahead, fewer when they pass kCalendarPageEvents events.
constexpr int kCalendarPageDays = 27;
constexpr qsizetype kCalendarPageEvents = 200;
// The address of the link that shows the following weeks.
inline const QString kCalendarMoreLink = QStringLiteral("calendar:more");
// The address of the link that shows the past days a busy calendar leaves out at first.
inline const QString kCalendarEarlierLink = QStringLiteral("calendar:earlier");
// The page as the home page shows it: the same head and days as the whole page, but no day after
// shownUntil; when later days exist, a "More" link (kCalendarMoreLink) ends it. The first day on or
// after moreFrom (when valid) gets the anchor "more", where the previous page ended.
// Past days before shownFrom (when valid) are left out too, and an "Earlier days" link
// (kCalendarEarlierLink) stands above the first day shown.
QString CalendarPage(const QStringList& items, const QDate& shownUntil, const QDate& moreFrom = {},
                     const QDate& shownFrom = {});
// The first past day a first page shows: 13 days back, or later when the past days hold more than
// kCalendarPageEvents events (whole days, the nearest kept, yesterday always).
QDate CalendarPageStart(const QStringList& items);
// The last day of a shown page whose previous page ended with after (today for the first page):
// kCalendarPageDays later, or the first day from after on at whose end the page holds
// kCalendarPageEvents events from today or after on (the first page's past days are not counted).
QDate CalendarPageEnd(const QStringList& items, const QDate& after);

// Gathers the events and writes "calendar.htm" with its pictures into the home-page folder.
// Returns the page's path, or nothing when it could not be written (the previous page stays).
std::optional<QString> WriteCalendarPage();
// The same for events already gathered.
std::optional<QString> WriteCalendarPage(const QStringList& items);
// Writes "calendar.htm" for events already gathered on a worker thread of idle priority, so that a
// year of a large herd does not hold up the window; one write at a time, in order. The pictures are
// written at once. Returns the page's path, or nothing when the pictures could not be written.
// Items sorted only up to sortedUntil (SortCalendarItemsUntil) are sorted there first.
// The worker uses only what is taken on the calling thread (the items, the date form of the head,
// today), so the herd may be closed or its settings changed meanwhile. The page handed over last
// wins: one handed over earlier, or made obsolete by a WriteCalendarPage after it, is given up.
std::optional<QString> WriteCalendarPageLater(const QStringList& items, qsizetype sortedUntil = -1);
// Gives up the pages handed to WriteCalendarPageLater and not yet written: the herd they show
// was left.
void GiveUpCalendarPages();
// Waits until the page files handed to WriteCalendarPageLater are written or given up.
void WaitForCalendarPage();
// While held, the writer waits before each page it begins (tests: what the window does meanwhile).
void HoldCalendarWriter(bool held);
// How many calendar page files have been written (given-up pages not counted).
int CalendarPagesWritten();
// The events of the calendar as the home page gathers them.
QStringList CalendarItems();
// The same, in the order read.
QStringList UnsortedCalendarItems();
