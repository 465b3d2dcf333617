#include "core/ScreenPicture.h"

#include "core/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>

#include <limits>
#include <list>
#include <sys/stat.h>

namespace {

// The file as it stands on disk: a picture replaced, renamed over or written again is another.
struct FileStamp {
    QString path;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
    QString text() const
    {
        return path + QStringLiteral("|%1|%2|%3|%4|%5").arg(device).arg(inode).arg(size).arg(modified).arg(changed);
    }
};

// false when there is no regular file at path.
bool stampOf(const QString& path, FileStamp& stamp)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.path = path;
    stamp.device = qint64(st.st_dev);
    stamp.inode = qint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// A picture as decoded: whole, or at a reduced size from which smaller boxes are made.
struct Kept {
    FileStamp stamp;
    QImage image; // upright
    QSize own;    // upright
};

// A few pictures, the last used first; a page of nine thumbnails and a large view needs one of
// them again at most. Bounded in bytes, so that the program does not grow by the pictures it shows.
constexpr int kKeptPictures = 4;
constexpr qint64 kKeptBytes = 12 * 1024 * 1024;

QMutex& keptMutex()
{
    static QMutex m;
    return m;
}

std::list<Kept>& kept()
{
    static std::list<Kept> pictures;
    return pictures;
}

QSet<QString>& said()
{
    static QSet<QString> files;
    return files;
}

void keep(Kept entry)
{
    std::list<Kept>& list = kept();
    list.remove_if([&](const Kept& k) { return k.stamp.path == entry.stamp.path; });
    list.push_front(std::move(entry));
    qint64 bytes = 0;
    int count = 0;
    for (auto it = list.begin(); it != list.end();) {
        bytes += it->image.sizeInBytes();
        ++count;
        if (it != list.begin() && (count > kKeptPictures || bytes > kKeptBytes))
            it = list.erase(it);
        else
            ++it;
    }
}

// The size a picture of size own takes in box, never larger than own.
QSize targetSize(const QSize& own, const QSize& box, Qt::AspectRatioMode mode)
{
    if (box.isEmpty())
        return own;
    QSize target = own.scaled(box, mode);
    if (target.width() > own.width() || target.height() > own.height())
        target = mode == Qt::IgnoreAspectRatio ? target.boundedTo(own) : own;
    return target.expandedTo(QSize(1, 1));
}

QImage scaledTo(const QImage& image, const QSize& target)
{
    if (image.size() == target)
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool covers(const QSize& have, const QSize& need)
{
    return have.width() >= need.width() && have.height() >= need.height();
}

qint64 limitBytes()
{
    const int mib = QImageReader::allocationLimit();
    return mib > 0 ? qint64(mib) * 1024 * 1024 : std::numeric_limits<qint64>::max();
}

} // namespace

ScreenPicture ReadPictureAt(const QString& path, const QSize& box, Qt::AspectRatioMode mode)
{
    ScreenPicture out;
    if (path.isEmpty())
        return out;
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        out.fault = PictureFault::NotFound;
        return out;
    }
    {
        const QMutexLocker lock(&keptMutex());
        std::list<Kept>& list = kept();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (!(it->stamp == stamp))
                continue;
            const QSize target = targetSize(it->own, box, mode);
            if (it->image.size() == it->own || covers(it->image.size(), target)) {
                out.own = it->own;
                out.image = scaledTo(it->image, target);
                list.splice(list.begin(), list, it);
                return out;
            }
            break;
        }
    }

    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (stamp.size == 0 || !reader.canRead()) {
        // A file that begins as a picture does, but cannot be read as one, is a damaged picture.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
        out.fault = stamp.size > 0 && type.name().startsWith(QLatin1String("image/")) ? PictureFault::Damaged
                                                                                      : PictureFault::NotPicture;
        return out;
    }
    const QSize raw = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QImage decoded;
    if (!raw.isValid()) {
        // A format that tells its size only once read: read whole, within the reader's limit.
        decoded = reader.read();
        if (decoded.isNull()) {
            out.fault = PictureFault::Damaged;
            return out;
        }
        out.own = decoded.size();
    } else {
        out.own = turned ? raw.transposed() : raw;
        const QSize target = targetSize(out.own, box, mode);
        const QSize rawTarget = turned ? target.transposed() : target;
        QSize decode = rawTarget;
        if (reader.format() == "jpeg") {
            // libjpeg decodes at m/8 of each side: the smallest m that still covers the box, given
            // rounded down so that the reader picks that m itself.
            decode = raw;
            for (int m = 1; m < 8; ++m) {
                const QSize reduced(int(qint64(raw.width()) * m / 8), int(qint64(raw.height()) * m / 8));
                if (covers(reduced, rawTarget)) {
                    decode = reduced;
                    break;
                }
            }
        }
        // Formats that cannot decode at a reduced size are read whole and scaled by the reader.
        const bool reducedDecode = reader.supportsOption(QImageIOHandler::ScaledSize);
        const QSize held = reducedDecode ? decode : raw;
        if (qint64(held.width()) * held.height() * 4 > limitBytes()) {
            out.fault = PictureFault::TooLarge;
            return out;
        }
        if (decode != raw)
            reader.setScaledSize(decode);
        decoded = reader.read();
        if (decoded.isNull()) {
            out.fault = reader.error() == QImageReader::UnsupportedFormatError ? PictureFault::NotPicture
                                                                                : PictureFault::Damaged;
            return out;
        }
    }
    const QSize target = targetSize(out.own, box, mode);
    out.image = scaledTo(decoded, target);
    const QMutexLocker lock(&keptMutex());
    keep(Kept{stamp, decoded, out.own});
    return out;
}

ScreenPicture ShowPictureAt(const QString& path, const QSize& box, Qt::AspectRatioMode mode)
{
    ScreenPicture picture = ReadPictureAt(path, box, mode);
    if (picture.fault != PictureFault::None)
        SayPictureFault(path, picture.fault);
    return picture;
}

QString PictureFaultText(const QString& path, PictureFault fault)
{
    QString why;
    switch (fault) {
    case PictureFault::None:
        return {};
    case PictureFault::NotFound:
        why = QStringLiteral("the file is no longer there.");
        break;
    case PictureFault::NotPicture:
        why = QStringLiteral("the file is not a picture.");
        break;
    case PictureFault::Damaged:
        why = QStringLiteral("the file is damaged.");
        break;
    case PictureFault::TooLarge:
        why = QStringLiteral("the picture is too large to show.");
        break;
    }
    return QStringLiteral("The picture ") + QDir::toNativeSeparators(path) + QStringLiteral(" cannot be shown: ") + why;
}

QString PictureFaultCaption(const QString& path)
{
    return QFileInfo(path).fileName() + QStringLiteral("\ncannot be shown");
}

void SayPictureFault(const QString& path, PictureFault fault)
{
    // A file that has gone since its slot was read is an empty slot, not a fault to tell.
    if (path.isEmpty() || fault == PictureFault::None || fault == PictureFault::NotFound)
        return;
    FileStamp stamp;
    if (!stampOf(path, stamp))
        return;
    {
        const QMutexLocker lock(&keptMutex());
        if (said().contains(stamp.text()))
            return;
        said().insert(stamp.text());
    }
    MsgBox(PictureFaultText(path, fault), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Pictures"));
}

void ForgetScreenPictures()
{
    const QMutexLocker lock(&keptMutex());
    kept().clear();
    said().clear();
}
