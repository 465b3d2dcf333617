#include "records/ui/IndividualPage.h"

#include "mainwindow/MainLayout.h"

IndividualPage::IndividualPage(QWidget* parent) : TreePage(QStringLiteral("fmeIndividual"), Background::White, parent)
{
    shpGrey = new QFrame(this);
    shpGrey->setAutoFillBackground(true);
    QPalette grey = shpGrey->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    shpGrey->setPalette(grey);
    PlaceControl(shpGrey, QStringLiteral("shpGrey"));

    shpPicBorder = new QFrame(this);
    shpPicBorder->setFrameShape(QFrame::Box);
    PlaceControl(shpPicBorder, QStringLiteral("shpPicBorder"));

    lneThumbnails = new QFrame(this);
    lneThumbnails->setFrameShape(QFrame::HLine);
    PlaceControl(lneThumbnails, QStringLiteral("lneThumbnails"));

    lblPicDirections = new QLabel(this);
    PlaceControl(lblPicDirections, QStringLiteral("lblPicDirections"));

    imgCavy.resize(10);
    lblpicNum.resize(10);
    for (int i = 0; i <= 9; ++i) {
        imgCavy[i] = new QLabel(this);
        imgCavy[i]->setAlignment(Qt::AlignCenter);
        if (i > 0)
            imgCavy[i]->setFrameShape(QFrame::Box);
        PlaceControl(imgCavy[i], ControlName(QStringLiteral("imgCavy"), i));
        if (i > 0) {
            lblpicNum[i] = new QLabel(QString::number(i), this);
            PlaceControl(lblpicNum[i], ControlName(QStringLiteral("lblpicNum"), i));
        }
    }
}

void IndividualPage::loadPage()
{
    loadPhotos();
    loadnotes();
}

void IndividualPage::loadPhotos() {}

void IndividualPage::loadnotes() {}

void IndividualPage::resizePicture() {}
