#include "mainwindow/Calendar.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Schema.h"
#include "core/TextFile.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "mainwindow/ProgramInfo.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlQuery>
#include <QThreadPool>
#include <QStringBuilder>
#include <algorithm>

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

// The date a column holds; nothing when it is empty. A text that is no date is an error.
std::optional<QDate> columnDate(const QVariant& value, const char* column)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    const QDate date = ReadDate(value);
    if (!date.isValid())
        throw AppError(kTypeMismatch, QStringLiteral("Type mismatch: %1 holds \"%2\", which is no date")
                                          .arg(QLatin1String(column), value.toString()));
    return date;
}

bool isTrueFlag(const QVariant& value)
{
    return !value.isNull() && value.toDouble() == -1;
}

bool isEmptyColumn(const QVariant& value)
{
    return value.isNull() || value.toString().isEmpty();
}

// The dam as the mating pages name her: prefix, name and suffix; the suffix keeps its stored form.
QString fullName(const QVariant& prefix, const QVariant& name, const QVariant& suffix)
{
    return (DecodeQuote(prefix.toString()) + QLatin1Char(' ') + DecodeQuote(name.toString()) + QLatin1Char(' ') +
            suffix.toString())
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
    app().dbMain->forEachRow(
        QStringLiteral("SELECT b.Due, b.Mated, b.Born, b.numBoars, b.NumSows, b.numUndefined, b.Sow, "
                       "t.prefix, t.suffix, t.sold, t.deceased FROM Breeding b LEFT JOIN tree t ON t.id = "
                       "(SELECT d.id FROM tree d WHERE d.name = b.Sow ORDER BY d.id LIMIT 1) WHERE ") +
            column + QStringLiteral(" >= ? AND b.Unsuccessful <> 1"),
        {from.toString(Qt::ISODate)}, [&](const QSqlQuery& r) {
            const QString matings = QStringLiteral(" Matings: ") % fullName(r.value(7), r.value(6), r.value(8));
            const bool anyOffspring = !isEmptyColumn(r.value(4)) || !isEmptyColumn(r.value(5));
            const auto offspring = [&](int d) { return (d != 0 && !isEmptyColumn(r.value(3))) || anyOffspring; };

            if (const auto born = columnDate(r.value(2), "Born")) {
                addEvent(items, *born, matings, QLatin1String(" - Gave Birth"));
                if (!isTrueFlag(r.value(10)) && !isTrueFlag(r.value(9)))
                    addEvent(items, born->addDays(days.rebreed), matings, QLatin1String(" - Can rebreed"));
                if (offspring(days.wean))
                    addEvent(items, born->addDays(days.wean), matings, QLatin1String(" - Wean offspring"));
                if (offspring(days.tag))
                    addEvent(items, born->addDays(days.tag), matings, QLatin1String(" - Band/tag offspring"));
            } else {
                if (const auto due = columnDate(r.value(0), "Due"))
                    addEvent(items, *due, matings, QLatin1String(" - Birth Due"));
                if (days.nestBox != 0) {
                    // A mating without a mated date has no nest-box day.
                    if (const auto mated = columnDate(r.value(1), "Mated"))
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
    app().dbMain->forEachRow(
        (treatments ? QStringLiteral("SELECT duedate, name, vaccination FROM vaccinations")
                    : QStringLiteral("SELECT duedate, reminder FROM reminders")) +
            QStringLiteral(" WHERE ") + column + QStringLiteral(" >= ? AND done = 'n'"),
        {from.toString(Qt::ISODate)}, [&](const QSqlQuery& r) {
            const auto due = columnDate(r.value(0), "DueDate");
            if (!due || *due >= end)
                return;
            if (treatments)
                addEvent(items, *due,
                         QString(QStringLiteral(" Health: ") % DecodeQuote(r.value(1).toString()) %
                                 QStringLiteral(" - ") % DecodeQuote(r.value(2).toString())));
            else
                addEvent(items, *due, QString(QStringLiteral("Reminder: ") % DecodeQuote(r.value(1).toString())));
        });
}

// Animals of the current stock born since from; an empty flag counts as neither value.
void addBirthdays(QStringList& items, const QString& dateColumn, const QDate& from)
{
    const QString column = Schema::quoted(dateColumn);
    app().dbMain->forEachRow(
        QStringLiteral("SELECT dob, name FROM tree WHERE ") + column +
            QStringLiteral(" >= ? AND deceased <> -1 AND sold <> -1 AND owner = -1"),
        {from.toString(Qt::ISODate)}, [&](const QSqlQuery& r) {
            if (const auto dob = columnDate(r.value(0), "DOB"))
                addEvent(items, *dob, QString(QStringLiteral("Birthday: ") % DecodeQuote(r.value(1).toString())));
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

QStringList GetAllCalendarDates(const QDate& breedingFrom)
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
    SortCalendarItems(items);
    return items;
}

namespace {

// A text as a case-insensitive comparison reads it: each code point simply case folded, so that
// comparing two folded texts exactly gives the same order without folding them again each time.
QString foldedText(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            out[i] = QChar(QChar::highSurrogate(f));
            out[++i] = QChar(QChar::lowSurrogate(f));
        } else {
            out[i] = QChar(c).toCaseFolded();
        }
    }
    return folded;
}

} // namespace

void SortCalendarItems(QStringList& items)
{
    // The keys are read once as numbers and the texts folded once; the texts decide only within a day.
    struct Keyed {
        int day;
        qsizetype index;
    };
    std::vector<Keyed> order;
    order.reserve(items.size());
    std::vector<QString> texts;
    texts.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QStringView key = QStringView(items[i]).left(10);
        int day = 0;
        for (QChar c : key) {
            if (c.isDigit())
                day = day * 10 + c.digitValue();
        }
        order.push_back({key.size() == 10 ? day : 0, i});
        texts.push_back(foldedText(QStringView(items[i]).mid(10)));
    }
    std::stable_sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.day != b.day)
            return a.day < b.day;
        return QStringView(texts[size_t(a.index)]).compare(QStringView(texts[size_t(b.index)])) < 0;
    });
    QStringList sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : order)
        sorted.append(std::move(items[k.index]));
    items = std::move(sorted);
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

QString calendarPage(const PageFrame& frame, const QStringList& items, const QDate& shownUntil, const QDate& moreFrom,
                     bool lineBlocks, const QDate& shownFrom = {})
{
    const QDate now = frame.now;
    const QDate allFrom = now.addDays(-13);
    const QDate firstShown = shownFrom.isValid() && shownFrom > allFrom ? std::min(shownFrom, now) : allFrom;
    const QLocale locale;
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
            previousKey = key.toString();
            date = keyDate(key);
            if (shownUntil.isValid() && date > shownUntil) {
                more = true;
                break;
            }
            title = date == now ? QStringLiteral("TODAY<a name='today'></a>")
                                : locale.toString(date, QStringLiteral("dddd MMMM d, yyyy"));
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

std::optional<QString> WriteCalendarPage(const QStringList& items)
{
    try {
        WriteHomePageIcons();
        const QString path = HomePageFolder() + QStringLiteral("calendar.htm");
        WriteHomePage(path, CalendarPage(items));
        return path;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

namespace {

// One write at a time, in the order asked, below the window's thread; waited for at exit.
QThreadPool& calendarWriter()
{
    struct Writer {
        Writer()
        {
            pool.setMaxThreadCount(1);
            pool.setThreadPriority(QThread::IdlePriority);
        }
        QThreadPool pool;
    };
    static Writer writer;
    return writer.pool;
}

} // namespace

std::optional<QString> WriteCalendarPageLater(const QStringList& items)
{
    try {
        WriteHomePageIcons();
    } catch (const AppError&) {
        return std::nullopt;
    }
    const QString folder = HomePageFolder();
    const QString path = folder + QStringLiteral("calendar.htm");
    calendarWriter().start([frame = pageFrame(), items, path] {
        try {
            if (!WriteTextLines(path, {calendarPage(frame, items, QDate(), QDate(), false)}))
                throw AppError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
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

void WaitForCalendarPage()
{
    calendarWriter().waitForDone();
}

std::optional<QString> WriteCalendarPage()
{
    return WriteCalendarPage(CalendarItems());
}
