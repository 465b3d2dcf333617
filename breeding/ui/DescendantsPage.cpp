#include "breeding/ui/DescendantsPage.h"

#include "mainwindow/MainLayout.h"

DescendantsPage::DescendantsPage(QWidget* parent)
    : TreePage(QStringLiteral("fmeDescendants"), Background::White, parent)
{
    lstDescendants.resize(10);
    lblDescendTitle.resize(10);
    for (int i = 0; i < 10; ++i) {
        lblDescendTitle[i] = new QLabel(this);
        PlaceControl(lblDescendTitle[i], ControlName(QStringLiteral("lblDescendTitle"), i));
        lstDescendants[i] = new QListWidget(this);
        PlaceControl(lstDescendants[i], ControlName(QStringLiteral("lstDescendants"), i));
    }
    lblDisplayParents = new QLabel(this);
    PlaceControl(lblDisplayParents, QStringLiteral("lblDisplayParents"));
}

void DescendantsPage::LoadDescendants() {}
