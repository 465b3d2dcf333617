#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/mount.h>

// A disk that can lose its power at any moment: an ext4 file system (data=ordered, delayed
// allocation, as most desktops have) in an image file on a loop device, mounted at folder(). The
// image lies on an XFS disk of its own, itself an image on a loop device, so that cut() can clone it
// in one step (FICLONE) with no sync: the clone holds only what the ext4 disk had handed to its
// device, as the platters would after a power cut. cut() then repairs the clone as the next start
// would (e2fsck replays the journal) and mounts it read-only. reason() says why no disk could be
// made (not root, no loop device, mkfs.xfs missing): the test then skips with it.
//
// A Stick is an exFAT disk through exfat-fuse on a loop device, as a USB stick: cut() is the stick
// pulled, its clone checked with fsck.exfat and mounted read-only through exfat-fuse.
class PowerCutDisk {
public:
    enum class Kind { Ext4, Stick };
    explicit PowerCutDisk(const QString& root, Kind kind = Kind::Ext4) : m_root(QDir::cleanPath(root)), m_kind(kind)
    {
        QDir().mkpath(m_root + QStringLiteral("/outer"));
        QDir().mkpath(folder());
        const QString outerImage = m_root + QStringLiteral("/outer.img");
        if (!sparse(outerImage, qint64(320) << 20) || !run({QStringLiteral("mkfs.xfs"), QStringLiteral("-q"), outerImage})) {
            m_reason = QStringLiteral("mkfs.xfs failed or is not installed (xfsprogs): ") + m_said;
            return;
        }
        if (!mount(outerImage, m_root + QStringLiteral("/outer"), QStringLiteral("rw"))) {
            m_reason = QStringLiteral("no loop device can be mounted here (not root?): ") + m_said;
            return;
        }
        m_mounts << m_root + QStringLiteral("/outer");
        if (m_kind == Kind::Stick) {
            QString device;
            if (!sparse(image(), qint64(64) << 20) || !run({QStringLiteral("mkfs.exfat"), image()}) ||
                !run({QStringLiteral("losetup"), QStringLiteral("-f"), QStringLiteral("--show"), image()}, nullptr, &device)) {
                m_reason = QStringLiteral("no exFAT disk on a loop device (exfatprogs): ") + m_said;
                return;
            }
            m_device = device.trimmed();
            if (!run({QStringLiteral("mount.exfat-fuse"), m_device, folder()})) {
                m_reason = QStringLiteral("exfat-fuse cannot mount here (no /dev/fuse?): ") + m_said;
                return;
            }
            m_mounts << folder();
            m_ready = true;
            return;
        }
        if (!sparse(image(), qint64(64) << 20) ||
            !run({QStringLiteral("mkfs.ext4"), QStringLiteral("-q"), QStringLiteral("-F"),
                  QStringLiteral("-E"), QStringLiteral("nodiscard,lazy_itable_init=0,lazy_journal_init=0"), image()})) {
            m_reason = QStringLiteral("mkfs.ext4 failed (e2fsprogs): ") + m_said;
            return;
        }
        if (!mount(image(), folder(), QStringLiteral("rw,data=ordered,delalloc"))) {
            m_reason = QStringLiteral("the ext4 image cannot be mounted: ") + m_said;
            return;
        }
        m_mounts << folder();
        m_ready = true;
    }
    ~PowerCutDisk()
    {
        for (auto it = m_mounts.crbegin(); it != m_mounts.crend(); ++it) {
            ::umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
            if (*it == folder() && !m_device.isEmpty())
                run({QStringLiteral("losetup"), QStringLiteral("-d"), m_device});
        }
        for (const QString& device : std::as_const(m_cloneDevices))
            run({QStringLiteral("losetup"), QStringLiteral("-d"), device});
        QFile::remove(m_root + QStringLiteral("/outer.img"));
    }
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;

    bool ready() const { return m_ready; }
    QString reason() const { return m_reason; }
    // The ext4 disk, where the test puts the home or data folder.
    QString folder() const { return m_root + QStringLiteral("/disk"); }

    // The disk as it comes back after a power cut now, mounted read-only; empty, with why(), when
    // the clone could not be made, repaired or mounted.
    QString cut()
    {
        const QString n = QString::number(++m_cuts);
        const QString clone = m_root + QStringLiteral("/outer/cut-") + n + QStringLiteral(".img");
        const QString look = m_root + QStringLiteral("/cut-") + n;
        QDir().mkpath(look);
        if (!run({QStringLiteral("cp"), QStringLiteral("--reflink=always"), image(), clone})) {
            m_said = QStringLiteral("no clone: ") + m_said;
            return {};
        }
        // fsck: 1 and 2 say what it mended (the journal replayed), 4 and above what it could not.
        int code = 0;
        run(m_kind == Kind::Stick ? QStringList{QStringLiteral("fsck.exfat"), QStringLiteral("-y"), clone}
                                  : QStringList{QStringLiteral("e2fsck"), QStringLiteral("-fy"), clone},
            &code);
        if (code >= 4) {
            m_said = QStringLiteral("fsck left errors: ") + m_said;
            return {};
        }
        bool mounted = false;
        if (m_kind == Kind::Stick) {
            QString device;
            if (run({QStringLiteral("losetup"), QStringLiteral("-r"), QStringLiteral("-f"), QStringLiteral("--show"), clone},
                    nullptr, &device)) {
                m_cloneDevices << device.trimmed();
                mounted = run({QStringLiteral("mount.exfat-fuse"), QStringLiteral("-o"), QStringLiteral("ro"),
                               device.trimmed(), look});
            }
        } else {
            mounted = mount(clone, look, QStringLiteral("ro"));
        }
        if (!mounted) {
            m_said = QStringLiteral("the clone cannot be mounted: ") + m_said;
            return {};
        }
        m_mounts << look;
        return look;
    }
    QString why() const { return m_said; }

private:
    QString image() const { return m_root + QStringLiteral("/outer/disk.img"); }

    static bool sparse(const QString& path, qint64 size)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(size);
    }
    bool mount(const QString& image, const QString& at, const QString& options)
    {
        return run({QStringLiteral("mount"), QStringLiteral("-o"), QStringLiteral("loop,") + options, image, at});
    }
    // Runs the command; with code, any exit code that the command gave counts as run.
    bool run(QStringList command, int* code = nullptr, QString* out = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = command.takeFirst();
        p.start(program, command);
        const bool finished = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
        const QString said = QString::fromLocal8Bit(p.readAll());
        if (out)
            *out = said;
        m_said = program + QStringLiteral(": ") + (finished ? said.trimmed() : p.errorString());
        if (code)
            *code = finished ? p.exitCode() : 99;
        return finished && (code || p.exitCode() == 0);
    }

    QString m_root;
    Kind m_kind;
    QString m_device; // the stick's loop device
    QStringList m_cloneDevices;
    QStringList m_mounts;
    QString m_reason;
    QString m_said;
    int m_cuts = 0;
    bool m_ready = false;
};
