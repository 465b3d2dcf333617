#include "mainwindow/Calendar.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/NameRows.h"
#include "core/Schema.h"
#include "core/TextFile.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "mainwindow/ProgramInfo.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QThreadPool>
#include <QStringBuilder>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kTypeMismatch = 13;

QDate today()
{
    return app().clock().today();
}

struct DayCounts {
    int nestBox = 0, rebreed = 0, wean = 0, tag = 0;
};

DayCounts dayCounts()
{
    DayCounts d;
    if (const auto& user = app().currentUser) {
        d.nestBox = user->NestBox;
        d.rebreed = user->Rebreed;
        d.wean = user->Wean;
        d.tag = user->Tag;
    }
    return d;
}

// The columns are read through SQLite's own interface: a large herd's year gives tens of thousands
// of rows, and a QVariant per value cost more than the rest of the gathering.

// The text of a column, as stored; a number as SQLite writes it.
QString columnString(sqlite3_stmt* row, int column)
{
    return QString::fromUtf8(ColumnText(row, column));
}

// Four or two ASCII digits at text[at...] as a number, or -1.
int digitsAt(QByteArrayView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The date a column holds; nothing when it is empty. A text that is no date is an error, and so is
// a number.
std::optional<QDate> columnDate(sqlite3_stmt* row, int column, const char* name)
{
    const int type = sqlite3_column_type(row, column);
    if (type == SQLITE_NULL)
        return std::nullopt;
    const QByteArrayView text = ColumnText(row, column);
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const QByteArrayView trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        // The stored form "yyyy-MM-dd" read at once; anything else as ReadDate reads it.
        if (trimmed.size() == 10 && trimmed[4] == '-' && trimmed[7] == '-') {
            const QDate date(digitsAt(trimmed, 0, 4), digitsAt(trimmed, 5, 2), digitsAt(trimmed, 8, 2));
            if (date.isValid() && date.year() > 0)
                return date;
        }
        const QDate date = ReadDate(QVariant(QString::fromUtf8(trimmed)));
        if (date.isValid())
            return date;
    }
    throw AppError(kTypeMismatch, QStringLiteral("Type mismatch: %1 holds \"%2\", which is no date")
                                      .arg(QLatin1String(name), QString::fromUtf8(text)));
}

bool isTrueFlag(sqlite3_stmt* row, int column)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(row, column) == -1;
    case SQLITE_FLOAT:
        return sqlite3_column_double(row, column) == -1;
    default:
        return ColumnText(row, column).toByteArray().toDouble() == -1;
    }
}

bool isEmptyColumn(sqlite3_stmt* row, int column)
{
    const int type = sqlite3_column_type(row, column);
    return type == SQLITE_NULL || ((type == SQLITE_TEXT || type == SQLITE_BLOB) && sqlite3_column_bytes(row, column) == 0);
}

// The dam as the mating pages name her: prefix, name and suffix; the suffix keeps its stored form.
QString fullName(sqlite3_stmt* row, int prefix, int name, int suffix)
{
    return (DecodeQuote(columnString(row, prefix)) + QLatin1Char(' ') + DecodeQuote(columnString(row, name)) +
            QLatin1Char(' ') + columnString(row, suffix))
        .trimmed();
}

// Writes the ten characters of a date's key at out.
void writeKey(QChar* out, const QDate& date)
{
    const auto digits = [&](int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            out[i] = QLatin1Char(char('0' + value % 10));
        out += count;
    };
    digits(date.year(), 4);
    *out++ = QLatin1Char('/');
    digits(date.month(), 2);
    *out++ = QLatin1Char('/');
    digits(date.day(), 2);
}

// One item made in one piece: a large herd gives tens of thousands of them. A date beyond the
// four-digit years (a day count added to an absurd date) is an error.
void addEvent(QStringList& items, const QDate& date, QStringView text, QLatin1String suffix = {})
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw AppError(kTypeMismatch, QStringLiteral("Type mismatch: an event falls on no calendar day"));
    QString item(10 + text.size() + suffix.size(), Qt::Uninitialized);
    QChar* out = item.data();
    writeKey(out, date);
    out += 10;
    std::copy(text.begin(), text.end(), out);
    out += text.size();
    for (char c : suffix)
        *out++ = QLatin1Char(c);
    AddCalendarEvent(items, item);
}

void addMatingEvents(QStringList& items, const QString& dateColumn, const QDate& from)
{
    const QString column = QStringLiteral("b.") + Schema::quoted(dateColumn);
    // The dam's first row of tree gives her prefix, suffix and flags. An unsuccessful mating, or one
    // whose outcome is empty, gives no events.
    const DayCounts days = dayCounts();
    ForEachRawRow(*app().dbMain,
        QStringLiteral("SELECT b.Due, b.Mated, b.Born, b.numBoars, b.NumSows, b.numUndefined, b.Sow, "
                       "t.prefix, t.suffix, t.sold, t.deceased FROM Breeding b LEFT JOIN tree t ON t.id = "
                       "(SELECT d.id FROM tree d WHERE d.name = b.Sow ORDER BY d.id LIMIT 1) WHERE ") +
            column + QStringLiteral(" >= ? AND b.Unsuccessful <> 1"),
        {from.toString(Qt::ISODate)}, [&](sqlite3_stmt* r) {
            const QString matings = QStringLiteral(" Matings: ") % fullName(r, 7, 6, 8);
            const bool anyOffspring = !isEmptyColumn(r, 4) || !isEmptyColumn(r, 5);
            const auto offspring = [&](int d) { return (d != 0 && !isEmptyColumn(r, 3)) || anyOffspring; };

            if (const auto born = columnDate(r, 2, "Born")) {
                addEvent(items, *born, matings, QLatin1String(" - Gave Birth"));
                if (!isTrueFlag(r, 10) && !isTrueFlag(r, 9))
                    addEvent(items, born->addDays(days.rebreed), matings, QLatin1String(" - Can rebreed"));
                if (offspring(days.wean))
                    addEvent(items, born->addDays(days.wean), matings, QLatin1String(" - Wean offspring"));
                if (offspring(days.tag))
                    addEvent(items, born->addDays(days.tag), matings, QLatin1String(" - Band/tag offspring"));
            } else {
                if (const auto due = columnDate(r, 0, "Due"))
                    addEvent(items, *due, matings, QLatin1String(" - Birth Due"));
                if (days.nestBox != 0) {
                    // A mating without a mated date has no nest-box day.
                    if (const auto mated = columnDate(r, 1, "Mated"))
                        addEvent(items, mated->addDays(days.nestBox), matings, QLatin1String(" - Prepare nestbox"));
                }
            }
        });
}

// Treatments and reminders: open ones due within the coming year.
void addDueEvents(QStringList& items, const QString& table, const QString& dateColumn, const QDate& from)
{
    const bool treatments = table == QLatin1String("Vaccinations");
    const QString column = Schema::quoted(dateColumn);
    const QDate end = today().addDays(365);
    ForEachRawRow(*app().dbMain,
        (treatments ? QStringLiteral("SELECT duedate, name, vaccination FROM vaccinations")
                    : QStringLiteral("SELECT duedate, reminder FROM reminders")) +
            QStringLiteral(" WHERE ") + column + QStringLiteral(" >= ? AND done = 'n'"),
        {from.toString(Qt::ISODate)}, [&](sqlite3_stmt* r) {
            const auto due = columnDate(r, 0, "DueDate");
            if (!due || *due >= end)
                return;
            if (treatments)
                addEvent(items, *due,
                         QString(QStringLiteral(" Health: ") % DecodeQuote(columnString(r, 1)) %
                                 QStringLiteral(" - ") % DecodeQuote(columnString(r, 2))));
            else
                addEvent(items, *due, QString(QStringLiteral("Reminder: ") % DecodeQuote(columnString(r, 1))));
        });
}

// Animals of the current stock born since from; an empty flag counts as neither value.
void addBirthdays(QStringList& items, const QString& dateColumn, const QDate& from)
{
    const QString column = Schema::quoted(dateColumn);
    ForEachRawRow(*app().dbMain,
        QStringLiteral("SELECT dob, name FROM tree WHERE ") + column +
            QStringLiteral(" >= ? AND deceased <> -1 AND sold <> -1 AND owner = -1"),
        {from.toString(Qt::ISODate)}, [&](sqlite3_stmt* r) {
            if (const auto dob = columnDate(r, 0, "DOB"))
                addEvent(items, *dob, QString(QStringLiteral("Birthday: ") % DecodeQuote(columnString(r, 1))));
        });
}

// The date of a key the calendar made.
QDate keyDate(QStringView key)
{
    return QDate(key.mid(0, 4).toInt(), key.mid(5, 2).toInt(), key.mid(8, 2).toInt());
}

QLatin1String iconOf(const QString& item)
{
    if (item.contains(QLatin1String("Birthday")))
        return QLatin1String("icons/birthday.gif");
    if (item.contains(QLatin1String("Health")))
        return QLatin1String("icons/health.gif");
    if (item.contains(QLatin1String("Matings")))
        return QLatin1String("icons/breeding.gif");
    return QLatin1String("icons/reminder.gif");
}

} // namespace

QString CalendarKey(const QDate& date)
{
    QString key(10, Qt::Uninitialized);
    writeKey(key.data(), date);
    return key;
}

void AddCalendarEvent(QStringList& items, const QString& item)
{
    items.append(item);
}

void GetCalendarEvent(QStringList& items, const QDate& from, const QString& table, const QString& field)
{
    const Schema::Column* column = Schema::findColumn(table, field);
    if (!column)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("No calendar events in %1.%2").arg(table, field));
    if (table == QLatin1String("Breeding"))
        addMatingEvents(items, column->name, from);
    else if (table == QLatin1String("Vaccinations") || table == QLatin1String("Reminders"))
        addDueEvents(items, table, column->name, from);
    else if (table == QLatin1String("tree"))
        addBirthdays(items, column->name, from);
    else
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("No calendar events in %1").arg(table));
}

void GetBackupReminders(QStringList& items)
{
    const QDate next = today().addMonths(1);
    AddCalendarEvent(items, CalendarKey(QDate(next.year(), next.month(), 1)) + kBackupReminderText);
}

QStringList GatherCalendarItems(const QDate& breedingFrom)
{
    QStringList items;
    AddCalendarEvent(items, CalendarKey(today()));
    try {
        if (app().dbMain && app().dbMain->isOpen()) {
            const QDate monthBack = today().addDays(-31);
            GetCalendarEvent(items, breedingFrom, QStringLiteral("Breeding"), QStringLiteral("Due"));
            GetCalendarEvent(items, monthBack, QStringLiteral("Vaccinations"), QStringLiteral("DueDate"));
            GetCalendarEvent(items, monthBack, QStringLiteral("Reminders"), QStringLiteral("DueDate"));
            GetCalendarEvent(items, monthBack, QStringLiteral("tree"), QStringLiteral("DOB"));
        }
        GetBackupReminders(items);
    } catch (const AppError& e) {
        WriteErrorLog(QStringLiteral("Find Calendar Event Error: ") + QString::number(e.number()) +
                      QLatin1Char(' ') + e.description());
    }
    return items;
}

QStringList GetAllCalendarDates(const QDate& breedingFrom)
{
    QStringList items = GatherCalendarItems(breedingFrom);
    SortCalendarItems(items);
    return items;
}

namespace {

// The code unit at i of text as simple case folding gives it (a surrogate pair folded as one).
char16_t foldedAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::highSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1].unicode())));
    if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate())
        return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(text[i - 1].unicode(), c)));
    return QChar(c).toCaseFolded().unicode();
}

// Compares two texts as their case-folded copies compare, without making the copies: folding keeps
// every text's length, so the texts are compared unit by unit.
int compareFolded(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i] && a[i].unicode() < 0x80)
            continue;
        const char16_t x = foldedAt(a, i);
        const char16_t y = foldedAt(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

namespace {

// The key's digits as one number (ten of them overflow an int); 0 for an item shorter than a key.
qint64 keyDay(const QString& item)
{
    const QStringView key = QStringView(item).left(10);
    qint64 day = 0;
    for (QChar c : key) {
        if (c.isDigit())
            day = day * 10 + c.digitValue();
    }
    return key.size() == 10 ? day : 0;
}

// Sorts items[from, to) in place; the texts decide only within a day. A sort that givenUp ends
// (asked every few thousand comparisons) throws CalendarPageGivenUp and leaves the items as they were.
void sortRange(QStringList& items, qsizetype from, qsizetype to, const std::function<bool()>& givenUp = {})
{
    struct Keyed {
        qint64 day;
        qsizetype index;
    };
    std::vector<Keyed> order;
    order.reserve(size_t(to - from));
    for (qsizetype i = from; i < to; ++i)
        order.push_back({keyDay(items[i]), i});
    unsigned compared = 0;
    std::stable_sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
        if (givenUp && (++compared & 0xFFF) == 0 && givenUp())
            throw CalendarPageGivenUp();
        if (a.day != b.day)
            return a.day < b.day;
        return compareFolded(QStringView(items[a.index]).mid(10), QStringView(items[b.index]).mid(10)) < 0;
    });
    std::vector<QString> sorted;
    sorted.reserve(order.size());
    for (const Keyed& k : order)
        sorted.push_back(std::move(items[k.index]));
    std::move(sorted.begin(), sorted.end(), items.begin() + from);
}

} // namespace

void SortCalendarItems(QStringList& items)
{
    sortRange(items, 0, items.size());
}

qsizetype SortCalendarItemsUntil(QStringList& items, const QDate& last)
{
    const qint64 limit = keyDay(CalendarKey(last));
    const auto rest = std::stable_partition(items.begin(), items.end(),
                                            [limit](const QString& item) { return keyDay(item) <= limit; });
    const qsizetype head = rest - items.begin();
    sortRange(items, 0, head);
    return head;
}

void SortCalendarItemsFrom(QStringList& items, qsizetype from, const std::function<bool()>& givenUp)
{
    sortRange(items, from, items.size(), givenUp);
}

namespace {

// The page from the head on (lineBlocks: each event after a day's first one in a block of its own,
// not after a line break); with shownUntil valid, the days after it are left out and, when there
// are any, a "More" link ends the page. moreFrom (when valid) gets an anchor "more" before its day.
// What a page reads of the program's state, taken on the window's thread: a worker builds the
// rest.
struct PageFrame {
    QDate now;
    QString head; // the head and the range line with its "Go to today" link
};

PageFrame pageFrame()
{
    const QDate now = today();
    return {now, GetHeader(QStringLiteral("Calendar")) % QLatin1String("</table><br><p><b>Calendar:</b>&nbsp;") %
                     FormatShortDate(now.addDays(-14)) % QLatin1String(" to ") % FormatShortDate(now.addDays(365)) %
                     QLatin1String("<br>") % QLatin1String("<a href='#today'>") % QLatin1String("Go to today") %
                     QLatin1String("</a></font>")};
}

// Set when the program ends: a page still being written then is given up, and the file keeps the
// previous page whole (the next start writes it anew).
std::atomic_bool pageWritingStopped{false};

// The newest page handed over for each file. A page handed over earlier is given up when its turn
// has passed, so that a herd closed or replaced, or settings changed, never write their page over
// the newer one; the last page handed over is the one the file keeps.
QMutex pageTurnsLock;
QHash<QString, quint64> pageTurns;
// Held while a page file is replaced, from the last look at its turn on.
QMutex pageFileLock;
std::atomic_int pagesWritten{0};

quint64 nextPageTurn(const QString& path)
{
    const QMutexLocker lock(&pageTurnsLock);
    return ++pageTurns[path];
}

bool isPageTurn(const QString& path, quint64 turn)
{
    const QMutexLocker lock(&pageTurnsLock);
    return pageTurns.value(path) == turn;
}

// The standard ones: a thread sanitizer follows their waits, not Qt's.
std::mutex holdLock;
std::condition_variable holdEnded;
bool writerHeld = false;


QString calendarPage(const PageFrame& frame, const QStringList& items, const QDate& shownUntil, const QDate& moreFrom,
                     bool lineBlocks, const QDate& shownFrom = {}, const std::function<bool()>& givenUp = {})
{
    const QDate now = frame.now;
    const QDate allFrom = now.addDays(-13);
    const QDate firstShown = shownFrom.isValid() && shownFrom > allFrom ? std::min(shownFrom, now) : allFrom;
    const QLocale words = QLocale::c(); // day and month names in the program's English, whatever the desktop
    // The head and the range line, then one table per day.
    QString page = frame.head;
    if (firstShown > allFrom)
        page += QLatin1String("<br><a href='") % kCalendarEarlierLink % QLatin1String("'>Earlier days</a>");
    QString previousTitle;
    QString previousKey;
    QDate date;
    QString title;
    bool more = false;
    bool marked = false;
    for (const QString& item : items) {
        const QStringView key = QStringView(item).left(10);
        if (key != previousKey) {
            if (givenUp && givenUp())
                throw CalendarPageGivenUp();
            previousKey = key.toString();
            date = keyDate(key);
            if (shownUntil.isValid() && date > shownUntil) {
                more = true;
                break;
            }
            title = date == now ? QStringLiteral("TODAY<a name='today'></a>")
                                : words.toString(date, QStringLiteral("dddd MMMM d, yyyy"));
        }
        if (date >= firstShown) {
            // The colour is opened again after the bold title: the viewer ends it with the bold.
            const QLatin1String font = date == now  ? QLatin1String("<font color='#FF0000'>")
                                       : date < now ? QLatin1String("<font color='#800080'>")
                                                    : QLatin1String("<font color='#0000FF'>");
            if (title != previousTitle) {
                page += QLatin1String("<br>");
                if (!marked && moreFrom.isValid() && date >= moreFrom) {
                    marked = true;
                    page += QLatin1String("<a name='more'></a>");
                }
                page += QLatin1String("</td></tr></table><br><table border='1' ") %
                        (date == now ? QLatin1String("bgcolor='#FFFF99'") : QLatin1String("bgcolor='#FFFFFF'")) %
                        QLatin1String(" width='100%'><tr><td width='100%'>") % QLatin1String("<b>") %
                        QLatin1String("<font size = '2'>") % font % title % QLatin1String("</b>") % font %
                        QLatin1String("<br>");
            } else {
                page += (lineBlocks ? QLatin1String("<div>") : QLatin1String("<br>")) % font;
            }
            page += QLatin1String("<img border='0'  ") % QLatin1String("src =") % iconOf(item) % QLatin1String(" >") %
                    QLatin1String("  ");
            AppendHtmlText(page, QStringView(item).mid(10));
            page += QLatin1String("</font>");
            if (lineBlocks && title == previousTitle)
                page += QLatin1String("</div>");
        }
        previousTitle = title;
    }
    if (more)
        page += QLatin1String("</td></tr></table><br><a href='") % kCalendarMoreLink % QLatin1String("'>More</a>");
    page += QLatin1String("</p>") % QLatin1String("</font></p></body></html>");
    return page;
}

} // namespace

QString CalendarPage(const QStringList& items)
{
    return calendarPage(pageFrame(), items, QDate(), QDate(), false);
}

QString CalendarPage(const QStringList& items, const QDate& shownUntil, const QDate& moreFrom, const QDate& shownFrom)
{
    // Each line its own block: the viewer reads a day of many lines joined by line breaks in a
    // time that grows with the square of its length.
    return calendarPage(pageFrame(), items, shownUntil, moreFrom, true, shownFrom);
}

QDate CalendarPageStart(const QStringList& items)
{
    const QDate now = today();
    const QDate allFrom = now.addDays(-13);
    // The past events per day, nearest day last.
    QVector<std::pair<QDate, qsizetype>> days;
    QStringView previousKey;
    bool counted = false; // the day of the item is one of the past days shown
    for (const QString& item : items) {
        const QStringView key = QStringView(item).left(10);
        if (key != previousKey) {
            previousKey = key;
            const QDate date = keyDate(key);
            if (date >= now)
                break;
            counted = date >= allFrom;
            if (counted)
                days.append({date, 0});
        }
        if (counted)
            ++days.last().second;
    }
    QDate from = now;
    qsizetype shown = 0;
    for (auto day = days.crbegin(); day != days.crend(); ++day) {
        shown += day->second;
        if (shown > kCalendarPageEvents && from != now)
            break;
        from = day->first;
    }
    return days.isEmpty() || from == days.first().first ? allFrom : from;
}

QDate CalendarPageEnd(const QStringList& items, const QDate& after)
{
    const QDate last = after.addDays(kCalendarPageDays);
    // The past days of the first page are counted apart (CalendarPageStart). Items of one day are
    // neighbours: the page ends with the day on which the count is reached.
    const QDate from = after == today() ? today() : after.addDays(1);
    qsizetype shown = 0;
    QDate date;
    QStringView previousKey;
    for (const QString& item : items) {
        const QStringView key = QStringView(item).left(10);
        if (key != previousKey) {
            previousKey = key;
            if (shown >= kCalendarPageEvents && date >= after)
                return date;
            date = keyDate(key);
            if (date > last)
                return last;
        }
        if (date >= from)
            ++shown;
    }
    return last;
}

QStringList CalendarItems()
{
    return GetAllCalendarDates(today().addDays(-31 - dayCounts().rebreed));
}

QStringList UnsortedCalendarItems()
{
    return GatherCalendarItems(today().addDays(-31 - dayCounts().rebreed));
}

std::optional<QString> WriteCalendarPage(const QStringList& items)
{
    try {
        WriteHomePageIcons();
        const QString path = HomePageFolder() + QStringLiteral("calendar.htm");
        const QString page = CalendarPage(items);
        // Pages handed to the writer before this one are given up.
        nextPageTurn(path);
        const QMutexLocker lock(&pageFileLock);
        WriteHomePage(path, page);
        ++pagesWritten;
        return path;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

namespace {

// The writer's thread yields to the window's (nice 10), but is never put in the idle class: the
// program's end waits for it, and a thread of that class gets next to no processor time while the
// machine is busy (a logout, when every program ends at once). An ordinary user cannot take a
// thread out of that class again, so it is not entered at all.
void yieldToTheWindow()
{
    constexpr int kWriterNice = 10;
    const pid_t self = ::gettid();
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id_t(self));
    if (errno == 0 && nice < kWriterNice)
        ::setpriority(PRIO_PROCESS, id_t(self), kWriterNice);
}

// One write at a time, in the order asked, below the window's thread; waited for at exit.
QThreadPool& calendarWriter()
{
    struct Writer {
        Writer() { pool.setMaxThreadCount(1); }
        // The program ends: a page not begun is not written, one being written is given up.
        ~Writer()
        {
            pageWritingStopped = true;
            HoldCalendarWriter(false);
            pool.clear();
            pool.waitForDone();
        }
        QThreadPool pool;
    };
    static Writer writer;
    return writer.pool;
}

} // namespace

std::optional<QString> WriteCalendarPageLater(const QStringList& items, qsizetype sortedUntil)
{
    try {
        WriteHomePageIcons();
    } catch (const AppError&) {
        return std::nullopt;
    }
    const QString path = HomePageFolder() + QStringLiteral("calendar.htm");
    const quint64 turn = nextPageTurn(path);
    // The worker reads nothing of the program's state: the herd, its settings and the date form
    // may change on the window's thread while it writes. All it uses is taken here.
    calendarWriter().start([frame = pageFrame(), items, sortedUntil, path, turn] {
        yieldToTheWindow();
        const auto givenUp = [&] {
            return pageWritingStopped.load(std::memory_order_relaxed) || !isPageTurn(path, turn);
        };
        try {
            {
                std::unique_lock lock(holdLock);
                holdEnded.wait(lock, [] { return !writerHeld; });
            }
            if (givenUp())
                return;
            QStringList all = items;
            if (sortedUntil >= 0 && sortedUntil < all.size())
                SortCalendarItemsFrom(all, sortedUntil, givenUp);
            const QString page = calendarPage(frame, all, QDate(), QDate(), false, QDate(), givenUp);
            const QMutexLocker lock(&pageFileLock);
            if (givenUp())
                return;
            if (!WriteTextLines(path, {page}))
                throw AppError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
            ++pagesWritten;
        } catch (const CalendarPageGivenUp&) {
        } catch (const AppError& e) {
            // The log is the window thread's.
            if (QCoreApplication* qapp = QCoreApplication::instance())
                QMetaObject::invokeMethod(qapp, [text = e.logText(QStringLiteral("Writing the calendar page: "))] {
                    WriteErrorLog(text);
                }, Qt::QueuedConnection);
        }
    });
    return path;
}

void GiveUpCalendarPages()
{
    nextPageTurn(HomePageFolder() + QStringLiteral("calendar.htm"));
}

void WaitForCalendarPage()
{
    calendarWriter().waitForDone();
}

void HoldCalendarWriter(bool held)
{
    const std::lock_guard lock(holdLock);
    writerHeld = held;
    if (!held)
        holdEnded.notify_all();
}

int CalendarPagesWritten()
{
    return pagesWritten.load();
}

std::optional<QString> WriteCalendarPage()
{
    return WriteCalendarPage(CalendarItems());
}
