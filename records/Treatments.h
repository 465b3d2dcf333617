#pragma once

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
void UpdateTreatment(qint64 id, const QDate& due, const QString& treatment, bool done,
                     const WrittenColumns& only = std::nullopt);
void DeleteTreatment(qint64 id);
// Every treatment of the animal.
void DeleteAllTreatments(const QString& storedName);
