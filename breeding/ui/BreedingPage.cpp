#include "breeding/ui/BreedingPage.h"

#include "core/AppState.h"

#include <QComboBox>

BreedingPage::BreedingPage(QWidget* parent) : TreePage(QStringLiteral("fmeBreeding"), Background::Window, parent)
{
    lstMating = NewListView(this, QStringLiteral("lstMating"));
}

void BreedingPage::LoadBreeds() {}

void FillYears(QComboBox* box)
{
    const int year = app().clock().today().year();
    box->clear();
    for (int y = year - 10; y <= year + 10; ++y)
        box->addItem(QString::number(y));
    box->setCurrentText(QString::number(year));
}
