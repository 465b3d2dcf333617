#include "mainwindow/ui/SearchLists.h"

#include <QComboBox>

void FillSearchFieldCombos(QComboBox* fieldBox)
{
    Q_UNUSED(fieldBox); // the field list is not built yet
}
