#pragma once

#include "core/RowUpdate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// A field's value as text: a box's text, a check box's state, a button's checked flag.
QString FieldText(const QWidget* field);
// Puts text back into a field as FieldText gave it.
void SetFieldText(QWidget* field, const QString& text);

// The fields of an editor opened on a stored row, as they were shown. Its Update writes only the
// columns of the fields the user changed since, so that a change made meanwhile to the row's other
// columns is kept.
class ShownRow {
public:
    // A field and the row's columns that its value is written to.
    void add(QWidget* field, const QStringList& columns);
    // A box naming an animal: compared again as the row is written, so that one that took its
    // animal's present name (a rename made elsewhere) writes it.
    void addName(QWidget* box, const QStringList& columns);
    // Once the row is in the fields: they are remembered as shown.
    void take();
    // At the start of an Update, before its checks tidy the fields: notes what the user changed.
    void noteTyped();
    // The columns to write: those of the fields noted, and of name boxes that show another name
    // now. Every column when no row was taken.
    WrittenColumns columns() const;
    // True when a row was taken and the field still shows what it showed then.
    bool unchanged(const QWidget* field) const;

private:
    struct Field {
        QPointer<QWidget> widget;
        QStringList columns;
        bool name = false;
        QString shown;
        bool typed = false;
    };
    bool differs(const Field& f) const { return !f.widget || FieldText(f.widget) != f.shown; }
    QList<Field> m_fields;
    bool m_taken = false;
    bool m_noted = false;
};
