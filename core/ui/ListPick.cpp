#include "core/ui/ListPick.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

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
        for (QObject* list : {static_cast<QObject*>(box->view()), static_cast<QObject*>(box->view()->viewport())})
            list->installEventFilter(this);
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
