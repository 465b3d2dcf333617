#include "core/UserSettings.h"

#include "core/AppState.h"
#include "core/User.h"

void LoadUserSettings()
{
    app().currentUser = std::make_shared<User>();
}

void CheckUserSetup() {}
