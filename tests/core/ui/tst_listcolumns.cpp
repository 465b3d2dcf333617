#include "core/ui/ListColumns.h"

#include <QTest>

#include <numeric>

// How the room of a list is shared among its columns: needs, least widths (0 and 0 for a hidden
// column) and the room the list shows.
class tst_ListColumns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fittedWidths_data();
    void fittedWidths();
};

void tst_ListColumns::fittedWidths_data()
{
    QTest::addColumn<QList<int>>("needs");
    QTest::addColumn<QList<int>>("least");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("all whole, the rest to the last shown column")
        << QList<int>{0, 100, 50, 80, 0} << QList<int>{0, 40, 30, 30, 0} << 400 << QList<int>{0, 100, 50, 250, 0};
    QTest::newRow("just whole") << QList<int>{100, 50} << QList<int>{40, 30} << 150 << QList<int>{100, 50};
    // A long name and a long note: the short columns keep their texts, the two long ones share
    // the rest evenly.
    QTest::newRow("two long columns share what is left")
        << QList<int>{0, 300, 60, 900} << QList<int>{0, 40, 40, 40} << 460 << QList<int>{0, 200, 60, 200};
    // The name needs less than an even share: whole; the note takes the rest.
    QTest::newRow("one long column takes the rest")
        << QList<int>{180, 60, 900} << QList<int>{40, 40, 40} << 460 << QList<int>{180, 60, 220};
    // A least width (a whole date) holds even where the column's texts are shorter.
    QTest::newRow("least widths hold") << QList<int>{400, 20, 400} << QList<int>{40, 70, 40} << 310
                                       << QList<int>{120, 70, 120};
    // The headings alone are wider than the list: it scrolls, and each column shows its texts
    // whole up to the list's own width.
    QTest::newRow("headings wider than the list")
        << QList<int>{0, 90, 500, 60} << QList<int>{0, 80, 80, 60} << 200 << QList<int>{0, 90, 200, 60};
}

void tst_ListColumns::fittedWidths()
{
    QFETCH(QList<int>, needs);
    QFETCH(QList<int>, least);
    QFETCH(int, room);
    QFETCH(QList<int>, widths);
    const QList<int> fitted = FittedColumnWidths(needs, least, room);
    QCOMPARE(fitted, widths);
    for (qsizetype c = 0; c < fitted.size(); ++c)
        QVERIFY(fitted[c] >= least[c]);
    const int total = std::accumulate(fitted.cbegin(), fitted.cend(), 0);
    const int floors = std::accumulate(least.cbegin(), least.cend(), 0);
    if (floors <= room)
        QCOMPARE(total, room); // the room is used, and never passed while the headings fit
}

QTEST_MAIN(tst_ListColumns)
#include "tst_listcolumns.moc"
