#pragma once

#include "core/ui/Form.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

#include <functional>

class QComboBox;
class SelfFillingComboBox;

// The inbreeding calculator: the coefficient of a test mating's young, or of one animal, with each
// common ancestor's share; recalculating and storing the herd's or the current stock's; listing
// and printing the stored values. Shown modally.
class frmCalculator : public Form<QDialog, frmCalculator> {
    Q_OBJECT
public:
    frmCalculator();

    QGroupBox* Frame1;
    QLabel* lblMaleTitle;
    QLabel* lblFemaleTitle;
    QVector<SelfFillingComboBox*> cboCoefficient; // 1 the male, 2 the female (0 unused)
    QCheckBox* optFatherCStock;
    QCheckBox* optMotherCStock;
    QLabel* Label5;
    QComboBox* cboGenerations;
    QPushButton* cmdCalculateCoef;
    QLabel* lblGuageBackground;
    QLabel* lblGuage;
    QLabel* lblDescription;
    QLabel* lblListDirections;
    QTreeWidget* lstCoefficient;
    QPushButton* cmdShow;
    QPushButton* cmdShowMine;
    QPushButton* cmdCalculateAllCOI;
    QPushButton* cmdUpdateMine;
    QToolButton* cmdPrintInbreeding;

    void LoadInBreeding();
    void DisableButtons();
    void resetbuttons();
    void cmdCalculateCoef_Click();
    // The generations box read by the one reader of numbers; a refusal is said when say is true.
    std::optional<int> typedGenerations(bool say = true);
    void calculateCOI(bool mineOnly);
    void listStored(const QString& caption);
    void lstCoefficient_ColumnClick(int column);
    void cmdPrintInbreeding_Click();

    // True while an update or a listing runs.
    bool busy() const { return m_busy; }

protected:
    void load() override { LoadInBreeding(); }
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void reject() override;

private:
    // Gauge: a share of the frame's width (0 to 1) in the colour given.
    void setGauge(double share, const QColor& colour);
    // Empties the list and names its columns; the first is hidden when it holds ids.
    void setColumns(const QStringList& headers, bool idColumn);
    // Lets go of the list's rows a step at a time, the window painting between steps.
    void emptyList();
    void sortByCoefficient();
    // The sort the list is in (its column and order, shown in the header), without sorting it.
    void showSortedBy(int column, Qt::SortOrder order);
    // Marks the window busy for a listing or sort run in steps; the timer counts since events last ran.
    QElapsedTimer beginStepping();
    static void letEventsRunSince(QElapsedTimer& sinceEvents);
    // Adds count rows made by row(i) a step at a time, the window's events running in between, then
    // ends the busy state a listing or sort began. The rows show as they come, or (shownAtEnd) all
    // at once when the last is in.
    void listInSteps(size_t count, QElapsedTimer& sinceEvents, bool stoppable,
                     const std::function<QTreeWidgetItem*(size_t)>& row, bool shownAtEnd = false);

    bool m_busy = false;
    bool m_stop = false;
    bool m_closeAfterRun = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// View > Inbreeding: shows the calculator modally.
void ShowInbreedingCalculator();
