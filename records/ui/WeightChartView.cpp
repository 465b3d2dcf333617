/*
 * Keeps the weighings, scale and unit passed to setWeighings and recomputes the layout with
 * ComputeWeightChart from the present contents size on every paint, so a resize redraws to the new
 * size. clearChart drops the data, after which only the frame is painted.
 */
#include "records/ui/WeightChartView.h"

#include <QPainter>

WeightChartView::WeightChartView(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
}

void WeightChartView::setWeighings(const QList<Weighing>& rows, double maximum, const QString& unit)
{
    m_rows = rows;
    m_maximum = maximum;
    m_unit = unit;
    m_drawn = true;
    update();
}

void WeightChartView::clearChart()
{
    m_rows.clear();
    m_maximum = 0;
    m_drawn = false;
    update();
}

WeightChart WeightChartView::chart() const
{
    if (!m_drawn)
        return {};
    const QRect area = contentsRect();
    return ComputeWeightChart(m_rows, m_maximum, area.width(), area.height(), m_unit);
}

void WeightChartView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!m_drawn)
        return;
    const WeightChart c = chart();
    QPainter painter(this);
    // Chart coordinates start at the contents' top-left corner, and clipping keeps lines and
    // labels off the frame border.
    painter.translate(contentsRect().topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), contentsRect().size()));
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.drawLines(c.lines);
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    // Each text position is a top-left corner; adding the font's ascent turns it into the baseline
    // that drawText expects.
    for (const ChartText& t : c.labels)
        painter.drawText(t.topLeft + QPointF(0, ascent), t.text);
    painter.drawText(c.bottom.topLeft + QPointF(0, ascent), c.bottom.text);
}
