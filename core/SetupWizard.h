#pragma once

#include "core/Numbers.h"

#include <QString>
#include <QStringList>
#include <optional>

class AppError;
class User;

// The settings the set-up wizard edits, as its boxes hold them (apostrophes as typed, day counts
// as text).
struct SetupValues {
    QString stud;          // txtStud
    QString breeder;       // txtBreeder
    QString email;         // txtEmail
    QString phone;         // txtPhoneNum
    QString studNum;       // txtStudNum
    QString animal;        // cboAnimal
    QString male;          // txtMale
    QString female;        // txtFemale
    QString father;        // txtFather
    QString mother;        // txtMother
    QString gestation;     // txtGestation
    QString nestBox;       // txtNestBox
    QString rebreed;       // txtRebreed
    QString wean;          // txtWean
    QString tag;           // txtTag
    QString country;       // cboCountry
    QString customDetail;  // txtCustomDetail, the pedigree corner
    QStringList customNames = QStringList(12); // txtCustomName1 .. txtCustomName12
    QString organisation;  // txtOrganisation
    QString weightMeasure; // cboWeightMeasure
    bool autoUpdate = false; // chkAutoUpdate

    friend bool operator==(const SetupValues&, const SetupValues&) = default;
};

// The boxes as the wizard's load fills them from the settings: the breeder, stud, pedigree corner
// and custom field names with their stored "$" shown as "'", day counts as whole-number text, and
// an empty pedigree corner replaced by GetPedigreeLabel.
SetupValues SetupValuesFromUser(const User& user);

// The default pedigree corner text: "Phone: " & phone, "Stud Number: " & studNum (each followed
// by CR LF) and "Email: " & email, each only when it has 2 or more characters.
QString GetPedigreeLabel(const QString& phone, const QString& studNum, const QString& email);

// A day count box as a number of days: a whole number from 0 to 32767 read by the one reader of
// numbers (the desktop's digits; blanks around it allowed). nullopt when it is refused or empty.
std::optional<int> DayCount(const QString& text, const QString& boxName = QString());
// Each non-empty day-count box that does not read, as the reader says it (naming the box), CR LF
// ended; empty when the five can be saved. An empty box takes its default.
QString DayCountProblems(const SetupValues& values);
// A day-count box by the words beside it ("Gestation Period"): 0 to 32767 whole days.
NumberBox DayCountBox(const QString& boxName);

// Before a save: empty species and parent words become "Animal", "male", "female", "Father",
// "Mother"; a gestation that DayCount refuses becomes "71" and the other four day counts "0"; a
// usable day count is written back as its whole number; an empty pedigree corner gets
// GetPedigreeLabel. Country, weight measure, personal details and custom field names stay as they
// are.
void FillDefaultSettings(SetupValues& values);

// Writes the settings row (ID 1) of the open data file in one statement and copies the values into
// app().currentUser, then rebuilds the title list from it. fileName is the data file the values
// belong to: when another file (or none) is open, nothing is written. The title list and the
// reminder text of the row are left as they are. Day counts must have passed FillDefaultSettings.
// Throws AppError (nothing written then).
void SaveSettingsToFile(const SetupValues& values, const QString& fileName);

