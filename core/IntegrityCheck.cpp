#include "core/IntegrityCheck.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/OwnFile.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <optional>

namespace {

// On a missing column SQLite would index the quoted name as a text constant, and every later
// change of a column of the file would then fail.
void makeIndex(Database& db, const Schema::Table& table, const Schema::Index& index)
{
    if (db.indexExists(index.name))
        return;
    for (const QString& column : index.columns + index.filterColumns) {
        if (!db.columnExists(table.name, column))
            return;
    }
    db.exec(Schema::createIndexStatement(table, index));
}


QString errorLine(const QString& context, const AppError& e, const QString& separator)
{
    return context + QString::number(e.number()) + separator + e.description();
}

// One run of the check: every failure is logged and remembered, and the run goes on, unless the
// disk or the drive refused a write (no room, no rights, a failing drive): then nothing more is
// tried and the whole run is undone.
class CheckRun {
public:
    explicit CheckRun(Database& db) : db(db) {}

    template <class Step>
    bool step(Step&& run)
    {
        if (writeRefused)
            return false;
        try {
            run();
            return true;
        } catch (const AppError& e) {
            WriteErrorLog(errorLine(QStringLiteral("Error Number: "), e, QStringLiteral("  ")));
            failed = true;
            if (e.number() == ErrorNumber::CannotWrite || e.number() == ErrorNumber::DataFileGone) {
                writeRefused = true;
                cause = db.lastWriteCause();
            }
            // A drive that fails to read fails every step alike: the run stops and is undone, and
            // nothing of it is called damage or a failed repair.
            if (e.number() == ErrorNumber::ReadFailed || e.number() == ErrorNumber::LockFailed) {
                writeRefused = true;
                stoppedBy = e;
            }
            return false;
        }
    }

    Database& db;
    bool failed = false;
    bool writeRefused = false;
    WriteCause cause = WriteCause::Other;
    std::optional<AppError> stoppedBy; // a read the drive failed, or a lock the folder refused
};

// One table's steps, kept whole: a table whose steps did not all succeed is left as it was. The
// values its conversions could not read go to unread once the table's steps are kept.
void checkTable(CheckRun& run, const Schema::Table& table, QList<UnreadValue>& unread)
{
    QList<UnreadValue> tableUnread;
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
                tableUnread += ConvertFieldType(run.db, table.name, column.name, column.type);
        });
    }
    for (const Schema::Index& index : table.indexes)
        ok &= run.step([&] { makeIndex(run.db, table, index); });
    if (ok && run.step([&] { steps->commit(); }))
        unread += tableUnread;
}

// The values the upgrade could not read, kept in a report in the data folder beside the herd's other
// files: table, id, column and the text as it was stored, one tab-separated line each. Returns the
// report's path; empty when it could not be written (the log says why).
QString writeUnreadReport(Database& db, const QList<UnreadValue>& unread)
{
    const QString base = db.path().isEmpty() ? QStringLiteral("Data file") : QFileInfo(db.path()).completeBaseName();
    const QString path = app().dataFolder + base + QStringLiteral(" upgrade report.txt");
    const auto escaped = [](QString text) {
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        return text;
    };
    QString lines = QStringLiteral("Upgrade of ") + QDir::toNativeSeparators(db.path()) + QStringLiteral(" on ") +
                    app().clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm")) +
                    QStringLiteral(": values that could not be read in their column's new form\r\n"
                                   "Table\tId\tColumn\tValue\r\n");
    for (const UnreadValue& v : unread)
        lines += v.table + QLatin1Char('\t') + v.id + QLatin1Char('\t') + v.column + QLatin1Char('\t') +
                 escaped(v.text) + QStringLiteral("\r\n");
    QFile file;
    if (!OpenOwnFile(file, path, QIODevice::WriteOnly | QIODevice::Append) || file.write(lines.toUtf8()) < 0) {
        WriteErrorLog(QStringLiteral("Upgrade report error ") + path + QStringLiteral(" - ") + file.errorString());
        return {};
    }
    return path;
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
    } catch (const AppError& e) {
        // A drive that failed to read the row says nothing of the file's version: the upgrade would
        // only meet the same failure in its writes.
        if (e.number() == ErrorNumber::ReadFailed || e.number() == ErrorNumber::LockFailed)
            throw;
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

namespace {

// The working layout of a new herd: the values of the "Default" layout of the print window.
void insertWorkingLayout(Database& db)
{
    const QList<std::pair<const char*, QVariant>> values{
        {"id", 1},
        {"name", QStringLiteral("Custom")},
        {"Orientation", 1},
        {"Margin", 5},
        {"FontSize", 9},
        {"FontName", QStringLiteral("Arial")},
        {"FontColour", QStringLiteral("&H80000012")},
        {"FontBold", 0},
        {"FontItalic", 0},
        {"TitleFontSize", 18},
        {"TitleFontName", QStringLiteral("Arial")},
        {"TitleFontColour", QStringLiteral("128")},
        {"TitleFontBold", 0},
        {"TitleFontItalic", 0},
        {"SubjectFontSize", 9},
        {"SubjectFontName", QStringLiteral("Arial")},
        {"SubjectFontColour", QStringLiteral("&H80000012")},
        {"SubjectFontBold", 0},
        {"SubjectFontItalic", 0},
        {"ShowBorder", 1},
        {"WhichGraphic", 0},
        {"ShowShadow", 0},
        {"PicSize", 100},
        {"LineColour", QStringLiteral("Straight Space")},
        {"Generationchoice", 1},
        {"FieldChoices", QStringLiteral("10000111111111100000000000000000000000000000011")},
        {"picLeft", 0},
        {"picTop", 0},
        {"objectPositions", QStringLiteral("")},
        {"background", QStringLiteral("")},
        {"logo", QStringLiteral("")},
        {"highlightChampions", 1},
        {"championColour", QStringLiteral("255")},
        {"logoSize", 100},
        {"fieldOrder", QStringLiteral("123456789")}};
    QStringList columns;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << QLatin1String(column);
        params << value;
    }
    db.exec(QStringLiteral("INSERT INTO print (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                QStringList(params.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
            params);
}

} // namespace

void NameFirstPrintLayout(Database& db, bool newHerd)
{
    const QList<QSqlRecord> first = db.query(QStringLiteral("SELECT name FROM print WHERE id = 1"));
    if (first.isEmpty()) {
        if (newHerd && db.scalar(QStringLiteral("SELECT COUNT(*) FROM print")).toLongLong() == 0)
            insertWorkingLayout(db);
        return;
    }
    // A herd made before it had a working row took its first Save As there: that layout keeps its
    // name (and values) in a row of its own before row 1 becomes "Custom".
    const QString name = first.first().value(0).toString();
    if (!name.isEmpty() && name.compare(QStringLiteral("Custom"), Qt::CaseInsensitive) != 0) {
        const Schema::Table* table = Schema::findTable(Schema::print);
        QStringList columns;
        for (const Schema::Column& c : table->columns.mid(1)) {
            if (db.columnExists(Schema::print, c.name))
                columns << Schema::quoted(c.name);
        }
        const QString list = columns.join(QLatin1Char(','));
        db.exec(QStringLiteral("INSERT INTO print (") + list + QStringLiteral(") SELECT ") + list +
                QStringLiteral(" FROM print WHERE id = 1"));
    }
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

void MakeMissingIndexes(Database& db)
{
    QStringList present;
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        present << r.value(0).toString();
    for (const Schema::Table& table : Schema::tables()) {
        for (const Schema::Index& index : table.indexes) {
            if (present.contains(index.name, Qt::CaseInsensitive))
                continue;
            try {
                makeIndex(db, table, index);
            } catch (const AppError& e) {
                WriteErrorLog(e.logText(QStringLiteral("Making the index ") + index.name + QStringLiteral(": ")));
            }
        }
    }
}

QString UpgradeRefusedText(const QString& path, WriteCause cause)
{
    const QFileInfo file(path);
    return QStringLiteral("Brevalon could not bring the data file ") + QDir::toNativeSeparators(file.fileName()) +
           QStringLiteral(" in the folder ") + QDir::toNativeSeparators(file.absolutePath()) +
           QStringLiteral(" up to this version:\r\n") + WriteCauseText(cause) +
           QStringLiteral("\r\n\r\nThe file is left as it was and has not been opened.") +
           WriteCauseAdvice(cause, QStringLiteral("open it again"));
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

    QList<UnreadValue> unread;
    bool newHerd = false; // the settings row was missing: a file made just now
    for (const Schema::Table& table : Schema::tables()) {
        checkTable(run, table, unread);
        if (table.name == Schema::rozozodu && !UserRecordExists(db)) {
            newHerd = true;
            run.step([&] { insertSettingsRow(db); });
        }
    }

    // The data steps.
    if (NeedsAncestorFix(stamp) && !run.writeRefused)
        run.failed |= !ConvertAncestorFlags(db);
    if (!run.writeRefused)
        run.failed |= !FixSoldFlags(db);
    run.step([&] { NameFirstPrintLayout(db, newHerd); });
    run.step([&] { MigrateJournal(db); });
    // Written also when a step failed: the failure is in the log once, and what a step leaves
    // behind (a column's type, a table), never the stamp, tells a later forced check what is done.
    run.step([&] { SetDatabaseVersion(db); });
    const bool kept = whole && run.step([&] { whole->commit(); });
    if (run.writeRefused) {
        whole.reset(); // undone whole: the file stays as it was
        if (run.stoppedBy) {
            if (!showMsg)
                throw *run.stoppedBy;
            ReportError(*run.stoppedBy, QString());
            return;
        }
        if (!showMsg)
            throw AppError(ErrorNumber::CannotWrite, UpgradeRefusedText(db.path(), run.cause));
        // The user's own repair of the open herd: the herd stays open as it was.
        const QFileInfo file(db.path());
        MsgBox(QStringLiteral("Brevalon could not repair the data file ") + QDir::toNativeSeparators(file.fileName()) +
                   QStringLiteral(" in the folder ") + QDir::toNativeSeparators(file.absolutePath()) +
                   QStringLiteral(":\r\n") + WriteCauseText(run.cause) +
                   QStringLiteral("\r\n\r\nThe file is left as it was.") +
                   WriteCauseAdvice(run.cause, QStringLiteral("repair it again")),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Not saved"));
        return;
    }

    // The one message of an upgrade that could not read some values: where they are kept.
    if (kept && !unread.isEmpty()) {
        const QString report = writeUnreadReport(db, unread);
        QString text = QString::number(unread.size()) +
                       (unread.size() == 1 ? QStringLiteral(" value") : QStringLiteral(" values")) +
                       QStringLiteral(" of this data file could not be read in the form this version stores them "
                                      "in, and were left empty.");
        if (!report.isEmpty())
            text += QStringLiteral(" Each one is listed with its table, record number, column and text in:\r\n") +
                    QDir::toNativeSeparators(report);
        MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Database upgrade"));
    }

    if (!force || !showMsg)
        return;
    if (kept && !run.failed)
        MsgBox(QStringLiteral("Database Updated."));
    else
        MsgBox(QStringLiteral("The data file could not be repaired in full: some of its steps failed and left their "
                              "part as it was. The error log holds the details."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Not saved"));
}
