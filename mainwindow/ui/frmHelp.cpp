/*
 * Shows the program's own help page, read from its resources, in a window that is kept across
 * herds. The browser follows no link itself. webHelp_AnchorClicked hands web and mail links to the
 * desktop and scrolls to places within the page.
 */
#include "mainwindow/ui/frmHelp.h"

#include "core/AppState.h"
#include "core/DesktopOpener.h"
#include "core/ui/OwnFileBrowser.h"
#include "mainwindow/MainMenus.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

frmHelp::frmHelp()
{
    InitMainWindowResources();
    setObjectName(QStringLiteral("frmHelp"));
    KeepAcrossHerds(this); // holds nothing of a herd
    setWindowTitle(QStringLiteral("Brevalon Help"));
    setWindowFlags(Qt::Window);

    webHelp = new OwnFileBrowser(this);
    webHelp->setObjectName(QStringLiteral("webHelp"));
    webHelp->setOpenLinks(false); // every link goes through webHelp_AnchorClicked
    connect(webHelp, &QTextBrowser::anchorClicked, this, &frmHelp::webHelp_AnchorClicked);
    webHelp->setSource(QUrl(QStringLiteral("qrc") + HelpPagePath()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webHelp);
    resize(720, 640);
    CentreOnScreen(this);
}

void frmHelp::ShowHelp()
{
    frmHelp* help = instance();
    ShowInFront(help);
}

void frmHelp::webHelp_AnchorClicked(const QUrl& url)
{
    // Lowercased so that "HTTP" or "Mailto" match too.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        OpenWebPageForUser(url.toString(), kProgramTitle, true);
        return;
    }
    // A place in the page itself; anything else (files, other schemes) is not followed.
    if (!url.fragment().isEmpty() && (url.isRelative() || url.adjusted(QUrl::RemoveFragment) == webHelp->source()))
        webHelp->scrollToAnchor(url.fragment());
}
