#pragma once

#include "core/PictureRenames.h"

#include <QString>
#include <QStringList>

class Animal;

// An animal's pictures are files in PictureFolder, named and read by the one rule of
// core/PictureRenames.h (slot 0 the pedigree picture, 1 to 8 the others). Every picture is stored
// as a JPEG, whatever kind the user chose; these functions write them.

// The characters a label may not hold (besides control characters), as the label prompt names them.
inline const QString kPictureLabelForbidden = QStringLiteral("[]()\\/:*?<>|\"");
bool IsValidPictureLabel(const QString& label);

// The system's limit on a file name, in bytes.
constexpr qsizetype kLongestPictureFileName = 255;

// The files of the folder that hold the slot of the animal by the rule. Two windows filing one slot could once leave two.
QStringList SlotPictureFiles(const QString& animalName, int slot);

enum class PictureChange {
    Changed,        // the slot now holds a copy of the chosen file (a JPEG made from it when it is another kind)
    Unchanged,      // the chosen file already is the slot's file under that name
    BadLabel,       // the label holds a character a file name must not hold: nothing done
    BadName,        // the animal's name cannot make a file name inside the folder: nothing done
    NameTaken,      // another picture already has that file name: nothing done
    TooLong,        // the file name (with its label) exceeds kLongestPictureFileName bytes: nothing done
    Refused,        // the chosen file cannot be stored as a picture (too large, damaged): nothing done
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

// Deletes a picture file; false for an empty path or a file that could not be deleted, with the
// cause in *cause (empty for an empty path: nothing was asked).
bool RemovePicture(const QString& path, QString* cause = nullptr);

// The slot of the animal's picture file; -1 when the file is not the animal's by the rule.
int PictureSlot(const QString& animalName, const QString& path);

// Swaps the slot of the picture at picturePath with the pedigree picture mainPicture (slot 0):
// labels and extensions stay with their pictures. An empty picturePath renames nothing; without a
// pedigree picture the picture simply becomes it. Only the slot after the name changes. False when
// a file could not be renamed, with the cause in *cause; the files then keep their names.
bool SwapPictures(const QString& animalName, const QString& picturePath, const QString& mainPicture,
                  QString* cause = nullptr);

// Reads the paths and labels of slots 0 to 9 of the record from the folder (a slot without a file
// or label gets empty text).
void ReadPictureSlots(Animal& animal);
