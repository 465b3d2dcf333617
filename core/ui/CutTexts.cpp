/*
 * Cuts long texts in the middle in three places: the cells of item views, the captions of labels
 * and buttons, and the titles of MDI subwindows. Captions and titles keep their uncut parts in
 * dynamic properties on the widget itself. An EventHook, installed once per widget, rebuilds the
 * shown text on resize, font change or style change. The local fitted helper tries the whole text
 * first, then the text with only the name cut, then the whole text cut. For captions, controlRoom
 * first decides how wide the text may be from the stored CaptionRoom.
 */
#include "core/ui/CutTexts.h"

#include "core/ui/EventHook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTitleBar>
#include <QToolTip>
#include <algorithm>

QSize FitToViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The delegate's own hint is capped to the viewport's width, so a row never asks to be wider
    // than the visible box.
    return fitted(QStyledItemDelegate::sizeHint(option, index), option);
}

QSize FitToViewDelegate::fitted(QSize size, const QStyleOptionViewItem& option)
{
    // When option.widget is not an item view, the size is returned unchanged.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        size.setWidth(std::min(size.width(), view->viewport()->width()));
    return size;
}

void CutTextsInMiddle(QAbstractItemView* view)
{
    view->setTextElideMode(Qt::ElideMiddle);
    if (auto* list = qobject_cast<QListView*>(view)) {
        // With no horizontal scroll bar, text too wide for the box is elided rather than scrolled
        // to.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setResizeMode(QListView::Adjust); // the rows follow the box's width
        // The delegate is replaced only when it is not already a FitToViewDelegate, so repeated
        // calls do not stack delegates.
        if (!dynamic_cast<FitToViewDelegate*>(list->itemDelegate()))
            list->setItemDelegate(new FitToViewDelegate(list));
    }
    QWidget* viewport = view->viewport();
    // The hook belongs to the viewport, because tool-tip events are sent to the viewport rather
    // than to the view.
    new EventHook(viewport, [view, viewport](QEvent* event) {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view->indexAt(help->pos());
        // Empty space, or an item with a tool tip of its own, is left to Qt's default handling.
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = view->visualRect(index) & viewport->rect();
        // The delegate keeps a margin on either side of the text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // When the text fits, any tip is hidden and the event is consumed, so no default tip
        // appears.
        if (view->fontMetrics().horizontalAdvance(text) <= cell.width() - 2 * margin) {
            QToolTip::hideText();
            return true;
        }
        // Passing the cell's rectangle makes the tip disappear once the pointer leaves that cell.
        QToolTip::showText(help->globalPos(), text, viewport, cell);
        return true;
    });
}

void CutTextsInMiddle(QComboBox* box)
{
    // A box whose delegate is already a FitToViewDelegate is left alone, so a second call adds no
    // second hook.
    if (!dynamic_cast<FitToViewDelegate*>(box->itemDelegate()))
        CutTextsInMiddle(box->view());
}

namespace {

// These dynamic property names hold a caption's parts, the control's own tool tip, its CaptionRoom
// and its keepClear. The presence of captionOwnToolTip marks a control whose hook is already
// installed.
constexpr char kPrefix[] = "captionPrefix";
constexpr char kName[] = "captionName";
constexpr char kSuffix[] = "captionSuffix";
constexpr char kOwnToolTip[] = "captionOwnToolTip";
constexpr char kRoom[] = "captionRoom";
constexpr char kKeepClear[] = "captionKeepClear";
constexpr int kEdgeMargin = 8; // pixels kept clear of the parent's right edge

// The width a control gives its text.
int textRoom(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = button->inherits("QRadioButton");
        // Buttons that are not radio buttons use the check box's content rectangle.
        return button->style()
                   ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button)
                   .width();
    }
    return control->width();
}

// prefix, name and suffix within room: whole, else with the name cut in the middle, else all of it
// cut in the middle.
QString fitted(const QFontMetrics& metrics, int room, const QString& prefix, const QString& name, const QString& suffix)
{
    const QString whole = prefix + name + suffix;
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    // nameRoom is the width left for the name once the prefix and suffix are placed.
    const int nameRoom = room - metrics.horizontalAdvance(prefix + suffix);
    // The name is cut alone only if at least four ellipsis widths remain. For example, with a 10
    // px ellipsis and a nameRoom of 30, the whole caption is cut instead.
    if (nameRoom >= 4 * metrics.horizontalAdvance(QChar(0x2026)))
        return prefix + metrics.elidedText(name, Qt::ElideMiddle, nameRoom) + suffix;
    return metrics.elidedText(whole, Qt::ElideMiddle, room);
}

// The width the control may take (see CaptionRoom).
int controlRoom(const QWidget* control)
{
    // A control with no stored room reads as 0, which is Own.
    const auto room = CaptionRoom(control->property(kRoom).toInt());
    const QWidget* parent = control->parentWidget();
    if (room == CaptionRoom::Own || !parent)
        return control->width();
    int right = parent->width() - kEdgeMargin - control->property(kKeepClear).toInt();
    if (room == CaptionRoom::ToNext) {
        const QRect at = control->geometry();
        for (const QObject* child : parent->children()) {
            const auto* other = qobject_cast<const QWidget*>(child);
            if (!other || other == control || other->isHidden() || other->isWindow())
                continue;
            const QRect g = other->geometry();
            // Another widget limits the room when it starts to the right and overlaps this control
            // vertically; the limit is its left edge minus the margin.
            if (g.left() > at.left() && g.top() < at.bottom() && g.bottom() > at.top())
                right = std::min(right, g.left() - kEdgeMargin);
        }
    }
    // The room is never less than the present width. For example, a parent 400 px wide, keepClear
    // 0 and a control at x 100 give 392 - 100 = 292.
    return std::max(control->width(), right - control->x());
}

void showCaption(QWidget* control)
{
    const QString prefix = control->property(kPrefix).toString();
    const QString name = control->property(kName).toString();
    const QString suffix = control->property(kSuffix).toString();
    const int room = controlRoom(control);
    // The non-text part of the control, such as an indicator or margins, is subtracted from the
    // room. For example, a check box 200 px wide with 180 px of text room, given a room of 300,
    // leaves 280 for text.
    const QString shown = fitted(control->fontMetrics(), room - (control->width() - textRoom(control)), prefix, name, suffix);
    const QString whole = prefix + name + suffix;
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(shown);
    // An uncut caption gets the control's own tool tip back; a cut one shows the whole caption as
    // its tip.
    control->setToolTip(shown == whole ? control->property(kOwnToolTip).toString() : whole);
    // An option grows to read what it shows, as the page's layout grows it.
    if (const int need = std::min(control->sizeHint().width(), room); need > control->width())
        control->resize(need, control->height());
}

QRect titleLabelRect(const QMdiSubWindow* window)
{
    // As the window lays out its own bar: inside its border, the icon and buttons beside the label.
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = int(window->windowState());
    option.icon = window->windowIcon();
    // The bar's rectangle is inset by 4 px on the left, top and right, and its height is the
    // style's title-bar height less that inset.
    constexpr int border = 4;
    option.rect = QRect(border, border, window->width() - 2 * border,
                        window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window) - border);
    return window->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, window);
}

void showTitle(QMdiSubWindow* window)
{
    const QString name = window->property(kName).toString();
    // The bar's font as the style paints it: the window's own, bold where the style makes it so.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Some room to spare: the bar cuts at its right end whatever does not fit.
    window->setWindowTitle(fitted(metrics, titleLabelRect(window).width() - 8, QString(), name, QString()));
}

} // namespace

void SetNameCaption(QWidget* control, const QString& prefix, const QString& name, const QString& suffix,
                    CaptionRoom room, int keepClear)
{
    control->setProperty(kRoom, int(room));
    control->setProperty(kKeepClear, keepClear);
    // Only the first call saves the control's own tool tip and installs the hook; later calls just
    // store new parts. The hook returns false, so the control still handles the events itself.
    if (!control->property(kOwnToolTip).isValid()) {
        control->setProperty(kOwnToolTip, control->toolTip());
        new EventHook(control, [control](QEvent* event) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                event->type() == QEvent::StyleChange)
                showCaption(control);
            return false;
        });
    }
    control->setProperty(kPrefix, prefix);
    control->setProperty(kName, name);
    control->setProperty(kSuffix, suffix);
    // The new parts are shown at once rather than waiting for the next resize.
    showCaption(control);
}

QString WholeText(const QWidget* control)
{
    // A control that has been set up returns its stored parts, not its possibly cut text.
    if (control->property(kOwnToolTip).isValid())
        return control->property(kPrefix).toString() + control->property(kName).toString() +
               control->property(kSuffix).toString();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return {};
}

bool HoldsNameCaption(const QWidget* control)
{
    return control->property(kOwnToolTip).isValid() && CaptionRoom(control->property(kRoom).toInt()) == CaptionRoom::Own;
}

// Takes a snapshot of the caption's parts as they are now.
KeepNameCaption::KeepNameCaption(QWidget* control)
    : m_control(control), m_prefix(control->property(kPrefix).toString()), m_name(control->property(kName).toString()),
      m_suffix(control->property(kSuffix).toString())
{
}

KeepNameCaption::~KeepNameCaption()
{
    // Shows the saved parts again with the control's present room and keepClear. m_control must
    // still exist when this object is destroyed.
    SetNameCaption(m_control, m_prefix, m_name, m_suffix,
                   CaptionRoom(m_control->property(kRoom).toInt()),
                   m_control->property(kKeepClear).toInt());
}

void SetNameTitle(QMdiSubWindow* window, const QString& name)
{
    // The name property is absent only before the first call, so the hook is installed just once.
    if (!window->property(kName).isValid()) {
        new EventHook(window, [window](QEvent* event) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::FontChange:
            case QEvent::StyleChange:
                showTitle(window);
                return false;
            // Outside the label's rectangle, for example over the bar's buttons, tool tips get
            // their default handling.
            case QEvent::ToolTip: {
                const auto* help = static_cast<QHelpEvent*>(event);
                if (!titleLabelRect(window).contains(help->pos()))
                    return false;
                // Over the label, the tip shows the whole name even when it is not cut.
                QToolTip::showText(help->globalPos(), window->property(kName).toString(), window,
                                   titleLabelRect(window));
                return true;
            }
            default:
                return false;
            }
        });
    }
    window->setProperty(kName, name);
    showTitle(window);
}
