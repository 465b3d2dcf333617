#include "core/ui/Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevalon"));
    QApplication::setApplicationName(QStringLiteral("Brevalon"));
    if (!Main())
        return 0;
    return QApplication::exec();
}
