#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The short date format: the locale's short date with a four-digit year and two-digit day and month
// (en_GB "dd/MM/yyyy", en_US "MM/dd/yyyy").
QString ShortDateFormat(const QLocale& locale = QLocale());
QString FormatShortDate(const QDate& date, const QLocale& locale = QLocale());
// Reads a date typed in the short date format; an invalid QDate when it does not read.
QDate ParseShortDate(const QString& text, const QLocale& locale = QLocale());

// Time as the logs write it: "hh:mmAP" on the 12-hour clock, e.g. "02:05PM".
QString FormatLogTime(const QTime& time, const QLocale& locale = QLocale());
