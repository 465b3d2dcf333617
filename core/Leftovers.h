#pragma once

#include <QString>
#include <QTemporaryFile>

// What a copy, save or conversion that was cut short (the program or the computer died) leaves
// behind, and its removal at the next start or the next run of that work. Every temporary file of
// the program carries one marker of its own in its name, and only such names are ever removed: a
// user's file stays whatever its name ends in. Such files are never data files: they are not
// listed, opened or backed up.

// The QTemporaryFile template of a hidden temporary file in folder: folder & ".brevalon-temp-XXXXXX".
// Short whatever the name of the file it is to become, so that SQLite's journal of it always fits.
QString TemporaryTemplate(const QString& folder);

// True for the name of a temporary file of the program (".brevalon-temp-a1B2c3") and for SQLite's
// side files of one (its -journal, -wal and -shm).
bool IsLeftoverName(const QString& fileName);

// Removes the leftovers from folder (not its subfolders). Returns how many went.
int RemoveLeftovers(const QString& folder);

// The data files a CSV conversion made in the import folder ("Imported_CSV05 PM.cav") that hold
// no animal (0 bytes, or a conversion cut short and rolled back) go, with what lies beside them.
// A file this program or another holds is left alone. Returns how many went.
int RemoveEmptyConversions(const QString& importFolder);

// The start of a run: the data folder, "my pics", each day folder of "DataBk", "Export", "Import" and
// "html", and the folders of a copy elsewhere that was cut short (NoteCopyFolders).
void RemoveLeftoversAtStart();

// A copy into folders outside the data folder (Copy to another location, a stick) notes them before
// it writes there and drops the note when it ended, so that the next start clears what a copy cut
// short left in the user's folder. False when the note could not be written.
bool NoteCopyFolders(const QStringList& folders);
void DropCopyFolders();

// A file written whole or not at all: the bytes go to a hidden temporary file beside target, which
// commit() puts in target's place in one step (keeping the permissions of a file it replaces). One
// that is destroyed uncommitted is removed; one that a crash leaves is a leftover.
class SaveFile : public QTemporaryFile {
public:
    explicit SaveFile(const QString& target);
    ~SaveFile() override;
    // Opens the temporary file for writing; the mode is accepted for QSaveFile's form and ignored.
    bool open(QIODevice::OpenMode mode = QIODevice::WriteOnly) override;
    // False, with errorString() telling why, when a write, the flush or the rename failed: a write
    // that failed or was cut short is never committed, even when its caller did not look.
    bool commit();
    void cancelWriting();

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    QString m_target;
    bool m_failed = false;
};
