#pragma once

#include <QSqlRecord>
#include <QStringList>

class User;

// Loading the settings row of the open data file into app().currentUser, and the check that sends
// the user to the set-up wizard when essential settings are missing.

// Puts a new User into app().currentUser and fills it from the settings row (ID 1) of app().dbMain.
// Never reports anything: without an open file or a row every field stays empty or 0, and a value
// that cannot be read (NULL, missing column, a day count out of the 16-bit range) leaves only its
// own field empty or 0. Also sets app().imagesFolder.
void LoadUserSettings();
// The fields of a user read from one settings row, as LoadUserSettings reads them.
void ReadUserSettings(User& user, const QSqlRecord& row);

// An empty country takes the English country name of the user's default locale (in memory only; a
// failing locale lookup throws AppError to the caller). When the breeder name, the male or female
// word, the animal word or the weight measure is empty, shows the set-up wizard with those boxes
// marked and then the box "Error" that asks to fill them.
void CheckUserSetup();
// The wizard's boxes of the essential settings that are empty, in the order the check names them:
// "txtBreeder", "txtMale", "txtFemale", "cboAnimal", "cboWeightMeasure".
// The set-up wizard's boxes the program needs filled, by control name; the wizard's red labels.
QStringList RequiredSetupBoxes();
QStringList MissingSetupBoxes(const User& user);
