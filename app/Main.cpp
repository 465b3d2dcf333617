/*
 * Starts a run: takes the single-instance lock, sets prompting, the command line and window hooks,
 * then shows the splash window.
 */
#include "app/Main.h"

#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFileLock.h"
#include "core/Startup.h"
#include "core/ui/WidgetPrompt.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/ui/frmSplash.h"

#include <QCoreApplication>

bool Main()
{
    // Static, so the lock stays held after Main returns.
    static std::unique_ptr<FileLock> instanceLock;
    instanceLock = AcquireSingleInstanceLock();
    if (!instanceLock)
        return false;
    app().setPrompt(std::make_unique<WidgetPrompt>());
    SetCommandLine(QCoreApplication::arguments().value(1));
    InstallUiHooks();
    CheckScreenResolution();
    frmSplash::instance()->show();
    return true;
}
