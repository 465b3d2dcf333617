/*
 * Maps the twelve custom-name fields to numbers through a table of member pointers, writes the
 * title list back to the settings row, and hands out the loaded settings or a shared empty User.
 */
#include "core/User.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "core/Schema.h"

namespace {
// Entry n-1 points at CustomNameN, so both accessors check 1..12 before indexing.
QString User::*const kCustomNames[12] = {&User::CustomName1,  &User::CustomName2,  &User::CustomName3,
                                         &User::CustomName4,  &User::CustomName5,  &User::CustomName6,
                                         &User::CustomName7,  &User::CustomName8,  &User::CustomName9,
                                         &User::CustomName10, &User::CustomName11, &User::CustomName12};
} // namespace

QString User::customName(int n) const
{
    return n >= 1 && n <= 12 ? this->*kCustomNames[n - 1] : QString();
}

void User::setCustomName(int n, const QString& name)
{
    if (n >= 1 && n <= 12)
        this->*kCustomNames[n - 1] = name;
}

void User::savePrefixes()
{
    try {
        Database* db = &CurrentDatabase();
        const int changed = db->exec(QStringLiteral("UPDATE rozozodu SET fldPrefix = ? WHERE ID = ?"),
                                     {Prefix, Schema::kSettingsRowId});
        // Without the settings row nothing was stored: a failure, not a success.
        if (changed != 1)
            throw AppError(ErrorNumber::Database, QStringLiteral("No settings row."));
    } catch (const AppError&) {
        // Any AppError thrown in the try block, including the no-row case, ends here and never
        // reaches the caller.
        MsgBox(QStringLiteral("Add new prefix to collection failed"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("Error"));
    }
}

const User& CurrentUserSettings()
{
    // One default User lives for the whole program, so the returned reference stays valid.
    static const User none;
    return app().currentUser ? *app().currentUser : none;
}
