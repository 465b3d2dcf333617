#pragma once

#include <QColor>
#include <memory>
#include <optional>

class QWidget;

// Every colour dialog of the program goes through the one ColourChooser, so that tests can answer
// them. The application shows the desktop's colour dialog. nullopt when the user cancels.
class ColourChooser {
public:
    virtual ~ColourChooser() = default;
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial);
};

ColourChooser& colourChooser();
// Replaces the program's chooser; returns the previous one.
std::unique_ptr<ColourChooser> setColourChooser(std::unique_ptr<ColourChooser> chooser);
