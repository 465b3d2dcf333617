#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures on screen: read at the size they are shown, never whole. A camera's photo of 100
// megapixels would take 400 MB whole and is refused by the image reader's allocation limit; a JPEG
// is decoded at the reduced size (1/8, 2/8 ... of its sides) that still covers its box, so it
// costs a few megabytes and shows at once.

// Why a picture file cannot be shown.
enum class PictureFault { None, NotFound, NotPicture, Damaged, TooLarge };

struct ScreenPicture {
    QImage image; // null when there is no file or it cannot be shown
    QSize own;    // the picture's own size, upright; invalid when unknown
    PictureFault fault = PictureFault::None;
};

// The picture of path read upright for a box of that many pixels: fitted inside the box with its
// proportions kept (Qt::KeepAspectRatio), filling it (Qt::KeepAspectRatioByExpanding) or
// stretched to it (Qt::IgnoreAspectRatio), and never larger than the picture's own size. The last
// pictures read are kept (by the file as it now stands on disk), so that one picture shown in two
// boxes of a page is decoded once. An empty path gives no picture and no fault.
ScreenPicture ReadPictureAt(const QString& path, const QSize& box, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// As ReadPictureAt; a file that is there but cannot be shown is said (SayPictureFault).
ScreenPicture ShowPictureAt(const QString& path, const QSize& box, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// The user is told that the picture file cannot be shown and why, naming the file: once for each
// file as it now stands on disk, however many boxes show it or however often.
void SayPictureFault(const QString& path, PictureFault fault);
// The text of that box.
QString PictureFaultText(const QString& path, PictureFault fault);
// The short text a picture box holds instead of the picture.
QString PictureFaultCaption(const QString& path);

// Forgets the pictures kept and the faults said.
void ForgetScreenPictures();
