#include "app/Main.h"
#include "core/SessionEnd.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[])
{
    // A write past the system's limit on a file's size fails (and is said) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write to a connection that has gone (the X server's socket at a logout, a pipe whose reader
    // ended) fails instead of ending the program before the herd is closed: the session's end then
    // goes on as Exit does. Qt gives the programs it starts the default back.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevalon"));
    QApplication::setApplicationName(QStringLiteral("Brevalon"));
    // A logout, a shutdown or the desktop going away leaves the herd as Exit does.
    WatchSessionEnd();
    const int code = Main() ? QApplication::exec() : 0;
    // A data file still open closes now, while Qt's SQL driver is still there.
    EndRun();
    return code;
}
