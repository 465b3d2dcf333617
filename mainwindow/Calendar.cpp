#include "mainwindow/Calendar.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "mainwindow/ProgramInfo.h"

#include <QLocale>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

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

void addEvent(QStringList& items, const QDate& date, const QString& text)
{
    AddCalendarEvent(items, CalendarKey(date) + text);
}

void addMatingEvents(QStringList& items, const QString& dateColumn, const QDate& from)
{
    const QString column = QStringLiteral("b.") + Schema::quoted(dateColumn);
    // The dam's first row of tree gives her prefix, suffix and flags.
    const auto damColumn = [](const char* c) {
        return QStringLiteral("(SELECT t.%1 FROM tree t WHERE t.name = b.Sow ORDER BY t.id LIMIT 1)")
            .arg(QLatin1String(c));
    };
    const QList<QSqlRecord> rows = app().dbMain->query(
        QStringLiteral("SELECT b.Due, b.Mated, b.Born, b.numBoars, b.NumSows, b.numUndefined, b.Unsuccessful, "
                       "b.Sow, ") +
            damColumn("prefix") + QStringLiteral(", ") + damColumn("suffix") + QStringLiteral(", ") +
            damColumn("sold") + QStringLiteral(", ") + damColumn("deceased") +
            QStringLiteral(" FROM Breeding b WHERE ") + column + QStringLiteral(" >= ? ORDER BY ") + column,
        {from.toString(Qt::ISODate)});
    const DayCounts days = dayCounts();
    for (const QSqlRecord& r : rows) {
        const QVariant unsuccessful = r.value(6);
        if (unsuccessful.isNull() || unsuccessful.toDouble() == 1)
            continue;
        const QString matings = QStringLiteral(" Matings: ") + fullName(r.value(8), r.value(7), r.value(9));
        const bool anyOffspring = !isEmptyColumn(r.value(4)) || !isEmptyColumn(r.value(5));
        const auto offspring = [&](int d) { return (d != 0 && !isEmptyColumn(r.value(3))) || anyOffspring; };

        if (const auto born = columnDate(r.value(2), "Born")) {
            addEvent(items, *born, matings + QStringLiteral(" - Gave Birth"));
            if (!isTrueFlag(r.value(11)) && !isTrueFlag(r.value(10)))
                addEvent(items, born->addDays(days.rebreed), matings + QStringLiteral(" - Can rebreed"));
            if (offspring(days.wean))
                addEvent(items, born->addDays(days.wean), matings + QStringLiteral(" - Wean offspring"));
            if (offspring(days.tag))
                addEvent(items, born->addDays(days.tag), matings + QStringLiteral(" - Band/tag offspring"));
        } else {
            if (const auto due = columnDate(r.value(0), "Due"))
                addEvent(items, *due, matings + QStringLiteral(" - Birth Due"));
            if (days.nestBox != 0) {
                // A mating without a mated date has no nest-box day.
                if (const auto mated = columnDate(r.value(1), "Mated"))
                    addEvent(items, mated->addDays(days.nestBox), matings + QStringLiteral(" - Prepare nestbox"));
            }
        }
    }
}

// Treatments and reminders: open ones due within the coming year.
void addDueEvents(QStringList& items, const QString& table, const QString& dateColumn, const QDate& from)
{
    const bool treatments = table == QLatin1String("Vaccinations");
    const QString column = Schema::quoted(dateColumn);
    const QList<QSqlRecord> rows = app().dbMain->query(
        (treatments ? QStringLiteral("SELECT duedate, done, name, vaccination FROM vaccinations")
                    : QStringLiteral("SELECT duedate, done, reminder FROM reminders")) +
            QStringLiteral(" WHERE ") + column + QStringLiteral(" >= ? ORDER BY ") + column,
        {from.toString(Qt::ISODate)});
    const QDate end = today().addDays(365);
    for (const QSqlRecord& r : rows) {
        if (r.value(1).isNull() || r.value(1).toString().compare(QLatin1String("n"), Qt::CaseInsensitive) != 0)
            continue;
        const auto due = columnDate(r.value(0), "DueDate");
        if (!due || *due >= end)
            continue;
        if (treatments)
            addEvent(items, *due,
                     QStringLiteral(" Health: ") + DecodeQuote(r.value(2).toString()) + QStringLiteral(" - ") +
                         DecodeQuote(r.value(3).toString()));
        else
            addEvent(items, *due, QStringLiteral("Reminder: ") + DecodeQuote(r.value(2).toString()));
    }
}

void addBirthdays(QStringList& items, const QString& dateColumn, const QDate& from)
{
    const QString column = Schema::quoted(dateColumn);
    const QList<QSqlRecord> rows = app().dbMain->query(
        QStringLiteral("SELECT dob, name, deceased, sold, owner FROM tree WHERE ") + column +
            QStringLiteral(" >= ? ORDER BY ") + column,
        {from.toString(Qt::ISODate)});
    for (const QSqlRecord& r : rows) {
        // Current stock only; an empty flag counts as neither.
        const QVariant deceased = r.value(2), sold = r.value(3), owner = r.value(4);
        if (deceased.isNull() || sold.isNull() || owner.isNull() || isTrueFlag(deceased) || isTrueFlag(sold) ||
            !isTrueFlag(owner))
            continue;
        if (const auto dob = columnDate(r.value(0), "DOB"))
            addEvent(items, *dob, QStringLiteral("Birthday: ") + DecodeQuote(r.value(1).toString()));
    }
}

// The date of a key the calendar made.
QDate keyDate(QStringView key)
{
    return QDate(key.mid(0, 4).toInt(), key.mid(5, 2).toInt(), key.mid(8, 2).toInt());
}

QString iconOf(const QString& item)
{
    if (item.contains(QLatin1String("Birthday")))
        return QStringLiteral("icons/birthday.gif");
    if (item.contains(QLatin1String("Health")))
        return QStringLiteral("icons/health.gif");
    if (item.contains(QLatin1String("Matings")))
        return QStringLiteral("icons/breeding.gif");
    return QStringLiteral("icons/reminder.gif");
}

} // namespace

QString CalendarKey(const QDate& date)
{
    char key[32];
    std::snprintf(key, sizeof key, "%04d/%02d/%02d", date.year(), date.month(), date.day());
    return QString::fromLatin1(key);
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

void SortCalendarItems(QStringList& items)
{
    // Compared once folded, so that a large herd sorts quickly.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(items.size());
    for (QString& item : items)
        keyed.emplace_back(item.toCaseFolded(), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& k : keyed)
        items.append(std::move(k.second));
}

QString CalendarPage(const QStringList& items)
{
    const QDate now = today();
    const QLocale locale;
    QString body;
    QString previousTitle;
    QString previousKey;
    QDate date;
    QString title;
    for (const QString& item : items) {
        const QStringView key = QStringView(item).left(10);
        if (key != previousKey) {
            previousKey = key.toString();
            date = keyDate(key);
            title = date == now ? QStringLiteral("TODAY<a name='today'></a>")
                                : locale.toString(date, QStringLiteral("dddd MMMM d, yyyy"));
        }
        if (date > now.addDays(-14)) {
            const QString font = date == now  ? QStringLiteral("<font color='#FF0000'>")
                                 : date < now ? QStringLiteral("<font color='#800080'>")
                                              : QStringLiteral("<font color='#0000FF'>");
            const QString picture =
                QStringLiteral("<img border='0'  ") + QStringLiteral("src =") + iconOf(item) + QStringLiteral(" >") +
                QStringLiteral("  ");
            const QString rest = HtmlText(item.mid(10));
            if (title != previousTitle) {
                const QString background = date == now ? QStringLiteral("bgcolor='#FFFF99'")
                                                       : QStringLiteral("bgcolor='#FFFFFF'");
                body += QStringLiteral("<br>") + QStringLiteral("</td></tr></table><br><table border='1' ") +
                        background + QStringLiteral(" width='100%'><tr><td width='100%'>") + QStringLiteral("<b>") +
                        QStringLiteral("<font size = '2'>") + font + title + QStringLiteral("</b><br>") + picture +
                        rest + QStringLiteral("</font>");
            } else {
                body += QStringLiteral("<br>") + font + picture + rest + QStringLiteral("</font>");
            }
        }
        previousTitle = title;
    }
    return GetHeader(QStringLiteral("Calendar")) + QStringLiteral("</table><br><p><b>Calendar:</b>&nbsp;") +
           FormatShortDate(now.addDays(-14)) + QStringLiteral(" to ") + FormatShortDate(now.addDays(365)) +
           QStringLiteral("<br>") + QStringLiteral("<a href='#today'>") + QStringLiteral("Go to today") +
           QStringLiteral("</a></font>") + body + QStringLiteral("</p>") +
           QStringLiteral("</font></p></body></html>");
}

std::optional<QString> WriteCalendarPage()
{
    const QStringList items = GetAllCalendarDates(today().addDays(-31 - dayCounts().rebreed));
    try {
        WriteHomePageIcons();
        const QString path = HomePageFolder() + QStringLiteral("calendar.htm");
        WriteHomePage(path, CalendarPage(items));
        return path;
    } catch (const AppError&) {
        return std::nullopt;
    }
}
