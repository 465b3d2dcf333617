#include "core/Utilities.h"

#include "core/Errors.h"

#include <QDir>
#include <QFileInfo>

QString FormatVersion(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 2, 10, QLatin1Char('0'));
}

QString GetAppVersion()
{
    return FormatVersion(BREVALON_VERSION_MAJOR, BREVALON_VERSION_MINOR, BREVALON_VERSION_PATCH);
}

void EnsureFolder(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir())
        return;
    if (info.exists())
        throw AppError(ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error: ") + path);
    if (!QDir().mkpath(path))
        throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found: ") + path);
}

QString FileNameFromPath(const QString& path, const QString& newExtension)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(cut + 1).trimmed();
    if (!newExtension.isEmpty() && name.size() >= 4)
        name = name.left(name.size() - 4) + newExtension;
    return name;
}
