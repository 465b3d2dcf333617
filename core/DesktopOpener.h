#pragma once

#include "core/Prompt.h"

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

// What the user asked to see, opened with the desktop's default program. A request is always
// answered: when nothing is there, or no program can open it, one box says so and names it.
// Each returns whether it was opened.
bool OpenFolderForUser(const QString& folder, const QString& title = kProgramTitle);
bool OpenFileForUser(const QString& path, const QString& title = kProgramTitle);
// A web page (http or https), or with orMail an e-mail address (mailto); any other address is not
// opened.
bool OpenWebPageForUser(const QString& address, const QString& title = kProgramTitle, bool orMail = false);

// Opens folder in the desktop's file manager, as the user asked; when no program can, a box names
// the folder so that the user can find it.
void ShowFolder(const QString& folder, const QString& title);
