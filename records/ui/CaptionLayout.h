#pragma once

#include <QLabel>
#include <QWidget>

#include <algorithm>

// Editor captions stand left of their boxes at design places in twips; the text, measured in the
// font it is painted in, may need more room than the design gave it. These keep the boxes clear.

// The first x right of the caption (its text, or its box when that is wider), with a small gap, in
// its parent's coordinates.
inline int RightOfCaption(const QLabel* caption, int gap = 6)
{
    return caption->x() + std::max(caption->sizeHint().width(), caption->width()) + gap;
}

// Starts the box at left when it starts further left; with keepRight it keeps its right edge (and
// loses width), else its width.
inline void StartBoxAt(QWidget* box, int left, bool keepRight)
{
    if (box->x() >= left)
        return;
    const int width = keepRight ? box->geometry().right() + 1 - left : box->width();
    box->setGeometry(left, box->y(), width, box->height());
}
