#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QTreeWidget>

class QComboBox;

// The Breeding page: the matings of the selected animal, or of the last 12 months.
class BreedingPage : public TreePage {
    Q_OBJECT
public:
    explicit BreedingPage(QWidget* parent = nullptr);

    void loadPage() override { LoadBreeds(); }
    void LoadBreeds();

    QTreeWidget* lstMating;
};

// Fills a year box with the years from ten before to ten after this one and shows this year.
void FillYears(QComboBox* box);
