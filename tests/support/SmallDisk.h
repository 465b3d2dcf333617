#pragma once

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/mount.h>
#include <sys/statvfs.h>

// A small file system of its own (tmpfs), filled until only `room` bytes are free. Tests that need
// one are skipped where no file system may be mounted (not root, or in a container that forbids it).
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder, qint64 size = 1 << 20) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                            QByteArray("size=" + QByteArray::number(size) + ",mode=0700").constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    qint64 free() const
    {
        struct statvfs fs {};
        ::statvfs(QFile::encodeName(m_folder).constData(), &fs);
        return qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }
    // Leaves room bytes free: a ballast file takes the rest.
    void fillLeaving(qint64 room)
    {
        QFile ballast(m_folder + QStringLiteral("/.ballast"));
        QVERIFY(ballast.open(QIODevice::WriteOnly | QIODevice::Append));
        const qint64 more = free() - room;
        if (more > 0)
            ballast.write(QByteArray(more, 'x'));
        ballast.close();
        QVERIFY(free() <= room);
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
