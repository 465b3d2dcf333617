#pragma once

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// Hands the events of a control that has no signal for them (labels as buttons, images) to a
// handler; the handler's true keeps the event from the control. Owned by the control.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        return m_handler(event);
    }

private:
    std::function<bool(QEvent*)> m_handler;
};

// A control that takes the focus without showing it by itself (a label used as a button) shows it
// with a frame: a box where it has none, a thicker line where it has one.
inline void ShowFocusFrame(QFrame* control)
{
    new EventHook(control, [control](QEvent* event) {
        // A control losing the focus as it is destroyed is no frame any more (its window going).
        if (!qobject_cast<QFrame*>(static_cast<QObject*>(control)))
            return false;
        if (event->type() == QEvent::FocusIn) {
            control->setProperty("shapeWithoutFocus", int(control->frameShape()));
            control->setProperty("lineWithoutFocus", control->lineWidth());
            if (control->frameShape() == QFrame::NoFrame)
                control->setFrameShape(QFrame::Box);
            else
                control->setLineWidth(control->lineWidth() + 1);
        } else if (event->type() == QEvent::FocusOut && control->property("shapeWithoutFocus").isValid()) {
            control->setFrameShape(QFrame::Shape(control->property("shapeWithoutFocus").toInt()));
            control->setLineWidth(control->property("lineWithoutFocus").toInt());
        }
        return false;
    });
}

// A click of a control: the left button released over it. A label used as a button is reached
// by Tab like a button and clicked with Enter, keypad Enter or Space; a frame shows its focus.
inline void OnClick(QWidget* control, std::function<void()> onClick)
{
    control->setFocusPolicy(Qt::TabFocus); // a click leaves the focus where it was
    if (auto* frame = qobject_cast<QFrame*>(control))
        ShowFocusFrame(frame);
    new EventHook(control, [control, onClick = std::move(onClick)](QEvent* event) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
                return false;
            onClick();
            return true;
        }
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (control->rect().contains(mouse->position().toPoint()))
            onClick();
        return true;
    });
}

// The pointer moving over a control, buttons pressed or not.
inline void OnMouseMove(QWidget* control, std::function<void()> onMove, bool passOn = false)
{
    control->setMouseTracking(true);
    new EventHook(control, [onMove = std::move(onMove), passOn](QEvent* event) {
        if (event->type() != QEvent::MouseMove)
            return false;
        onMove();
        return !passOn;
    });
}
