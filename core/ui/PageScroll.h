#pragma once

#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

// A page whose controls its code places (no layout) stands in a scrolled area of its own: where the
// room the window gives it is smaller than its controls need, scroll bars reach every part of it;
// where the room is large enough it shows as it would alone, without bars. The area shows, hides and
// rises with its page, takes the page's background, and scrolls a control that takes the focus
// into sight.

// Puts page, a child of its container, into a scrolled area at the page's place in the container.
QScrollArea* ScrollPage(QWidget* page);

// The scrolled area page stands in, or null.
QScrollArea* PageScrollOf(const QWidget* page);

// Gives page (in its area) the room room in the container. rightCover pixels at the room's right
// edge lie under something kept above the pages (the search pane's strip): scroll bars, when the page
// needs them, stay left of it.
void SetPageRoom(QWidget* page, const QRect& room, int rightCover);

// Marks a control of a page whose size is taken from the room (a list as tall as the window allows):
// the page does not scroll for it.
void SetFollowsRoom(QWidget* control);

// The size page's controls need: the bottom right of its shown controls, those that follow the room
// left out unless followersToo (a page that scrolls anyway scrolls to them whole as well).
QSize PageNeeds(const QWidget* page, bool followersToo = false);

// Where the area stands and how large the page is made: the room and its size when the page's needs
// fit it left of the cover; else the room less the cover, and the page as large as reach (its needs
// with the controls that follow the room) and at least the area's view left by the bars that show
// (bars: the vertical bar's width, the horizontal bar's height).
struct PagePlace {
    QRect area;
    QSize page;
    bool across = false; // a horizontal bar shows
    bool down = false;   // a vertical bar shows
};
PagePlace PlaceScrolledPage(const QRect& room, const QSize& needs, const QSize& reach, int rightCover,
                            const QSize& bars);
