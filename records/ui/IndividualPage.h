#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QLabel>
#include <QVector>

// The Individual page: the animal's large picture, its nine thumbnails, details and notes.
class IndividualPage : public TreePage {
    Q_OBJECT
public:
    explicit IndividualPage(QWidget* parent = nullptr);

    void loadPage() override; // loadPhotos, then loadnotes

    void loadPhotos();
    void loadnotes();
    // Fits the current animal's picture into the picture border.
    void resizePicture();

    QFrame* shpGrey;
    QFrame* shpPicBorder;
    QFrame* lneThumbnails;
    QLabel* lblPicDirections;
    QVector<QLabel*> imgCavy;   // 0 the large picture, 1 to 9 the thumbnails
    QVector<QLabel*> lblpicNum; // 1 to 9; entry 0 is empty
};
