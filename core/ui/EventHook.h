#pragma once

#include <QEvent>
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

// A click of a control: the left button released over it.
inline void OnClick(QWidget* control, std::function<void()> onClick)
{
    new EventHook(control, [control, onClick = std::move(onClick)](QEvent* event) {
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
