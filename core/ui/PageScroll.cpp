/*
 * A page with hand-placed controls is wrapped in a QScrollArea and kept fitted to the room it is
 * given. ScrollPage builds the area and installs the watchers; SetPageRoom stores the room and the
 * cover width as properties on the area and fits at once. After that, any move, resize, show or
 * hide of a direct child, or the page being shown, queues a single fit for the next turn of the
 * event loop. fitPage measures the page with PageNeeds and applies PlaceScrolledPage's result to
 * the area's geometry, its bar policies and the page's size. Until a room has been set, fitting
 * does nothing.
 */
#include "core/ui/PageScroll.h"

#include "core/ui/EventHook.h"

#include <QApplication>
#include <QChildEvent>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// These are the names of dynamic properties: the room and the cover are kept on the area, the
// queued flag on the page, and the follow mark on each control.
constexpr char kRoom[] = "pageRoom";
constexpr char kCover[] = "pageRightCover";
constexpr char kFitQueued[] = "pageFitQueued";
constexpr char kFollowsRoom[] = "followsRoom";

void fitPage(QWidget* page)
{
    QScrollArea* area = PageScrollOf(page);
    if (!area || !area->property(kRoom).isValid())
        return;
    const QRect room = area->property(kRoom).toRect();
    // These are the hinted bar thicknesses, so the placement can allow for bars before they are
    // shown.
    const QSize bars(area->verticalScrollBar()->sizeHint().width(), area->horizontalScrollBar()->sizeHint().height());
    const PagePlace place =
        PlaceScrolledPage(room, PageNeeds(page), PageNeeds(page, true), area->property(kCover).toInt(), bars);
    // The bars are set, not left to the area: one shown while the page was larger would stay,
    // taking the room that would have made it needless.
    area->setHorizontalScrollBarPolicy(place.across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(place.down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Geometry and size are set only when they differ, so a fit that changes nothing sends no new
    // move or resize.
    if (area->geometry() != place.area)
        area->setGeometry(place.area);
    if (page->size() != place.page)
        page->resize(place.page);
}

// A control that moves, changes size, shows or hides may change what the page needs: the page is
// fitted once the events of the moment are through.
void queueFit(QWidget* page)
{
    // The flag folds a burst of child changes into one fit; it is cleared before fitting, so a
    // change made during the fit can queue another.
    if (page->property(kFitQueued).toBool())
        return;
    page->setProperty(kFitQueued, true);
    // The page is the timer's context, so the fit is not run if the page is deleted first.
    QTimer::singleShot(0, page, [page] {
        page->setProperty(kFitQueued, false);
        fitPage(page);
    });
}

class ControlsWatch : public QObject {
public:
    explicit ControlsWatch(QWidget* page) : QObject(page), m_page(page)
    {
        page->installEventFilter(this);
        // This covers the children present now; children added later are caught through ChildAdded
        // on the page.
        for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_page) {
            // Only widget children are watched; the page's own events pass through and queue
            // nothing.
            if (event->type() == QEvent::ChildAdded)
                if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                    child->installEventFilter(this);
            return false;
        }
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // A control moved to another parent keeps this filter, so its parent is checked before
            // fitting.
            if (watched->parent() == m_page)
                queueFit(m_page);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_page;
};

// The view behind the page has the page's own background, as the page does.
void takeBackground(QScrollArea* area, const QWidget* page)
{
    QWidget* view = area->viewport();
    QPalette palette = view->palette();
    bool changed = false;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Brushes are compared group by group, so the viewport's palette is set only when one of
        // them differs.
        if (palette.brush(group, QPalette::Window) != page->palette().brush(group, QPalette::Window)) {
            palette.setBrush(group, QPalette::Window, page->palette().brush(group, QPalette::Window));
            changed = true;
        }
    }
    if (changed)
        view->setPalette(palette);
}

} // namespace

QScrollArea* PageScrollOf(const QWidget* page)
{
    QWidget* view = page->parentWidget();
    // The page's parent is the area's viewport, and the viewport's parent is the area; the widget
    // check rejects any other child of a viewport.
    auto* area = view ? qobject_cast<QScrollArea*>(view->parentWidget()) : nullptr;
    return area && area->widget() == page ? area : nullptr;
}

QScrollArea* ScrollPage(QWidget* page)
{
    // Place, visibility and background are read before setWidget reparents the page into the area.
    QWidget* container = page->parentWidget();
    const QRect place = page->geometry();
    const bool hidden = page->isHidden();
    const bool ownBackground = page->autoFillBackground();
    auto* area = new QScrollArea(container);
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    // The area is not resizable because fitPage sizes the page itself; both bars stay off until a
    // room is set.
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setGeometry(place);
    area->setWidget(page);
    page->setAutoFillBackground(ownBackground); // the area would paint every page
    page->move(0, 0);
    // The area takes over the page's place and visibility; the page is shown again because
    // reparenting hides it.
    area->setVisible(!hidden);
    page->setVisible(!hidden);
    if (ownBackground) {
        area->viewport()->setAutoFillBackground(true);
        takeBackground(area, page);
    }
    new ControlsWatch(page);
    // Show, hide and raise of the page are carried to the area, which is what the container holds;
    // a page being shown is fitted anew.
    new EventHook(page, [area, page, ownBackground](QEvent* event) {
        switch (event->type()) {
        case QEvent::ShowToParent:
            area->show();
            queueFit(page);
            break;
        case QEvent::HideToParent:
            area->hide();
            break;
        case QEvent::ZOrderChange:
            // Raising the page only reorders it inside the viewport, so the area is raised among
            // the container's children.
            area->raise();
            break;
        case QEvent::PaletteChange:
            if (ownBackground)
                takeBackground(area, page);
            break;
        default:
            break;
        }
        return false;
    });
    // A control that takes the focus, by Tab or from code, is scrolled into sight.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, page](QWidget*, QWidget* now) {
        // A hidden page is not scrolled for focus changes.
        if (now && page->isAncestorOf(now) && page->isVisible())
            area->ensureWidgetVisible(now);
    });
    return area;
}

void SetPageRoom(QWidget* page, const QRect& room, int rightCover)
{
    QScrollArea* area = PageScrollOf(page);
    if (!area)
        return;
    // The room is stored on the area for the fits that child changes queue later.
    area->setProperty(kRoom, room);
    area->setProperty(kCover, rightCover);
    fitPage(page);
}

void SetFollowsRoom(QWidget* control)
{
    control->setProperty(kFollowsRoom, true);
}

QSize PageNeeds(const QWidget* page, bool followersToo)
{
    int right = 0;
    int bottom = 0;
    for (const QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Children that are windows, and hidden children, take no room on the page.
        if (w->isWindow() || w->isHidden() || (!followersToo && w->property(kFollowsRoom).toBool()))
            continue;
        right = std::max(right, w->x() + w->width());
        bottom = std::max(bottom, w->y() + w->height());
    }
    // For example, controls ending at (300,200) and (120,450) need 300 by 450.
    return {right, bottom};
}

PagePlace PlaceScrolledPage(const QRect& room, const QSize& needs, const QSize& reach, int rightCover,
                            const QSize& bars)
{
    // When the page fits, it takes the whole room, the covered strip included, with no bars.
    if (needs.width() <= room.width() - rightCover && needs.height() <= room.height())
        return {room, room.size(), false, false};
    // Scrolling anyway, the page shows a list cut by a bar whole too.
    const QSize all = needs.expandedTo(reach);
    QRect area = room;
    area.setWidth(std::max(0, room.width() - rightCover));
    bool across = false;
    bool down = false;
    // A bar takes room from the other direction, which may then need its own.
    for (int i = 0; i < 2; ++i) {
        across = all.width() > area.width() - (down ? bars.width() : 0);
        down = all.height() > area.height() - (across ? bars.height() : 0);
    }
    // The page is at least the view the bars leave, so it fills the visible part. In the example
    // above the view is 383x283, so the page is 390x310.
    const QSize view(std::max(0, area.width() - (down ? bars.width() : 0)),
                     std::max(0, area.height() - (across ? bars.height() : 0)));
    return {area, all.expandedTo(view), across, down};
}
