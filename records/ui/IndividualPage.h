#pragma once

#include "core/ui/TreePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVector>

class QMenu;

// The Individual page: the animal's large picture, its nine thumbnails, details and notes.
class IndividualPage : public TreePage {
    Q_OBJECT
public:
    explicit IndividualPage(QWidget* parent = nullptr);

    void loadPage() override; // loadPhotos, then loadnotes

    void loadPhotos();
    void loadnotes();
    // Fits the current animal's pedigree picture into the picture border.
    void resizePicture();
    void getThumbnail(int index, const QString& fileName);
    // The large view with its label, and the place of the notes below them.
    void getPicAndText(const QString& pictureName, const QString& pictureLabel);
    void fillTxtPicture();

    void imgCavy_MouseDown(int index, Qt::MouseButton button, const QPoint& globalPos);
    void imgCavy_Click(int index);
    void mnuAddPic_Click();
    void mnuDeletePic_Click();
    void mnuSwapPicture_Click();
    void cmdAddNotes_Click();

    // The main window's "Picture Options" pop-up, whose items act on the selected thumbnail.
    void setPictureMenu(QMenu* menu);

    QFrame* shpGrey;
    QLabel* lblBoldTitle;
    QLabel* lblDetails;
    QToolButton* cmdAddNotes;
    QFrame* shpPicBorder;
    QLabel* lblPicLabel;
    QLabel* lblNotes;
    QFrame* lneThumbnails;
    QLabel* lblPicDirections;
    QVector<QLabel*> imgCavy;   // 0 the large view, 1 to 9 the thumbnails, 20 the thumbnails' size model
    QVector<QLabel*> lblpicNum; // 1 to 9; entry 0 is empty
    QLineEdit* txtPicture;      // never shown: the path of the selected thumbnail's picture
    QMenu* mnuPictureOptions = nullptr;

    // The thumbnail (1 to 9) last pressed; 0 until one is. It stays over a change of animal.
    int selectedThumbnail = 0;
    // The file the large view shows; empty when it shows none.
    QString shownPicture() const { return m_shownPicture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString slotPath(int slot) const;
    QString slotLabel(int slot) const;
    int twipsWide(const QWidget* w) const;
    int twipsHigh(const QWidget* w) const;

    QString m_shownPicture;
    QVector<QSize> m_thumbSizes; // the thumbnails' fitted sizes, kept over the window's layout
};
