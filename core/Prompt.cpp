/*
 * Picks the answer a box gives by default and carries MsgBox and InputBox to the Prompt installed
 * in app(), so every box passes through the replaceable prompt.
 */
#include "core/Prompt.h"

#include "core/AppState.h"

Prompt::Answer Prompt::defaultAnswer(const Box& box)
{
    using A = Answer;
    // One fixed answer list per button layout, in the order the buttons appear.
    static const QList<A> ok{A::Ok}, okCancel{A::Ok, A::Cancel}, abortRetryIgnore{A::Abort, A::Retry, A::Ignore},
        yesNoCancel{A::Yes, A::No, A::Cancel}, yesNo{A::Yes, A::No}, retryCancel{A::Retry, A::Cancel};
    const QList<A>* set = &ok;
    switch (box.buttons) {
    case Buttons::Ok: set = &ok; break;
    case Buttons::OkCancel: set = &okCancel; break;
    case Buttons::AbortRetryIgnore: set = &abortRetryIgnore; break;
    case Buttons::YesNoCancel: set = &yesNoCancel; break;
    case Buttons::YesNo: set = &yesNo; break;
    case Buttons::RetryCancel: set = &retryCancel; break;
    }
    // defaultButton is 1-based; YesNoCancel with 3 gives Cancel, and 0 or 4 falls back to Yes.
    const int i = box.defaultButton - 1;
    return (i >= 0 && i < set->size()) ? set->at(i) : set->first();
}

Prompt::Answer MsgBox(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon, const QString& title,
                      int defaultButton)
{
    return app().prompt().message({title, text, icon, buttons, defaultButton});
}

QString InputBox(const QString& text, const QString& title, const QString& defaultText)
{
    // A cancelled input becomes empty text, so callers cannot tell a cancel from an empty entry.
    return app().prompt().input(title, text, defaultText).value_or(QString());
}
