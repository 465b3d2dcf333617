#pragma once

#include <QDate>
#include <QStringView>
#include <optional>

// Reads a date written as the herd writes it: day, month and year (monthFirst: month, day and year)
// in digits joined by "/", one or two digits for day and month and four for the year. The date, an
// invalid QDate for a day or month that does not exist, nothing for a text of any other shape.
// A run of digits is counted before it is added up, so no length of text can overflow.
std::optional<QDate> ReadSlashDate(QStringView text, bool monthFirst);
