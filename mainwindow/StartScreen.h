#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// What the start screen and the splash window know without a widget: the command line, the
// data file to open at start-up, the tiles of the data files, the tips and the file commands.

// Makes the pictures of the tiles and the splash window and the tips file reachable as ":/..."
// resources. Safe to call more than once.
void InitStartScreenResources();

// ---- Command line ----------------------------------------------------------------------------

// The program's one argument, kept for the start screen; empty when none was given.
void SetCommandLine(const QString& argument);
QString CommandLine();
// The path that argument names: one pair of surrounding double quotes is removed, only when
// both are there.
QString CommandLinePath(const QString& argument);

// ---- Data file opened at start-up (per-user setting "Options" / "Default Database") ----------

// The stored path; "1" when none is stored, which the opening routine refuses.
QString ReadDefaultDatabase();
void SaveDefaultDatabase(const QString& path);
// Deletes the stored value; false when none was stored.
bool DeleteDefaultDatabase();

// ---- The start screen's update check -----------------------------------------------------------

// Remembers path as the herd last used (per-user setting "Options" / "Last Database"); the
// program calls it whenever a data file opens.
void RememberLastDataFile(const QString& path);
// True when the herd last used asks for update notices (its fldAutoUpdate is 1): the open data
// file's settings, else those of the file opened last, in an earlier run too. False when there is
// no such herd or it cannot be read.
bool StartScreenChecksForUpdates();

// ---- Tiles -----------------------------------------------------------------------------------

// Picture 1 stands for a data file in general, 2 to 18 for a species.
constexpr int kGeneralTileIcon = 1;
constexpr int kTileIconCount = 18;

// One tile of the start screen: a data file with what it shows of it.
struct DataFileTile {
    QString path;      // full path; every command reads it from here
    QString name;      // TileName of the file name
    QString records;   // RecordsText of the count
    QString modified;  // the file's date modified, as GetFileDateModified gives it
    int icon = kGeneralTileIcon;
    QString warning;   // why the file could not be read (shown on the tile); empty when it was
};

// The shown name of a data file: the text before its first "."; longer than 30 characters, its
// first 27 characters and "...".
QString TileName(const QString& fileName);
// "<count> records".
QString RecordsText(int count);
// What a tile shows in place of its count when its file could not be read.
QString TileUnreadableText();
// The tile picture (1..18) for an animal word, compared without regard to letter case; 1 for a
// word without a picture of its own.
int IconForAnimalWord(const QString& word);
// ":/..." path of tile picture number (1..18).
QString TileIconPath(int number);

// The number of animals in the data file; 0 for anything that cannot be read as a data file.
int getRecordNumber(const QString& path);
// The tile picture from the animal word of the file's settings row; 1 for anything unreadable.
int getIcon(const QString& path);
// Reads one file for its tile through a read-only connection of its own, closed at once. Never
// throws and never waits on a lock: a broken or busy file shows 0 records and picture 1.
DataFileTile ReadTile(const QString& path);
// One tile per "*.cav" name of the folder (letter case ignored), in name order.
QList<DataFileTile> ListDataFileTiles(const QString& folder);

// Where control k (1, 2, ...) of a tile lies, in twips, given where its hidden template control
// (number 0) lies: odd tiles in the left column, even ones 3500 twips to the right, rows 800
// twips apart.
QPoint TileControlPosition(int k, const QPoint& templatePosition);

// The folder the program runs from; the view "Old version files" lists its data files.
QString ProgramFolder();

// ---- Tips ------------------------------------------------------------------------------------

QString TipsFileName();                  // "TIPOFDAY.TXT"
QString TipsFilePath();                  // the tips file shipped with the program
QString MissingTipsText();               // the message line when the tips file is missing
// A tip number from 1 to count, at random; 0 when count is 0.
int RandomTipNumber(int count);
// "TIP: " and tip number (from 1); empty when there is no such tip.
QString TipText(const QStringList& tips, int number);

// ---- File commands ---------------------------------------------------------------------------

// True when path is the data file the program has open.
bool IsOpenDataFile(const QString& path);
// Lets SQLite roll back a transaction that a crash cut off (a "-journal" or "-wal" left beside the
// file), unless another program holds the file. Nothing else changes.
void RollBackLeftoverJournal(const QString& path);
// Renames the data file to newName & ".cav" in its own folder. newName is taken as typed (blanks
// stay) but may not contain "/" or "..", start with "." or name a file that exists, nor be so long
// that its journal's name would not fit. A leftover journal is rolled back first; a file held by
// another program, or whose journal stays, or whose new name has a journal lying there, is not
// moved. Gives the new path, or empty text when the name is refused or the rename fails.
QString RenameDataFile(const QString& path, const QString& newName);
// Deletes the data file and SQLite's side files of it, unless another program holds it. False
// when the file was not deleted.
bool DeleteDataFile(const QString& path);
// The name under which Find opens a chosen file from the data folder: its file name with the
// last four characters (".bak", ".cav") made ".cav".
QString FoundDataFileName(const QString& chosenPath);
// Copies a chosen file into the data folder under that name, readable by its owner only. Never
// replaces a file; a failure is shown in a box titled "Error #CF001" and gives false.
bool CopyDataFileInto(const QString& source, const QString& destination);
