#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

// Rounds to the given number of decimals with halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// 0.0625 to two decimals -> 0.06). Every rounding of the program goes through here, never qRound.
double RoundHalfEven(double value, int decimals = 0);

// Weights are decimal pounds: 3.75 is 3 pounds 12 ounces.
// The whole pounds: the integer before the first "." (or the whole text); 0 when that is no number.
int WeightWholePart(const QString& weight);
// The ounces: the fraction from the first "." on, times 16, rounded; 0 without "." or when no number.
int WeightOunces(const QString& weight);
// Ounces as decimal pounds rounded to two decimals; 0 when the value is not numeric.
double OuncesToPounds(const QVariant& ounces);

// A number typed or stored as text, read in the locale's form or the plain "3.5" form.
std::optional<double> ReadNumber(const QVariant& value);

// A number as the program stores it in text: "3.5", the plain form, whatever the desktop. Nothing
// when the text is not one.
std::optional<double> ReadStoredNumber(const QString& text);
// A number for the eye, alike on every page, chart and printout: the machine's locale separator,
// no grouping, no trailing zeros, never "-0".
QString NumberText(double value);
// A number already written plainly ("12.5", "-3", ".5") in the locale's digits, decimal separator
// and minus sign, so a text made by rule (a percentage) reads in the same script as NumberText.
QString LocaleNumberText(const QString& plain, const QLocale& locale);
// A whole number for the eye (a count, days, an age) in the machine locale's digits, no grouping.
QString CountText(qint64 value);
