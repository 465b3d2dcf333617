#pragma once

#include "records/WeightChart.h"

#include <QFrame>

// A weight chart on the screen: keeps the weighings, the scale and the unit, and paints the chart
// for its present inner size.
class WeightChartView : public QFrame {
    Q_OBJECT
public:
    explicit WeightChartView(QWidget* parent = nullptr);

    void setWeighings(const QList<Weighing>& rows, double maximum, const QString& unit);
    void clearChart();
    bool hasChart() const { return m_drawn; }
    // The chart as it is painted now.
    WeightChart chart() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Weighing> m_rows;
    double m_maximum = 0;
    QString m_unit;
    bool m_drawn = false;
};
