#include "breeding/ui/BirthsPage.h"

BirthsPage::BirthsPage(QWidget* parent) : TreePage(QStringLiteral("fmeLitters"), Background::Window, parent)
{
    lstLitters = NewListView(this, QStringLiteral("lstLitters"));
}

void BirthsPage::LoadLitters() {}
