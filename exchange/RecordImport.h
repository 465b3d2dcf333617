#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Database;

// Bringing animals, contacts and print layouts of another data file (the import copy) into the open
// data file. The import copy is read only; every change to the target runs in one transaction, so a
// failure that is not an animal's own leaves the target as it was. Throws AppError for such failures.

// Opens the import copy at path for writing (it is the program's own copy in the import folder) and
// brings it to the current tables and columns, so that every column the copies read exists.
// Throws AppError when the file does not open as a data file.
std::unique_ptr<Database> OpenImportCopy(const QString& path);

// The decoded names of the copy's animals, leaving out names of one or two characters, in name order.
QStringList ImportableNames(Database& source);

// What the status check boxes of the wizard say.
struct ImportRules {
    bool keepStatus = false;  // breeder and owner as the copy has them
    bool makeBreeder = false; // otherwise -1 when ticked, else 0
    bool makeOwner = false;
    bool keepSold = false;    // the sold flag, date sold and sales come along
    bool skipDuplicates = true;
};

struct ImportResult {
    int selected = 0;
    int duplicates = 0;
    int failed = 0; // animals rolled back whole because their row or one of their records failed
    bool stopped = false; // the progress asked to stop: nothing of this import was kept
    // Dates kept as text (a sale's date of birth, a date of death) that are no dates in the source
    // herd's short form, so kept as written: "Kit, date of birth in the sale: spring". The others
    // arrive in the target herd's form.
    QStringList unconvertedDates;
    QString sourceDateFormat; // "dd/MM/yyyy" or "MM/dd/yyyy"
};

// Told after each selected name is dealt with (copied, skipped or failed), done running from 1 to
// total. Returning false stops the import.
using ImportProgress = std::function<bool(int done, int total)>;

// Copies each named animal (stored form, "'" as "$") with its matings, treatments, weights and, with
// keepSold, its sales. A duplicate (a name the target already has, any letter case) brings nothing.
// An animal whose row or any of its records cannot be written is rolled back whole, logged as
// "Import Error: " name " - " reason and counted; the others arrive. A mating that both of its
// animals bring is written once. A stop rolls the whole import back and reports stopped.
ImportResult ImportAnimals(Database& source, Database& target, const QStringList& storedNames, const ImportRules& rules,
                           const ImportProgress& progress = {});

// "All selected records imported", "One duplicate record was not imported from 5 selected." ...,
// followed by "n records failed" when some failed; "Import stopped - nothing was imported" after a stop.
QString ImportResultText(const ImportResult& result);

// The closing box's text naming the dates kept as written; empty when there are none.
QString UnconvertedDatesText(const ImportResult& result);

// Copies every contact of the copy (no duplicate test); returns how many.
int ImportContacts(Database& source, Database& target);

// Copies every print layout whose name the target does not have (any letter case; an empty name is
// never a duplicate) and writes one activity-log line per copied layout, holding its INSERT with the
// values written in. Returns the number skipped as duplicates.
int ImportLayouts(Database& source, Database& target);
// "All templates imported", "One duplicate template was not imported." or
// "n duplicate templates were not imported.".
QString LayoutResultText(int duplicates);
