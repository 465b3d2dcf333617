#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colours of a layout are kept as the text the designer shows: a decimal number ("255" is red) or
// "&H" hexadecimal with an optional closing "&" ("&H80000012"). The number is blue x 65536 +
// green x 256 + red; from &H80000000 up it names a system colour.

constexpr quint32 kSystemColourFlag = 0x80000000u;
constexpr quint32 kButtonFaceColour = 0x8000000Fu;
constexpr quint32 kButtonTextColour = 0x80000012u;

// The colour number of a colour text; nullopt when the text is no number (or does not fit in 32 bits).
std::optional<quint32> ColourNumber(const QString& text);

// The colour drawn on paper for a colour number. System colours are fixed there, as paper has no
// desktop theme: button face #F0F0F0, button text and every other system colour black.
QColor PaperColour(quint32 number);
// The same for a colour text; a text that is no number draws black.
QColor PaperColour(const QString& text);
