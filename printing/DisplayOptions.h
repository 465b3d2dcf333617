#pragma once

#include "pedigree/DisplayOptions.h"

#include <QString>
#include <array>

// The print designer's handling of the pedigree display options.

// Loads the default digits into the program's printOptions (field order and line length stay).
void ResetPrintOptions();

// A field order is accepted when it is 1 to 9 characters, all digits 0-9.
bool FieldOrderAccepted(const QString& text);

// The check run on every change of the field order text. When the text is not accepted it shows the
// "Error" box and returns the text cut to its first nine characters (an empty or lettered text stays
// as typed, so it shows the box again at its next change). The caller puts a changed text back into
// the box; refresh tells whether the preview should be redrawn (only for an accepted text).
struct FieldOrderCheck {
    QString text;
    bool refresh = false;
};
FieldOrderCheck CheckFieldOrderText(const QString& text);

// The crowding hint: with the one-line form off in both outer columns, a landscape or half page
// (orientation 1 or 2) with 3 or more fields ticked in column 4, or 4 or more in column 3, holds more
// than fits. checkFieldCount shows the "Hint" box in that case and returns whether it did.
bool FieldCountCrowded(const std::array<int, kPrintOptionCount>& options, int orientation);
bool checkFieldCount(const std::array<int, kPrintOptionCount>& options, int orientation);
