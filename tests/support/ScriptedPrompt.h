#pragma once

#include "core/Prompt.h"

#include <QQueue>
#include <QVector>
#include <functional>
#include <variant>

// Answers boxes from a queue and records every box shown. An empty queue answers with the box's
// default button, or cancels an input box.
class ScriptedPrompt : public Prompt {
public:
    struct Shown {
        bool isInput = false;
        Box box;              // for an input box: title and text
        QString defaultText;  // input boxes only
    };

    Answer message(const Box& box) override;
    std::optional<QString> input(const QString& title, const QString& text, const QString& defaultText) override;

    void answer(Answer a) { m_replies.enqueue(a); }
    void answerInput(const QString& text) { m_replies.enqueue(text); }
    void cancelInput() { m_replies.enqueue(std::monostate{}); }

    QVector<Shown> shown;
    // Message boxes it accepts are answered by their default button, neither recorded nor taking a
    // reply from the queue (fixtures use it for boxes that are not what a test looks at).
    std::function<bool(const Box&)> passOver;
    // Called as each recorded message box shows, before it is answered: what the user could do
    // while reading it (pull the stick, lose the power).
    std::function<void(const Box&)> onShown;
    // Title and text of every message box, "title|text", for short assertions.
    QStringList messages() const;
    int pendingReplies() const { return int(m_replies.size()); }

private:
    QQueue<std::variant<std::monostate, Answer, QString>> m_replies;
};
