/*
 * Stores and reads the treatment rows of table vaccinations in the current database, keyed by the
 * animal's stored name. PlanTreatments only builds rows and log lines and touches no data.
 * SaveTreatments then writes the rows in one transaction through AddTreatments, and it writes the
 * log lines only after that returns. The done state is kept as the text "y" or "n".
 */
#include "records/Treatments.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

namespace {

Database& db()
{
    return CurrentDatabase();
}

QString doneFlag(bool done)
{
    return done ? QStringLiteral("y") : QStringLiteral("n");
}

} // namespace

QList<Treatment> Treatments(const QString& storedName)
{
    QList<Treatment> out;
    const auto rows = db().query(
        QStringLiteral("SELECT id, duedate, vaccination, done FROM vaccinations WHERE name = ? ORDER BY duedate, id"),
        {storedName});
    for (const QSqlRecord& r : rows) {
        Treatment t;
        t.id = r.value(0).toLongLong();
        t.due = ReadDate(r.value(1));
        t.treatment = DecodeQuote(r.value(2).toString());
        // Any stored value other than "y", an empty one included, reads as not done.
        t.done = r.value(3).toString() == QLatin1String("y");
        out << t;
    }
    return out;
}

NumberBox ScheduleStepBox()
{
    return NumberBox{QStringLiteral("Schedule every"), 1, kMaxScheduleStep, 0};
}

QList<QDate> ScheduleDates(const QDate& start, int step, const QDate& end)
{
    QList<QDate> dates;
    // A step below 1 would never move past end, so it gives no dates, as do invalid dates. When
    // end is before start, the loop does not run.
    if (step < 1 || !start.isValid() || !end.isValid())
        return dates;
    // Example: start 1 Mar, step 7, end 15 Mar gives 1, 8 and 15 Mar. End is included when a step
    // lands on it.
    for (QDate d = start; d <= end; d = d.addDays(step))
        dates << d;
    return dates;
}

void AddTreatments(const QList<NewTreatmentRow>& rows)
{
    Database& d = db();
    Database::Transaction transaction(d);
    // One prepared statement serves every row. An insert that throws leaves the transaction
    // uncommitted.
    Database::Prepared insert(
        d, QStringLiteral("INSERT INTO vaccinations (duedate, name, vaccination, done) VALUES (?, ?, ?, ?)"));
    for (const NewTreatmentRow& row : rows)
        insert.exec({row.due.toString(Qt::ISODate), row.storedName, EncodeQuote(row.treatment), doneFlag(row.done)});
    transaction.commit();
}

NewTreatments PlanTreatments(const QList<QDate>& dates, const QStringList& storedNames, const QString& treatment,
                             bool done, bool scheduled, const QString& typedDate, const QDate& today)
{
    NewTreatments out;
    out.rows.reserve(dates.size() * storedNames.size());
    out.log.reserve(dates.size() * storedNames.size());
    // The log line shows the encoded text, while each row keeps the plain text that AddTreatments
    // encodes.
    const QString stored = EncodeQuote(treatment);
    for (const QDate& d : dates) {
        const QString dateText = scheduled ? FormatShortDate(d) : typedDate;
        // In a schedule only doses due by today count as done; a single date keeps done as given.
        // Example: today 10 Mar, doses 5 and 12 Mar, done set gives 5 Mar "y" and 12 Mar "n".
        const bool rowDone = done && (!scheduled || d <= today);
        const QString doneText = rowDone ? QStringLiteral("y") : QStringLiteral("n");
        for (const QString& name : storedNames) {
            // Rows and log lines run date by date, each date covering every name in the given
            // order.
            out.rows << NewTreatmentRow{d, name, treatment, rowDone};
            out.log << QStringLiteral("Save Treatment: ") + DecodeQuote(name) + QStringLiteral(" - DueDate - ") +
                           dateText + QLatin1Char(' ') + stored + QStringLiteral(" - Done: ") + doneText;
        }
    }
    return out;
}

void SaveTreatments(const NewTreatments& treatments)
{
    AddTreatments(treatments.rows);
    // If AddTreatments throws, this line is not reached and no log lines are written.
    WriteSaveLog(treatments.log);
}

void UpdateTreatment(qint64 id, const QDate& due, const QString& treatment, bool done, const WrittenColumns& only)
{
    UpdateRow(db(), Schema::vaccinations, QStringLiteral("id"), id, {"duedate", "vaccination", "done"},
              {due.toString(Qt::ISODate), EncodeQuote(treatment), doneFlag(done)}, only);
}

void DeleteTreatment(qint64 id)
{
    db().exec(QStringLiteral("DELETE FROM vaccinations WHERE id = ?"), {id});
}

void DeleteAllTreatments(const QString& storedName)
{
    db().exec(QStringLiteral("DELETE FROM vaccinations WHERE name = ?"), {storedName});
}
