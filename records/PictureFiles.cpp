#include "records/PictureFiles.h"

#include "core/DurableFiles.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Leftovers.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "core/ScreenPicture.h"
#include "core/Utilities.h"
#include "core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    }
    return false;
}

// folder & name for a plain file name that stays in the folder; empty text otherwise.
QString pathInFolder(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
        hasControlCharacter(name))
        return {};
    const QString path = QDir(folder).absoluteFilePath(name);
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(folder).absolutePath()))
        return {};
    return path;
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// A JPEG holds no transparency: what shows through is white, as on paper, not black.
QImage onWhite(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

} // namespace

bool IsValidPictureLabel(const QString& label)
{
    if (hasControlCharacter(label))
        return false;
    for (const QChar c : label) {
        if (kPictureLabelForbidden.contains(c))
            return false;
    }
    return true;
}

QStringList SlotPictureFiles(const QString& animalName, int slot)
{
    const QString folder = PictureFolder();
    QStringList files;
    for (const QString& name : AnimalPictureFiles(folder, animalName)) {
        if (PictureSlot(animalName, name) == slot)
            files << folder + name;
    }
    return files;
}

PictureChangeResult ChangePicture(const QString& animalName, int slot, const QString& chosenFile,
                                  const QString& label, const QString& previousFile)
{
    if (!IsValidPictureLabel(label))
        return {PictureChange::BadLabel, previousFile, {}};
    const QString folder = PictureFolder();
    const QString fileName = PictureFileName(animalName, slot, label);
    const QString destination = pathInFolder(folder, fileName);
    if (animalName.isEmpty() || slot < 0 || slot > 9 || destination.isEmpty())
        return {PictureChange::BadName, previousFile, {}};
    if (QFile::encodeName(fileName).size() > kLongestPictureFileName)
        return {PictureChange::TooLong, previousFile, {}};
    // Refused before anything is written: stored, it would be refused at every showing.
    if (const PictureFault fault = PictureFileFault(chosenFile); fault == PictureFault::TooLarge)
        return {PictureChange::Refused, previousFile, PictureFaultText(chosenFile, fault)};
    try {
        EnsureFolder(folder);
    } catch (const AppError& e) {
        return {PictureChange::Failed, previousFile, e.description()};
    }
    if (samePath(chosenFile, destination))
        return {PictureChange::Unchanged, destination, {}};

    // The slot's files as they are now: another window may have filed one since this one read them.
    QStringList present = SlotPictureFiles(animalName, slot);
    // The file the caller showed goes too, when it is this slot's by the rule: never another animal's.
    if (!previousFile.isEmpty() && QFileInfo(previousFile).isFile() && PictureSlot(animalName, previousFile) == slot &&
        !present.contains(previousFile))
        present << previousFile;
    const bool ownFile = std::any_of(present.cbegin(), present.cend(),
                                     [&](const QString& file) { return samePath(file, destination); });
    // Only a plain file is a picture: a folder of that name is no picture that a copy could replace.
    if (QFileInfo(destination).isDir() && !QFileInfo(destination).isSymLink())
        return {PictureChange::Failed, previousFile,
                QStringLiteral("a folder named ") + fileName + QStringLiteral(" is where the picture's file goes.")};
    if (QFileInfo::exists(destination) && !ownFile)
        return {PictureChange::NameTaken, previousFile, {}};

    // Written beside it first, then put in its place in one step: the old picture stays until the
    // new one is complete. It gets the permissions of the program's other files.
    SaveFile temporary(destination);
    // A write that fails is said by its cause in the program's words.
    const auto writeFailed = [&](int err, const QString& systemText) {
        return PictureChangeResult{PictureChange::Failed, previousFile, WriteFailureText(folder, err, systemText)};
    };
    if (!temporary.open())
        return writeFailed(0, temporary.errorString());
    if (IsJpegFile(chosenFile) || PictureFileFault(chosenFile) != PictureFault::None) {
        // A JPEG is stored as it came: its orientation tag and the camera's data stay with it.
        // (The chooser refuses a file that is no picture before it comes here.)
        QFile source(chosenFile);
        if (!source.open(QIODevice::ReadOnly))
            return {PictureChange::Failed, previousFile, source.errorString()};
        while (!source.atEnd()) {
            const QByteArray block = source.read(1 << 20);
            if (block.isEmpty() && source.error() != QFileDevice::NoError)
                return {PictureChange::Failed, previousFile, source.errorString()};
            if (temporary.write(block) != block.size())
                return writeFailed(0, temporary.errorString());
        }
    } else {
        // Another kind is stored as a JPEG, upright, so that the reading rule finds it.
        PictureFault fault = PictureFault::None;
        const QImage picture = ReadWholePicture(chosenFile, &fault);
        if (picture.isNull())
            return {PictureChange::Refused, previousFile, PictureFaultText(chosenFile, fault)};
        QImageWriter writer(&temporary, "jpeg");
        writer.setQuality(92);
        if (!writer.write(onWhite(picture)))
            return writeFailed(0, temporary.errorString());
    }
    // On the disk, whole, before it takes the old picture's place.
    if (!temporary.commit()) {
        // The name itself can be what the disk refuses (a FAT or exFAT stick and "*").
        const QString error = temporary.errorString();
        for (const int err : {EINVAL, EILSEQ, ENOENT}) {
            if (error.startsWith(QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char(':')))
                return {PictureChange::Failed, previousFile, PictureFileFailure(destination, err)};
        }
        return writeFailed(0, error);
    }
    // One file for the slot.
    for (const QString& file : present) {
        if (!samePath(file, destination) && QFileInfo::exists(file))
            QFile::remove(file);
    }
    return {PictureChange::Changed, destination, {}};
}

bool RemovePicture(const QString& path, QString* cause)
{
    if (path.isEmpty())
        return false;
    const QString failure = DeletePictureFile(path);
    if (cause)
        *cause = failure;
    return failure.isEmpty();
}

int PictureSlot(const QString& animalName, const QString& path)
{
    const std::optional<PictureFileParts> parts = ReadPictureFileName(path, animalName);
    return parts ? parts->slot : -1;
}

bool SwapPictures(const QString& animalName, const QString& picturePath, const QString& mainPicture, QString* cause)
{
    const auto fail = [cause](const QString& why) {
        if (cause)
            *cause = why;
        return false;
    };
    if (picturePath.isEmpty())
        return true;
    const int k = PictureSlot(animalName, picturePath);
    if (k < 0)
        return true;
    const bool hasMain = !mainPicture.isEmpty() && PictureSlot(animalName, mainPicture) == 0 &&
                         QFileInfo(mainPicture).isFile() && !samePath(mainPicture, picturePath);
    if (k == 0 || !QFile::exists(picturePath))
        return true;

    const QString pictureTarget = PictureFileNameWithSlot(picturePath, animalName, 0);
    if (!hasMain) {
        const QString failed = RenamePictureFile(picturePath, pictureTarget);
        return failed.isEmpty() || fail(failed);
    }
    // No picture ever waits under a name the start clears away: a swap cut at any point leaves
    // both pictures, each under a name of the animal's.
    const QString mainTarget = PictureFileNameWithSlot(mainPicture, animalName, k);
    if (mainTarget == picturePath && pictureTarget == mainPicture) {
        // The same label and extension: the two files exchange their names in one step.
        if (ExchangeDurably(mainPicture, picturePath))
            return true;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return fail(PictureFileFailure(mainPicture, errno));
        // A disk that cannot exchange (FAT, a network folder): the pedigree picture waits under a
        // visible name of its own, which nothing removes.
        QString parked;
        for (int i = 1; parked.isEmpty() || QFileInfo::exists(parked) || QFileInfo(parked).isSymLink(); ++i)
            parked = QFileInfo(mainPicture).absolutePath() + QStringLiteral("/") + animalName +
                     QStringLiteral(" swapped %1 ").arg(i) + QFileInfo(mainPicture).fileName();
        if (const QString failed = RenamePictureFile(mainPicture, parked); !failed.isEmpty())
            return fail(failed);
        if (const QString failed = RenamePictureFile(picturePath, pictureTarget); !failed.isEmpty()) {
            RenamePictureFile(parked, mainPicture);
            return fail(failed);
        }
        if (const QString failed = RenamePictureFile(parked, mainTarget); !failed.isEmpty())
            return fail(failed + QStringLiteral(" The pedigree picture waits as ") + QDir::toNativeSeparators(parked) +
                        QLatin1Char('.'));
        return true;
    }
    // Other names: the pedigree picture first takes its new slot beside the picture there, which
    // then takes slot 0.
    if (const QString failed = RenamePictureFile(mainPicture, mainTarget); !failed.isEmpty())
        return fail(failed);
    if (const QString failed = RenamePictureFile(picturePath, pictureTarget); !failed.isEmpty()) {
        RenamePictureFile(mainTarget, mainPicture);
        return fail(failed);
    }
    return true;
}

void ReadPictureSlots(Animal& animal)
{
    const std::array<QString, 10> files = FiledPictures(animal.name);
    for (int slot = 0; slot <= 9; ++slot) {
        const QString& path = files[std::size_t(slot)];
        animal.pictureField(slot) = path;
        animal.picLabelField(slot) = PictureFileLabel(path).value_or(QString());
    }
}
