/*
 * Writes an animal's values into a window's controls, looked up by object name, in the order
 * AnimalFormValues gives them. Each value's kind decides how it is written: text goes into
 * editable boxes, fixed lists or line edits, and flags go into checkable buttons. The sold and
 * deceased dates are written and shown or hidden according to their check boxes. Every write looks
 * its control up again with findChild, so a window without that control is passed over.
 */
#include "records/ui/ShowAnimalOnForm.h"

#include "core/Animal.h"
#include "records/AnimalEditor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

template <class T>
T* control(QWidget* form, const QString& name)
{
    return form->findChild<T*>(name);
}

void writeText(QWidget* form, const QString& name, const QString& text)
{
    QWidget* w = control<QWidget>(form, name);
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        if (box->isEditable()) {
            box->setEditText(text);
        } else {
            // A fixed list changes only when it has an exact, case-sensitive entry for the text.
            // Otherwise its current entry stays as it was.
            const int i = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (i >= 0)
                box->setCurrentIndex(i);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    }
}

// A check box of the window, or none when it has no checkable button of that name.
QAbstractButton* checkBox(QWidget* form, const QString& name)
{
    auto* b = control<QAbstractButton>(form, name);
    return b && b->isCheckable() ? b : nullptr;
}

void setVisible(QWidget* form, const QString& name, bool visible)
{
    if (QWidget* w = control<QWidget>(form, name))
        w->setVisible(visible);
}

} // namespace

void ShowAnimalOnForm(QWidget* form, const Animal& animal)
{
    if (!form)
        return;
    const bool animalEditor = form->objectName() == QLatin1String("frmAdd");
    using Kind = AnimalFormValue::Kind;
    for (const AnimalFormValue& v : AnimalFormValues(animal)) {
        switch (v.kind) {
        case Kind::Text:
            if (v.control == QLatin1String("txtID") && !animalEditor)
                break;
            writeText(form, v.control, v.text);
            break;
        case Kind::Flag:
            if (QAbstractButton* b = checkBox(form, v.control))
                b->setChecked(v.flag);
            break;
        case Kind::ClearThenFlag:
            if (QAbstractButton* b = checkBox(form, v.control)) {
                // Unticking first makes the final setChecked(true) a real change even on a box
                // that was already ticked, so the box's toggled handling runs both ways.
                b->setChecked(false);
                if (v.flag)
                    b->setChecked(true);
            }
            break;
        case Kind::DeceasedDate:
            // The tick is read at the moment this value comes up, so the date follows the record's
            // deceased flag only when that flag was written earlier in the list. A window without
            // chkDeceased leaves the date control untouched.
            if (QAbstractButton* deceased = checkBox(form, QStringLiteral("chkDeceased"))) {
                if (deceased->isChecked()) {
                    writeText(form, v.control, v.text);
                    setVisible(form, v.control, true);
                } else {
                    setVisible(form, v.control, false);
                }
            }
            break;
        case Kind::SoldDate:
            // Unlike the deceased date, the sale date is always written. Only its visibility
            // depends on chkSold.
            writeText(form, v.control, v.text);
            if (QAbstractButton* sold = checkBox(form, QStringLiteral("chkSold"))) {
                setVisible(form, v.control, sold->isChecked());
                setVisible(form, QStringLiteral("lblDateSold"), sold->isChecked());
            } else {
                setVisible(form, v.control, true); // the sale editor's own sale date
            }
            break;
        }
    }
}
