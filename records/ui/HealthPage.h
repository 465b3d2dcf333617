#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

// The Health page: weights with their chart, treatments and the health notes.
class HealthPage : public TreePage {
    Q_OBJECT
public:
    explicit HealthPage(QWidget* parent = nullptr);

    void loadPage() override { loadHealth(); }
    void loadHealth();

    QTreeWidget* lstWeight;
    QTreeWidget* lstVaccination;
    QPlainTextEdit* txtHealth;
    QLabel* picChart;
    QToolButton* cmdShowWeightGraph;
    QToolButton* cmdAddVaccination;
    QToolButton* cmdTreatmentPrint;
    QToolButton* cmdDeleteAllVaccs;
    QToolButton* cmdAddHealth;
    QToolButton* cmdHealth_Print;
    QLabel* lblVacTitle;
    QLabel* lblHealthNotes;
    QLabel* lblWeightChart;
    QLabel* lblWeightTip;
    QVector<QLabel*> imgTip; // only entry 2 is on this page
};
