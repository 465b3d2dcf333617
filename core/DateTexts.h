#pragma once

#include <QList>
#include <QString>

class Database;

// A column that keeps a date as the text it was typed in, in the herd's short date form.
struct DateTextColumn {
    QString table;
    QString column;
};

// Every such column: the date of death, and the sold animal's birth and sale date (older files).
const QList<DateTextColumn>& DateTextColumns();

// Rewrites every date text of those columns that reads in the form from (ParseShortDate) in the form
// to; empty, "Unknown", ISO and unreadable texts stay as they are. Returns how many values changed.
// Runs inside the caller's transaction; throws AppError.
int ConvertDateTexts(Database& db, const QString& from, const QString& to);
