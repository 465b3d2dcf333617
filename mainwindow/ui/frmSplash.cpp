#include "mainwindow/ui/frmSplash.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/Startup.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "mainwindow/ui/frmOpenFile.h"

#include <QVBoxLayout>

frmSplash::frmSplash()
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background: white;"));
    resize(387, 325); // 5805 x 4875 twips

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(QFont(QStringLiteral("Arial")));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(lblVersion, 0, Qt::AlignRight | Qt::AlignBottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

void frmSplash::load()
{
    try {
        SetDocumentsFolder();
        SetAppDataFolder();
    } catch (const AppError& e) {
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
    if (!app().currentUser)
        app().currentUser = std::make_shared<User>();
    lblVersion->setText(QStringLiteral("v ") + GetAppVersion());
    Timer1->start();
}

void frmSplash::Timer1_Timer()
{
    // Show the start screen before this window goes, so the program never runs out of windows.
    frmOpenFile::instance()->show();
    unload();
}
