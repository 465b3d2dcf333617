#pragma once

class QKeyEvent;
class QPushButton;
class QWidget;

// The keys every window of the program answers alike.
// - Tab and Shift+Tab leave a multi-line box that takes typing for the next or previous control;
//   Ctrl+Tab types a tab in it. A read-only page keeps Tab for its links.
// - Enter and Escape that no control of a window (a widget with the property "brevalonForm") took
//   go to WindowKeyPress.
// Installed once, as the application object is made; calling it again does nothing.
void InstallWindowKeys();

// The button Enter presses in window: the one marked default, else the window's only visible and
// enabled "Save", "Update" or "OK" button, else a wizard page's only "Next" button; null when there
// is none or more than one.
QPushButton* DefaultButton(QWidget* window);

// A key that reached window unanswered by its controls: Enter presses the focused push button or
// the default button, Escape closes the window the way its close box does (so unsaved changes are
// asked about). A window with the property "ownKeys" (the main window, the start screen) stays open
// on Escape and has no default button; Enter there presses only a focused button. True when handled.
bool WindowKeyPress(QWidget* window, QKeyEvent* event);
