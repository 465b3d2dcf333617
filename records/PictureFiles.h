#pragma once

#include "core/PictureRenames.h"

#include <QString>
#include <QStringList>

class Animal;

// An animal's pictures are files in dataFolder "my pics/", named by the animal's name as shown (a
// long name by its stem, PictureNameStem), the slot in round brackets (0 the pedigree picture, 1 to
// 8 the others), an optional blank and label in square brackets, and ".jpg":
// "Rex(3) [at the show].jpg". Every picture is stored as a JPEG, whatever kind the user chose.
// The animal record finds them (only ".jpg" names, letter case ignored); these functions write them.
// The folder is PictureFolder (core/PictureRenames.h).

// The characters a label may not hold (besides control characters), as the label prompt names them.
inline const QString kPictureLabelForbidden = QStringLiteral("[]()\\/:*?<>|\"");
bool IsValidPictureLabel(const QString& label);

// The system's limit on a file name, in bytes.
constexpr qsizetype kLongestPictureFileName = 255;

// The file name for a picture of the animal: name(slot), " [label]" when the label is not empty, and
// ".jpg". A long name gives its stem (PictureNameStem) in place of the whole name.
QString PictureFileName(const QString& animalName, int slot, const QString& label);

// The files of the folder that hold the slot of the animal: its name (or stem), the slot, an optional
// label and ".jpg", letter case ignored. Two windows filing one slot could once leave two.
QStringList SlotPictureFiles(const QString& animalName, int slot);

enum class PictureChange {
    Changed,        // the slot now holds a copy of the chosen file (a JPEG made from it when it is another kind)
    Unchanged,      // the chosen file already is the slot's file under that name
    BadLabel,       // the label holds a character a file name must not hold: nothing done
    BadName,        // the animal's name cannot make a file name inside the folder: nothing done
    NameTaken,      // another picture already has that file name: nothing done
    TooLong,        // the file name (with its label) exceeds kLongestPictureFileName bytes: nothing done
    Failed,         // the folder or the copy failed: nothing changed
};

struct PictureChangeResult {
    PictureChange change = PictureChange::Failed;
    QString path;  // the slot's file afterwards (the destination when changed)
    QString error; // why it failed
};

// Gives the slot of the animal a copy of chosenFile under the label, as a JPEG; the folder is made
// when missing. previousFile (the file the caller showed for the slot, empty when none) and every
// file the slot holds now are deleted only after the copy succeeded, unless one is the destination
// itself, which the copy replaces. The chosen file is never changed, except
// that it goes when it was the slot's own file and gets a new label (the slot keeps one file).
PictureChangeResult ChangePicture(const QString& animalName, int slot, const QString& chosenFile,
                                  const QString& label, const QString& previousFile);

// Deletes a picture file; false for an empty path or a file that could not be deleted.
bool RemovePicture(const QString& path);

// The slot in brackets right after the animal's name at the start of the file's name; -1 when the
// file's name does not start with the name and a slot (letter case ignored).
int PictureSlot(const QString& animalName, const QString& path);

// Swaps the slot of the picture at picturePath with the pedigree picture mainPicture (slot 0):
// labels and extensions stay with their pictures. An empty picturePath renames nothing; without a
// pedigree picture the picture simply becomes it. Only the slot after the name changes. False when
// a file could not be put back under a name the record reads (reported as "Rename Error").
bool SwapPictures(const QString& animalName, const QString& picturePath, const QString& mainPicture);

// Reads the paths and labels of slots 0 to 9 of the record from the folder (a slot without a file
// or label gets empty text).
void ReadPictureSlots(Animal& animal);
