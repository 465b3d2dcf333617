#include "core/ui/UiHooks.h"

#include "core/AppEvents.h"
#include "core/ui/Form.h"
#include "mainwindow/ui/frmTree.h"

#include <QApplication>

void InstallUiHooks()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AppEvents& ev = appEvents();
    QObject::connect(&ev, &AppEvents::showRecentList, &ev,
                     [](const QStringList& names) { frmTree::instance()->ShowRecentList(names); });
    QObject::connect(&ev, &AppEvents::unloadAllWindows, &ev, [] { UnloadAllForms(); });
    QObject::connect(&ev, &AppEvents::closeWindowByCaption, &ev, [](const QString& caption) {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* w : widgets) {
            if (w->property("brevalonForm").toBool() && w->windowTitle() == caption) {
                UnloadForm(w);
                return;
            }
        }
    });
}
