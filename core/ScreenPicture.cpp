#include "core/ScreenPicture.h"

#include "core/DriveFaults.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"

#include <QCoreApplication>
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

// A picture is stored and read whole within this many bytes (4 to a pixel): one whose header
// claims more is refused as it is added, not at every showing.
constexpr qint64 kWholeBytes = qint64(1024) * 1024 * 1024;

bool tooLargeWhole(const QSize& size)
{
    return size.isValid() && qint64(size.width()) * size.height() * 4 > kWholeBytes;
}

qint64 limitBytes()
{
    const int mib = QImageReader::allocationLimit();
    return mib > 0 ? qint64(mib) * 1024 * 1024 : std::numeric_limits<qint64>::max();
}

// Why a file that cannot be looked at is not shown: gone, or its drive no longer answers.
PictureFault notThereFault(const QString& path)
{
    return PathCutOff(path) ? PictureFault::Unreachable : PictureFault::NotFound;
}

// Why a regular file of that many bytes that the reader refuses cannot be shown.
PictureFault unreadableFault(const QString& path, qint64 bytes)
{
    if (PathCutOff(path))
        return PictureFault::Unreachable;
    if (bytes == 0)
        return PictureFault::Empty;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (!type.name().startsWith(QLatin1String("image/")))
        return PictureFault::NotPicture;
    // A file that begins as a picture of a kind the program reads is a damaged one; of another kind
    // (WebP, TIFF, HEIC without their readers) it is a picture the program cannot read.
    for (const QByteArray& known : QImageReader::supportedMimeTypes()) {
        if (type.inherits(QString::fromLatin1(known)))
            return PictureFault::Damaged;
    }
    return PictureFault::UnknownKind;
}

// Why a picture the reader began and could not finish is not shown.
PictureFault readFault(const QImageReader& reader, const QString& path, qint64 bytes)
{
    if (reader.error() == QImageReader::UnsupportedFormatError)
        return unreadableFault(path, bytes);
    return PathCutOff(path) ? PictureFault::Unreachable : PictureFault::Damaged;
}

// Pictures in formats that are decoded whole whatever box they are for (all but JPEG) are kept at
// up to this size, so that the thumbnail and the large view of one page are made from one decoding.
const QSize kKeptWholeDecodeBox(2048, 2048);

} // namespace

ScreenPicture ReadPictureAt(const QString& path, const QSize& box, Qt::AspectRatioMode mode)
{
    ScreenPicture out;
    if (path.isEmpty())
        return out;
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        out.fault = notThereFault(path);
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
        out.fault = unreadableFault(path, stamp.size);
        return out;
    }
    const QSize raw = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QImage decoded;
    if (!raw.isValid()) {
        // A format that tells its size only once read: read whole, within the reader's limit.
        decoded = reader.read();
        if (decoded.isNull()) {
            out.fault = readFault(reader, path, stamp.size);
            return out;
        }
        out.own = decoded.size();
    } else {
        out.own = turned ? raw.transposed() : raw;
        // One bound for a picture's size wherever it is read: a file that claims more is no picture
        // the program takes (a logo chosen, a picture added), though its first eighth would show.
        if (tooLargeWhole(raw)) {
            out.fault = PictureFault::TooLarge;
            return out;
        }
        const QSize target = targetSize(out.own, box, mode);
        const QSize rawTarget = turned ? target.transposed() : target;
        QSize decode = rawTarget;
        if (reader.format() != "jpeg") {
            // Decoded whole in any case: made at a size that serves the page's larger boxes too.
            const QSize keptSize = targetSize(raw, kKeptWholeDecodeBox, Qt::KeepAspectRatio);
            if (covers(keptSize, rawTarget))
                decode = keptSize;
        } else {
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
            out.fault = readFault(reader, path, stamp.size);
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

namespace {

QString faultReason(PictureFault fault)
{
    switch (fault) {
    case PictureFault::None:
        return {};
    case PictureFault::NotFound:
        return QStringLiteral("the file is no longer there.");
    case PictureFault::Empty:
        return QStringLiteral("the file is empty.");
    case PictureFault::NotPicture:
        return QStringLiteral("the file is not a picture.");
    case PictureFault::UnknownKind:
        return QStringLiteral("it is a kind of picture Brevalon cannot read.");
    case PictureFault::Damaged:
        return QStringLiteral("the file is damaged.");
    case PictureFault::TooLarge:
        return QStringLiteral("the picture is too large to show.");
    case PictureFault::Unreachable:
        return QStringLiteral("the drive or network folder holding it does not answer. Check its connection.");
    }
    return {};
}

} // namespace

QString PictureFaultText(const QString& path, PictureFault fault)
{
    if (fault == PictureFault::None)
        return {};
    if (path.endsWith(QLatin1Char('/')))
        return QStringLiteral("The pictures in ") + ShownName(QDir::toNativeSeparators(path)) +
               QStringLiteral(" cannot be shown: ") + faultReason(fault);
    return QStringLiteral("The picture ") + ShownName(QDir::toNativeSeparators(path)) +
           QStringLiteral(" cannot be shown: ") + faultReason(fault);
}

QString PictureFaultCaption(const QString& path)
{
    return ShownName(QFileInfo(path).fileName()) + QStringLiteral("\ncannot be shown");
}

namespace {

QList<QPair<QString, PictureFault>>& pendingFaults()
{
    static QList<QPair<QString, PictureFault>> faults;
    return faults;
}

bool& sayingQueued()
{
    static bool queued = false;
    return queued;
}

} // namespace

QString PictureFaultsText(const QList<QPair<QString, PictureFault>>& faults)
{
    if (faults.size() == 1)
        return PictureFaultText(faults.first().first, faults.first().second);
    QStringList lines{QStringLiteral("These pictures cannot be shown:")};
    for (const auto& [path, fault] : faults) {
        lines << ShownName(QDir::toNativeSeparators(path)) + QStringLiteral(": ") + faultReason(fault);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void SayPendingPictureFaults()
{
    QList<QPair<QString, PictureFault>> faults;
    {
        const QMutexLocker lock(&keptMutex());
        faults.swap(pendingFaults());
        sayingQueued() = false;
    }
    if (faults.isEmpty())
        return;
    // The windows filled meanwhile are drawn first: the box comes over a page that stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    MsgBox(PictureFaultsText(faults), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Pictures"));
}

void SayPictureFault(const QString& path, PictureFault fault)
{
    // A file that has gone since its slot was read is an empty slot, not a fault to tell.
    if (path.isEmpty() || fault == PictureFault::None || fault == PictureFault::NotFound)
        return;
    // A file whose drive does not answer has no stamp: said once by its path.
    FileStamp stamp;
    QString key = QStringLiteral("unreachable:") + path;
    if (fault != PictureFault::Unreachable) {
        if (!stampOf(path, stamp))
            return;
        key = stamp.text();
    }
    bool queue = false;
    {
        const QMutexLocker lock(&keptMutex());
        if (said().contains(key))
            return;
        said().insert(key);
        pendingFaults().append({path, fault});
        queue = !sayingQueued();
        sayingQueued() = true;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        SayPendingPictureFaults();
        return;
    }
    if (queue)
        QMetaObject::invokeMethod(application, [] { SayPendingPictureFaults(); }, Qt::QueuedConnection);
}

PictureFault PictureFileFault(const QString& path)
{
    FileStamp stamp;
    if (path.isEmpty())
        return PictureFault::NotFound;
    if (!stampOf(path, stamp))
        return notThereFault(path);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (stamp.size == 0 || !reader.canRead())
        return unreadableFault(path, stamp.size);
    return tooLargeWhole(reader.size()) ? PictureFault::TooLarge : PictureFault::None;
}

bool IsJpegFile(const QString& path)
{
    FileStamp stamp;
    if (path.isEmpty() || !stampOf(path, stamp))
        return false;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.format() == "jpeg";
}

QImage ReadWholePicture(const QString& path, PictureFault* fault)
{
    const auto fail = [fault](PictureFault why) {
        if (fault)
            *fault = why;
        return QImage();
    };
    const PictureFault before = PictureFileFault(path);
    if (before != PictureFault::None)
        return fail(before);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Whole, as stored: within a limit of its own (PictureFileFault checked the size), above the
    // one for pictures on screen.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(kWholeBytes / (1024 * 1024)));
    QImage image = reader.read();
    QImageReader::setAllocationLimit(limit);
    if (image.isNull())
        return fail(readFault(reader, path, 1));
    if (fault)
        *fault = PictureFault::None;
    return image;
}

QString PictureFilePatterns()
{
    // As a person writes them; the chooser matches them in any letter case (AnyCaseFilter).
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return patterns.join(QLatin1Char(' '));
}

QString PictureFileFilter()
{
    return QStringLiteral("Picture files (") + PictureFilePatterns() + QStringLiteral(");;All Files (*)");
}

QImage LoadPicture(const QString& path)
{
    // A reader given no name warns on the console; an animal without a picture has none.
    // A pipe would make the reader wait for ever, a device never ends.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

QSize PictureSize(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid())
        return LoadPicture(path).size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

void ForgetScreenPictures()
{
    const QMutexLocker lock(&keptMutex());
    kept().clear();
    said().clear();
    pendingFaults().clear();
    sayingQueued() = false;
}
