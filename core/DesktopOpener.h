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
