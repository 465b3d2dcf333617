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

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the window manager has framed the window its frame is unknown: allow for a title bar.
    QMargins frameMargins(window->geometry().left() - window->frameGeometry().left(),
                          window->geometry().top() - window->frameGeometry().top(),
                          window->frameGeometry().right() - window->geometry().right(),
                          window->frameGeometry().bottom() - window->geometry().bottom());
    if (frameMargins.isNull())
        frameMargins = QMargins(4, 30, 4, 4);
    QRect frame(QPoint(0, 0), window->size().grownBy(frameMargins));
    frame.moveCenter(area.center());
    // A window larger than the screen keeps its title bar and menus on it; the user may make it smaller.
    frame.moveTop(std::max(frame.top(), area.top()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    window->move(frame.topLeft());
}
