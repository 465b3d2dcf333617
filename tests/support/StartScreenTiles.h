#pragma once

// Window tests only: a herd's tile on the start screen, driven as a user does.
#include "mainwindow/ui/frmOpenFile.h"

#include <QTest>

// On the start screen (Database > Open), a click on the tile captioned tile, or its pop-up menu's
// Close when close is set.
inline void UseHerdTile(const QString& tile, bool close)
{
    frmOpenFile* screen = frmOpenFile::loaded();
    QVERIFY(screen);
    int k = 1;
    while (k <= screen->tileCount() && screen->lblFolder[k]->text() != tile)
        ++k;
    QVERIFY(k <= screen->tileCount());
    if (!close) {
        QTest::mouseClick(screen->lblFolder[k], Qt::LeftButton);
    } else {
        QTest::mouseClick(screen->lblFolder[k], Qt::RightButton);
        screen->mnuClose->trigger();
    }
}
