#include "core/ui/Form.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

bool UnloadForm(QWidget* form)
{
    if (!form)
        return true;
    form->setProperty("unloadFromCode", true);
    const bool closed = form->close();
    if (!closed)
        form->setProperty("unloadFromCode", false);
    return closed;
}

void UnloadAllForms()
{
    // A window's unload may run pending events and so delete other windows: hold weak pointers.
    QList<QPointer<QWidget>> forms;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        if (w->property("brevalonForm").toBool())
            forms.append(w);
    }
    for (const QPointer<QWidget>& w : forms) {
        if (w)
            UnloadForm(w);
    }
}

namespace {

// The window's frame, centred on centre and kept on the screen's free area.
void placeFrameAt(QWidget* window, const QPoint& centre, const QRect& area)
{
    // Before the window manager has framed the window its frame is unknown: allow for a title bar.
    QMargins frameMargins(window->geometry().left() - window->frameGeometry().left(),
                          window->geometry().top() - window->frameGeometry().top(),
                          window->frameGeometry().right() - window->geometry().right(),
                          window->frameGeometry().bottom() - window->geometry().bottom());
    if (frameMargins.isNull())
        frameMargins = QMargins(4, 30, 4, 4);
    QRect frame(QPoint(0, 0), window->size().grownBy(frameMargins));
    frame.moveCenter(centre);
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    // A window larger than the screen keeps its title bar and menus on it; the user may make it smaller.
    frame.moveTop(std::max(frame.top(), area.top()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    window->move(frame.topLeft());
}

} // namespace

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    placeFrameAt(window, area.center(), area);
}

void CentreOverMainWindow(QWidget* window)
{
    const QWidget* main = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window && w->isVisible() && w->objectName() == QLatin1String("frmTree"))
            main = w;
    }
    if (!main) {
        CentreOnScreen(window);
        return;
    }
    const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    placeFrameAt(window, main->frameGeometry().center(), screen->availableGeometry());
}
