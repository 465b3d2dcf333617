#include "core/NameRows.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/TextUtils.h"
#include "core/WorkInSteps.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>
#include <optional>
#include <sqlite3.h>

QString NameEntryText(QByteArrayView storedName)
{
    return DecodeQuote(QString::fromUtf8(storedName));
}

QString NameEntryText(QByteArrayView storedName, QByteArrayView callName)
{
    return DecodeQuote(QString::fromUtf8(callName)) + QStringLiteral("    [") + NameEntryText(storedName) +
           QLatin1Char(']');
}

QByteArrayView ColumnText(sqlite3_stmt* row, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(row, column) : 0);
}

namespace {

// Runs sql on h, handing each row to visit. Nothing when it ran to the end, else SQLite's words.
std::optional<QString> runQuery(sqlite3* h, const QByteArray& sql, const QVariantList& params,
                                const std::function<void(sqlite3_stmt*)>& visit)
{
    const auto failure = [h] { return std::optional<QString>(QString::fromUtf8(sqlite3_errmsg(h))); };
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return failure();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = BindSqliteValue(st, i + 1, params[i]);
        if (rc != SQLITE_OK)
            return failure();
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        visit(st);
    if (rc != SQLITE_DONE)
        return failure();
    return std::nullopt;
}

qint64 g_asideFrom = 100000;
bool g_readingAside = false;

} // namespace

void ForEachRawRow(Database& db, const QString& sql, const QVariantList& params,
                   const std::function<void(sqlite3_stmt*)>& visit)
{
    db.reopenIfLinkBack(); // SQLite's own interface skips Database's statements, which do it
    if (const std::optional<QString> error = runQuery(db.handle(), sql.toUtf8(), params, visit))
        throw db.failed(*error);
}

void SetAnimalsReadAside(qint64 animals)
{
    g_asideFrom = animals;
}

void ForEachRawRowAside(Database& db, const QString& sql, const QVariantList& params,
                        const std::function<void()>& restart, const std::function<void(sqlite3_stmt*)>& visit)
{
    db.reopenIfLinkBack();
    sqlite3* h = db.handle();
    const QCoreApplication* application = QCoreApplication::instance();
    // Changes not yet committed are seen only through db itself, and only the thread of the event
    // loop has events to go on with. A read started while another is read aside waits for none.
    bool aside = application && QThread::currentThread() == application->thread() && !g_readingAside &&
                 sqlite3_get_autocommit(h) && db.stillAtPath();
    if (aside) {
        // The highest id, found at once from the table's key, stands for the size of the herd: ids are
        // never reused, so it is never below the number of animals.
        qint64 highest = 0;
        const auto visitHighest = [&](sqlite3_stmt* row) { highest = sqlite3_column_int64(row, 0); };
        const std::optional<QString> error = runQuery(h, "SELECT max(id) FROM tree", {}, visitHighest);
        // Damage met here is the list's failure too: the list itself may come from an index alone.
        if (error)
            throw db.failed(*error);
        aside = highest >= g_asideFrom;
    }
    const std::shared_ptr<sqlite3> reader = aside ? db.reader() : nullptr;
    if (!reader) {
        ForEachRawRow(db, sql, params, visit);
        return;
    }
    const QString path = db.path();
    const std::weak_ptr<const void> alive = db.lifetime();
    const QByteArray text = sql.toUtf8();
    std::optional<QString> error = QString();
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(
        QThread::create([&, reader] { error = runQuery(reader.get(), text, params, visit); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    g_readingAside = true;
    thread->start();
    // The user's keys and clicks wait for the rows, and so does a window closed from its title
    // bar: nothing acts on a list half read.
    {
        const StepsUnderWay reading;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    thread->wait();
    g_readingAside = false;
    if (alive.expired()) {
        // The herd was closed and let go meanwhile: db is gone, and the rows belong to no open herd.
        restart();
        throw AppError(ErrorNumber::Database, QStringLiteral("The data file was closed while its list was read."));
    }
    if (!error && db.isOpen() && db.path() == path)
        return;
    // Damage the reader met is the herd's, though db's own pages may not show it yet.
    if (error && db.isOpen() && db.path() == path)
        db.failed(*error);
    // Read again through db, whose failure the caller knows how to report.
    restart();
    ForEachRawRow(db, sql, params, visit);
}

TextRows AnimalNameRowsBySex(const QString& sex, bool currentOnly)
{
    // All of one sex come in order from the sex and name index alone. The current stock comes in
    // order from its own index, which holds the sex: "+sex" keeps SQLite from searching every
    // animal of that sex the herd ever had.
    const QString sql = currentOnly ? QStringLiteral("SELECT name FROM tree WHERE +sex = ?") + kCurrentStockClause +
                                          QStringLiteral(" ORDER BY name, id")
                                    : QStringLiteral("SELECT name FROM tree WHERE sex = ? ORDER BY name, id");
    Database* db = &CurrentDatabase();
    TextRows rows;
    const auto restart = [&] {
        rows.clear();
        rows.append("Unknown");
    };
    restart();
    ForEachRawRowAside(*db, sql, {sex}, restart, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_NULL) // a row without a name has nothing to offer
            rows.append(ColumnText(row, 0));
    });
    return rows;
}
