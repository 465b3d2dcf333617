#pragma once

#include "core/ui/Form.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

// "Print List": the animals of the last search as a table whose columns the user resizes, moves or
// drags shut before printing it in landscape under the search's description.
class frmList : public Form<QWidget, frmList> {
    Q_OBJECT
public:
    frmList();

    QToolButton* cmdListPrint;
    QLabel* lblDirections;
    QTreeWidget* lstPrint;

    // Fills the list from the last search; an empty result (or none) leaves it hidden.
    void fillPrintList();
    // After a change of the herd: the rows of the search as it is now, the columns as they were.
    void followHerdChange();
    void AddResizeColumns();
    // Widths for the columns as filled, dates and sex words whole.
    void fitColumns();
    void showDirections();
    void cmdListPrint_Click();

protected:
    void load() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_centred = false;
};

// The search pane's print button: shows the list (modeless); a list already open is not refilled.
void ShowPrintList();
