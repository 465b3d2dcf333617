#pragma once

#include <QPoint>
#include <QSize>

// The hover card's geometry in twips, free of widgets.

// The card's picture is fitted into this width (a tall picture gets it as its height).
constexpr int kPopupPictureWidth = 3045;

struct PopupCardLayout {
    int pictureWidth = kPopupPictureWidth;
    int pictureHeight = 0;
    int width = kPopupPictureWidth;
    int height = 0;
    int nameTop = 0;  // the bold name line(s)
    int notesTop = 0; // the details, right under the name
};

// picture: the fitted picture's size in twips, invalid when the card has none. nameHeight and
// notesHeight: the heights the two texts take. The card is as wide as the picture, the name stands
// 100 below the picture and the card ends 100 below the details.
PopupCardLayout LayoutPopupCard(const QSize& picture, int nameHeight, int notesHeight);

// Where the card's top left goes: 200 right of and below the cursor, or 200 left of and above it
// (the card's far edge there) when the cursor lies beyond half the main window's width or height.
// Nothing is clipped to the screen.
QPoint PlacePopupCard(const QPoint& cursor, const QSize& mainWindow, const QSize& card);

// A cursor coordinate in pixels as twips at the screen's logical resolution, halves to even.
int CursorTwips(int pixels, double logicalDpi);
