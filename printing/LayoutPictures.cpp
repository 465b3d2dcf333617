/*
 * Keeps the user's copies of the layout pictures. SeedLayoutPictures registers the resources the
 * program ships with and copies any missing file from them into the images and Connectors folders.
 * CopyIntoImagesFolder brings a picture the user picks into the images folder under its own name.
 * It asks before overwriting a different file and writes through a SaveFile, so the old picture
 * stays until the new one is complete. Both functions do nothing when the folder they need is not
 * set.
 */
#include "printing/LayoutPictures.h"

#include "core/DurableFiles.h"
#include "core/AppState.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/Utilities.h"
#include "core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

static void initLayoutPictureResources()
{
    // The static initialiser runs the resource registration once, however often seeding is called.
    static const bool done = [] {
        Q_INIT_RESOURCE(images); // the resources live in a static library
        Q_INIT_RESOURCE(connectors);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

void seedFolder(const QString& from, const QString& to)
{
    if (to.isEmpty())
        return;
    EnsureFolder(to);
    const QDir shipped(from);
    for (const QString& name : shipped.entryList(QDir::Files)) {
        const QString target = QDir(to).filePath(name);
        // A file the user already has is never overwritten, so their edited pictures survive every
        // start.
        if (QFile::exists(target))
            continue;
        // Gives the copy owner read and write permission and read permission for everyone else,
        // but only when the copy succeeded.
        if (CopyFileDurably(shipped.filePath(name), target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace

void SeedLayoutPictures()
{
    initLayoutPictureResources();
    // Without an app data folder, nothing is seeded, not even the images folder.
    if (app().appDataFolder.isEmpty())
        return;
    seedFolder(QStringLiteral(":/images"), app().imagesFolder);
    seedFolder(QStringLiteral(":/Connectors"), app().appDataFolder + QStringLiteral("Connectors/"));
}

QString CopyIntoImagesFolder(const QString& chosenPath)
{
    const QFileInfo chosen(chosenPath);
    const QString name = chosen.fileName();
    // A path with no file name, for example one ending in a separator, or an unset images folder,
    // gives an empty result.
    if (name.isEmpty() || app().imagesFolder.isEmpty())
        return {};
    EnsureFolder(app().imagesFolder);
    const QString destination = QDir(app().imagesFolder).filePath(name);
    const QFileInfo there(destination);
    // Picking a file that is already in the images folder returns its name with no prompt and no
    // copy.
    if (there.exists() && there.canonicalFilePath() == chosen.canonicalFilePath())
        return name;
    if (there.exists()) {
        const Prompt::Answer a = MsgBox(QStringLiteral("A picture named ") + name
                                            + QStringLiteral(" is already in your 'images' folder.\r\nDo you want to replace it?"),
                                        Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Replace Picture"), 2);
        if (a != Prompt::Answer::Yes)
            return {};
    }
    // Copied beside the target first, so a failed copy leaves the old picture in place.
    QFile source(chosenPath);
    if (!source.open(QIODevice::ReadOnly)) {
        WriteErrorLog(QStringLiteral("Copy picture error - ") + name + QStringLiteral(" - ") + source.errorString());
        MsgBox(QStringLiteral("The picture ") + QDir::toNativeSeparators(chosenPath) +
                   QStringLiteral(" could not be read:\r\n") + source.errorString(),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Not copied"));
        return {};
    }
    // Written whole beside the old one, on the disk, before it takes its place.
    SaveFile copy(destination);
    bool ok = copy.open();
    while (ok && !source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        // An empty read before the end of the source counts as a failure, so the loop cannot spin
        // forever on a read error.
        ok = !block.isEmpty() && copy.write(block) == block.size();
    }
    // Commit puts the finished copy in the destination's place, so on any failure the old picture
    // is left as it was.
    if (!ok || !copy.commit()) {
        WriteErrorLog(QStringLiteral("Copy picture error - ") + name + QStringLiteral(" - ") + copy.errorString());
        MsgBox(QStringLiteral("The picture could not be copied into your 'images' folder ") +
                   QDir::toNativeSeparators(app().imagesFolder) + QStringLiteral(":\r\n") +
                   WriteFailureText(app().imagesFolder, 0, copy.errorString()),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Not copied"));
        return {};
    }
    // The bare file name is returned, not the full path, because callers look pictures up by name
    // in the images folder.
    return name;
}
