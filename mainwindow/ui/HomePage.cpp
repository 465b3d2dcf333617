#include "mainwindow/ui/HomePage.h"

#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/ProgramInfo.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"

#include <QPrintDialog>
#include <QPrinter>

HomePage::HomePage(QWidget* parent) : TreePage(QStringLiteral("fmeMainInfo"), Background::White, parent)
{
    webLocal = new QTextBrowser(this);
    webLocal->setOpenLinks(false);
    webLocal->setFrameShape(QFrame::NoFrame);
    PlaceControl(webLocal, QStringLiteral("webLocal"));
    connect(webLocal, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { webLocal_anchorClicked(url); });
    printHandler = [this] { printWithDialog(); };
}

void HomePage::navigate(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // The same address again would keep the old page: the file was rewritten, so read it anew.
    if (webLocal->source() == url)
        webLocal->reload();
    else
        webLocal->setSource(url);
}

void HomePage::FillCalendar()
{
    const std::optional<QString> path = WriteCalendarPage();
    if (!path)
        return;
    navigate(*path);
    show();
}

void HomePage::FillProgramInfo()
{
    const QString path = WriteProgramInfoPage();
    auto* tree = qobject_cast<frmTree*>(window());
    if (tree)
        tree->cboBreed_Click(); // the counting leaves the result list as the search box says
    navigate(path);
    if (tree)
        tree->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    show();
}

void HomePage::ShowDatabaseInfo()
{
    show();
    try {
        FillProgramInfo();
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Showing the program information: ")));
        MsgBox(QStringLiteral("The program information could not be shown.\r\n") + QString::number(e.number()) +
                   QStringLiteral(" - ") + e.description(),
               Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
}

void HomePage::ShowProgramNews()
{
    GetNews();
}

void HomePage::PrintPage()
{
    if (printHandler)
        printHandler();
}

void HomePage::printWithDialog()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        webLocal->print(&printer);
}

void HomePage::webLocal_anchorClicked(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("javascript")) {
        if (url.path() == QLatin1String("printPage()"))
            PrintPage();
        return;
    }
    // An in-page link comes resolved against the page's own address.
    if (url.hasFragment() && (url.path().isEmpty() || url.adjusted(QUrl::RemoveFragment) ==
                                                          webLocal->source().adjusted(QUrl::RemoveFragment))) {
        webLocal->scrollToAnchor(url.fragment());
        return;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        OpenWithShell(url.toString());
}
