#pragma once

#include "core/Parents.h"

#include <QString>
#include <QStringList>

// Ancestors are found by name, generation after generation, through the sire (ps) and dam (pd)
// columns of table tree, and laid into a flat array of slots: slot 0 is the subject, the sire of
// slot k is slot 2k+1 and its dam slot 2k+2, so generation g fills slots 2^g-1 to 2^(g+1)-2
// (parents 1-2, ..., seventh generation 127-254). Each slot holds a name as stored ("$" for "'"),
// "Unknown" where no parent was entered, or "" for nobody.

// The ancestor array of the certificate page: slots 0 to 254, kept for the whole run. Each build
// into it overwrites slots 0 to its last slot only.
constexpr int kPedigreeSlots = 255;
extern QStringList pedigreeNames;

// Fills ancestors[0] to ancestors[lastSlot] (lastSlot even; the array grows when it is shorter).
// Slot 0 is the name. With an empty name, sire and dam are the parents of a planned mating and go
// into slots 1 and 2 as they are; otherwise they are ignored and the parents are looked up. Above
// an empty slot both parent slots are emptied; when slots 1 and 2 are both empty every slot above
// them is. The number of lookups depends on lastSlot alone, so a name that is its own ancestor
// cannot make the build loop.
void BuildPedigreeArray(const QString& name, QStringList& ancestors, int lastSlot, const QString& sire = {},
                        const QString& dam = {});

// The statement that reads both parents of count names at once (its plan is checked not to scan
// the table; ParentsStatement, core/Parents.h, reads one name's).
QString ParentsOfManyStatement(int count);
