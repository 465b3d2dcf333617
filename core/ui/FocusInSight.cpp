/*
 * Keeps focus away from controls that are out of sight by switching their focus policy to NoFocus.
 * The reasons a control is out of sight are kept as a bitmask in a dynamic property, so being
 * hidden, being covered and lying past the edge can overlap. The policy saved beforehand is
 * restored only when the last reason is cleared. Each public setter then calls handFocusOn, which
 * moves focus away from a focused control that has just been held.
 */
#include "core/ui/FocusInSight.h"

#include <QWidget>

#include <algorithm>

namespace {

// The focus policy a control had in sight, and why it is out of sight now (a set of Why).
constexpr char kPolicyInSight[] = "focusPolicyInSight";
constexpr char kOutOfSightFor[] = "outOfSightFor";

enum Why { Hidden = 1, Covered = 2, PastEdge = 4 };

void hold(QWidget* w, Why why)
{
    const int reasons = w->property(kOutOfSightFor).toInt();
    // Holding again for the same reason does nothing, so the saved policy is never overwritten by
    // NoFocus.
    if (reasons & why)
        return;
    if (reasons == 0) {
        // A NoFocus control is never marked, so release finds no reason bit and leaves it as it
        // is.
        if (w->focusPolicy() == Qt::NoFocus)
            return; // takes no focus anyway
        w->setProperty(kPolicyInSight, int(w->focusPolicy()));
        w->setFocusPolicy(Qt::NoFocus);
    }
    w->setProperty(kOutOfSightFor, reasons | why);
}

void release(QWidget* w, Why why)
{
    const int reasons = w->property(kOutOfSightFor).toInt();
    if (!(reasons & why))
        return;
    w->setProperty(kOutOfSightFor, reasons & ~why);
    // For example, Hidden|Covered is 3; releasing Hidden leaves 2, and the policy stays NoFocus.
    if ((reasons & ~why) == 0)
        w->setFocusPolicy(Qt::FocusPolicy(w->property(kPolicyInSight).toInt()));
}

bool takesTab(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// A control that went out of sight with the focus hands it to the next one in the window's Tab order.
void handFocusOn(QWidget* container)
{
    QWidget* window = container->window();
    QWidget* focus = window->focusWidget();
    // Acts only when the focused control lies inside container and is currently held.
    if (!focus || (focus != container && !container->isAncestorOf(focus)) || !focus->property(kOutOfSightFor).toInt())
        return;
    // Walks the focus chain at most once round, looking for a control in the same window that
    // takes Tab.
    for (QWidget* next = focus->nextInFocusChain(); next && next != focus; next = next->nextInFocusChain()) {
        if (next->window() == window && takesTab(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // When no such control is found, the focus is cleared.
    focus->clearFocus();
}

QWidgetList controlsOf(QWidget* container)
{
    QWidgetList controls = container->findChildren<QWidget*>();
    controls.prepend(container);
    return controls;
}

QRect onWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

} // namespace

void SetOutOfSight(QWidget* container, bool out, const QList<QWidget*>& seen)
{
    for (QWidget* w : controlsOf(container)) {
        // Controls in seen, and every control inside them, are released instead of held.
        const bool seenOne = std::any_of(seen.cbegin(), seen.cend(), [w](const QWidget* s) { return s == w || s->isAncestorOf(w); });
        if (out && !seenOne)
            hold(w, Hidden);
        else
            release(w, Hidden);
    }
    if (out)
        handFocusOn(container);
}

void SetCoveredBy(QWidget* container, const QWidget* cover)
{
    const QRect covered = cover ? onWindow(cover) : QRect();
    for (QWidget* w : controlsOf(container)) {
        // A control counts as covered when its centre, in window coordinates, falls inside cover.
        // A null cover gives an empty rectangle, so every control is released.
        if (covered.contains(onWindow(w).center()))
            hold(w, Covered);
        else
            release(w, Covered);
    }
    handFocusOn(container);
}

void SetPastEdge(QWidget* control, bool out)
{
    // When nothing changes, the function returns before any focus is handed on.
    if (out == bool(control->property(kOutOfSightFor).toInt() & PastEdge))
        return;
    if (out) {
        hold(control, PastEdge);
        handFocusOn(control);
    } else {
        release(control, PastEdge);
    }
}

Qt::FocusPolicy FocusPolicyInSight(const QWidget* control)
{
    return control->property(kOutOfSightFor).toInt() ? Qt::FocusPolicy(control->property(kPolicyInSight).toInt())
                                                     : control->focusPolicy();
}
