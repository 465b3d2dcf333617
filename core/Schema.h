#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables and columns of a data file: the only source of table and column identifiers that
// statements may use. Names compare without regard to letter case (SQLite does the same).
namespace Schema {

// Column kinds. Each maps to one SQLite declaration (sqlType): never the old engine's type names,
// which SQLite would give numeric affinity.
enum class Type {
    Counter,  // INTEGER PRIMARY KEY AUTOINCREMENT: ids are never reused
    Text,     // TEXT COLLATE NOCASE
    Memo,     // TEXT COLLATE NOCASE (no length limit either way)
    Char1,    // TEXT COLLATE NOCASE
    Long,     // INTEGER
    Integer,  // INTEGER
    Boolean,  // INTEGER holding -1 / 0
    Number,   // REAL
    Currency, // REAL, rounded to 4 decimals when written
    Date,     // DATE TEXT holding "yyyy-MM-dd", NULL when no date. Text affinity (the declaration
              // contains TEXT); the word DATE lets the upgrade tell date columns from text columns.
};

struct Column {
    QString name;
    Type type;
};

struct Index {
    QString name;
    QStringList columns; // in the index's order
    // A partial index holds only the rows that meet this condition, over filterColumns; empty for all.
    QString filter;
    QStringList filterColumns;
};

// The current stock: alive, not sold and owned. Queries of the current stock use this text as it
// stands, so that SQLite finds the index of the current stock through it.
inline const QString currentStockCondition = QStringLiteral("deceased <> -1 AND sold <> -1 AND owner = -1");

struct Table {
    QString name;
    QList<Column> columns;  // as a new file has them, in order
    QList<Column> added;    // added to a file that lacks them, in this order and with these kinds
    QList<Index> indexes;   // lookups by name never scan the table
    // Used by the upgrade of files written by older versions:
    QStringList removedColumns;  // columns (with their index of the same name) of older versions
    QList<Column> converted;     // columns whose kind changed since older versions
};

// Table names.
inline const QString tree = QStringLiteral("tree");
inline const QString rozozodu = QStringLiteral("rozozodu");
inline const QString soldstock = QStringLiteral("soldstock");
inline const QString breeding = QStringLiteral("Breeding");
inline const QString weights = QStringLiteral("weights");
inline const QString print = QStringLiteral("print");
inline const QString contacts = QStringLiteral("contacts");
inline const QString vaccinations = QStringLiteral("vaccinations");
inline const QString reminders = QStringLiteral("reminders");
inline const QString expenditure = QStringLiteral("expenditure");
inline const QString shows = QStringLiteral("shows");
inline const QString journal = QStringLiteral("journal");

// The settings live in the one rozozodu row with this ID.
constexpr int kSettingsRowId = 1;
// Written into the header of every new data file ("BRVN"); 0 in files made by other tools.
constexpr qint32 kApplicationId = 0x4252564E;

// The twelve tables, in the order the integrity check works through them.
const QList<Table>& tables();
// The table of that name in any letter case, or nullptr.
const Table* findTable(const QString& name);
// The column of that table in any letter case, or nullptr.
const Column* findColumn(const QString& table, const QString& column);

// True when the table lists the column under any of its lists (current, added, removed or
// converted columns), in any letter case: the columns a statement may name.
bool isKnownColumn(const QString& table, const QString& column);

// "customField" & n and "fldCustomName" & n, n from 1 to 12.
QString customField(int n);
QString customName(int n);
// n when the name is customField n (customName n for the second) in any letter case, else 0.
int customFieldNumber(const QString& column);
int customNameNumber(const QString& column);

bool isText(Type type); // Text, Memo, Char1
QString sqlType(Type type);
// True when a column declared with declaredType (as PRAGMA table_info gives it) already holds
// values of that kind: the same SQLite affinity, and for dates the date declaration itself.
bool hasDeclaredType(const QString& declaredType, Type type);
// A double-quoted identifier (for names from the lists above only).
QString quoted(const QString& identifier);
// "name" TYPE, as CREATE TABLE and ADD COLUMN take it.
QString columnDefinition(const Column& column);
QString createTableStatement(const Table& table);
QString createIndexStatement(const Table& table, const Index& index);

} // namespace Schema
