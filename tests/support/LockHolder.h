#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <pwd.h>
#include <unistd.h>

// The name of the user this test runs as: a lock file that names no user is named by its owner.
inline QString ThisUserName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

// Another process holding the system's lock on a lock file (writing owner into it) for as long as it
// runs: as another copy of the program, or another computer on a shared folder, would.
class LockHolder {
public:
    LockHolder(const QString& lockPath, const QByteArray& owner)
    {
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("command -p python3 -c 'import fcntl, os, sys\n"
                                        "fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)\n"
                                        "fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
                                        "os.write(fd, sys.argv[2].encode())\n"
                                        "print(\"held\", flush=True)\n"
                                        "sys.stdin.read()\n' \"$0\" \"$1\""),
                         lockPath, QString::fromUtf8(owner)});
        m_held = m_process.waitForReadyRead(10000) && m_process.readAllStandardOutput().trimmed() == "held";
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return m_held; }
    // Ends the process; its lock goes with it.
    bool release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.closeWriteChannel();
        return m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    bool m_held = false;
};
