#pragma once

// Window tests only: the Individual page's picture menu, driven as a user does.
#include "records/ui/IndividualPage.h"

#include <QMenu>
#include <QTest>

// Right-clicks the thumbnail and picks the item of the pop-up menu.
inline void PickPictureMenuItem(IndividualPage* p, int thumbnail, const QString& item)
{
    QTest::mouseClick(p->imgCavy[thumbnail], Qt::RightButton, {}, p->imgCavy[thumbnail]->rect().center());
    QMenu* menu = p->mnuPictureOptions;
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QAction* action = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == item)
            action = a;
    QVERIFY2(action, qPrintable(item));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}
