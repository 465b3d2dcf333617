#include "core/ui/ListPick.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <optional>
#include <utility>

namespace {

// Watches the box's dropped list, seeing its events before the drop-down's own handling, which
// closes the list and reports the entry.
class ListPickWatch : public QObject {
public:
    ListPickWatch(QComboBox* box, std::function<void(const QString&)> picked)
        : QObject(box), m_box(box), m_picked(std::move(picked))
    {
        for (QObject* watched : {static_cast<QObject*>(box), static_cast<QObject*>(box->view()),
                                 static_cast<QObject*>(box->view()->viewport())})
            watched->installEventFilter(this);
        // Completing a typed name in the box would show another animal's name over this record:
        // typing finds an animal in the dropped list instead, where Enter picks it.
        if (box->isEditable())
            box->setCompleter(nullptr);
        connect(box, &QComboBox::activated, this, [this] {
            if (!std::exchange(m_pickFromList, false)) {
                // The box chose the matching entry itself: what was typed stays as typed.
                if (m_typed && m_box->currentText() != *m_typed)
                    m_box->setEditText(*m_typed);
                return;
            }
            m_picked(m_box->currentText());
        });
        if (QLineEdit* line = box->lineEdit()) {
            connect(line, &QLineEdit::textEdited, this, [this](const QString& text) {
                m_typed = text;
                m_pickFromList = false;
            });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list also hears its own destruction, when the box is no longer a QComboBox: the box
        // is asked only about the events looked at here.
        const QEvent::Type type = event->type();
        if (watched == m_box)
            return stepsPastTheRecord(event);
        if (type != QEvent::Show && type != QEvent::MouseButtonRelease && type != QEvent::ShortcutOverride &&
            type != QEvent::KeyPress)
            return false;
        QAbstractItemView* list = m_box->view();
        if (type == QEvent::Show)
            m_pickFromList = false;
        const bool onEntry = list->isVisible() && list->currentIndex().isValid();
        if (type == QEvent::MouseButtonRelease && watched == list->viewport()) {
            m_pickFromList =
                onEntry && list->viewport()->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && watched == list) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select)
                m_pickFromList = onEntry;
        }
        return false;
    }

private:
    // On the closed box the arrow keys, the wheel and (in a box that takes no typing) a letter
    // would show the next name while the window keeps the record it has: the keys open the list
    // instead, on the name shown, and the wheel does nothing. True when the event is dealt with.
    bool stepsPastTheRecord(QEvent* event)
    {
        if (m_box->view()->isVisible())
            return false;
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool editable = m_box->isEditable();
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (editable)
                return false; // they move in the typed text
            break;
        default:
            if (editable || key->text().isEmpty() || !key->text().at(0).isPrint() ||
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return false;
            m_box->showPopup();
            m_box->view()->keyboardSearch(key->text());
            return true;
        }
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return true;
        m_box->showPopup();
        return true;
    }

    QComboBox* m_box;
    std::function<void(const QString&)> m_picked;
    bool m_pickFromList = false; // the list is closing on an entry the user chose
    std::optional<QString> m_typed; // the text as the user last typed it
};

} // namespace

void OnListPick(QComboBox* box, std::function<void(const QString& picked)> picked)
{
    new ListPickWatch(box, std::move(picked));
}
