// The main window's layout: the rules of MainLayout applied to the window's controls.
#include "mainwindow/ui/frmTree.h"

#include "core/ui/PlatformUi.h"
#include "records/ui/IndividualPage.h"

#include <QLayout>
#include <QResizeEvent>
#include <QScreen>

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
    applyGeometry();
    fmeSearch->show();
    fmeIndividual->resizePicture();
    HideSearch();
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
}
