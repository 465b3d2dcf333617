#pragma once

// Window tests only: drives the main window's record pages (journal, health) as a user does.
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

// The main window with names in its result list, on the tab of that key, showing entry pick
// (none when pick < 0); nullptr when the window does not become active.
inline frmTree* ShowRecordPage(const QString& tabKey, const QStringList& names, int pick = 0)
{
    frmTree* w = frmTree::instance();
    w->searchList->clear();
    w->searchList->addItems(names);
    w->show();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(tabKey));
    if (pick >= 0)
        w->searchList->setCurrentRow(pick);
    return w;
}

// The texts of one column, top row first.
inline QStringList ColumnTexts(const QTreeWidget* list, int column)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        out << list->topLevelItem(r)->text(column);
    return out;
}

inline void ClickHeader(QTreeWidget* list, int section)
{
    QHeaderView* h = list->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}

// A click on a row; twice adds the double click that follows (QTest sends only its second press).
inline void ClickRow(QTreeWidget* list, int row, bool twice = false)
{
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}
