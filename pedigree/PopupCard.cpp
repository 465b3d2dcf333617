/*
 * Pure twip arithmetic for the hover card: its stacked layout, its place beside the cursor, and
 * the cursor's conversion from pixels.
 */
#include "pedigree/PopupCard.h"

#include <cmath>

PopupCardLayout LayoutPopupCard(const QSize& picture, int nameHeight, int notesHeight)
{
    PopupCardLayout card;
    if (picture.isValid()) {
        card.pictureWidth = picture.width();
        card.pictureHeight = picture.height();
    }
    card.width = card.pictureWidth;
    // Without a picture the width stays 3045 and the name starts at 100. A 3045x2000 picture with
    // a 300-high name and 600 of notes gives nameTop 2100, notesTop 2400 and height 3100.
    card.nameTop = card.pictureHeight + 100;
    card.notesTop = card.nameTop + nameHeight;
    card.height = card.notesTop + notesHeight + 100;
    return card;
}

QPoint PlacePopupCard(const QPoint& cursor, const QSize& mainWindow, const QSize& card)
{
    // The half is compared as a double, so in a 1001-wide window a cursor at 501 counts as beyond
    // the middle.
    const int left = cursor.x() > mainWindow.width() / 2.0 ? cursor.x() - card.width() - 200 : cursor.x() + 200;
    const int top = cursor.y() > mainWindow.height() / 2.0 ? cursor.y() - card.height() - 200 : cursor.y() + 200;
    return {left, top};
}

int CursorTwips(int pixels, double logicalDpi)
{
    if (logicalDpi <= 0)
        logicalDpi = 96;
    // 100 pixels at 96 dpi give 1500 twips.
    return int(std::nearbyint(pixels * 1440.0 / logicalDpi));
}
