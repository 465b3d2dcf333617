#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <sys/types.h>

// A desktop that a test starts for itself and ends, or has ended under a program: weston's headless
// backend (a Wayland compositor, for Qt's Wayland platform) or Xvfb with openbox on it (an X server
// under a real window manager, for Qt's xcb platform). A server that cannot start says why.
class TestDesktop {
public:
    TestDesktop() = default;
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // weston on a socket in runtime (a folder of this user's own, mode 0700), its output size in
    // its own logical pixels at its whole scale. False with why() when it cannot.
    bool startWeston(const QString& runtime, QSize size = {1920, 1080}, int scale = 1);
    // Xvfb on a free display of that size, openbox running on it. False with why() when it cannot.
    bool startX(QSize size = {1280, 1024});
    // Ends the window manager and the server (if they still run) and waits for them.
    void stop();

    // The server's process (weston or Xvfb); 0 when none was started.
    pid_t serverPid() const { return m_server; }
    // What a program needs in its environment to show on this desktop (QT_QPA_PLATFORM included).
    QList<QPair<QByteArray, QByteArray>> environment() const { return m_environment; }
    // Puts environment() into this process's own environment.
    void useHere() const;
    QString why() const { return m_why; }

private:
    bool fail(const QString& why);

    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    QList<QPair<QByteArray, QByteArray>> m_environment;
    QString m_why;
    QString m_work; // the X server's log and the window manager's home
};
