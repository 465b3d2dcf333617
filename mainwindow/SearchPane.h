#pragma once

#include <QString>
#include <QStringList>

// The search pane's states at the window's right edge, and the ways of moving through the result
// list: the letter index and the browsing arrows. The window moves its controls; the decisions are
// here. Positions and the slide's steps are in MainLayout.
namespace SearchPane {

// Hidden: parked with only its strip showing, the strip blinking. Sliding: on its way out.
// Open: out, at or just left of its target. Closed: beyond the window's right edge.
enum class State { Hidden, Sliding, Open, Closed };

enum class Action { Slide, Hide, Stay };

// A request to show the pane (the strip, "<", the title, the menu, the toolbar): a hidden or closed
// pane slides out; an open pane hides unless pinned; a running slide goes on undisturbed, so that
// the pointer resting on the strip as it leaves does not send it back.
Action showRequest(State state, bool pinned);
// The recent list wants the pane out to show its names: it slides a hidden or closed pane out and
// never hides an open one.
Action bringOut(State state);

// The first entry whose first character, in upper case, is letter: the letter index keeps the
// entries from there on. -1 when there is none (an empty entry has no first character).
int firstEntryFrom(const QStringList& entries, const QString& letter);
// The result text after a letter click: found, the cut list's text; not found, the whole list is
// back and the text says so, except for "#" (empty: the search's own text stays).
QString letterIndexText(const QString& letter, bool found);

// Browsing from the selected entry (-1 for none) of a list of count entries: the entry a step selects,
// or -1 when the step is at the end of the list ("Last Record", "First Record").
int nextEntry(int selected, int count);
int previousEntry(int selected);

} // namespace SearchPane
