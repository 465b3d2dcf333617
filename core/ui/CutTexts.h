#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QComboBox;
class QMdiSubWindow;

// A list's long texts are cut in the middle, so that the end, which tells litter mates apart,
// stays in sight; the pointer over a cut cell shows its whole text as the tool tip (a cell with a
// tool tip of its own keeps it). A list box's rows become no wider than the box, so that a long
// entry is cut rather than run out of sight to the right.
void CutTextsInMiddle(QAbstractItemView* view);
// The same for the list a box drops down, which is no wider than the box when the box takes typing.
void CutTextsInMiddle(QComboBox* box);

// The room a name caption has: its control's own width; as far as the next control to its right
// (or its parent's right edge); or as far as its parent's right edge, for an option in a row that
// moves the controls after it along (ControlRow).
enum class CaptionRoom { Own, ToNext, ToEdge };
// A caption that names an animal outside a list (a heading, an option, a label): prefix, name and
// suffix as they fit the caption's room in the control's font; where they do not, the name is cut in
// the middle, as the lists cut it, and the whole caption is the tool tip. The cut follows the
// control's size; WholeText gives the caption uncut. For labels and radio buttons or check boxes.
// With ToEdge, keepClear pixels stay free before the edge for the controls that follow in its row.
void SetNameCaption(QWidget* control, const QString& prefix, const QString& name, const QString& suffix = {},
                    CaptionRoom room = CaptionRoom::Own, int keepClear = 0);
// The caption of control as SetNameCaption was given it, else its text.
QString WholeText(const QWidget* control);
// True for a control whose caption SetNameCaption cuts to its own width: it keeps the width it is given.
bool HoldsNameCaption(const QWidget* control);
// Puts a control's name caption back as it was when made, whatever was shown meanwhile.
class KeepNameCaption {
public:
    explicit KeepNameCaption(QWidget* control);
    ~KeepNameCaption();
    KeepNameCaption(const KeepNameCaption&) = delete;
    KeepNameCaption& operator=(const KeepNameCaption&) = delete;

private:
    QWidget* m_control;
    QString m_prefix;
    QString m_name;
    QString m_suffix;
};
// The same for the title bar of a window inside a window (the weight graphs): the name cut in the
// middle to the bar's label, the whole name as the bar's tool tip.
void SetNameTitle(QMdiSubWindow* window, const QString& name);

// The rows of a list box no wider than the box.
class FitToViewDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    static QSize fitted(QSize size, const QStyleOptionViewItem& option);
};
