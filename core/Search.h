#pragma once

#include "core/NameRows.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// The animal search: criteria from the search pane (or an editor window) turned into one statement
// on table tree, its result, the value lists of the search boxes and the texts that describe a
// result. No widgets here: core/ui/SearchLists fills the boxes.

// The status words a first value can be, in the order the value box offers them.
const QStringList& StatusWords();
inline const QString kMyCurrentStock = QStringLiteral("My Current Stock");
inline const QString kAllRecords = QStringLiteral("All Records");
// What a value box shows after its field changed to anything but "Status".
inline const QString kClickToSelect = QStringLiteral("Click to select  > >");

// The field captions of a field box: "Status" (only when withStatus), the fixed captions, the colour
// word of the user's country, then the user's custom field names of two or more characters with
// every ":" removed.
QStringList SearchFieldCaptions(bool withStatus);

// forSettings false: the column of tree for a field caption, compared exactly with the fixed caption
// table (the user's father and mother words, the fixed captions, the custom field names as stored or
// without their ":"); a caption the table does not know comes back unchanged.
// forSettings true: "fldCustomName1".."fldCustomName12" for a caption equal to that custom field
// name, else empty text.
QString ColumnForCaption(const QString& caption, bool forSettings = false);

struct SearchCriteria {
    QString field1;   // ignored when value1 is a status word
    QString value1;   // a status word, a value of field1, or empty (no condition of its own)
    QString field2;
    QString value2;   // empty: no second condition
    bool currentOnly = false; // limit to current stock (status searches "All Records" and "My Current Stock" ignore it)
    bool contains = false;    // the second value is a part of the text

    bool operator==(const SearchCriteria&) const = default;
};

struct SearchStatement {
    QString conditions; // " WHERE ..." or empty
    QVariantList params;
    bool callNameEntries = false; // entries read "call name    [name]"
    bool statusOnly = true; // the conditions test status flags alone (the stock index holds them)
    // False when a value was given without a field to look in: nothing can match, and no statement runs.
    bool runs = true;

    // The columns the result list needs, in name order.
    QString listSql() const;
    // Every column of the same rows, in the same order.
    QString rowsSql() const;
};

// Throws AppError when a field caption leads to no column of tree: no statement may run then. An
// empty field with a value (not a status word) is no error: the statement does not run.
SearchStatement BuildSearchStatement(const SearchCriteria& criteria);

// One entry of a result list: the text shown and the animal's name as stored, which is what
// selecting the entry shows.
struct SearchEntry {
    QString text;
    QString name;
};

// Runs the search on the open data file: reads what the result list shows and leaves the whole rows
// for SearchResultRows. Rows named exactly "Unknown" get no entry. A statement that does not run
// gives an empty result and logs nothing. On failure the error log gets
// "Search Error <number> - <description>", the last result stays as it was and nothing is returned.
struct SearchResult {
    QList<SearchEntry> entries;
    bool anyRows = false; // rows named "Unknown" count
};
std::optional<SearchResult> RunSearch(const SearchCriteria& criteria);
// The same rows as read, for a long list: the stored names and, where the entries read
// "call name    [name]", the call names (NameEntryText makes an entry's text).
struct SearchRows {
    TextRows names;
    TextRows callNames;
    bool callNameEntries = false;
    bool anyRows = false;
};
std::optional<SearchRows> RunSearchRows(const SearchCriteria& criteria);

// The rows of the last successful search, every column, in name order, "Unknown" included (for the
// printable list). They are read once, when first asked for after a search, and kept in
// app().rsSearch; a failed read is logged as a search error and gives no rows.
const QList<QSqlRecord>& SearchResultRows();

// The number of row changes made through the open data file since it was opened (0 when none is
// open): a list that noted it when it was filled knows whether anything changed since.
qint64 DataChangeCount();

// A change that a window made to animals, for refreshing a result list entry by entry: the change
// count before and after it and the stored names of the animals it wrote, added or removed.
struct AnimalEdit {
    qint64 changesBefore = 0;
    qint64 changesAfter = 0;
    QStringList names;
    bool parentsChanged = false; // a rename also rewrote the parent columns of other animals
};

// True when the search's statement reads a parent column: a rename changes those in other rows.
bool SearchReadsParents(const SearchCriteria& criteria);

// The entries of the search whose stored names equal name in the data file's comparison (letter
// case of A to Z aside), in list order. Throws AppError when the statement fails.
QList<SearchEntry> SearchEntriesNamed(const SearchCriteria& criteria, const QString& name);
// Whether the search selects any row at all ("Unknown" counts). Throws AppError.
bool SearchSelectsAnyRow(const SearchCriteria& criteria);
// Points the shared search result at the rows of criteria, to be read when first asked for.
void SetSearchResultRows(const SearchCriteria& criteria);
// The order of the list: names compared as the data file compares them (UTF-8, A to Z folded).
int CompareNames(const QString& a, const QString& b);
// The same comparison's equality, without the order: letter case of A to Z aside.
bool SameNames(const QString& a, const QString& b);

// The statement that reads the last search's rows (every column, in name order), kept after
// SearchResultRows read them: a list that shows them reads its own part again after a change.
// Empty sql when no search ran, or its statement could not run.
struct SearchRowsStatement {
    QString sql;
    QVariantList params;
};
SearchRowsStatement LastSearchRowsStatement();

// What a value box lists for the text of its field box.
struct ValueSource {
    enum class Kind { None, Status, Column, Title };
    Kind kind = Kind::None;
    QString column; // for Kind::Column
};
ValueSource ValueSourceForField(const QString& fieldText);

// The distinct values of one column, in the column's order, for a value list: letter case and blanks
// at either end do not make a value new; empty values, a single blank and "unknown" in any case are
// left out; dates come in the short date format; stored apostrophes are shown again. A table or
// column outside the supported set gives an empty list without running a statement; currentOnly
// limits the rows of tree to current stock. A read error gives no values.
QStringList DistinctColumnValues(const QString& table, const QString& field, bool currentOnly);

// The result text under the criteria for n entries.
QString ResultsFoundText(int n, const QString& value1);

// The summary line of a search.
struct SearchSummary {
    int count = 0;
    QString field1;
    QString value1;
    bool filterShown = false; // the current-stock filter is offered for this search
    bool filterOn = false;
    QString field2;
    QString value2;
    bool contains = false;
};
QString SubjectAnimalText(const SearchSummary& summary);
