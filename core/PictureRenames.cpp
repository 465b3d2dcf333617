#include "core/PictureRenames.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Leftovers.h"
#include "core/OwnFile.h"
#include "core/Platform.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/WriteFailure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString realPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

QJsonObject toJson(const PictureRenamePlan& plan)
{
    QJsonArray files;
    for (const PictureRename& r : plan.renames)
        files.append(QJsonObject{{QStringLiteral("from"), r.from}, {QStringLiteral("to"), r.to}});
    return QJsonObject{{QStringLiteral("dataFile"), realPath(plan.dataFile)},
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
    const QByteArray text = QJsonDocument(records).toJson();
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

bool sameRecord(const QJsonValue& a, const QJsonObject& b)
{
    return a.toObject() == b;
}

void dropRecords(const QList<QJsonObject>& dropped)
{
    QJsonArray records = readRecords();
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        for (const QJsonObject& record : dropped) {
            if (sameRecord(records.at(i), record)) {
                records.removeAt(i);
                break;
            }
        }
    }
    try {
        writeRecords(records);
    } catch (const AppError&) {
        // A record left over is finished again harmlessly: renamed files are skipped.
    }
}

void dropRecord(const QJsonObject& record)
{
    dropRecords({record});
}

QStringList renameFiles(const QString& folder, const QJsonArray& files)
{
    QStringList failed;
    for (const QJsonValue& v : files) {
        const QString from = v.toObject().value(QStringLiteral("from")).toString();
        const QString to = v.toObject().value(QStringLiteral("to")).toString();
        const QFileInfo source(folder + from);
        const QFileInfo target(folder + to);
        if (!source.exists() && target.exists())
            continue; // done before
        if (!source.isFile() || target.exists() || target.isSymLink() || !QFile::rename(source.filePath(), target.filePath()))
            failed << from;
    }
    return failed;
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

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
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
    const std::shared_ptr<const FileListing> listing = KeptFileList(folder, PictureFilePattern());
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

PictureRenamePlan PlanPictureRenames(const QString& oldName, const QString& newName)
{
    return PlanPictureRenames(AnimalPictureFiles(PictureFolder(), oldName), oldName, newName);
}

PictureRenamePlan PlanPictureRenames(const QStringList& folderFiles, const QString& oldName, const QString& newName)
{
    PictureRenamePlan plan;
    if (oldName.isEmpty() || newName.isEmpty() || oldName == newName)
        return plan;
    const QString folder = PictureFolder();
    const QString newStem = PictureNameStem(newName);
    for (const QString& file : folderFiles) {
        const qsizetype oldLength = PictureNameLength(file, oldName);
        if (oldLength < 0)
            continue;
        const QString to = newStem + file.mid(oldLength);
        const QFileInfo target(folder + to);
        // A name that differs only in letter case is the same file's own new spelling.
        const bool taken = (target.exists() || target.isSymLink()) && to.compare(file, Qt::CaseInsensitive) != 0;
        if (!plainFileName(to) || taken || QFile::encodeName(to).size() > 255)
            plan.refused << file;
        else
            plan.renames.append({file, to});
    }
    return plan;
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
    QJsonArray records = readRecords();
    const qsizetype before = records.size();
    for (const PictureRenamePlan& plan : plans) {
        if (!plan.renames.isEmpty())
            records.append(toJson(plan));
    }
    if (records.size() > before)
        writeRecords(records);
}

void ForgetPictureRenames(const PictureRenamePlan& plan)
{
    ForgetPictureRenames(QList<PictureRenamePlan>{plan});
}

void ForgetPictureRenames(const QList<PictureRenamePlan>& plans)
{
    QList<QJsonObject> records;
    for (const PictureRenamePlan& plan : plans) {
        if (!plan.renames.isEmpty())
            records << toJson(plan);
    }
    if (!records.isEmpty())
        dropRecords(records);
}

QStringList ApplyPictureRenames(const PictureRenamePlan& plan)
{
    return ApplyPictureRenames(QList<PictureRenamePlan>{plan});
}

QStringList ApplyPictureRenames(const QList<PictureRenamePlan>& plans)
{
    QStringList failed;
    QList<QJsonObject> records;
    for (const PictureRenamePlan& plan : plans) {
        if (plan.renames.isEmpty())
            continue;
        records << toJson(plan);
        failed += renameFiles(PictureFolder(), records.last().value(QStringLiteral("files")).toArray());
    }
    if (!records.isEmpty())
        dropRecords(records);
    return failed;
}

void FinishPictureRenames(const QString& path, Database* db)
{
    const QJsonArray records = readRecords();
    const QString only = path.isEmpty() ? QString() : realPath(path);
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString dataFile = record.value(QStringLiteral("dataFile")).toString();
        if (!only.isEmpty() && dataFile != only)
            continue;
        try {
            std::unique_ptr<Database> own;
            Database* file = db;
            if (!file) {
                own = OpenDatabaseWithPassword(dataFile);
                file = own.get();
            }
            const QVariant stored =
                file->scalar(QStringLiteral("SELECT name FROM ") + Schema::quoted(Schema::tree) +
                                 QStringLiteral(" WHERE id = ?"),
                             {record.value(QStringLiteral("id")).toString().toLongLong()});
            // The animal bears its new name: the rename was committed and the files follow now.
            // Any other name: the commit never happened (or the animal is gone), and the files
            // keep the name the data file still gives them.
            if (stored.isValid() && stored.toString() == record.value(QStringLiteral("newName")).toString())
                renameFiles(record.value(QStringLiteral("folder")).toString(),
                            record.value(QStringLiteral("files")).toArray());
            dropRecord(record);
        } catch (const AppError& e) {
            if (e.number() == ErrorNumber::FileNotFound)
                dropRecord(record); // the data file is gone: nothing can tell its pictures' names
            // Locked, damaged or unreadable for now: the record waits for the next start.
        }
    }
}
