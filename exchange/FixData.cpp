#include "exchange/FixData.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/CurrentDatabase.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/NameRows.h"
#include "core/QuoteColumns.h"
#include "core/PictureRenames.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>
#include <tuple>
#include <sqlite3.h>
#include <vector>

namespace {

using Schema::quoted;

Database& openFile()
{
    return CurrentDatabase();
}

FixOutcome failed(const QString& context, const AppError& e)
{
    FixOutcome out;
    out.kind = FixOutcome::Kind::Failed;
    out.text = context + QString::number(e.number());
    out.detail = e.description();
    WriteErrorLog(e.logText(context));
    return out;
}

FixOutcome refused(const QString& text)
{
    FixOutcome out;
    out.kind = FixOutcome::Kind::Refused;
    out.text = text;
    return out;
}

FixOutcome done(const QString& text, int rows)
{
    FixOutcome out;
    out.text = text;
    out.rows = rows;
    return out;
}

// A tool's committed change: every window that holds or lists animals reads them again.
FixOutcome announced(FixOutcome out)
{
    if (out.done())
        appEvents().announceManyChanged(DataChangeCount());
    return out;
}

// The (table, column) pairs find and replace may change: the fields of FixFields by position.
bool isReplaceable(const QString& table, const QString& column)
{
    for (const FixField& f : FixFields(table)) {
        if (f.column == column)
            return true;
    }
    return false;
}

} // namespace

const QList<FixTable>& FixTables()
{
    static const QList<FixTable> tables = {
        {QStringLiteral("Animal Records"), Schema::tree},     {QStringLiteral("Contacts"), Schema::contacts},
        {QStringLiteral("Expenditure"), Schema::expenditure}, {QStringLiteral("Reminders"), Schema::reminders},
        {QStringLiteral("Vaccinations"), Schema::vaccinations}};
    return tables;
}

QList<FixField> FixFields(const QString& table)
{
    const User& u = CurrentUserSettings();
    if (table == Schema::tree) {
        QList<FixField> fields = {{QStringLiteral("Sex"), QStringLiteral("Sex")},
                                  {QStringLiteral("Breed"), QStringLiteral("Breed")},
                                  {LocalWord(QStringLiteral("Colour")), QStringLiteral("Colour")},
                                  {DecodeQuote(u.Father), QStringLiteral("ps")},
                                  {DecodeQuote(u.Mother), QStringLiteral("pd")},
                                  {QStringLiteral("Cage"), QStringLiteral("Cage")},
                                  {QStringLiteral("Tag"), QStringLiteral("Tag")}};
        for (int n = 1; n <= 12; ++n)
            fields.append({DecodeQuote(u.customName(n)), QStringLiteral("CustomField%1").arg(n)});
        return fields;
    }
    if (table == Schema::vaccinations)
        return {{QStringLiteral("vaccination"), QStringLiteral("vaccination")}};
    if (table == Schema::reminders)
        return {{QStringLiteral("reminder"), QStringLiteral("reminder")}};
    if (table == Schema::expenditure)
        return {{QStringLiteral("expense_date"), QStringLiteral("expense_date")},
                {QStringLiteral("category"), QStringLiteral("category")},
                {QStringLiteral("details"), QStringLiteral("details")}};
    if (table == Schema::contacts)
        return {{QStringLiteral("category"), QStringLiteral("category")}, {QStringLiteral("name"), QStringLiteral("name")}};
    return {};
}

FixOutcome FindAndReplace(const QString& table, const QString& column, const QString& what, const QString& with)
{
    if (!isReplaceable(table, column))
        return refused(QStringLiteral("Choose a table and a field first."));
    if (column == QLatin1String("Sex") && with.toLower() != QLatin1String("male") &&
        with.toLower() != QLatin1String("female"))
        return refused(QStringLiteral("Brevalon stores the sex as 'male' or 'female' and displays your chosen sex "
                                      "names from My Settings. You can only replace the sex with 'male' or 'female'."));
    // The hint is no value: left in the box it would be written into every matching record.
    if (with == kReplaceWithHint)
        return refused(QStringLiteral("Choose the new value from the With list or type it in."));

    const QString context = QStringLiteral("Find & Replace Error ");
    try {
        Database& db = openFile();
        QVariantList params;
        QString condition;
        if (column == QLatin1String("expense_date")) {
            const QDate from = TypedDate(what);
            const QDate to = TypedDate(with);
            // A date the reader refuses is said with its box, before anything is touched.
            const auto notADate = [](const char* box, const QString& text) {
                return refused(QStringLiteral("The box ") + QLatin1String(box) + QStringLiteral(" holds \"") + text +
                               QStringLiteral("\", which is not a date.\r\nPlease enter the date in date format  - ( ") +
                               LocalWord(QStringLiteral("DateFormat")) + QStringLiteral(" )"));
            };
            if (!from.isValid())
                return notADate("Replace", what);
            if (!to.isValid())
                return notADate("With", with);
            params << to.toString(Qt::ISODate) << from.toString(Qt::ISODate);
            condition = quoted(column) + QStringLiteral(" = ?");
        } else {
            // Written as the column's editor writes it; found in either form, as older files may hold.
            params << StoredForColumn(table, column, with) << EncodeQuote(what) << what;
            condition = quoted(column) + QStringLiteral(" = ? OR ") + quoted(column) + QStringLiteral(" = ?");
        }
        Database::Transaction change(db);
        const int rows = db.exec(QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + quoted(column) +
                                     QStringLiteral(" = ? WHERE ") + condition,
                                 params);
        change.commit();
        return announced(done(QStringLiteral("Update successful"), rows));
    } catch (const AppError& e) {
        return failed(context, e);
    }
}

const QList<StatusChoice>& StatusChoices()
{
    static const QList<StatusChoice> choices = {
        {QStringLiteral("I am the breeder"), QStringLiteral("Breeder"), -1},
        {QStringLiteral("I am the owner"), QStringLiteral("Owner"), -1},
        {QStringLiteral("I am not the breeder"), QStringLiteral("Breeder"), 0},
        {QStringLiteral("I am not the owner"), QStringLiteral("Owner"), 0},
        {QStringLiteral("Sold"), QStringLiteral("Sold"), -1},
        {QStringLiteral("Not sold"), QStringLiteral("Sold"), 0},
        {QStringLiteral("Deceased"), QStringLiteral("Deceased"), -1},
        {QStringLiteral("Not deceased"), QStringLiteral("Deceased"), 0}};
    return choices;
}

FixOutcome SetStatusOfAll(const StatusChoice& choice)
{
    const QString context = QStringLiteral("Fix Data (") + choice.caption + QStringLiteral(") Error ");
    try {
        bool known = false;
        for (const StatusChoice& c : StatusChoices())
            known = known || (c.column == choice.column && c.value == choice.value);
        if (!known)
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Unknown status: ") + choice.caption);
        Database& db = openFile();
        Database::Transaction change(db);
        const int rows =
            db.exec(QStringLiteral("UPDATE tree SET ") + quoted(choice.column) + QStringLiteral(" = ?"), {choice.value});
        change.commit();
        return announced(done(QStringLiteral("Update successful"), rows));
    } catch (const AppError& e) {
        return failed(context, e);
    }
}

FixOutcome CheckParentsSex()
{
    try {
        Database& db = openFile();
        Database::Transaction change(db);
        // All sires before all dams: an animal named as both ends female.
        int rows = db.exec(QStringLiteral("UPDATE tree SET sex = ? WHERE name IN (SELECT ps FROM tree WHERE ps IS NOT NULL)"),
                           {QStringLiteral("male")});
        rows += db.exec(QStringLiteral("UPDATE tree SET sex = ? WHERE name IN (SELECT pd FROM tree WHERE pd IS NOT NULL)"),
                        {QStringLiteral("female")});
        change.commit();
        return announced(done(QStringLiteral("Operation Completed"), rows));
    } catch (const AppError& e) {
        return failed(QStringLiteral("Fix Sex Field Error "), e);
    }
}

FixOutcome MarkDuplicates(bool deleteThem, const std::function<bool(qint64, qint64)>& progress)
{
    try {
        Database& db = openFile();
        Database::Transaction change(db);
        // Every copy after the first of a name (letter case aside, as the name column compares),
        // in name order and by id within a name, found through the name index by SQLite itself.
        struct Copy {
            qint64 id;
            QString name;
        };
        std::vector<Copy> copies;
        db.forEachRow(QStringLiteral("SELECT id, name FROM (SELECT id, name, row_number() OVER (PARTITION BY name "
                                     "ORDER BY id) AS k FROM tree WHERE name IS NOT NULL) WHERE k > 1 ORDER BY name, id"),
                      {}, [&](const QSqlQuery& q) { copies.push_back({q.value(0).toLongLong(), q.value(1).toString()}); });
        const auto stopped = [] {
            FixOutcome out;
            out.kind = FixOutcome::Kind::Stopped;
            out.text = QStringLiteral("Stopped - nothing was changed");
            return out; // the transaction goes back
        };
        const qint64 total = qint64(copies.size());
        if (deleteThem) {
            Database::Prepared remove(db, QStringLiteral("DELETE FROM tree WHERE id = ?"));
            for (qint64 i = 0; i < total; ++i) {
                if (progress && !progress(i, total))
                    return stopped();
                remove.exec({copies[size_t(i)].id});
            }
        } else {
            // A numbered name is never one the file holds (letter case aside), those numbered in
            // this run included, or two records would share it and every link by it be ambiguous.
            QSqlQuery taken(db.connection());
            taken.setForwardOnly(true);
            if (!taken.prepare(QStringLiteral("SELECT 1 FROM tree WHERE name = ? LIMIT 1")))
                throw db.failed(taken.lastError());
            Database::Prepared rename(db, QStringLiteral("UPDATE tree SET name = ? WHERE id = ?"));
            for (qint64 i = 0; i < total; ++i) {
                if (progress && !progress(i, total))
                    return stopped();
                // The numbers count over the whole run.
                QString numbered;
                for (qint64 number = i + 1;; ++number) {
                    numbered = copies[size_t(i)].name + QLatin1Char('(') + QString::number(number) + QLatin1Char(')');
                    taken.addBindValue(numbered);
                    if (!taken.exec())
                        throw db.failed(taken.lastError());
                    const bool used = taken.next();
                    taken.finish();
                    if (!used)
                        break;
                }
                rename.exec({numbered, copies[size_t(i)].id});
            }
        }
        change.commit();
        const int counter = int(total);
        if (counter == 0)
            return done(QStringLiteral("No duplicates found"), 0);
        return announced(done(deleteThem ? QString::number(counter) +
                                               QStringLiteral(" duplicate records have been deleted.")
                                         : DuplicatesNumberedText(counter),
                              counter));
    } catch (const AppError& e) {
        return failed(QStringLiteral("Find duplicates Error "), e);
    }
}

QString DuplicatesNumberedText(int count)
{
    return QString::number(count) +
           QStringLiteral(" duplicate records have had a number added to the name to make them unique. "
                          "Check each record to determine the one with the complete information. "
                          "Delete all extra records then remove the number and extra characters from the record name.");
}

namespace {

// What the support statement may not do; the first refusal's message is kept.
struct StatementGuard {
    QString refusal;
};

bool isReadingPragma(const char* name, const char* argument)
{
    // Pragmas that read only. With an argument, only those whose argument names what they read.
    static const QList<QByteArray> withArgument = {"table_info", "table_xinfo", "table_list", "index_info", "index_xinfo",
                                                   "index_list", "foreign_key_list", "foreign_key_check",
                                                   "integrity_check", "quick_check"};
    static const QList<QByteArray> plain = {"application_id", "collation_list", "compile_options", "data_version",
                                            "database_list", "encoding", "foreign_keys", "freelist_count",
                                            "function_list", "journal_mode", "module_list", "page_count", "page_size",
                                            "pragma_list", "schema_version", "user_version"};
    const QByteArray pragma = QByteArray(name ? name : "").toLower();
    if (withArgument.contains(pragma))
        return true;
    return !argument && plain.contains(pragma);
}

QString cannotRun(const QString& what)
{
    return QStringLiteral("Statements with ") + what + QStringLiteral(" cannot be run here.");
}

int authorize(void* data, int action, const char* first, const char* second, const char*, const char*)
{
    auto* guard = static_cast<StatementGuard*>(data);
    QString refusal;
    // The program's own tables keep their shape: every window and tool relies on it.
    const auto ownTable = [&refusal](const char* table) {
        if (table && Schema::findTable(QString::fromUtf8(table)))
            refusal = QStringLiteral("The herd's own table ") + Schema::findTable(QString::fromUtf8(table))->name +
                      QStringLiteral(" cannot be dropped, renamed or altered here.");
    };
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        refusal = cannotRun(QStringLiteral("ATTACH or DETACH"));
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        refusal = cannotRun(QStringLiteral("BEGIN, COMMIT, ROLLBACK or SAVEPOINT"));
        break;
    case SQLITE_FUNCTION:
        if (second && qstricmp(second, "load_extension") == 0)
            refusal = cannotRun(QStringLiteral("load_extension"));
        break;
    case SQLITE_PRAGMA:
        if (!isReadingPragma(first, second))
            refusal = cannotRun(QStringLiteral("PRAGMA ") + QString::fromUtf8(first ? first : ""));
        break;
    case SQLITE_DROP_TABLE:
        ownTable(first);
        break;
    case SQLITE_ALTER_TABLE:
        ownTable(second);
        break;
    default:
        // What the gate refuses at the next opening: the herd would no longer open at all.
        if (MakesOwnStatements(action))
            refusal = QStringLiteral("Views, triggers and virtual tables cannot be made here: Brevalon does not "
                                     "open a data file that holds one.");
        break;
    }
    if (refusal.isEmpty())
        return SQLITE_OK;
    if (guard->refusal.isEmpty())
        guard->refusal = refusal;
    return SQLITE_DENY;
}

int progress(void* data)
{
    return static_cast<const std::atomic_bool*>(data)->load() ? 1 : 0;
}

// True when the rest of the text holds a further statement (comments and blanks are none).
bool holdsStatement(sqlite3* h, const char* text)
{
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(h, text, -1, &next, nullptr);
    const bool found = rc != SQLITE_OK || next;
    sqlite3_finalize(next);
    return found;
}

// Runs a statement of the program's own on h; false when it failed.
bool execute(sqlite3* h, const char* sql)
{
    return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 schemaVersion(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return version;
}

} // namespace

SupportStatement::SupportStatement() : m_path(app().dbMain && app().dbMain->isOpen() ? app().dbMain->path() : QString())
{
}

SupportStatement::~SupportStatement()
{
    close();
}

void SupportStatement::close()
{
    if (!m_db)
        return;
    if (!sqlite3_get_autocommit(m_db))
        execute(m_db, "ROLLBACK");
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

SqlRunOutcome SupportStatement::run(const QString& text)
{
    SqlRunOutcome out;
    if (text.trimmed().isEmpty()) {
        out.outcome = refused(QStringLiteral("Please enter an SQL string."));
        return out;
    }
    const auto fail = [&out](const QString& description) {
        out.outcome.kind = FixOutcome::Kind::Failed;
        out.outcome.text = description;
        out.outcome.rows = 0;
        return out;
    };
    close();
    if (m_path.isEmpty())
        return fail(QStringLiteral("No data file is open."));
    // A connection of its own: it may run on another thread, and the open file's connection stays
    // free for the windows meanwhile.
    if (OpenSqliteFile(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, &m_db) != SQLITE_OK) {
        const QString error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        close();
        return fail(error);
    }
    sqlite3_busy_timeout(m_db, 5000);
    if (!execute(m_db, "BEGIN IMMEDIATE")) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return fail(error);
    }
    const qint64 shapeBefore = schemaVersion(m_db);
    StatementGuard guard;
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    QString failure;
    bool empty = false;
    {
        // Only while the typed statement is prepared and run: the program's own statements are
        // not the user's.
        sqlite3_set_authorizer(m_db, authorize, &guard);
        sqlite3_progress_handler(m_db, 1000, progress, &m_stop);
        const auto off = qScopeGuard([this, &statement] {
            sqlite3_finalize(statement);
            sqlite3_set_authorizer(m_db, nullptr, nullptr);
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        });
        int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, &tail);
        const auto error = [&] {
            if (!guard.refusal.isEmpty())
                return guard.refusal;
            if (rc == SQLITE_INTERRUPT) {
                out.stopped = true;
                return QStringLiteral("The statement was stopped.");
            }
            const int code = sqlite3_errcode(m_db) & 0xff;
            out.damageMet = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        };
        if (rc != SQLITE_OK) {
            failure = error();
        } else if (!statement) {
            empty = true;
        } else {
            out.changesData = !sqlite3_stmt_readonly(statement);
            const int before = sqlite3_total_changes(m_db);
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                failure = error();
            else
                out.outcome = done(QStringLiteral("Operation completed"),
                                   sqlite3_total_changes(m_db) != before ? sqlite3_changes(m_db) : 0);
        }
    }
    if (!failure.isEmpty() || empty) {
        drop();
        if (empty) {
            out.outcome = refused(QStringLiteral("Please enter an SQL string."));
            return out;
        }
        return fail(failure);
    }
    out.structureChanged = schemaVersion(m_db) != shapeBefore;
    out.restLeftOut = tail && holdsStatement(m_db, tail);
    return out;
}

FixOutcome SupportStatement::keep()
{
    if (!m_db || sqlite3_get_autocommit(m_db)) {
        close();
        return done(QStringLiteral("Operation completed"), 0);
    }
    FixOutcome out;
    out.kind = FixOutcome::Kind::Failed;
    Database* herd = app().dbMain.get();
    if (!herd || !herd->isOpen() || herd->path() != m_path) {
        out.text = QStringLiteral("No data file is open.");
        close();
        return out;
    }
    // The herd's own handling of a commit: one the drive failed to make permanent is in the file,
    // and the herd tells it.
    if (const std::optional<AppError> failure = herd->commitOn(m_db)) {
        // The statement ran: the file refused its change, said as any write to the herd.
        out.text = failure->description();
        if (failure->number() == ErrorNumber::CannotWrite || failure->number() == ErrorNumber::DataFileGone)
            out.writeError = failure->number();
        close();
        return out;
    }
    close();
    return announced(done(QStringLiteral("Operation completed"), 0));
}

void SupportStatement::drop()
{
    close();
}

SqlRunOutcome RunSupportStatement(const QString& text)
{
    SupportStatement statement;
    SqlRunOutcome out = statement.run(text);
    if (out.outcome.done()) {
        const FixOutcome kept = statement.keep();
        if (!kept.done()) {
            out.outcome = kept;
            out.structureChanged = false;
        }
    }
    return out;
}

// Custom fields and titles ------------------------------------------------------------------------

FixOutcome SwapCustomFieldPositions(int a, int b)
{
    if (a < 1 || a > 12 || b < 1 || b > 12)
        return refused(QStringLiteral("Choose the two custom fields to swap."));
    if (a == b)
        return refused(QStringLiteral("Choose two different custom fields to swap."));
    User* u = app().currentUser.get();
    for (int n : {a, b}) {
        if (!u || u->customName(n).trimmed().isEmpty())
            return refused(QStringLiteral("Custom field %1 has no name: only named custom fields can be swapped.").arg(n));
    }
    try {
        Database& db = openFile();
        Database::Transaction change(db);
        for (const auto& [table, first, second] :
             {std::tuple{Schema::tree, Schema::customField(a), Schema::customField(b)},
              std::tuple{Schema::rozozodu, Schema::customName(a), Schema::customName(b)}}) {
            // Columns of one declared type change places in one statement (SQLite reads every
            // right-hand side before it writes); others are made text columns as they go.
            const auto declared = [&db, &table = table](const QString& column) {
                return db.scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                                 {table, column})
                    .toString();
            };
            if (declared(first) == declared(second) && declared(first).startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive))
                db.exec(QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + quoted(first) +
                        QStringLiteral(" = ") + quoted(second) + QStringLiteral(", ") + quoted(second) +
                        QStringLiteral(" = ") + quoted(first));
            else
                SwapCustomFields(db, table, first, second, Schema::Type::Memo);
        }
        change.commit();
    } catch (const AppError& e) {
        return failed(QStringLiteral("Swap Custom Fields Error "), e);
    }
    // The names in memory follow, so that nothing writes the old order back over the new one.
    const QString first = u->customName(a);
    u->setCustomName(a, u->customName(b));
    u->setCustomName(b, first);
    return announced(
        done(QStringLiteral("You must close this database and re-open it for this operation to complete."), 0));
}

FixOutcome RemoveCustomFieldAt(int position)
{
    if (position < 0 || position > 12)
        return refused(QStringLiteral("Choose the custom field to delete."));
    User* u = app().currentUser.get();
    QStringList names;
    for (int n = 1; n <= 12; ++n)
        names << (u ? u->customName(n) : QString());
    const QList<int> fields = position == 0 ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} : QList<int>{position};
    try {
        Database& db = openFile();
        Database::Transaction change(db);
        if (position == 0)
            RemoveCustomFields(QStringLiteral("all"), QString());
        else
            RemoveCustomFields(Schema::customField(position), Schema::customName(position));
        // Deleting reports its own failures and goes on: the file is kept only when every field
        // came back, empty.
        for (int n : fields) {
            const auto empty = [&](const QString& table, const QString& column) {
                return db.columnExists(table, column) &&
                       db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(table) + QStringLiteral(" WHERE ") +
                                 quoted(column) + QStringLiteral(" IS NOT NULL AND ") + quoted(column) +
                                 QStringLiteral(" <> ''"))
                               .toInt() == 0;
            };
            if (!empty(Schema::tree, Schema::customField(n)) || !empty(Schema::rozozodu, Schema::customName(n)))
                throw AppError(ErrorNumber::Database, QStringLiteral("Custom field %1 could not be removed.").arg(n));
        }
        change.commit();
    } catch (const AppError& e) {
        if (u) {
            for (int n = 1; n <= 12; ++n)
                u->setCustomName(n, names.at(n - 1));
        }
        return failed(QStringLiteral("Remove Custom Field Error "), e);
    }
    return announced(done(QStringLiteral("Field Removed"), 0));
}

FixOutcome SaveTitleList(const QString& titles)
{
    try {
        Database& db = openFile();
        db.exec(QStringLiteral("UPDATE rozozodu SET fldPrefix = ? WHERE ID = ?"), {titles, Schema::kSettingsRowId});
        const QString stored =
            db.scalar(QStringLiteral("SELECT fldPrefix FROM rozozodu WHERE ID = ?"), {Schema::kSettingsRowId}).toString();
        if (app().currentUser)
            app().currentUser->Prefix = stored;
        LoadTitleList(stored);
    } catch (const AppError& e) {
        FixOutcome out;
        out.kind = FixOutcome::Kind::Failed;
        out.text = e.description();
        return out;
    }
    return done(QStringLiteral("Titles Saved"), 0);
}

namespace {
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Where the title word (the title with its blank after it) starts a word of value; -1 if nowhere.
qsizetype titleWordAt(const QString& value, const QString& word, qsizetype from = 0)
{
    for (qsizetype i = value.indexOf(word, from); i >= 0; i = value.indexOf(word, i + 1)) {
        if (i == 0 || value.at(i - 1) == QLatin1Char(' '))
            return i;
    }
    return -1;
}

// Where title stands as a whole word followed by a blank, from position from on; -1 when nowhere.
qsizetype titleAt(const QString& value, const QString& title, qsizetype from = 0)
{
    return titleWordAt(value, title + QLatin1Char(' '), from);
}

// The columns that hold animal names, in the order they are cleaned.
const QList<std::pair<QString, QString>>& nameColumns()
{
    static const QList<std::pair<QString, QString>> columns = {
        {Schema::tree, QStringLiteral("name")},         {Schema::tree, QStringLiteral("ps")},
        {Schema::tree, QStringLiteral("pd")},           {Schema::soldstock, QStringLiteral("Dam")},
        {Schema::soldstock, QStringLiteral("Offspring")}, {Schema::soldstock, QStringLiteral("Sire")},
        {Schema::breeding, QStringLiteral("Boar")},
        {Schema::breeding, QStringLiteral("Sow")},      {Schema::weights, QStringLiteral("name")},
        {Schema::vaccinations, QStringLiteral("name")}, {Schema::expenditure, QStringLiteral("name")},
        {Schema::shows, QStringLiteral("name")}};
    return columns;
}
} // namespace

QString WithoutTitle(const QString& value, const QString& title)
{
    if (title.isEmpty())
        return value;
    QString out = value;
    bool found = false;
    for (qsizetype i = titleAt(out, title); i >= 0; i = titleAt(out, title, i)) {
        out.remove(i, title.size() + 1);
        found = true;
    }
    return found ? trimBlanks(out) : value;
}

namespace {
// A value without the first of titles (longest first, as stored) found in it, and that title.
struct Separated {
    QString value;
    QString title;
};
// A title of the list as the names store it, with the blank after it: made once for every name.
struct StoredTitle {
    QString title;
    QString stored;
    QString word;
};
QList<StoredTitle> storedTitles(const QStringList& titles)
{
    QList<StoredTitle> out;
    for (const QString& t : titles)
        out.append({t, EncodeQuote(t), EncodeQuote(t) + QLatin1Char(' ')});
    return out;
}
std::optional<Separated> separated(const QString& value, const QList<StoredTitle>& titles)
{
    for (const StoredTitle& t : titles) {
        if (titleWordAt(value, t.word) >= 0)
            return Separated{WithoutTitle(value, t.stored), t.title};
    }
    return std::nullopt;
}

// The animals that share one name (letter case aside): they lose the title together or keep it.
struct NameGroup {
    QList<qint64> ids;
    QStringList names;                     // as stored, by ids
    QList<std::optional<Separated>> parts; // by ids
    QString newKey;
    bool moves = false;
};

// Reads the animals of sql (id, name, ...) into groups by name, letter case aside; order holds the
// group keys by their first id. partOf gives each animal's name as it would be renamed, or none.
void readNameGroups(Database& db, const QString& sql, QHash<QString, NameGroup>& groups, QStringList& order,
                    const std::function<std::optional<Separated>(sqlite3_stmt*, const QString&)>& partOf)
{
    ForEachRawRow(db, sql, {}, [&](sqlite3_stmt* row) {
        const QString name = QString::fromUtf8(ColumnText(row, 1));
        const QString key = NoCaseKey(name);
        auto group = groups.find(key);
        if (group == groups.end()) {
            order << key;
            group = groups.insert(key, {});
        }
        group->ids << sqlite3_column_int64(row, 0);
        group->names << name;
        group->parts << partOf(row, name);
    });
}

// "<n> names kept ... : a, b, c." with at most ten names; one and many are the texts before the
// list, many holding %1 for the count.
QString keptNamesText(const QStringList& names, const QString& one, const QString& many)
{
    constexpr int shown = 10;
    QString list = QStringList(names.mid(0, shown)).join(QStringLiteral(", "));
    if (names.size() > shown)
        list += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return (names.size() == 1 ? one : many.arg(names.size())) + list + QLatin1Char('.');
}

QString keptTitlesText(const QStringList& names)
{
    return keptNamesText(
        names, QStringLiteral("1 name kept its title because another animal has, or would then have, the same name: "),
        QStringLiteral("%1 names kept their titles because another animal has, or would then have, the same name: "));
}

// Of the groups in order, those that move lose the move when their new name is taken: by a group
// that keeps its name, or by an earlier group that takes it. Each refusal may bar another: repeat
// until none.
void settleMoves(QHash<QString, NameGroup>& groups, const QStringList& order)
{
    // Looked up once: the groups stay where they are while nothing is added.
    QList<std::pair<const QString*, NameGroup*>> ordered;
    ordered.reserve(order.size());
    for (const QString& key : order)
        ordered.append({&key, &groups.find(key).value()});
    for (bool again = true; again;) {
        again = false;
        QSet<QString> taken;
        taken.reserve(order.size());
        for (const auto& [key, g] : std::as_const(ordered)) {
            if (!g->moves)
                taken.insert(*key);
        }
        for (const auto& [key, g] : std::as_const(ordered)) {
            if (!g->moves)
                continue;
            if (taken.contains(g->newKey)) {
                g->moves = false;
                again = true;
            } else {
                taken.insert(g->newKey);
            }
        }
    }
}
// The pictures of the animals renamed follow their new names, as the animal editor's rename carries
// them: planned together from one listing of the folder at the end, recorded before the commit and
// renamed after it. Files under a new name that no animal of the herd takes along (a deleted
// animal's kept pictures) are set aside first, never shown as the renamed animal's.
class PictureCarry {
public:
    explicit PictureCarry(Database& db) : m_db(db) {}

    // The animal's stored picture, kept while the names are read: it follows its file.
    void keepStoredPicture(qint64 id, QByteArrayView stored)
    {
        if (!stored.isEmpty())
            m_storedPictures.insert(id, QString::fromUtf8(stored));
    }

    void plan(qint64 id, const QString& oldStored, const QString& newStored)
    {
        m_renames.append({id, DecodeQuote(oldStored), DecodeQuote(newStored)});
        m_stored.append({oldStored, newStored});
    }

    // Plans every rename from one listing and points the stored pictures at the new names.
    void planFiles()
    {
        const QString folder = PictureFolder();
        const PictureListing listing(folder);
        QList<PictureRenamePlan> plans = PlanPictureRenames(listing, m_renames);
        Database::Prepared update(m_db, QStringLiteral("UPDATE tree SET picture = ? WHERE id = ?"));
        for (qsizetype i = 0; i < plans.size(); ++i) {
            PictureRenamePlan& plan = plans[i];
            if (plan.renames.isEmpty() && plan.refused.isEmpty() && plan.inTheWay.isEmpty())
                continue;
            plan.dataFile = m_db.path();
            plan.oldStoredName = m_stored.at(i).first;
            plan.newStoredName = m_stored.at(i).second;
            const auto stored = m_storedPictures.constFind(plan.animalId);
            if (stored != m_storedPictures.cend()) {
                const QString decoded = DecodeQuote(*stored);
                const QString file = decoded.mid(decoded.lastIndexOf(QLatin1Char('/')) + 1);
                for (const PictureRename& r : std::as_const(plan.renames)) {
                    if (!file.isEmpty() && file == r.from)
                        update.exec({EncodeQuote(folder + r.to), plan.animalId});
                }
            }
            m_asides += SetPicturesAside(plan);
            m_plans << plan;
        }
    }

    // Commits the change with the record of the renames kept first (a crash after the commit
    // finishes them at the next start), then renames the files. "file: cause" of those that kept
    // their names.
    QStringList commit(Database::Transaction& change)
    {
        RecordPictureRenames(m_plans);
        try {
            change.commit();
        } catch (const AppError&) {
            ForgetPictureRenames(m_plans);
            throw;
        }
        const QStringList failed = ApplyPictureRenamesLogged(m_plans);
        return failed;
    }

    // What the result says of the pictures: those set aside, those that kept their names.
    QString text(const QStringList& failed) const
    {
        constexpr int shown = 10;
        const auto listed = [](const QStringList& lines) {
            QString text = QStringList(lines.mid(0, shown)).join(QStringLiteral("\r\n"));
            if (lines.size() > shown)
                text += QStringLiteral("\r\nand %1 more").arg(lines.size() - shown);
            return text;
        };
        QString text;
        if (!m_asides.isEmpty())
            text += QStringLiteral("\r\n\r\nThese pictures of no animal of the herd had a new name's file name and were "
                                   "moved aside:\r\n") +
                    listed(m_asides);
        if (!failed.isEmpty())
            text += QStringLiteral("\r\n\r\nThese pictures could not be renamed with their animals:\r\n") + listed(failed);
        return text;
    }

private:
    Database& m_db;
    QHash<qint64, QString> m_storedPictures;
    QList<AnimalRename> m_renames;
    QList<std::pair<QString, QString>> m_stored; // old and new stored names, by m_renames
    QList<PictureRenamePlan> m_plans;
    QStringList m_asides;
};

// The counting of Separate and Join Titles: each animal read, each renamed, each column of names
// rewritten. Stopping throws, so that the transaction keeps nothing.
struct TitleWorkStopped {};
class TitleWorkCount {
public:
    TitleWorkCount(const std::function<bool(qint64, qint64)>& progress, qint64 total) : m_progress(progress), m_total(total) {}
    void step(qint64 by = 1)
    {
        m_done += by;
        if (m_progress && !m_progress(std::min(m_done, m_total), m_total))
            throw TitleWorkStopped();
    }
    void setTotal(qint64 total) { m_total = total; }

private:
    const std::function<bool(qint64, qint64)>& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

// Each animal read and renamed, and each column of names read and rewritten.
qint64 titleWorkTotal(Database& db)
{
    return 2 * db.scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name IS NOT NULL")).toLongLong() +
           2 * qint64(nameColumns().size());
}

FixOutcome stoppedTitleWork()
{
    FixOutcome stopped;
    stopped.kind = FixOutcome::Kind::Stopped;
    stopped.text = QStringLiteral("Stopped - nothing was changed");
    return stopped;
}

// Gives every animal of a group that moves its new name, with the title as its prefix (withTitle)
// or none, and its pictures; the names of those with a new name that stay are added to kept. The
// rows changed.
int renameAnimals(Database& db, const QHash<QString, NameGroup>& groups, const QStringList& order, bool withTitle,
                  QStringList& kept, PictureCarry& pictures, TitleWorkCount& count)
{
    int rows = 0;
    Database::Prepared update(db, QStringLiteral("UPDATE tree SET name = ?, prefix = ? WHERE id = ?"));
    for (const QString& key : order) {
        const NameGroup& g = groups.constFind(key).value();
        for (qsizetype i = 0; i < g.ids.size(); ++i) {
            const std::optional<Separated>& part = g.parts.at(i);
            if (!part)
                continue;
            if (!g.moves) {
                kept << DecodeQuote(g.names.at(i));
                continue;
            }
            update.exec({part->value, withTitle ? part->title : QString(), g.ids.at(i)});
            pictures.plan(g.ids.at(i), g.names.at(i), part->value);
            ++rows;
        }
        count.step(g.ids.size());
    }
    pictures.planFiles();
    return rows;
}
} // namespace

namespace {

// Every column outside tree.name that names an animal: each value that rename gives a new text for
// is rewritten. Each distinct value is renamed once; the new texts go into a table of the
// connection's own (temp), and each column is then rewritten by one UPDATE through it. The number
// of rows changed.
int renameLinkedNames(Database& db, const std::function<std::optional<QString>(const QString&)>& rename,
                      TitleWorkCount& count)
{
    QSet<QByteArray> seen;
    QList<std::pair<QString, QString>> renamed;
    for (const auto& [table, column] : nameColumns()) {
        count.step();
        if (table == Schema::tree && column == QLatin1String("name"))
            continue;
        ForEachRawRow(db, QStringLiteral("SELECT ") + quoted(column) + QStringLiteral(" FROM ") + quoted(table) +
                             QStringLiteral(" WHERE ") + quoted(column) + QStringLiteral(" IS NOT NULL"),
                         {}, [&](sqlite3_stmt* row) {
                             const QByteArray bytes = ColumnText(row, 0).toByteArray();
                             const qsizetype before = seen.size();
                             seen.insert(bytes);
                             if (seen.size() == before)
                                 return;
                             const QString value = QString::fromUtf8(bytes);
                             if (const std::optional<QString> to = rename(value))
                                 renamed.append({value, *to});
                         });
    }
    if (renamed.isEmpty()) {
        count.step(nameColumns().size());
        return 0;
    }
    // The old texts compare exactly (BINARY), whatever the collation of the column they meet.
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS renamed_names (old TEXT PRIMARY KEY, new TEXT)"));
    db.exec(QStringLiteral("DELETE FROM temp.renamed_names"));
    {
        Database::Prepared insert(db, QStringLiteral("INSERT INTO temp.renamed_names (old, new) VALUES (?, ?)"));
        for (const auto& [from, to] : std::as_const(renamed))
            insert.exec({from, to});
    }
    int rows = 0;
    for (const auto& [table, column] : nameColumns()) {
        count.step();
        if (table == Schema::tree && column == QLatin1String("name"))
            continue;
        const QString c = quoted(column);
        rows += db.exec(QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" AS t SET ") + c +
                        QStringLiteral(" = (SELECT r.new FROM temp.renamed_names r WHERE r.old = t.") + c +
                        QStringLiteral(") WHERE EXISTS (SELECT 1 FROM temp.renamed_names r WHERE r.old = t.") + c +
                        QStringLiteral(")"));
    }
    db.exec(QStringLiteral("DROP TABLE temp.renamed_names"));
    return rows;
}

} // namespace

FixOutcome SeparateTitles(const QString& titleText, const std::function<bool(qint64, qint64)>& progress)
{
    LoadTitleList(titleText);
    // Longest first; each title as the names store it.
    QStringList listed;
    for (auto it = app().titleList.crbegin(); it != app().titleList.crend(); ++it) {
        const QString t = trimBlanks(*it);
        if (!t.isEmpty())
            listed << t;
    }
    const QList<StoredTitle> titles = storedTitles(listed);
    try {
        Database& db = openFile();
        Database::Transaction change(db);
        int rows = 0;
        TitleWorkCount count(progress, titleWorkTotal(db));
        PictureCarry pictures(db);

        // The animals first: which names can lose their title without meeting another animal's name.
        QHash<QString, NameGroup> groups;
        QStringList order; // group keys by their first id
        readNameGroups(db, QStringLiteral("SELECT id, name, picture FROM tree WHERE name IS NOT NULL ORDER BY id"), groups,
                       order, [&](sqlite3_stmt* row, const QString& name) {
                           count.step();
                           std::optional<Separated> part = separated(name, titles);
                           if (part)
                               pictures.keepStoredPicture(sqlite3_column_int64(row, 0), ColumnText(row, 2));
                           return part;
                       });
        for (NameGroup& g : groups) {
            g.moves = g.parts.first().has_value();
            g.newKey = g.moves ? NoCaseKey(g.parts.first()->value) : QString();
            for (const auto& part : std::as_const(g.parts))
                g.moves = g.moves && part && NoCaseKey(part->value) == g.newKey;
        }
        // A name stays taken by an animal that keeps its own; of those that would take one new
        // name, the first wins.
        settleMoves(groups, order);

        QStringList kept;
        rows += renameAnimals(db, groups, order, true, kept, pictures, count);

        // Then every column that names animals: a name of the herd follows its animal, or stays
        // with it; any other name loses its title.
        rows += renameLinkedNames(db, [&](const QString& value) -> std::optional<QString> {
            const std::optional<Separated> own = separated(value, titles);
            const auto group = groups.constFind(NoCaseKey(value));
            if (group == groups.cend())
                return own ? std::optional<QString>(own->value) : std::nullopt;
            if (!group->moves)
                return std::nullopt;
            // As the value writes it when that gives the animal's new name, else as the animal's.
            return own && NoCaseKey(own->value) == group->newKey ? own->value : group->parts.first()->value;
        }, count);
        const QStringList unmoved = pictures.commit(change);
        QString text = QStringLiteral("All listed titles separated from all records and stored in Prefix field. See Help "
                                      "if titles remain or outcome is not as expected.");
        if (!kept.isEmpty())
            text += QStringLiteral("\r\n\r\n") + keptTitlesText(kept);
        text += pictures.text(unmoved);
        return announced(done(text, rows));
    } catch (const TitleWorkStopped&) {
        return stoppedTitleWork();
    } catch (const AppError& e) {
        return failed(QStringLiteral("Separate Titles Error "), e);
    }
}

FixOutcome JoinTitles(const std::function<bool(qint64, qint64)>& progress)
{
    try {
        Database& db = openFile();
        Database::Transaction change(db);
        int rows = 0;
        TitleWorkCount count(progress, titleWorkTotal(db));
        PictureCarry pictures(db);

        // The animals by name (letter case aside): a name that several share is joined for all of
        // them, with one title, or for none.
        QHash<QString, NameGroup> groups;
        QStringList order;
        QHash<QString, QString> titleOf; // group key -> the title as stored
        readNameGroups(db, QStringLiteral("SELECT id, name, prefix, picture FROM tree WHERE name IS NOT NULL ORDER BY id"),
                       groups, order, [&](sqlite3_stmt* row, const QString& name) {
                           count.step();
                           const QString prefix = QString::fromUtf8(ColumnText(row, 2));
                           if (prefix.isEmpty())
                               return std::optional<Separated>();
                           pictures.keepStoredPicture(sqlite3_column_int64(row, 0), ColumnText(row, 3));
                           return std::optional<Separated>(Separated{EncodeQuote(prefix) + QLatin1Char(' ') + name, prefix});
                       });
        for (NameGroup& g : groups) {
            bool any = false;
            g.moves = true;
            for (const auto& part : std::as_const(g.parts)) {
                any = any || part.has_value();
                g.moves = g.moves && part && part->title == g.parts.first()->title;
            }
            g.moves = g.moves && any;
            g.newKey = g.moves ? NoCaseKey(g.parts.first()->value) : QString();
        }
        settleMoves(groups, order);

        QStringList kept;
        rows += renameAnimals(db, groups, order, false, kept, pictures, count);

        // Every column that names an animal follows its joined name, as Separate's did.
        rows += renameLinkedNames(db, [&](const QString& value) -> std::optional<QString> {
            const auto group = groups.constFind(NoCaseKey(value));
            if (group == groups.cend() || !group->moves)
                return std::nullopt;
            return EncodeQuote(group->parts.first()->title) + QLatin1Char(' ') + value;
        }, count);
        const QStringList unmoved = pictures.commit(change);
        QString text = QStringLiteral("Titles in Prefix field have been joined to beginning of names. See Help if outcome "
                                      "is not as expected.");
        if (!kept.isEmpty())
            text += QStringLiteral("\r\n\r\n") +
                    keptNamesText(kept,
                                  QStringLiteral("1 animal kept its name and its prefix because another animal "
                                                 "already has the joined name: "),
                                  QStringLiteral("%1 animals kept their names and their prefixes because another "
                                                 "animal already has the joined name: "));
        text += pictures.text(unmoved);
        return announced(done(text, rows));
    } catch (const TitleWorkStopped&) {
        return stoppedTitleWork();
    } catch (const AppError& e) {
        return failed(QStringLiteral("Join Titles Error "), e);
    }
}
