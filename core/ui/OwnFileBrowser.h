#pragma once

#include <QTextBrowser>

// The viewer of the program's own pages (the information page, the calendar, help): every file a
// page or its pictures name is read through core/OwnFile, so a pipe or a device in its place is
// skipped and said once, never waited on. Only files and the program's built-in pages are read.
class OwnFileBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override;
};
