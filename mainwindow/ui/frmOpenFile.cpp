#include "mainwindow/ui/frmOpenFile.h"

#include "core/Startup.h"

#include <QVBoxLayout>

frmOpenFile::frmOpenFile()
{
    setObjectName(QStringLiteral("frmOpenFile"));
    setWindowTitle(QStringLiteral("Brevalon"));
    resize(515, 472); // 7725 x 7080 twips

    lblFileDisplayMessage = new QLabel(this);
    lblFileDisplayMessage->setObjectName(QStringLiteral("lblFileDisplayMessage"));
    lblFileDisplayMessage->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(lblFileDisplayMessage);
}

void frmOpenFile::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    if (mode == UnloadMode::User)
        CloseAllAndRunUpdate();
}
