#pragma once

#include "core/Numbers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Animal;
class User;

// What the editor windows show for an animal record, and the animal editor's widget-free texts.

// One write of ShowAnimalOnForm: a control addressed by name and the value it gets.
struct AnimalFormValue {
    enum class Kind {
        Text,          // the control's text
        Flag,          // a check box: ticked when flag is true, else clear
        ClearThenFlag, // a check box: cleared first, then ticked when flag is true
        DeceasedDate,  // txtDateDeceased: given text and shown while chkDeceased is ticked, else hidden
        SoldDate,      // txtDateSold: given text; it and lblDateSold shown as chkSold says
    };
    Kind kind = Kind::Text;
    QString control;
    QString text;
    bool flag = false;
};

// The writes for one animal in the order they must run: a check box's own handling runs when it is
// written, so the sale date follows Sold and the deceased date is settled before Deceased.
QList<AnimalFormValue> AnimalFormValues(const Animal& animal);

// The hint shown over the custom-field frames while the user has named neither of the first two
// custom fields; animalWord is the user's animal word as stored.
bool CustomFieldHintShown(const User& user);
QString CustomFieldHintText(const QString& animalWord);

// ---- Saving the animal editor ------------------------------------------------------------------

// Why a name is refused: the first character of \ / : ? < > | and the double quote that it holds,
// "set of characters comprised only of numbers" for a name that reads as a number (1234, 12.5),
// "line break", "tab", "control character" or "character that cannot be stored" for a name that
// NameControlProblem refuses; empty when the name is acceptable ("#1234" is).
QString checkIllegalChr(const QString& name);

// The check of a date box: true when the text is empty or exactly "Unknown" (both are rewritten
// to the no-date marker "01/01/1925") or reads as a date in the short date format.
bool ValidateDateText(QString& text);

// A column that holds an animal's name as stored.
struct AnimalNameColumn {
    QString table;
    QString column;
};
// Every column outside the journal (which refers to the animal by id) that names an animal, in
// the order a rename updates them; tree's own name column is renamed by Animal::save.
const QList<AnimalNameColumn>& AnimalNameColumns();

// Sets column to newName in every row where it equals oldName (stored forms, letter case
// ignored). Throws AppError; the caller holds the transaction.
void ReplaceRecordName(const QString& table, const QString& field, const QString& oldName, const QString& newName);
// Copies the treatments of fromName to toName (stored forms): due date, treatment and done mark
// kept, in their order. Returns the number copied; throws AppError.
int CopyTreatments(const QString& fromName, const QString& toName);

// What a save of the editor carries beyond the row itself.
enum class NameCarry {
    None,
    Rename,         // the loaded animal renamed: every name column, then its picture files
    CopyTreatments, // a new record made from the loaded one: the treatments copied to it
};

// Writes the editor's record: the carried names and the row (Animal::save with saveAsEdit and
// oldName, shown form) in one transaction, so that a failure changes nothing. A failure of the
// carrying is reported here, one of the row by Animal::save. A rename carries the stored picture
// names along; after the commit the picture files follow (core/PictureRenames.h: a crash in between
// is finished at the next start); a file that cannot be renamed is reported and keeps its name.
// True when written; the change is then announced (AppEvents::animalRenamedOrDeleted).
bool SaveEditedAnimal(Animal& record, bool saveAsEdit, const QString& oldName, NameCarry carry);

// Renames the pictures of oldName in dataFolder "my pics/" (core/PictureRenames.h says which are
// its) to newName followed by the rest of the name from the "(" on. A file is never replaced.
// Returns the files (names without folder) that could not be renamed.
QStringList renamePictures(const QString& oldName, const QString& newName);

// ---- Age estimate ------------------------------------------------------------------------------

// today - (years x 365 + months x 30 + weeks x 7) days; none when the day count leaves the signed
// 16-bit range (at any step of its computation).
std::optional<QDate> CalcDOB(int years, int months, int weeks, const QDate& today);
// CalcDOB from the three texts of the estimate boxes (years, months, weeks), each a whole number
// of 0 or more in the desktop's digits; an empty box is 0. With no date, the problem: the first
// box refused by the one reader of numbers, or the age past the 16-bit day count.
struct AgeEstimate {
    std::optional<QDate> dob;
    QString problem;
};
// The three boxes: years, months and weeks, each up to the 16-bit day count on its own.
QList<NumberBox> AgeBoxes();
AgeEstimate EstimateDOB(const QString& years, const QString& months, const QString& weeks, const QDate& today);

// ---- Cage and tag list -------------------------------------------------------------------------

// The orders of the cage list, as its option buttons number them.
enum class CageOrder { Cage = 0, Tag = 1, All = 2, Names = 3 };

struct CageListRow {
    QString line; // cage, tab, name without its title, and "  (tag)" when there is a tag
    qint64 id = 0;
    QString name; // as stored
    QString key;  // the stored value the order sorts by: cage, tag or name ("" for All)
};

// One line of the cage list from the stored values (a NULL cage gives an empty text before the tab).
QString CageLine(const QString& cage, const QString& storedName, const QString& tag);
// The lines of the cage list: Cage and Names list the animals whose cage is not NULL, ordered by
// cage or by name; Tag those with a tag, by tag; All every animal in the order they were added.
// Titles are those of the current user. Errors go to the caller.
// With storedNames, only the lines of the animals of those names (letter case aside), in the same order.
QList<CageListRow> CageListRows(CageOrder order, const QStringList& storedNames = {});
// True when row a comes before row b in the list of that order.
bool CageRowBefore(CageOrder order, const CageListRow& a, const CageListRow& b);
