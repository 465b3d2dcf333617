#include "core/ui/WindowPlace.h"

#include "core/ui/EventHook.h"
#include "core/ui/FocusInSight.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

constexpr char kFirstBox[] = "firstBox";
constexpr char kFitted[] = "fittedOnScreen";
constexpr char kSightQueued[] = "sightCheckQueued";
// Set while a shown window's place was worked out before its window manager framed it.
constexpr char kFrameGuessed[] = "frameGuessed";
constexpr char kFrameTries[] = "frameTries";
constexpr char kFrameWatched[] = "frameWatched";
constexpr char kFrameSeen[] = "frameSeen";
constexpr char kFrameSeenSince[] = "frameSeenSince";

// The frame the window manager has put round the window, asked of the window system each time (a
// widget keeps the frame it saw last until the window moves); none before it is whole.
QMargins realFrame(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->handle())
        return {};
    // Read while the window manager is still building the frame, the margins come out negative.
    const QMargins m = handle->frameMargins();
    return m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0 ? QMargins() : m;
}

bool frameKnown(const QWidget* window)
{
    return !realFrame(window).isNull();
}

bool isPlacedWindow(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false; // menus, drop-down lists, tool tips: Qt keeps those on the screen itself
    }
}

bool typesText(const QWidget* w)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (auto* box = qobject_cast<const QComboBox*>(w))
        return box->isEditable();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

bool takesTab(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The window's own first box, else the first control in its Tab order that takes typing.
QWidget* firstBox(QWidget* window)
{
    if (auto* named = qobject_cast<QWidget*>(window->property(kFirstBox).value<QObject*>());
        named && named->window() == window && takesTab(named))
        return named;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && takesTab(w) && typesText(w) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

// The window's controls moved into a scrolled area of the window's design size; the window itself
// may then be as small as the screen needs.
void scrollContents(QWidget* window)
{
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        QWidget* central = main->centralWidget();
        if (!central || qobject_cast<QScrollArea*>(central))
            return;
        const QSize design = central->size();
        main->takeCentralWidget();
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("windowScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        // A page laid out by its own code keeps its design size; one with a layout takes the room
        // there is down to its least size.
        scroll->setWidgetResizable(central->layout() != nullptr);
        if (!central->layout())
            central->setMinimumSize(design);
        scroll->setWidget(central);
        main->setCentralWidget(scroll);
        // A window held at its layout's size keeps the size it is given from now on.
        if (main->layout())
            main->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        return;
    }
    if (window->layout()) {
        // Laid-out windows shrink with their layout; nothing is moved.
        window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        return;
    }
    const QSize design = window->size();
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("windowScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("windowContent"));
    content->setFixedSize(design);
    const QObjectList children = window->children();
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == scroll || w->isWindow())
            continue;
        const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect place = w->geometry();
        w->setParent(content);
        w->setGeometry(place);
        if (!hidden)
            w->show();
    }
    scroll->setWidget(content);
    scroll->setGeometry(window->rect());
    scroll->show();
    new EventHook(window, [scroll = QPointer<QScrollArea>(scroll), window](QEvent* event) {
        if (event->type() == QEvent::Resize && scroll)
            scroll->setGeometry(window->rect());
        return false;
    });
}

// Control out of sight past its window's visible edge: its middle outside one of the controls
// around it (a scrolled area's page excepted: scrolling shows it).
bool pastVisibleEdge(const QWidget* w, const QWidget* window)
{
    QPoint middle = w->rect().center();
    const QWidget* at = w;
    while (at != window) {
        const QWidget* parent = at->parentWidget();
        if (!parent)
            return false;
        middle = at->mapToParent(middle);
        if (auto* scroll = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            scroll && scroll->viewport() == parent)
            return false;
        if (!parent->rect().contains(middle))
            return true;
        at = parent;
    }
    return false;
}

void checkSight(QWidget* window)
{
    window->setProperty(kSightQueued, false);
    if (!window->isVisible())
        return;
    const QWidgetList controls = window->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (w->isWindow() || w->window() != window)
            continue;
        SetPastEdge(w, w->isVisible() && pastVisibleEdge(w, window));
    }
}

void queueSightCheck(QWidget* window)
{
    if (window->property(kSightQueued).toBool())
        return;
    window->setProperty(kSightQueued, true);
    QTimer::singleShot(0, window, [window] { checkSight(window); });
}

class WindowPlaceFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose && watched->isWindowType()) {
            if (auto* shown = static_cast<QWindow*>(watched); shown->isExposed())
                if (QWidget* window = QWidget::find(shown->winId()); window && window->isWindow())
                    placeInRealFrame(window);
            return false;
        }
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move &&
            type != QEvent::WindowStateChange)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        QWidget* window = w->window();
        if (!window || !isPlacedWindow(window))
            return false;
        // A size the window manager gives (a window restored from maximised to the size it had on a
        // larger screen) is brought inside the screen once the window manager is done.
        if (w == window && window->isVisible() &&
            ((type == QEvent::Resize && event->spontaneous()) || type == QEvent::WindowStateChange))
            QTimer::singleShot(0, window, [window] { BringInsideScreen(window); });
        if (type == QEvent::WindowStateChange)
            return false;
        if (type == QEvent::Show && w == window) {
            window->setProperty(kFrameGuessed, !frameKnown(window));
            window->setProperty(kFrameTries, 0);
            window->setProperty(kFrameSeen, QVariant());
            FitWindowOnScreen(window);
            if (!window->property(kFitted).toBool()) {
                window->setProperty(kFitted, true);
                if (!window->focusWidget())
                    if (QWidget* box = firstBox(window))
                        box->setFocus(Qt::OtherFocusReason);
            }
        }
        if (type == QEvent::Move && w == window && window->isVisible())
            placeInRealFrame(window);
        if (window->isVisible() || (type == QEvent::Show && w == window))
            queueSightCheck(window);
        return false;
    }

private:
    // A window placed before it had a frame was placed with a guessed one, and a window manager
    // takes that place for the client area's: once the real frame is known, a frame standing past
    // the area (a title bar above the screen) is brought inside it.
    static void placeInRealFrame(QWidget* window)
    {
        if (!window->property(kFrameGuessed).toBool())
            return;
        const QMargins margins = realFrame(window);
        if (!margins.isNull())
            keepFrameInside(window, margins);
        if (!window->property(kFrameWatched).toBool()) {
            window->setProperty(kFrameWatched, true);
            QTimer::singleShot(50, window, [window] { watchFrame(window); });
        }
    }

    // The window manager frames a window in its own time and in steps (the frame it shows first
    // may still lack its title bar), and the client often keeps its place meanwhile, so that the
    // window hears nothing: the frame is asked for again until it has stayed the same for half a
    // second, for ten seconds at most.
    static void watchFrame(QWidget* window)
    {
        window->setProperty(kFrameWatched, false);
        if (!window->property(kFrameGuessed).toBool() || !window->isVisible())
            return;
        const qint64 now = QDeadlineTimer::current().deadline();
        const QMargins margins = realFrame(window);
        if (!margins.isNull()) {
            if (window->property(kFrameSeen).value<QMargins>() != margins) {
                window->setProperty(kFrameSeen, QVariant::fromValue(margins));
                window->setProperty(kFrameSeenSince, now);
            }
            keepFrameInside(window, margins);
            if (now - window->property(kFrameSeenSince).toLongLong() >= 500) {
                window->setProperty(kFrameGuessed, false);
                return;
            }
        }
        const int tries = window->property(kFrameTries).toInt();
        if (tries >= 200) {
            window->setProperty(kFrameGuessed, false);
            return;
        }
        window->setProperty(kFrameTries, tries + 1);
        window->setProperty(kFrameWatched, true);
        QTimer::singleShot(50, window, [window] { watchFrame(window); });
    }

    static void keepFrameInside(QWidget* window, const QMargins& margins)
    {
        const QRect area = AvailableArea(window);
        const QRect frame(window->geometry().topLeft() - QPoint(margins.left(), margins.top()),
                          window->size().grownBy(margins));
        if (area.isEmpty() || area.contains(frame))
            return;
        const QRect place = FrameInside(window->size(), margins, frame.center(), area);
        if (place.topLeft() != frame.topLeft())
            window->move(place.topLeft());
    }
};

} // namespace

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect AvailableArea(const QWidget* window)
{
    // The screen the window stands on: a window placed while hidden still holds the screen it had
    // when it last showed; one whose screen went is moved by Qt to another screen.
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void BringInsideScreen(QWidget* window)
{
    if (!window->isVisible() || !isPlacedWindow(window) ||
        window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    FitWindowOnScreen(window);
    const QRect area = AvailableArea(window);
    const QMargins frame = FrameMargins(window);
    const QRect now(window->pos(), window->size().grownBy(frame));
    if (area.isEmpty() || area.contains(now))
        return;
    const QRect place = FrameInside(window->size(), frame, now.center(), area);
    if (place.topLeft() != window->pos())
        window->move(place.topLeft());
}

namespace {

void bringAllInside()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        BringInsideScreen(w);
}

// The windows hear of their new screen after the screens do, and a window manager moves and sizes
// windows after a screen change in its own time (and its work area with them): the windows are
// brought inside once the events are through, and again as the window manager settles.
void bringAllInsideSoon()
{
    for (const int ms : {0, 300, 1000, 3000})
        QTimer::singleShot(ms, bringAllInside);
}

// Every screen's free area is watched: a screen made smaller, or a panel grown on it.
void watchScreen(QScreen* screen, QObject* owner)
{
    QObject::connect(screen, &QScreen::availableGeometryChanged, owner, bringAllInsideSoon);
}

} // namespace

void InstallWindowPlace()
{
    static QPointer<WindowPlaceFilter> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new WindowPlaceFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
    // A screen that goes or shrinks leaves no window outside what is left.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen, installed);
        QObject::connect(gui, &QGuiApplication::screenAdded, installed,
                         [owner = installed.data()](QScreen* screen) { watchScreen(screen, owner); });
        QObject::connect(gui, &QGuiApplication::screenRemoved, installed, bringAllInsideSoon);
        QObject::connect(gui, &QGuiApplication::primaryScreenChanged, installed, bringAllInsideSoon);
    }
}

// Every program and test that loads the windows' library places its windows so from its start.
Q_COREAPP_STARTUP_FUNCTION(InstallWindowPlace)

QMargins FrameMargins(const QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint || window->windowType() == Qt::SplashScreen)
        return {};
    if (const QMargins known = realFrame(window); !known.isNull())
        return known;
    // Not framed yet: a title bar that grows with the desktop's font, and thin borders.
    const int title = std::max(30, QFontMetrics(QApplication::font()).height() + 16);
    return QMargins(4, title, 4, 4);
}

QSize ClientRoom(const QRect& area, const QMargins& frame)
{
    return QSize(std::max(0, area.width() - frame.left() - frame.right()),
                 std::max(0, area.height() - frame.top() - frame.bottom()));
}

QRect FrameInside(const QSize& client, const QMargins& frame, const QPoint& centre, const QRect& area)
{
    QRect place(QPoint(0, 0), client.grownBy(frame));
    place.moveCenter(centre);
    place.moveRight(std::min(place.right(), area.right()));
    place.moveBottom(std::min(place.bottom(), area.bottom()));
    place.moveTop(std::max(place.top(), area.top()));
    place.moveLeft(std::max(place.left(), area.left()));
    return place;
}

void FitWindowOnScreen(QWidget* window)
{
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return;
    const QMargins frame = FrameMargins(window);
    const QSize room = ClientRoom(area, frame);
    const QSize size = window->size();
    const bool tooLarge = size.width() > room.width() || size.height() > room.height();
    if (tooLarge) {
        const bool fixed = window->minimumSize() == window->maximumSize();
        const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
        const bool scrolls = fixed || least.width() > room.width() || least.height() > room.height();
        if (scrolls)
            scrollContents(window);
        // A scroll bar takes room of its own, which the window is given where the area has it, so
        // that a window too tall only scrolls downwards (one pixel more: at a scale such as 150 % the
        // bar's drawn width rounds up).
        const int bar = scrolls ? window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window) + 1 : 0;
        const QSize design(size.width() + (size.height() > room.height() ? bar : 0),
                           size.height() + (size.width() > room.width() ? bar : 0));
        const QSize fitted = design.boundedTo(room);
        if (fixed) {
            // It scrolls now: the user may make it larger again, up to its design size.
            window->setMinimumSize(fitted.boundedTo(QSize(320, 240)));
            window->setMaximumSize(design);
        } else {
            window->setMinimumSize(window->minimumSize().boundedTo(fitted));
        }
        window->resize(fitted);
    }
    // A window placed by the program is kept inside the area, one made smaller fills it; the window
    // manager places the others.
    if (!window->testAttribute(Qt::WA_Moved) && !tooLarge)
        return;
    const QPoint centre = window->testAttribute(Qt::WA_Moved)
                              ? QRect(window->pos(), window->size().grownBy(frame)).center()
                              : area.center();
    const QRect place = FrameInside(window->size(), frame, centre, area);
    if (place.topLeft() != window->pos())
        window->move(place.topLeft());
}

void SetFirstBox(QWidget* window, QWidget* box)
{
    window->setProperty(kFirstBox, QVariant::fromValue<QObject*>(box));
    box->setFocus(Qt::OtherFocusReason);
}
