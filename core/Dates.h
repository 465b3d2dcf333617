#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

// The short date format: the locale's short date with a four-digit year and two-digit day and month
// (en_GB "dd/MM/yyyy", en_US "MM/dd/yyyy"). Every date the program shows as text goes through
// FormatShortDate.
QString ShortDateFormat(const QLocale& locale = QLocale());
QString FormatShortDate(const QDate& date, const QLocale& locale = QLocale());
// Reads a date typed in the short date format (a one-digit day or month is accepted, a two-digit
// year is not); an invalid QDate when it does not read.
QDate ParseShortDate(const QString& text, const QLocale& locale = QLocale());

// Time as the logs write it: "hh:mmAP" on the 12-hour clock, e.g. "02:05PM".
QString FormatLogTime(const QTime& time, const QLocale& locale = QLocale());

// The no-date marker: a date that was not given is stored as 1 January 1925 and any date in 1925
// is shown as "Unknown".
QDate NoDate();
inline const QString kUnknownDate = QStringLiteral("Unknown");

// A date value as shown: "Unknown" for a null value and for a text that contains "1925"; any other
// text unchanged; a date "Unknown" in 1925, else in the short date format.
QString DateOrUnknown(const QVariant& value);

// A date from a date value, an ISO text ("yyyy-MM-dd", as date columns hold it, with or without a
// time) or a short date text; an invalid QDate otherwise.
QDate ReadDate(const QVariant& value, const QLocale& locale = QLocale());
// "yyyy-MM-dd" of a value ReadDate reads (the sort key of date columns), else empty text.
QString FormatDateIso(const QVariant& value);
