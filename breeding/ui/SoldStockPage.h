#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QTreeWidget>

// The Sold Stock page: the sales of the selected animal.
class SoldStockPage : public TreePage {
    Q_OBJECT
public:
    explicit SoldStockPage(QWidget* parent = nullptr);

    void loadPage() override { LoadSold(); }
    void LoadSold();

    QTreeWidget* lstSold;
};
