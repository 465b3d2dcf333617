#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class Database;

// The pictures of an animal in "my pics/", the one home of their file names: every place that
// names, lists, shows, renames, copies, moves or deletes a picture file goes through these.
//
// A picture file belongs to one animal and one slot by one rule: the animal's name whole (letter
// case ignored; a long name by its stem, PictureNameStem), "(" the slot as one digit ")", an
// optional blank and label in square brackets, and ".jpg" (any letter case): "Rex(3) [at the
// show].jpg". A label holds no square bracket, so no file belongs to two animals: "Bella(1)(0).jpg"
// is Bella(1)'s pedigree picture, never Bella's slot 1, and "Rex [UK](0).jpg" is Rex [UK]'s slot 0
// without a label. A file that matches no animal whole is left alone.

// The folder of every animal's pictures: dataFolder "my pics/".
QString PictureFolder();
// The same folder below another data folder (a backup's, a copy's).
QString PictureFolderIn(const QString& dataFolder);
// The file name pattern of the pictures the rule reads.
QString PictureFilePattern();

// The start of the file names of an animal's pictures. A name whose bytes leave room for the slot,
// a label and the extension within the system's 255 bytes is used whole, as it always was; a
// longer one is cut between letters and ends in "~" and a mark made from the whole name (letter
// case as the data file compares names), so that two long names sharing their start name
// different files.
QString PictureNameStem(const QString& animalName);
// The file name for a picture of the animal: its name (or stem), "(" slot ")", " [label]" when the
// label is not empty, and ".jpg".
QString PictureFileName(const QString& animalName, int slot, const QString& label);

// What a picture file name says by the rule.
struct PictureFileParts {
    qsizetype nameLength = -1;     // the animal's part at the start (its name whole, or its stem)
    int slot = -1;                 // 0 to 9
    std::optional<QString> label;  // none without a label part; "[]" gives ""
};
// The parts of fileName (a path is read by its file name) when it is a picture of animalName.
std::optional<PictureFileParts> ReadPictureFileName(const QString& fileName, const QString& animalName);
// The label of a picture file name by the rule, whoever's it is: the text in the square brackets
// right before ".jpg" after "(" slot ")"; none when there is no label part.
std::optional<QString> PictureFileLabel(const QString& fileName);
// The file name with the slot after the animal's name set to slot (label and extension kept); the
// name unchanged when it is not the animal's picture.
QString PictureFileNameWithSlot(const QString& fileName, const QString& animalName, int slot);

// The length of the animal's part at the start of the picture file name; -1 when the file is not
// the animal's by the rule.
qsizetype PictureNameLength(const QString& fileName, const QString& animalName);
// True when the picture file name belongs to animalName (the folder is PictureFolder).
bool PictureBelongsTo(const QString& fileName, const QString& animalName);
// The names (no folder) of the files of folder that belong to animalName, in listing order.
QStringList AnimalPictureFiles(const QString& folder, const QString& animalName);
// The full paths of the files of slots 0 to 9 of the animal in PictureFolder (the first listed
// where a slot has two); empty where a slot has none.
std::array<QString, 10> FiledPictures(const QString& animalName);
// The full path of the file of one slot; empty when none.
QString FiledPicture(const QString& animalName, int slot);

// Why a change of a picture file failed, in the program's words, from the system's error number
// (errno) of the change: a name the disk cannot hold as RefusedNameText says it; no rights, no room
// and the like as every failed write says them. Ends with a full stop.
QString PictureFileFailure(const QString& path, int err);
// Renames a picture file (full paths) without replacing anything; a rename that changes only the
// letter case works on a disk that ignores letter case. Empty text when done, else its cause.
QString RenamePictureFile(const QString& from, const QString& to);
// Deletes a picture file (a plain file only). Empty text when done, else its cause.
QString DeletePictureFile(const QString& path);

// The plain files of the picture folder that the rule reads, indexed by the animal part of their
// names: one listing serves the look-ups of many animals (Separate and Join Titles).
class PictureListing {
public:
    explicit PictureListing(const QString& folder);
    const QString& folder() const { return m_folder; }
    // The files of the animal by the rule, its whole name first, then its long name's stem.
    QStringList filesOf(const QString& animalName) const;
    // True when some listed file's animal part is name (letter case ignored).
    bool hasFilesOf(const QString& name) const;
    // True when the folder holds an entry of that name, of any kind (letter case ignored).
    bool holds(const QString& name) const;

private:
    QString m_folder;
    QHash<QString, QStringList> m_byAnimal; // the animal part, case folded -> file names
    QSet<QString> m_entries;                // every entry's name, case folded
};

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
    QList<PictureRename> renames; // files that can be renamed (the files set aside first, when any)
    QStringList refused;          // "file: cause" of files whose new name is taken, too long or no plain file name
    // Files under the new name that are no animal's of this rename (a deleted animal's kept pictures):
    // they would show as the renamed animal's. SetPicturesAside puts them under asideStem first.
    QStringList inTheWay;
    QString asideStem; // "<new name> (old)", "<new name> (old 2)", … free of files
    QList<PictureRename> asides; // the renames that set them aside
};
// One animal's rename planned from the folder as it is now.
PictureRenamePlan PlanPictureRenames(const QString& oldName, const QString& newName);
// The renames of many animals (names as typed, not stored) planned from one listing: a file of one
// animal's old name is not in the way of another's new name, as it moves too.
struct AnimalRename {
    qint64 id = 0;
    QString oldName;
    QString newName;
};
QList<PictureRenamePlan> PlanPictureRenames(const PictureListing& listing, const QList<AnimalRename>& renames);
// Puts the files in the way under the plan's aside stem ahead of the animal's own renames; the
// files so moved, "from → to", for the user to be told.
QStringList SetPicturesAside(PictureRenamePlan& plan);
// "Pictures of another animal named <new> are in the pictures folder: … Move them aside (to a
// '<new> (old)' name) and keep <old>'s own?"
QString PicturesInTheWayQuestion(const PictureRenamePlan& plan, const QString& oldName, const QString& newName);

// The renames that give the animals of a restored herd the pictures they have now: herd is the
// file a restore replaces and restored the copy that takes its place. An animal the copy names
// otherwise (Separate or Join Titles, a rename since the backup) has its files carried to the name
// it gets back, as a rename carries them (files in the way are to be set aside, SetPicturesAside).
// Only when both are the same herd (its identity) and both can be read; else none.
QList<PictureRenamePlan> PlanRestoredPictures(const QString& herd, const QString& restored);

// A rename of the data file is committed first and the files follow. So that a crash in between
// leaves no picture behind, the plan is kept in a small redo record in appDataFolder, written
// before the commit (RecordPictureRenames, which throws AppError when it cannot be written) and
// removed once every file is renamed (ApplyPictureRenames) or when the commit did not happen
// (ForgetPictureRenames).
QString PictureRenameRecordPath();
void RecordPictureRenames(const PictureRenamePlan& plan);
void ForgetPictureRenames(const PictureRenamePlan& plan);
// Renames the files (a name taken meanwhile is skipped) and drops the record. Returns "file: cause"
// for each file that could not be renamed.
QStringList ApplyPictureRenames(const PictureRenamePlan& plan);
// The same for the renames of many animals at once (Separate Titles, Join), the record written once.
void RecordPictureRenames(const QList<PictureRenamePlan>& plans);
void ForgetPictureRenames(const QList<PictureRenamePlan>& plans);
QStringList ApplyPictureRenames(const QList<PictureRenamePlan>& plans);
// The renames applied, each file refused by the plans or not renamed written to the error log;
// returns those files.
QStringList ApplyPictureRenamesLogged(const QList<PictureRenamePlan>& plans);

// Finishes the renames a crash left behind: for each record whose data file's animal now bears the
// new name, the files are renamed; a record whose rename was never committed is dropped. With a
// path, only records of that data file (open on db when given); without, every record, each data
// file read for the moment, without its lock and without a wait (one another copy, computer or
// program may be writing, or that cannot be read now, keeps its records for later). progress is
// told how far the renames have got (files done of total; 0 of 0 before each data file is read);
// when it answers false the rest waits for the next start.
void FinishPictureRenames(const QString& path = {}, Database* db = nullptr,
                          const std::function<bool(qint64 done, qint64 total)>& progress = {});
