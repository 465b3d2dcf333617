#include "core/DesktopOpener.h"

#include "core/AppState.h"
#include "core/Prompt.h"

#include <QDesktopServices>
#include <QDir>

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

void ShowFolder(const QString& folder, const QString& title)
{
    if (app().opener().openFolder(folder))
        return;
    MsgBox(QStringLiteral("No program on this computer could open the folder. The files are in:\r\n") +
               QDir::toNativeSeparators(folder),
           Prompt::Buttons::Ok, Prompt::Icon::Information, title);
}
