#include "mainwindow/MainLayout.h"

#include <QSet>
#include <QTest>

using namespace MainLayout;

char* toString(const TwipRect& r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.left).arg(r.top).arg(r.width).arg(r.height).toUtf8());
}

namespace {
TwipRect at(const TwipGeometry& g, const QString& name)
{
    return g.value(name);
}
QString indexed(const char* name, int i)
{
    return ControlName(QString::fromLatin1(name), i);
}
TwipGeometry laidOut(double W, double H, bool recent = false)
{
    TwipGeometry g = Design();
    resizeWindow(g, {W, H, W + 120, H + 600}, recent);
    return g;
}
} // namespace

class tst_MainLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesAndListsFollowTheWindow_data();
    void framesAndListsFollowTheWindow();
    void tooSmallWindowKeepsListHeights();
    void minimizedWindowThenRestored();
    void descendantsFormTwoRows();
    void descendantColumnsRoundHalvesToEven();
    void individualJournalAndHealthPages();
    void homeFrameSizesBrowserAndPedigree();
    void searchPaneHeightInBothModes();
    void searchPanePositions();
    void letterIndexFollowsThePane_data();
    void letterIndexFollowsThePane();
    void twipsToPixelsKeepsNeighboursAdjacent();
};

void tst_MainLayout::framesAndListsFollowTheWindow_data()
{
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::newRow("design 15360 x 10140") << 15360.0 << 10140.0;
    QTest::newRow("1280 x 960 px") << 19200.0 << 14400.0;
    QTest::newRow("beyond 16-bit twips") << 40000.0 << 36000.0;
}

void tst_MainLayout::framesAndListsFollowTheWindow()
{
    QFETCH(double, W);
    QFETCH(double, H);
    TwipGeometry g = Design();
    resizeFrames(g, {W, H, W + 120, H + 600}, false);

    // As tall as the window, and as wide as the room left of the search pane's strip.
    QCOMPARE(at(g, "TabStrip1"), (TwipRect{15, 1140, W - 300 - 15, H + 600}));
    QCOMPARE(PageFrames().size(), 13);
    for (const QString& frame : PageFrames()) {
        const TwipRect r = at(g, frame);
        QVERIFY2(r.left == Design().value(frame).left && r.top == Design().value(frame).top, qPrintable(frame));
        QCOMPARE(r.width, W);
        QCOMPARE(r.height, 0.9 * H);
    }
    // Every list view keeps its place; Journal and Health lists are then resized by their page.
    for (const QString& list : {QStringLiteral("lstExpend"), QStringLiteral("lstMating"), QStringLiteral("lstContacts"),
                                QStringLiteral("lstSold"), QStringLiteral("lstReminders"), QStringLiteral("lstShows"),
                                QStringLiteral("lstLitters")}) {
        QCOMPARE(at(g, list), (TwipRect{0, 1275, W - 300, H - 2700}));
    }
    QCOMPARE(ListViews().size(), 10);
}

void tst_MainLayout::tooSmallWindowKeepsListHeights()
{
    TwipGeometry g = laidOut(15000, 9000);
    resizeWindow(g, {200, 2000, 320, 2600}, false);
    QCOMPARE(at(g, "fmeShows").height, 1800.0);
    QCOMPARE(at(g, "fmeShows").width, 200.0);
    // Negative sizes are refused: the lists keep what the last layout gave them.
    QCOMPARE(at(g, "lstShows").width, 14700.0);
    QCOMPARE(at(g, "lstShows").height, 6300.0);
    QCOMPARE(at(g, "lstVaccination").height, 6300.0);
    QCOMPARE(at(g, "txtHealth").height, 6300.0);
    QCOMPARE(at(g, "lstVaccination").width, 0.42 * 200); // widths that stay positive still follow
    QCOMPARE(at(g, "lstDescendants(0)").height, (0.9 * 9000 - 2700) / 2);
}

void tst_MainLayout::minimizedWindowThenRestored()
{
    TwipGeometry g = laidOut(15000, 9000);
    resizeWindow(g, {0, 0, 0, 0}, false);
    for (const QString& frame : PageFrames())
        QCOMPARE(at(g, frame), (TwipRect{Design().value(frame).left, Design().value(frame).top, 0, 0}));
    resizeWindow(g, {15000, 9000, 15120, 9600}, false);
    QCOMPARE(g, laidOut(15000, 9000));
}

void tst_MainLayout::descendantsFormTwoRows()
{
    const double W = 15000, H = 9000;
    const TwipGeometry g = laidOut(W, H);
    const double listHeight = (0.9 * H - 2700) / 2; // from the page frame's height
    // Five columns across the width left of the search pane's 300-twip strip.
    for (int i = 0; i < 5; ++i) {
        const TwipRect upper = at(g, indexed("lstDescendants", i));
        const TwipRect lowerTitle = at(g, indexed("lblDescendTitle", i + 5));
        const TwipRect lower = at(g, indexed("lstDescendants", i + 5));
        QCOMPARE(upper, (TwipRect{i * 2940.0, 1020, 2940, listHeight}));
        QCOMPARE(at(g, indexed("lblDescendTitle", i)), (TwipRect{i * 2940.0, 735, 2940, 315}));
        QCOMPARE(lowerTitle, (TwipRect{i * 2940.0, 1020 + listHeight, 2940, 315}));
        QCOMPARE(lower, (TwipRect{i * 2940.0, 1020 + listHeight + 315, 2940, listHeight}));
    }
    QCOMPARE(at(g, indexed("lstDescendants", 9)).left + at(g, indexed("lstDescendants", 9)).width,
             searchPaneHiddenLeft(W));
    // Under list 6, the second column of the lower row.
    QCOMPARE(at(g, "lblDisplayParents").top, 1020 + 2 * listHeight + 315 + 50);
}

void tst_MainLayout::descendantColumnsRoundHalvesToEven()
{
    TwipGeometry g = Design();
    resizeFrames(g, {312.5, 9000, 312.5, 9000}, false); // a fifth of the width left of the strip is 2.5
    const double expected[] = {0, 2, 4, 6, 8};          // 2.5 -> 2, 4.5 -> 4, 6.5 -> 6, 8.5 -> 8
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(at(g, indexed("lstDescendants", i)).left, expected[i]);
        QCOMPARE(at(g, indexed("lstDescendants", i + 5)).left, expected[i]);
    }
    resizeFrames(g, {200300, 9000, 200300, 9000}, false); // far beyond 32767 twips
    QCOMPARE(at(g, indexed("lstDescendants", 4)).left, 160000.0);
}

void tst_MainLayout::individualJournalAndHealthPages()
{
    const double W = 18000, H = 12000;
    const TwipGeometry g = laidOut(W, H);
    const double fw = W, fh = 0.9 * H;

    QCOMPARE(at(g, "shpGrey"), (TwipRect{15, 105, 4290, fh}));
    QCOMPARE(at(g, "lneThumbnails"), (TwipRect{4605, 0.75 * fh, fw - 4605, 0}));
    QCOMPARE(at(g, "lblPicDirections").top, 0.75 * fh + 45);
    for (int i = 1; i <= 9; ++i) {
        QCOMPARE(at(g, indexed("imgCavy", i)).top, 0.75 * fh + 350);
        QCOMPARE(at(g, indexed("lblpicNum", i)).top, 0.75 * fh + 350);
        QCOMPARE(at(g, indexed("imgCavy", i)).left, Design().value(indexed("imgCavy", i)).left);
    }
    QCOMPARE(at(g, "shpPicBorder"), (TwipRect{4935, 345, 0.33 * fw, 0.33 * fh}));

    // The journal list ends inside the window, its share of the height only where that fits.
    QCOMPARE(at(g, "lstJournal"), (TwipRect{120, 690, 0.22 * W, H - 1455 - 690 - 100}));
    QCOMPARE(at(g, "txtJournal").left, 120 + 0.22 * W + 100);
    QCOMPARE(at(laidOut(W, 20000), "lstJournal").height, 0.85 * 20000);

    QCOMPARE(at(g, "lstWeight"), (TwipRect{60, 645, 0.22 * W, 0.4 * H}));
    QCOMPARE(at(g, "lstVaccination"), (TwipRect{0.23 * W, 645, 0.42 * W, H - 2700}));
    QCOMPARE(at(g, "cmdAddVaccination").left, 0.23 * W);
    QCOMPARE(at(g, "cmdTreatmentPrint").left, 0.23 * W + 360);
    QCOMPARE(at(g, "cmdDeleteAllVaccs").left, 0.23 * W + 720);
    QCOMPARE(at(g, "lblVacTitle").left, 0.23 * W + 1080 + 100);
    // The weights' title ends before the treatments' buttons begin.
    QCOMPARE(at(g, "lblWeightTitle"), (TwipRect{1360, 165, 0.23 * W - 100 - 1360, 390}));
    QCOMPARE(at(g, "txtHealth"), (TwipRect{0.666 * W, 645, 0.3 * W, H - 2700}));
    QCOMPARE(at(g, "cmdAddHealth").left, 0.666 * W);
    QCOMPARE(at(g, "cmdHealth_Print").left, 0.666 * W + 360);
    QCOMPARE(at(g, "lblHealthNotes").left, 0.666 * W + 720 + 100);
    const double chartTop = 645 + 0.4 * H + 500;
    QCOMPARE(at(g, "picChart"), (TwipRect{105, chartTop, 0.22 * W, 0.65 * (0.22 * W)}));
    QCOMPARE(at(g, "lblWeightChart").top, chartTop - 390 + 100);
    QCOMPARE(at(g, "imgTip(2)").top, chartTop + 0.65 * (0.22 * W) + 40);
    QCOMPARE(at(g, "lblWeightTip").top, chartTop + 0.65 * (0.22 * W) + 40);
    // The tip keeps its width where it fits and gives way to the treatments list where it does not.
    QCOMPARE(at(g, "lblWeightTip").width, 3075.0);
    QCOMPARE(at(laidOut(15360, 10140), "lblWeightTip").width, 0.23 * 15360 - 100 - 525);
    QCOMPARE(at(g, "cmdShowWeightGraph"), Design().value("cmdShowWeightGraph"));
}

void tst_MainLayout::homeFrameSizesBrowserAndPedigree()
{
    const TwipGeometry g = laidOut(15005, 9005); // home frame 15005 x 8104.5, rounded to 8104
    QCOMPARE(at(g, "webLocal"), (TwipRect{15, 120, 0.95 * 15005, 8104}));
    QCOMPARE(at(g, "pedigree1"), (TwipRect{0, 645, 15005, 8104}));
    QCOMPARE(at(g, "picTree"), (TwipRect{0, 105, 15005, 540}));
}

void tst_MainLayout::searchPaneHeightInBothModes()
{
    const double H = 12000;
    TwipGeometry g = laidOut(18000, H, false);
    QCOMPARE(at(g, "fmeSearch").height, 0.9 * H);
    QCOMPARE(at(g, "searchList").height, 0.9 * H - 3405 - 100);
    QCOMPARE(at(g, "cmdSearchBtn").height, 0.9 * H - 3405 - 100);

    // The recent list: a short pane; the result list keeps its height, the strip follows it.
    resizeWindow(g, {18000, 15000, 18000, 15000}, true);
    QCOMPARE(at(g, "fmeSearch").height, 2450.0);
    QCOMPARE(at(g, "searchList").height, 0.9 * H - 3405 - 100);
    QCOMPARE(at(g, "cmdSearchBtn").height, 0.9 * H - 3405 - 100);

    // Switching modes: the strip takes the pane's height.
    showSearchOptions(g, false);
    QCOMPARE(at(g, "fmeSearch").height, 2450.0);
    QCOMPARE(at(g, "cmdSearchBtn").height, 2450.0);
    showSearchOptions(g, true);
    QCOMPARE(at(g, "fmeSearch").height, 0.9 * 15000);
    QCOMPARE(at(g, "cmdSearchBtn").height, 0.9 * 15000);
    QCOMPARE(at(g, "searchList").height, 0.9 * 15000 - 3405 - 100);
}

void tst_MainLayout::searchPanePositions()
{
    QCOMPARE(searchPaneHiddenLeft(15360), 15060.0);
    QCOMPARE(searchPaneTarget(15360, 5580), 9780.0);
    QCOMPARE(searchPaneTarget(10002.5, 5580), 4422.0); // 4422.5, halves to even
    QCOMPARE(searchPaneClosedLeft(15600), 15600.0);

    // A whole slide, step by step until the edge stands still.
    const auto slide = [](double left, double target) {
        int steps = 0;
        for (double next = searchPaneSlideStep(left, target); next != left; next = searchPaneSlideStep(left, target)) {
            left = next;
            ++steps;
        }
        return std::pair{steps, left};
    };
    // From the hidden position: 106 steps of 50, ending 20 left of the target.
    QCOMPARE(slide(15060, 9780), (std::pair{106, 9760.0}));
    // From the closed position (the outer width) to the same target.
    QCOMPARE(slide(15600, 9780), (std::pair{117, 9750.0}));
    QCOMPARE(slide(9830, 9780), (std::pair{1, 9780.0})); // ends on the target
    QCOMPARE(slide(9780, 9780), (std::pair{0, 9780.0}));
    QCOMPARE(slide(9000, 9780), (std::pair{0, 9000.0}));
}

void tst_MainLayout::letterIndexFollowsThePane_data()
{
    QTest::addColumn<double>("height"); // the window's inner height
    QTest::addColumn<int>("columns");
    QTest::newRow("design") << 12000.0 << 1;
    QTest::newRow("a little short") << 10200.0 << 1;
    QTest::newRow("laptop at 150 %") << 7000.0 << 3;
    QTest::newRow("short") << 6000.0 << 3;
}

// "#" then "A" to "Z" in reading order, all inside the pane, none on another.
void tst_MainLayout::letterIndexFollowsThePane()
{
    QFETCH(double, height);
    QFETCH(int, columns);
    const TwipGeometry g = laidOut(18000, height);
    const double paneBottom = at(g, "fmeSearch").height;
    // The pane ends inside the window where the letters have the room in three columns.
    if (height >= 7000)
        QVERIFY(at(g, "fmeSearch").top + paneBottom <= height);
    QList<TwipRect> order{at(g, indexed("lblLetter", 26))};
    for (int i = 0; i < 26; ++i)
        order << at(g, indexed("lblLetter", i));
    QSet<double> lefts;
    for (int k = 0; k < order.size(); ++k) {
        const TwipRect& r = order.at(k);
        lefts << r.left;
        QVERIFY2(r.top + r.height <= paneBottom, qPrintable(QString::number(k)));
        QVERIFY(r.left >= 0 && r.left + r.width <= at(g, "searchList").left);
        if (k == 0)
            continue;
        const TwipRect& before = order.at(k - 1);
        // The next one down the same column, or the top of the column to its right.
        QVERIFY2((r.left == before.left && r.top >= before.top + before.height) || r.left > before.left,
                 qPrintable(QString::number(k)));
    }
    QCOMPARE(lefts.size(), columns);
    if (columns == 1 && height >= 12000)
        QCOMPARE(order.last().top, 8925.0); // the design's places
}

void tst_MainLayout::twipsToPixelsKeepsNeighboursAdjacent()
{
    QCOMPARE(TwipsToPixels({0, 1275, 14700, 6300}), QRect(0, 85, 980, 420));
    const QRect a = TwipsToPixels({0, 0, 3007, 10});
    const QRect b = TwipsToPixels({3007, 0, 3007, 10});
    QCOMPARE(a.left() + a.width(), b.left());
}

QTEST_APPLESS_MAIN(tst_MainLayout)
#include "tst_mainlayout.moc"
