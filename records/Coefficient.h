#pragma once

#include "core/Numbers.h"

#include <QLocale>
#include <QString>
#include <QVector>
#include <functional>

// Wright's coefficient of inbreeding of one animal, or of the young of a planned mating, from the
// pedigree linked by name through tree.ps and tree.pd: the sum over the common ancestors A of
// (1/2)^(s + d + 1) x (1 + F_A), s and d the generations from the sire and from the dam up to A,
// F_A the coefficient stored for A. Each animal's own value is kept in tree.coi as its percent,
// rounded to two decimals, written with "." (".5", "6.25", "0").
//
// Names are stored names ("$" for "'") and are compared exactly; "" and "unknown" in any letter
// case stand for no animal. Parents are looked up by name without regard to letter case.
//
// The pedigree is cut at the generations asked for (4 to 10): slots as in pedigree/Ancestors.h,
// each generation split at its half into the sire's side and the dam's side; below 10 generations
// the two parents of the sire-line ancestor of the last generation are searched on the sire side
// too. A pair of slots holding one ancestor counts once when the path from the sire up to it and
// the path from the dam up to it pass through no animal in common; where the data holds a loop (an
// animal its own ancestor), neither path may hold an animal twice, the ancestor or the subject.
// No coefficient is above 1 (100 %).

constexpr int kMaxCoiGenerations = 10;

struct CommonAncestor {
    QString name;    // stored form
    int genSire = 0; // GenerationOfSlot of its slot on the sire's side
    int genDam = 0;  // ... on the dam's side
    int sireSlot = 0;
    int damSlot = 0;
};

// One line of the calculator's detail list.
struct CoiDetailRow {
    QString name;         // decoded
    int sireGeneration;   // generation of the ancestor above the sire's side, parents = 1
    int damGeneration;
    double contribution;  // a fraction, rounded to 10 places
    double ancestorCoi;   // F_A: the ancestor's stored coefficient, percent
    QString contributionText; // "12.5%"; a contribution below 0.005 % shows "0.009% or less"
};

// One animal done by CalculateAllCoi.
struct CoiRunRow {
    QString name;     // decoded
    QString breed;    // as stored
    QString sexWord;  // the user's male or female word, else "Undefined"
    double coi = 0;   // a fraction
    QString coiText;  // the percent with "0" in front below 10: "06.25%", "00%", "12.5%"
    int done = 0;
    int total = 0;
    int percentDone = 0;
};

// What a calculation tells its window. Every entry may be empty.
struct CoiCallbacks {
    // More than 10 generations were asked for: the box showing them should show this number.
    std::function<void(int generations)> generationsLimited;
    // CalculateCoi with details: one row per counted pair, in order.
    std::function<void(const CoiDetailRow&)> detailRow;
    // CalculateAllCoi: the generations for the next animal, read anew for each one (6 when empty).
    std::function<int()> generations;
    // CalculateAllCoi: one animal is done; false stops the run (nothing is kept).
    std::function<bool(const CoiRunRow&)> animalDone;
};

enum class CoiScope { AllAnimals, CurrentStock };
enum class CoiRunResult { Completed, Stopped, Failed, Refused };

// The generation of a slot counted from the parents: 0 for slots 0 to 2, 1 for 3 to 6, ...,
// 9 for 1023 to 2046.
int GenerationOfSlot(int slot);
// The last pedigree slot built for a search of that many generations (32 for 4 or fewer, 2^(g+1)
// up to 10). Above 10 it is 2048.
int LastSlotForGenerations(int generations);

// The common-ancestor pairs of the pedigree, sire-side slots in increasing order, then dam-side
// slots. For a named animal the parents are looked up and sire and dam are ignored; an empty name
// is a planned mating of sire and dam. More than 10 generations shows "Maximum search is 10
// generations." and searches 10.
QVector<CommonAncestor> FindCommonAncestors(const QString& name, const QString& sire, const QString& dam,
                                            int generations, const CoiCallbacks& callbacks = {});

// The coefficient (a fraction). With showDetails each counted pair goes to callbacks.detailRow. A
// named animal's result is stored (SaveCoi); a planned mating stores nothing. A failure while
// summing returns the sum so far and stores nothing.
double CalculateCoi(const QString& name, const QString& sire, const QString& dam, int generations,
                    bool showDetails, const CoiCallbacks& callbacks = {});

// "COI: " & the percent in the locale's form & "%" ("COI: 6.25%"); calculates over 6 generations
// from the stored parents and stores the result.
QString GetCoiText(const QString& name);

// Recalculates and stores the coefficient of every animal of the scope, each after all of its
// recorded ancestors by the parent links (date of birth, then id, only break ties), so that each
// one reads its ancestors' fresh values; a loop in the data is broken at one link. The values of
// the scope are emptied first; others are left. One transaction: a failure (reported in a box) or
// a stop leaves every stored value as it was. A second run while one runs is refused.
CoiRunResult CalculateAllCoi(CoiScope scope, const CoiCallbacks& callbacks = {});
bool CoiRunActive();

// Empties coi in every row. Errors go to the caller.
void ClearAllCoi();
// Writes the percent text of the coefficient into the rows of that name (any letter case). No one
// asked for this write (showing an animal refreshes its figure): a failure is one line in the error
// log, "Save COI Error " & its number and description on one line, and false; the figure waits for
// the next time.
bool SaveCoi(const QString& name, double coefficient);
// The stored percent of the first row of that name; 0 when there is none, it is empty or no
// number, or the read fails. "." and "," both read as the decimal point.
double GetStoredCoi(const QString& name);

// The percent of a fraction rounded to two decimals (halves to even), without trailing zeros and
// without a "0" before the separator: ".5", "6.25", "0". QLocale::c() gives the stored form.
QString CoiPercentText(double coefficient, const QLocale& locale = QLocale());

// The calculator's generations box: whole generations, 1 to 32767 (more than the search takes is
// cut down to its most, as the box then shows).
NumberBox GenerationsBox();
