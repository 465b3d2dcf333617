#pragma once

#include "core/Dates.h"
#include "core/RowUpdate.h"

#include <QDate>
#include <QString>

class User;

// One mating as the mating editor's boxes hold it: every text as typed (names decoded).
struct MatingInput {
    QString breed;
    QString sire;
    QString dam;
    QString mated;
    QString born;
    QString males;
    QString females;
    QString stillborn;
    QString undefined;
    QString notes;
    bool unsuccessful = false;
};


// The checks of a mating before it is written, every problem on its own line (each but the
// first begins with a carriage return). When only the date born is given, input.mated becomes the
// date born less the gestation days, in the short date format, whatever else fails. "" when the
// mating may be written.
QString MatingErrors(MatingInput& input, const User& user);

// The predicted dates of a mating from the typed date mated and date born and the user's day
// counts, lines joined by CR LF: birth due, nest, rebreed, wean and band/tag while no birth is
// recorded; nest from the mating and the rest from the birth once it is. "" when the date mated
// is no date or a date cannot be worked out (two day counts added beyond -32768..32767).
QString PredictedDatesText(const QString& mated, const QString& born, const User& user);

// A stored count as the count boxes show it: a whole number in the desktop's digits, other text
// (an older herd's) as it stands.
QString MatingCountText(const QVariant& stored);

// The due date: the date mated plus the gestation days (invalid without a date mated).
QDate MatingDueDate(const MatingInput& input, int gestation);

// Writes the mating into table Breeding: dates as ISO dates (NULL when none), counts and notes as
// typed, the undefined count as a number (NULL when empty or no number), Unsuccessful 1 or 0.
// Errors go to the caller (AppError).
qint64 InsertMating(const MatingInput& input, int gestation);
void UpdateMating(qint64 id, const MatingInput& input, int gestation, const WrittenColumns& only = std::nullopt);
void DeleteMating(qint64 id);

// The activity-log line of a saved ("Save Mating: ...") or updated mating.
QString MatingLogLine(const MatingInput& input, int gestation, const User& user, bool update);
