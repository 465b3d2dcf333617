// The main window's layout: the rules of MainLayout applied to the window's controls.
#include "mainwindow/ui/frmTree.h"

#include "core/ControlPlaces.h"
#include "core/ui/PageScroll.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowPlace.h"
#include "records/ui/IndividualPage.h"

#include <QApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

WindowTwips frmTree::windowTwips() const
{
    if (layout())
        layout()->activate(); // the client area follows the window before the window is shown
    const QSize inner = centralWidget()->size();
    const QSize outer = frameGeometry().size();
    return {PixelsToTwips(inner.width()), PixelsToTwips(inner.height()), PixelsToTwips(outer.width()),
            PixelsToTwips(outer.height())};
}

void frmTree::setTwips(const QString& name, const TwipRect& rect)
{
    m_geometry[name] = rect;
    moveControl(name, rect);
}

void frmTree::moveControl(const QString& name, const TwipRect& rect)
{
    QWidget* w = m_controls.value(name);
    if (!w)
        return;
    QRect px = TwipsToPixels(rect).normalized();
    if (PageScrollOf(w)) {
        // The room is what of the frame lies in the window; the search pane's strip stays over its
        // right edge.
        QRect room = px;
        room.setBottom(std::min(room.bottom(), centralWidget()->height() - 1));
        SetPageRoom(w, room, TwipsToPixels({0, 0, MainLayout::kPaneVisibleStrip, 0}).width());
        return;
    }
    if (const auto* frame = qobject_cast<QFrame*>(w); frame && frame->frameShape() == QFrame::HLine)
        px.setHeight(qMax(px.height(), 1)); // a line has no height of its own
    w->setGeometry(TextFitted(w, px));
}

void frmTree::applyGeometry()
{
    for (auto it = m_geometry.cbegin(); it != m_geometry.cend(); ++it)
        moveControl(it.key(), it.value());
}

void frmTree::layoutWindow()
{
    MainLayout::resizeWindow(m_geometry, windowTwips(), recentMode());
    fitLetterFonts();
    applyGeometry();
    fmeSearch->show();
    fmeIndividual->resizePicture();
    HideSearch();
}

// A desktop font taller than the letters' step (a large font, a short window) is drawn as large as
// the step allows, so that the letters do not lie over each other.
void frmTree::fitLetterFonts()
{
    int step = 0;
    for (int i = 1; i < lblLetter.size(); ++i) {
        const TwipRect a = m_geometry.value(ControlName(QStringLiteral("lblLetter"), i - 1));
        const TwipRect b = m_geometry.value(ControlName(QStringLiteral("lblLetter"), i));
        const int gap = TwipsToPixels({0, 0, 0, std::abs(b.top - a.top)}).height();
        if (a.left == b.left && gap > 0 && (step == 0 || gap < step))
            step = gap;
    }
    if (lblLetter.isEmpty())
        return;
    // The letters' own font, as they were made.
    if (!lblLetter[0]->property("designFont").isValid())
        lblLetter[0]->setProperty("designFont", lblLetter[0]->font());
    QFont font = lblLetter[0]->property("designFont").value<QFont>();
    font.setBold(false);
    for (int size = step; step > 0 && size > 6 && QFontMetrics(font).height() > step; --size)
        font.setPixelSize(size);
    for (QLabel* letter : std::as_const(lblLetter)) {
        QFont f = font;
        f.setBold(letter->font().bold()); // the letter under the pointer
        letter->setFont(f);
    }
}

void frmTree::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutWindow();
}

void frmTree::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
    // A compositor ignores the place asked for and Qt does not know its panel: a main window of the
    // design's size that does not fit (scale 2, 150 %) would run past the screen's bottom, so the
    // compositor is asked to fit it.
    const QRect area = AvailableArea(this);
    const QMargins frame = FrameMargins(this);
    const QSize design = designSize().grownBy(frame);
    if (OnWayland() && (design.width() > area.width() || design.height() > area.height())) {
        const qreal ratio = devicePixelRatioF();
        if (qFuzzyCompare(ratio, std::nearbyint(ratio))) {
            setWindowState(windowState() | Qt::WindowMaximized);
        } else {
            // Qt 6.4 rounds a maximised window of a fractional scale (QT_SCALE_FACTOR=1.5) a pixel
            // past the compositor's size, which ends the program's connection: the window is made
            // to fit instead, with room kept for a panel Qt does not know of.
            constexpr int kPanel = 48;
            resize(size().boundedTo(ClientRoom(area.adjusted(0, 0, 0, -kPanel), frame)));
        }
    }
    // The windows made before it (the set-up wizard at the first run) stand above it once it shows.
    QTimer::singleShot(0, this, [this] { AdoptWindows(this); });
}
