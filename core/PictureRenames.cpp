#include "core/PictureRenames.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/DriveFaults.h"
#include "core/Errors.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
#include "core/NameRows.h"
#include "core/OwnFile.h"
#include "core/Platform.h"
#include "core/Schema.h"
#include "core/ScreenPicture.h"
#include "core/TextUtils.h"
#include "core/WriteFailure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString realPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

QJsonObject toJson(const PictureRenamePlan& plan, const QString& realDataFile);

// The records of plans; each data file's real path resolved once for the many plans of one file
// (Separate Titles).
QList<QJsonObject> toJson(const QList<PictureRenamePlan>& plans)
{
    QHash<QString, QString> real;
    QList<QJsonObject> records;
    for (const PictureRenamePlan& plan : plans) {
        if (plan.renames.isEmpty())
            continue;
        auto known = real.find(plan.dataFile);
        if (known == real.end())
            known = real.insert(plan.dataFile, realPath(plan.dataFile));
        records << toJson(plan, *known);
    }
    return records;
}

QJsonObject toJson(const PictureRenamePlan& plan, const QString& realDataFile)
{
    QJsonArray files;
    for (const PictureRename& r : plan.renames)
        files.append(QJsonObject{{QStringLiteral("from"), r.from}, {QStringLiteral("to"), r.to}});
    return QJsonObject{{QStringLiteral("dataFile"), realDataFile},
                       {QStringLiteral("id"), QString::number(plan.animalId)},
                       {QStringLiteral("oldName"), plan.oldStoredName},
                       {QStringLiteral("newName"), plan.newStoredName},
                       {QStringLiteral("folder"), PictureFolder()},
                       {QStringLiteral("files"), files}};
}

QJsonArray readRecords()
{
    const std::optional<QByteArray> text = ReadOwnFile(PictureRenameRecordPath());
    return text ? QJsonDocument::fromJson(*text).array() : QJsonArray();
}

// Written whole or not at all: a crash while writing leaves the previous record.
void writeRecords(const QJsonArray& records)
{
    const QString path = PictureRenameRecordPath();
    if (records.isEmpty()) {
        QFile::remove(path);
        return;
    }
    SaveFile file(path);
    const QByteArray text = QJsonDocument(records).toJson(QJsonDocument::Compact);
    if (!OwnFileReplaceable(path) || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
        !file.commit()) {
        const QFileInfo place(path);
        throw AppError(ErrorNumber::CannotWrite,
                       QStringLiteral("Brevalon could not write the record of the picture renames ") +
                           QDir::toNativeSeparators(place.fileName()) + QStringLiteral(" in the folder ") +
                           QDir::toNativeSeparators(place.absolutePath()) + QStringLiteral(":\r\n") +
                           WriteFailureText(path, 0, file.errorString()) +
                           QStringLiteral("\r\n\r\nNothing of this change was saved.") +
                           WriteCauseAdvice(WriteCauseOf(path, ErrnoOfText(file.errorString())), QStringLiteral("save again")));
    }
}

// The record with only what is kept; one that cannot be written stays as it was.
void keepRecords(const QJsonArray& kept)
{
    try {
        writeRecords(kept);
    } catch (const AppError&) {
        // A record left over is finished again harmlessly: renamed files are skipped.
    }
}

void dropRecords(const QList<QJsonObject>& dropped)
{
    // Compared by their text: thousands of renames at once (Separate Titles) drop in one pass.
    QSet<QByteArray> gone;
    for (const QJsonObject& record : dropped)
        gone.insert(QJsonDocument(record).toJson(QJsonDocument::Compact));
    const QJsonArray records = readRecords();
    QJsonArray kept;
    for (const QJsonValue& record : records) {
        if (!gone.contains(QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact)))
            kept.append(record);
    }
    if (kept.size() != records.size())
        keepRecords(kept);
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FileId> fileId(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// True when the folder holds an entry of exactly that name (bytes compared).
bool listedExactly(const QString& folder, const QString& name)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    const QByteArray wanted = QFile::encodeName(name);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// True when both names reach one file: a disk that ignores letter case finds "bella(0).jpg" as
// "Bella(0).jpg". Some such disks give each spelling an inode number of its own: there the folder
// holding only one of the two spellings tells.
bool sameFile(const QString& a, const QString& b)
{
    const std::optional<FileId> x = fileId(a);
    const std::optional<FileId> y = fileId(b);
    if (!x || !y)
        return false;
    if (x->device == y->device && x->inode == y->inode)
        return true;
    const QString nameA = fileNameOf(a);
    const QString nameB = fileNameOf(b);
    const QString folder = a.left(a.size() - nameA.size());
    return x->device == y->device && folder == b.left(b.size() - nameB.size()) &&
           nameA.compare(nameB, Qt::CaseInsensitive) == 0 && listedExactly(folder, nameA) != listedExactly(folder, nameB);
}

bool present(const QString& path)
{
    return fileId(path).has_value();
}

// Renames the files of folder in their order. A file whose new name still holds another file that
// moves in this round (one animal takes the name another leaves) waits until that one moved.
// "file: cause" for each that could not be renamed.
// goOn is asked after each file; false ends the round there.
QStringList renameFiles(const QString& folder, const QList<PictureRename>& files,
                        const std::function<bool()>& goOn = {})
{
    QStringList failed;
    QList<PictureRename> pending = files;
    while (!pending.isEmpty()) {
        QList<PictureRename> waiting;
        for (const PictureRename& r : std::as_const(pending)) {
            if (goOn && !goOn())
                return failed;
            const QString source = folder + r.from;
            const QString target = folder + r.to;
            // Most renames are done in one step that never replaces; what it refuses is looked at.
            if (::renameat2(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD,
                            QFile::encodeName(target).constData(), RENAME_NOREPLACE) == 0)
                continue;
            const bool there = present(source);
            if (!there && present(target))
                continue; // done before
            if (there && present(target) && !sameFile(source, target)) {
                waiting << r;
                continue;
            }
            const QString cause = RenamePictureFile(source, target);
            if (!cause.isEmpty())
                failed << r.from + QStringLiteral(": ") + cause;
        }
        if (waiting.size() == pending.size()) {
            for (const PictureRename& r : std::as_const(waiting))
                failed << r.from + QStringLiteral(": the file ") + r.to + QStringLiteral(" is in the way.");
            break;
        }
        pending = waiting;
    }
    return failed;
}

QList<PictureRename> renamesOf(const QJsonArray& files)
{
    QList<PictureRename> renames;
    for (const QJsonValue& v : files)
        renames.append({v.toObject().value(QStringLiteral("from")).toString(), v.toObject().value(QStringLiteral("to")).toString()});
    return renames;
}

bool plainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

} // namespace

QString PictureFolder()
{
    return PictureFolderIn(app().dataFolder);
}

QString PictureFolderIn(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("my pics/");
}

QString PictureFilePattern()
{
    return QStringLiteral("*.jpg");
}

QString PictureNameStem(const QString& animalName)
{
    // Room for "(9) [" and a label of 40 bytes and "].jpeg" after the stem.
    constexpr qsizetype kLongestStem = 255 - 55;
    if (QFile::encodeName(animalName).size() <= kLongestStem)
        return animalName;
    const QString mark = QString::fromLatin1(
        QCryptographicHash::hash(NoCaseKey(animalName).toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return CutToFileNameBytes(animalName, kLongestStem - 1 - mark.size()) + QLatin1Char('~') + mark;
}

QString PictureFileName(const QString& animalName, int slot, const QString& label)
{
    QString name = PictureNameStem(animalName) + QLatin1Char('(') + QString::number(slot) + QLatin1Char(')');
    if (!label.isEmpty())
        name += QStringLiteral(" [") + label + QLatin1Char(']');
    return name + QStringLiteral(".jpg");
}

namespace {

// What follows the animal's part of a picture file name: "(" slot ")", an optional " [label]", ".jpg".
const QRegularExpression& slotAndLabel()
{
    static const QRegularExpression rest(QStringLiteral("\\A\\((\\d)\\)(?: \\[([^\\[\\]]*)\\])?\\.jpg\\z"),
                                         QRegularExpression::CaseInsensitiveOption);
    return rest;
}

std::optional<PictureFileParts> partsAfter(const QString& fileName, const QString& start)
{
    if (start.isEmpty() || fileName.size() <= start.size() ||
        QStringView(fileName).left(start.size()).compare(start, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QRegularExpressionMatch m = slotAndLabel().match(fileName.mid(start.size()));
    if (!m.hasMatch())
        return std::nullopt;
    PictureFileParts parts;
    parts.nameLength = start.size();
    parts.slot = m.capturedView(1).at(0).unicode() - '0';
    if (m.capturedStart(2) >= 0)
        parts.label = m.captured(2);
    return parts;
}

} // namespace

std::optional<PictureFileParts> ReadPictureFileName(const QString& path, const QString& animalName)
{
    const QString fileName = fileNameOf(path);
    // Files named whole before long names were cut stay the animal's.
    if (std::optional<PictureFileParts> whole = partsAfter(fileName, animalName))
        return whole;
    const QString stem = PictureNameStem(animalName);
    return stem == animalName ? std::nullopt : partsAfter(fileName, stem);
}

std::optional<QString> PictureFileLabel(const QString& path)
{
    // Read from the end: the label part is the last thing before ".jpg", after the slot.
    static const QRegularExpression tail(QStringLiteral("\\((\\d)\\) \\[([^\\[\\]]*)\\]\\.jpg\\z"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = tail.match(fileNameOf(path));
    if (!m.hasMatch() || m.capturedStart(0) == 0)
        return std::nullopt;
    return m.captured(2);
}

QString PictureFileNameWithSlot(const QString& path, const QString& animalName, int slot)
{
    const std::optional<PictureFileParts> parts = ReadPictureFileName(path, animalName);
    if (!parts || slot < 0 || slot > 9)
        return path;
    QString out = path;
    out[path.size() - fileNameOf(path).size() + parts->nameLength + 1] = QChar(ushort('0' + slot));
    return out;
}

qsizetype PictureNameLength(const QString& fileName, const QString& animalName)
{
    const std::optional<PictureFileParts> parts = ReadPictureFileName(fileName, animalName);
    return parts ? parts->nameLength : -1;
}

bool PictureBelongsTo(const QString& fileName, const QString& animalName)
{
    return ReadPictureFileName(fileName, animalName).has_value();
}

QStringList AnimalPictureFiles(const QString& folder, const QString& animalName)
{
    QStringList owned;
    if (animalName.isEmpty())
        return owned;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (PictureBelongsTo(name, animalName))
            owned << name;
    }
    return owned;
}

std::array<QString, 10> FiledPictures(const QString& animalName)
{
    std::array<QString, 10> files;
    if (animalName.isEmpty())
        return files;
    const QString folder = PictureFolder();
    // The listing is kept while the folder stays unchanged: a pedigree looks pictures up many times a second.
    const std::shared_ptr<const FileListing> listing = KeptFileList(folder, PictureFilePattern(), FolderEntries::PlainFiles);
    // A folder on a share that dropped lists nothing: said once, so that no animal seems to have lost
    // its pictures. When the herd's own folder is cut off with it, the herd says so itself.
    if (listing->folderCutOff() && !(app().dbMain && PathCutOff(QFileInfo(app().dbMain->path()).absolutePath())))
        SayPictureFault(folder, PictureFault::Unreachable);
    // Under the whole name first, else under the stem of a long name; in each, the first listed.
    std::array<QString, 10> stemmed;
    const QString stem = PictureNameStem(animalName);
    for (const QString& name : listing->names()) {
        if (!name.startsWith(animalName, Qt::CaseInsensitive) && !name.startsWith(stem, Qt::CaseInsensitive))
            continue;
        if (const std::optional<PictureFileParts> parts = ReadPictureFileName(name, animalName)) {
            const bool whole = parts->nameLength == animalName.size() &&
                               QStringView(name).left(parts->nameLength).compare(animalName, Qt::CaseInsensitive) == 0;
            QString& file = (whole ? files : stemmed)[std::size_t(parts->slot)];
            if (file.isEmpty())
                file = folder + name;
        }
    }
    for (std::size_t slot = 0; slot < files.size(); ++slot) {
        if (files[slot].isEmpty())
            files[slot] = stemmed[slot];
    }
    return files;
}

QString FiledPicture(const QString& animalName, int slot)
{
    return slot < 0 || slot > 9 ? QString() : FiledPictures(animalName)[std::size_t(slot)];
}

QString PictureFileFailure(const QString& path, int err)
{
    const QString refused = RefusedNameText(path, err);
    return refused.isEmpty() ? WriteFailureText(path, err, QString::fromLocal8Bit(std::strerror(err))) : refused;
}

namespace {
// The cause for a file that could not be looked at (err from lstat): a drive or share that no
// longer answers is its connection's failure; only a name the folder does not hold is a file gone.
QString notThereText(const QString& path, int err)
{
    return IsConnectionErrno(err) ? PictureFileFailure(path, err) : QStringLiteral("the file is no longer there.");
}
} // namespace

QString RenamePictureFile(const QString& from, const QString& to)
{
    if (!present(from))
        return notThereText(from, errno);
    if (present(to)) {
        if (!sameFile(from, to))
            return QStringLiteral("the file ") + fileNameOf(to) + QStringLiteral(" is in the way.");
        if (from == to)
            return {};
        // Only the letter case changes on a disk that ignores it: through a hidden name of its own,
        // as such a disk may keep the old spelling when asked to rename a file onto itself.
        const QString folder = from.left(from.size() - fileNameOf(from).size());
        QString parked;
        for (int i = 0; parked.isEmpty() || present(parked); ++i)
            parked = folder + QStringLiteral(".rename-") + QString::number(::getpid()) + QLatin1Char('-') + QString::number(i);
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(parked).constData()) != 0)
            return PictureFileFailure(from, errno);
        if (::rename(QFile::encodeName(parked).constData(), QFile::encodeName(to).constData()) != 0) {
            const int err = errno;
            ::rename(QFile::encodeName(parked).constData(), QFile::encodeName(from).constData());
            return PictureFileFailure(to, err);
        }
        return {};
    }
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return PictureFileFailure(to, errno);
    return {};
}

QString DeletePictureFile(const QString& path)
{
    struct stat st {};
    if (path.isEmpty())
        return QStringLiteral("the file is no longer there.");
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return notThereText(path, errno);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a picture file.");
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return PictureFileFailure(path, errno);
    return {};
}

namespace {

// The animal's part of a picture file name by the whole rule, read from the end: all before the
// "(" slot ")" that an optional " [label]" and ".jpg" follow (a label holds no square bracket, so
// the part is one); none when the name is no picture file's.
std::optional<QStringView> animalPartOf(QStringView name)
{
    if (name.size() < 8 || name.right(4).compare(u".jpg", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    qsizetype end = name.size() - 4;
    if (name.at(end - 1) == u']') {
        const qsizetype open = name.left(end - 1).lastIndexOf(u'[');
        if (open < 2 || name.at(open - 1) != u' ')
            return std::nullopt;
        for (const QChar c : name.mid(open + 1, end - 1 - open - 1)) {
            if (c == u'[' || c == u']')
                return std::nullopt;
        }
        end = open - 1;
    }
    if (end < 4 || name.at(end - 1) != u')' || !name.at(end - 2).isDigit() || name.at(end - 2).unicode() > '9' ||
        name.at(end - 3) != u'(')
        return std::nullopt;
    return name.left(end - 3);
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

PictureListing::PictureListing(const QString& folder) : m_folder(folder)
{
    // Read as the system lists it: a listing of many thousand files is made for many renames at once.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        m_entries.insert(folded(name));
        const std::optional<QStringView> part = animalPartOf(name);
        if (!part)
            continue;
        // Only plain files are pictures (a link is followed to what it names).
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            plain = ::stat(QFile::encodeName(folder + name).constData(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (plain)
            m_byAnimal[folded(part->toString())] << name;
    }
    ::closedir(dir);
    for (QStringList& files : m_byAnimal) {
        if (files.size() > 1)
            files.sort(Qt::CaseInsensitive);
    }
}

bool PictureListing::holds(const QString& name) const
{
    return m_entries.contains(folded(name));
}

QStringList PictureListing::filesOf(const QString& animalName) const
{
    if (animalName.isEmpty())
        return {};
    QStringList files = m_byAnimal.value(folded(animalName));
    const QString stem = PictureNameStem(animalName);
    if (stem != animalName)
        files += m_byAnimal.value(folded(stem));
    return files;
}

bool PictureListing::hasFilesOf(const QString& name) const
{
    return !filesOf(name).isEmpty();
}

PictureRenamePlan PlanPictureRenames(const QString& oldName, const QString& newName)
{
    const QList<PictureRenamePlan> plans = PlanPictureRenames(PictureListing(PictureFolder()), {{0, oldName, newName}});
    return plans.isEmpty() ? PictureRenamePlan() : plans.first();
}

QList<PictureRenamePlan> PlanPictureRenames(const PictureListing& listing, const QList<AnimalRename>& renames)
{
    QList<PictureRenamePlan> plans;
    const QString folder = listing.folder();
    // The files that leave their names in this round, and the new names taken.
    QSet<QString> moving;
    QSet<QString> newNames;
    QList<QStringList> ownFiles;
    for (const AnimalRename& r : renames) {
        const bool renamed = !r.oldName.isEmpty() && !r.newName.isEmpty() && r.oldName != r.newName;
        ownFiles << (renamed ? listing.filesOf(r.oldName) : QStringList());
        for (const QString& file : std::as_const(ownFiles.last()))
            moving.insert(folded(file));
        if (renamed)
            newNames.insert(folded(r.newName));
    }
    for (qsizetype i = 0; i < renames.size(); ++i) {
        const AnimalRename& r = renames.at(i);
        PictureRenamePlan plan;
        plan.animalId = r.id;
        if (r.oldName.isEmpty() || r.newName.isEmpty() || r.oldName == r.newName) {
            plans << plan;
            continue;
        }
        // What the new name's files are that no animal of this round takes along: another's.
        QSet<QString> inTheWay;
        if (folded(r.oldName) != folded(r.newName)) {
            for (const QString& file : listing.filesOf(r.newName)) {
                if (!moving.contains(folded(file))) {
                    plan.inTheWay << file;
                    inTheWay.insert(folded(file));
                }
            }
        }
        if (!plan.inTheWay.isEmpty()) {
            for (int n = 1; plan.asideStem.isEmpty(); ++n) {
                const QString aside = r.newName + (n == 1 ? QStringLiteral(" (old)") : QStringLiteral(" (old %1)").arg(n));
                if (!listing.hasFilesOf(aside) && !newNames.contains(folded(aside)))
                    plan.asideStem = aside;
            }
            const QString asideStem = PictureNameStem(plan.asideStem);
            for (const QString& file : std::as_const(plan.inTheWay))
                plan.asides.append({file, asideStem + file.mid(PictureNameLength(file, r.newName))});
        }
        const QString newStem = PictureNameStem(r.newName);
        for (const QString& file : std::as_const(ownFiles.at(i))) {
            const qsizetype oldLength = PictureNameLength(file, r.oldName);
            if (oldLength < 0)
                continue;
            const QString to = newStem + file.mid(oldLength);
            const QString key = folded(to);
            // A name that differs only in letter case is the same file's own new spelling; a
            // file that moves or is set aside frees its name.
            const bool taken = key != folded(file) && !moving.contains(key) && !inTheWay.contains(key) &&
                               listing.holds(to);
            if (!plainFileName(to))
                plan.refused << file + QStringLiteral(": the name ") + to + QStringLiteral(" cannot be a file name.");
            else if (QFile::encodeName(to).size() > 255)
                plan.refused << file + QStringLiteral(": the name ") + to +
                                    QStringLiteral(" is longer than the system allows (255 bytes).");
            else if (taken)
                plan.refused << file + (QFileInfo(folder + to).isDir() ? QStringLiteral(": a folder named ")
                                                                      : QStringLiteral(": the file ")) +
                                    to + QStringLiteral(" is in the way.");
            else
                plan.renames.append({file, to});
        }
        plans << plan;
    }
    return plans;
}

QStringList SetPicturesAside(PictureRenamePlan& plan)
{
    if (plan.inTheWay.isEmpty())
        return {};
    QStringList moved;
    for (const PictureRename& r : std::as_const(plan.asides))
        moved << r.from + QStringLiteral(" → ") + r.to;
    plan.renames = plan.asides + plan.renames;
    plan.asides.clear();
    plan.inTheWay.clear();
    return moved;
}

QString PicturesInTheWayQuestion(const PictureRenamePlan& plan, const QString& oldName, const QString& newName)
{
    constexpr int shown = 10;
    QString files = QStringList(plan.inTheWay.mid(0, shown)).join(QStringLiteral(", "));
    if (plan.inTheWay.size() > shown)
        files += QStringLiteral(" and %1 more").arg(plan.inTheWay.size() - shown);
    return QStringLiteral("Pictures of another animal named ") + newName + QStringLiteral(" are in the pictures folder: ") +
           files + QStringLiteral("\r\nMove them aside (to a '") + plan.asideStem + QStringLiteral("' name) and keep ") +
           oldName + QStringLiteral("'s own?");
}

namespace {

struct HerdNames {
    qint32 identity = 0;
    QHash<qint64, QString> names; // stored names by id
};

std::optional<HerdNames> readHerdNames(const QString& path)
{
    Database file;
    if (!file.openReadOnly(path))
        return std::nullopt;
    try {
        HerdNames herd;
        herd.identity = file.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        for (const QSqlRecord& row : file.query(QStringLiteral("SELECT id, name FROM ") + Schema::quoted(Schema::tree)))
            herd.names.insert(row.value(0).toLongLong(), row.value(1).toString());
        return herd;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace

QList<PictureRenamePlan> PlanRestoredPictures(const QString& herd, const QString& restored)
{
    const std::optional<HerdNames> now = readHerdNames(herd);
    if (!now || now->identity == 0)
        return {};
    const std::optional<HerdNames> then = readHerdNames(restored);
    // Ids are the same animals only within one herd: another herd's backup takes no pictures.
    if (!then || then->identity != now->identity)
        return {};
    QList<AnimalRename> renames;
    QList<std::pair<QString, QString>> stored;
    for (auto it = now->names.cbegin(); it != now->names.cend(); ++it) {
        const auto back = then->names.constFind(it.key());
        if (back == then->names.cend() || *back == *it)
            continue;
        renames.append({it.key(), DecodeQuote(*it), DecodeQuote(*back)});
        stored.append({*it, *back});
    }
    if (renames.isEmpty())
        return {};
    QList<PictureRenamePlan> plans = PlanPictureRenames(PictureListing(PictureFolder()), renames);
    for (qsizetype i = 0; i < plans.size(); ++i) {
        PictureRenamePlan& plan = plans[i];
        plan.dataFile = herd;
        plan.oldStoredName = stored.at(i).first;
        plan.newStoredName = stored.at(i).second;
    }
    return plans;
}

QString PictureRenameRecordPath()
{
    return app().appDataFolder + QStringLiteral("Picture renames.json");
}

void RecordPictureRenames(const PictureRenamePlan& plan)
{
    RecordPictureRenames(QList<PictureRenamePlan>{plan});
}

void RecordPictureRenames(const QList<PictureRenamePlan>& plans)
{
    const QList<QJsonObject> added = toJson(plans);
    if (added.isEmpty())
        return;
    QJsonArray records = readRecords();
    for (const QJsonObject& record : added)
        records.append(record);
    writeRecords(records);
}

void ForgetPictureRenames(const PictureRenamePlan& plan)
{
    ForgetPictureRenames(QList<PictureRenamePlan>{plan});
}

void ForgetPictureRenames(const QList<PictureRenamePlan>& plans)
{
    const QList<QJsonObject> records = toJson(plans);
    if (!records.isEmpty())
        dropRecords(records);
}

QStringList ApplyPictureRenames(const PictureRenamePlan& plan)
{
    return ApplyPictureRenames(QList<PictureRenamePlan>{plan});
}

QStringList ApplyPictureRenamesLogged(const QList<PictureRenamePlan>& plans)
{
    QStringList failed;
    for (const PictureRenamePlan& plan : plans)
        failed += plan.refused;
    failed += ApplyPictureRenames(plans);
    for (const QString& file : std::as_const(failed))
        WriteErrorLog(QStringLiteral("Picture rename for ") + file + QStringLiteral(" failed"));
    return failed;
}

QStringList ApplyPictureRenames(const QList<PictureRenamePlan>& plans)
{
    const QList<QJsonObject> records = toJson(plans);
    QList<PictureRename> renames;
    for (const PictureRenamePlan& plan : plans)
        renames += plan.renames;
    // One round for all: an animal may take the name another leaves.
    const QStringList failed = renameFiles(PictureFolder(), renames);
    if (!records.isEmpty())
        dropRecords(records);
    return failed;
}

namespace {

// An entry of the record, read once.
struct RecordEntry {
    qsizetype place = 0; // in the record
    qint64 id = 0;
    QString newName;
    QString folder;
    QJsonArray files;
};

// What tells whether another run wrote the record since it was read: every write puts a new file
// in its place (or removes it).
std::optional<QByteArray> fileStamp(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    const qint64 stamp[] = {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
                            qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                            qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    return QByteArray(reinterpret_cast<const char*>(stamp), sizeof stamp);
}

} // namespace

void FinishPictureRenames(const QString& path, Database* db, const std::function<bool(qint64, qint64)>& progress)
{
    const QString recordPath = PictureRenameRecordPath();
    const std::optional<QByteArray> stamp = fileStamp(recordPath);
    const std::optional<QByteArray> text = ReadOwnFile(recordPath);
    if (!text)
        return;
    const QJsonArray records = QJsonDocument::fromJson(*text).array();
    const QString only = path.isEmpty() ? QString() : realPath(path);
    // One pass: each data file is opened once and asked for all its animals' names at once, the
    // files of each folder are renamed in one round, and the record is written once at the end.
    QMap<QString, QList<RecordEntry>> byDataFile;
    const QString dataFileKey = QStringLiteral("dataFile");
    const QString idKey = QStringLiteral("id");
    const QString newNameKey = QStringLiteral("newName");
    const QString folderKey = QStringLiteral("folder");
    const QString filesKey = QStringLiteral("files");
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        const QString dataFile = record.value(dataFileKey).toString();
        if (!only.isEmpty() && dataFile != only)
            continue;
        byDataFile[dataFile].append({i, record.value(idKey).toString().toLongLong(), record.value(newNameKey).toString(),
                                     record.value(folderKey).toString(), record.value(filesKey).toArray()});
    }
    bool stopped = false;
    const auto goOn = [&](qint64 done, qint64 total) {
        stopped = stopped || (progress && !progress(done, total));
        return !stopped;
    };
    QList<qsizetype> settled; // nothing to rename
    QList<qsizetype> renamed;
    QHash<QString, QList<PictureRename>> byFolder;
    QStringList folders; // in the order the records name them
    for (auto it = byDataFile.cbegin(); it != byDataFile.cend() && goOn(0, 0); ++it) {
        try {
            std::unique_ptr<Database> own;
            Database* file = db;
            if (!file) {
                if (JournalPending(it.key())) {
                    // A change cut off: rolled back under the writer's lock, as an opening does.
                    own = OpenDatabaseWithPassword(it.key());
                } else {
                    // Only read: no lock file is made beside the herd, and a herd a crash left
                    // unchecked is not checked whole before the first window (its opening does
                    // that). One that another copy, computer or program may be writing keeps its
                    // entries, without a wait, until it is opened here.
                    if (DataFileHolder(it.key()))
                        continue;
                    own = OpenDatabaseReadOnly(it.key());
                }
                file = own.get();
            }
            // Each entry's animal by its id (an animal renamed twice has two), and whether the data
            // file gives it the entry's new name.
            QMultiHash<qint64, qsizetype> wanted;
            for (qsizetype e = 0; e < it.value().size(); ++e)
                wanted.insert(it.value().at(e).id, e);
            std::vector<char> bearsNewName(size_t(it.value().size()), 0);
            ForEachRawRow(*file, QStringLiteral("SELECT id, name FROM ") + Schema::quoted(Schema::tree), {},
                          [&](sqlite3_stmt* row) {
                              const auto [from, to] = wanted.equal_range(sqlite3_column_int64(row, 0));
                              if (from == to)
                                  return;
                              const QByteArrayView name = ColumnText(row, 1);
                              const QUtf8StringView stored(name.data(), name.size());
                              for (auto entry = from; entry != to; ++entry)
                                  bearsNewName[size_t(*entry)] = QAnyStringView::equal(stored, it.value().at(*entry).newName);
                          });
            for (qsizetype e = 0; e < it.value().size(); ++e) {
                const RecordEntry& entry = it.value().at(e);
                // The animal bears its new name: the rename was committed and the files follow now.
                // Any other name: the commit never happened (or the animal is gone), and the files
                // keep the name the data file still gives them.
                if (bearsNewName[size_t(e)]) {
                    auto files = byFolder.find(entry.folder);
                    if (files == byFolder.end()) {
                        folders << entry.folder;
                        files = byFolder.insert(entry.folder, {});
                    }
                    *files += renamesOf(entry.files);
                    renamed << entry.place;
                } else {
                    settled << entry.place;
                }
            }
        } catch (const AppError& e) {
            if (e.number() == ErrorNumber::FileNotFound) {
                for (const RecordEntry& entry : it.value())
                    settled << entry.place; // the data file is gone: nothing can tell its pictures' names
            }
            // Locked, damaged or unreadable for now: the records wait for the next start.
        }
    }
    qint64 total = 0;
    for (const QList<PictureRename>& files : std::as_const(byFolder))
        total += files.size();
    qint64 done = 0;
    for (const QString& folder : std::as_const(folders)) {
        if (stopped)
            break;
        renameFiles(folder, byFolder.value(folder), [&] { return goOn(done++, total); });
    }
    // Stopped: what was renamed is renamed again at the next start (a file done is skipped).
    if (!stopped)
        settled += renamed;
    if (settled.isEmpty())
        return;
    // The record as it was read (nothing wrote it meanwhile, the rule): the entries kept are taken
    // by their places, none compared.
    if (stamp && fileStamp(recordPath) == stamp) {
        QSet<qsizetype> gone(settled.cbegin(), settled.cend());
        QJsonArray kept;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (!gone.contains(i))
                kept.append(records.at(i));
        }
        keepRecords(kept);
        return;
    }
    QList<QJsonObject> dropped;
    for (const qsizetype i : std::as_const(settled))
        dropped << records.at(i).toObject();
    dropRecords(dropped);
}
