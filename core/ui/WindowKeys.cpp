#include "core/ui/WindowKeys.h"

#include "core/ui/EventHook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

bool isEditable(QWidget* box)
{
    if (auto* edit = qobject_cast<QTextEdit*>(box))
        return !edit->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return !plain->isReadOnly();
    return false;
}

// Seen for the whole program. A key press that no control of a window took is handed on to the
// window itself, and so reaches this filter once more: that is where Enter and Escape are answered.
class WindowKeysFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->property("brevalonForm").toBool())
                return WindowKeyPress(widget, key);
        }
        return multiLineTab(watched, event, key);
    }

private:
    // Tab in a multi-line box: the box lets it move the focus; Ctrl+Tab types the tab instead.
    static bool multiLineTab(QObject* watched, QEvent* event, QKeyEvent* key)
    {
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        auto* edit = qobject_cast<QTextEdit*>(watched);
        auto* plain = qobject_cast<QPlainTextEdit*>(watched);
        // A page shown read-only (the home page, help) keeps Tab for its links.
        if ((!edit && !plain) || !isEditable(static_cast<QWidget*>(watched)))
            return false;
        if (edit)
            edit->setTabChangesFocus(true);
        else
            plain->setTabChangesFocus(true);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::ControlModifier || key->key() != Qt::Key_Tab)
            return false;
        // Ctrl+Tab belongs to the box, not to a page switcher around it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (edit)
            edit->insertPlainText(QStringLiteral("\t"));
        else
            plain->insertPlainText(QStringLiteral("\t"));
        return true;
    }
};

QString plainCaption(const QAbstractButton* button)
{
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

bool usable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled();
}

} // namespace

void InstallWindowKeys()
{
    static QPointer<WindowKeysFilter> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new WindowKeysFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

// Every program and test that loads the windows' library answers these keys from its start.
Q_COREAPP_STARTUP_FUNCTION(InstallWindowKeys)

QPushButton* DefaultButton(QWidget* window)
{
    QPushButton* marked = nullptr;
    QList<QPushButton*> saving;
    QList<QPushButton*> next; // a wizard's page
    const auto buttons = window->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (b->window() != window || !usable(b))
            continue;
        if (b->isDefault() && !marked)
            marked = b;
        const QString caption = plainCaption(b);
        if (caption.compare(QLatin1String("Save"), Qt::CaseInsensitive) == 0 ||
            caption.compare(QLatin1String("Update"), Qt::CaseInsensitive) == 0 ||
            caption.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)
            saving << b;
        else if (caption.startsWith(QLatin1String("Next"), Qt::CaseInsensitive))
            next << b;
    }
    if (marked)
        return marked;
    if (!saving.isEmpty())
        return saving.size() == 1 ? saving.first() : nullptr;
    return next.size() == 1 ? next.first() : nullptr;
}

bool WindowKeyPress(QWidget* window, QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    const bool ownKeys = window->property("ownKeys").toBool();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (ownKeys)
            return false;
        window->close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* focus = window->focusWidget();
        if (focus) {
            // A button with the focus does what it says; a list whose rows open keeps its Enter, any
            // other list leaves it to the window's default button.
            if (auto* button = qobject_cast<QAbstractButton*>(focus);
                button && (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus))) {
                if (usable(button))
                    button->click();
                return true;
            }
            if (qobject_cast<QAbstractItemView*>(focus) && focus->property("rowKeys").toBool())
                return false;
        }
        if (ownKeys)
            return false;
        QPushButton* button = DefaultButton(window);
        if (!button)
            return false;
        button->click();
        return true;
    }
    default:
        return false;
    }
}

void OpenRowsByKeys(QAbstractItemView* list, std::function<void()> open, std::function<void()> menu)
{
    list->setProperty("rowKeys", true);
    new EventHook(list, [list, open = std::move(open), menu = std::move(menu)](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
        const bool options = (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                             (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
        if (!enter && !options)
            return false;
        const QModelIndex row = list->currentIndex();
        if (!row.isValid())
            return true; // no row to open; the window's default button is not meant
        if (list->selectionModel() && !list->selectionModel()->isSelected(row))
            list->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(row);
        if (options && menu)
            menu();
        else
            open();
        return true;
    });
}

namespace {

// True when after is before with a run of characters taken out (Backspace, Delete, Cut).
bool onlyDeleted(const QString& before, const QString& after)
{
    if (after.size() >= before.size())
        return false;
    qsizetype same = 0;
    while (same < after.size() && after[same] == before[same])
        ++same;
    return before.endsWith(QStringView(after).mid(same));
}

} // namespace

void WarnOnTyping(QComboBox* box, std::function<void()> warn)
{
    QLineEdit* edit = box->lineEdit();
    Q_ASSERT(edit);
    // A key is judged as it is pressed; what reaches the text otherwise (the menu's Paste, the middle
    // button, a drop) is judged by what it did to the text.
    struct State {
        bool keyJudged = false;
        QString before;
    };
    auto state = std::make_shared<State>();
    const auto judge = [edit, warn, state](QEvent* event) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            state->keyJudged = true;
            if (TypesCharacter(key) || key->matches(QKeySequence::Paste))
                warn();
            break;
        }
        case QEvent::ContextMenu:
        case QEvent::MouseButtonRelease:
        case QEvent::Drop:
            state->keyJudged = false;
            state->before = edit->text();
            break;
        default:
            break;
        }
        return false;
    };
    new EventHook(box, judge);
    new EventHook(edit, judge);
    QObject::connect(edit, &QLineEdit::textEdited, box, [state, warn = std::move(warn)](const QString& text) {
        if (!state->keyJudged && !onlyDeleted(state->before, text))
            warn();
        state->before = text;
    });
}

bool TypesCharacter(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false; // Enter, Escape, Tab, Backspace and Delete carry control characters
    }
    return true;
}
