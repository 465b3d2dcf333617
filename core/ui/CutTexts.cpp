#include "core/ui/CutTexts.h"

#include "core/ui/EventHook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QListView>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

QSize FitToViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return fitted(QStyledItemDelegate::sizeHint(option, index), option);
}

QSize FitToViewDelegate::fitted(QSize size, const QStyleOptionViewItem& option)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        size.setWidth(std::min(size.width(), view->viewport()->width()));
    return size;
}

void CutTextsInMiddle(QAbstractItemView* view)
{
    view->setTextElideMode(Qt::ElideMiddle);
    if (auto* list = qobject_cast<QListView*>(view)) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setResizeMode(QListView::Adjust); // the rows follow the box's width
        if (!dynamic_cast<FitToViewDelegate*>(list->itemDelegate()))
            list->setItemDelegate(new FitToViewDelegate(list));
    }
    QWidget* viewport = view->viewport();
    new EventHook(viewport, [view, viewport](QEvent* event) {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = view->visualRect(index) & viewport->rect();
        // The delegate keeps a margin on either side of the text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        if (view->fontMetrics().horizontalAdvance(text) <= cell.width() - 2 * margin) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), text, viewport, cell);
        return true;
    });
}

void CutTextsInMiddle(QComboBox* box)
{
    if (!dynamic_cast<FitToViewDelegate*>(box->itemDelegate()))
        CutTextsInMiddle(box->view());
}
