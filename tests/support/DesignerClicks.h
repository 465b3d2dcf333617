#pragma once

// Window tests only: the print designer's toolbar and panel boxes, clicked as a user does.
#include "core/ui/Form.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/ui/frmPrint.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

// A click on the designer's toolbar button of that key ("templates", "font", "position" ...).
inline void ClickDesignerToolbar(frmPrint* w, const QString& key)
{
    QAction* a = w->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_") + key);
    QVERIFY(a);
    QWidget* button = w->Toolbar1->widgetForAction(a);
    QVERIFY(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// A click on a button, or on the mark of an option or check box.
inline void ClickBox(QAbstractButton* box)
{
    QVERIFY(box->isVisible() && box->isEnabled());
    // Option and check boxes take clicks on their mark and caption only: click near the left.
    const bool marked = qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(marked ? qMin(8, box->width() / 2) : box->width() / 2, box->height() / 2));
}

// The designer opened as View > Pedigree Preview opens it, once its first preview is drawn; null
// when it did not open or did not draw.
inline frmPrint* OpenDesignerDrawn()
{
    mainCommandHooks().showPrintDesigner();
    frmPrint* w = frmPrint::loaded();
    if (!w)
        return nullptr;
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    if (!drawn.wait(2000))
        return nullptr;
    return w;
}

// The designer closed and gone, its Position page mode back to its start, for the next test.
inline void CloseDesigner()
{
    if (frmPrint::isLoaded())
        UnloadForm(frmPrint::loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    positionMode = 0;
}
