#pragma once

// Window tests only: drives the main window's record pages (journal, health) as a user does.
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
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

// A click where the user sees the control: at its centre, delivered to whatever widget of the
// window lies there (a label over a button takes the click, as it would for the user).
inline void ClickAtCentreOf(QWidget* control, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* window = control->window();
    const QPoint at = control->mapTo(window, control->rect().center());
    QWidget* under = window->childAt(at);
    if (!under)
        under = window;
    QTest::mouseClick(under, button, {}, under->mapFrom(window, at));
}

// The result list's Options pop-up as the user reaches it: the search pane opened, the right button
// below the last entry (so no entry is clicked), then a click on each item of path in turn
// ("Add", "Journal"). False when the pane, a menu or an item does not show.
inline bool ChooseFromResultOptions(frmTree* w, const QStringList& path)
{
    w->ShowSearch();
    if (!QTest::qWaitFor([w] { return w->searchPaneState() == SearchPane::State::Open; }))
        return false;
    QWidget* list = w->searchList->viewport();
    QTest::mouseClick(list, Qt::RightButton, {}, QPoint(list->width() / 2, list->height() - 3));
    QMenu* menu = w->mnuOptions;
    for (const QString& text : path) {
        if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == text)
                chosen = a;
        }
        if (!chosen)
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        menu = chosen->menu();
    }
    return true;
}

// Types text into a box as a user does: what stood there is selected and deleted first.
// Drops the box's list and picks the entry with Enter, as a user does.
inline void PickFromList(QComboBox* box, const QString& name)
{
    box->showPopup();
    const int i = box->findText(name);
    QVERIFY(i >= 0);
    box->view()->setCurrentIndex(box->model()->index(i, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
}

inline void TypeInto(QWidget* box, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
        // A key the test keyboard has no name for (an Arabic-Indic digit) comes as its text alone.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The texts of a list's rows, top to bottom.
inline QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A click on the result list's entry of that name, scrolled into view first; false when the list
// has no such entry.
inline bool PickInResultList(frmTree* w, const QString& name)
{
    const QList<QListWidgetItem*> found = w->searchList->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    w->searchList->scrollToItem(found.first());
    QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {}, w->searchList->visualItemRect(found.first()).center());
    return true;
}

// The main window as large as a 1024 x 768 screen lets it be (less its frame), with name alone in
// its result list, clicked as a user picks it. False when the window does not show.
inline bool ShowOnSmallScreenAndPick(frmTree* w, const QString& name)
{
    w->show();
    w->resize(QSize(1024, 768) - QSize(8, 60));
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    w->searchList->clear();
    w->searchList->addItem(name);
    return PickInResultList(w, name);
}
