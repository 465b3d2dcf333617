#pragma once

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

// True when the user changed the window's boxes since first touching it (a key or a click in it).
bool HasTypedText(const QWidget* window);

// Installed once, as the first window is made (calling it again does nothing): the watch for the
// user's first touch of a window, and CloseHerdWindows as the answer to
// AppEvents::closeHerdWindows.
void InstallHerdWindows();
