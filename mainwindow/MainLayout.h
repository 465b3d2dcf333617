#pragma once

#include "core/ControlPlaces.h"

#include <QString>
#include <QStringList>

// The window's client area (below the menu bar, inside the borders) and the whole window, in twips.
struct WindowTwips {
    double innerWidth = 0;
    double innerHeight = 0;
    double outerWidth = 0;
    double outerHeight = 0;
};

namespace MainLayout {

constexpr double kHeightReserve = 2700;
constexpr double kWidthMargin = 300;
constexpr double kBottomMargin = 100;
constexpr double kRecentPaneHeight = 2450;
constexpr double kPaneVisibleStrip = 300;
constexpr double kPaneSlideStep = 50;

// The twelve page frames and the home page, each laid over the same area.
const QStringList& PageFrames();
// The report-style lists that take the window's size less the margin and the reserve.
const QStringList& ListViews();

// The controls whose size the layout takes from the window's (lists, boxes, lines, the pedigree):
// they take the room there is, and a page does not scroll for them.
const QStringList& RoomFollowers();

// Sizes the tab strip, the page frames and list views and places the controls of the Individual,
// Journal, Health and Descendants pages and of the search pane. A width or height that would be
// negative is not set: that control keeps its last value.
void resizeFrames(TwipGeometry& g, const WindowTwips& size, bool recentMode);
// The whole layout of a resize: resizeFrames, then the home page's browser, the pedigree view and
// its option bar take the home frame's size. (Parking the search pane is the window's own step.)
void resizeWindow(TwipGeometry& g, const WindowTwips& size, bool recentMode);

// The search pane's height when it switches to the search criteria (search) or the recent list.
void showSearchOptions(TwipGeometry& g, bool search);

// The pane's left edge when parked at the right edge with only its strip showing.
double searchPaneHiddenLeft(double innerWidth);
// The pane's left edge when open: the inner width less the pane's width, halves to even.
double searchPaneTarget(double innerWidth, double paneWidth);
// One step of the slide: 50 twips to the left while the left edge is right of the target, else no
// move. From the hidden position the last step ends left of the target (20 twips for the design
// width), so the slide's step count is that of whole steps.
double searchPaneSlideStep(double left, double target);
// The pane's left edge when closed: the whole window's width, so that no part of it shows.
double searchPaneClosedLeft(double outerWidth);

} // namespace MainLayout
