#pragma once

#include "core/Prompt.h"

#include <QString>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Every window of the program (a Form) belongs to the herd it was opened on, unless it is marked
// here as holding nothing of a herd. Before a herd is left, CloseHerdWindows closes them all.

// Marks a window that holds nothing of the open herd (the start screen, help, the splash), or that
// is loaded afresh by every door that changes the herd (the main window): it stays when the herd
// is left.
void KeepAcrossHerds(QWidget* window);
bool KeptAcrossHerds(const QWidget* window);

// Closes every window that belongs to the open herd. A window whose boxes the user changed since
// first touching it, and that has a button to store them (its default button), asks "Do you want
// to save changes to this record?" (Yes, No, Cancel) first: Yes presses that button, as Enter
// does; No drops what was typed. False when the user cancelled (nothing closed then), and when a
// save did not happen (its window says why and stays, with the herd).
bool CloseHerdWindows();

// A window kept across herds that may still hold typed text of the herd being left (the set-up
// wizard) asks about it with its own question as CloseHerdWindows starts, before any other window:
// ask returns false to keep the herd (the user cancelled, or the save said why it did not happen).
void AskBeforeHerdLeft(QWidget* window, std::function<bool()> ask);

// Before a herd whose file has gone from the disk (OpenHerdGone) is let go: "The data file …
// is no longer on the disk. Save a copy before closing?" (Yes, No, Cancel); Yes asks where and
// writes the copy from the open herd. False when the user cancelled, or the copy could not be
// written (said why): the herd stays open. A herd whose share dropped and is back is no herd gone:
// "The connection to the data file … was lost while it was open here, and is back now …" (Ok,
// Cancel) instead.
bool KeepCopyOfGoneHerd();

// Closes an open window before an opener loads it afresh for another record or mode, so that it
// never shows one record or mode and saves another. Typed text is asked about as when the herd is
// left (Yes saves, No drops it). False when the window stays as it was: the user cancelled, or the
// save did not happen (the window says why); the opener then does nothing.
bool CloseToReopen(QWidget* window);

// For an opener on a list row: CloseToReopen, then the row found again by its id (first column),
// as a save in the closing window may refill the list. Nullptr when the window stays or the row
// is gone.
const QTreeWidgetItem* RowAfterClosing(const std::function<bool()>& close, QTreeWidget* list,
                                       const QTreeWidgetItem* row);

// An editor's "Do you want to add another …?" (Yes, No) after it stored a record; true keeps the
// editor for the next one. Not asked, and false, while the editor is being saved on its way out (its
// herd being left, or the window closing to open again): the next record would have no herd.
bool AskToAddAnother(const QString& question, const QString& title);

// True when the user changed the window's boxes since first touching it (a key or a click in it).
bool HasTypedText(const QWidget* window);

// Work a window holds elsewhere than in its boxes (the print designer's layout, changed on its
// panels or on a window opened from it). The herd's end, and a close to open again, ask about it
// as they ask about typed text: unsaved says whether there is work not stored, ask puts the
// window's own question (Yes, No, Cancel), save stores it (false when it was not stored: the
// window said why, or the user cancelled a step of it). A window answered so asks nothing more
// as it closes (AnsweredOnTheWayOut).
struct UnsavedWork {
    std::function<bool()> unsaved;
    std::function<Prompt::Answer()> ask;
    std::function<bool()> save;
};
void HoldsUnsavedWork(QWidget* window, UnsavedWork work);
// Before a window closes on its own: asks about the typed text and work of the windows opened from
// it (and from those), as the herd's end does, storing what is answered Yes. False when the user
// cancelled, or a save did not happen: the window stays then.
bool AskAboutChildWindows(QWidget* opener);
// True once the window's typed text or work was asked about, or is let go without asking: its own
// close then asks nothing.
bool AnsweredOnTheWayOut(const QWidget* window);

// Installed once, as the first window is made (calling it again does nothing): the watch for the
// user's first touch of a window, and KeepCopyOfGoneHerd then CloseHerdWindows as the answer to
// AppEvents::closeHerdWindows.
void InstallHerdWindows();
