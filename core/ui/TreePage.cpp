/*
 * Builds the frames of a tree page and its list views, placing each control by name from the main
 * layout's twip design and fitting texts to their places. Each time a page is shown, its tab order
 * is rebuilt to follow reading order: rows from top to bottom, left to right within a row.
 */
#include "core/ui/TreePage.h"

#include "core/ui/Colours.h"
#include "core/ControlPlaces.h"
#include "core/ui/CutTexts.h"
#include "core/ui/FocusInSight.h"
#include "core/ui/PlatformUi.h"

#include <QTreeWidget>

#include <algorithm>

TreePage::TreePage(const QString& frameName, Background background, QWidget* parent) : QFrame(parent)
{
    setProperty("Tag", QStringLiteral("hide"));
    setFrameShape(QFrame::NoFrame);
    if (background == Background::White)
        SetBoxColours(this);
    // A name missing from the design leaves the frame where it was.
    PlaceControl(this, frameName);
}

void TreePage::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Redone on every show, so controls added or moved since are ordered too.
    SetReadingTabOrder(this);
}

void SetReadingTabOrder(QWidget* container)
{
    // The controls Tab stops at: not the parts of a control (a combo box's line, a list's scroll bars).
    QList<QWidget*> controls;
    const auto all = container->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // A control with a focus proxy is skipped; its proxy is the one Tab reaches.
        if (w->isWindow() || !(FocusPolicyInSight(w) & Qt::TabFocus) || w->focusProxy())
            continue;
        bool part = false;
        for (QWidget* up = w->parentWidget(); up && up != container; up = up->parentWidget()) {
            // Any ancestor below the container that takes Tab focus, or is a window of its own,
            // makes this widget part of another control.
            if ((up->focusPolicy() & Qt::TabFocus) || up->isWindow()) {
                part = true;
                break;
            }
        }
        if (!part)
            controls << w;
    }
    const auto place = [container](const QWidget* w) { return QRect(w->mapTo(container, QPoint(0, 0)), w->size()); };
    // A stable sort keeps the children's own order among controls at the same top.
    std::stable_sort(controls.begin(), controls.end(),
                     [&place](const QWidget* a, const QWidget* b) { return place(a).top() < place(b).top(); });
    QList<QWidget*> ordered;
    for (qsizetype first = 0; first < controls.size();) {
        const QRect row = place(controls.at(first));
        qsizetype end = first + 1;
        // A control joins the row when its vertical centre is at or above the row's first
        // control's bottom. For example, a first control at top 10 and height 20 has bottom 29, so
        // one at top 15 and height 20, with centre 25, is in its row.
        while (end < controls.size() && place(controls.at(end)).center().y() <= row.bottom())
            ++end;
        QList<QWidget*> inRow = controls.mid(first, end - first);
        std::stable_sort(inRow.begin(), inRow.end(),
                         [&place](const QWidget* a, const QWidget* b) { return place(a).left() < place(b).left(); });
        ordered += inRow;
        first = end;
    }
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i - 1), ordered.at(i));
}

void PlaceControl(QWidget* control, const QString& name)
{
    control->setObjectName(name);
    const auto& design = MainLayout::Design();
    const auto it = design.constFind(name);
    if (it != design.constEnd())
        control->setGeometry(TextFitted(control, TwipsToPixels(*it).normalized()));
}

QTreeWidget* NewListView(QWidget* parent, const QString& name, QTreeWidget* list)
{
    // A list the caller already made is set up the same way and is not replaced.
    if (!list)
        list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QString()}); // the page names its columns
    CutTextsInMiddle(list);
    PlaceControl(list, name);
    return list;
}
