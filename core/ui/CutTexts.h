#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QComboBox;

// A list's long texts are cut in the middle, so that the end, which tells litter mates apart,
// stays in sight; the pointer over a cut cell shows its whole text as the tool tip (a cell with a
// tool tip of its own keeps it). A list box's rows become no wider than the box, so that a long
// entry is cut rather than run out of sight to the right.
void CutTextsInMiddle(QAbstractItemView* view);
// The same for the list a box drops down, which is no wider than the box when the box takes typing.
void CutTextsInMiddle(QComboBox* box);

// The rows of a list box no wider than the box.
class FitToViewDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    static QSize fitted(QSize size, const QStyleOptionViewItem& option);
};
