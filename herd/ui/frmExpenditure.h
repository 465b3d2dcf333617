#pragma once

#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>
#include <QWidget>
#include <optional>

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
    // The stored amounts of the row the page has just written into the boxes. While the amount box
    // and the Income or Expense choice stay as they are now, Save and Update write these amounts
    // back unchanged (an older file's negative amount included) instead of the box's text.
    void keepStoredAmounts(double amount, double income);

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;

private:
    FinanceEntry entry() const;
    // Both checks; the entry to store when they pass.
    bool checked(FinanceEntry& out);

    bool m_centred = false;
    struct Opened {
        QString amountText;
        bool income = false;
        double amount = 0;
        double storedIncome = 0;
    };
    std::optional<Opened> m_opened; // the stored row as the boxes showed it
};

// The currency sign that the locale writes before an amount; empty when it follows the amount.
QString LeadingCurrencySign();
