#include "core/SessionEnd.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFileLock.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The signal handler writes the signal's number here; the main thread's event loop reads it.
int signalPipe[2] = {-1, -1};
std::atomic<bool> ending{false};
bool ended = false; // main thread only
pthread_t mainThread;
QtMessageHandler previousHandler = nullptr;

bool onMainThread()
{
    return pthread_equal(pthread_self(), mainThread) != 0;
}

void onSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    ssize_t written = ::write(signalPipe[0], &number, 1);
    (void)written;
    errno = saved;
}

// The session has ended: the clean-up, now.
void endForTheSession()
{
    ending = true;
    EndRun();
}

void signalArrived(int fd)
{
    unsigned char number = 0;
    if (::read(fd, &number, 1) != 1)
        return;
    endForTheSession();
    ReraiseSessionSignal(number);
}

// Qt's Wayland plugin says one of these when the compositor has gone, then ends the process with
// _exit(): no exit handler runs after it, so the clean-up runs here, before the message returns.
bool compositorGone(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && (text.startsWith(QLatin1String("The Wayland connection broke")) ||
                                    text.startsWith(QLatin1String("The Wayland connection experienced a fatal error")));
}

// Qt's X plugin says this when the X server has gone, then calls exit(): the clean-up runs here
// too, before exit() tears down the program's static objects, some of which wait for their threads.
bool xServerGone(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"));
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (previousHandler)
        previousHandler(type, context, text);
    const bool xGone = xServerGone(type, text);
    if (!xGone && !compositorGone(type, text))
        return;
    if (onMainThread()) {
        endForTheSession();
        return;
    }
    ending = true;
    if (xGone)
        return; // exit() follows on the main thread, and its exit handler cleans up
    // Said on the Wayland plugin's own thread: the lock files go at once, then the main thread is
    // asked to close the herd and end the process as Qt would. It is given a moment for that before
    // Qt ends the process from here; the herd's journal keeps a file left open whole.
    RemoveHeldLockFiles();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            EndRun();
            std::fflush(stderr);
            _exit(1);
        },
        Qt::QueuedConnection);
    for (int waited = 0; waited < 2000; waited += 50)
        ::usleep(50 * 1000);
}

// Xlib's handler of a lost X connection, which Qt's X plugin leaves as it is: it says so and calls
// exit(). The clean-up runs first, before exit() tears down the program's static objects.
using XConnectionLostHandler = int (*)(void* display);
XConnectionLostHandler previousXHandler = nullptr;

int xConnectionLost(void* display)
{
    endForTheSession();
    // Xlib ends the process once its handler returns.
    return previousXHandler ? previousXHandler(display) : 0;
}

// Only when Xlib is loaded (the X plugin is in use); found at run time, so the program does not
// need Xlib on Wayland.
void watchXConnection()
{
    using Setter = XConnectionLostHandler (*)(XConnectionLostHandler);
    if (auto set = reinterpret_cast<Setter>(::dlsym(RTLD_DEFAULT, "XSetIOErrorHandler")))
        previousXHandler = set(xConnectionLost);
}

// exit() called from within the event loop (Qt does when the X server has gone) runs this before
// the program's static objects go; it is registered after Qt's SQL connections and the
// program-wide state exist, so it runs before they are torn down.
void endRunAtExit()
{
    if (onMainThread() && !ended)
        ending = true;
    EndRun();
}

} // namespace

void WatchSessionEnd()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    mainThread = pthread_self();

    // Made now, so that they are torn down only after endRunAtExit has run.
    QSqlDatabase::drivers();
    QSqlDatabase::contains(QString());
    app();
    appEvents();
    std::atexit(endRunAtExit);

    previousHandler = qInstallMessageHandler(watchMessages);
    watchXConnection();

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return; // the signals keep the system's handling
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [](QSocketDescriptor fd) { signalArrived(int(fd)); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSessionSignals) {
        // One ignored from the start stays ignored: a program started with nohup outlives its terminal.
        struct sigaction before {};
        if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
}

bool SessionEnding()
{
    return ending;
}

void EndRun()
{
    if (!onMainThread() || ended) {
        RemoveHeldLockFiles();
        return;
    }
    ended = true;
    if (ending) {
        // Transfers stop and remove their part copies, as at Exit.
        Q_EMIT appEvents().programExiting();
    }
    // The data file closes (its open work rolled back) and the private temporary folder goes.
    installAppState(nullptr);
    RemoveHeldLockFiles();
}

void ReraiseSessionSignal(int signalNumber)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(signalNumber, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signalNumber);
    _exit(128 + signalNumber);
}
