#pragma once

#include "core/ScreenPicture.h" // LoadPicture, PictureSize

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

// Thin wrappers over the platform that several windows share.

// Twips (1440 per inch) and screen pixels. The twips per pixel come from the primary screen's
// logical resolution: 15 at 96 dots per inch, 15 when there is no screen.
double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPixels(double twips, double twipsPerPixel);
int PixelsToTwips(double pixels, double twipsPerPixel);
// A rectangle given in twips (left, top, width, height), in screen pixels.
QRect TwipsToPixelRect(int left, int top, int width, int height);

// A picture's width in hundredths of a millimetre, taking its pixels at 96 dpi.
int PictureWidthHimetric(const QSize& pixels);
// The size in twips that a picture control gets when a picture of that many pixels is fitted into
// it with its proportions kept: a wide or square picture takes maximum as width, a tall one as
// height. maximum is first reduced to PictureWidthHimetric when it is larger (and so changed for
// the caller). An invalid size when the picture has no area.
QSize FitPictureSize(const QSize& picturePixels, int& maximum);
// wideValue when the picture is wider than tall, else tallValue (a square counts as tall); 0 when
// the file cannot be read.
int PickByPictureShape(const QString& path, int wideValue, int tallValue);

// Lists the files and folders of folder whose names match pattern ("*.ldb", "*.jpg"; letter case
// is ignored; "*.*" matches every name) into app().fileList: entry 0 empty, names (without folder)
// from entry 1, in name order. A missing folder leaves entry 0 only.
void GetFileList(const QString& folder, const QString& pattern);

// A folder's listing as GetFileList gives it (without the empty first entry), shared while the
// folder stays unchanged.
class FileListing {
public:
    explicit FileListing(QStringList names, bool folderCutOff = false);
    const QStringList& names() const { return m_names; }
    // The folder could not be listed because its drive or share no longer answers (PathCutOff): it
    // lists nothing, though its files may well be there.
    bool folderCutOff() const { return m_folderCutOff; }
    // The first name whose lower case begins with the lower case of prefix; "" when there is none.
    QString firstStartingWith(const QString& prefix) const;

private:
    QStringList m_names;
    QStringList m_lowerNames;
    bool m_folderCutOff = false;
};
// The listing of folder for pattern, read again only when the folder has changed (an entry added,
// removed or renamed) since it was read: a watch of the system says so, whatever the clocks say.
// Pictures are looked up by name many times a second while the pointer moves over a pedigree, and
// "my pics" may hold thousands of files. PlainFiles lists no folders (only plain files are pictures).
enum class FolderEntries { FilesAndFolders, PlainFiles };
std::shared_ptr<const FileListing> KeptFileList(const QString& folder, const QString& pattern,
                                                FolderEntries entries = FolderEntries::FilesAndFolders);
// How many listings KeptFileList has read from the disk, for checks of the keeping.
qint64 FolderListingsMade();
// The text up to its first NUL character.
QString TrimAtNul(const QString& text);

// Gives the memory the program has freed back to the system, which the C library otherwise keeps
// for later use: after a long list or a herd-wide run let go of its rows.
void ReturnFreedMemory();
// Merges the small pieces of memory freed since the last merge, which the C library otherwise
// merges at its next larger request (a window's paint, say): a long list let go of a step at a time
// pays for it in the step that freed them.
void MergeFreedMemory();

// The certificate page's drag and drop tips: five paragraphs joined by CR LF.
QString GetLayoutTips();

// Internet connection state. The flags say how the computer is connected.
constexpr int kConnectionModem = 0x01;
constexpr int kConnectionLan = 0x02;
struct NetworkInterfaceState {
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool dialUp = false;
};
// The decision: the system's reachability when it knows one (true: online), else an interface that
// is up, running and not the loopback. flags receives modem or LAN, or 0.
bool ConnectionState(std::optional<bool> reachableOnline, const QList<NetworkInterfaceState>& interfaces,
                     int& flags);
// The current state; never waits on the network.
bool IsConnected(int& flags);
bool IsOnline();

// Opens a web address (http or https only), a local file or a local folder with the desktop's
// default program through app().opener(); a relative path is taken from the program's folder.
// The user asked for it: empty text, anything else, or nothing to open it with is said in a box.
void OpenWithShell(const QString& target);

// Locale information: locale 0 (or 0x400) the user's default locale, 0x800 the system's; type 6
// the English name of its country ("United Kingdom"), empty for a locale without a country.
// Throws AppError for any other locale number or type.
constexpr int kLocaleUserDefault = 0;
constexpr int kLocaleEnglishCountry = 6;
QString GetRegionalSetting(int locale, int infoType);

// The name of the Windows version: empty text on any other operating system.
QString GetWindowsVersion();
// The name for a platform (0 Win32s, 1 Windows 9x, 2 NT) and version; empty when not in the table.
QString WindowsVersionName(int platform, int major, int minor);
