/*
 * Removes the files that an interrupted save, copy or CSV conversion leaves behind, and provides
 * SaveFile, which writes a file whole or not at all. Every temporary name is built by
 * TemporaryTemplate from one marker, and IsLeftoverName accepts only that marker followed by six
 * letters or digits and an optional SQLite side suffix, so RemoveLeftovers deletes nothing else.
 * RemoveLeftoversAtStart first sweeps the folders listed in the note that NoteCopyFolders wrote,
 * then the program's own folders, and last the empty conversions in Import. SaveFile is used as
 * open, writes, then commit; a failed write sets m_failed so that commit refuses.
 */
#include "core/Leftovers.h"

#include "core/AppState.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/DurableFiles.h"
#include "core/Errors.h"
#include "core/OwnFile.h"
#include "core/PictureRenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kMarker = QStringLiteral(".brevalon-temp-");

// isFile follows links, so the symlink test is what keeps a link with a leftover name out;
// directories and links stay.
bool removeFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && QFile::remove(path);
}

// The process's file-creation mask. umask() reads it only by setting it, and files saved on a worker
// thread (the calendar page) would race the window's: a file created in between would get no mask,
// and two saves crossing could leave the mask at 0 for good. So it is read from /proc, which leaves
// it alone; the mask taken when the library was loaded, before any thread, stands in without /proc.
const mode_t kMaskAtLoad = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// Reads the line "Umask:\t0022" as octal 022, which commit turns into 0666 & ~022 = 0644. Without
// /proc, or without a line that parses, it uses the mask taken at load.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // mid(6) skips the six characters of "Umask:", and trimmed drops the tab and the
                // line end before the base-8 read.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return kMaskAtLoad;
}

} // namespace

QString TemporaryTemplate(const QString& folder)
{
    // For folder "/data" this gives "/data/.brevalon-temp-XXXXXX", and QTemporaryFile replaces the
    // six X's with letters or digits.
    return QDir(folder).filePath(kMarker + QStringLiteral("XXXXXX"));
}

bool IsLeftoverName(const QString& fileName)
{
    static const QRegularExpression marked(QRegularExpression::escape(kMarker) +
                                           QStringLiteral("[A-Za-z0-9]{6}(-journal|-wal|-shm)?"));
    // The anchor fixes only the start, so the length check fixes the end:
    // ".brevalon-temp-a1B2c3-journal" matches all 29 characters, but ".brevalon-temp-a1B2c3.txt"
    // matches only 21 of 25 and stays.
    return marked.match(fileName, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
               .capturedLength() == fileName.size();
}

int RemoveLeftovers(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    int removed = 0;
    // Hidden is needed because every marked name starts with a dot; subfolders are not listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsLeftoverName(name) && removeFile(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

int RemoveEmptyConversions(const QString& importFolder)
{
    if (importFolder.isEmpty())
        return 0;
    static const QRegularExpression converted(
        QStringLiteral("^Imported_CSV[0-9]{2} (AM|PM)( \\([0-9]+\\))?\\.cav$"), QRegularExpression::CaseInsensitiveOption);
    const QDir dir(importFolder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString path = dir.filePath(name);
        // A name such as "Imported_CSV05 PM (2).cav" qualifies. A file this process already holds
        // is skipped before any lock is tried.
        if (!converted.match(name).hasMatch() || DataFileLockedHere(path))
            continue;
        try {
            // The lock lives until the end of the try block, so no one can open the file between
            // the check and the removal.
            const std::shared_ptr<FileLock> lock = LockDataFile(path);
            bool empty = QFileInfo(path).size() == 0;
            if (!empty) {
                Database db;
                // A file that will not open is kept.
                if (!db.open(path))
                    continue;
                // Opening rolls back a conversion that was cut short.
                empty = !db.tableExists(QStringLiteral("tree")) ||
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toLongLong() == 0;
                db.close();
            }
            // The side files go only after the main file is gone, so a file that is kept keeps its
            // journal.
            if (empty && QFile::remove(path)) {
                for (const QString& side : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(path + side);
                ++removed;
            }
        } catch (const AppError&) {
            // Held elsewhere or unreadable: it stays.
        }
    }
    return removed;
}

namespace {
QString copyFoldersNote()
{
    // The file name is appended directly to appDataFolder. The result is empty when there is no
    // app data folder, so every caller checks it first.
    return app().appDataFolder.isEmpty() ? QString() : app().appDataFolder + QStringLiteral("copies under way.txt");
}
} // namespace

bool NoteCopyFolders(const QStringList& folders)
{
    if (copyFoldersNote().isEmpty())
        return false;
    SaveFile note(copyFoldersNote());
    // The folders go one per line, and the note replaces the old one whole; a failed write makes
    // commit return false.
    return note.open() && note.write(folders.join(QLatin1Char('\n')).toUtf8()) >= 0 && note.commit();
}

void DropCopyFolders()
{
    if (!copyFoldersNote().isEmpty())
        QFile::remove(copyFoldersNote());
}

void RemoveLeftoversAtStart()
{
    if (const std::optional<QByteArray> note = copyFoldersNote().isEmpty() ? std::nullopt : ReadOwnFile(copyFoldersNote())) {
        for (const QString& folder : QString::fromUtf8(*note).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            RemoveLeftovers(folder);
        // The note is dropped only after every listed folder was swept, so a crash in the middle
        // means a full sweep at the next start.
        DropCopyFolders();
    }
    const QString data = app().dataFolder;
    if (data.isEmpty())
        return;
    RemoveLeftovers(data);
    RemoveLeftovers(PictureFolder());
    const QDir backups(data + QStringLiteral("DataBk"));
    // Each day folder under DataBk is swept; DataBk itself is not.
    for (const QString& day : backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        RemoveLeftovers(backups.filePath(day));
    RemoveLeftovers(data + QStringLiteral("Export"));
    RemoveLeftovers(data + QStringLiteral("html"));
    RemoveLeftovers(data + QStringLiteral("Import"));
    // Import's marked files are removed first, and then the conversions are checked.
    RemoveEmptyConversions(data + QStringLiteral("Import"));
}

SaveFile::SaveFile(const QString& target)
    : QTemporaryFile(TemporaryTemplate(QFileInfo(target).absolutePath())), m_target(target)
{
}

SaveFile::~SaveFile() = default; // an uncommitted file is removed by QTemporaryFile

bool SaveFile::open(QIODevice::OpenMode mode)
{
    Q_UNUSED(mode);
    // Cleared so that a reopened SaveFile does not keep an earlier failure.
    m_failed = false;
    // Every write reaches writeData at once, so none fails unseen inside a buffer.
    return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

bool SaveFile::commit()
{
    if (!isOpen() || m_failed)
        return false;
    // The data is flushed and synced before the rename, so the name never points to bytes that are
    // not yet on disk.
    if (!flush() || !SyncFileData(handle())) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QFileInfo existing(m_target);
    if (existing.exists() && !existing.isSymLink()) {
        setPermissions(existing.permissions());
    } else {
        ::fchmod(handle(), 0666 & ~currentUmask());
    }
    // The name is taken before close, and the file is closed before the rename.
    const QString from = fileName();
    close();
    if (!RenameDurably(from, m_target)) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + m_target);
        return false;
    }
    // Once the rename has succeeded, the destructor must remove nothing.
    setAutoRemove(false);
    return true;
}

qint64 SaveFile::writeData(const char* data, qint64 len)
{
    // A write cut short is tried again for the rest: the failure that stops it then tells why.
    qint64 done = 0;
    while (done < len) {
        const qint64 written = QTemporaryFile::writeData(data + done, len - done);
        if (written <= 0) {
            m_failed = true;
            // If 60 of 100 bytes went and the next write fails, the result is 60; with nothing
            // written it is -1. Either way commit will refuse.
            return done > 0 ? done : -1;
        }
        done += written;
    }
    return done;
}

void SaveFile::cancelWriting()
{
    // A later commit fails because the file is no longer open, and the uncommitted file is removed
    // on destruction.
    m_failed = true;
    close();
}
