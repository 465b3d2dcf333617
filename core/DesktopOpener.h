#pragma once

#include <QString>
#include <QUrl>

// Opens a folder, a file or a web page with the desktop's default program. No command line is ever
// built from text: the path or address is handed over as it is.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual bool openFolder(const QString& path);
    virtual bool openFile(const QString& path);
    virtual bool openUrl(const QUrl& url);
};

// Opens folder in the desktop's file manager, as the user asked; when no program can, a box names
// the folder so that the user can find it.
void ShowFolder(const QString& folder, const QString& title);
