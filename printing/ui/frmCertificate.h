#pragma once

#include "core/ui/Form.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

class CertificatePage;
struct PageItem;
class frmCertificate;
void UnloadCertificateEditor();

// The drawing surface of the certificate page: the page at 15 twips a pixel with the drag outline
// on top. Its own mouse handling drags the page's items.
class CertificateCanvas : public QWidget {
    Q_OBJECT
public:
    explicit CertificateCanvas(frmCertificate* page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    frmCertificate* m_form;
};

// The certificate page shown for placing by hand: the user drags texts, connectors and the picture
// box, retypes or hides texts through the right-click menu, and sends the page back to the
// designer's preview. Every change is made on the designer's page object and marks its layout
// changed, so a layout saved meanwhile stores it and every close asks about it; closing this
// window without sending the page back drops the page.
class frmCertificate : public Form<QWidget, frmCertificate> {
    Q_OBJECT
public:
    frmCertificate();
    ~frmCertificate() override;

    static constexpr int kTwipsPerPixel = 15;

    // The item last chosen by a right click (or any click on a connector), by its place in the
    // page's order; -1 for none.
    int CurrentControl = -1;
    // Where the pointer went down inside the item last pressed, in twips.
    int grabX = 0;
    int grabY = 0;

    QScrollArea* scroller;
    CertificateCanvas* canvas;
    QPushButton* cmdUpdate;
    QPushButton* cmdTips;
    QMenu* mnuOptions;
    QAction* mnuEdit;
    QAction* mnuHide;

    // The designer's page being edited; nullptr when there is none.
    CertificatePage* page() const;
    // Draws the page again after a change.
    void refreshPage();
    // The image the canvas shows (the page as the renderer draws it, before the drag outline).
    const QImage& pageImage() const { return m_image; }

    // The item under a point of the page (twips) that takes the mouse, the later in page order
    // winning; -1 for none.
    int itemAt(const QPoint& twips) const;
    static bool takesMouse(const PageItem& item);
    static bool hasMenu(const PageItem& item);

    void mnuEdit_Click();
    void mnuHide_Click();
    void cmdTips_Click();
    // Hides the page and redraws the designer's preview from it.
    void cmdUpdate_Click();
    // Marks the designer's layout changed at once, as each change is made on its page.
    void noteChange();

protected:
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;

private:
    friend class CertificateCanvas;
    friend void UnloadCertificateEditor();
    void pressAt(const QPoint& pixel, Qt::MouseButton button, const QPoint& global);
    void moveTo(const QPoint& pixel);
    void releaseAt(const QPoint& pixel);

    QImage m_image;
    int m_dragging = -1;      // the item being dragged
    QRect m_outline;          // the drag outline in pixels
    bool m_closing = false;
};

// The text editor of the certificate page: retypes the text of the page's current item for this
// printout only.
class frmAddText : public Form<QWidget, frmAddText> {
    Q_OBJECT
public:
    frmAddText();

    QLabel* lblDirections;
    QPlainTextEdit* txtAddText;
    QPushButton* cmdSave;

    void cmdSave_Click();

protected:
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
};

// Shows the designer's page for placing by hand (the designer has put the layout's fonts on it).
void ShowCertificateEditor();
// Unloads the page window and its text editor without a question (the designer drops the page).
void UnloadCertificateEditor();
