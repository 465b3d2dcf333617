/*
 * Builds one parameterised UPDATE for a stored row, writing only the chosen columns. Identifiers
 * go through Schema::quoted, and the values and the id are bound as ? parameters in column order.
 */
#include "core/RowUpdate.h"

#include "core/Database.h"
#include "core/Schema.h"

int UpdateRow(Database& db, const QString& table, const QString& idColumn, qint64 id, const QStringList& columns,
              const QVariantList& values, const WrittenColumns& only)
{
    QStringList assignments;
    QVariantList params;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (only && !only->contains(columns.at(i), Qt::CaseInsensitive))
            continue;
        assignments << Schema::quoted(columns.at(i)) + QStringLiteral(" = ?");
        // values.value gives an empty QVariant when values has fewer entries than columns.
        params << values.value(i);
    }
    const QString where = QStringLiteral(" WHERE ") + Schema::quoted(idColumn) + QStringLiteral(" = ?");
    if (assignments.isEmpty())
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Schema::quoted(table) + where, {id}).toInt();
    // The id is bound last because its ? follows every SET placeholder in the statement text.
    params << id;
    return db.exec(QStringLiteral("UPDATE ") + Schema::quoted(table) + QStringLiteral(" SET ") +
                       assignments.join(QStringLiteral(", ")) + where,
                   params);
}
