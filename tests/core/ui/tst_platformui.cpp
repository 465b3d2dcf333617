/*
 * Checks the picture-fitting and always-on-top helpers against real Qt widgets. Each picture case
 * writes an image into the TestEnv home folder and fits a QLabel to it. Expected twip sizes are
 * turned back into pixels with TwipsToPixels and TwipsPerPixelX/Y, so the checks follow the
 * screen's density.
 */
#include "core/Platform.h"
#include "core/ui/PlatformUi.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

class tst_PlatformUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitPicture_data();
    void fitPicture();
    void maximumZeroTakesControlHeight();
    void shortPathOrBadFile();
    void topmostKeepsGeometry();
};

void tst_PlatformUi::fitPicture_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QSize>("twips");
    // The longer side fills the 1900-twip maximum and the other keeps the picture's proportion:
    // 400x200 gives 1900x950, and 200x400 gives 950x1900.
    QTest::newRow("wide, visible") << QSize(400, 200) << true << QSize(1900, 950);
    QTest::newRow("tall, hidden") << QSize(200, 400) << false << QSize(950, 1900);
}

void tst_PlatformUi::fitPicture()
{
    QFETCH(QSize, pixels);
    QFETCH(bool, visible);
    QFETCH(QSize, twips);
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/pic.jpg");
    QImage img(pixels, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(path));

    QWidget page;
    auto* imgCavy = new QLabel(&page);
    // Starting at 10x10 shows that the label's final size comes from the picture, not from its old
    // size.
    imgCavy->resize(10, 10);
    int maximum = 1900;
    QVERIFY(FitPictureToImage(imgCavy, path, maximum, visible));
    // A nonzero maximum comes back unchanged.
    QCOMPARE(maximum, 1900);
    QCOMPARE(imgCavy->isHidden(), !visible);
    QVERIFY(imgCavy->hasScaledContents());
    // Read at the size it is shown, never larger than its own.
    QCOMPARE(imgCavy->pixmap().size(), imgCavy->size().boundedTo(pixels));
    QCOMPARE(imgCavy->size(), QSize(TwipsToPixels(twips.width(), TwipsPerPixelX()),
                                    TwipsToPixels(twips.height(), TwipsPerPixelY())));
}

void tst_PlatformUi::maximumZeroTakesControlHeight()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/pic.png");
    QImage img(QSize(400, 200), QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(path));
    QWidget page;
    auto* imgCavy = new QLabel(&page);
    imgCavy->resize(50, 80);
    // Zero means no maximum was given. The control's own height of 80 pixels becomes the maximum
    // and is written back in twips. The 400x200 picture's long side then fits those 80 pixels,
    // giving 80x40. The starting width of 50 plays no part.
    int maximum = 0;
    QVERIFY(FitPictureToImage(imgCavy, path, maximum, true));
    QCOMPARE(maximum, PixelsToTwips(80, TwipsPerPixelY()));
    QCOMPARE(imgCavy->width(), 80);
    QCOMPARE(imgCavy->height(), 40);
}

void tst_PlatformUi::shortPathOrBadFile()
{
    TestEnv env;
    const QString broken = env.home() + QStringLiteral("/broken.jpg");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("no picture");
    f.close();
    // A two-character path, an empty path, a file that is not a picture and a missing file must
    // each fail.
    for (const QString& path : {QStringLiteral("ab"), QString(), broken, env.home() + QStringLiteral("/none.jpg")}) {
        QWidget page;
        auto* imgCavy = new QLabel(&page);
        // A pixmap set beforehand makes the clearing checked below visible.
        imgCavy->setPixmap(QPixmap(5, 5));
        int maximum = 1900;
        QVERIFY2(!FitPictureToImage(imgCavy, path, maximum, true), qPrintable(path));
        QVERIFY(imgCavy->isHidden());
        QVERIFY(imgCavy->pixmap().isNull());
    }
}

void tst_PlatformUi::topmostKeepsGeometry()
{
    QWidget w;
    w.setGeometry(100, 120, 300, 200);
    w.show();
    // The flag change is checked on a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect before = w.geometry();
    // setWindowFlags on a shown widget hides it, so the helper is expected to show it again in the
    // same place.
    SetFormTopmost(&w, true);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry(), before);
    SetFormTopmost(&w, false);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    // After the hint is dropped, only the size is held; the position is not compared.
    QCOMPARE(w.geometry().size(), before.size());
}

QTEST_MAIN(tst_PlatformUi)
#include "tst_platformui.moc"
