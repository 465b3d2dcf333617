#pragma once

#include "core/ui/Form.h"
#include "records/ui/WeightChartView.h"

#include <QLabel>
#include <QMdiArea>
#include <QWidget>

// One animal's graph inside the graphs window.
class FrmWeightGraph : public QWidget {
    Q_OBJECT
public:
    explicit FrmWeightGraph(QWidget* parent = nullptr);

    QLabel* lblWeightTitle;
    WeightChartView* picChart;
};

// "Weight Graphs": the litter's graph windows side by side. Each comparison adds its windows.
class mdiWeight : public Form<QWidget, mdiWeight> {
    Q_OBJECT
public:
    mdiWeight();

    QMdiArea* area;

    // Places the window over the main window, 400 twips below its top.
    void placeOver(const QWidget* mainWindow);
    // Adds a graph window captioned title and tiles the graphs.
    FrmWeightGraph* addGraph(const QString& title);
    QList<FrmWeightGraph*> graphs() const;
};
