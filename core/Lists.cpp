/*
 * Read-only lookups over the current database, followed by a few fixed tables. Each query function
 * resolves its table and column through Schema first, so an unknown name throws AppError before
 * any statement runs. Statements are built only from the schema's quoted spellings, with values
 * bound. Lists are read row by row with forEachRow, while single values come from query or scalar.
 * LoadTitleList fills app().titleList and then orders it through SortTitlesByLength.
 */
#include "core/Lists.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/NameRows.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace {

// This is the placeholder name that the name lists skip, compared exactly and before decoding.
const QString kUnknown = QStringLiteral("Unknown");
// GetFieldById throws this number when no row has the id asked for.
constexpr int kNoCurrentRecord = 3021;

// Every table name a caller passes goes through here, so the caller's text never reaches a
// statement.
const Schema::Table& schemaTable(const QString& table)
{
    const Schema::Table* t = Schema::findTable(table);
    if (!t)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("No such table: ") + table);
    return *t;
}

// Callers use c.name, the schema's spelling, rather than the caller's text.
const Schema::Column& schemaColumn(const Schema::Table& table, const QString& column)
{
    const Schema::Column* c = Schema::findColumn(table.name, column);
    if (!c)
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("No such column: ") + table.name + QLatin1Char('.') + column);
    return *c;
}

// The table's counter, which keeps the first of equal rows first.
QString idColumn(const Schema::Table& table)
{
    return Schema::quoted(table.columns.first().name);
}

// Blanks at either end removed; other white space stays.
QString trimBlanks(const QString& text)
{
    // Only U+0020 counts: "  Rex\t " becomes "Rex\t".
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

bool hasNonAscii(const QString& text)
{
    // Any UTF-16 unit above 0x7f counts, including each half of a surrogate pair.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; });
}

// The first row's value of a column of tree for a name; an invalid QVariant without a row.
QVariant treeValueByName(const QString& column, const QString& name)
{
    const Schema::Table& tree = schemaTable(Schema::tree);
    const Schema::Column& c = schemaColumn(tree, column);
    const QList<QSqlRecord> rows = CurrentDatabase().query(QStringLiteral("SELECT ") + Schema::quoted(c.name) +
                                                            QStringLiteral(" FROM tree WHERE name = ? ORDER BY ") +
                                                            idColumn(tree) + QStringLiteral(" LIMIT 1"),
                                                        {name});
    // No row gives an invalid QVariant and a NULL value gives a null one; isNull is true for both,
    // so the callers treat them alike.
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

bool flagByName(const QString& column, const QString& name)
{
    try {
        // Only -1 counts as set. A stored 1, a NULL or a value that is not a number all give
        // false.
        const std::optional<double> value = ReadNumber(treeValueByName(column, name));
        return value && *value == -1;
    } catch (const AppError&) {
        return false;
    }
}

// The decoded names of a statement's first column, read as the rows come.
QStringList namesOf(const QString& sql, const QVariantList& params, bool skipUnknown)
{
    QStringList names;
    CurrentDatabase().forEachRow(sql, params, [&](const QSqlQuery& r) {
        const QVariant value = r.value(0);
        if (value.isNull())
            return; // a row without a name has nothing to offer
        const QString name = value.toString();
        // The skip happens before decoding, so only the stored text "Unknown", in exactly that
        // case, is left out.
        if (skipUnknown && name == kUnknown)
            return;
        names.append(DecodeQuote(name));
    });
    return names;
}

} // namespace

bool IsListableField(const QString& field)
{
    // The list is built once, on the first call; it covers customfield1 to customfield12.
    static const QStringList fields = [] {
        QStringList list{"name", "sex", "breed", "ps", "pd", "colour", "tag", "cage", "notes", "callname"};
        for (int n = 1; n <= 12; ++n)
            list << QStringLiteral("customfield") + QString::number(n);
        list << QStringList{"vaccination", "show", "class", "judge", "prefix", "suffix", "dob", "category"};
        return list;
    }();
    return fields.contains(field.toLower());
}

QStringList DistinctValues(const QString& table, const QString& field, bool currentOnly)
{
    const Schema::Table& t = schemaTable(table);
    const Schema::Column& c = schemaColumn(t, field);
    // This check comes after the schema lookups, so an unknown table or column still throws even
    // for a field that is not listable.
    if (!IsListableField(field))
        return {};
    if (currentOnly && t.name != Schema::tree)
        return {}; // only animals have a current stock
    const QString column = Schema::quoted(c.name);
    // One row per value, the first row of its group by the column's own comparison; with one min()
    // the other column comes from that row. Neighbours that differ in case or blanks are merged below.
    QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(", MIN(") + idColumn(t) +
                  QStringLiteral(") FROM ") + Schema::quoted(t.name);
    // The current stock is read through its own index and grouped apart ("+" keeps the column's
    // collation but not its index, which holds the herd's whole past).
    if (currentOnly)
        sql += QStringLiteral(" WHERE ") + kCurrentStockCondition + QStringLiteral(" GROUP BY +") + column;
    else
        sql += QStringLiteral(" GROUP BY ") + column;
    // The ", 2" orders equal values by their smallest id, so the oldest spelling of a value comes
    // first.
    sql += QStringLiteral(" ORDER BY ") + column + QStringLiteral(", 2");

    QStringList values;
    QString previous;
    CurrentDatabase().forEachRow(sql, {}, [&](const QSqlQuery& r) {
        const QVariant stored = r.value(0);
        if (stored.isNull())
            return;
        const QString value = stored.toString();
        // "Rex" followed by "rex " gives only "Rex". previous is set before the empty and
        // "unknown" filters, so "Unknown " after "unknown" is dropped as a repeat too.
        if (trimBlanks(value).toLower() == trimBlanks(previous).toLower())
            return;
        previous = value;
        if (value.isEmpty() || value == QLatin1String(" ") || value.toLower() == QLatin1String("unknown"))
            return;
        QString shown = value;
        if (c.type == Schema::Type::Date) {
            // A date that cannot be read is shown as stored.
            const QDate date = ReadDate(value);
            if (date.isValid())
                shown = FormatShortDate(date);
        }
        values.append(DecodeQuote(shown));
    });
    return values;
}

QStringList AnimalNames()
{
    // Equal names stay in id order.
    return namesOf(QStringLiteral("SELECT name FROM tree ORDER BY name, id"), {}, true);
}

QStringList AnimalNamesBySex(const QString& sex, bool currentOnly)
{
    const TextRows rows = AnimalNameRowsBySex(sex, currentOnly);
    QStringList names;
    names.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        names.append(NameEntryText(rows.bytes(i)));
    return names;
}

bool CurrentOnlyFromClause(const QString& extraClause)
{
    // simplified collapses runs of white space, so extra blanks in the caller's text still match;
    // the comparison ignores case.
    const QString clause = extraClause.simplified();
    if (clause.isEmpty())
        return false;
    if (clause.compare(kCurrentStockClause.simplified(), Qt::CaseInsensitive) == 0)
        return true;
    // Any other text is refused rather than put into a statement.
    throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Unknown list condition: ") + extraClause);
}

QStringList ContactNames()
{
    // These come in id order, not name order.
    return namesOf(QStringLiteral("SELECT name FROM contacts ORDER BY ID"), {}, true);
}

QStringList ExpenditureCategories(int kind)
{
    switch (kind) {
    case 0:
        return {"Animal Sale", "Product Sale", "Shows & Displays", "Boarding Received", "Rent Received",
                "Miscellaneous"};
    case 1:
        return {"Feed",     "Stock Purchase", "Vet",           "Equipment",    "Building",
                "Advertising", "Travel",      "Rent Paid",     "Miscellaneous", "Boarding Paid"};
    default:
        return {};
    }
}

QString GetPrefix(const QString& name)
{
    const QVariant value = treeValueByName(QStringLiteral("prefix"), name);
    // The prefix is decoded while GetSuffix returns the suffix as stored.
    return value.isNull() ? QString() : DecodeQuote(value.toString());
}

QString GetSuffix(const QString& name)
{
    const QVariant value = treeValueByName(QStringLiteral("suffix"), name);
    return value.isNull() ? QString() : value.toString();
}

QString GetFullName(const QString& name)
{
    // With no prefix and no suffix, " Rex " becomes "Rex"; blanks inside a prefix stay.
    return trimBlanks(GetPrefix(name) + QLatin1Char(' ') + DecodeQuote(name) + QLatin1Char(' ') + GetSuffix(name));
}

bool IsSoldByName(const QString& name)
{
    return flagByName(QStringLiteral("sold"), name);
}

bool IsDeceasedByName(const QString& name)
{
    return flagByName(QStringLiteral("deceased"), name);
}

QString GetFieldById(const QString& table, const QString& id, const QString& field)
{
    // The first of each pair is matched exactly against field; the second is the column's
    // spelling, which is checked against the schema.
    static const QList<QPair<QString, QString>> fields{
        {"name", "name"}, {"offspring", "Offspring"}, {"sire", "Sire"}, {"dam", "Dam"}};
    // The table is checked before the field, so an unknown table throws even when the field is not
    // one of these.
    const Schema::Table& t = schemaTable(table);
    const auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == field; });
    if (it == fields.end())
        return {};
    const Schema::Column& c = schemaColumn(t, it->second);
    bool ok = false;
    // " 42 " gives 42, while "4.2" or "" throws.
    const qint64 key = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid record id: ") + id);
    const QList<QSqlRecord> rows =
        CurrentDatabase().query(QStringLiteral("SELECT ") + Schema::quoted(c.name) + QStringLiteral(" FROM ") +
                                 Schema::quoted(t.name) + QStringLiteral(" WHERE ") + idColumn(t) + QStringLiteral(" = ?"),
                             {key});
    if (rows.isEmpty())
        throw AppError(kNoCurrentRecord, QStringLiteral("No current record."));
    return rows.first().isNull(0) ? QString() : DecodeQuote(rows.first().value(0).toString());
}

bool NameExistsInTable(const QString& name, const QString& table)
{
    if (name.isEmpty())
        return false;
    const Schema::Table& t = schemaTable(table);
    // The result is unused: the call only makes a table without a name column throw before "name"
    // is written into a statement.
    schemaColumn(t, QStringLiteral("name"));
    Database& db = CurrentDatabase();
    const QString from = QStringLiteral(" FROM ") + Schema::quoted(t.name);
    // The name index answers for ASCII letters; other letters fold only in a comparison here.
    if (db.scalar(QStringLiteral("SELECT 1") + from + QStringLiteral(" WHERE name = ? COLLATE NOCASE LIMIT 1"), {name})
            .isValid())
        return true;
    if (!hasNonAscii(name))
        return false;
    const QString lower = name.toLower();
    // Every name of the table is read and lowered, but only for a name that has a non-ASCII
    // letter; an ASCII name costs one indexed query.
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT name") + from)) {
        if (r.value(0).toString().toLower() == lower)
            return true;
    }
    return false;
}

QString GetParentWord(const QString& sex)
{
    const auto& user = app().currentUser;
    if (!user)
        return {};
    // Any text other than exactly "male" gives the mother word.
    return sex == QLatin1String("male") ? user->Father : user->Mother;
}

QString FormatMoney(const QVariant& value)
{
    const QString text = value.toString();
    // Only the exact text "0" gives empty; "0.00" goes on and is formatted.
    if (text == QLatin1String("0"))
        return {};
    const std::optional<double> amount = ReadNumber(value);
    if (!amount)
        return text;
    // The amount is rounded before formatting: 2.125 becomes 2.12. No currency symbol is added.
    return QLocale().toCurrencyString(RoundHalfEven(*amount, 2), QString(), 2);
}

bool IsAutoCompleteKey(int keyCode)
{
    // The header names these key codes: Down 40, Up 38, Delete 46 and Backspace 8.
    return keyCode != 40 && keyCode != 38 && keyCode != 46 && keyCode != 8;
}

QColor StripeColour(const QString& name, const QColor& buttonFace)
{
    // Names are compared exactly, so "Grey" gives white.
    if (name == QLatin1String("buttonface"))
        return buttonFace;
    if (name == QLatin1String("grey"))
        return QColor(0xF4, 0xF4, 0xF4);
    if (name == QLatin1String("blue"))
        return QColor(0xCB, 0xE3, 0xF8);
    if (name == QLatin1String("green"))
        return QColor(0xB5, 0xEF, 0xB1);
    if (name == QLatin1String("orange"))
        return QColor(0xFF, 0xE0, 0xC0);
    if (name == QLatin1String("pink"))
        return QColor(0xFB, 0xD9, 0xE2);
    if (name == QLatin1String("yellow"))
        return QColor(0xFA, 0xF8, 0xA7);
    return QColor(Qt::white);
}

void LoadTitleList(const QString& titles)
{
    QStringList parts = titles.split(QLatin1Char(','));
    if (titles.endsWith(QLatin1Char(',')))
        parts.removeLast(); // the part after the last comma
    app().titleList = parts;
    SortTitlesByLength();
}

void SortTitlesByLength()
{
    // The sort is stable, so titles of equal length keep their order.
    std::stable_sort(app().titleList.begin(), app().titleList.end(),
                     [](const QString& a, const QString& b) { return a.size() < b.size(); });
}
