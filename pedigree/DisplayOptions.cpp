/*
 * Keeps 47 on/off print options, the field order and the wrap width, and converts them to and from
 * a layout's digit string. Option k is read through bounds-checked accessors: showsPiece finds a
 * piece's switch for a column at 5 × (piece − 1) + column, and oneLine reads switches 45 and 46.
 * displayOptions hands out the one program-wide set, made in the reset state on first use.
 */
#include "pedigree/DisplayOptions.h"

#include "core/AppState.h"

#include <memory>

void DisplayOptions::reset()
{
    setFieldChoices(kDefaultFieldChoices);
    fieldOrder = kDefaultFieldOrder;
    wrapWidth = kDefaultWrapWidth;
    showNotes = false;
}

int DisplayOptions::option(int index) const
{
    return index >= 0 && index < kPrintOptionCount ? printOptions[index] : 0;
}

bool DisplayOptions::showsPiece(int piece, int column) const
{
    if (piece < 1 || piece > kPrintFieldCount || column < 0 || column >= kPrintColumnCount)
        return false;
    // For example, piece 3 (registration) in column 2 reads option 12.
    return option(5 * (piece - 1) + column) == 1;
}

bool DisplayOptions::oneLine(int column) const
{
    if (column == 3)
        return option(kOneLineColumn3Option) == 1;
    if (column == 4)
        return option(kOneLineColumn4Option) == 1;
    return false;
}

QString DisplayOptions::fieldChoices() const
{
    QString digits;
    digits.reserve(kPrintOptionCount);
    for (int v : printOptions)
        digits += v == 1 ? QLatin1Char('1') : QLatin1Char('0');
    return digits;
}

void DisplayOptions::setFieldChoices(const QString& digits)
{
    for (int i = 0; i < kPrintOptionCount; ++i)
        printOptions[i] = i < digits.size() && digits.at(i) == QLatin1Char('1') ? 1 : 0;
}

FieldOrderEntries DisplayOptions::fieldOrderEntries() const
{
    return FieldOrderEntriesOf(fieldOrder);
}

int DisplayOptions::GetWrapWidth() const
{
    // Out-of-range values are clamped, so 60 reads as 50 and -3 as 0.
    return qBound(0, wrapWidth, kWrapWidthMaximum);
}

FieldOrderEntries FieldOrderEntriesOf(const QString& fieldOrder)
{
    FieldOrderEntries entries{};
    for (int p = 1; p <= kFieldOrderLength && p <= fieldOrder.size(); ++p) {
        const QChar c = fieldOrder.at(p - 1);
        // Reading stops at the first non-digit, so "12x4" gives entries 1 and 2 only. A '0' gives
        // entry 0, which writes nothing, but reading goes on past it.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        entries[p] = c.unicode() - '0';
    }
    return entries;
}

DisplayOptions& displayOptions()
{
    std::shared_ptr<void>& slot = app().displayOptionsSlot;
    // The set is stored type-erased in a shared_ptr<void> and cast back below, so the slot must
    // only ever hold a DisplayOptions.
    if (!slot)
        slot = std::make_shared<DisplayOptions>();
    return *static_cast<DisplayOptions*>(slot.get());
}
