/*
 * Decides how the search pane reacts to show requests and how the letter index and browsing arrows
 * choose entries; each function is pure, taking the pane's state or list positions and returning
 * an Action or an index.
 */
#include "mainwindow/SearchPane.h"

namespace SearchPane {

Action showRequest(State state, bool pinned)
{
    switch (state) {
    case State::Hidden:
    case State::Closed:
        return Action::Slide;
    case State::Open:
        return pinned ? Action::Stay : Action::Hide;
    // A running slide falls through to the Stay at the end.
    case State::Sliding:
        break;
    }
    return Action::Stay;
}

Action bringOut(State state)
{
    return state == State::Hidden || state == State::Closed ? Action::Slide : Action::Stay;
}

int firstEntryFrom(const QStringList& entries, const QString& letter)
{
    for (int i = 0; i < entries.size(); ++i) {
        // Only a one-character upper-case letter can match: for {"bella", "Cody"} and "B", "b"
        // becomes "B" and 0 is returned.
        if (entries.at(i).left(1).toUpper() == letter)
            return i;
    }
    return -1;
}

QString letterIndexText(const QString& letter, bool found)
{
    if (found)
        return QStringLiteral("Displaying from ") + letter + QStringLiteral(" onwards.\r\nClick # to view full list");
    if (letter == QLatin1String("#"))
        return {};
    return QStringLiteral("No name starts with ") + letter + QStringLiteral(".");
}

int nextEntry(int selected, int count)
{
    // With count 3: 1 gives 2, 2 gives -1, and -1 (none) gives 0; an empty list (count 0) gives
    // -1.
    return selected >= count - 1 ? -1 : selected + 1;
}

int previousEntry(int selected)
{
    // Entry 0 and none (-1) both give -1, so the step stops at the first record.
    return selected >= 1 ? selected - 1 : -1;
}

} // namespace SearchPane
