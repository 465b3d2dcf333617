#include "core/OwnFile.h"

#include "core/Logs.h"
#include "core/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QSet>
#include <QFileInfo>
#include <QSettings>
#include <QSvgRenderer>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    return S_ISDIR(mode) ? FileKind::Folder : FileKind::Special;
}

FileKind kindOfErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return FileKind::Missing;
    case ELOOP:
        return FileKind::LinkLoop;
    case EISDIR:
        return FileKind::Folder;
    case ENXIO: // a pipe nobody reads, opened for writing
    case ENODEV:
        return FileKind::Special;
    default:
        return FileKind::Unreachable;
    }
}

QString skippedWhat(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return QStringLiteral("It is a folder.");
    case FileKind::Special:
        return QStringLiteral("It is a pipe or a device, not a file.");
    case FileKind::LinkLoop:
        return QStringLiteral("It is a link that leads round in a loop.");
    default:
        return {};
    }
}

QMutex skippedLock;
QSet<QString>& skippedFiles()
{
    static QSet<QString> files;
    return files;
}

// Once a run per file: a line in the error log and a box, both on the program's own thread.
void saySkipped(const QString& path, FileKind kind)
{
    {
        QMutexLocker hold(&skippedLock);
        if (skippedFiles().contains(path))
            return;
        skippedFiles().insert(path); // before the log line: the log itself may be the odd file
    }
    const auto say = [path, kind] {
        WriteErrorLog(QStringLiteral("Skipped ") + QDir::toNativeSeparators(path) + QStringLiteral(" - ") +
                      skippedWhat(kind));
        MsgBox(SkippedFileText(path, kind), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("File skipped"));
    };
    QCoreApplication* program = QCoreApplication::instance();
    if (!program || QThread::currentThread() == program->thread())
        say();
    else // the log and the boxes are the window thread's
        QMetaObject::invokeMethod(program, say, Qt::QueuedConnection);
}

bool odd(FileKind kind)
{
    return kind == FileKind::Folder || kind == FileKind::Special || kind == FileKind::LinkLoop;
}

} // namespace

FileKind KindOfFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return kindOfErrno(errno);
    return kindOfMode(st.st_mode);
}

FileKind OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (path.startsWith(QLatin1Char(':'))) { // built into the program
        file.setFileName(path);
        return file.open(mode) ? FileKind::Regular : FileKind::Missing;
    }
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const bool writing = mode & QIODevice::WriteOnly;
    if (writing) {
        flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
        flags |= O_CREAT;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if ((mode & QIODevice::Truncate) || !(mode & QIODevice::ReadOnly))
            flags |= O_TRUNC; // as QFile: writing alone starts the file afresh
    } else {
        flags |= O_RDONLY;
    }
    // Looked at first: a device is never opened, and a pipe never truncated.
    const FileKind before = KindOfFile(path);
    if (before != FileKind::Regular && (before != FileKind::Missing || !writing))
        return before;
    const int fd = ::open(QFile::encodeName(path).constData(), flags & ~O_TRUNC, 0666);
    if (fd < 0)
        return kindOfErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISREG(st.st_mode) ? FileKind::Unreachable : kindOfMode(st.st_mode);
    }
    if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return FileKind::Unreachable;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileKind::Unreachable;
    }
    return FileKind::Regular;
}

bool OpenOwnFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    const FileKind kind = OpenRegularFile(file, path, mode);
    if (odd(kind))
        saySkipped(path, kind);
    return kind == FileKind::Regular;
}

std::optional<QByteArray> ReadOwnFile(const QString& path, qint64 limit)
{
    QFile file;
    if (!OpenOwnFile(file, path, QIODevice::ReadOnly) || (limit >= 0 && file.size() > limit))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return bytes;
}

bool AppendOwnFile(const QString& path, const QByteArray& bytes)
{
    QFile file;
    return OpenOwnFile(file, path, QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() &&
           file.flush();
}

bool LoadOwnSvg(QSvgRenderer& renderer, const QString& path)
{
    constexpr qint64 kLargestPicture = 16 << 20;
    const std::optional<QByteArray> bytes = ReadOwnFile(path, kLargestPicture);
    return bytes && renderer.load(*bytes) && renderer.isValid();
}

bool OwnFileReplaceable(const QString& path)
{
    const FileKind kind = KindOfFile(path);
    if (odd(kind))
        saySkipped(path, kind);
    return kind == FileKind::Regular || kind == FileKind::Missing;
}

QString ProgramSettingsPath()
{
    // The folder QSettings uses for the user (its default or the one set for it), learnt from a
    // name of which no file exists, so that nothing at the real name is opened before it is looked at.
    const QString probe = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral(".brevalon-settings-probe"), QStringLiteral("none"))
                              .fileName();
    const QString path = QFileInfo(QFileInfo(probe).absolutePath()).absolutePath() +
                         QStringLiteral("/Brevalon/Brevalon.conf");
    if (OwnFileReplaceable(path))
        return path;
    return QStringLiteral("/dev/null/Brevalon.conf"); // never a file: nothing is read or kept
}

QString SkippedFileText(const QString& path, FileKind kind)
{
    const QString what = skippedWhat(kind);
    if (what.isEmpty())
        return {};
    return QStringLiteral("Brevalon skipped a file it keeps for itself, because it is not a regular file:\r\n") +
           QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + what +
           QStringLiteral(" Brevalon goes on without it. Move it away to let Brevalon use that name again.");
}
