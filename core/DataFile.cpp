#include "core/DataFile.h"

#include "core/AppState.h"
#include "core/Database.h"

void CloseDatabase()
{
    if (app().dbMain)
        app().dbMain->close();
    app().dbMain.reset();
}
