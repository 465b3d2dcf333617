#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The pictures of an animal in "my pics/" and their renaming when the animal is renamed.
//
// A picture belongs to an animal when its file name is the animal's name or, for a long name, its
// stem (letter case ignored), then "(", one or more digits and ")": "Bella(UK)(0).jpg" is
// Bella(UK)'s slot 0, not Bella's.

// The folder of every animal's pictures: dataFolder "my pics/".
QString PictureFolder();

// The start of the file names of an animal's pictures. A name whose bytes leave room for the slot,
// a label and the extension within the system's 255 bytes is used whole, as it always was; a
// longer one is cut between letters and ends in "~" and a mark made from the whole name (letter
// case as the data file compares names), so that two long names sharing their start name
// different files.
QString PictureNameStem(const QString& animalName);
// The length of the animal's part at the start of the picture file name (its name whole, or the
// stem of a long name), followed by "(" digits ")"; -1 when the file is not the animal's.
qsizetype PictureNameLength(const QString& fileName, const QString& animalName);
// True when the picture file name belongs to animalName (the folder is PictureFolder).
bool PictureBelongsTo(const QString& fileName, const QString& animalName);
// The names (no folder) of the files of folder that belong to animalName, in listing order.
QStringList AnimalPictureFiles(const QString& folder, const QString& animalName);

// The renames that carry an animal's pictures over to its new name: each file of the old name
// gets the new name's stem in front of its "(" (slot, label and extension kept).
struct PictureRename {
    QString from; // file name, no folder
    QString to;
};
struct PictureRenamePlan {
    QString dataFile;      // the data file whose animal is renamed
    qint64 animalId = 0;
    QString oldStoredName; // the name as stored before and after the rename
    QString newStoredName;
    QList<PictureRename> renames; // files that can be renamed
    QStringList refused;          // files whose new name is taken, too long or no plain file name
};
PictureRenamePlan PlanPictureRenames(const QString& oldName, const QString& newName);
// The same from a listing of the picture folder made once for many animals.
PictureRenamePlan PlanPictureRenames(const QStringList& folderFiles, const QString& oldName, const QString& newName);

// A rename of the data file is committed first and the files follow. So that a crash in between
// leaves no picture behind, the plan is kept in a small redo record in appDataFolder, written
// before the commit (RecordPictureRenames, which throws AppError when it cannot be written) and
// removed once every file is renamed (ApplyPictureRenames) or when the commit did not happen
// (ForgetPictureRenames).
QString PictureRenameRecordPath();
void RecordPictureRenames(const PictureRenamePlan& plan);
void ForgetPictureRenames(const PictureRenamePlan& plan);
// Renames the files (a name taken meanwhile is skipped) and drops the record. Returns the files
// that could not be renamed.
QStringList ApplyPictureRenames(const PictureRenamePlan& plan);
// The same for the renames of many animals at once (Separate Titles, Join), the record written once.
void RecordPictureRenames(const QList<PictureRenamePlan>& plans);
void ForgetPictureRenames(const QList<PictureRenamePlan>& plans);
QStringList ApplyPictureRenames(const QList<PictureRenamePlan>& plans);

// Finishes the renames a crash left behind: for each record whose data file's animal now bears the
// new name, the files are renamed; a record whose rename was never committed is dropped. With a
// path, only records of that data file (open on db when given); without, every record, each data
// file opened for the moment (one that cannot be opened now keeps its record for later).
void FinishPictureRenames(const QString& path = {}, Database* db = nullptr);
