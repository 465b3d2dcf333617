#pragma once

#include "core/DesktopOpener.h"

#include <QStringList>

// Records what the program asks the desktop to open, opening nothing.
class RecordingOpener : public DesktopOpener {
public:
    bool openFolder(const QString& path) override { calls << QStringLiteral("folder:") + path; return opens; }
    bool openFile(const QString& path) override { calls << QStringLiteral("file:") + path; return opens; }
    bool openUrl(const QUrl& url) override { calls << QStringLiteral("url:") + url.toString(); return opens; }
    QStringList calls;
    bool opens = true; // false: as a desktop with no program to open it
};
