/*
 * Plays a scripted user for the Prompt boxes. message() and input() take their replies from one
 * shared queue, in the order the test queued them, and both record each box they show in shown. A
 * reply of the wrong kind is still used up: message() gives the default answer and input()
 * cancels. This keeps the rest of the queue lined up with the boxes that follow.
 */
#include "support/ScriptedPrompt.h"

#include <QTest>

Prompt::Answer ScriptedPrompt::message(const Box& box)
{
    // Boxes passed over return before they are recorded and before onShown runs, so they neither
    // show in messages() nor use up a reply.
    if (passOver && passOver(box))
        return defaultAnswer(box);
    shown.append({false, box, {}});
    if (onShown)
        onShown(box);
    if (m_replies.isEmpty())
        return defaultAnswer(box);
    const auto reply = m_replies.dequeue();
    // Only an Answer fits a message box. A queued text or a cancelInput() reply is dropped here
    // with a warning.
    if (const auto* a = std::get_if<Answer>(&reply))
        return *a;
    qWarning("ScriptedPrompt: a message box met a reply meant for an input box: %s", qPrintable(box.text));
    return defaultAnswer(box);
}

std::optional<QString> ScriptedPrompt::input(const QString& title, const QString& text, const QString& defaultText)
{
    // An input box is recorded as a Box built from its title and text, with fixed icon, buttons
    // and last field, so shown holds one type for both kinds.
    shown.append({true, {title, text, Icon::None, Buttons::OkCancel, 1}, defaultText});
    if (m_replies.isEmpty())
        return std::nullopt;
    const auto reply = m_replies.dequeue();
    if (const auto* s = std::get_if<QString>(&reply))
        return *s;
    // A monostate is a deliberate cancel and raises no warning; only an Answer that is meant for a
    // message box is reported.
    if (std::holds_alternative<Answer>(reply))
        qWarning("ScriptedPrompt: an input box met a reply meant for a message box: %s", qPrintable(text));
    return std::nullopt;
}

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const Shown& s : shown) {
        if (!s.isInput)
            out << s.box.title + QLatin1Char('|') + s.box.text;
    }
    return out;
}
