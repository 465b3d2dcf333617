#pragma once

#include "records/Coefficient.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

// The stored coefficients as the inbreeding calculator lists them.
struct StoredCoiRow {
    qint64 id = 0;
    QString name;    // decoded
    QString breed;   // as stored
    QString sexWord; // the user's male or female word, else "Undefined"
    QString coiText; // "00.5%", "06.25%", "12.5%"; "Click Update All to calculate" when never worked out
    double percent;  // the stored number; NaN when there is none
};

// A stored coefficient as listed: the text and "%", with "00" in front when its first "." is its
// first character and "0" when it is the second, decided on the stored text (which keeps "."); the
// shown text has the locale's decimal separator. Null: "Click Update All to calculate".
QString StoredCoiText(const QVariant& stored, const QLocale& locale = QLocale());

// Every animal (AllAnimals, in id order) or the current stock (in the order of its own index),
// handed over one at a time; once visit returns false no more come. Throws AppError when the file
// refuses the read.
void ForEachStoredCoiRow(CoiScope scope, const std::function<bool(const StoredCoiRow&)>& visit);
