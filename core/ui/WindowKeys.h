#pragma once

#include <functional>

class QAbstractItemView;
class QComboBox;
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
// the default button (also from a list whose rows do not open by keys), Escape closes the window
// the way its close box does (so unsaved changes are asked about). A window with the property
// "ownKeys" (the main window, the start screen) stays open on Escape and has no default button;
// Enter there presses only a focused button. True when handled.
bool WindowKeyPress(QWidget* window, QKeyEvent* event);

// A list whose rows the user opens. Enter (or keypad Enter) on the current row runs open, what a
// click or double click of the row does; the Menu key and Shift+F10 run menu, what a right click
// does (open again when menu is empty). The current row is selected first, as a click selects it.
// Marks the list with the property "rowKeys", which every list of the main window carries.
void OpenRowsByKeys(QAbstractItemView* list, std::function<void()> open, std::function<void()> menu = {});

// A list box whose text should be picked, not typed: a key that types a character, a paste (Ctrl+V,
// Shift+Insert, the box's menu, the middle button) and a drop run warn. The text still goes in.
// The box must be editable.
void WarnOnTyping(QComboBox* box, std::function<void()> warn);

// True for a key that types a character into a box: not Enter, Escape, Tab, the arrows, Home/End,
// the Page keys, Backspace and Delete, a modifier key alone, nor a key held with Ctrl, Alt or Meta.
bool TypesCharacter(const QKeyEvent* event);
