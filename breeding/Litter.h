#pragma once

#include "core/Numbers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Animal records for the live young of a recorded birth, and the Births page's list of litters.

// What the mating editor holds of a birth: names as typed (decoded), counts as typed.
struct LitterInput {
    QString breed;
    QString sire;
    QString dam;
    QDate born;
    QString males;
    QString females;
    QString undefined;
};

// The most young of one kind a count can make: the old whole numbers' limit.
constexpr int kMaxLitterCount = 32767;

// A typed count of young in the box named boxName ("Bucks"): a whole number from 0 to
// kMaxLitterCount in the desktop's digits; an empty box is 0. The mating's check and the litter
// read it alike.
TypedNumber ReadLitterCount(const QString& text, const QString& boxName);
NumberBox LitterCountBox(const QString& boxName);
// The count ReadLitterCount reads; 0 for an empty box or one it refuses.
int LitterCount(const QString& text);

// The litter name offered: the birth date as year-month-day without leading zeros, a blank, the
// dam, "_" and the sire ("2013-4-7 Bella_Rex").
QString DefaultLitterName(const QDate& born, const QString& dam, const QString& sire);

// What became of a litter's young: all of them are written in one transaction, or none.
struct LitterResult {
    int created = 0;      // young written; 0 unless the whole litter was kept
    bool failed = false;  // a young could not be written: nothing was kept ("Litter record failed to save" shown)
    bool stopped = false; // stopped through progress: nothing was kept
};

// Called after each young is written with how many are done of how many; false stops the work.
using LitterProgress = std::function<bool(int done, int total)>;

// Writes one tree row per live young, males then females then undefined, each named after the
// litter (litter name as typed, "'" stored as "$") and "Male(1)", "Female(1)", "Undefined(1)" ...,
// owned and bred by the user. A young whose name is taken is skipped with "A record exists for "
// before anything is written. The others are written in one transaction: when one of them cannot be
// written, or progress stops the work, none is kept.
LitterResult MakeLitterRecords(const LitterInput& input, const QString& litterName,
                               const LitterProgress& progress = {});

enum class LitterFilter {
    Parent,       // the animal's offspring, as sire or dam
    Last12Months, // born after the same day a year before today
    BirthYear,    // born in the year
    WithMate,     // the offspring of the animal and the mate, in either role
};

struct LitterQuery {
    LitterFilter filter = LitterFilter::Last12Months;
    QString animal;       // Parent, WithMate: the stored name
    QString mate;         // WithMate: as typed (decoded)
    QString year;         // BirthYear: as typed
    QDate today;          // Last12Months
    bool breederOnly = false; // only the animals bred by the user
};

// One line of the Births page: its hidden id and key, and the six shown cells (birth date, dam,
// sire, offspring, sex, details).
struct LitterListRow {
    qint64 id = 0;
    QString key;
    QStringList cells;
    bool separator = false; // the row of full stops between two litters
};

// The animals of the query in order of birth, grouped into litters (a run of rows with the same
// date text and dam): an empty row before the first litter, a row of full stops before each further
// one (both carrying the id of the animal below), the first animal of a litter with date, dam and
// sire, the others with the offspring alone. A file that refuses the query throws AppError. step()
// runs after each animal read and each listed (a caller lets the window's events run there); when
// it returns false the rows end there.
QList<LitterListRow> LitterListRows(const LitterQuery& query, const std::function<bool()>& step = {});
