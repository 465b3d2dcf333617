#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

// The short date format follows the herd's country, never the desktop's locale: "MM/dd/yyyy" for
// "United States", "dd/MM/yyyy" for every other country (also with no herd open). Every date the
// program shows as text goes through FormatShortDate.
QString ShortDateFormat();
QString ShortDateFormatFor(const QString& country);
// The locale's own short date with a four-digit year and two-digit day and month (en_GB
// "dd/MM/yyyy", en_US "MM/dd/yyyy"): only for reading texts that an older file wrote by the locale.
QString ShortDateFormat(const QLocale& locale);
QString FormatShortDate(const QDate& date, const QString& format = ShortDateFormat());
// Reads a typed date: the short date format (a one-digit day or month is accepted, a two-digit
// year is not) or ISO "yyyy-MM-dd"; an invalid QDate when it does not read.
QDate ParseShortDate(const QString& text, const QString& format = ShortDateFormat());

// Time as the logs write it: "hh:mmAP" on the 12-hour clock, e.g. "02:05PM".
QString FormatLogTime(const QTime& time);

// The no-date marker: a date that was not given is stored as 1 January 1925 and any date in 1925
// is shown as "Unknown".
QDate NoDate();
inline const QString kUnknownDate = QStringLiteral("Unknown");

// A date value as shown: "Unknown" for a null value and for a text that contains "1925"; any other
// text unchanged; a date "Unknown" in 1925, else in the short date format.
QString DateOrUnknown(const QVariant& value);

// A date from a date value, an ISO text ("yyyy-MM-dd", as date columns hold it, with or without a
// time) or a short date text; an invalid QDate otherwise.
QDate ReadDate(const QVariant& value, const QString& format = ShortDateFormat());
// A date typed into a date box: the herd's short date format or ISO "yyyy-MM-dd", blanks at either
// end aside; an invalid QDate for anything else, an empty text included.
QDate TypedDate(const QString& text);
// "yyyy-MM-dd" of a value ReadDate reads (the sort key of date columns), else empty text.
QString FormatDateIso(const QVariant& value);
