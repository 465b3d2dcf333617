#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// The names the animal editor's name box offers: every animal in name order, decoded, without rows
// named exactly "Unknown"; currentStockOnly keeps the living, unsold, owned animals. Errors go to
// the caller.
QStringList EditorNameList(bool currentStockOnly);
