/*
 * Turns a field's value into text and back, and records which fields of an editor the user
 * changed, so that only their columns are written. Fields are registered with add or addName, then
 * take stores each field's text as shown. noteTyped then fixes which fields differ, and columns
 * gives the union of their columns without duplicates. Before take, columns gives std::nullopt and
 * unchanged gives false.
 */
#include "core/ui/ShownRow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QString FieldText(const QWidget* field)
{
    if (const auto* box = qobject_cast<const QComboBox*>(field))
        return box->currentText();
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->toPlainText();
    // QCheckBox is tested before QAbstractButton because it is one. Its value is its tri-state
    // number (0, 1 or 2), not a flag.
    if (const auto* check = qobject_cast<const QCheckBox*>(field))
        return QString::number(check->checkState());
    // A bool gives "0" or "1".
    if (const auto* button = qobject_cast<const QAbstractButton*>(field))
        return QString::number(button->isChecked());
    return QString();
}

void SetFieldText(QWidget* field, const QString& text)
{
    if (auto* box = qobject_cast<QComboBox*>(field)) {
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        rich->setPlainText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(field)) {
        // Text that is not a number gives 0, which is unchecked.
        check->setCheckState(Qt::CheckState(text.toInt()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(field)) {
        button->setChecked(text.toInt() != 0);
    }
}

void ShownRow::add(QWidget* field, const QStringList& columns)
{
    m_fields.append({field, columns});
}

void ShownRow::addName(QWidget* box, const QStringList& columns)
{
    m_fields.append({box, columns, true});
}

void ShownRow::take()
{
    for (Field& f : m_fields) {
        // A field whose widget is gone is stored as empty and always counts as changed.
        f.shown = f.widget ? FieldText(f.widget) : QString();
        f.typed = false;
    }
    m_taken = true;
    m_noted = false;
}

void ShownRow::noteTyped()
{
    for (Field& f : m_fields)
        f.typed = differs(f);
    m_noted = true;
}

WrittenColumns ShownRow::columns() const
{
    if (!m_taken)
        return std::nullopt;
    QStringList written;
    for (const Field& f : m_fields) {
        // Once noteTyped ran, its flags decide, so later tidying by the update's checks writes
        // nothing extra. Name boxes are also compared live, so a rename made meanwhile gets
        // written.
        if ((m_noted ? f.typed : differs(f)) || (f.name && differs(f))) {
            for (const QString& column : f.columns) {
                if (!written.contains(column))
                    written << column;
            }
        }
    }
    return written;
}

bool ShownRow::unchanged(const QWidget* field) const
{
    if (!m_taken)
        return false;
    for (const Field& f : m_fields) {
        // Only the first field registered for that widget is checked; a widget never added gives
        // false.
        if (f.widget == field)
            return !differs(f);
    }
    return false;
}
