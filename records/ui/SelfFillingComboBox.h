#pragma once

#include "core/Errors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <functional>

// A combo box whose list is filled when it drops down, so that a window never reads a whole table
// when it opens. The filler runs with the box's signals blocked; the box keeps the text it showed,
// and the entry equal to that text (if any) becomes the current one, so the list opens on it.
// Keeping the text matters: a list opened and closed again without a pick must not blank a field
// that a later save would store.
class SelfFillingComboBox : public QComboBox {
public:
    explicit SelfFillingComboBox(QWidget* parent = nullptr) : QComboBox(parent)
    {
        // A list of the whole herd opens at once: its rows are one line each, so none is measured.
        if (auto* list = qobject_cast<QListView*>(view()))
            list->setUniformItemSizes(true);
    }

    std::function<void()> fill;

    void showPopup() override
    {
        if (fill) {
            const QString text = currentText();
            const QSignalBlocker block(this);
            try {
                fill();
            } catch (const AppError&) {
                // The list stays as far as it was filled; a drop-down reports nothing.
            }
            const int found = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            // The text first: an entry chosen with the text it already shows leaves the completer
            // alone, which would otherwise look through the whole list for it.
            if (isEditable())
                lineEdit()->setText(text);
            setCurrentIndex(found);
            if (isEditable())
                setEditText(text);
        }
        QComboBox::showPopup();
    }
};
