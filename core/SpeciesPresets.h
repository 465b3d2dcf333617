#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The species the set-up wizard offers, with the words, day counts and custom field names each
// fills in, and the wizard's other choice lists.

struct SpeciesPreset {
    QString species;
    QString male;
    QString female;
    QString father;
    QString mother;
    // Day counts as the boxes get them; empty empties the box.
    QString gestation;
    QString nestBox;
    QString rebreed;
    QString wean;
    QStringList customNames; // always twelve entries, "" where a field is unnamed
};

// The first entry of the species list: general words, no day counts, and an empty species box.
inline const QString kClearSpeciesChoice = QStringLiteral("[Clear previous choice]");

// One preset per entry of the species list, in its order.
const QList<SpeciesPreset>& SpeciesPresets();
// The preset of exactly that species text (letter case included), or nullptr.
const SpeciesPreset* FindSpeciesPreset(const QString& species);

// The entries of the wizard's lists, in order.
QStringList CountryNames();
QStringList SpeciesNames();
QStringList WeightMeasures();

// The preset question for a species chosen from the list. customNamesFilled: some custom field
// name box of the wizard holds text; then, and for the clearing entry, nothing is asked. Gives the
// preset to write into the boxes, or nullopt when the user says No (or the text has no preset).
std::optional<SpeciesPreset> AssignAnimal(const QString& species, bool customNamesFilled);

// A species chosen from the wizard's list. When the open file's settings name a first or second
// custom field, two confirmations come first; after both, the preset is taken as AssignAnimal
// does and the custom field names and values of every animal are removed from the file. Gives the
// preset to write into the boxes, or nullopt when nothing is to change (a No, or a removal that
// failed and was reported).
std::optional<SpeciesPreset> ChangeSpecies(const QString& species, bool customNamesFilled);
