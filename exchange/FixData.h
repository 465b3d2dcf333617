#pragma once

#include <QList>
#include <atomic>
#include <functional>
#include <QString>

// The bulk repairs of the open data file (the Fix Data window's tools). Tables, columns and flag
// values come only from the fixed lists below, by position; every value is a bound parameter. Each
// tool runs in one transaction: it changes everything it should or nothing.

// What a tool did. The text is the result line's text; detail adds what went wrong.
struct FixOutcome {
    enum class Kind { Done, Refused, Failed, Stopped }; // Stopped: the user ended it, nothing changed
    Kind kind = Kind::Done;
    QString text;
    QString detail;
    int rows = 0; // rows changed (Done)
    // ErrorNumber::CannotWrite or DataFileGone when the file refused the change: the text is the
    // program's own words for it, which say that nothing was saved.
    int writeError = 0;

    bool done() const { return kind == Kind::Done; }
};

// Find and replace ---------------------------------------------------------------------------------

struct FixTable {
    QString caption;
    QString table;
};
// The tables whose values can be replaced, in the order the table box lists them (sorted).
const QList<FixTable>& FixTables();

struct FixField {
    QString caption; // in the user's words, decoded
    QString column;
};
// The fields of one of those tables, in list order; another table gives none. The animal records
// list Sex, Breed, the colour word, the father and mother words, Cage, Tag and the twelve custom
// field names (an unnamed one is an empty entry).
QList<FixField> FixFields(const QString& table);

inline const QString kReplaceWhatHint = QStringLiteral(" ( replace all records that contain ... )");
inline const QString kReplaceWithHint = QStringLiteral(" ( choose from this list or type something in)");

// Every row of table whose column equals what (the whole value, letter case aside) gets with.
// Both values are taken in their stored form ("$" for "'"); a value stored with the apostrophe
// itself is matched too. Sex takes only "male" or "female" (any case, stored as typed); the date
// column expense_date takes dates, compared as dates. A failure is logged as
// "Find & Replace Error <n> - <description>".
FixOutcome FindAndReplace(const QString& table, const QString& column, const QString& what, const QString& with);

// Status, sex and duplicates -----------------------------------------------------------------------

struct StatusChoice {
    QString caption;
    QString column;
    int value; // -1 or 0
};
// "I am the breeder" ... "Not deceased", in list order.
const QList<StatusChoice>& StatusChoices();

// Sets the choice's flag of every animal, whatever its other flags. A failure is logged as
// "Fix Data (<caption>) Error <n> - <description>".
FixOutcome SetStatusOfAll(const StatusChoice& choice);

// Every animal named as some animal's sire becomes "male", then every one named as a dam "female"
// (so one named as both ends female). Names compare letter case aside.
FixOutcome CheckParentsSex();

// Animals whose names are equal letter case aside (A to Z only, as the name list sorts them).
// Numbering appends "(n)" to every further copy, n counting over the whole run and passing over
// any number whose name the file already holds (letter case aside), so no numbered name is shared;
// deleting keeps the copy with the lowest id of each name and removes only tree rows. rows gives
// the copies found. progress, when given, is told of each record gone through (done of total);
// false stops the run, which then changes nothing.
FixOutcome MarkDuplicates(bool deleteThem, const std::function<bool(qint64 done, qint64 total)>& progress = {});
QString DuplicatesNumberedText(int count);

// Run SQL ------------------------------------------------------------------------------------------

struct SqlRunOutcome {
    FixOutcome outcome;
    bool changesData = false;      // the statement is no plain query
    bool restLeftOut = false;      // the text held more than one statement: only the first ran
    bool structureChanged = false; // tables, columns, indexes, views or triggers changed
    bool stopped = false;          // stopped before its end: nothing changed
    bool damageMet = false;        // it failed on damage in the file (SQLite found it malformed)
};

// A support statement on a connection of its own to the open data file, inside a transaction
// that is kept or dropped afterwards, so it can run off the UI thread while the windows answer and
// be stopped meanwhile. Attaching or detaching files, loading extensions, changing settings with
// PRAGMA, transaction statements, dropping, renaming or altering one of the herd's own tables, and
// making a view, a trigger or a virtual table (the herd would no longer open) are refused before
// anything runs. Nothing is logged.
class SupportStatement {
public:
    // On the data file open now.
    SupportStatement();
    // Drops whatever was not kept.
    ~SupportStatement();
    SupportStatement(const SupportStatement&) = delete;
    SupportStatement& operator=(const SupportStatement&) = delete;

    // Runs the first statement of text, on any thread; a done outcome leaves the change pending.
    SqlRunOutcome run(const QString& text);
    // Ends a running run() at its next progress check (a progress handler); any thread.
    void stop() { m_stop = true; }
    // Keeps the pending change; a failure (the file held by another, a drive that refuses the
    // write) keeps nothing. A change the drive failed to make permanent is kept, and the open herd
    // tells the drive's fault (core/Database).
    FixOutcome keep();
    // Drops the pending change.
    void drop();

private:
    void close();

    QString m_path;
    struct sqlite3* m_db = nullptr;
    std::atomic_bool m_stop{false};
};

// Runs the first statement of text on the open data file and keeps what it changed.
SqlRunOutcome RunSupportStatement(const QString& text);

// Custom fields and titles ------------------------------------------------------------------------

// Exchanges custom fields a and b (1 to 12): their data in every animal and their names in the
// settings row and in currentUser. Both must be different and named. Both tables change in one
// transaction: on a failure neither does.
FixOutcome SwapCustomFieldPositions(int a, int b);

// Empties custom field position (1 to 12; 0 all twelve) in every animal and its name: the columns
// are deleted and added again empty. All or nothing: a failure restores the file and the names.
FixOutcome RemoveCustomFieldAt(int position);

// Stores the title list as typed in the settings row and puts the stored list in use
// (currentUser.Prefix and titleList).
FixOutcome SaveTitleList(const QString& titles);

// value without title t wherever t stands as a whole word followed by a blank (at the start or
// after a blank; case counts), trimmed of blanks. Unchanged when t is not there.
QString WithoutTitle(const QString& value, const QString& title);

// Puts the comma-separated titles in use (titleList) and takes the longest title found in each
// name out of every column that holds animal names; in tree it goes into the prefix. An animal
// keeps its title when another animal has, or would then have, the same name (letter case aside):
// records that share a name keep it or lose the title together, the first by id wins a name two
// would take, and the links to a kept name stay as they are; a link to a separated name follows
// it. The result text then says which names kept their titles.
// progress, when given, is told how far the work has got (done of total); false stops it, and the
// data file and the pictures then stay as they were.
FixOutcome SeparateTitles(const QString& titles, const std::function<bool(qint64 done, qint64 total)>& progress = {});

// Puts every animal's prefix back before its name and empties the prefix. progress as above.
FixOutcome JoinTitles(const std::function<bool(qint64 done, qint64 total)>& progress = {});
