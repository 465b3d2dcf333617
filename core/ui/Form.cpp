#include "core/ui/Form.h"

#include <QApplication>
#include <QScreen>
#include <QPointer>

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
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
