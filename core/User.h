#pragma once

#include <QString>

// The user settings of the open data file (the settings row). Filled by the settings loader.
class User {
public:
    QString Male;     // the word for a male
    QString Female;   // the word for a female
    QString Country;  // English name of the user's country ("United States", "United Kingdom", ...)
    // The names of the twelve custom fields of animal records; empty: field not used.
    QString CustomName1, CustomName2, CustomName3, CustomName4, CustomName5, CustomName6;
    QString CustomName7, CustomName8, CustomName9, CustomName10, CustomName11, CustomName12;
};
