#include "core/NameRows.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/TextUtils.h"

#include <memory>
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

void ForEachRawRow(Database& db, const QString& sql, const QVariantList& params,
                   const std::function<void(sqlite3_stmt*)>& visit)
{
    sqlite3* h = db.handle();
    const auto fail = [h] { throw AppError(ErrorNumber::Database, QString::fromUtf8(sqlite3_errmsg(h))); };
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        fail();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    // Bound as Database binds them: a text as text (a null one as ""), a flag as -1 or 0.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::QString: {
            const QByteArray value = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
            rc = sqlite3_bind_int(st, i + 1, v.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
            break;
        default:
            if (v.isNull()) {
                rc = sqlite3_bind_null(st, i + 1);
            } else {
                const QByteArray value = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        visit(st);
    if (rc != SQLITE_DONE)
        fail();
}

TextRows AnimalNameRowsBySex(const QString& sex, bool currentOnly)
{
    QString sql = QStringLiteral("SELECT name FROM tree WHERE sex = ?");
    // All of one sex come in order from the sex and name index alone. The current stock needs the
    // animals' rows: "+name" makes that one pass over the table and a sort, where walking the name
    // index would fetch every row of the herd at random to test its sex.
    if (currentOnly)
        sql += kCurrentStockClause + QStringLiteral(" ORDER BY +name, id");
    else
        sql += QStringLiteral(" ORDER BY name, id");
    Database* db = &CurrentDatabase();
    TextRows rows;
    rows.append("Unknown");
    ForEachRawRow(*db, sql, {sex}, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_NULL) // a row without a name has nothing to offer
            rows.append(ColumnText(row, 0));
    });
    return rows;
}
