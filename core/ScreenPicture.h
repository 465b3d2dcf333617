#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

// Pictures on screen: read at the size they are shown, never whole. A camera's photo of 100
// megapixels would take 400 MB whole and is refused by the image reader's allocation limit; a JPEG
// is decoded at the reduced size (1/8, 2/8 ... of its sides) that still covers its box, so it
// costs a few megabytes and shows at once.

// Why a picture file cannot be shown. UnknownKind: a picture of a kind (WebP, TIFF, HEIC ...) that
// the program has no reader for. Unreachable: the drive or network folder holding it no longer
// answers (a link that dropped); the file is not taken for missing or damaged.
enum class PictureFault { None, NotFound, Empty, NotPicture, UnknownKind, Damaged, TooLarge, Unreachable };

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
// file as it now stands on disk, however many boxes show it or however often. Never at once: a
// window being built or filled would be left half made under the box (and may be closed by it), so
// the faults met are gathered and said in one box when the program next waits for the user, after
// the windows have been drawn. Without an application object they are said at once.
void SayPictureFault(const QString& path, PictureFault fault);
// The text of that box, for one file, or for the pictures of a folder (path ending in "/").
QString PictureFaultText(const QString& path, PictureFault fault);
// The text of the box for the files given with their faults: PictureFaultText for one, a list for more.
QString PictureFaultsText(const QList<QPair<QString, PictureFault>>& faults);
// Says at once what SayPictureFault has gathered (done by itself when the program waits).
void SayPendingPictureFaults();

// Why a file that is there cannot be read as a picture, without decoding it; None when it can.
// TooLarge when its header claims more pixels than a picture read whole may have.
PictureFault PictureFileFault(const QString& path);

// A picture read whole and upright (a camera's orientation tag applied), for storing it in another
// form; a null image when it cannot be read, fault saying why.
QImage ReadWholePicture(const QString& path, PictureFault* fault = nullptr);
// True when the file holds a JPEG picture, whatever its name says.
bool IsJpegFile(const QString& path);

// The file name patterns of the pictures the program reads, for a file dialog: every image format
// it has a reader for, as a person writes it ("*.bmp *.gif *.jpeg *.jpg ..."); the chooser matches
// them in any letter case ("IMG_0042.JPG", "photo.Jpeg").
QString PictureFilePatterns();
// "Picture files (those patterns)", then all files.
QString PictureFileFilter();

// A picture read upright (a camera's orientation tag is applied), whole.
QImage LoadPicture(const QString& path);
// The picture's size in pixels, upright, without decoding it all; invalid when the file is no picture.
QSize PictureSize(const QString& path);
// The short text a picture box holds instead of the picture.
QString PictureFaultCaption(const QString& path);

// Forgets the pictures kept and the faults said.
void ForgetScreenPictures();
