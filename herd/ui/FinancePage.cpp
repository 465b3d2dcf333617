#include "herd/ui/FinancePage.h"

#include "breeding/ui/BreedingPage.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "mainwindow/MainLayout.h"

FinancePage::FinancePage(QWidget* parent) : TreePage(QStringLiteral("fmeExpenditure"), Background::Window, parent)
{
    lstExpend = NewListView(this, QStringLiteral("lstExpend"));

    const QStringList views = {QStringLiteral("Name"), QStringLiteral("All Animals"), QStringLiteral("Fiscal Year (ends)")};
    const int lefts[] = {8, 80, 180};
    for (int i = 0; i < views.size(); ++i) {
        auto* option = new QRadioButton(views[i], this);
        option->setObjectName(ControlName(QStringLiteral("optViewExpend"), i));
        option->setGeometry(lefts[i], 16, i == 2 ? 130 : 90, 22);
        optViewExpend.append(option);
    }
    optViewExpend[1]->setChecked(true);

    cboExpYear = new QComboBox(this);
    cboExpYear->setObjectName(QStringLiteral("cboExpYear"));
    cboExpYear->setGeometry(320, 14, 80, 24);
    cboFinanceYear = new QComboBox(this);
    cboFinanceYear->setObjectName(QStringLiteral("cboFinanceYear"));
    cboFinanceYear->setGeometry(410, 14, 130, 24);
}

void FinancePage::loadPage()
{
    fillfinancialYears();
    FillYears(cboExpYear);
    // With no animal current the view stays as the user left it.
    if (app().currentAnimal && !app().currentAnimal->name.isEmpty())
        optViewExpend[0]->setChecked(true);
    LoadExpenditure();
}

void FinancePage::fillfinancialYears() {}

void FinancePage::LoadExpenditure() {}
