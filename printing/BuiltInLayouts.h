#pragma once

#include "printing/PrintSettings.h"

#include <QStringList>

// The thirteen built-in layout names of the layout list, in list order.
const QStringList& BuiltInLayoutNames();
// The layout the designer shows when it opens: the "Default" values with the reset field choices.
PrintSettings ResetLayout();
