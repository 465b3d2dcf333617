#pragma once

#include "support/SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <sys/mount.h>
#include <unistd.h>

// A small file system with no room left: files already in it stay readable, and making an empty
// one still works, as on a real full disk. Skips the test where none can be mounted.
#define MOUNT_FULL_DISK_OR_SKIP(disk)                                                                    \
    do {                                                                                                  \
        if (!(disk).mounted())                                                                            \
            QSKIP("no tmpfs can be mounted here");                                                        \
    } while (0)

// A folder that can be read but not changed. The test puts its files in, then calls seal(): a
// small file system remounted read-only where one can be mounted; else, for a user who is not
// root, a folder and files without write permission. usable() is false where neither holds.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=4m,mode=0755") == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        else if (m_sealed)
            setWritable(true);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool usable() const { return m_mounted || ::geteuid() != 0; }
    void seal()
    {
        m_sealed = true;
        if (m_mounted)
            QVERIFY(::mount("tmpfs", QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                            nullptr) == 0);
        else
            setWritable(false);
    }

private:
    void setWritable(bool writable)
    {
        const auto read = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        const auto write = writable ? QFile::WriteOwner | QFile::WriteUser : QFile::Permissions();
        const auto enter = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QFile::setPermissions(it.filePath(), read | write | (it.fileInfo().isDir() ? enter : QFile::Permissions()));
        }
        QFile::setPermissions(m_folder, read | write | enter);
    }

    QString m_folder;
    bool m_mounted = false;
    bool m_sealed = false;
};

#define READ_ONLY_OR_SKIP(folder)                                                                         \
    do {                                                                                                  \
        if (!(folder).usable())                                                                           \
            QSKIP("no read-only folder can be made here");                                                \
    } while (0)
