#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Turning a text file of comma-separated values (one animal per line, headings in the first) into
// a new data file whose table tree holds the animals, so that the import wizard can list them.

// "Imported_CSV" & the seconds, a blank and "AM" or "PM" & ".cav": "Imported_CSV07 PM.cav" at 15:41:07.
QString CsvImportFileName(const QDateTime& at);

// One record of a CSV file: its fields and the line of the file it starts on (from 1).
struct CsvRecord {
    QStringList fields;
    int line = 0;
};

// The separator of a CSV text: of ",", ";" and a tab, the one its first line (the headings) holds
// most often outside double quotes; "," when it holds none. A spreadsheet set to a country that
// writes "," in numbers saves ";" between fields, and its "Unicode text" has tabs.
QChar CsvSeparator(QStringView text);

// The records of a CSV text, read the way spreadsheets write it ("comma" here is the separator).
// A record ends at a line end (CR LF, LF or CR). A field that begins with a double quote runs to
// the quote that is followed by a comma, a line end or the end of the text, and keeps every comma, line end and blank inside it, with a
// quote written twice ("") as one. A field whose quotes go otherwise is read as older exports wrote
// it, quotes around and those inside not doubled (7,"Bella "Bee"",...): when it meets, on its own
// line, a quote that neither closes it nor is doubled, it ends at the next comma or line end after
// that quote; else, when it does not close, at the next comma or line end after its first quote.
// So it never runs past its line. Its first quote and a quote at its end are dropped, others kept.
// Any other field ends at the next comma, every double quote removed, blanks kept. Every field of a
// record is kept, however many.
QList<CsvRecord> ReadCsvRecords(QStringView text, QChar separator = QLatin1Char(','));

// A field that begins with the quote at open and is not closed as spreadsheets close it, read as
// older exports wrote it: it ends at the comma or line end after stray (the quote that neither
// closed nor was doubled; -1 when none came) when stray is on the field's own line, else after its
// first quote, so it never runs past its line. Its first quote and a quote at its end are dropped.
// end gets the place after the field. The HTML pedigree import reads its items so too.
QString OlderQuotedField(QStringView text, qsizetype open, qsizetype stray, qsizetype& end,
                         QChar separator = QLatin1Char(','));

// "male", "female", "undefined" or "error" for a word of the sex column, in any letter case. Besides
// the fixed words, the importing herd's own male and female words (the open herd's settings) count.
QString ConvertSex(const QString& text, const QString& maleWord = {}, const QString& femaleWord = {});

// The tree column a heading names ("name", "ps", "customfield3" ...) in any letter case, compared
// without trimming; empty when it names none. Besides these, the headings ID, FATHER_ID and MOTHER_ID
// of the program's own export are read: the parents' names are found through the ids of the file.
QString ColumnForHeading(const QString& heading);

// Reads the CSV file as a stream, creates the data file newPath (a plain name inside an existing
// folder) and writes one tree row per record with a name, for the first 70,000 records after the
// headings; the lines past them are counted, not kept, and the closing box says how many were left
// out. Values are stored
// as written, with "'" as "$" only in the columns whose editor codes it. A record with values but no
// name, a name holding a line break, tab or other control character, and values past the last
// heading read are not imported: one closing box names the lines (and animals) and values left out;
// cutNames, when given, gets the stored names of the animals written without such values. The
// headings are checked first: no name column, no sex column and, unless the user goes on, columns
// that name nothing end the conversion with a box and no rows; an unknown sex word ends it with a
// box naming the animal as it shows in the program, keeping the rows before.
// True when the new file is there to be opened (also after such a stop). False, after a box that
// says why, when the file cannot be read, the data file cannot be made or written, or the heading
// line has 71 fields or more.
bool ConvertCSV(const QString& csvPath, const QString& newPath, QStringList* cutNames = nullptr);
