#include "core/ui/Form.h"

#include "core/ui/WindowPlace.h"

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
    window->move(FrameInside(window->size(), FrameMargins(window), centre, area).topLeft());
}

// The program's main window when it shows (other than window itself).
const QWidget* shownMainWindow(const QWidget* window)
{
    const QWidget* main = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window && w->isVisible() && w->objectName() == QLatin1String("frmTree"))
            main = w;
    }
    return main;
}

} // namespace

void CentreOnScreen(QWidget* window)
{
    // On the monitor the user works on: the main window's, not the primary one.
    const QWidget* main = shownMainWindow(window);
    const QRect area = AvailableArea(main ? main : window);
    if (area.isEmpty())
        return;
    placeFrameAt(window, area.center(), area);
}

void CentreOverMainWindow(QWidget* window)
{
    const QWidget* main = shownMainWindow(window);
    if (!main) {
        CentreOnScreen(window);
        return;
    }
    const QRect area = AvailableArea(main);
    if (area.isEmpty())
        return;
    placeFrameAt(window, main->frameGeometry().center(), area);
}
