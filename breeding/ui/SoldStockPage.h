#pragma once

#include "core/ui/TreePage.h"

#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

class ListSorting;
struct SaleLine;

// The Sold Stock page: the sales of the selected animal and of its offspring, of one year, or of
// the last 12 months. A click opens the sale in the sale editor.
class ListSteps;

class SoldStockPage : public TreePage {
    Q_OBJECT
public:
    explicit SoldStockPage(QWidget* parent = nullptr);

    void loadPage() override { LoadSold(); }
    void LoadSold();

    QVector<QRadioButton*> optSoldSearch; // 0 "Year Sold", 1 "Name", 2 "Last 12 Months"
    QComboBox* cboYearSold;
    QTreeWidget* lstSold;
    QToolButton* cmdAddSold;
    QToolButton* cmdPrintSold;
    ListSorting* sorting;

    // An option chosen, by the user or by the page itself.
    void optSoldSearch_Click(int index);
    void FillSoldNameLists();
    void FillSoldYearLists();
    void Fill12MonthSoldList();
    void FillSoldPage(ListSteps& steps, const QList<SaleLine>& lines);
    // Opens the selected sale in the sale editor; nothing without a selected row.
    void lstSold_MouseUp();
    void cmdAddSold_Click();
    // Prints the list after the "Adjust Columns" question.
    void cmdPrintSold_Click();

private:
    // Selects an option without running its handling.
    void selectOption(int index);
    QString searchListText() const;

    bool m_busy = false;
};
