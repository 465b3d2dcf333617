#pragma once

#include "records/Weights.h"

#include <QLine>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

// The weight chart of one animal: red lines from weighing to weighing across the chart's width,
// four scale labels at the left edge and a line at the bottom saying how much the animal gained
// or lost. Everything is in pixels of the chart's inner area, y growing downwards.

// The scale's top for weights in the order given: each weight above the top so far raises it to
// 1.1 times that weight (100 then 105 give 110; 105 then 100 give 115.5); 0 without weights. A
// weight that is no number counts as 0.
double ScaleMaximum(const QStringList& weights);

// The scale's top from the data file: the current animal's weighings (individual) or every
// weighing of the herd, in the order they were added. Throws AppError.
double getMaximumWeight(bool individual);

struct ChartText {
    QString text;
    QPointF topLeft;
};

struct WeightChart {
    QVector<QLine> lines;       // red
    QVector<ChartText> labels;  // the scale: maximum, three quarters, half, one quarter
    ChartText bottom;           // " Gained 0.5 kilograms in 30 days"
};

// The chart of the weighings (in date order) on an area of width x height pixels with maximum at
// the top (10 pixels below the top edge, 0 ten pixels below the bottom edge). A maximum of 0 draws
// no lines. unit is the user's weight measure.
WeightChart ComputeWeightChart(const QList<Weighing>& rows, double maximum, int width, int height,
                               const QString& unit);

// The stored names of every animal born on the same day as the animal with that id (itself
// included), in the order they were added; empty when its date of birth is not known. Throws AppError.
QStringList BornSameDay(qint64 animalId);
