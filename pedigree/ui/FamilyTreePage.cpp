#include "pedigree/ui/FamilyTreePage.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "pedigree/Ancestors.h"
#include "pedigree/ui/PedigreeView.h"

FamilyTreePage::FamilyTreePage(QWidget* parent) : TreePage(QStringLiteral("fmeTree"), Background::White, parent)
{
    picTree = new QFrame(this);
    PlaceControl(picTree, QStringLiteral("picTree"));
    pedigree1 = new pedigree(this);
    PlaceControl(pedigree1, QStringLiteral("pedigree1"));
}

void FamilyTreePage::LoadTree()
{
    int lastSlot = 254;
    const QString name = app().currentAnimal ? app().currentAnimal->dbName : QString();
    pedigree1->showPedigree(name, pedigreeNames, lastSlot, window(), 4, 0);
}
