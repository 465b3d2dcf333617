#include "exchange/RecordImport.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/Database.h"
#include "core/DataFile.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/IntegrityCheck.h"
#include "core/Logs.h"
#include "core/NameRows.h"
#include "core/Numbers.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"

#include <QCollator>
#include <QSet>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>

namespace {

// How a column's value is carried over.
enum class Kind {
    Text,   // the stored text, coded for "'" only where the column carries the code; NULL becomes ""
    Date,   // the ISO date unchanged; an empty one NULL
    Number, // the value as read, NULL kept
    Flag,   // a whole number, 0 when empty or no number
    DateText, // a date kept as text in the herd's short form: as Text, then in the target's form
};

struct CopyColumn {
    const char* name;
    Kind kind;
};

// One table's copy: the source's columns of the same names go to the target. Names from these lists
// only ever reach a statement.
struct CopyTable {
    QString table;
    QList<CopyColumn> columns;
};

QString columnList(const QList<CopyColumn>& columns)
{
    QStringList names;
    for (const CopyColumn& c : columns)
        names << QString::fromLatin1(c.name);
    return names.join(QLatin1Char(','));
}

QString selectStatement(const CopyTable& t, const QString& where)
{
    return QStringLiteral("SELECT ") + columnList(t.columns) + QStringLiteral(" FROM ") + t.table + where;
}

QString insertStatement(const CopyTable& t)
{
    QStringList marks;
    for (int i = 0; i < t.columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + columnList(t.columns) +
           QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A flag or count as a whole number; nullopt when it is empty or no number.
std::optional<int> wholeNumber(const QVariant& v)
{
    if (isEmptyValue(v))
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2e9)
        return std::nullopt;
    return int(std::nearbyint(d));
}

// A column that its editor writes as typed keeps its "'" (and an older file's "$") as it is.
QVariant carried(const QVariant& v, Kind kind, const QString& table, const char* column)
{
    switch (kind) {
    case Kind::Text:
    case Kind::DateText:
        return StoredForColumn(table, QLatin1String(column), v.isNull() ? QString() : v.toString());
    case Kind::Date:
        return isEmptyValue(v) ? QVariant() : QVariant(v.toString().trimmed());
    case Kind::Number:
        return v;
    case Kind::Flag:
        return wholeNumber(v).value_or(0);
    }
    return v;
}

const CopyTable& breedingCopy()
{
    static const CopyTable t{Schema::breeding,
                             {{"Breed", Kind::Text},
                              {"Boar", Kind::Text},
                              {"Sow", Kind::Text},
                              {"Due", Kind::Date},
                              {"Mated", Kind::Date},
                              {"Born", Kind::Date},
                              {"NumBoars", Kind::Text},
                              {"NumSows", Kind::Text},
                              {"Stillborn", Kind::Text},
                              {"Colour", Kind::Text},
                              {"Unsuccessful", Kind::Flag}}};
    return t;
}

const CopyTable& treatmentCopy()
{
    static const CopyTable t{Schema::vaccinations,
                             {{"duedate", Kind::Date}, {"name", Kind::Text}, {"vaccination", Kind::Text}, {"done", Kind::Text}}};
    return t;
}

const CopyTable& weightCopy()
{
    static const CopyTable t{Schema::weights,
                             {{"weightDate", Kind::Date}, {"weightTime", Kind::Text}, {"name", Kind::Text}, {"weight", Kind::Text}}};
    return t;
}

const CopyTable& saleCopy()
{
    static const CopyTable t{Schema::soldstock,
                             {{"Dam", Kind::Text},
                              {"Offspring", Kind::Text},
                              {"DOB", Kind::DateText},
                              {"Breed", Kind::Text},
                              {"Colour", Kind::Text},
                              {"DateSold", Kind::DateText},
                              {"SoldTo", Kind::Text},
                              {"Sire", Kind::Text},
                              {"Address", Kind::Text}}};
    return t;
}

const CopyTable& contactCopy()
{
    static const CopyTable t{Schema::contacts,
                             {{"name", Kind::Text}, {"address", Kind::Text}, {"city", Kind::Text}, {"state", Kind::Text},
                              {"country", Kind::Text}, {"postcode", Kind::Text}, {"phone", Kind::Text},
                              {"email", Kind::Text}, {"category", Kind::Text}, {"notes", Kind::Text}}};
    return t;
}

// The animal's row: these columns come straight over; the status columns follow the rules.
const QList<CopyColumn>& treeColumns()
{
    static const QList<CopyColumn> columns{
        {"name", Kind::Text},          {"colour", Kind::Text},        {"breed", Kind::Text},
        {"sex", Kind::Text},           {"dob", Kind::Date},           {"notes", Kind::Text},
        {"ps", Kind::Text},            {"pd", Kind::Text},            {"cage", Kind::Text},
        {"tag", Kind::Text},           {"picture", Kind::Text},       {"health", Kind::Text},
        {"journal", Kind::Text},       {"dateDeceased", Kind::DateText},  {"customField1", Kind::Text},
        {"customField2", Kind::Text},  {"customField3", Kind::Text},  {"customfield4", Kind::Text},
        {"customField5", Kind::Text},  {"customField6", Kind::Text},  {"customField7", Kind::Text},
        {"customField8", Kind::Text},  {"customField9", Kind::Text},  {"customField10", Kind::Text},
        {"customField11", Kind::Text}, {"customField12", Kind::Text}, {"callname", Kind::Text},
        {"prefix", Kind::Text},        {"suffix", Kind::Text}};
    return columns;
}

// Statements prepared once for the whole import and run through SQLite's own interface: each runs
// once or more per animal, and a value costs no trip through the SQL driver. Values come as the
// driver gives them (a NULL as a null text) and are bound as it binds them (a null text as "").
class Statements {
public:
    explicit Statements(Database& db) : m_db(db) {}

    void run(const QString& sql, const QVariantList& params) { statement(sql).exec(params); }

    // Every row of a query, its values in column order.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params)
    {
        QList<QVariantList> out;
        statement(sql).forEachRow(params, [&out](sqlite3_stmt* st) {
            const int columns = sqlite3_column_count(st);
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << value(st, i);
            out << row;
        });
        return out;
    }

    // True when the query gives a row.
    bool any(const QString& sql, const QVariantList& params)
    {
        bool found = false;
        statement(sql).forEachRow(params, [&found](sqlite3_stmt*) { found = true; });
        return found;
    }

    bool faultMet() const { return m_db.faultMet(); }

private:
    Database::Prepared& statement(const QString& sql)
    {
        auto it = m_cache.find(sql);
        if (it == m_cache.end())
            it = m_cache.emplace(sql, std::make_unique<Database::Prepared>(m_db, sql)).first;
        return *it->second;
    }

    static QVariant value(sqlite3_stmt* st, int column)
    {
        switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, column));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)),
                                       sqlite3_column_bytes(st, column)));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default: {
            const QByteArrayView text = ColumnText(st, column);
            if (text.isValidUtf8())
                return QString::fromUtf8(text);
            // Bytes that are no UTF-8 are read as SQLite turns them into UTF-16 itself.
            const auto* utf16 = static_cast<const QChar*>(sqlite3_column_text16(st, column));
            return QString(utf16, sqlite3_column_bytes16(st, column) / qsizetype(sizeof(QChar)));
        }
        }
    }

    Database& m_db;
    std::unordered_map<QString, std::unique_ptr<Database::Prepared>> m_cache;
};

QVariantList carriedValues(const QVariantList& row, const QString& table, const QList<CopyColumn>& columns)
{
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        values << carried(row.value(i), columns[i].kind, table, columns[i].name);
    return values;
}

QString markList(int count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

QString shortDateFormatOf(Database& db)
{
    return ShortDateFormatFor(FileDateOrder(db) == DateOrder::MonthDay ? QStringLiteral("United States") : QString());
}

// What a column of a date kept as text is called in the closing report.
QString dateTextCaption(const QString& table, const char* column)
{
    if (table == Schema::tree)
        return QStringLiteral("date of death");
    return QLatin1String(column) == QLatin1String("DOB") ? QStringLiteral("date of birth in the sale")
                                                          : QStringLiteral("date sold in the sale");
}

// Which columns of a copy keep "'" as "$", looked up once for the whole import.
QList<bool> codedColumns(const QString& table, const QList<CopyColumn>& columns)
{
    QList<bool> coded;
    for (const CopyColumn& c : columns)
        coded << ((c.kind == Kind::Text || c.kind == Kind::DateText) && CarriesQuoteCode(table, QLatin1String(c.name)));
    return coded;
}

// carriedValues with the code of each column known.
QVariantList carriedValues(const QVariantList& row, const QList<CopyColumn>& columns, const QList<bool>& coded)
{
    QVariantList values;
    values.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = row.value(i);
        if (columns[i].kind == Kind::Text || columns[i].kind == Kind::DateText) {
            const QString text = v.isNull() ? QString() : v.toString();
            values << (coded[i] ? EncodeQuote(text) : text);
        } else {
            values << carried(v, columns[i].kind, QString(), columns[i].name);
        }
    }
    return values;
}

class AnimalCopier {
public:
    AnimalCopier(Database& source, Database& target, const ImportRules& rules)
        : m_source(source), m_target(target), m_rules(rules), m_sourceFormat(shortDateFormatOf(source)),
          m_targetFormat(shortDateFormatOf(target)), m_treatments(treatmentCopy(), " WHERE name = ? ORDER BY id"),
          m_weights(weightCopy(), " WHERE name = ? ORDER BY id"), m_sales(saleCopy(), " WHERE Offspring = ? ORDER BY ID"),
          m_matings(breedingCopy(), " WHERE Boar = ? OR Sow = ? ORDER BY ID"),
          m_treeCoded(codedColumns(Schema::tree, treeColumns()))
    {
    }

    // "Kit, date of birth in the sale: spring" for each date kept as text that could not be read.
    const QStringList& unconverted() const { return m_unconverted; }

    bool isDuplicate(const QString& name)
    {
        return m_target.any(QStringLiteral("SELECT 1 FROM tree WHERE name = ? COLLATE NOCASE LIMIT 1"), {name});
    }

    // A run of animals is copied in one savepoint, which costs far less than one for each; what
    // they leave behind (logs, matings copied, dates kept as written) waits for the run's end.
    void beginRun() { m_target.run(QStringLiteral("SAVEPOINT import_run"), {}); }
    void endRun()
    {
        m_target.run(QStringLiteral("RELEASE import_run"), {});
        keepRun();
    }
    // An animal of the run failed: everything of the run goes, to be copied again one by one.
    void dropRun()
    {
        m_target.run(QStringLiteral("ROLLBACK TO import_run"), {});
        m_target.run(QStringLiteral("RELEASE import_run"), {});
        m_runMatings.clear();
        m_runUnconverted.clear();
        m_runLogs.clear();
    }

    // Copies the animal and its records, alone inside a savepoint of its own, or as one of a run;
    // false when any part of it fails. Alone, it is then rolled back and logged; in a run, the
    // caller drops the run.
    bool copy(const QString& name, bool alone)
    {
        QSet<QString> matingsOfThisAnimal;
        m_unconvertedHere.clear();
        try {
            if (alone)
                m_target.run(QStringLiteral("SAVEPOINT import_animal"), {});
            try {
                copyTreeRow(name);
                copyMatings(name, matingsOfThisAnimal);
                copyRecords(m_treatments, name);
                copyRecords(m_weights, name);
                if (m_rules.keepSold)
                    copyRecords(m_sales, name);
            } catch (const AppError&) {
                if (alone) {
                    m_target.run(QStringLiteral("ROLLBACK TO import_animal"), {});
                    m_target.run(QStringLiteral("RELEASE import_animal"), {});
                }
                throw;
            }
            if (alone)
                m_target.run(QStringLiteral("RELEASE import_animal"), {});
        } catch (const AppError& e) {
            // Damage or a drive that fails to read is no failure of one animal: the rest would fail
            // alike, or copy from a herd half read. The whole import ends and rolls back.
            if (m_source.faultMet() || m_target.faultMet())
                throw;
            if (alone) {
                m_runLogs << QStringLiteral("Import Error: ") + name + QStringLiteral(" - ") + e.description();
                writeLogs();
            }
            return false;
        }
        m_runMatings.unite(matingsOfThisAnimal);
        m_runUnconverted += m_unconvertedHere;
        if (alone)
            writeLogs();
        return true;
    }

    // After a run copied again one by one: what its animals brought is kept.
    void keepRun()
    {
        m_matingsCopied.unite(m_runMatings);
        m_unconverted += m_runUnconverted;
        writeLogs();
        m_runMatings.clear();
        m_runUnconverted.clear();
    }

private:
    // One table's records of an animal: its statements made once.
    struct Records {
        Records(const CopyTable& t, const char* where)
            : table(t), select(selectStatement(t, QLatin1String(where))), insert(insertStatement(t)),
              coded(codedColumns(t.table, t.columns))
        {
        }
        const CopyTable& table;
        QString select;
        QString insert;
        QList<bool> coded;
    };

    void writeLogs()
    {
        for (const QString& line : std::as_const(m_runLogs))
            WriteErrorLog(line);
        m_runLogs.clear();
    }

    // A date kept as text goes over in the target herd's short form when the two herds write dates
    // differently (a UK "05/04/2025" is 5 April, in a US herd "04/05/2025"). A text that is no date in
    // the source's form is kept as it was and reported; empty, "Unknown" and ISO texts stay as they are.
    void convertDateTexts(QVariantList& values, const QString& table, const QList<CopyColumn>& columns,
                          const QString& name)
    {
        if (m_sourceFormat == m_targetFormat)
            return;
        for (int i = 0; i < columns.size() && i < values.size(); ++i) {
            if (columns[i].kind != Kind::DateText)
                continue;
            const QString text = values[i].toString().trimmed();
            if (text.isEmpty() || text.compare(kUnknownDate, Qt::CaseInsensitive) == 0 ||
                QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).isValid())
                continue;
            const QDate date = ParseShortDate(text, m_sourceFormat);
            if (date.isValid())
                values[i] = FormatShortDate(date, m_targetFormat);
            else
                m_unconvertedHere << DecodeQuote(name) + QStringLiteral(", ") + dateTextCaption(table, columns[i].name) +
                                         QStringLiteral(": ") + DecodeQuote(text);
        }
    }

    int flag(const QVariant& value, const QString& name, const char* column)
    {
        const std::optional<int> n = wholeNumber(value);
        if (!n)
            m_runLogs << QStringLiteral("Import Error: ") + name + QStringLiteral(" - ") + QLatin1String(column) +
                             QStringLiteral(" is not a number; taken as 0");
        return n.value_or(0);
    }

    void copyTreeRow(const QString& name)
    {
        static const QString select = QStringLiteral("SELECT ") + columnList(treeColumns()) +
                                      QStringLiteral(",deceased,breeder,owner,sold,datesold FROM tree WHERE name = ? "
                                                     "ORDER BY id LIMIT 1");
        static const QString insert = QStringLiteral("INSERT INTO tree (") + columnList(treeColumns()) +
                                      QStringLiteral(",deceased,breeder,owner,sold,datesold) VALUES (") +
                                      markList(int(treeColumns().size()) + 5) + QLatin1Char(')');
        const QList<QVariantList> rows = m_source.rows(select, {name});
        if (rows.isEmpty())
            throw AppError(ErrorNumber::Database, QStringLiteral("The import file has no animal of this name."));
        const QVariantList& row = rows.first();
        QVariantList values = carriedValues(row, treeColumns(), m_treeCoded);
        values[0] = name;
        convertDateTexts(values, Schema::tree, treeColumns(), name);
        const int n = int(treeColumns().size());
        const int deceased = flag(row.value(n), name, "deceased");
        int breeder = 0;
        int owner = 0;
        if (m_rules.keepStatus) {
            breeder = flag(row.value(n + 1), name, "breeder");
            owner = flag(row.value(n + 2), name, "owner");
        } else {
            breeder = m_rules.makeBreeder ? -1 : 0;
            owner = m_rules.makeOwner ? -1 : 0;
        }
        int sold = 0;
        QVariant dateSold;
        if (m_rules.keepSold && !isEmptyValue(row.value(n + 3))) {
            sold = flag(row.value(n + 3), name, "sold");
            dateSold = carried(row.value(n + 4), Kind::Date, Schema::tree, "datesold");
        }
        values << deceased << breeder << owner << sold << dateSold;
        m_target.run(insert, values);
    }

    void copyMatings(const QString& name, QSet<QString>& copiedHere)
    {
        for (const QVariantList& row : m_source.rows(m_matings.select, {name, name})) {
            // Both of its animals bring a mating: the second one finds it copied.
            const QString key = row.value(1).toString().toLower() + QLatin1Char('\n') + row.value(2).toString().toLower() +
                                QLatin1Char('\n') + row.value(4).toString();
            if (m_matingsCopied.contains(key) || m_runMatings.contains(key) || copiedHere.contains(key))
                continue;
            m_target.run(m_matings.insert, carriedValues(row, m_matings.table.columns, m_matings.coded));
            copiedHere.insert(key);
        }
    }

    void copyRecords(const Records& r, const QString& name)
    {
        for (const QVariantList& row : m_source.rows(r.select, {name})) {
            QVariantList values = carriedValues(row, r.table.columns, r.coded);
            convertDateTexts(values, r.table.table, r.table.columns, name);
            m_target.run(r.insert, values);
        }
    }

    Statements m_source;
    Statements m_target;
    ImportRules m_rules;
    QSet<QString> m_matingsCopied;
    QString m_sourceFormat;
    QString m_targetFormat;
    QStringList m_unconverted;
    QStringList m_unconvertedHere;
    QSet<QString> m_runMatings;
    QStringList m_runUnconverted;
    QStringList m_runLogs;
    Records m_treatments;
    Records m_weights;
    Records m_sales;
    Records m_matings;
    QList<bool> m_treeCoded;
};

// The number columns of a layout; every other column is text.
bool isLayoutNumber(const Schema::Column& c)
{
    return c.type == Schema::Type::Number;
}

} // namespace

std::unique_ptr<Database> OpenImportCopy(const QString& path)
{
    std::unique_ptr<Database> db = OpenDatabaseWithPassword(path);
    CheckDatabase(*db, true, false);
    return db;
}

QStringList ImportableNames(Database& source)
{
    QStringList names;
    source.forEachRow(QStringLiteral("SELECT name FROM tree ORDER BY id"), {}, [&names](const QSqlQuery& q) {
        const QString name = q.value(0).toString();
        if (name.size() > 2)
            names << DecodeQuote(name);
    });
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

ImportResult ImportAnimals(Database& source, Database& target, const QStringList& storedNames, const ImportRules& rules,
                           const ImportProgress& progress)
{
    ImportResult result;
    result.selected = int(storedNames.size());
    // One read transaction on the copy: a lock taken once, not for every statement.
    Database::Transaction reading(source);
    Database::Transaction transaction(target);
    AnimalCopier copier(source, target, rules);
    constexpr qsizetype kRun = 256;
    int done = 0;
    for (qsizetype first = 0; first < storedNames.size(); first += kRun) {
        const qsizetype end = std::min(first + kRun, storedNames.size());
        int duplicates = 0;
        int failed = 0;
        // First the run whole, then, when one of its animals failed, again one by one: told to the
        // progress once each.
        bool whole = true;
        for (const bool alone : {false, true}) {
            if (!alone)
                copier.beginRun();
            duplicates = 0;
            for (qsizetype i = first; i < end; ++i) {
                const QString& name = storedNames[i];
                if (name.size() >= 3) {
                    if (rules.skipDuplicates && copier.isDuplicate(name)) {
                        ++duplicates;
                    } else if (!copier.copy(name, alone)) {
                        if (!alone) {
                            whole = false;
                            break;
                        }
                        ++failed;
                    }
                }
                if (i < done)
                    continue;
                if (progress && !progress(++done, result.selected)) {
                    result.stopped = true;
                    return result; // the transaction rolls back: the target is as it was
                }
            }
            if (!alone && whole) {
                copier.endRun();
                break;
            }
            if (!alone) {
                copier.dropRun();
            } else {
                copier.keepRun();
            }
        }
        result.duplicates += duplicates;
        result.failed += failed;
    }
    transaction.commit();
    if (&target == app().dbMain.get())
        appEvents().announceManyChanged(DataChangeCount());
    result.unconvertedDates = copier.unconverted();
    result.sourceDateFormat = shortDateFormatOf(source);
    return result;
}

QString UnconvertedDatesText(const ImportResult& result)
{
    if (result.unconvertedDates.isEmpty())
        return {};
    const qsizetype n = result.unconvertedDates.size();
    constexpr qsizetype kListed = 10;
    QString text = (n == 1 ? QStringLiteral("One date was kept as written, as it is no date")
                           : QString::number(n) + QStringLiteral(" dates were kept as written, as they are no dates")) +
                   QStringLiteral(" in the form of the file imported from (") +
                   result.sourceDateFormat.toLower() + QStringLiteral("):\r\n\r\n") +
                   FirstFewLines(result.unconvertedDates, kListed);
    return text;
}

QString ImportResultText(const ImportResult& result)
{
    if (result.stopped)
        return QStringLiteral("Import stopped - nothing was imported");
    QString text;
    if (result.duplicates == 1)
        text = QStringLiteral("One duplicate record was not imported from %1 selected.").arg(CountText(result.selected));
    else if (result.duplicates > 1)
        text = QStringLiteral("%1 duplicate records was not imported from %2 selected.")
                   .arg(CountText(result.duplicates), CountText(result.selected));
    else if (result.failed == 0)
        text = QStringLiteral("All selected records imported");
    if (result.failed > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + CountText(result.failed) +
                QStringLiteral(" records failed");
    return text;
}

int ImportContacts(Database& source, Database& target)
{
    const CopyTable& t = contactCopy();
    const QString insert = insertStatement(t);
    Database::Transaction transaction(target);
    int count = 0;
    source.forEachRow(selectStatement(t, QStringLiteral(" ORDER BY ID")), {}, [&](const QSqlQuery& q) {
        QVariantList row;
        for (int i = 0; i < t.columns.size(); ++i)
            row << q.value(i);
        target.exec(insert, carriedValues(row, t.table, t.columns));
        ++count;
    });
    transaction.commit();
    return count;
}

int ImportLayouts(Database& source, Database& target)
{
    const Schema::Table* table = Schema::findTable(Schema::print);
    const QList<Schema::Column> columns = table->columns.mid(1); // every column but the id
    QStringList names;
    QStringList marks;
    for (const Schema::Column& c : columns) {
        names << c.name;
        marks << QStringLiteral("?");
    }
    const QString list = names.join(QLatin1Char(','));
    const QString insert = QStringLiteral("INSERT INTO print (") + list + QStringLiteral(") VALUES (") +
                           marks.join(QLatin1Char(',')) + QLatin1Char(')');

    int duplicates = 0;
    QStringList logLines;
    Database::Transaction transaction(target);
    const QList<QSqlRecord> rows = source.query(QStringLiteral("SELECT ") + list + QStringLiteral(" FROM print ORDER BY id"));
    for (const QSqlRecord& row : rows) {
        const QString name = row.value(QStringLiteral("name")).toString();
        if (!name.isEmpty() &&
            target.scalar(QStringLiteral("SELECT 1 FROM print WHERE name = ? COLLATE NOCASE LIMIT 1"), {name}).isValid()) {
            ++duplicates;
            continue;
        }
        QVariantList values;
        QStringList shown;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = row.value(i);
            if (isLayoutNumber(columns[i])) {
                values << v;
                // The number as the file holds it, "." before the fraction in every locale.
                shown << (v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble(), 'g', 15));
            } else {
                const QString text = StoredForColumn(Schema::print, columns[i].name, v.isNull() ? QString() : v.toString());
                values << text;
                shown << QLatin1Char('\'') + text + QLatin1Char('\'');
            }
        }
        target.exec(insert, values);
        logLines << QStringLiteral("INSERT INTO print (") + list + QStringLiteral(") VALUES (") +
                        shown.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    transaction.commit();
    for (const QString& line : logLines)
        WriteSaveLog(line);
    return duplicates;
}

QString LayoutResultText(int duplicates)
{
    if (duplicates == 0)
        return QStringLiteral("All templates imported");
    if (duplicates == 1)
        return QStringLiteral("One duplicate template was not imported.");
    return QString::number(duplicates) + QStringLiteral(" duplicate templates were not imported.");
}
