/*
 * Returns the main data file's connection, throwing AppError when there is none or it is closed.
 */
#include "core/CurrentDatabase.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"

Database& CurrentDatabase()
{
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    return *db;
}
