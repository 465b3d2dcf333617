#pragma once

#include <functional>

#include "core/Search.h"

#include <QList>
#include <QMap>
#include <QStringList>

// The printable animal list: the rows of the last search as a table to arrange and print.

// The 13 column captions: "ID", "Name", "Sex", "DOB", the colour word of the user's country,
// "Identification", "Cage", then the user's names of custom fields 1 to 6 (also when empty).
QStringList PrintableListCaptions();
// Texts that columns keep room for besides their headings, by column: the longest sex word and
// a date in the herd's short form with two-digit day and month.
QMap<int, QString> PrintableListRoomTexts();
// One row per animal of the last search, read afresh by the search's statement
// (LastSearchRowsStatement when the list was filled), in its order, texts by column: the name and
// custom fields with stored apostrophes shown again, the sex in the user's words, the date of
// birth in the short date format (empty when none). With storedNames, only the animals of those
// names (letter case aside). Throws AppError when the statement fails. step() runs after each row
// read (a caller lets the window's events run there); when it returns false the rows end there.
QList<QStringList> PrintableListRowsOf(const SearchRowsStatement& search, const QStringList& storedNames = {},
                                       const std::function<bool()>& step = {});

// The printout's title: the search's description with its count of records made the count of rows
// printed (the search may have been made before animals were sold or removed); any other caption
// as it is.
QString PrintableListTitle(const QString& searchCaption, qsizetype rowsPrinted);
