/*
 * Converts between twips and screen pixels using the primary screen's logical resolution, fits and
 * classifies pictures by shape, lists folders, decides whether the computer is connected, opens
 * targets through the desktop, names locales and versions, and asks the C library to release or
 * merge freed memory. Folder listings go through KeptFileList, which keeps one listing in a static
 * slot behind a mutex. It reuses that listing while an inotify watch reports no entry changes or,
 * where no watch can be set, while the folder's stat stamp stays the same and lies far enough from
 * the current clock. ConnectionState holds the connectivity decision as a pure function, and
 * IsConnected feeds it live reachability and interface flags.
 */
#include "core/Platform.h"

#include "core/AppState.h"
#include "core/DesktopOpener.h"
#include "core/DriveFaults.h"
#include "core/Errors.h"
#include "core/Numbers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QOperatingSystemVersion>
#include <QScreen>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultTwipsPerPixel = 15.0;

// Twips per pixel along x (across) or y: at 96 dpi 1440 / 96 = 15, at 144 dpi 10; with no primary
// screen or a non-positive resolution the result is 15.
double twipsPerPixel(bool across)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDefaultTwipsPerPixel;
    const double dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? kTwipsPerInch / dpi : kDefaultTwipsPerPixel;
}
} // namespace

double TwipsPerPixelX()
{
    return twipsPerPixel(true);
}

double TwipsPerPixelY()
{
    return twipsPerPixel(false);
}

// The quotient goes through RoundHalfEven and is then truncated to int: 300 twips at 15 per pixel
// gives 20 pixels.
int TwipsToPixels(double twips, double twipsPerPixel)
{
    return int(RoundHalfEven(twips / twipsPerPixel));
}

int PixelsToTwips(double pixels, double twipsPerPixel)
{
    return int(RoundHalfEven(pixels * twipsPerPixel));
}

// Left and width use the horizontal ratio, top and height the vertical one, each read once per
// call from the primary screen.
QRect TwipsToPixelRect(int left, int top, int width, int height)
{
    const double x = TwipsPerPixelX();
    const double y = TwipsPerPixelY();
    return QRect(TwipsToPixels(left, x), TwipsToPixels(top, y), TwipsToPixels(width, x), TwipsToPixels(height, y));
}

int PictureWidthHimetric(const QSize& pixels)
{
    // 2540 hundredths of a millimetre per inch over 96 pixels per inch: a 96-pixel-wide picture
    // gives 2540, a 300-pixel one 7937.5 before rounding.
    return int(RoundHalfEven(pixels.width() * 2540.0 / 96.0));
}

QSize FitPictureSize(const QSize& picturePixels, int& maximum)
{
    // A zero or negative dimension returns a default, invalid QSize and leaves maximum untouched;
    // it also keeps the ratio below from dividing by zero.
    if (picturePixels.width() <= 0 || picturePixels.height() <= 0)
        return {};
    const int himetric = PictureWidthHimetric(picturePixels);
    // maximum is an in/out parameter, so clamping it changes the caller's variable: a 96x48
    // picture gives 2540, and a maximum of 4000 becomes 2540.
    if (maximum > himetric)
        maximum = himetric;
    const double ratio = double(picturePixels.width()) / double(picturePixels.height());
    // With maximum 2540, a 96x48 picture has ratio 2 and gives 2540 x 1270; a tall 48x96 picture
    // has ratio 0.5 and gives 1270 x 2540. A square picture takes the wide branch.
    if (ratio >= 1.0) {
        const int width = maximum;
        return QSize(width, int(RoundHalfEven(width / ratio)));
    }
    const int height = maximum;
    return QSize(int(RoundHalfEven(height * ratio)), height);
}

int PickByPictureShape(const QString& path, int wideValue, int tallValue)
{
    const QSize size = PictureSize(path);
    // An unreadable or zero-area picture yields 0 rather than either value; a square is not wider
    // than tall, so it takes tallValue.
    if (!size.isValid() || size.isEmpty())
        return 0;
    return size.width() > size.height() ? wideValue : tallValue;
}

namespace {

// Rejects an empty folder or pattern and any pattern holding a path separator, so the filter only
// matches names inside the folder itself. Hidden entries are included, "." and ".." are not, and
// names are sorted ignoring case; PlainFiles leaves out directories. Each name is cut at its first
// NUL and dropped when that leaves nothing.
QStringList listFolder(const QString& folder, const QString& pattern,
                       FolderEntries entries = FolderEntries::FilesAndFolders)
{
    QStringList list;
    if (folder.isEmpty() || pattern.isEmpty() || pattern.contains(QLatin1Char('/')) ||
        pattern.contains(QLatin1Char('\\')))
        return list;
    // "*.*" meant every name, with or without a dot.
    const QString filter = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    const QDir dir(folder);
    if (!dir.exists())
        return list;
    const QStringList names = dir.entryList(QStringList{filter},
                                            (entries == FolderEntries::PlainFiles ? QDir::Files : QDir::Files | QDir::Dirs) |
                                                QDir::Hidden | QDir::NoDotAndDotDot,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString clean = TrimAtNul(name);
        if (!clean.isEmpty())
            list.append(clean);
    }
    return list;
}

// What tells one state of a folder's entries from another where no watch can be set: a name
// added, removed or renamed changes the folder's times, and on most disks its size or link count.
struct FolderStamp {
    // Device and inode identify the folder itself, so a folder replaced under the same path
    // compares unequal even when its times match.
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    off_t size = 0;
    nlink_t links = 0;

    bool operator==(const FolderStamp& o) const
    {
        // Every field must match, nanoseconds included; any difference is taken as a possible
        // change of entries.
        return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec && size == o.size && links == o.links;
    }
};

// Calls stat directly to get nanosecond times and the inode. It returns nullopt for an empty path,
// a failed stat (whose errno the caller inspects) or a path that is not a directory.
std::optional<FolderStamp> folderStamp(const QString& folder)
{
    struct stat st {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderStamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, st.st_size, st.st_nlink};
}

qint64 nanoseconds(const timespec& t)
{
    // Flattens a timespec to one signed count: 1 second and 5 nanoseconds give 1000000005.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Counts each listing KeptFileList reads from disk; being atomic, FolderListingsMade can read it
// without taking the mutex.
std::atomic<qint64> listingsMade{0};

// A watch on one folder's names: the system says every entry added, removed or renamed, whatever
// the clocks of the computer or of the disk say.
class FolderWatch {
public:
    FolderWatch() = default;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch() { stop(); }

    // False where no watch can be set (the system's limit reached, a disk that tells nothing).
    bool start(const QString& folder)
    {
        stop();
        // Each watch owns its own inotify descriptor: non-blocking, so changed() can drain the
        // queue without waiting, and close-on-exec, so child processes do not inherit it.
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return false;
        // IN_ONLYDIR makes the call fail for a non-directory. The mask covers entries created,
        // deleted or renamed either way, plus the folder itself being deleted or moved, but not
        // writes to file contents.
        if (::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR) < 0) {
            stop();
            return false;
        }
        return true;
    }
    bool watching() const { return m_fd >= 0; }
    // True when something changed since the last call (or the watch was lost); reads what the system said.
    bool changed()
    {
        // With no descriptor nothing is known, so the answer is "changed" and the caller lists
        // again.
        if (m_fd < 0)
            return true;
        bool any = false;
        alignas(inotify_event) char buffer[4096];
        // Reads until the queue is empty without parsing events: any bytes read count as a change.
        // EINTR retries, EAGAIN means drained, a return of 0 ends the loop without counting, and
        // any other error counts as changed.
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                any = true;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && errno != EAGAIN)
                any = true;
            break;
        }
        return any;
    }
    void stop()
    {
        // Closing resets the descriptor to -1, so the destructor and start may call stop again.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

} // namespace

void GetFileList(const QString& folder, const QString& pattern)
{
    // Entry 0 is always an empty string, so the list is never empty, even for a missing folder or
    // a rejected pattern.
    app().fileList = QStringList{QString()} + listFolder(folder, pattern);
}

FileListing::FileListing(QStringList names, bool folderCutOff) : m_names(std::move(names)), m_folderCutOff(folderCutOff)
{
    // The lower-cased copy stays aligned index for index with m_names, so firstStartingWith never
    // lowers a name per lookup.
    m_lowerNames.reserve(m_names.size());
    for (const QString& name : std::as_const(m_names))
        m_lowerNames.append(name.toLower());
}

QString FileListing::firstStartingWith(const QString& prefix) const
{
    const QString lowerPrefix = prefix.toLower();
    // A linear scan in stored order returns the first match; an empty prefix matches the first
    // name.
    for (qsizetype i = 0; i < m_lowerNames.size(); ++i) {
        if (m_lowerNames.at(i).startsWith(lowerPrefix))
            return m_names.at(i);
    }
    return {};
}

std::shared_ptr<const FileListing> KeptFileList(const QString& folder, const QString& pattern, FolderEntries entries)
{
    // A single cache slot: another folder, pattern or entry kind replaces the previous listing
    // rather than adding to it.
    struct Kept {
        QString folder;
        QString pattern;
        FolderEntries entries = FolderEntries::FilesAndFolders;
        FolderStamp stamp;
        bool trusted = false;
        FolderWatch watch;
        std::shared_ptr<const FileListing> listing;
    };
    static QMutex mutex;
    static Kept kept;
    // The lock covers the static slot and its watch for the whole call, listing included.
    const QMutexLocker lock(&mutex);
    // Cleared so that, when folderStamp fails, IsConnectionErrno sees only what this stat set; a
    // path that exists but is no directory leaves 0.
    errno = 0;
    const std::optional<FolderStamp> stamp = folderStamp(folder);
    if (!stamp) // a missing folder lists nothing; so does one whose share dropped, which is told
        return std::make_shared<const FileListing>(QStringList{}, IsConnectionErrno(errno));
    // A matching request and an identical stamp are needed for reuse, but a stamp alone can stay
    // equal across a change.
    const bool same = kept.listing && kept.folder == folder && kept.pattern == pattern && kept.entries == entries &&
                      kept.stamp == *stamp;
    // The watch is read every time, so that what it said before a listing is not taken for a later change.
    const bool changed = kept.watch.changed();
    // Reuse needs all three: the same request and stamp, a trusted earlier listing, and no watch
    // events since the last call.
    if (same && kept.trusted && !changed)
        return kept.listing;
    // Watched from before the listing: a change made while listing is seen next time.
    const bool sameFolder = kept.folder == folder && kept.stamp.device == stamp->device && kept.stamp.inode == stamp->inode;
    const bool watched = (sameFolder && kept.watch.watching()) || kept.watch.start(folder);
    ++listingsMade;
    QStringList names = listFolder(folder, pattern, entries);
    // The system may still answer for the folder from what it kept, and not list it.
    const bool cutOff = names.isEmpty() && PathCutOff(folder);
    kept.listing = std::make_shared<const FileListing>(std::move(names), cutOff);
    kept.folder = folder;
    kept.pattern = pattern;
    kept.entries = entries;
    kept.stamp = *stamp;
    if (watched) {
        kept.trusted = true;
    } else {
        // Without a watch, the folder's times move in steps of a clock tick (two seconds on some
        // disks): a change in the same step as this listing could leave them as they are. A folder
        // whose time is that close to this computer's time is listed again next time; one whose
        // clock runs ahead or behind by more is kept while its stamp stays.
        constexpr qint64 kTimeStep = 2000000000;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // A time more than 2 seconds from now, either way, is far: a folder changed 5 seconds ago
        // is kept, one changed 1 second ago is listed again on the next call.
        const auto far = [&now](const timespec& t) { return std::abs(nanoseconds(t) - nanoseconds(now)) > kTimeStep; };
        // Both the change time and the modification time must be far.
        kept.trusted = far(stamp->changed) && far(stamp->modified);
    }
    // A share that connects again by itself keeps the folder's stamp: listed again next time.
    if (cutOff)
        kept.trusted = false;
    return kept.listing;
}

qint64 FolderListingsMade()
{
    return listingsMade;
}

QString TrimAtNul(const QString& text)
{
    // Text without a NUL comes back unchanged; a leading NUL gives empty text.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString GetLayoutTips()
{
    const QStringList paragraphs{
        QStringLiteral("* The main function of the drag and drop is to set the position of objects on the page. "
                       "This is based on the top left hand corner. Don't worry about picture size, box contents "
                       "or text layout."),
        QStringLiteral("* Right click any object for options to edit or hide it. Any edit you make will only "
                       "affect printout. Changes will be lost when the preview page is closed. "),
        QStringLiteral("* This form is in Landscape view. You can still use it with Portrait orientation. "
                       "Placement of objects will be determined by the position of their top left hand corner "
                       "in proportion to the width and height of the page. For example: 2/3 of the way down "
                       "this form will be 2/3 of the way down the page in the updated Portrait preview."),
        QStringLiteral("* There are also other options available when objects don't fit. Have you tried the "
                       "Word Wrap in the FONT options?"),
        QStringLiteral("* You can update as often as you like to see your results. You can save changes when you "
                       "close the preview. Select a layout from the BASIC list to return everything to original "
                       "positions."),
    };
    return paragraphs.join(QStringLiteral("\r\n"));
}

bool ConnectionState(std::optional<bool> reachableOnline, const QList<NetworkInterfaceState>& interfaces,
                     int& flags)
{
    // A known reachability decides alone and the interfaces are ignored: true sets the LAN flag,
    // false leaves 0. Otherwise the first interface that is up, running and not loopback decides,
    // a PPP one giving the modem flag; nullopt with a loopback and a running PPP link returns true
    // with 0x01.
    flags = 0;
    if (reachableOnline) {
        if (*reachableOnline)
            flags = kConnectionLan;
        return *reachableOnline;
    }
    for (const NetworkInterfaceState& i : interfaces) {
        if (i.up && i.running && !i.loopback) {
            flags = i.dialUp ? kConnectionModem : kConnectionLan;
            return true;
        }
    }
    return false;
}

namespace {
// The system's reachability when a backend for it exists and knows; loaded once.
std::optional<bool> systemReachability()
{
    // Without an application instance no backend is loaded and the decision falls to the
    // interfaces.
    if (!QCoreApplication::instance())
        return std::nullopt;
    // The backend load is tried once per process even when it fails; later calls do not try again.
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    // Unknown defers to the interfaces, Online means connected, and every other reachability
    // counts as offline.
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Unknown:
        return std::nullopt;
    case QNetworkInformation::Reachability::Online:
        return true;
    default:
        return false;
    }
}

QList<NetworkInterfaceState> interfaceStates()
{
    QList<NetworkInterfaceState> out;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& n : all) {
        const auto f = n.flags();
        // Loopback counts when either the flag or the interface type says so; only the PPP type is
        // taken as dial-up.
        out.append({f.testFlag(QNetworkInterface::IsUp), f.testFlag(QNetworkInterface::IsRunning),
                    f.testFlag(QNetworkInterface::IsLoopBack) || n.type() == QNetworkInterface::Loopback,
                    n.type() == QNetworkInterface::Ppp});
    }
    return out;
}
} // namespace

bool IsConnected(int& flags)
{
    // Both sources are queried on each call; the interfaces are enumerated even when reachability
    // alone decides.
    return ConnectionState(systemReachability(), interfaceStates(), flags);
}

bool IsOnline()
{
    int flags = 0;
    return IsConnected(flags);
}

void OpenWithShell(const QString& target)
{
    // A file URL becomes a local path; any other scheme longer than one letter goes to
    // OpenWebPageForUser, while a one-letter scheme such as "C" from "C:\x" is treated as a path.
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    QString path = target;
    if (scheme == QLatin1String("file") && url.isValid())
        path = url.toLocalFile();
    else if (!scheme.isEmpty() && scheme.size() > 1) // a drive letter is no scheme
        return void(OpenWebPageForUser(target));
    // Blank text goes to OpenWebPageForUser rather than being resolved as a file.
    if (path.trimmed().isEmpty())
        return void(OpenWebPageForUser(path));
    QFileInfo info(path);
    // A relative path resolves against the executable's folder, not the working directory; a
    // directory opens as a folder, anything else, a missing path included, as a file.
    if (info.isRelative())
        info.setFile(QDir(QCoreApplication::applicationDirPath()).filePath(path));
    if (info.isDir())
        OpenFolderForUser(info.absoluteFilePath());
    else
        OpenFileForUser(info.absoluteFilePath());
}

QString GetRegionalSetting(int locale, int infoType)
{
    // 0 and 0x400 both give the default QLocale and 0x800 the system one; any other number or any
    // info type but kLocaleEnglishCountry throws AppError with InvalidArgument. A locale whose
    // territory is AnyTerritory gives empty text.
    QLocale which;
    switch (locale) {
    case kLocaleUserDefault:
    case 0x400:
        which = QLocale();
        break;
    case 0x800:
        which = QLocale::system();
        break;
    default:
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Unknown locale %1").arg(locale));
    }
    if (infoType != kLocaleEnglishCountry)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Unknown locale information %1").arg(infoType));
    if (which.territory() == QLocale::AnyTerritory)
        return {};
    return QLocale::territoryToString(which.territory());
}

QString GetWindowsVersion()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    // On Windows, platform 2 is always passed, so only the NT part of the table is reached from
    // here.
    if (os.type() != QOperatingSystemVersion::Windows)
        return {};
    return WindowsVersionName(2, os.majorVersion(), os.minorVersion());
}

QString WindowsVersionName(int platform, int major, int minor)
{
    // Platform 1 ignores major: minor 0 and 90 have their own names and any other minor gives the
    // third. Platform 2 matches major 3 to 6 with the listed minors; other pairs, such as 6.3 or
    // 10.0, give empty text.
    switch (platform) {
    case 0:
        return QStringLiteral("32s");
    case 1:
        if (minor == 0)
            return QStringLiteral("Windows 95");
        if (minor == 90)
            return QStringLiteral("Windows ME");
        return QStringLiteral("Windows 98");
    case 2:
        if (major == 3) {
            switch (minor) {
            case 0: return QStringLiteral("NT3");
            case 1: return QStringLiteral("NT3.1");
            case 5: return QStringLiteral("NT3.5");
            case 51: return QStringLiteral("NT3.51");
            default: return {};
            }
        }
        if (major == 4)
            return QStringLiteral("NT 4");
        if (major == 5) {
            switch (minor) {
            case 0: return QStringLiteral("Windows 2000");
            case 1: return QStringLiteral("Windows XP");
            case 2: return QStringLiteral("Windows Server 2003");
            default: return {};
            }
        }
        if (major == 6) {
            switch (minor) {
            case 0: return QStringLiteral("Windows Vista");
            case 1: return QStringLiteral("Windows 7");
            case 2: return QStringLiteral("Windows 8");
            default: return {};
            }
        }
        return {};
    default:
        return {};
    }
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // malloc_trim(0) asks glibc to hand free heap memory back to the system, keeping no padding;
    // other C libraries compile nothing here.
    malloc_trim(0);
#endif
}

void MergeFreedMemory()
{
#if defined(__GLIBC__)
    // The C library merges the small pieces it keeps aside whenever a block of this size is asked
    // for. The block escapes to the compiler, which would otherwise drop the request.
    void* block = std::malloc(4096);
    asm volatile("" : : "r"(block) : "memory");
    std::free(block);
#endif
}
