#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QTreeWidget>

// The Shows page: the current animal's show results, or those of the last 12 months.
class ShowsPage : public TreePage {
    Q_OBJECT
public:
    explicit ShowsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadShows(); }
    void LoadShows();

    QTreeWidget* lstShows;
};
