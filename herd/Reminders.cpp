/*
 * Reads, checks and writes the reminders table. ReminderLines builds one query with parameters
 * from its two filters and turns each row into a display line. The writers encode the text, store
 * the due date in ISO form and store done as "y" or "n". Both log-line builders share one tail
 * holding the typed date, the encoded text and the done flag.
 */
#include "herd/Reminders.h"

#include "core/Database.h"
#include "core/Dates.h"
#include "core/HerdData.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QSqlQuery>

namespace {

// The stored form of the done column; the list filter and every writer use it, so they agree on
// the two values.
QString doneFlag(bool done)
{
    return done ? QStringLiteral("y") : QStringLiteral("n");
}

QString logTail(const QString& dateText, const QString& text, bool done)
{
    return dateText + QLatin1Char(' ') + EncodeQuote(text) + QStringLiteral(" - Done: ") + doneFlag(done);
}

} // namespace

QList<ReminderLine> ReminderLines(bool last12Months, bool notCompleted, const QDate& today)
{
    QString sql = QStringLiteral("SELECT id, duedate, reminder, done FROM reminders WHERE done = ?");
    // notCompleted asks for done = "n", otherwise done = "y", so the two lists never share a row.
    QVariantList params{doneFlag(!notCompleted)};
    if (last12Months) {
        sql += QStringLiteral(" AND duedate > ?");
        // ISO text sorts in date order, so the strict ">" leaves out the day exactly 365 days back
        // and keeps every later date.
        params << today.addDays(-365).toString(Qt::ISODate);
    }
    // id breaks ties, so reminders due on the same date keep the order they were inserted.
    sql += QStringLiteral(" ORDER BY duedate, id");
    QList<ReminderLine> lines;
    DateTexts dates;
    HerdDatabase().forEachRow(sql, params, [&](const QSqlQuery& r) {
        ReminderLine line;
        line.id = r.value(0).toLongLong();
        const DateTexts::Texts& due = dates(r.value(1));
        line.date = due.shortDate;
        line.sqlDate = due.sortKey;
        line.text = DecodeQuote(r.value(2).toString());
        // Any value other than "y", NULL included, shows as "No ".
        line.done = r.value(3).toString() == QLatin1String("y") ? QStringLiteral("/") : QStringLiteral("No ");
        lines.append(std::move(line));
    });
    return lines;
}

QString ReminderProblems(const QString& text, const QString& dateText)
{
    QString message;
    if (text.isEmpty())
        message = QStringLiteral("Please enter a short description of the reminder or appointment\r\n");
    // This message has no CR LF after it because it is always the last one.
    if (!TypedDate(dateText).isValid())
        message += QStringLiteral("Please enter the reminder or appointment date in a valid date format");
    return message;
}

qint64 InsertReminder(const QDate& due, const QString& text, bool done)
{
    Database& db = HerdDatabase();
    db.exec(QStringLiteral("INSERT INTO reminders (duedate, reminder, done) VALUES (?, ?, ?)"),
            {due.toString(Qt::ISODate), EncodeQuote(text), doneFlag(done)});
    return db.lastInsertId();
}

void UpdateReminder(qint64 id, const QDate& due, const QString& text, bool done, const WrittenColumns& only)
{
    // The column names pair with the values by position, so both lists must keep the same order.
    UpdateRow(HerdDatabase(), Schema::reminders, QStringLiteral("id"), id, {"reminder", "duedate", "done"},
              {EncodeQuote(text), due.toString(Qt::ISODate), doneFlag(done)}, only);
}

void DeleteReminder(qint64 id)
{
    HerdDatabase().exec(QStringLiteral("DELETE FROM reminders WHERE id = ?"), {id});
}

void DeleteAllReminders()
{
    HerdDatabase().exec(QStringLiteral("DELETE FROM reminders"));
}

QString ReminderSaveLogLine(const QString& dateText, const QString& text, bool done)
{
    return QStringLiteral("Save Reminder: DueDate - ") + logTail(dateText, text, done);
}

QString ReminderUpdateLogLine(const QString& dateText, const QString& text, bool done)
{
    return QStringLiteral("Update Reminders:  - ") + logTail(dateText, text, done);
}
