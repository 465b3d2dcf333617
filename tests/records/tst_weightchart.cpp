/*
 * Tests the weight chart's arithmetic and its two readers of the data file. ScaleMaximum turns
 * weight strings into the top of the scale, and ComputeWeightChart turns weighings plus that top,
 * a width, a height and a unit into axis labels, line segments and the bottom gain-or-loss text.
 * BornSameDay and getMaximumWeight are checked on a herd that NewDataFile and AddAnimal build
 * inside a TestEnv. The expected pixels and texts are worked out from the numbers each test passes
 * in.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "records/WeightChart.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {

// Fills only a date and a weight string for each row; the other two fields stay 0 and empty.
QList<Weighing> rows(const QList<std::pair<QDate, QString>>& weighings)
{
    QList<Weighing> out;
    for (const auto& [date, weight] : weighings)
        out.append({0, date, QString(), weight});
    return out;
}

QStringList labelTexts(const WeightChart& c)
{
    QStringList out;
    for (const ChartText& t : c.labels)
        out << t.text;
    return out;
}

// Base date; the tests place later weighings a given number of days after it.
const QDate kDay(2026, 3, 1);

} // namespace

class tst_WeightChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaleMaximum_data();
    void scaleMaximum();
    void gainOverThirtyDays();
    void bottomText_data();
    void bottomText();
    void emptyAndZeroScales();
    void scaleAndLitterFromTheFile();
};

// The "not a number" row shows that "heavy" is passed over: the pair gives 2.2, the same top a
// lone "2" gets elsewhere in these tests.
void tst_WeightChart::scaleMaximum_data()
{
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<double>("maximum");
    QTest::newRow("rising") << QStringList{"100", "105"} << 110.0;
    QTest::newRow("falling") << QStringList{"105", "100"} << 115.5;
    QTest::newRow("none") << QStringList{} << 0.0;
    QTest::newRow("not a number") << QStringList{"heavy", "2"} << 2.2;
}

void tst_WeightChart::scaleMaximum()
{
    QFETCH(QStringList, weights);
    QFETCH(double, maximum);
    // qFuzzyCompare cannot compare against 0, so both sides are shifted by 1 for the "none" row,
    // whose expected top is 0.
    QVERIFY(qFuzzyCompare(1 + ScaleMaximum(weights), 1 + maximum));
}

void tst_WeightChart::gainOverThirtyDays()
{
    TestEnv env;
    const QList<Weighing> two = rows({{kDay, "2"}, {kDay.addDays(30), "2.5"}});
    const double top = ScaleMaximum({"2", "2.5"});
    QVERIFY(qFuzzyCompare(top, 2.75));
    const WeightChart c = ComputeWeightChart(two, top, 200, 100, QStringLiteral("kilograms"));
    // The expected labels are the top and three quarters, half and a quarter of it, shown to one
    // decimal place: 2.75, 2.0625, 1.375 and 0.6875 read 2.8, 2.1, 1.4 and 0.7.
    QCOMPARE(labelTexts(c), (QStringList{"2.8", "2.1", "1.4", "0.7"}));
    // The second label sits a quarter of the way down the height of 100.
    QCOMPARE(c.labels[1].topLeft, QPointF(0, 25));
    // 2.5 minus 2 is a gain of 0.5 over the 30 days between the two dates.
    QCOMPARE(c.bottom.text, QStringLiteral(" Gained 0.5 kilograms in 30 days"));
    QCOMPARE(c.bottom.topLeft, QPointF(0, 85));
    // y = 110 - w / 2.75 * 100: 37.27 and 19.09; the first weighing draws level from the left edge.
    QCOMPARE(c.lines, (QVector<QLine>{QLine(0, 37, 100, 37), QLine(100, 37, 200, 19)}));

    // One weighing: a level line across the whole width.
    const WeightChart one = ComputeWeightChart(rows({{kDay, "2"}}), 2.2, 200, 100, QStringLiteral("kilograms"));
    // With a top of 2.2 the single weight 2 gives 2 / 2.2 * 100 = 90.9, and 110 - 90.9 rounds to
    // 19.
    QCOMPARE(one.lines, QVector<QLine>{QLine(0, 19, 200, 19)});
    // A single weighing has nothing to compare with, and no change still reads as Lost.
    QCOMPARE(one.bottom.text, QStringLiteral(" Lost 0 kilograms in 0 days"));

    // Twice as many weighings as pixels: the step rounds to 0 and every line stands at the left.
    QList<std::pair<QDate, QString>> many;
    for (int i = 0; i < 20; ++i)
        many.append({kDay.addDays(i), QString::number(i + 1)});
    // A width of 10 pixels for 20 weighings gives a step of 0.5 pixels.
    for (const QLine& l : ComputeWeightChart(rows(many), 22, 10, 100, QStringLiteral("kilograms")).lines)
        QVERIFY(l.x1() == 0 && l.x2() == 0);
}

void tst_WeightChart::bottomText_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    // 3.5 - 2.31 = 1.19 pounds: 1 lb, and 0.19 * 16 = 3.04 rounds to 3 oz.
    QTest::newRow("pounds gained") << "2.31" << "3.5" << "pounds" << " Gained 1 lb 3 oz in 10 days";
    // 3.5 - 3.19 = 0.31 pounds, and 0.31 * 16 = 4.96 rounds to 5 oz.
    QTest::newRow("pounds lost") << "3.5" << "3.19" << "pounds" << " Lost 0 lb 5 oz in 10 days";
    // Equal weights read as Lost 0, the same as a single weighing.
    QTest::newRow("equal") << "4" << "4" << "grams" << " Lost 0 grams in 10 days";
    // 99999.94 - 0.5 = 99999.44: the whole pounds exceed 65535, and 0.44 * 16 = 7.04 gives 7 oz.
    QTest::newRow("pounds beyond 16 bits") << "0.5" << "99999.94" << "pounds" << " Gained 99999 lb 7 oz in 10 days";
    // The loss of 1.25 is written without a sign: the word Lost carries the direction.
    QTest::newRow("lost, no minus") << "4.25" << "3" << "kilograms" << " Lost 1.25 kilograms in 10 days";
}

void tst_WeightChart::bottomText()
{
    TestEnv env;
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, unit);
    const WeightChart c =
        ComputeWeightChart(rows({{kDay, first}, {kDay.addDays(10), last}}), ScaleMaximum({first, last}), 300, 200, unit);
    QTEST(c.bottom.text, "text");
}

void tst_WeightChart::emptyAndZeroScales()
{
    TestEnv env;
    // A top of 0 with no weighings still gives four labels, all "0".
    const WeightChart none = ComputeWeightChart({}, 0, 200, 100, QStringLiteral("kilograms"));
    QVERIFY(none.lines.isEmpty());
    QCOMPARE(labelTexts(none), (QStringList{"0", "0", "0", "0"}));
    QCOMPARE(none.bottom.text, QString()); // never weighed: no change to tell
    const WeightChart pounds = ComputeWeightChart({}, 0, 200, 100, QStringLiteral("pounds"));
    QCOMPARE(pounds.bottom.text, QString());

    const WeightChart zeros =
        ComputeWeightChart(rows({{kDay, "0"}, {kDay.addDays(3), "0"}}), 0, 200, 100, QStringLiteral("kilograms"));
    QVERIFY(zeros.lines.isEmpty());
    QCOMPARE(zeros.bottom.text, QStringLiteral(" Lost 0 kilograms in 3 days"));
}

void tst_WeightChart::scaleAndLitterFromTheFile()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    const qint64 bella = AddAnimal(QStringLiteral("Bella"), {{"DOB", "2026-01-05"}});
    AddAnimal(QStringLiteral("Zed"), {{"DOB", "2026-01-05"}});
    AddAnimal(QStringLiteral("Amy"), {{"DOB", "2026-01-06"}});
    AddAnimal(QStringLiteral("Bo$s"), {{"DOB", "2026-01-05"}});
    const qint64 old = AddAnimal(QStringLiteral("Old"), {{"DOB", "1925-01-01"}});
    AddAnimal(QStringLiteral("Older"), {{"DOB", "1925-01-01"}});
    // Amy was born a day later and is left out; Bella herself is included, and the names keep the
    // order they were added in.
    QCOMPARE(BornSameDay(bella), (QStringList{"Bella", "Zed", "Bo$s"}));
    // Old and Older share a birth date, yet the test expects no names for Old.
    QVERIFY(BornSameDay(old).isEmpty());

    // The herd's scale reads the weighings in the order they were added, whatever their dates.
    app().dbMain->exec(QStringLiteral("INSERT INTO weights (name, weightDate, weight) VALUES "
                                      "('Zed', '2026-02-01', '105'), ('Bella', '2026-01-01', '100')"));
    // The rows go in as 105 then 100, and the whole herd's top is 115.5, the same as the "falling"
    // row of scaleMaximum.
    QVERIFY(qFuzzyCompare(getMaximumWeight(false), 115.5));
    auto animal = std::make_shared<Animal>();
    animal->dbName = QStringLiteral("Bella");
    app().currentAnimal = animal;
    // With true only the current animal's weighings are read, matched by dbName: Bella's single
    // 100 gives 110.
    QVERIFY(qFuzzyCompare(getMaximumWeight(true), 110.0));
}

QTEST_MAIN(tst_WeightChart)
#include "tst_weightchart.moc"
