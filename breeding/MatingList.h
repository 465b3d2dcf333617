#pragma once

#include <functional>

#include <QDate>
#include <QList>
#include <QString>

class User;

// The matings listed on the Breeding page, each with the dates that follow from its date mated or
// born and today's day counts (the stored due date is never read), and the births-due report.

enum class MatingFilter {
    YearMated,    // matings mated in the year
    Name,         // matings in which the animal is sire or dam
    Last12Months, // mated after the same day a year before today
    WithMate,     // matings of the animal and the mate, in either role
    BirthYear,    // matings born in the year
};

struct MatingQuery {
    MatingFilter filter = MatingFilter::Last12Months;
    QString animal; // Name, WithMate: the stored name
    QString mate;   // WithMate: the mate's name as typed (decoded)
    QString year;   // YearMated, BirthYear: as typed
    QDate today;    // Last12Months
};

// One line of the list: the texts of its cells and the sort keys of its date columns.
struct MatingListRow {
    qint64 id = 0;
    QString sire;    // full name (prefix, decoded name, suffix)
    QString dam;
    QString mated, nestbox, birth, wean, rebreed; // shown
    QString results; // the litter summary; " " while no birth is recorded
    QString notes;   // decoded, shortened to 60 characters
    QString matedKey, nestboxKey, birthKey, weanKey, rebreedKey;
};

// The rows of the query in date-mated order (date born for BirthYear). A row that cannot be worked
// out (no date mated, a date beyond the calendar) ends the list there: ok is then false. A file
// that refuses the query throws AppError. step() runs after each row read and worked out (a caller
// lets the window's events run there); when it returns false the rows end there.
QList<MatingListRow> MatingListRows(const MatingQuery& query, const User& user, bool* ok = nullptr,
                                    const std::function<bool()>& step = {});

// The births-due report: unborn matings whose stored due date lies from 14 days before today to
// 28 days after, earliest first, as "dddd MMM dd - dam" lines after "Births Due -"; "No births
// due" when there are none. Begins with CR LF.
QString findReminders(const QDate& today);
