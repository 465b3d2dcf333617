#include "core/IntegrityCheck.h"

#include "core/AppEvents.h"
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
    // Files of older versions: the removal of table.removedColumns, the conversion of
    // table.converted and, for contacts, the rebuild of an id that is not a counter come here.
    // (Every SQLite text column takes "", so nothing needs allowing empty texts.)
    for (const Schema::Index& index : table.indexes) {
        ok &= run.step([&] {
            if (!run.db.indexExists(index.name))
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

bool NeedsAncestorFix(const QString& stamp, bool force)
{
    QString digits = stamp;
    digits.remove(QLatin1Char('.'));
    bool isNumber = false;
    const int version = digits.left(3).toInt(&isNumber);
    if (!isNumber)
        return false; // no stamp, or not a version: not even when forced
    return force || version < 448;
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

    // In order: each table (create, add, [older files: remove, convert], indexes), the settings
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
    if (NeedsAncestorFix(stamp, force))
        run.failed |= !ConvertAncestorFlags(db);
    run.failed |= !FixSoldFlags(db);
    run.step([&] { NameFirstPrintLayout(db); });
    // Files of older versions: the copy of each tree.journal text into the journal table comes here.
    if (!run.failed)
        run.step([&] { SetDatabaseVersion(db); });
    if (whole)
        run.step([&] { whole->commit(); });

    if (force && showMsg)
        MsgBox(QStringLiteral("Database Updated."));
}
