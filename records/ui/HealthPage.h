#pragma once

#include "core/ui/TreePage.h"
#include "records/ui/RecordList.h"
#include "records/ui/WeightChartView.h"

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

    QTreeWidget* lstWeight;      // ID (hidden), Date, Time, Weight, sqlDate (hidden)
    QTreeWidget* lstVaccination; // ID (hidden), Date, Treatment, Done, SQL Date (hidden)
    QPlainTextEdit* txtHealth;
    WeightChartView* picChart;
    QToolButton* cmdShowWeightGraph;
    QToolButton* cmdAddVaccination;
    QToolButton* cmdTreatmentPrint;
    QToolButton* cmdDeleteAllVaccs;
    QToolButton* cmdAddHealth;
    QToolButton* cmdHealth_Print;
    QToolButton* cmdAddWeight;
    QToolButton* cmdPrintWeights;
    QLabel* lblVacTitle;
    QLabel* lblHealthNotes;
    QLabel* lblWeightChart;
    QLabel* lblWeightTip;
    QLabel* lblWeightTitle;
    QVector<QLabel*> imgTip; // only entry 2 is on this page

    // Health notes.
    void cmdAddHealth_Click();
    void txtHealth_GotFocus();
    void cmdHealth_Print_Click();

    // Weight chart and the litter's graphs.
    void cmdShowWeightGraph_Click();
    // One graph window in the graphs window for the animal of that stored name, on that scale.
    void displayGraph(const QString& subjectAnimal, int MaxWeight);

    // Treatments.
    void Loadvaccinations();
    void cmdAddvaccination_Click();
    void lstVaccination_ColumnClick(int column);
    void lstVaccination_MouseUp();
    void cmdDeleteAllVaccs_Click();
    void cmdTreatmentPrint_Click();

    // Weights.
    void LoadWeights();
    void cmdAddWeight_Click();
    void lstWeight_ColumnClick(int column);
    void lstWeight_MouseUp();
    void cmdPrintWeights_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RecordListSort m_vaccinationSort;
    RecordListSort m_weightSort;
};
