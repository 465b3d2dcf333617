#pragma once

#include <QString>

// The user settings of the open data file (the settings row). Filled by the settings loader.
class User {
public:
    QString Animaltype; // the animal word: the kind of animal kept
};
