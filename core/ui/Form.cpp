#include "core/ui/Form.h"

#include "core/ui/WindowPlace.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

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

int WindowDepth(const QWidget* w)
{
    int depth = 0;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        depth += p->isWindow() ? 1 : 0;
    return depth;
}

void UnloadAllForms()
{
    // A window's unload may run pending events and so delete other windows: hold weak pointers.
    QList<QPointer<QWidget>> forms;
    auto widgets = QApplication::topLevelWidgets();
    // The child windows first: each closes in front of the window it stands over, none handed on.
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return WindowDepth(a) > WindowDepth(b); });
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

bool isForm(const QWidget* w)
{
    return w && w->property("brevalonForm").toBool();
}

QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmTree") && isForm(w))
            return w;
    }
    return nullptr;
}

// Makes window the child window of parent (null: a window of its own), as it was shown.
void giveParent(QWidget* window, QWidget* parent)
{
    if (window->parentWidget() == parent)
        return;
    const bool shown = window->isVisible();
    const Qt::WindowStates state = window->windowState();
    window->setParent(parent, window->windowFlags()); // hides it
    // Qt names the transient parent as it makes the window's surface; a window it had made keeps
    // the old one unless told.
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(parent ? parent->window()->windowHandle() : nullptr);
    window->setWindowState(state);
    if (!shown)
        return;
    // Shown again where it was, without taking the keyboard from the window the user works in
    // (some platforms activate every window that shows).
    QPointer<QWidget> active = QApplication::activeWindow();
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    if (active && active != window && active->isVisible())
        active->activateWindow();
}

} // namespace

QWidget* WindowOpener()
{
    // The window a question stands over opens a window asked for from the question.
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget()) {
        if (w->isWindow() && w->isVisible() && isForm(w))
            return w;
    }
    return mainWindow();
}

void AdoptWindows(QWidget* main)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        // A window on show has to be shown again for its new parent: only where nothing else
        // keeps it above the main window (on X11 the window manager stacks the newest window, and
        // the wizard keeps itself on top).
        if (w != main && !w->parentWidget() && isForm(w) && (OnWayland() || !w->isVisible()))
            giveParent(w, main);
    }
}

void HandOverChildWindows(QWidget* going)
{
    QWidget* heir = going->parentWidget() ? going->parentWidget()->window() : nullptr;
    if (!heir)
        heir = mainWindow();
    if (heir == going)
        heir = nullptr;
    const auto children = going->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (w->isWindow() && isForm(w))
            giveParent(w, heir);
    }
}

void ShowInFront(QWidget* window)
{
    if (!window)
        return;
    if (OnWayland()) {
        // Shown again as the child of the window it is asked from: the compositor puts it above
        // that one. Never under a window of its own, which would make a circle.
        QWidget* opener = WindowOpener();
        bool own = false;
        for (const QWidget* w = opener; w; w = w->parentWidget())
            own = own || w == window;
        if (opener && !own && window->parentWidget() != opener)
            giveParent(window, opener);
    }
    BringForward(window);
}

void BringForward(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    // Both do nothing on Wayland, where the window's parent keeps it in front.
    window->raise();
    window->activateWindow();
}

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
