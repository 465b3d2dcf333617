#pragma once

#include <QString>

// What a copy, save or conversion that was cut short (the program or the computer died) leaves
// behind, and its removal at the next start or the next run of that work. Such files are never
// data files: they are not listed, opened or backed up.

// The QTemporaryFile template of a hidden copy that is to become the file name: ".Herd.cav.XXXXXX".
QString LeftoverTemplate(const QString& name);

// True for the name of a hidden copy (".Herd.cav.a1B2c3") or of a save's temporary file
// ("Rabbit.csv.a1B2c3"): a data, backup, CSV, page, text or picture file's name followed by a dot and six
// letters or digits, or a picture's copy (".new-picture-a1B2c3"). The save's form (no leading dot) counts
// only withSaves.
bool IsLeftoverName(const QString& fileName, bool withSaves);

// Removes the leftovers from folder (not its subfolders): hidden copies, and with withSaves also
// the temporary files of saves (folders the program writes its own files into, such as Export).
// Returns how many went.
int RemoveLeftovers(const QString& folder, bool withSaves = false);

// The data files a CSV conversion made in the import folder ("Imported_CSV05 PM.cav") that hold
// no animal (0 bytes, or a conversion cut short and rolled back) go, with what lies beside them.
// A file this program or another holds is left alone. Returns how many went.
int RemoveEmptyConversions(const QString& importFolder);

// The start of a run: the data folder, "my pics", each day folder of "DataBk", "Export", "Import" and
// "html".
void RemoveLeftoversAtStart();
