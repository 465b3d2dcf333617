/*
 * Turns weight texts into what a chart needs: a scale top from the data file's weighings, the
 * pixel lines and labels of one animal's chart, and the names that share a birth date. Every
 * weight is read through weightValue, so stored and older typed forms both count, and text that
 * reads as neither counts as 0. Data-file queries go through a local db(). It throws AppError
 * before any statement when no main data file is set or open.
 */
#include "records/WeightChart.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbers.h"

#include <QLocale>
#include <QSqlRecord>
#include <cmath>

namespace {

// Stored weights are plain "2.125" (never read as thousands on a German desktop); an older file's
// own form is read as typed.
double weightValue(const QString& text)
{
    // The stored form is tried first, so a "." is always a decimal point. Only text it refuses is
    // read in the user's form. Text neither reads becomes 0, which the chart draws at y height +
    // 10.
    if (const auto stored = ReadStoredNumber(text))
        return *stored;
    return ReadNumber(text).value_or(0.0);
}

int roundPixel(double value)
{
    // nearbyint follows the current rounding mode, by default to nearest with ties to even, so 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

QString numberText(double value)
{
    return NumberText(value);
}

Database& db()
{
    // Checked on every call, so a data file closed after startup is refused here instead of
    // queried.
    if (!app().dbMain || !app().dbMain->isOpen())
        throw AppError(3420, QStringLiteral("Object invalid or no longer set."));
    return *app().dbMain;
}

} // namespace

double ScaleMaximum(const QStringList& weights)
{
    double top = 0;
    for (const QString& w : weights) {
        const double value = weightValue(w);
        if (value > top)
            top = value * 1.1;
    }
    return top;
}

double getMaximumWeight(bool individual)
{
    QStringList weights;
    // Without a current animal the name is empty, and the individual query then finds only rows
    // whose name is empty.
    const QString name = app().currentAnimal ? app().currentAnimal->dbName : QString();
    const auto rows = individual ? db().query(QStringLiteral("SELECT weight FROM weights WHERE name = ? ORDER BY id"), {name})
                                 : db().query(QStringLiteral("SELECT weight FROM weights ORDER BY id"));
    for (const QSqlRecord& r : rows)
        weights << r.value(0).toString();
    return ScaleMaximum(weights);
}

WeightChart ComputeWeightChart(const QList<Weighing>& rows, double maximum, int width, int height,
                               const QString& unit)
{
    WeightChart chart;
    // Maps a weight to a pixel row, with maximum at 10 and 0 at height + 10. With height 200 and
    // maximum 110, a weight of 55 gives 200 + 10 - 100 = 110.
    const auto y = [&](double w) { return roundPixel(height + 10 - (w / maximum) * height); };

    const double quarters[] = {1.0, 0.75, 0.5, 0.25};
    for (const double q : quarters)
        chart.labels.append({numberText(RoundHalfEven(q * maximum, 1)), QPointF(0, height * (1.0 - q))});

    double first = 0;
    double last = 0;
    QDate firstDate;
    QDate lastDate;
    if (!rows.isEmpty()) {
        first = last = weightValue(rows.first().weight);
        firstDate = lastDate = rows.first().date;
    }
    // Testing maximum guards the division inside y. Without rows or with a zero maximum the chart
    // keeps only its labels and bottom text.
    if (!rows.isEmpty() && maximum != 0) {
        // Each weighing gets one rounded step: width 300 and 4 rows give 75 pixels, while width
        // 100 and 3 rows give 33, so the last line ends at 99.
        const int step = roundPixel(double(width) / rows.size());
        int x = 0;
        // Starting from the first weight makes the first line level, from x 0 to the first step.
        // Each later line runs from the previous weighing to the next.
        int previous = y(first);
        for (const Weighing& row : rows) {
            const int next = y(weightValue(row.weight));
            chart.lines.append(QLine(x, previous, x + step, next));
            x += step;
            previous = next;
        }
    }
    if (!rows.isEmpty()) {
        last = weightValue(rows.last().weight);
        lastDate = rows.last().date;
    }

    // The change is rounded to two decimals before either text is made, so the pounds split and
    // the plain text start from the same number.
    const double change = RoundHalfEven(last - first, 2);
    const QString changeText = numberText(change);
    const QString stored = WeightText(change); // the stored form, "." as separator
    const PoundsAndOunces split = SplitPounds(stored).value_or(PoundsAndOunces{});
    QString t = IsPoundsUnit(unit) ? CountText(split.pounds) + QStringLiteral(" lb ") + CountText(split.ounces) +
                                         QStringLiteral(" oz")
                                   : changeText + QLatin1Char(' ') + unit;
    // The sign is dropped because the word Gained or Lost already gives the direction. For pounds,
    // SplitPounds has already set the sign apart.
    t.remove(QLatin1Char('-'));
    // Days run from the first to the last row in the given order. An unreadable date on either end
    // gives 0 days.
    const qint64 days = firstDate.isValid() && lastDate.isValid() ? firstDate.daysTo(lastDate) : 0;
    // An animal never weighed has neither gained nor lost: the line stays empty.
    if (!rows.isEmpty())
        chart.bottom.text = (first < last ? QStringLiteral(" Gained ") : QStringLiteral(" Lost ")) + t +
                            QStringLiteral(" in ") + CountText(days) + QStringLiteral(" days");
    chart.bottom.topLeft = QPointF(0, height - 15);
    return chart;
}

QStringList BornSameDay(qint64 animalId)
{
    QStringList names;
    // An unknown id gives the subquery no DOB, so nothing matches. An animal whose DOB is NULL or
    // the date the query names finds no one, itself included.
    const auto rows = db().query(QStringLiteral("SELECT name FROM tree WHERE DOB IS NOT NULL AND DOB <> '1925-01-01' "
                                                "AND DOB = (SELECT DOB FROM tree WHERE id = ?) ORDER BY id"),
                                 {animalId});
    for (const QSqlRecord& r : rows)
        names << r.value(0).toString();
    return names;
}
