#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Turning a text file of comma-separated values (one animal per line, headings in the first) into
// a new data file whose table tree holds the animals, so that the import wizard can list them.

// "Imported_CSV" & the seconds, a blank and "AM" or "PM" & ".cav": "Imported_CSV07 PM.cav" at 15:41:07.
QString CsvImportFileName(const QDateTime& at);

// One line cut at every comma (no quoting rule: a comma inside double quotes still cuts), every
// double quote removed, blanks kept. At most 71 fields: later ones are dropped.
QStringList ExtractFields(const QString& line);

// "male", "female", "undefined" or "error" for a word of the sex column, in any letter case. Besides
// the fixed words, the importing herd's own male and female words (the open herd's settings) count.
QString ConvertSex(const QString& text, const QString& maleWord = {}, const QString& femaleWord = {});

// The tree column a heading names ("name", "ps", "customfield3" ...) in any letter case, compared
// without trimming; empty when it names none.
QString ColumnForHeading(const QString& heading);

// Reads the CSV file, creates the data file newPath (a plain name inside an existing folder) and
// writes one tree row per data line whose first field is not empty, however many lines the file
// has. A name holding a line break, tab or other control character is not written: a box names
// the lines left out. The headings are checked first:
// no name column, no sex column and, unless the user goes on, columns that name nothing end the
// conversion with a box and no rows; an unknown sex word ends it with a box, keeping the rows before.
// True when the new file is there to be opened (also after such a stop). False, after a box that
// says why, when the file cannot be read, the data file cannot be made or written, or the heading
// line has 71 fields or more.
bool ConvertCSV(const QString& csvPath, const QString& newPath);
