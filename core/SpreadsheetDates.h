#pragma once

#include <QDate>
#include <QString>

// A date in a cell of a CSV file a spreadsheet saved: as TypedDate reads it, and also in the herd's
// order with "." between the parts and with a two-digit year, put in the century that does not make
// it later than today (ReadSpreadsheetDate). Only the CSV conversion reads dates so: typed dates keep
// four-digit years.
QDate SpreadsheetDate(const QString& text);
