#pragma once

#include "mainwindow/ui/TreePage.h"

class pedigree;

// The Family Tree page: the generation options above the pedigree view of the current animal.
class FamilyTreePage : public TreePage {
    Q_OBJECT
public:
    explicit FamilyTreePage(QWidget* parent = nullptr);

    void loadPage() override { LoadTree(); }
    // Draws the pedigree of the current animal.
    void LoadTree();

    QFrame* picTree;     // the generation options and the print button
    pedigree* pedigree1; // the pedigree view
};
