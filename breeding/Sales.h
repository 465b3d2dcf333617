#pragma once

#include <functional>

#include "core/RowUpdate.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// Sales: table soldstock, one row per sale. Names and texts are stored with "'" as "$"; DateSold
// holds an ISO date ("1925-01-01" when none was given), though older files hold short date texts
// there, which still read.

// The sale editor's boxes, as shown (names decoded; the buyer and the notes may hold line breaks).
struct SaleInput {
    QString dam;
    QString offspring;
    QString dob;
    QString breed;
    QString colour;
    QString dateSold;
    QString buyer;
    QString sire;
    QString notes;
};

// The checks of a sale, every problem on its own line (each but the first after a carriage return,
// also when nothing precedes it); "" when the sale may be written. Whatever else fails, an empty
// date sold becomes the no-date marker in the short date format and the buyer is normalised: each
// carriage return becomes " , ", each line feed goes, and an empty buyer is "Unknown".
QString SaleErrors(SaleInput& input, const QString& dateFormatWord);

// Writes the sale and marks the offspring sold in tree (its date sold is left alone), both or
// neither; returns the new row's id. Errors go to the caller (AppError); nothing is then changed.
qint64 InsertSale(const SaleInput& input);
// Rewrites the sale with that id and marks the offspring sold, both or neither. Throws AppError
// when no row has that id.
void UpdateSale(qint64 id, const SaleInput& input, const WrittenColumns& only = std::nullopt);
void DeleteSale(qint64 id);
// Appends the purchase to the notes of every contact named as the buyer (each keeps its own notes):
// a line break, the date sold as typed, " - purchased ", the offspring, a line break, seven blanks
// and the notes of the sale. False when no contact has that name or the notes cannot be written;
// nothing is reported.
bool NotePurchase(const SaleInput& input);
// The activity-log line of an updated sale.
QString SaleLogLine(const SaleInput& input);

// The stored row, decoded, with every " , " of the buyer and the notes turned back into a line
// break. Throws AppError 3021 when no row has that id.
SaleInput LoadSale(qint64 id);

// One line of the Sold Stock page.
struct SaleLine {
    qint64 id = 0;
    QString name;    // full names: prefix, decoded name and suffix of the first tree row of the name
    QString sire;
    QString dam;
    QString dob;     // short date, or "Unknown"
    QString breed;   // as stored
    QString colour;  // as stored
    QString dateSold;
    QString soldTo;  // ShortText(SoldTo, 60)
    QString notes;   // ShortText(Address, 60)
    QString dobKey;  // "yyyy-MM-dd", empty when unknown
    QString dateSoldKey;
};
Q_DECLARE_TYPEINFO(SaleLine, Q_RELOCATABLE_TYPE);

// The readers of sales lines call step() after each line read (a caller lets the window's events
// run there); when it returns false the lines end there.
// The sales of the animal stored as dbName and of its offspring (it as sire or dam), by date sold
// (sales without a readable date first).
QList<SaleLine> SaleLinesByName(const QString& dbName, const std::function<bool()>& step = {});
// The sales whose date sold falls in that year (a whole number; anything else lists none). The
// no-date marker counts as 1925.
QList<SaleLine> SaleLinesByYear(const QString& yearText, const std::function<bool()>& step = {});
// The sales dated after the same day a year before today.
QList<SaleLine> SaleLinesOfLast12Months(const QDate& today, const std::function<bool()>& step = {});
