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

// What a box whose text becomes a number takes: its name as the user sees it, the least and the
// most it takes (where the number is stored), and how many decimals (0: whole numbers; kAnyDecimals:
// as many as typed, where the stored form rounds them by its own rule).
constexpr int kAnyDecimals = 15;
struct NumberBox {
    QString name;
    double least = 0;
    double most = 32767;
    int decimals = 0;
};

// A number typed into a box, or why it is refused.
struct TypedNumber {
    std::optional<double> value; // read, within the box's range and decimals
    bool empty = false;          // nothing but blanks was typed
    QString problem;             // why there is no value (an empty box too): names the box and what it takes
};

// The one reader of typed numbers. It takes the desktop's digits, ASCII digits and Arabic-Indic
// digits, the desktop's decimal mark and "." as well, the desktop's grouping mark between groups
// of three, a minus sign only where the box takes negative numbers, and blanks around the number.
// Anything else (another blank, an exponent, a letter, a value past the box's range or with more
// decimals than it keeps) is refused. Where "." is the desktop's grouping mark, "1.500" is 1500 and
// "1.5" is 1.5.
TypedNumber ReadTypedNumber(const QString& text, const NumberBox& box, const QLocale& locale = QLocale());
// A year chosen or typed in a box ("2026" in the desktop's digits), 1 to 9998; nothing else.
std::optional<int> ReadYear(const QString& text);
NumberBox YearBox();
// The box's message: "The box "Males" takes a whole number from 0 to 32,767." in the desktop's
// digits.
QString NumberBoxTakes(const NumberBox& box, const QLocale& locale = QLocale());

// A number as the program stores it in text: "3.5", the plain form, whatever the desktop. Nothing
// when the text is not one.
std::optional<double> ReadStoredNumber(const QString& text);
// A number for the eye, alike on every page, chart and printout: the machine's locale separator,
// no grouping, no trailing zeros, no exponent, never "-0".
QString NumberText(double value);
// A number already written plainly ("12.5", "-3", ".5") in the locale's digits, decimal separator
// and minus sign, so a text made by rule (a percentage) reads in the same script as NumberText.
QString LocaleNumberText(const QString& plain, const QLocale& locale);
// A whole number for the eye (a count, days, an age) in the machine locale's digits, no grouping.
QString CountText(qint64 value);
