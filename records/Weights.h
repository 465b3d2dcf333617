#pragma once

#include "core/Numbers.h"

#include "core/RowUpdate.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Weighings (table weights), linked to the animal by its stored name. A weight is held in the
// user's unit as a decimal number with "." and no trailing zeros; a unit containing "pounds"
// (letter case as written) holds decimal pounds whose fraction encodes the ounces.
// Functions that read or write the data file throw AppError when it refuses a statement.

bool IsPoundsUnit(const QString& unit);

// A number as a weight is stored: "." as separator, no trailing zeros, "0" for nothing.
QString WeightText(double value);
// Pounds and ounces as stored decimal pounds, each read as its box reads it (an empty or refused
// box counts as 0).
QString PoundsWeightText(const QString& pounds, const QString& ounces);
// The weight editor's boxes as the one reader of numbers reads them: a weight in the user's unit,
// whole pounds up to the old 16-bit limit, ounces (more than 15 is said apart).
NumberBox WeightBox();
NumberBox PoundsBox();
NumberBox OuncesBox();
// A stored pounds weight as whole pounds and ounces (0-15, ounces of 16 carried into the pounds),
// both of the weight's size, the sign apart: "-0.25" is 0 lb 4 oz negative. Nothing when the text
// is not a decimal number.
struct PoundsAndOunces {
    bool negative = false;
    qint64 pounds = 0;
    int ounces = 0;
};
std::optional<PoundsAndOunces> SplitPounds(const QString& stored);

// The list's text: "3 lb 8 oz", "3 lb ", "5 oz", "-4 oz", "" for pounds units (a text that is no
// number as it is stored); for other units the number in the machine's form ("88,5" on a German
// desktop, NumberText), or the stored text when it is no number.
QString WeightDisplayText(const QString& stored, const QString& unit);
// The custom weight field's text: as the list for pounds units, else the stored text, a blank and
// the unit ("2.5 kilograms"); empty when there is no weight.
QString CustomWeightText(const QString& stored, const QString& unit);

struct Weighing {
    qint64 id = 0;
    QDate date;   // invalid when the stored date does not read
    QString time; // as typed
    QString weight;
};

// The animal's weighings by date and time (then as added).
QList<Weighing> Weighings(const QString& storedName);
Weighing WeighingById(qint64 id);
qint64 AddWeighing(const QString& storedName, const QDate& date, const QString& time, const QString& weight);
// The row keeps its animal.
void UpdateWeighing(qint64 id, const QDate& date, const QString& time, const QString& weight,
                    const WrittenColumns& only = std::nullopt);
void DeleteWeighing(qint64 id);

// The stored weight of the animal's latest weighing: last by date, then by id; empty without one.
QString LastWeight(const QString& storedName);

// "customField1" .. "customField12": the first custom field whose name, lower-cased, is exactly
// fieldToFind; empty when none is.
QString FindCustomField(const QString& fieldToFind);

// Writes the display text of weight into the animal's custom field named "weight" (else "poid").
// Without such a field nothing is written. changesBefore is DataChangeCount() before the save that
// wrote the weighing: the animal's change is announced as one with it (-1: from this write on).
void UpdateCustomWeight(const QString& storedName, const QString& weight, const QString& unit,
                        qint64 changesBefore = -1);
