#include "core/PictureRenames.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Leftovers.h"
#include "core/OwnFile.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    if (!OwnFileReplaceable(path) || !file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(records).toJson()) < 0 || !file.commit())
        throw AppError(ErrorNumber::PathFileAccess,
                       QStringLiteral("The record of the picture renames cannot be written: ") + path);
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
    return app().dataFolder + QStringLiteral("my pics/");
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

namespace {

// The length of start when fileName starts with it (letter case ignored) and "(" digits ")".
qsizetype slotAfter(const QString& fileName, const QString& start)
{
    if (start.isEmpty() || fileName.size() <= start.size() ||
        fileName.left(start.size()).compare(start, Qt::CaseInsensitive) != 0)
        return -1;
    qsizetype i = start.size();
    if (fileName.at(i) != QLatin1Char('('))
        return -1;
    const qsizetype digitsFrom = ++i;
    while (i < fileName.size() && fileName.at(i) >= QLatin1Char('0') && fileName.at(i) <= QLatin1Char('9'))
        ++i;
    return i > digitsFrom && i < fileName.size() && fileName.at(i) == QLatin1Char(')') ? start.size() : -1;
}

} // namespace

qsizetype PictureNameLength(const QString& fileName, const QString& animalName)
{
    // Files named whole before long names were cut stay the animal's.
    const qsizetype whole = slotAfter(fileName, animalName);
    if (whole >= 0)
        return whole;
    const QString stem = PictureNameStem(animalName);
    return stem == animalName ? -1 : slotAfter(fileName, stem);
}

bool PictureBelongsTo(const QString& fileName, const QString& animalName)
{
    return PictureNameLength(fileName, animalName) >= 0;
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
