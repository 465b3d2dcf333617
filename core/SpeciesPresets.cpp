/*
 * Holds the fixed table of species the set-up wizard offers, each with its sex and parent words,
 * four day counts kept as text and a custom field name list drawn from five shared name sets.
 * Lookups compare the species text exactly, and SpeciesNames reads the same table, so the wizard's
 * list and the presets share one order. AssignAnimal may ask whether to suggest settings and then
 * hands back a copy of the preset. ChangeSpecies wraps it: when the current user has a first or
 * second custom name saved, two confirmations come first and every custom field is removed before
 * the preset is returned.
 */
#include "core/SpeciesPresets.h"

#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/SetupWizard.h"
#include "core/User.h"

namespace {

// Custom field names, padded to twelve.
QStringList names(QStringList list)
{
    // Pads with empty entries up to twelve, so that a set of eight names gains four empty ones; a
    // list that already holds twelve, as setR does, is returned as it came.
    while (list.size() < 12)
        list << QString();
    return list;
}

// The function-local static is built on the first call and lives for the whole run, so several
// presets can share this reference.
const QStringList& setA()
{
    static const QStringList s = names({"Ears", "Head", "Legs", "Eye Colour", "Under Colour", "Weight", "Line",
                                        "Nutritional Problems"});
    return s;
}

const QStringList& setR()
{
    static const QStringList s =
        names({"Registry Number", "Grand Champion Number", "Weight", "Ears", "Head", "Legs", "Eye Colour", "Line",
               "Best In Show", "Best Of Breed", "Best Opposite Breed", "Best Opposite In Show"});
    return s;
}

const QStringList& setD()
{
    static const QStringList s = names({"Eye Colour", "Eye PRA", "Chip Number", "Weight", "Bloodgroup",
                                        "Hip Dysplasia check Date", "HD result", "Tatoo", "Line",
                                        "Nutritional Problems"});
    return s;
}

const QStringList& setC()
{
    static const QStringList s = names({"Eye Colour", "Eye PRA", "Chip Number", "Weight", "Bloodgroup", "FIV", "Line",
                                        "Nutritional Problems"});
    return s;
}

const QStringList& setG()
{
    static const QStringList s =
        names({"Ears", "Head", "Legs", "Under Colour", "Weight", "Line", "Nutritional Problems"});
    return s;
}

// True only for a Yes; any other answer counts as a No.
bool ask(const QString& text, const QString& title)
{
    return MsgBox(text, Prompt::Buttons::YesNo, Prompt::Icon::None, title) == Prompt::Answer::Yes;
}

} // namespace

const QList<SpeciesPreset>& SpeciesPresets()
{
    // The columns are species, male, female, father, mother, gestation, nestBox, rebreed and wean,
    // followed by the name set. For example, Rabbit gives buck/doe, Sire/Dam and gestation "31".
    // The first row is the clearing entry, and its four empty day counts empty those boxes.
    static const QList<SpeciesPreset> presets = {
        {kClearSpeciesChoice, "male", "female", "Father", "Mother", "", "", "", "", setA()},
        {"Rabbit", "buck", "doe", "Sire", "Dam", "31", "29", "112", "56", setR()},
        {"Guinea Pig", "boar", "sow", "Sire", "Dam", "63", "60", "80", "40", setA()},
        {"Dog", "dog", "bitch", "Sire", "Dam", "63", "60", "100", "50", setD()},
        {"Cat", "male", "female", "Father", "Mother", "60", "55", "112", "56", setC()},
        {"Mouse", "buck", "doe", "Father", "Mother", "20", "19", "56", "28", setA()},
        {"Rat", "buck", "doe", "Father", "Mother", "20", "19", "56", "28", setA()},
        {"Chinchilla", "buck", "doe", "Father", "Mother", "111", "105", "140", "70", setA()},
        {"Horse", "stallion", "mare", "Father", "Mother", "340", "323", "336", "168", setA()},
        {"Goat", "buck", "doe", "Father", "Mother", "150", "143", "112", "56", setG()},
        {"Sheep", "buck", "ewe", "Ram", "Dam", "145", "138", "168", "84", setA()},
        {"Hamster", "buck", "doe", "Father", "Mother", "16", "15", "56", "28", setA()},
        {"Gerbil", "buck", "doe", "Father", "Mother", "21", "20", "56", "28", setA()},
        {"Pig", "boar", "sow", "Father", "Mother", "112", "106", "84", "42", setA()},
    };
    return presets;
}

const SpeciesPreset* FindSpeciesPreset(const QString& species)
{
    // A linear scan that compares exactly and is case-sensitive. The pointer it returns points
    // into the static list, so it stays valid for the rest of the run.
    for (const SpeciesPreset& preset : SpeciesPresets()) {
        if (preset.species == species)
            return &preset;
    }
    return nullptr;
}

QStringList CountryNames()
{
    return {"Australia",   "Belize",       "Canada",   "Carribean",      "Ireland",       "Jamacia",  "New Zealand",
            "Phillipeans", "South Africa", "Trinidad", "United Kingdom", "United States", "Zimbabwe"};
}

QStringList SpeciesNames()
{
    QStringList list;
    // Taken from the preset table in its own order, so an index into this list matches the same
    // entry of SpeciesPresets.
    for (const SpeciesPreset& preset : SpeciesPresets())
        list << preset.species;
    return list;
}

QStringList WeightMeasures()
{
    return {"kilograms", "grams", "stones", "pounds & ounces", "ounces"};
}

std::optional<SpeciesPreset> AssignAnimal(const QString& species, bool customNamesFilled)
{
    const SpeciesPreset* preset = FindSpeciesPreset(species);
    // Text that is not in the table gives nullopt before any question is asked.
    if (!preset)
        return std::nullopt;
    // The question is skipped for the clearing entry and when a custom name box already holds
    // text; in both cases the preset is returned at once.
    if (species != kClearSpeciesChoice && !customNamesFilled &&
        !ask(QStringLiteral("Would you like the program to suggest settings for ") + species +
                 QStringLiteral("s?\r\nYou can still edit them before saving."),
             QStringLiteral("Settings")))
        return std::nullopt;
    return *preset;
}

std::optional<SpeciesPreset> ChangeSpecies(const QString& species, bool customNamesFilled)
{
    const User* user = app().currentUser.get();
    // Only the first two custom names are checked. With no user, or with both of them empty, no
    // confirmation is shown and nothing is removed.
    if (!user || (user->CustomName1.isEmpty() && user->CustomName2.isEmpty()))
        return AssignAnimal(species, customNamesFilled);

    const QString title = QStringLiteral("Clear Custom Fields");
    if (!ask(QStringLiteral("Are you sure you want to clear custom field names for ") + user->Animaltype +
                 QStringLiteral(" that you have saved previously?"),
             title))
        return std::nullopt;
    if (!ask(QStringLiteral("This action will remove your custom field names and also permanently delete all previous "
                            "custom field information for all records in this database. \r\n"
                            "Are you sure you want to proceed?"),
             title))
        return std::nullopt;
    // The preset is taken before the removal, so any question that AssignAnimal asks comes before
    // the data is deleted.
    std::optional<SpeciesPreset> preset = AssignAnimal(species, customNamesFilled);
    try {
        RemoveCustomFields(QStringLiteral("all"), QString());
    } catch (const AppError& e) {
        // The custom fields stay as they were, and so do the boxes: a preset saved over names
        // whose values were kept would label the old values with new names.
        ReportError(e, QStringLiteral("Clear Custom Fields "));
        return std::nullopt;
    }
    // Reached only after both confirmations and a removal that threw nothing.
    return preset;
}
