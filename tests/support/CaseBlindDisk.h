#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <sys/mount.h>

// A small exFAT disk, as on many USB sticks: letter case is ignored and characters such as "*" are
// refused. An image file of its own on a loop device, mounted at folder through exfat-fuse (the
// kernel here may have no exFAT or FAT driver). reason() says why none could be made (not root, no
// loop device, a package missing): the test then skips with it.
class CaseBlindDisk {
public:
    explicit CaseBlindDisk(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_image = QDir::cleanPath(folder) + QStringLiteral(".img"); // beside the mount point, not in it
        for (const char* tool : {"mkfs.exfat", "losetup", "mount.exfat-fuse"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty() &&
                !QFile::exists(QStringLiteral("/usr/sbin/") + QString::fromLatin1(tool)) &&
                !QFile::exists(QStringLiteral("/sbin/") + QString::fromLatin1(tool))) {
                m_reason = QStringLiteral("%1 is not installed (exfatprogs, exfat-fuse)").arg(QString::fromLatin1(tool));
                return;
            }
        }
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(8 << 20)) {
            m_reason = QStringLiteral("no room for the disk's image");
            return;
        }
        image.close();
        if (!run(QStringLiteral("mkfs.exfat"), {m_image})) {
            m_reason = QStringLiteral("mkfs.exfat failed");
            return;
        }
        QString device;
        if (!run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), m_image}, &device)) {
            m_reason = QStringLiteral("no loop device can be set up here (not root?)");
            return;
        }
        m_device = device.trimmed();
        if (!run(QStringLiteral("mount.exfat-fuse"), {m_device, folder})) {
            m_reason = QStringLiteral("exfat-fuse cannot mount here (no /dev/fuse?)");
            return;
        }
        m_mounted = true;
    }
    ~CaseBlindDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        if (!m_device.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
        QFile::remove(m_image);
    }
    CaseBlindDisk(const CaseBlindDisk&) = delete;
    CaseBlindDisk& operator=(const CaseBlindDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }

private:
    static bool run(const QString& program, const QStringList& arguments, QString* out = nullptr)
    {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return false;
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return true;
    }

    QString m_folder;
    QString m_image;
    QString m_device;
    QString m_reason;
    bool m_mounted = false;
};

#define CASE_BLIND_OR_SKIP(disk)                                                                          \
    do {                                                                                                  \
        if (!(disk).mounted())                                                                            \
            QSKIP(qPrintable((disk).reason()));                                                           \
    } while (0)
