#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QLabel>
#include <QListWidget>
#include <QVector>

// The Descendants page: the animal in list 0, its children in list 1 and later generations after
// them, in two rows of five lists.
class DescendantsPage : public TreePage {
    Q_OBJECT
public:
    explicit DescendantsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadDescendants(); }
    void LoadDescendants();

    QVector<QListWidget*> lstDescendants; // 0 to 9
    QVector<QLabel*> lblDescendTitle;     // 0 to 9
    QLabel* lblDisplayParents;
};
