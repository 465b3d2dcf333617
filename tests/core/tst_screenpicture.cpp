#include "core/ScreenPicture.h"
#include "support/FlatJpeg.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTest>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The process's resident memory and its peak since the last reset, in KiB.
std::pair<long, long> residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = -1, hwm = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return {rss, hwm};
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

class tst_ScreenPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hundredMegapixelsReadSmall();
    void keptPictureFollowsItsFile();
    void turnedPhotoReadUpright();
};

// A 100-megapixel photo (400 MB whole) read for a box of a few hundred pixels: the box's size, and
// the program's peak memory grows by a few megabytes, not by the photo.
void tst_ScreenPicture::hundredMegapixelsReadSmall()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/IMG_0001.jpg");
    QVERIFY(writeFile(path, FlatJpeg(12000, 8400)));
    const bool measured = resetPeak();
    const long before = residentKiB().first;
    const ScreenPicture picture = ReadPictureAt(path, QSize(400, 400));
    const long peak = residentKiB().second;
    QCOMPARE(picture.fault, PictureFault::None);
    QCOMPARE(picture.own, QSize(12000, 8400));
    QCOMPARE(picture.image.size(), QSize(400, 280));
    QCOMPARE(QColor(picture.image.pixel(200, 140)), QColor(128, 128, 128));
    if (measured)
        QVERIFY2(peak - before < 20 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(peak - before)));

    // Filling a box and stretched to one.
    QCOMPARE(ReadPictureAt(path, QSize(400, 400), Qt::KeepAspectRatioByExpanding).image.size(), QSize(571, 400));
    QCOMPARE(ReadPictureAt(path, QSize(100, 300), Qt::IgnoreAspectRatio).image.size(), QSize(100, 300));
    // Never larger than its own.
    const QString small = env.home() + QStringLiteral("/small.png");
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(small));
    QCOMPARE(ReadPictureAt(small, QSize(400, 400)).image.size(), QSize(40, 20));
    // No file: nothing, and nothing to say.
    QCOMPARE(ReadPictureAt(env.home() + QStringLiteral("/none.jpg"), QSize(40, 40)).fault, PictureFault::NotFound);
    SayPictureFault(env.home() + QStringLiteral("/none.jpg"), PictureFault::NotFound);
    QVERIFY(env.prompt().shown.isEmpty());
}

// A picture kept from its last reading is the file as it stood: written again, or another file
// renamed to its name (a swap of slots), it is read afresh.
void tst_ScreenPicture::keptPictureFollowsItsFile()
{
    TestEnv env;
    const QString main = env.home() + QStringLiteral("/Rex(0).jpg");
    const QString other = env.home() + QStringLiteral("/Rex(3).jpg");
    const auto write = [](const QString& path, Qt::GlobalColor colour) {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(colour);
        return img.save(path, "PNG");
    };
    const auto colourAt = [](const QString& path) {
        const QImage img = ReadPictureAt(path, QSize(100, 100)).image;
        return img.isNull() ? QColor() : QColor(img.pixel(img.width() / 2, img.height() / 2));
    };
    QVERIFY(write(main, Qt::red));
    QVERIFY(write(other, Qt::blue));
    QCOMPARE(colourAt(main), QColor(Qt::red));
    QCOMPARE(colourAt(other), QColor(Qt::blue));
    QVERIFY(QFile::rename(main, main + QStringLiteral("t")));
    QVERIFY(QFile::rename(other, main));
    QVERIFY(QFile::rename(main + QStringLiteral("t"), other));
    QCOMPARE(colourAt(main), QColor(Qt::blue));
    QCOMPARE(colourAt(other), QColor(Qt::red));
    QVERIFY(write(main, Qt::green));
    QCOMPARE(colourAt(main), QColor(Qt::green));
}

// A phone's photo held on its side with an orientation tag: read upright at the box's size.
void tst_ScreenPicture::turnedPhotoReadUpright()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/IMG_0002.jpg");
    QImage sideways(1600, 800, QImage::Format_RGB32);
    sideways.fill(Qt::white);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 400; ++x)
            sideways.setPixel(x, y, qRgb(200, 0, 0)); // the left quarter red
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(sideways));
    const ScreenPicture picture = ReadPictureAt(path, QSize(100, 100));
    QCOMPARE(picture.own, QSize(800, 1600));
    QCOMPARE(picture.image.size(), QSize(50, 100));
    // Turned clockwise, the left quarter is the top one.
    QVERIFY(qRed(picture.image.pixel(25, 5)) > 150 && qGreen(picture.image.pixel(25, 5)) < 80);
    QCOMPARE(QColor(picture.image.pixel(25, 90)).lightness() > 200, true);
}

QTEST_MAIN(tst_ScreenPicture)
#include "tst_screenpicture.moc"
