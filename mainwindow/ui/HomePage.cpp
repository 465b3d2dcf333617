#include "mainwindow/ui/HomePage.h"

HomePage::HomePage(QWidget* parent) : TreePage(QStringLiteral("fmeMainInfo"), Background::White, parent)
{
    webLocal = new QTextBrowser(this);
    webLocal->setOpenLinks(false);
    webLocal->setFrameShape(QFrame::NoFrame);
    PlaceControl(webLocal, QStringLiteral("webLocal"));
}

void HomePage::FillCalendar()
{
    webLocal->clear();
    show();
}
