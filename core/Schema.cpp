/*
 * Builds the twelve table descriptions once, on the first call of tables(), and turns them into
 * SQLite text: declarations, CREATE TABLE and CREATE INDEX statements, and double-quoted
 * identifiers. Each table function fills a Table with the columns a new file gets, the columns an
 * older file gains, and the indexes, removed and converted columns. The lookups compare names
 * without letter case and return pointers into that one static list. hasDeclaredType repeats
 * SQLite's affinity rules to judge whether a stored declaration already fits a kind.
 */
#include "core/Schema.h"

#include <algorithm>

namespace Schema {
namespace {

using T = Type;

// Gives twelve columns of one kind, named by the function for n = 1 to 12: numbered(customField,
// Text) gives customField1 up to customField12.
QList<Column> numbered(QString (*name)(int), Type type)
{
    QList<Column> list;
    for (int n = 1; n <= 12; ++n)
        list.append({name(n), type});
    return list;
}

// Joins idx_, the table, the column and any thenColumn with underscores, and indexes those one or
// two columns with no filter. byName(tree, "sex", "name") gives idx_tree_sex_name on (sex, name);
// byName(breeding, "Boar") gives idx_Breeding_Boar.
Index byName(const QString& table, const QString& column, const QString& thenColumn = {})
{
    return {QStringLiteral("idx_") + table + QLatin1Char('_') + column +
                (thenColumn.isEmpty() ? QString() : QLatin1Char('_') + thenColumn),
            thenColumn.isEmpty() ? QStringList{column} : QStringList{column, thenColumn},
            {},
            {}};
}

// In added, deceased, sold, breeder, owner and leased are Boolean (INTEGER), while columns gives
// them Number (REAL). So a file that gains them gets another declaration than a new file does.
// notes is Text there and Memo here, and both declare TEXT COLLATE NOCASE.
Table treeTable()
{
    Table t;
    t.name = tree;
    QList<Column> custom = numbered(customField, T::Text);
    // Index 3 is the fourth entry, customField4. Only its letter case changes, so this file's
    // case-blind lookups still match it, and added below keeps the customField4 spelling.
    custom[3].name = QStringLiteral("customfield4"); // the spelling files have always had
    t.columns = QList<Column>{{"id", T::Counter},    {"name", T::Text},        {"colour", T::Text},
                              {"breed", T::Text},    {"sex", T::Text},         {"dob", T::Date},
                              {"notes", T::Memo},    {"ps", T::Text},          {"pd", T::Text},
                              {"fatherId", T::Text}, {"motherId", T::Text},    {"cage", T::Text},
                              {"tag", T::Text},      {"picture", T::Text},     {"deceased", T::Number},
                              {"dateDeceased", T::Text}} +
                custom +
                QList<Column>{{"health", T::Memo},   {"journal", T::Memo},  {"callname", T::Text},
                              {"sold", T::Number},   {"datesold", T::Date}, {"breeder", T::Number},
                              {"owner", T::Number},  {"leased", T::Number}, {"prefix", T::Text},
                              {"suffix", T::Text},   {"coi", T::Text},      {"oldId", T::Text}};
    // This order differs from the order of columns: colour comes first, and id, name, breed, sex,
    // dob, ps and pd are absent. So an upgraded file's column order need not match a new file's.
    t.added = QList<Column>{{"colour", T::Text},  {"cage", T::Text},     {"tag", T::Text},
                            {"picture", T::Text}, {"deceased", T::Boolean}, {"dateDeceased", T::Text}} +
              numbered(customField, T::Text) +
              QList<Column>{{"sold", T::Boolean},   {"health", T::Memo},    {"journal", T::Memo},
                            {"callname", T::Text},  {"datesold", T::Date},  {"notes", T::Text},
                            {"breeder", T::Boolean}, {"owner", T::Boolean}, {"leased", T::Boolean},
                            {"prefix", T::Text},    {"suffix", T::Text},    {"coi", T::Text},
                            {"oldId", T::Text},     {"motherId", T::Text},  {"fatherId", T::Text}};
    // Sex and name give the sire and dam lists in order without reading the animals; breed and
    // colour give their value lists. The stock index holds the name order with the status flags,
    // so a search by status reads the index alone, already in order. The current stock has an index
    // of its own, so that its lists do not grow with the herd's past. It holds the flags its
    // condition reads: without them SQLite (no statistics are kept) prefers the stock index.
    t.indexes = {byName(tree, "name"),       byName(tree, "ps"),    byName(tree, "pd"),
                 byName(tree, "sex", "name"), byName(tree, "breed"), byName(tree, "colour"),
                 {QStringLiteral("idx_tree_stock"),
                  {"name", "id", "deceased", "sold", "owner", "breeder", "leased"},
                  {},
                  {}},
                 {QStringLiteral("idx_tree_current"),
                  {"name", "id", "deceased", "sold", "owner", "sex"},
                  currentStockCondition,
                  {"deceased", "sold", "owner"}}};
    // title stays known to isKnownColumn, though findColumn no longer finds it.
    t.removedColumns = {"title"};
    return t;
}

// In the settings table, fldCustomName1 to fldCustomName12 sit between fldCustomDetail and
// fldOrganisation, both in columns and in added.
Table settingsTable()
{
    Table t;
    t.name = rozozodu;
    t.columns = QList<Column>{{"ID", T::Counter},        {"fldEmail", T::Text},      {"fldBreederName", T::Text},
                              {"fldStudNum", T::Text},   {"fldPhoneNum", T::Text},   {"fldStud", T::Text},
                              {"fldAnimal", T::Text},    {"fldMale", T::Text},       {"fldFemale", T::Text},
                              {"fldGestation", T::Long}, {"fldCountry", T::Text},    {"fldCustomDetail", T::Text}} +
                numbered(customName, T::Text) +
                QList<Column>{{"fldOrganisation", T::Text}, {"fldReminders", T::Memo}, {"fldFather", T::Text},
                              {"fldMother", T::Text},       {"fldPrefix", T::Text},    {"fldNestBox", T::Long},
                              {"fldWean", T::Long},         {"fldRebreed", T::Long},   {"fldTag", T::Long},
                              {"fldWeightMeasure", T::Text}, {"fldVersion", T::Text},  {"fldAutoUpdate", T::Long},
                              {"fldLogo", T::Text},         {"fldBackground", T::Text}};
    // Lists every column but ID, in an order of its own: fldLogo and fldBackground come early here
    // but last in columns, and fldVersion precedes fldRebreed.
    t.added = QList<Column>{{"fldBreederName", T::Text}, {"fldStud", T::Text},       {"fldLogo", T::Text},
                            {"fldBackground", T::Text},  {"fldAnimal", T::Text},     {"fldMale", T::Text},
                            {"fldFemale", T::Text},      {"fldGestation", T::Long},  {"fldCountry", T::Text},
                            {"fldCustomDetail", T::Text}} +
              numbered(customName, T::Text) +
              QList<Column>{{"fldOrganisation", T::Text}, {"fldReminders", T::Memo}, {"fldFather", T::Text},
                            {"fldMother", T::Text},       {"fldPrefix", T::Text},    {"fldNestBox", T::Long},
                            {"fldVersion", T::Text},      {"fldRebreed", T::Long},   {"fldWean", T::Long},
                            {"fldTag", T::Long},          {"fldWeightMeasure", T::Text},
                            {"fldAutoUpdate", T::Long}};
    t.removedColumns = {"fldStartNews", "fldfldBackground", "fldfldLogo"};
    // The four day counts are Long in columns too, so hasDeclaredType tests a stored declaration
    // of them for INTEGER affinity.
    t.converted = {{"fldGestation", T::Long}, {"fldWean", T::Long}, {"fldNestBox", T::Long}, {"fldRebreed", T::Long}};
    return t;
}

// The additions Sire and Address are also the last two entries of columns.
Table soldTable()
{
    Table t;
    t.name = soldstock;
    t.columns = {{"ID", T::Counter}, {"Dam", T::Text},      {"Offspring", T::Text}, {"DOB", T::Text},
                 {"Breed", T::Text}, {"Colour", T::Text},   {"DateSold", T::Text},  {"SoldTo", T::Text},
                 {"Sire", T::Text},  {"Address", T::Text}};
    t.added = {{"Sire", T::Text}, {"Address", T::Text}};
    t.indexes = {byName(soldstock, "Offspring")};
    return t;
}

// The table name keeps its capital B, and the index names from byName carry it: idx_Breeding_Boar,
// idx_Breeding_Sow.
Table breedingTable()
{
    Table t;
    t.name = breeding;
    t.columns = {{"ID", T::Counter},         {"Breed", T::Text},     {"Boar", T::Text},
                 {"Sow", T::Text},           {"Due", T::Date},       {"Mated", T::Date},
                 {"Born", T::Date},          {"numBoars", T::Text},  {"NumSows", T::Text},
                 {"Colour", T::Memo},        {"Unsuccessful", T::Number}, {"Stillborn", T::Text},
                 {"numUndefined", T::Number}};
    // Unsuccessful and numUndefined are Integer here but Number in columns. A gained column is
    // therefore declared INTEGER, and a new file's REAL.
    t.added = {{"Unsuccessful", T::Integer}, {"Stillborn", T::Text}, {"numUndefined", T::Integer}};
    t.indexes = {byName(breeding, "Boar"), byName(breeding, "Sow")};
    t.removedColumns = {"Sold"};
    // Colour and Born have these same kinds in columns.
    t.converted = {{"Colour", T::Memo}, {"Born", T::Date}};
    return t;
}

Table weightsTable()
{
    Table t;
    t.name = weights;
    t.columns = {{"id", T::Counter}, {"weightDate", T::Date}, {"weightTime", T::Text}, {"name", T::Text},
                 {"weight", T::Text}};
    t.indexes = {byName(weights, "name")};
    t.converted = {{"weightDate", T::Date}};
    return t;
}

// The added list is built from columns after the id. For example, Orientation, a Number, is added
// as Integer, while FontName stays Text.
Table printTable()
{
    Table t;
    t.name = print;
    t.columns = {{"id", T::Counter},
                 {"Orientation", T::Number},
                 {"Margin", T::Number},
                 {"FontSize", T::Number},
                 {"FontName", T::Text},
                 {"FontColour", T::Text},
                 {"FontBold", T::Number},
                 {"FontItalic", T::Number},
                 {"SubjectFontSize", T::Number},
                 {"SubjectFontName", T::Text},
                 {"SubjectFontColour", T::Text},
                 {"SubjectFontBold", T::Number},
                 {"SubjectFontItalic", T::Number},
                 {"TitleFontSize", T::Number},
                 {"TitleFontName", T::Text},
                 {"TitleFontColour", T::Text},
                 {"TitleFontBold", T::Number},
                 {"TitleFontItalic", T::Number},
                 {"ShowBorder", T::Number},
                 {"WhichGraphic", T::Number},
                 {"ShowShadow", T::Number},
                 {"PicSize", T::Number},
                 {"LineColour", T::Text},
                 {"Generationchoice", T::Number},
                 {"FieldChoices", T::Text},
                 {"picLeft", T::Number},
                 {"picTop", T::Number},
                 {"objectPositions", T::Memo},
                 {"name", T::Text},
                 {"background", T::Text},
                 {"logo", T::Text},
                 {"highlightChampions", T::Number},
                 {"championColour", T::Text},
                 {"logoSize", T::Number},
                 {"fieldOrder", T::Text}};
    // Older files get every column but the id, numbers as 16-bit integers.
    for (const Column& c : t.columns.mid(1))
        t.added.append({c.name, c.type == T::Number ? T::Integer : c.type});
    t.removedColumns = {"PrintWhat"};
    return t;
}

// Here added holds city, state, country and postcode, which lie between address and phone in
// columns, plus category.
Table contactsTable()
{
    Table t;
    t.name = contacts;
    t.columns = {{"ID", T::Counter},    {"name", T::Text},     {"address", T::Text}, {"city", T::Text},
                 {"state", T::Text},    {"country", T::Text},  {"postcode", T::Text}, {"phone", T::Text},
                 {"email", T::Text},    {"category", T::Text}, {"notes", T::Memo}};
    t.added = {{"city", T::Text}, {"state", T::Text}, {"country", T::Text}, {"postcode", T::Text},
               {"category", T::Text}};
    t.indexes = {byName(contacts, "name")};
    t.converted = {{"notes", T::Memo}};
    return t;
}

// done is Char1, which sqlType declares TEXT COLLATE NOCASE like Text.
Table vaccinationsTable()
{
    Table t;
    t.name = vaccinations;
    t.columns = {{"id", T::Counter}, {"duedate", T::Date}, {"name", T::Text}, {"vaccination", T::Text},
                 {"done", T::Char1}};
    t.indexes = {byName(vaccinations, "name")};
    t.converted = {{"duedate", T::Date}};
    return t;
}

// Reminders list no added, removed or converted columns and no index.
Table remindersTable()
{
    Table t;
    t.name = reminders;
    t.columns = {{"id", T::Counter}, {"duedate", T::Date}, {"reminder", T::Text}, {"done", T::Char1}};
    return t;
}

Table expenditureTable()
{
    Table t;
    t.name = expenditure;
    t.columns = {{"id", T::Counter},        {"name", T::Text},       {"expense_date", T::Date},
                 {"details", T::Text},      {"amount", T::Currency}, {"income", T::Currency},
                 {"category", T::Text}};
    // category is added as Memo though columns gives Text. Both declare TEXT COLLATE NOCASE, so
    // new and upgraded files agree.
    t.added = {{"income", T::Currency}, {"category", T::Memo}};
    t.indexes = {byName(expenditure, "name")};
    t.converted = {{"expense_date", T::Date}};
    return t;
}

Table showsTable()
{
    Table t;
    t.name = shows;
    t.columns = {{"id", T::Counter},    {"name", T::Text},          {"show", T::Text},  {"showDate", T::Date},
                 {"class", T::Text},    {"competitorNum", T::Text}, {"place", T::Text}, {"awards", T::Text},
                 {"judge", T::Text},    {"Points", T::Text}};
    // points here and Points in columns differ only in letter case, which every comparison in this
    // file ignores, so they name one column.
    t.added = {{"judge", T::Text}, {"points", T::Text}};
    t.indexes = {byName(shows, "name")};
    return t;
}

Table journalTable()
{
    Table t;
    t.name = journal;
    t.columns = {{"id", T::Counter}, {"nameId", T::Text}, {"journalDate", T::Date}, {"journalNote", T::Memo}};
    // Every column but id is here, so an older journal table can gain all three.
    t.added = {{"nameId", T::Text}, {"journalDate", T::Date}, {"journalNote", T::Memo}};
    t.indexes = {byName(journal, "nameId")};
    t.converted = {{"journalNote", T::Memo}};
    return t;
}

} // namespace

// This function-local static is built on the first call (C++ makes that initialisation
// thread-safe) and never changed. So the pointers that findTable and findColumn return stay valid.
const QList<Table>& tables()
{
    static const QList<Table> list{treeTable(),     settingsTable(),     soldTable(),      breedingTable(),
                                   weightsTable(),  printTable(),        contactsTable(),  vaccinationsTable(),
                                   remindersTable(), expenditureTable(), showsTable(),     journalTable()};
    return list;
}

// A linear search: tree, TREE and Tree find the same entry, and an unknown name gives nullptr.
const Table* findTable(const QString& name)
{
    for (const Table& t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Searches only columns, so a name listed only in added, converted or removedColumns is not found.
// findColumn(tree, "title") is nullptr, though isKnownColumn accepts it.
const Column* findColumn(const QString& table, const QString& column)
{
    const Table* t = findTable(table);
    if (!t)
        return nullptr;
    for (const Column& c : t->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// An unknown table gives false before any list is searched.
bool isKnownColumn(const QString& table, const QString& column)
{
    const Table* t = findTable(table);
    if (!t)
        return false;
    const auto listed = [&](const QList<Column>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Column& c) { return c.name.compare(column, Qt::CaseInsensitive) == 0; });
    };
    return listed(t->columns) || listed(t->added) || listed(t->converted) ||
           t->removedColumns.contains(column, Qt::CaseInsensitive);
}

// customField(4) gives customField4, not the customfield4 spelling of tree's column; case-blind
// lookups match both.
QString customField(int n)
{
    return QStringLiteral("customField") + QString::number(n);
}

QString customName(int n)
{
    return QStringLiteral("fldCustomName") + QString::number(n);
}

namespace {
// Tries n from 1 to 12 against prefix plus n, ignoring case. customField7 and CUSTOMFIELD7 give 7;
// customField0, customField13 and customField07 give 0.
int numberAfter(const QString& prefix, const QString& column)
{
    for (int n = 1; n <= 12; ++n) {
        if (column.compare(prefix + QString::number(n), Qt::CaseInsensitive) == 0)
            return n;
    }
    return 0;
}
} // namespace

int customFieldNumber(const QString& column)
{
    return numberAfter(QStringLiteral("customField"), column);
}

int customNameNumber(const QString& column)
{
    return numberAfter(QStringLiteral("fldCustomName"), column);
}

bool isText(Type type)
{
    return type == T::Text || type == T::Memo || type == T::Char1;
}

// The three text kinds share one declaration, so a Memo column and a Text column look alike in the
// file.
QString sqlType(Type type)
{
    switch (type) {
    case T::Counter: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case T::Text:
    case T::Memo:
    case T::Char1: return QStringLiteral("TEXT COLLATE NOCASE");
    case T::Long:
    case T::Integer:
    case T::Boolean: return QStringLiteral("INTEGER");
    case T::Number:
    case T::Currency: return QStringLiteral("REAL");
    case T::Date: return QStringLiteral("DATE TEXT");
    }
    // Reached only by a Type value outside the listed enumerators, since every case above returns.
    return QStringLiteral("TEXT");
}

bool hasDeclaredType(const QString& declaredType, Type type)
{
    const QString declared = declaredType.simplified().toUpper();
    // simplified trims and collapses inner spaces, and toUpper makes the test case-blind, so "
    // date  text" becomes DATE TEXT. A Date column matches only that exact declaration, so DATE or
    // DATETIME gives false.
    if (type == T::Date)
        return declared == sqlType(T::Date);
    // SQLite's affinity rules, in its order.
    enum class Affinity { Integer, Text, Blob, Real, Numeric };
    // The first matching rule wins, as in SQLite. FLOATING POINT contains INT and so is Integer,
    // not Real. VARCHAR(20) is Text, an empty declaration is Blob, and DECIMAL(10,2) falls through
    // to Numeric.
    const auto affinityOf = [](const QString& d) {
        if (d.contains(QLatin1String("INT")))
            return Affinity::Integer;
        if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT")))
            return Affinity::Text;
        if (d.isEmpty() || d.contains(QLatin1String("BLOB")))
            return Affinity::Blob;
        if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
            return Affinity::Real;
        return Affinity::Numeric;
    };
    // Without this check, DATE TEXT would pass for Text, Memo or Char1, since it contains TEXT and
    // so has text affinity.
    if (isText(type) && declared == sqlType(T::Date))
        return false; // a date column is no text column
    // Both sides go through the same rules. Long (INTEGER) accepts a stored BIGINT, Number (REAL)
    // accepts DOUBLE, and Boolean rejects BIT, which is Numeric.
    return affinityOf(declared) == affinityOf(sqlType(type).toUpper());
}

QString quoted(const QString& identifier)
{
    QString s = identifier;
    // Each double quote inside is doubled, so my"col becomes "my""col".
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// For example, {"dob", Date} gives "dob" DATE TEXT.
QString columnDefinition(const Column& column)
{
    return quoted(column.name) + QLatin1Char(' ') + sqlType(column.type);
}

// Uses columns only, in order. reminders gives CREATE TABLE "reminders" ("id" INTEGER PRIMARY KEY
// AUTOINCREMENT, "duedate" DATE TEXT, "reminder" TEXT COLLATE NOCASE, "done" TEXT COLLATE NOCASE).
QString createTableStatement(const Table& table)
{
    QStringList defs;
    for (const Column& c : table.columns)
        defs.append(columnDefinition(c));
    return QStringLiteral("CREATE TABLE ") + quoted(table.name) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

// The index name, table and columns are quoted, but the filter is appended as written. So
// idx_tree_current ends in WHERE deceased <> -1 AND sold <> -1 AND owner = -1, and filterColumns
// plays no part here.
QString createIndexStatement(const Table& table, const Index& index)
{
    QStringList columns;
    for (const QString& column : index.columns)
        columns << quoted(column);
    return QStringLiteral("CREATE INDEX ") + quoted(index.name) + QStringLiteral(" ON ") + quoted(table.name) +
           QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')') +
           (index.filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.filter);
}

} // namespace Schema
