#pragma once

// What the window benchmarks share: a home folder of their own and waiting for a window's paint.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QWidget>

// Sees the paint events of one window (its children included).
class PaintWatch : public QObject {
public:
    QWidget* window = nullptr;
    QWidget* part = nullptr; // when set, only a paint of this widget or one inside it counts
    bool painted = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && window && w->window() == window && (!part || part == w || part->isAncestorOf(w)))
                painted = true;
        }
        return false;
    }
};

// The one watch; install it on the application (qApp->installEventFilter(&PaintWatcher())).
inline PaintWatch& PaintWatcher()
{
    static PaintWatch w;
    return w;
}

// Runs action, then events until window has painted: milliseconds. The whole window is asked to
// repaint, so that a paint comes even when nothing changed.
template <class F>
double UntilPainted(QWidget* const& window, F&& action)
{
    PaintWatch& watch = PaintWatcher();
    QElapsedTimer timer;
    timer.start();
    watch.painted = false;
    watch.window = nullptr;
    action();
    watch.window = window;
    // A paint inside the action (a repaint()) counts too: the window asked is then known.
    if (window && window->isVisible())
        window->update();
    while (!watch.painted && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    watch.window = nullptr;
    return timer.nsecsElapsed() / 1e6;
}

// Runs action, then events until part of window has painted what the action changed, the window
// asked for nothing more: what a user sees change. Events still waiting then are handled too.
template <class F>
double UntilPartPainted(QWidget* window, QWidget* part, F&& action)
{
    PaintWatch& watch = PaintWatcher();
    QElapsedTimer timer;
    timer.start();
    watch.painted = false;
    watch.window = window;
    watch.part = part;
    action();
    while (!watch.painted && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    watch.window = nullptr;
    watch.part = nullptr;
    return timer.nsecsElapsed() / 1e6;
}

// DIR becomes the home folder, with its Documents and runtime folders. Before the application object.
inline void UseBenchHome(const QString& dir)
{
    qputenv("HOME", dir.toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (dir + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (dir + QStringLiteral("/run")).toUtf8());
    QDir().mkpath(dir + QStringLiteral("/run"));
    QFile::setPermissions(dir + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(dir + QStringLiteral("/Documents"));
}
