#include "core/IntegrityCheck.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Utilities.h"

#include <optional>

namespace {

QString errorLine(const QString& context, const AppError& e, const QString& separator)
{
    return context + QString::number(e.number()) + separator + e.description();
}

// One run of the check: every failure is logged and remembered, and the run goes on.
class CheckRun {
public:
    explicit CheckRun(Database& db) : db(db) {}

    template <class Step>
    bool step(Step&& run)
    {
        try {
            run();
            return true;
        } catch (const AppError& e) {
            WriteErrorLog(errorLine(QStringLiteral("Error Number: "), e, QStringLiteral("  ")));
            failed = true;
            return false;
        }
    }

    Database& db;
    bool failed = false;
};

// One table's steps, kept whole: a table whose steps did not all succeed is left as it was.
void checkTable(CheckRun& run, const Schema::Table& table)
{
    std::optional<Database::Transaction> steps;
    QStringList present;
    const bool created = run.step([&] {
        steps.emplace(run.db);
        if (!run.db.tableExists(table.name))
            run.db.exec(Schema::createTableStatement(table));
        present = run.db.columnNames(table.name);
    });
    if (!created)
        return;
    bool ok = true;
    for (const Schema::Column& column : table.added) {
        if (present.contains(column.name, Qt::CaseInsensitive))
            continue;
        ok &= run.step([&] {
            run.db.exec(QStringLiteral("ALTER TABLE ") + Schema::quoted(table.name) + QStringLiteral(" ADD COLUMN ") +
                        Schema::columnDefinition(column));
        });
    }
    // Files of older versions: columns no longer used go, a contacts key that is no counter is
    // rebuilt, and columns whose kind changed are converted (each conversion whole or not at all).
    // (Every SQLite text column takes "", so nothing needs allowing empty texts.)
    for (const QString& column : table.removedColumns) {
        if (!present.contains(column, Qt::CaseInsensitive))
            continue;
        ok &= run.step([&] { DropColumn(run.db, table.name, column); });
    }
    if (table.name == Schema::contacts) {
        ok &= run.step([&] {
            if (!HasCounterKey(run.db, table))
                RebuildCounterKey(run.db, table);
        });
    }
    for (const Schema::Column& column : table.converted) {
        ok &= run.step([&] {
            if (NeedsConversion(run.db, table.name, column.name, column.type))
                ConvertFieldType(run.db, table.name, column.name, column.type);
        });
    }
    for (const Schema::Index& index : table.indexes) {
        ok &= run.step([&] {
            // On a missing column SQLite would index the quoted name as a text constant, and every
            // later change of a column of the file would then fail.
            if (!run.db.indexExists(index.name) && run.db.columnExists(table.name, index.column))
                run.db.exec(Schema::createIndexStatement(table, index));
        });
    }
    if (ok)
        run.step([&] { steps->commit(); });
}

void insertSettingsRow(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO rozozodu (ID, fldAnimal, fldMale, fldFemale, fldGestation, fldFather, "
                           "fldMother, fldNestBox, fldWean, fldRebreed, fldTag, fldAutoUpdate) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Schema::kSettingsRowId, QStringLiteral("Animal"), QStringLiteral("Male"), QStringLiteral("Female"), 0,
             QStringLiteral("Father"), QStringLiteral("Mother"), 0, 0, 0, 0, 1});
}

} // namespace

QString GetDatabaseVersion(Database& db)
{
    try {
        return db.scalar(QStringLiteral("SELECT fldVersion FROM rozozodu WHERE ID = ?"), {Schema::kSettingsRowId})
            .toString();
    } catch (const AppError&) {
        return {};
    }
}

bool UserRecordExists(Database& db)
{
    try {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM rozozodu WHERE ID = ?"), {Schema::kSettingsRowId})
                   .toInt() == 1;
    } catch (const AppError&) {
        return false;
    }
}

bool NeedsAncestorFix(const QString& stamp)
{
    // Major and minor compared as numbers: "10.00.00" is newer than "4.48".
    const QStringList parts = stamp.trimmed().split(QLatin1Char('.'));
    bool isNumber = false;
    const int major = parts.first().toInt(&isNumber);
    if (!isNumber)
        return false; // no stamp, or not a version
    int minor = 0;
    if (parts.size() > 1) {
        minor = parts.at(1).toInt(&isNumber);
        if (!isNumber)
            return false;
    }
    return major < 4 || (major == 4 && minor < 48);
}

bool ConvertAncestorFlags(Database& db)
{
    bool ok = true;
    try {
        if (!db.columnExists(Schema::tree, QStringLiteral("ancestor")))
            return true; // only files of versions before 4.48 have the column
        db.exec(QStringLiteral("UPDATE tree SET breeder = -1 WHERE ancestor = 0"));
    } catch (const AppError& e) {
        WriteErrorLog(errorLine(QStringLiteral("Update Status Error: "), e, QStringLiteral("  ")));
        ok = false;
    }
    try {
        db.exec(QStringLiteral("UPDATE tree SET owner = -1 WHERE ancestor = 1"));
    } catch (const AppError& e) {
        WriteErrorLog(errorLine(QStringLiteral("Update Status Error: "), e, QStringLiteral("  ")));
        ok = false;
    }
    return ok;
}

bool FixSoldFlags(Database& db)
{
    try {
        db.exec(QStringLiteral("UPDATE tree SET sold = -1 WHERE sold = 1"));
        return true;
    } catch (const AppError& e) {
        WriteErrorLog(errorLine(QStringLiteral("Update Sold Error: "), e, QStringLiteral("  ")));
        return false;
    }
}

void NameFirstPrintLayout(Database& db)
{
    db.exec(QStringLiteral("UPDATE print SET name = ? WHERE id = 1"), {QStringLiteral("Custom")});
}

void MigrateJournal(Database& db)
{
    Database::Transaction copy(db);
    const QString today = app().clock().today().toString(QStringLiteral("yyyy-MM-dd"));
    const QList<QSqlRecord> rows = db.query(
        QStringLiteral("SELECT id, journal FROM tree WHERE journal IS NOT NULL AND journal <> '' ORDER BY id"));
    for (const QSqlRecord& row : rows) {
        const QString nameId = row.value(0).toString();
        const QString note = row.value(1).toString();
        // The text stays in tree.journal: a later check finds its copy and makes no second one.
        const bool copied = db.scalar(QStringLiteral("SELECT COUNT(*) FROM journal WHERE nameId = ? AND "
                                                     "journalNote = ? COLLATE BINARY"),
                                      {nameId, note})
                                .toInt() > 0;
        if (!copied)
            db.exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) VALUES (?, ?, ?)"),
                    {nameId, today, note});
    }
    copy.commit();
}

void SetDatabaseVersion(Database& db)
{
    db.exec(QStringLiteral("UPDATE rozozodu SET fldVersion = ? WHERE ID = ?"), {GetAppVersion(), Schema::kSettingsRowId});
}

void CheckDatabase(Database& db, bool force, bool showMsg)
{
    const QString stamp = GetDatabaseVersion(db);
    if (!force && stamp == GetAppVersion())
        return;
    appEvents().fileDisplayMessage(QStringLiteral("Checking database integrity ..."));

    // In order: each table (create, add, remove, contacts key, convert, indexes), the settings
    // row after rozozodu, then the data steps, the stamp last. All in one transaction.
    CheckRun run(db);
    std::optional<Database::Transaction> whole;
    run.step([&] { whole.emplace(db); });

    for (const Schema::Table& table : Schema::tables()) {
        checkTable(run, table);
        if (table.name == Schema::rozozodu && !UserRecordExists(db))
            run.step([&] { insertSettingsRow(db); });
    }

    // The data steps.
    if (NeedsAncestorFix(stamp))
        run.failed |= !ConvertAncestorFlags(db);
    run.failed |= !FixSoldFlags(db);
    run.step([&] { NameFirstPrintLayout(db); });
    run.step([&] { MigrateJournal(db); });
    if (!run.failed)
        run.step([&] { SetDatabaseVersion(db); });
    if (whole)
        run.step([&] { whole->commit(); });

    if (force && showMsg)
        MsgBox(QStringLiteral("Database Updated."));
}
