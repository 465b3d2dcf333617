#pragma once

#include "core/ui/Form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>
#include <QWidget>

class SelfFillingComboBox;
struct FinanceEntry;

// The income and expense editor: one row of expenditure for an animal or for "All Animals".
// editMode at load decides its buttons: Update and Delete for a row opened from the list, Save
// for a new one.
class frmExpenditure : public Form<QWidget, frmExpenditure> {
    Q_OBJECT
public:
    frmExpenditure();

    QLabel* lblInfo;
    QVector<QRadioButton*> optFinance; // 0 "Income", 1 "Expense"
    QLineEdit* txtExpendDate;
    SelfFillingComboBox* cboCategory;
    SelfFillingComboBox* searchList; // the animal's name or another text such as "* All Animals"
    QCheckBox* optNameCStock;
    QLineEdit* txtExpenditure;
    QLabel* lblAmountTitle;
    QLineEdit* txtAmount;
    QLineEdit* txtID; // hidden
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;

    // The first check, shown in one "Error" box; true when nothing is wrong.
    bool ValidateData();
    // The second check, shown in one "Incomplete record." box; true when something is wrong.
    bool findValidateBoxErrors();
    void optFinance_Click(int index);
    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;

private:
    FinanceEntry entry() const;
    // Both checks; the entry to store when they pass.
    bool checked(FinanceEntry& out);

    bool m_centred = false;
};

// The currency sign that the locale writes before an amount; empty when it follows the amount.
QString LeadingCurrencySign();
