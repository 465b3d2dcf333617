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
    QString Prefix;   // the title list: titles separated by ","
};
