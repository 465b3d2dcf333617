#include "mainwindow/ListFilling.h"

void LoadTitleList(const QString& titles)
{
    Q_UNUSED(titles); // no title list is kept yet
}
