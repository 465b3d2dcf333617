/*
 * Each static lookup forwards to a function the main window's side registers through setAccess;
 * before that call, or where an entry is left empty, the lookup gives null.
 */
#include "core/ui/MainView.h"

namespace {

MainView::Access& access()
{
    static MainView::Access a;
    return a;
}

} // namespace

MainView* MainView::loaded()
{
    return access().loaded ? access().loaded() : nullptr;
}

MainView* MainView::instance()
{
    return access().instance ? access().instance() : nullptr;
}

MainView* MainView::of(const QWidget* widget)
{
    return access().of ? access().of(widget) : nullptr;
}

void MainView::setAccess(Access a)
{
    access() = std::move(a);
}
