#include "printing/LayoutPictures.h"

#include "core/AppState.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

static void initLayoutPictureResources()
{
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
        if (QFile::exists(target))
            continue;
        if (QFile::copy(shipped.filePath(name), target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace

void SeedLayoutPictures()
{
    initLayoutPictureResources();
    if (app().appDataFolder.isEmpty())
        return;
    seedFolder(QStringLiteral(":/images"), app().imagesFolder);
    seedFolder(QStringLiteral(":/Connectors"), app().appDataFolder + QStringLiteral("Connectors/"));
}

QString CopyIntoImagesFolder(const QString& chosenPath)
{
    const QFileInfo chosen(chosenPath);
    const QString name = chosen.fileName();
    if (name.isEmpty() || app().imagesFolder.isEmpty())
        return {};
    EnsureFolder(app().imagesFolder);
    const QString destination = QDir(app().imagesFolder).filePath(name);
    const QFileInfo there(destination);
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
    QTemporaryFile copy(TemporaryTemplate(app().imagesFolder));
    bool ok = source.open(QIODevice::ReadOnly) && copy.open();
    while (ok && !source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        ok = !block.isEmpty() && copy.write(block) == block.size();
    }
    ok = ok && copy.flush();
    if (ok) {
        copy.setAutoRemove(false);
        QFile::remove(destination);
        ok = copy.rename(destination);
        if (!ok)
            QFile::remove(copy.fileName());
    }
    if (!ok) {
        WriteErrorLog(QStringLiteral("Copy picture error - ") + name);
        return {};
    }
    return name;
}
