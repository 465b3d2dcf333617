/*
 * Changes the columns of the data file's tables in SQLite: drops them, converts them to another
 * kind, swaps two custom fields and rebuilds a table round a new counter key. Each public routine
 * first checks the table and column against Schema, then does its work inside one
 * Database::Transaction that is committed only when every step has returned. A conversion adds a
 * work column, fills it row by row through ConvertValue, drops the old column and renames the work
 * column into its place. SQLite will not drop an indexed column, so fileIndexes records the file's
 * CREATE INDEX indexes and remakeIndexes rebuilds the ones whose columns still exist.
 * FileDateOrder reads the file's country to decide whether short dates are read day first or month
 * first.
 */
#include "core/ColumnUtilities.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/IntegrityCheck.h"
#include "core/Prompt.h"
#include "core/User.h"

#include <QLocale>
#include <algorithm>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

using Schema::quoted;

// Working columns of a change; a file written by an older version may hold a "temp" that an
// interrupted conversion left.
const QString kTemp = QStringLiteral("temp");
// SwapCustomFields uses two work columns so that both values are held before either original
// column is dropped.
const QString kTemp1 = QStringLiteral("temp1");
const QString kTemp2 = QStringLiteral("temp2");

// Throws InvalidArgument for a table Schema does not know. Callers build their statements from the
// returned t.name, not from the caller's text.
const Schema::Table& knownTable(const QString& table)
{
    const Schema::Table* t = Schema::findTable(table);
    if (!t)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Unknown table: ") + table);
    return *t;
}

// Throws InvalidArgument when Schema does not list the column for that table. Gives back the
// table, so a single call checks both names.
const Schema::Table& knownColumn(const QString& table, const QString& column)
{
    const Schema::Table& t = knownTable(table);
    if (!Schema::isKnownColumn(t.name, column))
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Unknown column: ") + t.name +
                                                         QLatin1Char('.') + column);
    return t;
}

// An index the file made with CREATE INDEX (its own or the check's), as its parts: so that it can
// be made again after its column changed, from quoted names and never from stored statement text.
struct FileIndex {
    // The name as the file stores it. It is quoted when the index is dropped and again when it is
    // made.
    QString name;
    bool unique = false;
    QStringList columns; // empty when one of them is an expression: such an index is not made again
    bool partial = false; // made again only when it is one of the program's own
};

// The file's CREATE INDEX indexes of the table; with a column, only those that use it.
QList<FileIndex> fileIndexes(Database& db, const Schema::Table& t, const QString& column = {})
{
    QList<FileIndex> found;
    // In SQLite, origin 'c' marks indexes made by CREATE INDEX. Indexes that come from PRIMARY KEY
    // or UNIQUE constraints are left out, because they go and come with the table itself.
    const QList<QSqlRecord> list = db.query(
        QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY seq"),
        {t.name});
    for (const QSqlRecord& r : list) {
        FileIndex index{r.value(0).toString(), r.value(1).toInt() != 0, {}, r.value(2).toInt() != 0};
        bool expression = false;
        bool uses = column.isEmpty();
        // Lists the index's keys in order. A key with a null name is not a plain column and is
        // treated as an expression.
        for (const QSqlRecord& c :
             db.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index.name})) {
            if (c.isNull(0)) {
                expression = true;
                continue;
            }
            index.columns << c.value(0).toString();
            // Column names are compared without letter case, as SQLite compares them.
            uses = uses || c.value(0).toString().compare(column, Qt::CaseInsensitive) == 0;
        }
        // Clearing columns marks the index as one that remakeIndexes skips. Example: when the
        // column asked about is Breed, a partial index on (Name) and an expression index are both
        // listed, but an index on (Name) alone is not.
        if (expression)
            index.columns.clear();
        // The columns a partial index's condition reads are not listed: it counts as using any column.
        if (uses || ((expression || index.partial) && !column.isEmpty()))
            found << index;
    }
    return found;
}

// Each index is dropped by its quoted name. The caller keeps the same list so it can make them
// again afterwards.
void dropIndexes(Database& db, const QList<FileIndex>& indexes)
{
    for (const FileIndex& index : indexes)
        db.exec(QStringLiteral("DROP INDEX ") + quoted(index.name));
}

// Makes the indexes again whose columns the table still has.
void remakeIndexes(Database& db, const Schema::Table& t, const QList<FileIndex>& indexes)
{
    // The columns the table has after the change, used to decide which indexes can come back.
    const QStringList present = db.columnNames(t.name);
    for (const FileIndex& index : indexes) {
        // Expression indexes are never made again. An index that still exists is skipped, for
        // example a partial one that dropColumnUnchecked already made again.
        if (index.columns.isEmpty() || db.indexExists(index.name))
            continue;
        // A partial index is remade only from the program's own Schema definition, matched by
        // name, and only when every key and filter column is present. A file's own partial index
        // is not made again.
        if (index.partial) {
            const auto own = std::find_if(t.indexes.begin(), t.indexes.end(), [&](const Schema::Index& i) {
                return i.name.compare(index.name, Qt::CaseInsensitive) == 0;
            });
            const auto has = [&](const QString& c) { return present.contains(c, Qt::CaseInsensitive); };
            if (own != t.indexes.end() && std::all_of(own->columns.begin(), own->columns.end(), has) &&
                std::all_of(own->filterColumns.begin(), own->filterColumns.end(), has))
                db.exec(Schema::createIndexStatement(t, *own));
            continue;
        }
        // If any column is missing, the loop stops early. Example: an index on (Sire, Dam) after
        // Dam was dropped collects one column out of two and is skipped.
        QStringList columns;
        for (const QString& c : index.columns) {
            if (!present.contains(c, Qt::CaseInsensitive))
                break;
            columns << quoted(c);
        }
        if (columns.size() != index.columns.size())
            continue;
        // The index is rebuilt from quoted names, and keeps UNIQUE when the old one had it.
        db.exec(QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
                QStringLiteral("INDEX ") + quoted(index.name) + QStringLiteral(" ON ") + quoted(t.name) +
                QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
}

// SQLite refuses to drop an indexed column: every index that uses it goes first, the file's own
// ones included.
void dropColumnUnchecked(Database& db, const Schema::Table& t, const QString& column)
{
    // The indexes are collected before the drop. The same list is passed to remakeIndexes, which
    // brings back only those whose columns are still all present.
    const QList<FileIndex> indexes = fileIndexes(db, t, column);
    dropIndexes(db, indexes);
    db.exec(QStringLiteral("ALTER TABLE ") + quoted(t.name) + QStringLiteral(" DROP COLUMN ") + quoted(column));
    // The program's partial indexes whose columns are all still there come back at once.
    remakeIndexes(db, t, indexes);
}

// A Long work column gets DEFAULT 0 and a text one DEFAULT ''. These are the values existing rows
// hold until copyConverted sets them. Other kinds start as NULL.
void addWorkColumn(Database& db, const Schema::Table& t, const QString& column, Schema::Type type)
{
    QString definition = Schema::columnDefinition({column, type});
    if (type == Schema::Type::Long)
        definition += QStringLiteral(" DEFAULT 0");
    else if (Schema::isText(type))
        definition += QStringLiteral(" DEFAULT ''");
    db.exec(QStringLiteral("ALTER TABLE ") + quoted(t.name) + QStringLiteral(" ADD COLUMN ") + definition);
}

void renameColumn(Database& db, const Schema::Table& t, const QString& from, const QString& to)
{
    db.exec(QStringLiteral("ALTER TABLE ") + quoted(t.name) + QStringLiteral(" RENAME COLUMN ") + quoted(from) +
            QStringLiteral(" TO ") + quoted(to));
}

// Sets column to in every row to the value of column from, converted to the kind type. Values that
// do not convert go to unread (when given), with the row's key.
void copyConverted(Database& db, const Schema::Table& t, const QString& from, const QString& to, Schema::Type type,
                   DateOrder order, QList<UnreadValue>* unread = nullptr)
{
    // The row's key is reported with each unread value. When the file lacks the Schema key column,
    // the rowid is used in its place.
    const QString key = t.columns.first().name;
    const QString keyColumn = db.columnExists(t.name, key) ? quoted(key) : QStringLiteral("rowid");
    // Each row gives value 0 as the rowid to update, value 1 as the key to report and value 2 as
    // the value to convert.
    const QList<QSqlRecord> rows = db.query(QStringLiteral("SELECT rowid, ") + keyColumn + QStringLiteral(", ") +
                                            quoted(from) + QStringLiteral(" FROM ") + quoted(t.name));
    // One prepared UPDATE is bound and run again for each row. A failed prepare or exec throws the
    // database's error from inside the caller's transaction.
    QSqlQuery update(db.connection());
    const auto fail = [&] { throw db.failed(update.lastError()); };
    if (!update.prepare(QStringLiteral("UPDATE ") + quoted(t.name) + QStringLiteral(" SET ") + quoted(to) +
                        QStringLiteral(" = ? WHERE rowid = ?")))
        fail();
    for (const QSqlRecord& row : rows) {
        const QVariant value = row.value(2);
        const QVariant converted = ConvertValue(value, type, order);
        // A non-null value that converts to null is unreadable. Blank text, and for dates the
        // kUnknownDate text, is not reported, because null is its proper form.
        if (unread && converted.isNull() && !value.isNull()) {
            const QString text = value.toString();
            const bool blank = text.trimmed().isEmpty() ||
                               (type == Schema::Type::Date && text.trimmed().compare(kUnknownDate, Qt::CaseInsensitive) == 0);
            if (!blank)
                unread->append({t.name, row.value(1).toString(), from, text});
        }
        // An unreadable value is stored as NULL, so its text survives only in the unread list.
        update.bindValue(0, converted);
        update.bindValue(1, row.value(0));
        if (!update.exec())
            fail();
    }
}

// A year of two digits falls in 1930 to 2029.
int fullYear(const QString& digits)
{
    // Example: "05" gives 2005, "29" gives 2029 and "30" gives 1930. A four-digit year is returned
    // as it is.
    const int year = digits.toInt();
    if (digits.size() != 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// 1 to 12 for an English month name or its abbreviation of at least three letters.
int monthNumber(const QString& word)
{
    // A trailing dot is dropped. Fewer than three letters gives 0, which makes the QDate invalid.
    // The first C-locale month name that starts with the word wins: "Mar" gives 3 (March comes
    // before May), and "Sept" gives 9.
    const QString w = word.endsWith(QLatin1Char('.')) ? word.chopped(1) : word;
    if (w.size() < 3)
        return 0;
    for (int m = 1; m <= 12; ++m) {
        if (QLocale::c().monthName(m).startsWith(w, Qt::CaseInsensitive))
            return m;
    }
    return 0;
}

QDate readOldDate(const QString& value, DateOrder order)
{
    // A time after the date ("14/12/2026 10:30:00", "2026-12-14T10:30") is dropped.
    const QString trimmed = value.trimmed();
    static const QRegularExpression withTime(QStringLiteral("^(\\S+)(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?(?: ?[AaPp][Mm])?)$"));
    const QRegularExpressionMatch timed = withTime.match(trimmed);
    const QString text = timed.hasMatch() ? timed.captured(1) : trimmed;
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})$"));
    static const QRegularExpression yearLast(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})$"));
    // "14-Mar-2005", "14 March 2005"; "March 14, 2005", "Mar 14 05".
    static const QRegularExpression dayMonthName(
        QStringLiteral("^(\\d{1,2})[ -]([A-Za-z]+\\.?)[ -],? ?(\\d{4}|\\d{2})$"));
    static const QRegularExpression monthNameDay(
        QStringLiteral("^([A-Za-z]+\\.?)[ -](\\d{1,2})(?:st|nd|rd|th)?,? ?(\\d{4}|\\d{2})$"));
    // Year-first dates and year-last dates are read from the text with any time removed. The forms
    // with month names are matched against the whole trimmed text. Numbers that are out of range
    // give an invalid QDate, which ConvertValue stores as null.
    QRegularExpressionMatch m = yearFirst.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dayMonthName.match(trimmed);
    if (m.hasMatch())
        return QDate(fullYear(m.captured(3)), monthNumber(m.captured(2)), m.captured(1).toInt());
    m = monthNameDay.match(trimmed);
    if (m.hasMatch())
        return QDate(fullYear(m.captured(3)), monthNumber(m.captured(1)), m.captured(2).toInt());
    m = yearLast.match(text);
    if (!m.hasMatch())
        return {};
    // The file's own country decides the order; a date that reads only the other way is taken so.
    const int a = m.captured(1).toInt();
    const int b = m.captured(2).toInt();
    const int year = fullYear(m.captured(3));
    const bool dayFirst = order == DateOrder::DayMonth;
    const QDate first = dayFirst ? QDate(year, b, a) : QDate(year, a, b);
    return first.isValid() ? first : (dayFirst ? QDate(year, a, b) : QDate(year, b, a));
}

// Numeric variants are taken directly. Any other value is read as trimmed text in C-locale form,
// so "1,5" fails. NaN and infinity give none.
std::optional<double> readNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A count written with its unit ("63 days", "7 wks"): the number it begins with.
std::optional<double> readLeadingNumber(const QVariant& value)
{
    if (const std::optional<double> number = readNumber(value))
        return number;
    // Accepts a number followed by a unit that has no digits. "63 days" gives 63 and "7.5 wk"
    // gives 7.5, but "3 to 4" fails because the unit holds a digit.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+(?:\\.\\d+)?)(?:\\s*[^\\d.,\\s][^\\d]*)$"));
    const QRegularExpressionMatch m = leading.match(value.toString());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

} // namespace

// Reads the settings row's fldCountry. "United States", with letter case ignored and blanks
// trimmed, reads month first. Any other text, a null value or a failed read (AppError) reads day
// first.
DateOrder FileDateOrder(Database& db)
{
    try {
        const QString country = db.scalar(QStringLiteral("SELECT fldCountry FROM rozozodu WHERE ID = ?"),
                                          {Schema::kSettingsRowId})
                                    .toString();
        return country.trimmed().compare(QStringLiteral("United States"), Qt::CaseInsensitive) == 0
                   ? DateOrder::MonthDay
                   : DateOrder::DayMonth;
    } catch (const AppError&) {
        return DateOrder::DayMonth;
    }
}

// Gives the declared type text of the column, with the name matched without letter case, or none
// when the table lacks the column. Callers also use it to test whether a column exists.
std::optional<QString> DeclaredType(Database& db, const QString& table, const QString& column)
{
    const QList<QSqlRecord> rows = db.query(
        QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, column});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0).toString();
}

// The names are checked before the transaction opens, so an unknown name changes nothing.
void DropColumn(Database& db, const QString& table, const QString& column)
{
    const Schema::Table& t = knownColumn(table, column);
    Database::Transaction change(db);
    dropColumnUnchecked(db, t, column);
    change.commit();
}

// True when the column is missing or its declared type does not match newType according to
// Schema::hasDeclaredType.
bool NeedsConversion(Database& db, const QString& table, const QString& field, Schema::Type newType)
{
    const std::optional<QString> declared = DeclaredType(db, knownColumn(table, field).name, field);
    return !declared || !Schema::hasDeclaredType(*declared, newType);
}

QList<UnreadValue> ConvertFieldType(Database& db, const QString& table, const QString& field, Schema::Type newType)
{
    const Schema::Table& t = knownColumn(table, field);
    QList<UnreadValue> unread;
    Database::Transaction change(db);
    // A "temp" left in the file by an interrupted conversion is dropped first, so that the new
    // work column can be added.
    if (DeclaredType(db, t.name, kTemp))
        dropColumnUnchecked(db, t, kTemp);
    addWorkColumn(db, t, kTemp, newType);
    QList<FileIndex> indexes;
    // When the field is absent, the empty work column is simply renamed to it. The column is then
    // added with the new kind and its default value.
    if (DeclaredType(db, t.name, field)) {
        copyConverted(db, t, field, kTemp, newType, FileDateOrder(db), &unread);
        // Collected before the drop. dropColumnUnchecked cannot make again the indexes keyed on
        // the field, because it is gone at that point. They are made here on the renamed column
        // once it bears the field's name.
        indexes = fileIndexes(db, t, field);
        dropColumnUnchecked(db, t, field);
    }
    renameColumn(db, t, kTemp, field);
    remakeIndexes(db, t, indexes);
    change.commit();
    return unread;
}

// Converts one value to the kind the column will hold. A null value stays null, and a value that
// cannot be read gives null.
QVariant ConvertValue(const QVariant& value, Schema::Type type, DateOrder order)
{
    if (value.isNull())
        return {};
    using T = Schema::Type;
    switch (type) {
    case T::Text:
    case T::Memo:
    case T::Char1: {
        const QString text = value.toString();
        // Example: the integer 5 becomes "5". A null text becomes "" so that a non-null value
        // stays non-null.
        return text.isNull() ? QString(QLatin1String("")) : text; // a null text would be stored as NULL
    }
    case T::Long:
    case T::Integer:
    case T::Boolean:
    case T::Counter: {
        // Other values take the number they begin with, so "63 days" gives 63. A magnitude above
        // 9e18 would not fit in a qlonglong and gives null. Rounding uses nearbyint, so under the
        // default mode 2.5 gives 2.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return value.toLongLong();
        const std::optional<double> number = readLeadingNumber(value);
        if (!number || std::fabs(*number) > 9.0e18)
            return {};
        return static_cast<qlonglong>(std::nearbyint(*number));
    }
    case T::Number:
    case T::Currency: {
        // Unlike the integer kinds, no unit is stripped here: "63 days" gives null.
        const std::optional<double> number = readNumber(value);
        return number ? QVariant(*number) : QVariant();
    }
    case T::Date: {
        QDate date;
        // QDate and QDateTime are taken directly and strings are read as old dates. Any other
        // type, a number for instance, gives null. Dates are stored as "yyyy-MM-dd" text.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            date = value.toDate();
        else if (value.typeId() == QMetaType::QString)
            date = readOldDate(value.toString(), order);
        return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    }
    }
    return {};
}

// True only when the primary key is a single column, that column is Schema's first, its declared
// type is INTEGER and the table's CREATE text contains AUTOINCREMENT. Example: "ID INTEGER PRIMARY
// KEY" without AUTOINCREMENT gives false.
bool HasCounterKey(Database& db, const Schema::Table& table)
{
    const QString key = table.columns.first().name;
    const QList<QSqlRecord> keys =
        db.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE pk > 0"), {table.name});
    if (keys.size() != 1 || keys.first().value(0).toString().compare(key, Qt::CaseInsensitive) != 0 ||
        keys.first().value(1).toString().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) != 0)
        return false;
    // Only INTEGER PRIMARY KEY AUTOINCREMENT never gives a number twice.
    const QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                                 "name = ? COLLATE NOCASE"),
                                  {table.name})
                            .toString();
    return sql.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
}

void RebuildCounterKey(Database& db, const Schema::Table& table)
{
    // Every column except the key must be one Schema knows. Otherwise the routine throws before
    // the transaction opens, so the table is left unchanged.
    const QString key = table.columns.first().name;
    QStringList kept;
    for (const QString& column : db.columnNames(table.name)) {
        if (column.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        const Schema::Column* known = Schema::findColumn(table.name, column);
        if (!known)
            throw AppError(ErrorNumber::Database,
                           QStringLiteral("Cannot renumber %1: it holds a column the program does not know (%2)")
                               .arg(table.name, column));
        kept.append(quoted(known->name));
    }
    // The new table is a copy of the Schema definition under the name plus "_rebuild".
    Schema::Table rebuilt = table;
    rebuilt.name = table.name + QStringLiteral("_rebuild");

    Database::Transaction change(db);
    // Collected before DROP TABLE, which removes the table's indexes along with it.
    const QList<FileIndex> indexes = fileIndexes(db, table);
    db.exec(Schema::createTableStatement(rebuilt));
    // The key is left out of the copy, so the rebuilt table sets the key itself, in the old rowid
    // order. With no other column, no rows are copied.
    if (!kept.isEmpty()) {
        const QString columns = kept.join(QStringLiteral(", "));
        db.exec(QStringLiteral("INSERT INTO ") + quoted(rebuilt.name) + QStringLiteral(" (") + columns +
                QStringLiteral(") SELECT ") + columns + QStringLiteral(" FROM ") + quoted(table.name) +
                QStringLiteral(" ORDER BY rowid"));
    }
    db.exec(QStringLiteral("DROP TABLE ") + quoted(table.name));
    db.exec(QStringLiteral("ALTER TABLE ") + quoted(rebuilt.name) + QStringLiteral(" RENAME TO ") + quoted(table.name));
    // Indexes are made again on the renamed table. Expression indexes and the file's own partial
    // indexes do not come back.
    remakeIndexes(db, table, indexes);
    change.commit();
}

// The error is shown in a box with the program's title, and the result is false.
bool DeleteField(Database& db, const QString& table, const QString& field)
{
    try {
        DropColumn(db, table, field);
        return true;
    } catch (const AppError& e) {
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::None, kProgramTitle);
        return false;
    }
}

void RemoveCustomFields(const QString& treeField, const QString& userField)
{
    // With no data file open, nothing happens.
    if (!app().dbMain)
        return;
    Database& db = *app().dbMain;
    // "all" drops the 12 tree custom fields and the 12 rozozodu custom names, each on its own. A
    // failure is shown and the loop goes on. The loaded user's custom names are then emptied in
    // memory.
    if (treeField == QStringLiteral("all")) {
        for (int n = 1; n <= 12; ++n)
            DeleteField(db, Schema::tree, Schema::customField(n));
        for (int n = 1; n <= 12; ++n)
            DeleteField(db, Schema::rozozodu, Schema::customName(n));
        if (User* user = app().currentUser.get()) {
            for (QString* name : {&user->CustomName1, &user->CustomName2, &user->CustomName3, &user->CustomName4,
                                  &user->CustomName5, &user->CustomName6, &user->CustomName7, &user->CustomName8,
                                  &user->CustomName9, &user->CustomName10, &user->CustomName11, &user->CustomName12})
                *name = QLatin1String("");
        }
    } else {
        // Only custom-field columns: the check adds them again, where another column would be lost.
        const auto remove = [&](const QString& table, const QString& column, bool isCustomField) {
            if (isCustomField)
                DeleteField(db, table, column);
            else
                MsgBox(QStringLiteral("Not a custom field: ") + column, Prompt::Buttons::Ok, Prompt::Icon::None,
                       kProgramTitle);
        };
        remove(Schema::tree, treeField, Schema::customFieldNumber(treeField) > 0);
        remove(Schema::rozozodu, userField, Schema::customNameNumber(userField) > 0);
    }
    // The check runs after either branch, including when some drops failed.
    CheckDatabase(db, true, false);
}

void SwapCustomFields(Database& db, const QString& table, const QString& fieldA, const QString& fieldB,
                      Schema::Type newType)
{
    // Both fields must be custom fields of tree or rozozodu. For any other table every field is
    // refused, and the routine throws before anything changes.
    const Schema::Table& t = knownTable(table);
    const auto isCustom = [&](const QString& field) {
        if (t.name == Schema::tree)
            return Schema::customFieldNumber(field) > 0;
        if (t.name == Schema::rozozodu)
            return Schema::customNameNumber(field) > 0;
        return false;
    };
    for (const QString& field : {fieldA, fieldB}) {
        if (!isCustom(field))
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("Not a custom field: ") + t.name + QLatin1Char('.') + field);
    }
    // The same field twice, with letter case ignored, is a swap with no effect.
    if (fieldA.compare(fieldB, Qt::CaseInsensitive) == 0)
        return;
    Database::Transaction change(db);
    addWorkColumn(db, t, kTemp1, newType);
    addWorkColumn(db, t, kTemp2, newType);
    // B's values go to temp1, which becomes A, and A's go to temp2, which becomes B, both
    // converted to newType. Values that do not convert become NULL and are not reported.
    copyConverted(db, t, fieldB, kTemp1, newType, FileDateOrder(db));
    copyConverted(db, t, fieldA, kTemp2, newType, FileDateOrder(db));
    dropColumnUnchecked(db, t, fieldA);
    dropColumnUnchecked(db, t, fieldB);
    renameColumn(db, t, kTemp1, fieldA);
    renameColumn(db, t, kTemp2, fieldB);
    change.commit();
}
