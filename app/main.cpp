#include "app/Main.h"
#include "core/AppState.h"

#include <QApplication>

int main(int argc, char* argv[])
{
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
