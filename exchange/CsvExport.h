#pragma once

#include <QString>
#include <QVariant>

// The CSV export: six tables of the open data file as comma-separated files in the data folder's
// "Export/" folder, for spreadsheets and other programs.

// The whole export: asks before replacing earlier files, writes the six files, reports rows that
// had to be left out, then opens the folder.
void ExportAllToCsv();

// dataFolder & "Export/", created when missing. Throws AppError when it cannot be made.
QString MakeExportFolder();
// True when folder holds a file whose name ends in suffix (letter case aside), e.g. ".csv".
bool FileExists(const QString& folder, const QString& suffix);

// The name of the animals file: the animal word of the settings & ".csv", made safe as a file name.
QString AnimalsFileName();

// A stored value as a CSV cell's text: empty for NULL; dates (ISO in date columns) in the short date
// format with a four-digit year; every "," replaced by two blanks.
QString CsvValue(const QVariant& value, bool isDate = false);

// The id of the first tree row (by id) whose name equals name as stored, letter case aside as in
// statements; empty when there is none or the lookup fails.
QString GetIdByName(const QString& name);

// What one file's export gave: rows written and rows left out; ok is false when the file itself
// could not be written (the previous file then stays as it was).
struct CsvFileResult {
    QString fileName;
    int written = 0;
    int leftOut = 0;
    bool ok = true;
    QString why; // when not ok: the cause of a refused write, in the program's words
};

// The six files, each written whole or not at all, in export order.
CsvFileResult ExportAnimals();
CsvFileResult ExportBreeding();
CsvFileResult ExportSold();
CsvFileResult ExportContacts();
CsvFileResult ExportVaccinations();
CsvFileResult ExportJournal();
