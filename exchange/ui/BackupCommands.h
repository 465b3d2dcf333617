#pragma once

#include <QString>

class QWidget;

// The backup, copy and restore commands of the main window and the start screen: the dialogs that
// pick folders and files, around the work in exchange/Backup.h.

// The folder chooser: asks for a folder (starting in startFolder, the home folder when empty) and
// makes a full copy of the data into a dated folder inside it. Cancel copies nothing.
namespace frmChooseFolder {
void Show(QWidget* parent = nullptr, const QString& startFolder = {});
}

// The copy to a USB stick or card: the folder chooser opens where the desktop mounts them.
void CopyToRemovableMedia(QWidget* parent = nullptr);

// Backs up every data file, then asks for the backup to restore and the file it replaces (or a new
// name) and puts it there. Cancelling either dialog copies nothing.
void RestoreFromBackup(QWidget* parent = nullptr);
