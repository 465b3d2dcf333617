#pragma once

#include "printing/PrintSettings.h"

#include <QStringList>

// The thirteen built-in layouts of the layout list: constants of the program, never stored.

constexpr int kBuiltInLayoutCount = 13;

// The built-in names, in list order.
const QStringList& BuiltInLayoutNames();
// The list index of a built-in name, matched exactly and in list order; -1 for any other name.
int BuiltInLayoutIndex(const QString& name);
// The values a built-in layout puts on the designer (index 0 to 12).
PrintSettings BuiltInLayout(int index);
// The line length a built-in sets, or -1 when it leaves it as it is.
int BuiltInLayoutWrap(int index);
// The layout the designer shows when it opens: the "Default" values with the reset field choices.
PrintSettings ResetLayout();
