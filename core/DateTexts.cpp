/*
 * Rewrites date texts in the short-date columns from one form to another. Each column's matching
 * rows are first read whole into a list of id and new text. Only then is each row updated through
 * one prepared statement, so no row changes while the query over its table is still being stepped.
 */
#include "core/DateTexts.h"

#include "core/Database.h"
#include "core/Dates.h"
#include "core/Schema.h"

#include <QSqlQuery>

const QList<DateTextColumn>& DateTextColumns()
{
    static const QList<DateTextColumn> columns{{Schema::tree, QStringLiteral("dateDeceased")},
                                               {Schema::soldstock, QStringLiteral("DOB")},
                                               {Schema::soldstock, QStringLiteral("DateSold")}};
    return columns;
}

int ConvertDateTexts(Database& db, const QString& from, const QString& to)
{
    // Identical forms would rewrite every text to itself, so nothing is read.
    if (from == to)
        return 0;
    int changed = 0;
    for (const DateTextColumn& c : DateTextColumns()) {
        const QString column = Schema::quoted(c.column);
        const QString table = Schema::quoted(c.table);
        // Only texts with two "/" can be a short date: a herd's empty dates are not read.
        QList<std::pair<qint64, QString>> rewrites;
        db.forEachRow(QStringLiteral("SELECT ID, ") + column + QStringLiteral(" FROM ") + table +
                          QStringLiteral(" WHERE ") + column + QStringLiteral(" GLOB '*/*/*' ORDER BY ID"),
                      {}, [&](const QSqlQuery& r) {
                          const QString text = r.value(1).toString().trimmed();
                          // A text that does not read in the form from gives an invalid date, and
                          // its row keeps its text.
                          const QDate date = ParseShortDate(text, from);
                          if (date.isValid())
                              rewrites.append({r.value(0).toLongLong(), FormatShortDate(date, to)});
                      });
        Database::Prepared update(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                          QStringLiteral(" = ? WHERE ID = ?"));
        for (const auto& [id, text] : rewrites)
            changed += update.exec({text, id});
    }
    return changed;
}
