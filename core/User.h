#pragma once

#include <QString>

// The user settings of the open data file (the settings row). Filled by the settings loader.
class User {
public:
    QString Male;     // the word for a male
    QString Female;   // the word for a female
    QString Country;  // English name of the user's country ("United States", "United Kingdom", ...)
    QString Animaltype; // the animal word: the kind of animal kept
    QString Father;   // the word for a father
    QString Mother;   // the word for a mother
    QString CustomName1, CustomName2, CustomName3, CustomName4, CustomName5, CustomName6, CustomName7, CustomName8, CustomName9, CustomName10, CustomName11, CustomName12; // names of the custom fields of an animal; "" for a field not used
    QString Prefix;   // the title list: titles separated by ","
};
