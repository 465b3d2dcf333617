#include "app/Main.h"
#include "core/AppState.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[])
{
    // A write past the system's limit on a file's size fails (and is said) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevalon"));
    QApplication::setApplicationName(QStringLiteral("Brevalon"));
    if (!Main())
        return 0;
    const int code = QApplication::exec();
    // A data file still open closes now, while Qt's SQL driver is still there.
    installAppState(nullptr);
    return code;
}
