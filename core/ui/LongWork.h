#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

// Work that holds the window for longer than a moment (a herd-wide change, a long list, a
// printout). While a BusyWork stands the busy cursor shows; when it ends, whatever the user
// clicked or typed meanwhile is dropped, so that no click given to a frozen window starts the
// work a second time after it. Works nest: the outermost one drops the input.
class BusyWork {
public:
    // repaintFirst: the windows are painted before the work begins (a box just closed over them is
    // not left standing while it runs); the input given before waits for the end and is dropped.
    // Held: for work that lets the window's events run between its steps while the user's input
    // waits (ListSteps): that input is the user's, given to a window that went on painting, and is
    // run after the work rather than dropped.
    enum class Input { Dropped, Held };
    explicit BusyWork(bool repaintFirst = false, Input input = Input::Dropped);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // True while any work stands; read from any thread.
    static bool active();

private:
    Input m_input;
};

// Work that can count how far it has got: a modal window with a bar, a line of text and Stop (Esc
// and the close box stop too), over a BusyWork. The other windows take no input until it ends.
class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& title, const QString& objectName);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // The line under the title for done of total, made only when it is shown.
    void setText(std::function<QString(qint64 done, qint64 total)> text) { m_text = std::move(text); }
    // done of total: the window follows a few dozen times a second, its events (Stop) running
    // then. False once the user has stopped the work.
    bool step(qint64 done, qint64 total);
    bool stopped() const { return m_stopped; }
    QProgressDialog* dialog() const { return m_dialog; }

private:
    BusyWork m_busy;
    QProgressDialog* m_dialog = nullptr;
    std::function<QString(qint64, qint64)> m_text;
    QElapsedTimer m_sinceEvents;
    bool m_stopped = false;
};
