#pragma once

// Window tests only: the chooser lives in the ui library.
#include "core/ui/ColourChooser.h"

#include <QQueue>

// Answers colour dialogs from a queue; an empty queue cancels. Counts the dialogs shown.
class ScriptedColourChooser : public ColourChooser {
public:
    static ScriptedColourChooser& install()
    {
        auto chooser = std::make_unique<ScriptedColourChooser>();
        ScriptedColourChooser* raw = chooser.get();
        setColourChooser(std::move(chooser));
        return *raw;
    }

    std::optional<QColor> chooseColour(QWidget*, const QColor&) override
    {
        ++asked;
        if (replies.isEmpty())
            return std::nullopt;
        return replies.dequeue();
    }

    QQueue<QColor> replies;
    int asked = 0;
};
