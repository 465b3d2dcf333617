/*
 * Wraps the colour dialog in a replaceable object: colourChooser() returns the one held in a
 * static slot, and setColourChooser swaps in another, returning the previous.
 */
#include "core/ui/ColourChooser.h"

#include "core/ui/WidgetPrompt.h"

#include <QColorDialog>

std::optional<QColor> ColourChooser::chooseColour(QWidget* parent, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parent ? parent->window() : QuestionParent());
    // A cancelled dialog gives an invalid colour, reported as no choice.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

namespace {
std::unique_ptr<ColourChooser>& chooserSlot()
{
    static std::unique_ptr<ColourChooser> chooser = std::make_unique<ColourChooser>();
    return chooser;
}
} // namespace

ColourChooser& colourChooser()
{
    return *chooserSlot();
}

std::unique_ptr<ColourChooser> setColourChooser(std::unique_ptr<ColourChooser> chooser)
{
    if (!chooser)
        chooser = std::make_unique<ColourChooser>();
    std::swap(chooserSlot(), chooser);
    return chooser;
}
