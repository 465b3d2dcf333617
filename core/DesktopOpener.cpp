#include "core/DesktopOpener.h"

#include <QDesktopServices>

bool DesktopOpener::openFolder(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopOpener::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
