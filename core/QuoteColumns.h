#pragma once

#include <QString>

// Which stored text columns keep every "'" as "$" (EncodeQuote): exactly those whose own editor
// writes them so. Every other column holds its text as typed, so an importer, export or search that
// coded or decoded it would change the value. Table and column names compare in any letter case.
//
// tree: name, ps, pd, tag, picture, callname, customField1..12, notes, health, journal, prefix, suffix
// contacts: name, address, notes
// Breeding: Breed, Boar, Sow, NumBoars, NumSows, Stillborn, Colour (the mating's notes)
// soldstock: Dam, Offspring, DOB, Breed, Colour, SoldTo, Sire, Address
// vaccinations: name, vaccination; weights: name, weightTime, weight; journal: journalNote
// print: name; shows: every text; expenditure: name, details, category; reminders: reminder
bool CarriesQuoteCode(const QString& table, const QString& column);

// The value as the column stores it: coded where the column carries the code, else unchanged.
QString StoredForColumn(const QString& table, const QString& column, const QString& typed);
// The value as it was typed: decoded where the column carries the code, else unchanged. A value of
// an older file that coded another column stays as it is.
QString ShownFromColumn(const QString& table, const QString& column, const QString& stored);
