#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QTreeWidget>

// The Births page: the offspring of the selected animal, or of the last 12 months.
class BirthsPage : public TreePage {
    Q_OBJECT
public:
    explicit BirthsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadLitters(); }
    void LoadLitters();

    QTreeWidget* lstLitters;
};
