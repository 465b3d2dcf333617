#include "mainwindow/ui/frmTree.h"

#include "core/AppState.h"
#include "core/Logs.h"
#include "core/RecentList.h"
#include "core/Startup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

frmTree::frmTree()
{
    setObjectName(QStringLiteral("frmTree"));
    setWindowTitle(QStringLiteral("Brevalon"));
    resize(1000, 700);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->addStretch();

    fmeSearch = new QFrame(central);
    fmeSearch->setObjectName(QStringLiteral("fmeSearch"));
    fmeSearch->setFixedWidth(240);
    auto* pane = new QVBoxLayout(fmeSearch);
    lblResultsFound = new QLabel(fmeSearch);
    lblResultsFound->setObjectName(QStringLiteral("lblResultsFound"));
    lblResultsFound->setWordWrap(true);
    lstRecent = new QListWidget(fmeSearch);
    lstRecent->setObjectName(QStringLiteral("lstRecent"));
    pane->addWidget(lblResultsFound);
    pane->addWidget(lstRecent);
    row->addWidget(fmeSearch);
    setCentralWidget(central);
}

void frmTree::load()
{
    DeleteErrorLog();
    DeleteTempDatabase();
    CleanUpUpdateFile(UpdateProgramPath());
    app().mainFormLoaded = true;
    LoadRecentFile();
    ::ShowRecentList();
}

void frmTree::ShowSearch()
{
    fmeSearch->show();
}

void frmTree::ShowRecentList(const QStringList& names)
{
    ShowSearch();
    lstRecent->clear();
    for (const QString& name : names) {
        if (!name.isEmpty())
            lstRecent->addItem(name);
    }
    lblResultsFound->setText(QStringLiteral("List of records accessed recently."));
}

void frmTree::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    WriteRecentFile();
    if (mode == UnloadMode::User)
        CloseAllAndRunUpdate();
    app().mainFormLoaded = false;
}
