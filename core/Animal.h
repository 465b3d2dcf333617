#pragma once

#include <QString>

// The animal record: one row of table tree. Filled by the animal loader.
class Animal {
public:
    QString name; // shown form

    // Removes the animal from the data file. Comes with the rest of the record's operations.
    void Delete() {}
};
