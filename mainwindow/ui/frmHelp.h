#pragma once

#include "core/ui/Form.h"

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

// The program's own help page in a window of its own. Links inside the page move within it; links
// to web pages and e-mail addresses open with the desktop's programs.
class frmHelp : public Form<QWidget, frmHelp> {
    Q_OBJECT
public:
    frmHelp();

    // Loads and shows the window, in front.
    static void ShowHelp();

    QTextBrowser* webHelp;

    void webHelp_AnchorClicked(const QUrl& url);
};
