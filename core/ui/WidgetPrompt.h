#pragma once

#include "core/Prompt.h"

#include <QPointer>

class QWidget;

// Shows the program's boxes as real dialogs.
class WidgetPrompt : public Prompt {
public:
    Answer message(const Box& box) override;
    std::optional<QString> input(const QString& title, const QString& text, const QString& defaultText) override;
};

// While one lives, the program's boxes (and a chooser that asks for QuestionParent) stand over the
// window they ask about: a window asking about its own typed text names itself.
class AskingAbout {
public:
    explicit AskingAbout(QWidget* window);
    ~AskingAbout();
    AskingAbout(const AskingAbout&) = delete;
    AskingAbout& operator=(const AskingAbout&) = delete;

private:
    QPointer<QWidget> m_outer;
};

// The window a question stands over: the one named by AskingAbout; else the window that blocks
// the others (a modal one); else a window kept above the others, which would hide a question of a
// window beneath it; else the active window; else the window new windows are opened from (the
// main window), else any window of the program that shows. Null only when none shows.
QWidget* QuestionParent();
