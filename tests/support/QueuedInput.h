#pragma once

// Window tests only: input given as the window system gives it, queued until the program next looks
// at its events (QTest's own clicks are delivered at once, inside whatever the program is doing).
// Needs Qt6::GuiPrivate.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <qpa/qwindowsysteminterface.h>

// A left click on widget at pos (its middle when none), queued.
inline void QueueClick(QWidget* widget, QPoint pos = {-1, -1}, Qt::MouseButton button = Qt::LeftButton)
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF local = widget->mapTo(top, pos);
    const QPointF global = widget->mapToGlobal(pos);
    using Wsi = QWindowSystemInterface;
    Wsi::handleMouseEvent<Wsi::AsynchronousDelivery>(window, local, global, button, button, QEvent::MouseButtonPress);
    Wsi::handleMouseEvent<Wsi::AsynchronousDelivery>(window, local, global, {}, button, QEvent::MouseButtonRelease);
}

// A key with modifiers pressed and let go, queued for whichever window has the keyboard when it
// comes (a menu opened by the key before it included).
inline void QueueKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
{
    using Wsi = QWindowSystemInterface;
    Wsi::handleKeyEvent<Wsi::AsynchronousDelivery>(nullptr, QEvent::KeyPress, key, modifiers, text);
    Wsi::handleKeyEvent<Wsi::AsynchronousDelivery>(nullptr, QEvent::KeyRelease, key, modifiers, text);
}

// The title bar's close box of the window, queued.
inline void QueueCloseBox(QWidget* window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window->window()->windowHandle());
}

// What a user does, a step at a time, each step once its moment has come: checked whenever the
// program looks at its events, in the middle of its work too.
class InputScript : public QObject {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit InputScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            while (m_next < m_steps.size() && m_steps[m_next].ready()) {
                const Step& step = m_steps[m_next++];
                step.act();
            }
            if (m_next == m_steps.size())
                m_timer.stop();
        });
        m_timer.start();
    }
    bool done() const { return m_next == m_steps.size(); }
    // How many steps were taken while work was still under way: the first at least.
    int taken() const { return int(m_next); }

private:
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_timer;
};
