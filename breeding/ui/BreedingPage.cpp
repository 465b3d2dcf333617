#include "breeding/ui/BreedingPage.h"

#include <QComboBox>

BreedingPage::BreedingPage(QWidget* parent) : TreePage(QStringLiteral("fmeBreeding"), Background::Window, parent)
{
    lstMating = NewListView(this, QStringLiteral("lstMating"));
}

void BreedingPage::LoadBreeds() {}

void FillYears(QComboBox* box)
{
    Q_UNUSED(box);
}
