#include "breeding/ui/SoldStockPage.h"

SoldStockPage::SoldStockPage(QWidget* parent) : TreePage(QStringLiteral("fmeSoldStock"), Background::Window, parent)
{
    lstSold = NewListView(this, QStringLiteral("lstSold"));
}

void SoldStockPage::LoadSold() {}
