#pragma once

// Loading the settings row of the open data file into app().currentUser, and the check that sends
// the user to the set-up wizard when essential settings are missing.

// Puts a new, empty User into app().currentUser. Reading the settings row comes with the User record.
void LoadUserSettings();
// Does nothing yet: the set-up wizard it opens is not there.
void CheckUserSetup();
