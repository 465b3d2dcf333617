/*
 * The three DesktopOpener members hand a local path or a URL straight to QDesktopServices::openUrl
 * and return its answer. The free functions check the target first and then ask app().opener(), so
 * an opener put in its place receives each request they pass on. Each failure shows one
 * exclamation box that names the target with the platform's separators, and the function returns
 * false.
 */
#include "core/DesktopOpener.h"

#include "core/AppState.h"
#include "core/Prompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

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

namespace {

void sayNotOpened(const QString& text, const QString& title)
{
    MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, title);
}

} // namespace

bool OpenFolderForUser(const QString& folder, const QString& title)
{
    // A missing folder is reported as not found before any program is asked. The second box is
    // therefore only for a folder that exists but that no program would open.
    if (!QFileInfo(folder).isDir()) {
        sayNotOpened(QStringLiteral("Brevalon could not find the folder:\r\n") + QDir::toNativeSeparators(folder), title);
        return false;
    }
    if (app().opener().openFolder(folder))
        return true;
    sayNotOpened(QStringLiteral("No program on this computer could open the folder. The files are in:\r\n") +
                     QDir::toNativeSeparators(folder),
                 title);
    return false;
}

bool OpenFileForUser(const QString& path, const QString& title)
{
    if (!QFileInfo(path).isFile()) {
        sayNotOpened(QStringLiteral("Brevalon could not find the file:\r\n") + QDir::toNativeSeparators(path), title);
        return false;
    }
    if (app().opener().openFile(path))
        return true;
    sayNotOpened(QStringLiteral("No program on this computer could open the file:\r\n") + QDir::toNativeSeparators(path),
                 title);
    return false;
}

bool OpenWebPageForUser(const QString& address, const QString& title, bool orMail)
{
    const QString text = address.trimmed();
    if (text.isEmpty()) {
        sayNotOpened(QStringLiteral("Brevalon could not open the page: no address is set for it."), title);
        return false;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool mail = orMail && scheme == QLatin1String("mailto") && !url.path().isEmpty();
    if (!url.isValid() || !(web || mail)) {
        sayNotOpened(QStringLiteral("Brevalon could not open the page: its address is not a web address:\r\n") + text,
                     title);
        return false;
    }
    if (app().opener().openUrl(url))
        return true;
    // The box shows url.toString(), the parsed form of the address, not the trimmed text the user
    // gave.
    sayNotOpened((mail ? QStringLiteral("No program on this computer could write to the e-mail address:\r\n")
                       : QStringLiteral("No program on this computer could open the web page:\r\n")) +
                     url.toString(),
                 title);
    return false;
}

void ShowFolder(const QString& folder, const QString& title)
{
    // The result is dropped because OpenFolderForUser has already shown any box.
    OpenFolderForUser(folder, title);
}
