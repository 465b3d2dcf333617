#pragma once

#include "breeding/ui/HerdWidgets.h"
#include "core/ui/TreePage.h"
#include "herd/Finance.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

class ListSorting;

// The Finance page: income and expenditure by animal, for all animals or by fiscal year, with the
// totals of the rows listed. A click opens the row in the income and expense editor.
class FinancePage : public TreePage {
    Q_OBJECT
public:
    explicit FinancePage(QWidget* parent = nullptr);

    // Fiscal-year ends, the year box, the per-animal view when an animal is current, the list.
    void loadPage() override;
    void fillfinancialYears();
    void LoadExpenditure();
    // The editor for a new row (also the animal editor's income and expense link).
    void CmdAddExpense_Click();
    void lstExpend_MouseUp();
    // Prints the totals and the list, after the "Adjust Columns" question.
    void cmdExpenditure_print_Click();

    QToolButton* cmdAddExpense;
    QToolButton* cmdExpenditure_print;
    QLabel* lblExpendInfo; // income, expenditure and balance, one line each
    QTreeWidget* lstExpend;
    QComboBox* cboFinanceYear;
    QComboBox* cboExpYear;
    QVector<QRadioButton*> optViewExpend; // 0 "Name", 1 "All Animals", 2 "Fiscal Year (ends)"
    ListSorting* sorting;

private:
    void showTotals(const FinanceList& list);

    ControlRow m_viewRow; // the view options and the year box
    bool m_filling = false; // the year boxes are being set up: their changes load nothing
    QList<FinanceLine> m_lines; // what the rows show, kept unchanged while they show it
};

// Pads text with blanks until it is wider than ".. " and width pixels in the label's font, so that
// what follows the labels of several lines starts in one column.
QString PadToWidth(const QString& text, int width, const QFontMetrics& metrics);
