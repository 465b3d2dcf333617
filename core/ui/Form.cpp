#include "core/ui/Form.h"

#include <QApplication>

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
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        if (w->property("brevalonForm").toBool())
            UnloadForm(w);
    }
}
