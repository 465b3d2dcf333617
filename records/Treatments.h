#pragma once

#include "core/Numbers.h"
#include "core/RowUpdate.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Treatments (table vaccinations): one dated care action for one animal, linked by the animal's
// stored name, done "y" or not "n". Texts are stored with "$" for "'". Every function throws
// AppError when the data file refuses a statement.

struct Treatment {
    qint64 id = 0;
    QDate due;         // invalid when the stored date does not read
    QString treatment; // decoded
    bool done = false;
};

// The animal's treatments by due date (then as added); storedName as in tree.name.
QList<Treatment> Treatments(const QString& storedName);

// The due dates of a schedule: start, start + step, ... up to and including end. Empty when
// step < 1 or end is before start.
QList<QDate> ScheduleDates(const QDate& start, int step, const QDate& end);

struct NewTreatmentRow {
    QDate due;
    QString storedName;
    QString treatment; // as it is to be stored, before EncodeQuote
    bool done = false;
};
// Writes every row or, when one fails, none.
void AddTreatments(const QList<NewTreatmentRow>& rows);

// The longest step of a schedule, in days (the old whole numbers' limit).
constexpr int kMaxScheduleStep = 32767;
// The schedule's step box: whole days, 1 to kMaxScheduleStep.
NumberBox ScheduleStepBox();
// A schedule of more doses than this is asked about before it is written.
constexpr int kScheduleDosesAsked = 1000;

// A new treatment for each animal (stored names) on each date, as the editor saves it: the rows and
// their Save.txt lines. A schedule's doses are logged in the short date format, a single date as
// typed; "done" holds for the doses due up to today.
struct NewTreatments {
    QList<NewTreatmentRow> rows;
    QStringList log;
};
NewTreatments PlanTreatments(const QList<QDate>& dates, const QStringList& storedNames, const QString& treatment,
                             bool done, bool scheduled, const QString& typedDate, const QDate& today);
// Writes the rows in one transaction (every one or none), then their lines to Save.txt at once.
void SaveTreatments(const NewTreatments& treatments);
void UpdateTreatment(qint64 id, const QDate& due, const QString& treatment, bool done,
                     const WrittenColumns& only = std::nullopt);
void DeleteTreatment(qint64 id);
// Every treatment of the animal.
void DeleteAllTreatments(const QString& storedName);
