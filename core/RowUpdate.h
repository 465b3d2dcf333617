#pragma once

#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;

// The columns an Update of a stored row writes: every one (nothing named), or only those named, so
// that a change made meanwhile to the others (Fix Data, a statement, another window) is kept.
using WrittenColumns = std::optional<QStringList>;

// UPDATE table SET column = value ... WHERE idColumn = id, for the columns chosen from columns
// (values in their order; names compared without letter case). Returns the rows changed; when no
// column is chosen nothing is written, and it returns how many rows have that id. Throws AppError.
int UpdateRow(Database& db, const QString& table, const QString& idColumn, qint64 id, const QStringList& columns,
              const QVariantList& values, const WrittenColumns& only);
