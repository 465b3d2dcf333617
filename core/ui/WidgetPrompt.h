#pragma once

#include "core/Prompt.h"

// Shows the program's boxes as real dialogs.
class WidgetPrompt : public Prompt {
public:
    Answer message(const Box& box) override;
    std::optional<QString> input(const QString& title, const QString& text, const QString& defaultText) override;
};
