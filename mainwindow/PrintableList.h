#pragma once

#include <QList>
#include <QStringList>

// The printable animal list: the rows of the last search as a table to arrange and print.

// The 13 column captions: "ID", "Name", "Sex", "DOB", the colour word of the user's country,
// "Identification", "Cage", then the user's names of custom fields 1 to 6 (also when empty).
QStringList PrintableListCaptions();
// Each column's width as a fraction of the list's width, by column: ID hidden (0).
const QList<double>& PrintableListWidths();
// One row per animal of the last search (SearchResultRows), in its order, texts by column: the
// name and custom fields with stored apostrophes shown again, the sex in the user's words, the
// date of birth in the short date format (empty when none).
QList<QStringList> PrintableListRows();
