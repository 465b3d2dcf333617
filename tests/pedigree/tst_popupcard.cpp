/*
 * Tests the pop-up card's geometry helpers, which work in twips with no window involved.
 * LayoutPopupCard stacks the picture, the name and the notes; PlacePopupCard puts the card on one
 * side of the cursor; CursorTwips converts pixels at a given dpi. Each is checked against worked
 * numbers.
 */
#include "pedigree/PopupCard.h"

#include <QTest>

class tst_PopupCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void placement_data();
    void placement();
    void cursorInTwips();
};

void tst_PopupCard::layout_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("nameHeight");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("nameTop");
    QTest::addColumn<int>("notesTop");
    QTest::addColumn<int>("height");
    // With no picture the card is 3045 wide and the name starts at 100. The notes start at nameTop
    // + nameHeight (100 + 195 = 295), and the height adds the 900 of notes passed below plus a 100
    // margin.
    QTest::newRow("no picture") << QSize() << 195 << 3045 << 100 << 295 << 295 + 900 + 100;
    // The picture's longer side is fitted to 3045: a landscape picture is 1523 tall, so the name
    // starts at 1623; a portrait picture narrows the card to 1523 and puts the name at 3145.
    QTest::newRow("landscape") << QSize(3045, 1523) << 195 << 3045 << 1623 << 1818 << 1818 + 900 + 100;
    QTest::newRow("portrait") << QSize(1523, 3045) << 195 << 1523 << 3145 << 3340 << 3340 + 900 + 100;
    // A two-line name doubles nameHeight to 390, which pushes the notes down to 490.
    QTest::newRow("name on two lines") << QSize() << 390 << 3045 << 100 << 490 << 490 + 900 + 100;
}

void tst_PopupCard::layout()
{
    QFETCH(QSize, picture);
    QFETCH(int, nameHeight);
    QFETCH(int, width);
    QFETCH(int, nameTop);
    QFETCH(int, notesTop);
    QFETCH(int, height);
    const PopupCardLayout card = LayoutPopupCard(picture, nameHeight, 900);
    QCOMPARE(card.width, width);
    QCOMPARE(card.nameTop, nameTop);
    QCOMPARE(card.notesTop, notesTop);
    QCOMPARE(card.height, height);
    // pictureHeight is 0 when the picture size is invalid.
    QCOMPARE(card.pictureHeight, picture.isValid() ? picture.height() : 0);
}

void tst_PopupCard::placement_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("at");
    // Main window 15360 x 11520, card 3045 x 2000.
    QTest::newRow("upper left") << QPoint(1000, 1000) << QPoint(1200, 1200);
    QTest::newRow("exactly half") << QPoint(7680, 5760) << QPoint(7880, 5960);
    QTest::newRow("one twip further") << QPoint(7681, 5761) << QPoint(7681 - 3045 - 200, 5761 - 2000 - 200);
    // Nothing is clamped to the window: y 11000 is past half, so the card goes up to 11000 - 2000
    // - 200 = 8800.
    QTest::newRow("near the edge: not clipped") << QPoint(100, 11000) << QPoint(300, 8800);
    // x 20000 gives 20000 - 3245 = 16755, beyond the 15360 width, and y -50 gives 150; results can
    // lie outside the window.
    QTest::newRow("beyond the window") << QPoint(20000, -50) << QPoint(16755, 150);
}

void tst_PopupCard::placement()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, at);
    QCOMPARE(PlacePopupCard(cursor, QSize(15360, 11520), QSize(3045, 2000)), at);
    // An odd window size: half of it lies between two twips.
    QCOMPARE(PlacePopupCard({7680, 0}, QSize(15361, 100), QSize(3045, 2000)).x(), 7880);
    QCOMPARE(PlacePopupCard({7681, 0}, QSize(15361, 100), QSize(3045, 2000)).x(), 7681 - 3245);
}

void tst_PopupCard::cursorInTwips()
{
    // Twips are pixels times 1440 over dpi: 100 × 1440 / 96 = 1500, and 1 × 1440 / 144 = 10.
    QCOMPARE(CursorTwips(100, 96), 1500);
    QCOMPARE(CursorTwips(1, 144), 10);
    QCOMPARE(CursorTwips(3, 192), 22); // 22.5: halves to even
    QCOMPARE(CursorTwips(5, 192), 38); // 37.5
    QCOMPARE(CursorTwips(10, 0), 150); // no screen: 96 dpi
}

QTEST_GUILESS_MAIN(tst_PopupCard)
#include "tst_popupcard.moc"
