#pragma once

#include <QDate>
#include <QStringView>
#include <optional>

// Reads a date written as the herd writes it: day, month and year (monthFirst: month, day and year)
// in digits joined by "/", one or two digits for day and month and four for the year. The date, an
// invalid QDate for a day or month that does not exist, nothing for a text of any other shape.
// A run of digits is counted before it is added up, so no length of text can overflow.
std::optional<QDate> ReadSlashDate(QStringView text, bool monthFirst);

// A date as a spreadsheet writes it in a CSV file: the herd's order, "/" or "." between the parts
// (the same one twice), one or two digits for day and month, four or two for the year. A two-digit
// year is put in the latest century that does not make the date later than today ("07/03/19" is
// 2019 in 2026, "07/03/30" is 1930). Same answers as ReadSlashDate otherwise.
std::optional<QDate> ReadSpreadsheetDate(QStringView text, bool monthFirst, const QDate& today);
