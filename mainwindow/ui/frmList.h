#pragma once

#include "core/Search.h"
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
    ~frmList() override;

    QToolButton* cmdListPrint;
    QLabel* lblDirections;
    QTreeWidget* lstPrint;

    // Fills the list from the last search; an empty result (or none) leaves it hidden. False when
    // the fill ended early: a later fill overtook it, or the window went meanwhile.
    bool fillPrintList();
    // After a change of the herd: the rows of the search as it is now, the columns as they were;
    // the rows of the animals named only, when names are given.
    void followHerdChange(const QStringList& storedNames);
    void AddResizeColumns();
    // Widths for the columns as filled, dates and sex words whole.
    void fitColumns();
    void showDirections();
    void cmdListPrint_Click();

protected:
    void load() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The rows of the animals named, read again and put in their places; false when they could
    // not be read.
    bool followAnimals(const QStringList& storedNames);
    // The row at index shows row's texts; only those that differ are written.
    void showRow(int index, const QStringList& row);

    bool m_centred = false;
    bool m_printing = false;
    bool m_filling = false; // the list is emptied or filled a step at a time
    bool m_closing = false; // closed, the list emptied a step at a time before the window goes
    SearchRowsStatement m_search; // the statement the list was filled from
    QList<QStringList> m_shown;   // the texts of the rows, in the list's order
};

// The search pane's print button: shows the list (modeless); a list already open is not refilled.
void ShowPrintList();
