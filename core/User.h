#pragma once

#include <QString>

// The user settings of the open data file (the settings row). Filled by the settings loader.
class User {
public:
    QString Male;     // the word for a male
    QString Female;   // the word for a female
    QString Country;  // English name of the user's country ("United States", "United Kingdom", ...)
    QString Animaltype; // the animal word: the kind of animal kept
    int NestBox = 0;     // mating to preparing the nest box
    int Rebreed = 0;     // birth to rebreeding
    int Wean = 0;        // birth to weaning
    int Tag = 0;         // birth to tagging or banding
};
