#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

// The HTML pedigree page of the current animal: its details, first picture and the breeder's
// details, a pedigree table of three to six generations with each ancestor's details and picture,
// and at the end a hidden block from which another copy of the program reads the records back.
// The page is UTF-8; every value taken from the data file shows as typed (a column that keeps "'"
// as "$" decoded) and HTML-escaped. The block carries the stored values.

// dataFolder & "html" once a page was written or imported in this run; empty before.
extern QString htmlFolder;

// Asks with the "HTML Help" notice, then writes the current animal's page into the html folder
// and opens it. False when there is no animal (nothing is asked), the user cancelled, or the page
// could not be written (which is reported).
bool SavePedigreeHtml();

// The page of the current animal (copies the pictures it links into its picture folder).
QString BuildPedigreeHtml();

// Page file and picture folder names: the shown name with blanks and "*" as "_" & ".htm"; the
// stored name with blanks as "_" & "_files". "/", "\", ":", NUL and ".." become "_" in both, so a
// name never leaves the html folder. A name longer than the system's 255 bytes is cut between letters.
QString PedigreePageFileName(const QString& shownName);
QString PedigreePictureFolderName(const QString& storedName);
// The file name of an animal's picture in the picture folder: "Tom$s_Pride(0).jpg".
QString PedigreePictureFileName(const QString& storedName);

// The ancestor names of the page being built, slots 0..128.
extern QStringList pageAncestors;
// 0 to 6 from pageAncestors: the generation of the deepest named slot ("unknown" does not count).
int CountPedigreeGenerations();
// The table rows for g generations (3 to 6): 2^g rows of cells by the row-span rule.
QString PedigreeRowsHtml(int generations);
// One ancestor cell (no closing tag, as the page has always written it).
QString PedigreeCellHtml(int rowSpan, int slot);
// True when the animal's row has a prefix.
bool IsChampion(const QString& name);
// The details of pageAncestors[slot], with its picture link for slots above 0.
QString AncestorDetailsHtml(int slot);
// The breeder cell from the certificate's breeder text, with a mail link when it names one.
QString BreederDetailsHtml();
// The shown size of a picture of width:height ratio whose longer side is longSide pixels.
QSizeF HtmlPictureSize(double ratio, double longSide);
// A number as the page writes it: C-locale digits, up to 15 significant.
QString HtmlNumber(double value);

// The import block.
QString BuildPedigreeImportText(const QString& storedName);
// "2009-3-7" for a date value; empty text when it holds no date.
QString FormatDateYMD(const QString& date);
// Each character as its code in four digits, last character first, "$" as the backquote's code; a
// code above 9999 (emoji, most Chinese, Japanese and Korean) and the backquote itself as the group
// 0000 and two groups, code / 10000 and code % 10000. Nothing is trimmed.
QString EncodeImportText(const QString& plain);
// The plain block of a page's text, "$" and the backquote as they were written; "stopAll" (after
// the message) when the page holds no block.
QString DecodeImportText(const QString& pageText);

// The items of a plain block, line by line: items end at a comma or a line end; an item in double
// quotes closed by a quote before a comma or a line end may hold both; an item whose quotes go
// otherwise is read as ReadCsvRecords reads such a field and never runs past its line. Blanks before
// an item are dropped. Blank lines are passed over.
QList<QStringList> ReadImportItems(const QString& plain);

struct PedigreeImportResult {
    int imported = 0;
    int duplicates = 0;
    int brokenLine = 0; // the 1-based line that could not be read, 0 when all were read
    QStringList refused; // "Record 3: Sorry you have a line break in the name." for each name not stored
};
// Adds every animal of a plain block whose name is not in tree yet and reports duplicates and a
// broken line. A name holding a line break or other control character is refused, as the animal
// editor refuses it. Rows added before a broken line stay.
PedigreeImportResult ImportPedigreeText(const QString& plain);
// The largest page file read for its block: far more than the program ever writes, little enough
// to hold while it is decoded.
inline constexpr qint64 kMaxPedigreePageBytes = qint64(16) << 20;
// Reads a page file and imports its block. False when the file cannot be read, is larger than
// kMaxPedigreePageBytes or has no block (the message is shown); the caller then refreshes nothing.
bool ImportPedigreeFile(const QString& path);
