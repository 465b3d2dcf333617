/*
 * Starts a private display server for window tests and keeps the environment a Qt program needs to
 * show on it. spawn forks a child that gets SIGTERM when its parent dies and writes its output to
 * a log. startWeston waits for weston's socket file to appear. startX reads the display number
 * Xvfb writes to a pipe, starts openbox, and polls xprop until the window manager names itself.
 * Every failure goes through fail(), which keeps the reason and stops whatever already runs;
 * stop() ends the window manager before the server.
 */
#include "support/Desktops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts args[0] with its output in log; the child ends with this process (a test that crashes
// leaves no server behind). extraFd, when given, stays open in the child under the same number.
pid_t spawn(QList<QByteArray> args, const QByteArray& log, const QList<QPair<QByteArray, QByteArray>>& env,
            int extraFd = -1)
{
    // fork gives the child's pid to the parent, 0 to the child and -1 on failure; the parent
    // returns it unchanged, so callers must treat a negative value as no process.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Set in the child only, overwriting any inherited value, so the test process's own
    // environment stays as it was.
    for (const auto& [name, value] : env)
        setenv(name.constData(), value.constData(), 1);
    // stdout is reopened on the log and stderr duplicated onto it, so both land in one file; if
    // the log cannot be opened, output stays where it was.
    if (FILE* f = freopen(log.constData(), "w", stdout))
        dup2(fileno(f), 2);
    // Clearing close-on-exec keeps this descriptor through execvp; startX's pipe is made with
    // O_CLOEXEC, so without this Xvfb could not write its display number.
    if (extraFd >= 0)
        fcntl(extraFd, F_SETFD, 0);
    // The pointers point into args's own buffers; args is a by-value copy that lives until exec
    // replaces the process.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the atexit handlers and stdio buffers copied
    // from the parent; 127 is the shell's code for a command not found.
    _exit(127);
}

// The last 300 bytes of a log, for failure messages; empty when the file cannot be opened.
QString tail(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(300)) : QString();
}

// Collects the child without blocking; true only on the call that reaps an ended child.
bool ended(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// pid <= 0 means nothing to end: 0 after an earlier end, -1 from a failed fork.
void end(pid_t& pid)
{
    if (pid <= 0)
        return;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        // After SIGTERM, up to 100 checks 50 ms apart (5 seconds) before SIGKILL and a blocking
        // wait.
        for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            QThread::msleep(50);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    // Zeroed so that a later stop() or the destructor does nothing more.
    pid = 0;
}

} // namespace

TestDesktop::~TestDesktop()
{
    stop();
}

// Keeps the reason, ends anything already started and returns false, so callers can write `return
// fail(...)`.
bool TestDesktop::fail(const QString& why)
{
    m_why = why;
    stop();
    return false;
}

bool TestDesktop::startWeston(const QString& runtime, QSize size, int scale)
{
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        return fail(QStringLiteral("weston is not installed"));
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (!QFileInfo::exists(plugins + QStringLiteral("/platforms/libqwayland-generic.so")))
        return fail(QStringLiteral("Qt's Wayland platform (qt6-wayland) is not installed"));
    const QByteArray socket = "brevalon-test";
    const QByteArray log = (runtime + QStringLiteral("/weston.log")).toLocal8Bit();
    m_server = spawn({"weston", "--backend=headless-backend.so", "--socket=" + socket,
                      "--width=" + QByteArray::number(size.width()), "--height=" + QByteArray::number(size.height()),
                      "--scale=" + QByteArray::number(scale), "--idle-time=0"},
                     log, {{"XDG_RUNTIME_DIR", runtime.toLocal8Bit()}});
    // A failed fork leaves -1; zeroing it keeps stop() from signalling it as a pid.
    if (m_server < 0) {
        m_server = 0;
        return fail(QStringLiteral("weston could not be started"));
    }
    const QString path = runtime + QLatin1Char('/') + QString::fromLatin1(socket);
    // Up to 200 checks 50 ms apart, which is the 10 seconds in the message below. If weston exits
    // first, the loop reports its log tail at once.
    for (int i = 0; i < 200 && !QFileInfo::exists(path); ++i) {
        if (ended(m_server)) {
            m_server = 0;
            return fail(QStringLiteral("weston ended at its start: ") + tail(QString::fromLocal8Bit(log)));
        }
        QThread::msleep(50);
    }
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("weston made no socket within 10 seconds"));
    // Qt 6.4's Wayland text input falls over (in a line box's paint) with no keyboard of weston's
    // behind it: the program's own input handling serves.
    m_environment = {{"XDG_RUNTIME_DIR", runtime.toLocal8Bit()}, {"WAYLAND_DISPLAY", socket},
                     {"QT_QPA_PLATFORM", "wayland"}, {"QT_IM_MODULE", "none"}};
    return true;
}

bool TestDesktop::startX(QSize size)
{
    // All three tools are checked before anything is started, so a missing one leaves nothing
    // running.
    for (const QString tool : {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xprop")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return fail(tool + QStringLiteral(" is not installed (scripts/install-deps installs it)"));
    }
    // The process id and this object's address in hex keep two desktops in one run from sharing a
    // folder.
    m_work = QDir::tempPath() + QStringLiteral("/brevalon-x-") + QString::number(getpid()) + QLatin1Char('-') +
             QString::number(quintptr(this), 16);
    QDir().mkpath(m_work);
    // The server picks a free display and writes its number once it takes connections.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return fail(QStringLiteral("no pipe for the X server"));
    const QByteArray log = (m_work + QStringLiteral("/server.log")).toLocal8Bit();
    // -displayfd makes Xvfb pick a free display and write its number, then a newline, to that
    // descriptor.
    m_server = spawn({"Xvfb", "-displayfd", QByteArray::number(pipeFds[1]), "-screen", "0",
                      QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + "x24", "-nolisten",
                      "tcp"},
                     log, {}, pipeFds[1]);
    ::close(pipeFds[1]);
    // The parent's write end is closed just above, so the read ends at end of file if Xvfb exits
    // without writing. For example, "1\n" gives display "1" and DISPLAY ":1".
    QByteArray display;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        display += c;
    ::close(pipeFds[0]);
    // Only a server that has already ended is zeroed; one still running is ended by fail's stop().
    if (m_server <= 0 || display.isEmpty()) {
        if (m_server > 0 && ended(m_server))
            m_server = 0;
        return fail(QStringLiteral("the X server did not start: ") + tail(QString::fromLocal8Bit(log)));
    }
    m_environment = {{"DISPLAY", ':' + display}, {"QT_QPA_PLATFORM", "xcb"}};
    // HOME points into the work folder, which stop() removes, so openbox's files go nowhere else.
    m_windowManager = spawn({"openbox", "--sm-disable"}, (m_work + QStringLiteral("/wm.log")).toLocal8Bit(),
                            {{"DISPLAY", ':' + display}, {"HOME", m_work.toLocal8Bit()}});
    // Ready once the window manager names itself on the root window.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(':' + display));
    for (int i = 0; i < 200; ++i) {
        QProcess xprop;
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        // Each try waits up to 5 seconds for xprop. The output says "window id" only once the
        // property is set on the root window.
        if (xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id"))
            return true;
        QThread::msleep(50);
    }
    return fail(QStringLiteral("the window manager did not start: ") + tail(m_work + QStringLiteral("/wm.log")));
}

// The window manager goes first because it is a client of the server. Only startX sets a work
// folder; weston's log stays in the caller's runtime folder.
void TestDesktop::stop()
{
    end(m_windowManager);
    end(m_server);
    if (!m_work.isEmpty())
        QDir(m_work).removeRecursively();
    m_work.clear();
}

// Qt picks its platform plugin when the application object is built, so this must run before that.
void TestDesktop::useHere() const
{
    for (const auto& [name, value] : m_environment)
        qputenv(name.constData(), value);
}
