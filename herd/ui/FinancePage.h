#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVector>

// The Finance page: income and expenditure by animal, for all animals or by fiscal year.
class FinancePage : public TreePage {
    Q_OBJECT
public:
    explicit FinancePage(QWidget* parent = nullptr);

    // Fiscal-year ends, the year box, the per-animal view when an animal is current, the list.
    void loadPage() override;
    void fillfinancialYears();
    void LoadExpenditure();

    QTreeWidget* lstExpend;
    QComboBox* cboFinanceYear;
    QComboBox* cboExpYear;
    QVector<QRadioButton*> optViewExpend; // 0 "Name", 1 "All Animals", 2 "Fiscal Year (ends)"
};
