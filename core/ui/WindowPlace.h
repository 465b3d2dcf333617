#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Every window of the program opens whole inside its screen's available area, frame and title bar
// included. As a window shows:
// - one larger than the area is made smaller: a window that resizes takes the area's size; one
//   whose design cannot shrink (a fixed size, a main window's page) scrolls inside it instead;
// - one placed by the program is moved so that its frame lies inside the area;
// - the first box a user types in takes the focus when the window's own code gave it to nothing
//   (a box named with SetFirstBox first).
// Controls that lie past the visible edge of their window (not in a scrolled area) take no focus
// (core/ui/FocusInSight) and take it again once the window grows to show them.
// Installed once, as the application object is made; calling it again does nothing.
void InstallWindowPlace();

// True on a Wayland desktop: the compositor places every window (move and raise do nothing) and
// Qt does not know its panels, so the available area is the whole screen.
bool OnWayland();

// The screen's area for windows (less panels and docks) where window stands.
QRect AvailableArea(const QWidget* window);

// The frame round a window's client area: the window manager's once the window is framed,
// else room for a title bar and borders (none for a frameless window).
QMargins FrameMargins(const QWidget* window);

// The largest client size whose frame fits in area.
QSize ClientRoom(const QRect& area, const QMargins& frame);

// The frame of a window of client size, centred on centre and kept inside area; a frame larger than
// area keeps its top-left corner (title bar, menus) inside it.
QRect FrameInside(const QSize& client, const QMargins& frame, const QPoint& centre, const QRect& area);

// Makes a window whole inside its screen's available area now (what its showing does).
void FitWindowOnScreen(QWidget* window);

// Brings a shown window (not maximised) whole inside the available area of the screen it stands
// on, or of the one Qt moved it to when its own screen went: what a screen that goes or shrinks
// does to every open window, and a size given by the window manager larger than the screen.
void BringInsideScreen(QWidget* window);

// The control that takes the focus as window opens (a typing box in add and edit mode alike).
void SetFirstBox(QWidget* window, QWidget* box);
