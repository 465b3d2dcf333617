#include "pedigree/ui/FamilyTreePage.h"

FamilyTreePage::FamilyTreePage(QWidget* parent) : TreePage(QStringLiteral("fmeTree"), Background::White, parent)
{
    picTree = new QFrame(this);
    PlaceControl(picTree, QStringLiteral("picTree"));
    pedigree1 = new QWidget(this);
    PlaceControl(pedigree1, QStringLiteral("pedigree1"));
}

void FamilyTreePage::LoadTree() {}
