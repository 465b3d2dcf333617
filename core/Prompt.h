#pragma once

#include <QString>
#include <optional>

// Every message box and input box of the program goes through a Prompt, so that tests can answer
// them. The application installs one that shows real dialogs.
class Prompt {
public:
    enum class Icon { None, Critical, Question, Exclamation, Information };
    enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
    enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

    struct Box {
        QString title;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        int defaultButton = 1; // 1-based position among the box's buttons
    };

    virtual ~Prompt() = default;

    virtual Answer message(const Box& box) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& title, const QString& text, const QString& defaultText) = 0;

    // The answer a box gives when it is dismissed without a choice: its default button.
    static Answer defaultAnswer(const Box& box);
};

// The program's title, used for boxes that name no title of their own.
inline const QString kProgramTitle = QStringLiteral("Brevalon");

Prompt::Answer MsgBox(const QString& text, Prompt::Buttons buttons = Prompt::Buttons::Ok,
                      Prompt::Icon icon = Prompt::Icon::None, const QString& title = kProgramTitle,
                      int defaultButton = 1);

// Returns the typed text, or empty text when the user cancels (as the old input box did).
QString InputBox(const QString& text, const QString& title = kProgramTitle, const QString& defaultText = {});

// A prompt for runs without a user: every box takes its default answer, every input box is cancelled.
class SilentPrompt : public Prompt {
public:
    Answer message(const Box& box) override { return defaultAnswer(box); }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};
