#pragma once

#include <QString>
#include <optional>

// The animal record: one row of table tree held in memory. Texts hold the shown form ("'" where the
// file stores "$") except dbName, Colour, Breed, Sex and COI, which hold the text as stored. Dates
// are texts in the short date format, or "Unknown".
class Animal {
public:
    QString name;          // the full name, shown form
    QString dbName;        // the same name as stored: addresses the row
    QString Colour;
    QString Breed;
    QString Sex;           // "male", "female" or "undefined"
    QString SpeciesSex;    // the sex in the user's words
    QString DOB;
    QString Notes;
    QString PS;            // the sire's name
    QString PD;            // the dam's name
    QString Cage;
    QString Tag;
    bool Deceased = false;
    QString DateDeceased;
    bool Sold = false;
    QString CustomField1;
    QString CustomField2;
    QString CustomField3;
    QString CustomField4;
    QString CustomField5;
    QString CustomField6;
    QString CustomField7;
    QString CustomField8;
    QString CustomField9;
    QString CustomField10;
    QString CustomField11;
    QString CustomField12;
    QString Health;
    QString Journal;       // the single journal text of older files
    QString CallName;
    qint64 ID = 0;
    QString Age;           // computed when loaded
    QString Title;         // computed: the user's title that begins the name, or ""
    bool Breeder = false;
    bool Owner = false;
    bool Leased = false;
    QString Prefix;
    QString Suffix;
    QString COI;
    QString DateSold;
    QString TitleName;     // computed: prefix, name and suffix in one line
    QString picture;       // computed: full path of the slot 0 (pedigree) picture, or ""
    QString picture_1;
    QString picture_2;
    QString picture_3;
    QString picture_4;
    QString picture_5;
    QString picture_6;
    QString picture_7;
    QString picture_8;
    QString picture_9;
    // The labels of the pictures. A null text means no label was ever read (a picture without one
    // leaves the field as it was); "" is the label of a file named with "[]".
    QString picLabel;
    QString picLabel_1;
    QString picLabel_2;
    QString picLabel_3;
    QString picLabel_4;
    QString picLabel_5;
    QString picLabel_6;
    QString picLabel_7;
    QString picLabel_8;
    QString picLabel_9;

    bool operator==(const Animal&) const = default;

    // CustomField1 .. CustomField12 by number (1 to 12).
    QString& customField(int n);
    const QString& customField(int n) const;
    // picture .. picture_9 and picLabel .. picLabel_9 by slot (0 to 9).
    QString& pictureField(int slot);
    QString& picLabelField(int slot);

    // Loads the row of table tree whose name equals the encoded name, letter case ignored. When one
    // is found, currentAnimal becomes its name in shown form and the result is true. No row: false,
    // and the record is left exactly as it was. Several rows: the "Duplicate record error" box, then
    // the last of them (highest id) is loaded. Nothing else is ever reported.
    bool SetCurrentAnimal(QString& currentAnimal);
    bool SetCurrentAnimal(const QString& currentAnimal);
    // Loads the first row (lowest id) of that name, letter case ignored, and asks nothing: for
    // records read as a pointer moves (the hover card). No row: false, the record left as it was.
    bool LoadFirstByName(const QString& name);
    // Loads the row with that id as it is stored now, and asks nothing. No row: false, the record
    // left as it was. Throws AppError when the data file refuses the read.
    bool LoadById(qint64 id);
    // Empties every field, the computed ones included.
    void clearFields();

    // The file of the picture slot (0 to 9) of the animal in PictureFolder; empty when none.
    QString getSlotPicture(int slot) const;
    // The label of a picture's file name, read after its slot (core/PictureRenames.h); "[]" gives "".
    // Throws AppError (invalid argument) when the name has no label.
    static QString getPictureLabel(const QString& fileName);
    // The same label, or none when the name has none (an animal's load reads ten, mostly absent).
    static std::optional<QString> pictureLabelOf(const QString& fileName);

    // The text columns that updateField writes.
    enum class TextField { Notes, Health };

    // Writes the record to table tree; true when the row was written. Colour, breed, sire and dam
    // left empty become "Unknown" first (in the record itself). ReplaceAnimal true rewrites the
    // stored row with this record's ID and moves the sire and dam links of other animals from
    // oldAnimalName (the name it was loaded under) to the name, all in one transaction; false adds
    // a new row, and ID then becomes the new row's. A row that no longer exists, or that no longer
    // bears oldAnimalName (reported in a box of its own), is a failure. Once
    // written, a sold animal's soldstock row is kept in step (UpdateSoldStock). The current animal's
    // name then goes to the recent list. Failures are reported only when PromptOnError is true.
    bool save(bool ReplaceAnimal, const QString& oldAnimalName, bool PromptOnError);
    // Every tree row whose sire or dam is NameToBeChanged (letter case ignored) gets the record's
    // name there, in one transaction; then that name leaves the recent list. "" does nothing.
    // Throws AppError.
    void RenameAnimal(const QString& NameToBeChanged);
    // The age text of a tree row read by itself (dob, deceased, dateDeceased, sold, datesold), as
    // a loaded record's Age gives it, without loading the record and its pictures.
    static QString AgeOfRow(const class QSqlRecord& row);
    // Removes the row with this record's ID, logs the deletion when a row went, and offers the
    // animal's picture files for deletion. Failures are reported; false when the row could not be
    // removed (it stays, and so do its pictures).
    bool Delete();
    // Asks, file by file, whether to delete each picture of the animal (core/PictureRenames.h:
    // its name, then "(" digits ")"). The first failure is reported and ends the round.
    void DeletePictures();
    // Writes one text column of the row with this record's ID, the value encoded. Failures,
    // a row that no longer exists included, are reported.
    void updateField(TextField field, const QString& data);

    // The details text: lines ending in CR (the birth and age entry split by CR LF). shortText
    // leaves out the sire and dam. Empty while the main window's result list shows no name, and on
    // any error.
    QString Get_Awards(bool shortText) const;
    // The first of the user's titles that begins the name followed by a blank (letter case
    // ignored), trimmed; "" when none does.
    static QString GetTitle(const QString& animalName);

    // The statement that loads a row by name (its plan is checked not to scan the table).
    static QString loadStatement();

private:
    // Each of Colour, Breed, PS and PD that is empty becomes "Unknown".
    void SetUnknownDefaults();
    // One insert or update of the 32 written columns; reports its own failure (when asked) and
    // gives false. insertedId receives the id of a new row.
    bool WriteTreeRecord(bool ReplaceAnimal, bool PromptOnError, qint64& insertedId);
    // False when the row with this record's ID now bears another name than loadedName (shown form,
    // exact): a rename made elsewhere is never overwritten. A loadedName of "" is not checked.
    bool StoredNameUnchanged(const QString& loadedName) const;
    // The sire and dam links of other rows moved from oldName to name (no transaction of its own).
    void moveParentLinks(const QString& oldName);
    // Creates or refreshes the soldstock row of a sold animal; a recorded buyer and address stay.
    void UpdateSoldStock();
    void loadRow(const class QSqlRecord& row, QString& currentAnimal);
    // The age text of the record; "" when a date cannot be read or the age is out of range.
    QString GetAgeText() const;
    // A one-character numeric text gets a leading "0" (5 gives 05); any other text is unchanged.
    static QString PadNumber(const QString& text);
};
