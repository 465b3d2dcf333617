#include "core/ui/HerdWindows.h"

#include "core/AppEvents.h"
#include "core/Prompt.h"
#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"
#include "core/ui/WindowKeys.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

const char* const kKept = "keptAcrossHerds";
// The window's boxes as they stood before the user's first key or click in it.
const char* const kFirstTouched = "boxesBeforeTyping";

// The values of every box of the window the user can change, in the window's order.
QStringList boxValues(const QWidget* window)
{
    QStringList values;
    const auto children = window->findChildren<QWidget*>();
    for (const QWidget* w : children) {
        const bool box = qobject_cast<const QComboBox*>(w) ||
                         (qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w->parentWidget()) &&
                          !qobject_cast<const QAbstractSpinBox*>(w->parentWidget())) ||
                         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
                         qobject_cast<const QAbstractSpinBox*>(w) ||
                         (qobject_cast<const QAbstractButton*>(w) && static_cast<const QAbstractButton*>(w)->isCheckable());
        if (!box)
            continue;
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
            values << spin->text();
        else
            values << FieldText(w);
    }
    return values;
}

class TypedTextWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::InputMethod)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (window && window->property("brevalonForm").toBool() && !window->property(kFirstTouched).isValid())
            window->setProperty(kFirstTouched, boxValues(window));
        return false;
    }
};

} // namespace

void KeepAcrossHerds(QWidget* window)
{
    window->setProperty(kKept, true);
}

bool KeptAcrossHerds(const QWidget* window)
{
    return window->property(kKept).toBool();
}

void InstallHerdWindows()
{
    static QPointer<TypedTextWatch> watch;
    if (watch || !qApp)
        return;
    watch = new TypedTextWatch(qApp);
    qApp->installEventFilter(watch);
    appEvents().closeHerdWindows = CloseHerdWindows;
}

bool HasTypedText(const QWidget* window)
{
    const QVariant before = window->property(kFirstTouched);
    return before.isValid() && before.toStringList() != boxValues(window);
}

bool CloseHerdWindows()
{
    QList<QPointer<QWidget>> windows;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        if (w->property("brevalonForm").toBool() && !KeptAcrossHerds(w))
            windows.append(w);
    }
    // Every question first: a Cancel leaves every window as it stood.
    QList<QPointer<QWidget>> saving;
    QList<QPointer<QWidget>> dropping;
    for (const QPointer<QWidget>& w : std::as_const(windows)) {
        if (!w || !w->isVisible() || !HasTypedText(w) || !DefaultButton(w))
            continue;
        w->raise();
        w->activateWindow();
        const Prompt::Answer answer = MsgBox(QStringLiteral("Do you want to save changes to this record?"),
                                             Prompt::Buttons::YesNoCancel, Prompt::Icon::None,
                                             QStringLiteral("Save changes?"));
        if (answer == Prompt::Answer::Cancel)
            return false;
        (answer == Prompt::Answer::Yes ? saving : dropping).append(w);
    }
    for (const QPointer<QWidget>& w : std::as_const(saving)) {
        if (!w)
            continue;
        if (QPushButton* button = DefaultButton(w))
            button->click();
        // A save that found errors keeps its window, which has said why: the herd stays too.
        if (w && w->isVisible() && HasTypedText(w))
            return false;
    }
    for (const QPointer<QWidget>& w : std::as_const(dropping)) {
        if (w)
            w->setProperty("dropTypedText", true); // answered: its own close asks nothing more
    }
    for (const QPointer<QWidget>& w : std::as_const(windows)) {
        if (w && !UnloadForm(w))
            return false;
    }
    return true;
}
