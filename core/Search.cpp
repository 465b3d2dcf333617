/*
 * Builds and runs searches of the animal table "tree" from a status word or a first field and
 * value, plus an optional second field and value. BuildSearchStatement turns the criteria into a
 * WHERE clause with bound parameters; listSql and rowsSql turn that into the query for the name
 * list and the query for whole rows. RunSearchRows runs the list query and leaves the whole-row
 * query in the application state. SearchResultRows runs that stored query on its first call and
 * keeps the rows for later calls. Captions become column names through ColumnForCaption, and
 * searchColumn admits only known columns, so the statement text never holds anything typed by the
 * user.
 */
#include "core/Search.h"

#include "core/AppState.h"
#include "core/Clock.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Rows whose stored name is exactly this text are left out of the entries that SearchEntriesNamed
// gives.
const QString kUnknownName = QStringLiteral("Unknown");

// Position k holds the user's name for column CustomField(k+1); every caller maps index k to that
// column.
std::array<QString, 12> customNames()
{
    const User& u = CurrentUserSettings();
    return {u.CustomName1, u.CustomName2, u.CustomName3, u.CustomName4,  u.CustomName5,  u.CustomName6,
            u.CustomName7, u.CustomName8, u.CustomName9, u.CustomName10, u.CustomName11, u.CustomName12};
}

// The text is taken by value, so remove works on a copy; "Weight:" gives "Weight".
QString withoutColons(QString text)
{
    return text.remove(QLatin1Char(':'));
}

// The columns of tree that the caption table leads to. A caption outside the table comes back from
// ColumnForCaption as itself and is accepted only when it names one of these, so no other text ever
// becomes an identifier.
bool isSearchColumn(const QString& column)
{
    // Built once, on first use: the 17 fixed columns followed by CustomField1 to CustomField12.
    // The comparison ignores case because a caption outside the table is passed through as it was
    // typed.
    static const QStringList columns = [] {
        QStringList list = {"ps",   "pd",  "Notes",  "Callname", "Breeder", "Owner",  "Sold",  "Deceased",
                            "Tag",  "DOB", "Colour", "Name",     "Sex",     "Breed",  "Cage",  "Prefix",
                            "Suffix"};
        for (int k = 1; k <= 12; ++k)
            list << QStringLiteral("CustomField%1").arg(k);
        return list;
    }();
    return columns.contains(column, Qt::CaseInsensitive);
}

// The column of tree for a caption, spelled as the schema spells it.
const Schema::Column& searchColumn(const QString& caption)
{
    // forSettings is false, so the Father and Mother captions become ps and pd, and custom
    // captions become CustomFieldN.
    const QString column = ColumnForCaption(caption, false);
    const Schema::Column* found = isSearchColumn(column) ? Schema::findColumn(Schema::tree, column) : nullptr;
    // The AppError is caught and logged by RunSearchRows; SearchEntriesNamed, SearchSelectsAnyRow
    // and SetSearchResultRows let it reach their callers.
    if (!found)
        throw AppError(ErrorNumber::Database, QStringLiteral("No field of the animal records is called \"") +
                                                  caption + QStringLiteral("\""));
    return *found;
}

// The text as the column holds it.
QString storedText(const Schema::Column& column, const QString& value)
{
    return StoredForColumn(Schema::tree, column.name, value);
}

// The value as the data file holds it: the column's own form of apostrophes, a date as its ISO text.
QString storedValue(const Schema::Column& column, const QString& value)
{
    // A value that ReadDate accepts is compared as yyyy-MM-dd text. A value it cannot parse falls
    // through and is compared as plain text, which matches no well-formed date.
    if (column.type == Schema::Type::Date) {
        const QDate date = ReadDate(value);
        if (date.isValid())
            return date.toString(Qt::ISODate);
    }
    return storedText(column, value);
}

// What a part-of-text match compares with: the column's text, or for a date the date as the herd
// shows it (its short date format, the no-date marker as "Unknown"), since the stored ISO text is
// not what the user sees. Only the column's own name and fixed text go into the statement.
QString containsOperand(const Schema::Column& column)
{
    // For text that starts YYYY-MM-DD, substr(c, 6, 2) is the month and substr(c, 9, 2) is the day
    // (SQLite counts from 1). These become DD/MM/YYYY, or MM/DD/YYYY for a month-first format. A
    // year equal to NoDate's year reads as kUnknownDate, and any other text is compared as it is
    // stored.
    const QString c = Schema::quoted(column.name);
    if (column.type != Schema::Type::Date)
        return c;
    const QString day = QStringLiteral("substr(") + c + QStringLiteral(", 9, 2)");
    const QString month = QStringLiteral("substr(") + c + QStringLiteral(", 6, 2)");
    // Only the exact format "MM/dd/yyyy" puts the month first; every other short date format is
    // built day first.
    const bool monthFirst = ShortDateFormat() == QLatin1String("MM/dd/yyyy");
    return QStringLiteral("(CASE WHEN ") + c + QStringLiteral(" GLOB '") + QString::number(NoDate().year()) +
           QStringLiteral("-*' THEN '") + kUnknownDate + QStringLiteral("' WHEN ") + c +
           QStringLiteral(" GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' THEN ") + (monthFirst ? month : day) +
           QStringLiteral(" || '/' || ") + (monthFirst ? day : month) + QStringLiteral(" || '/' || substr(") + c +
           QStringLiteral(", 1, 4) ELSE ") + c + QStringLiteral(" END)");
}

} // namespace

// These are the values value1 may hold when the first field is Status. BuildSearchStatement and
// SearchReadsParents recognise each one by this exact text.
const QStringList& StatusWords()
{
    static const QStringList words = {kMyCurrentStock,        kAllRecords,   QStringLiteral("I Am The Breeder"),
                                      QStringLiteral("Born In Last 12 Months"), QStringLiteral("Sold Stock"),
                                      QStringLiteral("Not My Stock"), QStringLiteral("Leased"),
                                      QStringLiteral("Deceased Stock")};
    return words;
}

// Custom names shorter than two characters are not offered; the others are shown with their colons
// removed.
QStringList SearchFieldCaptions(bool withStatus)
{
    QStringList captions;
    if (withStatus)
        captions << QStringLiteral("Status");
    captions << QStringLiteral("Name") << QStringLiteral("Sex") << QStringLiteral("Breed") << LocalWord(QStringLiteral("Colour"))
             << QStringLiteral("Registration") << QStringLiteral("Cage") << QStringLiteral("Call Name")
             << QStringLiteral("Notes / Awards") << QStringLiteral("Prefix") << QStringLiteral("Suffix")
             << QStringLiteral("DOB");
    for (const QString& name : customNames()) {
        if (name.size() >= 2)
            captions << withoutColons(name);
    }
    return captions;
}

// For settings, only an exact custom name maps, and only to Schema::customName. Otherwise the
// Father and Mother captions are checked before the fixed table, so they win if the user named
// them like a fixed caption. Any caption matching nothing is returned unchanged, for searchColumn
// to vet.
QString ColumnForCaption(const QString& caption, bool forSettings)
{
    const auto custom = customNames();
    if (forSettings) {
        for (int k = 0; k < 12; ++k) {
            if (caption == custom[k])
                return Schema::customName(k + 1);
        }
        return {};
    }
    if (caption == QLatin1String("Animal Records"))
        return QStringLiteral("tree");
    if (caption == CurrentUserSettings().Father)
        return QStringLiteral("ps");
    if (caption == CurrentUserSettings().Mother)
        return QStringLiteral("pd");
    static const QList<std::pair<QString, QString>> fixed = {
        {"Notes / Awards", "Notes"},   {"Finance", "Expenditure"},     {"Call Name", "Callname"},
        {"Sold Stock", "SoldStock"},   {"I am the breeder", "Breeder"}, {"I am not the breeder", "Breeder"},
        {"I am the owner", "Owner"},   {"I am not the owner", "Owner"}, {"Sold", "Sold"},
        {"Not sold", "Sold"},          {"Deceased", "Deceased"},       {"Not deceased", "Deceased"}};
    for (const auto& [text, column] : fixed) {
        if (caption == text)
            return column;
    }
    for (int k = 0; k < 12; ++k) {
        // A custom caption matches with or without its colons, so "Weight:" and "Weight" both give
        // that CustomField.
        if (caption == custom[k] || caption == withoutColons(custom[k]))
            return QStringLiteral("CustomField%1").arg(k + 1);
    }
    if (caption == QLatin1String("Registration"))
        return QStringLiteral("Tag");
    if (caption == QLatin1String("DOB"))
        return QStringLiteral("DOB");
    if (caption == LocalWord(QStringLiteral("Colour")))
        return QStringLiteral("Colour");
    return caption;
}

SearchStatement BuildSearchStatement(const SearchCriteria& c)
{
    SearchStatement s;
    QStringList conditions;
    // Whether the current-stock filter may still be added. It is false for All Records, where the
    // user chose every row, and for My Current Stock, which has already added the filter.
    bool currentStockPart = true;
    // The call-name form follows the old statement text, in which column and value stood as written.
    QStringList statementWords;

    const QString& v1 = c.value1;
    if (v1 == kAllRecords) {
        currentStockPart = false;
    } else if (v1 == kMyCurrentStock) {
        conditions << kCurrentStockCondition;
        currentStockPart = false;
    } else if (v1 == QLatin1String("Sold Stock")) {
        conditions << QStringLiteral("sold = -1");
    } else if (v1 == QLatin1String("Not My Stock")) {
        conditions << QStringLiteral("owner <> -1");
    } else if (v1 == QLatin1String("I Am The Breeder")) {
        conditions << QStringLiteral("breeder = -1");
    } else if (v1 == QLatin1String("Leased")) {
        conditions << QStringLiteral("leased = -1");
    } else if (v1 == QLatin1String("Born In Last 12 Months")) {
        // ISO dates sort as text in date order, so "dob > ?" against today's date one year back
        // selects births within the last year.
        conditions << QStringLiteral("dob > ?");
        s.statusOnly = false;
        s.params << app().clock().today().addYears(-1).toString(Qt::ISODate);
    } else if (v1 == QLatin1String("Deceased Stock")) {
        conditions << QStringLiteral("deceased = -1");
    } else if (!v1.isEmpty() && c.field1.isEmpty()) {
        s.runs = false;
    } else if (!v1.isEmpty()) {
        const Schema::Column& column = searchColumn(c.field1);
        s.statusOnly = false;
        // Only the schema's quoted column name enters the SQL; the user's value is always a bound
        // parameter.
        conditions << Schema::quoted(column.name) + QStringLiteral(" = ?");
        s.params << storedValue(column, v1);
        statementWords << ColumnForCaption(c.field1) << EncodeQuote(v1);
    }

    if (!c.value2.isEmpty() && c.field2.isEmpty()) {
        s.runs = false;
    } else if (!c.value2.isEmpty()) {
        const Schema::Column& column = searchColumn(c.field2);
        s.statusOnly = false;
        if (c.contains) {
            // The pattern is bound as a parameter, with backslash declared as the LIKE escape
            // character. For a date column the comparison is with the displayed form that
            // containsOperand builds.
            conditions << containsOperand(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
            s.params << LikeContainsPattern(storedText(column, c.value2));
        } else {
            conditions << Schema::quoted(column.name) + QStringLiteral(" = ?");
            s.params << storedValue(column, c.value2);
        }
        statementWords << ColumnForCaption(c.field2) << EncodeQuote(c.value2);
    }

    // currentOnly adds the current-stock condition only when the status word has not already
    // decided the matter.
    if (c.currentOnly && currentStockPart)
        conditions << kCurrentStockCondition;

    // The clause carries its own leading " WHERE ", so the SQL builders append it as it stands;
    // with no conditions, every row of tree is selected.
    if (!conditions.isEmpty())
        s.conditions = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The test is a case-sensitive search for "callname" in the column names and encoded values of
    // both pairs, joined by spaces.
    s.callNameEntries = statementWords.join(QLatin1Char(' ')).contains(QLatin1String("callname"), Qt::CaseSensitive);
    return s;
}

// Without a condition, or with status flags alone, an index in name order holds every column read:
// it gives the rows in order without touching the table. With another condition the rows are
// filtered in one pass over the table and then sorted ("+name" keeps the index out of the order):
// walking the index would fetch every row at random, reading the table's pages many times. The
// unary plus keeps the column's NOCASE order.
//
// The whole rows come in the index's order on the same terms: sorted, a herd's rows would all be
// read before the first one comes, where a list read a step at a time cannot step.
QString SearchStatement::listSql() const
{
    // Index order is used with no condition, or with status flags alone when call names are not
    // read. Otherwise "+name" makes SQLite filter the table and then sort.
    const bool indexOrder = conditions.isEmpty() || (statusOnly && !callNameEntries);
    return QStringLiteral("SELECT name") + (callNameEntries ? QStringLiteral(", callname") : QString()) +
           QStringLiteral(" FROM tree") + conditions +
           (indexOrder ? QStringLiteral(" ORDER BY name, id") : QStringLiteral(" ORDER BY +name, id"));
}

QString SearchStatement::rowsSql() const
{
    // Unlike listSql, the choice here depends on statusOnly alone, since SELECT * reads call names
    // in any case.
    return QStringLiteral("SELECT * FROM tree") + conditions +
           (statusOnly ? QStringLiteral(" ORDER BY name, id") : QStringLiteral(" ORDER BY +name, id"));
}

// Gives nullopt, after logging, when no data file is open or a caption names no column. A
// statement that does not run gives an empty result without a query. On success the whole-row
// query is stored and the old rows are cleared, so SearchResultRows reads afresh.
std::optional<SearchRows> RunSearchRows(const SearchCriteria& criteria)
{
    SearchRows result;
    SearchStatement statement;
    try {
        CurrentDatabase(); // throws when no data file is open
        statement = BuildSearchStatement(criteria);
        result.callNameEntries = statement.callNameEntries;
        // The texts are kept as SQLite holds them: a list of the whole herd is one block.
        const auto restart = [&] { result = SearchRows{{}, {}, statement.callNameEntries, false}; };
        const auto visit = [&](sqlite3_stmt* row) {
            // Set before the "Unknown" test, so a search that matched only unnamed rows still
            // reports rows found while listing none.
            result.anyRows = true;
            const QByteArrayView name = ColumnText(row, 0);
            if (name == QByteArrayView("Unknown"))
                return;
            result.names.append(name);
            if (statement.callNameEntries)
                result.callNames.append(ColumnText(row, 1));
        };
        if (statement.runs)
            ForEachRawRowAside(*app().dbMain, statement.listSql(), statement.params, restart, visit);
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Search Error ")));
        return std::nullopt;
    }

    // The whole rows are read only when someone needs them.
    app().rsSearch.clear();
    // rsSearchSql is used up by SearchResultRows; the rsSearchRows copies stay for
    // LastSearchRowsStatement.
    app().rsSearchSql = statement.runs ? statement.rowsSql() : QString();
    app().rsSearchParams = statement.runs ? statement.params : QVariantList();
    app().rsSearchRowsSql = app().rsSearchSql;
    app().rsSearchRowsParams = app().rsSearchParams;
    return result;
}

// Each entry pairs the text shown, which includes the call name when one was read, with the name
// as stored.
std::optional<SearchResult> RunSearch(const SearchCriteria& criteria)
{
    const std::optional<SearchRows> rows = RunSearchRows(criteria);
    if (!rows)
        return std::nullopt;
    SearchResult result;
    result.anyRows = rows->anyRows;
    result.entries.reserve(rows->names.size());
    for (int i = 0; i < rows->names.size(); ++i)
        result.entries.append({rows->callNameEntries ? NameEntryText(rows->names.bytes(i), rows->callNames.bytes(i))
                                                     : NameEntryText(rows->names.bytes(i)),
                               rows->names.text(i)});
    return result;
}

// Gives 0 when no data file is open, so a caller comparing counts sees no change.
qint64 DataChangeCount()
{
    if (!app().dbMain || !app().dbMain->isOpen())
        return 0;
    return app().dbMain->listedChanges();
}

// True when Father (ps) or Mother (pd) is searched with a non-empty value. Field1 is ignored when
// value1 is a status word, since the status then stands in that place.
bool SearchReadsParents(const SearchCriteria& c)
{
    const auto parentField = [](const QString& field, const QString& value) {
        if (value.isEmpty())
            return false;
        const QString column = ColumnForCaption(field).toLower();
        return column == QLatin1String("ps") || column == QLatin1String("pd");
    };
    return (!StatusWords().contains(c.value1) && parentField(c.field1, c.value1)) || parentField(c.field2, c.value2);
}

// The name parameter is appended after the search's own parameters, matching its "name = ?" at the
// end of the clause. With call names, an entry reads "callname    [name]". Throws when no data
// file is open or a caption is unknown.
QList<SearchEntry> SearchEntriesNamed(const SearchCriteria& criteria, const QString& name)
{
    CurrentDatabase(); // throws when no data file is open
    const SearchStatement statement = BuildSearchStatement(criteria);
    QList<SearchEntry> entries;
    if (!statement.runs)
        return entries;
    QVariantList params = statement.params;
    params << name;
    app().dbMain->forEachRow(
        QStringLiteral("SELECT id, name") + (statement.callNameEntries ? QStringLiteral(", callname") : QString()) +
            QStringLiteral(" FROM tree") +
            (statement.conditions.isEmpty() ? QStringLiteral(" WHERE ") : statement.conditions + QStringLiteral(" AND ")) +
            QStringLiteral("name = ? ORDER BY id"),
        params, [&](const QSqlQuery& row) {
            const QString stored = row.value(1).toString();
            if (stored == kUnknownName)
                return;
            if (statement.callNameEntries)
                entries.append({DecodeQuote(row.value(2).toString()) + QStringLiteral("    [") + DecodeQuote(stored) +
                                    QLatin1Char(']'),
                                stored});
            else
                entries.append({DecodeQuote(stored), stored});
        });
    return entries;
}

bool SearchSelectsAnyRow(const SearchCriteria& criteria)
{
    CurrentDatabase(); // throws when no data file is open
    const SearchStatement statement = BuildSearchStatement(criteria);
    if (!statement.runs)
        return false;
    // EXISTS stops at the first matching row and yields 0 or 1.
    return app().dbMain->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tree") + statement.conditions +
                                    QLatin1Char(')'),
                                statement.params)
        .toBool();
}

// Stores the whole-row query as RunSearchRows does, without running the list query; a bad caption
// throws from here.
void SetSearchResultRows(const SearchCriteria& criteria)
{
    const SearchStatement statement = BuildSearchStatement(criteria);
    app().rsSearch.clear();
    app().rsSearchSql = statement.runs ? statement.rowsSql() : QString();
    app().rsSearchParams = statement.runs ? statement.params : QVariantList();
    app().rsSearchRowsSql = app().rsSearchSql;
    app().rsSearchRowsParams = app().rsSearchParams;
}

SearchRowsStatement LastSearchRowsStatement()
{
    return {app().rsSearchRowsSql, app().rsSearchRowsParams};
}

// Folds only ASCII A to Z, UTF-16 unit by unit. "BELLA" and "bella" are the same, while non-ASCII
// letters must match exactly.
bool SameNames(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i].unicode()) != fold(b[i].unicode()))
            return false;
    }
    return true;
}

// Compares the UTF-8 bytes with only ASCII letters folded, in the manner of SQLite's NOCASE
// collation. "abc" against "ABD" gives 'c' - 'd' = -1. When one text is a prefix of the other, the
// shorter sorts first by the length difference.
int CompareNames(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const qsizetype n = std::min(x.size(), y.size());
    const auto fold = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(fold(x[i])) - int(fold(y[i]));
        if (d != 0)
            return d;
    }
    return int(x.size() - y.size());
}

// The stored query runs on the first call after a search; later calls return the kept rows. The
// reference points into the application state, and the next search clears it.
const QList<QSqlRecord>& SearchResultRows()
{
    AppState& state = app();
    if (state.rsSearchSql.isEmpty())
        return state.rsSearch;
    // The SQL is taken out before the query runs, so a failing query is not retried on each call;
    // it leaves an empty list.
    const QString sql = std::exchange(state.rsSearchSql, QString());
    const QVariantList params = std::exchange(state.rsSearchParams, QVariantList());
    try {
        state.rsSearch = CurrentDatabase().query(sql, params);
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Search Error ")));
        state.rsSearch.clear();
    }
    return state.rsSearch;
}

// Field texts are matched without regard to case; "color" and "colour" both give Colour. Custom
// names match with their colons removed. A text that matches nothing gives a default ValueSource.
ValueSource ValueSourceForField(const QString& fieldText)
{
    const QString lower = fieldText.toLower();
    if (lower == QLatin1String("status"))
        return {ValueSource::Kind::Status, {}};
    if (lower == QLatin1String("title"))
        return {ValueSource::Kind::Title, {}};
    static const QList<std::pair<QString, QString>> columns = {
        {"name", "Name"},     {"sex", "Sex"},       {"breed", "Breed"},     {"colour", "Colour"},
        {"color", "Colour"},  {"registration", "Tag"}, {"cage", "Cage"},    {"call name", "CallName"},
        {"notes / awards", "Notes"}, {"prefix", "Prefix"}, {"suffix", "Suffix"}, {"dob", "DOB"}};
    for (const auto& [text, column] : columns) {
        if (lower == text)
            return {ValueSource::Kind::Column, column};
    }
    const auto custom = customNames();
    for (int k = 0; k < 12; ++k) {
        if (lower == withoutColons(custom[k]).toLower())
            return {ValueSource::Kind::Column, QStringLiteral("CustomField%1").arg(k + 1)};
    }
    return {};
}

// Gives an empty list when no data file is open, and also when DistinctValues throws.
QStringList DistinctColumnValues(const QString& table, const QString& field, bool currentOnly)
{
    if (!app().dbMain || !app().dbMain->isOpen())
        return {};
    try {
        return DistinctValues(table, field, currentOnly);
    } catch (const AppError&) {
        return {}; // a name outside the schema or a failed read lists nothing
    }
}

// A count of zero or less gives a no-results text. Under My Current Stock it explains that only
// owned records appear there.
QString ResultsFoundText(int n, const QString& value1)
{
    static const QString hint = QStringLiteral(" Click to view.\r\nDouble click to edit. Right click for options.");
    if (n == 1)
        return CountText(1) + QStringLiteral(" result.") + hint;
    if (n > 1)
        return CountText(n) + QStringLiteral(" results.") + hint;
    if (value1 == kMyCurrentStock)
        return QStringLiteral("No Results found. Try searching by Status is All Records.\r\n"
                              "Only records checked \"I am the owner\" can appear under My Current Stock.");
    return QStringLiteral("No results found.");
}

// The status part, "list my current stock" or "list all records", is added only when filterShown
// is set. The second condition is added only when field2 is not empty.
QString SubjectAnimalText(const SearchSummary& s)
{
    QString text = QStringLiteral("Search Result: ") + CountText(s.count) + QStringLiteral(" records found where ") +
                   s.field1 + QStringLiteral(" is \"") + s.value1 + QLatin1Char('"');
    if (s.filterShown)
        text += s.filterOn ? QStringLiteral(" (list my current stock)") : QStringLiteral(" (list all records)");
    if (!s.field2.isEmpty())
        text += QStringLiteral(" and ") + s.field2 + (s.contains ? QStringLiteral(" contains ") : QStringLiteral(" is ")) +
                QLatin1Char('"') + s.value2 + QLatin1Char('"');
    return text;
}
