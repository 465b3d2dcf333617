/*
 * Checks the rectangles that PedigreeChart lays out for boxes, brackets, headings, frame and
 * photo. Layout tests call makeFourGen and makeSevenGen and compare positions against numbers
 * built from each generation's gap. homePosition shifts a laid-out chart and checks that
 * resetHorizontal and resetVertical bring it back into range by whole 500-twip steps. The slot
 * tests map a pedigree slot to its bracket and heading. The last test checks how
 * PedigreeBackgroundFile seeds the images folder.
 */
#include "core/AppState.h"
#include "pedigree/PedigreeChart.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_PedigreeChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fiveGenerationLayout();
    void sevenGenerationLayout();
    void homePosition_data();
    void homePosition();
    void bracketAndHeadingOfSlot_data();
    void bracketAndHeadingOfSlot();
    void backgroundSeededOnlyIntoNewFolder();
};

void tst_PedigreeChart::fiveGenerationLayout()
{
    PedigreeChart c;
    c.makeFourGen();

    // Parents: a fixed gap of 2500; grandparents 6530 / 4 = 1632.5 rounds half to even.
    QCOMPARE(c.box(1), (ChartRect{3345, 2000, 0, 0}));
    QCOMPARE(c.box(2).top, 4500);
    QCOMPARE((QList<int>{c.box(3).top, c.box(4).top, c.box(5).top, c.box(6).top}), (QList<int>{1320, 2952, 4584, 6216}));
    // Boxes 7 to 14 step by 769 from 1100, and the next generation steps by 378 from 950 at left
    // 12850.
    QCOMPARE(c.box(7).top, 1100);
    QCOMPARE(c.box(14).top, 1100 + 7 * 769);
    QCOMPARE(c.box(30), (ChartRect{12850, 950 + 15 * 378, 0, 0}));

    // Bracket b joins boxes 2b+1 and 2b+2. Bracket 0 starts at box 1's top plus 50 (2050) and is
    // the 2500 gap plus 50 high; bracket 1 is 1320+50 and 1632+50.
    QCOMPARE(c.bracket(0), (ChartRect{3045, 2050, 165, 2550}));
    QCOMPARE(c.bracket(1), (ChartRect{6315, 1370, 195, 1682}));
    QCOMPARE(c.bracket(2).top, 4634);
    QCOMPARE(c.bracket(3), (ChartRect{9450, 1150, 150, 819}));
    QCOMPARE(c.bracket(6).top, 1150 + 3 * 1538);
    QCOMPARE(c.bracket(14), (ChartRect{12550, 1000 + 7 * 756, 150, 428}));

    QCOMPARE(c.frame().left, 0);
    QCOMPARE(c.photo().left, 60);
    QCOMPARE(c.box(0).left, 85);
    QCOMPARE(c.heading(0).top, 1750);
    QCOMPARE(c.heading(3).left, 12550);

    // The five-generation layout parks brackets from 15 up, boxes above slot 30 and headings 4 to
    // 6 at left -5000.
    for (int b = 15; b < PedigreeChart::kBrackets; ++b)
        QCOMPARE(c.bracket(b).left, -5000);
    for (int slot = 31; slot < PedigreeChart::kBoxes; ++slot)
        QCOMPARE(c.box(slot).left, -5000);
    for (int h = 4; h < 7; ++h)
        QCOMPARE(c.heading(h).left, -5000);
}

void tst_PedigreeChart::sevenGenerationLayout()
{
    PedigreeChart c;
    c.makeFourGen(); // parks the upper generations, which the seven-generation layout brings back
    c.makeSevenGen();

    // Box tops step by about half as much each generation: 3272, 1640, 823, 411, then 206 for
    // slots 127 to 254.
    QCOMPARE(c.box(1), (ChartRect{300, 7245, 0, 0}));
    QCOMPARE(c.box(2).top, 17640);
    QCOMPARE(c.bracket(0), (ChartRect{0, 7295, 165, 10445}));
    QCOMPARE(c.bracket(1).height, 6545 + 50);
    QCOMPARE(c.box(14).top, 2235 + 7 * 3272);
    QCOMPARE(c.box(30).top, 1395 + 15 * 1640);
    QCOMPARE(c.box(62).top, 1050 + 31 * 823);
    QCOMPARE(c.box(126).top, 915 + 63 * 411);
    QCOMPARE(c.box(254), (ChartRect{19215, 795 + 127 * 206, 0, 0}));
    for (int slot = 128; slot < PedigreeChart::kBoxes; ++slot)
        QCOMPARE(c.box(slot).top - c.box(slot - 1).top, 206);
    for (int b = 63; b < PedigreeChart::kBrackets; ++b) {
        QCOMPARE(c.bracket(b).height, 306);
        QCOMPARE(c.bracket(b).left, 18915);
        // Each outer bracket starts 50 below its upper box and is 306 high, 100 more than the 206
        // gap. Brackets 15 and 31 are their gap plus 50.
        QCOMPARE(c.bracket(b).top, c.box(2 * b + 1).top + 50);
    }
    QCOMPARE(c.bracket(31).height, 411 + 50);
    QCOMPARE(c.bracket(15).height, 823 + 50);

    // The subject panel stays at the lefts the five-generation layout gave it.
    QCOMPARE(c.frame().left, 0);
    QCOMPARE(c.photo().left, 60);
    QCOMPARE(c.box(0).left, 85);
    QCOMPARE(c.heading(0), (ChartRect{0, 6900, 690, 195}));
    QCOMPARE(c.heading(6), (ChartRect{18915, 525, 2160, 195}));

    // From the design a seven-generation layout leaves the panel at its design lefts.
    PedigreeChart fresh;
    fresh.makeSevenGen();
    QCOMPARE(fresh.frame().left, 0);
    QCOMPARE(fresh.photo().left, 45);
    QCOMPARE(fresh.box(0).left, 60);
}

void tst_PedigreeChart::homePosition_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    // The row names imply a laid-out frame top of 75 and box 0 left of 60. A dy of -75 puts the
    // frame at 0, 426 at 501 and -24 at 51; a dx of -61 puts box 0 at -1 and 729 at 789.
    QTest::newRow("home") << 0 << 0;
    QTest::newRow("scrolled down and right") << -7350 << -12010;
    QTest::newRow("frame top exactly 0") << 0 << -75;
    QTest::newRow("frame top 501") << 0 << 426;
    QTest::newRow("frame top 51 stays") << 0 << -24;
    QTest::newRow("box left -1") << -61 << 0;
    QTest::newRow("box left 789") << 729 << 0;
    QTest::newRow("far off both ways") << 123456 << 98765;
}

void tst_PedigreeChart::homePosition()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    PedigreeChart c;
    c.makeSevenGen();
    const PedigreeChart laidOut = c;
    // Worked cases: frame top 501 can only reach 1..500 by -500, giving 1; frame top 0 moves +500
    // to 500. Box left 789 moves -500 to 289, and -1 moves +500 to 499.
    c.moveBy(dx, dy);
    c.resetHorizontal();
    c.resetVertical();
    QVERIFY2(c.frame().top >= 1 && c.frame().top <= 500, qPrintable(QString::number(c.frame().top)));
    QVERIFY2(c.box(0).left >= 0 && c.box(0).left <= 788, qPrintable(QString::number(c.box(0).left)));
    // Every element moved by the same whole number of 500-twip steps.
    const int movedX = c.box(0).left - laidOut.box(0).left - dx;
    const int movedY = c.frame().top - laidOut.frame().top - dy;
    QCOMPARE(movedX % 500, 0);
    QCOMPARE(movedY % 500, 0);
    for (int i = 0; i < PedigreeChart::kElements; ++i) {
        QCOMPARE(c.elements()[i].left, laidOut.elements()[i].left + dx + movedX);
        QCOMPARE(c.elements()[i].top, laidOut.elements()[i].top + dy + movedY);
    }
    // With no offset, the resets must leave the layout exactly as built.
    if (dx == 0 && dy == 0)
        QCOMPARE(c.elements(), laidOut.elements());
}

void tst_PedigreeChart::bracketAndHeadingOfSlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("bracket");
    QTest::addColumn<int>("heading");
    // The bracket is (slot-1)/2 in integer division, so slots 1 and 2 share bracket 0 and slot 254
    // gets 126. The heading in every row is the slot's generation minus one, so slot 31 gives 4
    // and 127 gives 6.
    QTest::newRow("1") << 1 << 0 << 0;
    QTest::newRow("2") << 2 << 0 << 0;
    QTest::newRow("3") << 3 << 1 << 1;
    QTest::newRow("4") << 4 << 1 << 1;
    QTest::newRow("7") << 7 << 3 << 2;
    QTest::newRow("30") << 30 << 14 << 3;
    QTest::newRow("31") << 31 << 15 << 4;
    QTest::newRow("126") << 126 << 62 << 5;
    QTest::newRow("127") << 127 << 63 << 6;
    QTest::newRow("254") << 254 << 126 << 6;
}

void tst_PedigreeChart::bracketAndHeadingOfSlot()
{
    QFETCH(int, slot);
    QFETCH(int, bracket);
    QFETCH(int, heading);
    QCOMPARE(PedigreeChart::bracketOfSlot(slot), bracket);
    QCOMPARE(PedigreeChart::headingOfSlot(slot), heading);
}

void tst_PedigreeChart::backgroundSeededOnlyIntoNewFolder()
{
    // This test builds its own environment, as the class has no init, and points the images folder
    // at a subfolder that does not exist yet.
    TestEnv env;
    app().imagesFolder = app().appDataFolder + QStringLiteral("images/");
    QVERIFY(!QDir(app().imagesFolder).exists());

    // The first call, on a missing folder, leaves the blue tree background there as a writable
    // file.
    const QString file = PedigreeBackgroundFile();
    QCOMPARE(file, app().imagesFolder + QStringLiteral("background - Blue tree.jpg"));
    QVERIFY(QFile::exists(file));
    QVERIFY(QFileInfo(file).isWritable());

    // A user's own picture is never replaced.
    QFile::remove(file);
    {
        QFile own(file);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine");
    }
    // A later call leaves a file the user wrote untouched.
    PedigreeBackgroundFile();
    QFile own(file);
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), QByteArray("mine"));
    own.close();

    // A picture the user deleted stays away.
    QFile::remove(file);
    // Once the folder exists the background is not copied again, even when the file is gone.
    PedigreeBackgroundFile();
    QVERIFY(!QFile::exists(file));

    // With no images folder set, the call returns an empty string.
    app().imagesFolder.clear();
    QCOMPARE(PedigreeBackgroundFile(), QString());
}

QTEST_GUILESS_MAIN(tst_PedigreeChart)
#include "tst_pedigreechart.moc"
