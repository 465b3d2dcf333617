#include "core/Leftovers.h"

#include "core/AppState.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/PictureRenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSixLetters = QStringLiteral("\\.[A-Za-z0-9]{6}$");

bool removeFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && QFile::remove(path);
}

} // namespace

QString LeftoverTemplate(const QString& name)
{
    return QLatin1Char('.') + name + QStringLiteral(".XXXXXX");
}

bool IsLeftoverName(const QString& fileName, bool withSaves)
{
    static const QRegularExpression hidden(QStringLiteral("^\\..+\\.(cav|bak|csv|htm|html|txt|jpg|jpeg|png|gif|bmp|svg)") + kSixLetters,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression saved(QStringLiteral("^[^.].*\\.(cav|bak|csv|htm|html|txt)") + kSixLetters,
                                          QRegularExpression::CaseInsensitiveOption);
    // A picture copied in beside the one it replaces (records/PictureFiles).
    static const QRegularExpression picture(QStringLiteral("^\\.new-picture-[A-Za-z0-9]{6}$"));
    return hidden.match(fileName).hasMatch() || picture.match(fileName).hasMatch() ||
           (withSaves && saved.match(fileName).hasMatch());
}

int RemoveLeftovers(const QString& folder, bool withSaves)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsLeftoverName(name, withSaves) && removeFile(dir.filePath(name)))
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
        if (!converted.match(name).hasMatch() || DataFileLockedHere(path))
            continue;
        try {
            const std::shared_ptr<FileLock> lock = LockDataFile(path);
            bool empty = QFileInfo(path).size() == 0;
            if (!empty) {
                Database db;
                if (!db.open(path))
                    continue;
                // Opening rolls back a conversion that was cut short.
                empty = !db.tableExists(QStringLiteral("tree")) ||
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toLongLong() == 0;
                db.close();
            }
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

void RemoveLeftoversAtStart()
{
    const QString data = app().dataFolder;
    if (data.isEmpty())
        return;
    RemoveLeftovers(data);
    RemoveLeftovers(PictureFolder());
    const QDir backups(data + QStringLiteral("DataBk"));
    for (const QString& day : backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        RemoveLeftovers(backups.filePath(day));
    RemoveLeftovers(data + QStringLiteral("Export"), true);
    RemoveLeftovers(data + QStringLiteral("html"), true);
    RemoveLeftovers(data + QStringLiteral("Import"));
    RemoveEmptyConversions(data + QStringLiteral("Import"));
}
