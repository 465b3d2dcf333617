#pragma once

#include <QString>

// The user settings of the open data file: the one rozozodu row with ID 1. Fields that the set-up
// wizard stores through EncodeQuote keep their stored form ("$" for "'") here, except Stud, which
// is decoded on loading; the windows that show the others decode them themselves.
class User {
public:
    QString Stud;        // business or farm name (decoded)
    QString BreedName;   // owner's or breeder's name (stored form)
    QString Email;
    QString PhoneNum;
    QString StudNum;     // stud or farm number
    QString Animaltype;  // the animal word
    QString Male;        // the word for a male
    QString Female;      // the word for a female
    QString Father;      // the word for a father
    QString Mother;      // the word for a mother
    // Day counts. They load as 16-bit values: anything outside -32768..32767 loads as 0.
    int Gestation = 0;   // mating to birth
    int NestBox = 0;     // mating to preparing the nest box
    int Rebreed = 0;     // birth to rebreeding
    int Wean = 0;        // birth to weaning
    int Tag = 0;         // birth to tagging or banding
    QString Country;     // English name of the user's country ("United States", "United Kingdom", ...)
    QString CustomerDetail; // a further line of the breeder's details (stored form)
    // Names of the twelve custom fields of animal records, trimmed of blanks; empty: not used.
    QString CustomName1;
    QString CustomName2;
    QString CustomName3;
    QString CustomName4;
    QString CustomName5;
    QString CustomName6;
    QString CustomName7;
    QString CustomName8;
    QString CustomName9;
    QString CustomName10;
    QString CustomName11;
    QString CustomName12;
    QString Organisation;   // registration association
    QString Reminders;      // memo text kept in the row
    QString Prefix;         // the title list: titles separated by ","
    QString WeightMeasure;  // "kilograms", "grams", ...
    QString Version;        // the program version stamped into the file
    int AutoUpdate = 0;     // the wizard's automatic-update check box

    // CustomName1 .. CustomName12 by number; n outside 1..12 gives empty text (and setting it does nothing).
    QString customName(int n) const;
    void setCustomName(int n, const QString& name);

    // Writes Prefix to the settings row of the open data file, every character unchanged. A failure
    // shows "Add new prefix to collection failed" and leaves the row's title list as it was.
    void savePrefixes();
};

// The settings of the open data file, or empty settings while none are loaded.
const User& CurrentUserSettings();
