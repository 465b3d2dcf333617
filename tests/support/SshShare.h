#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

// A real network share: sshd on 127.0.0.1 at a free port with its own configuration, host key and
// user key (no system service is used), serving one folder, and sshfs mounts of that folder (with
// -o reconnect) wherever a test wants them. Every process is started and ended by its pid; all end
// with the object, and with the test process if it dies.
//
//   if (const QString why = SshShare::missing(); !why.isEmpty()) QSKIP(qPrintable(why));
//   SshShare share(serverFolder);
//   QVERIFY2(share.start(), qPrintable(share.error()));
//   QVERIFY2(share.mount(documents), qPrintable(share.error()));
//   share.killSshfs(documents);   // the link is cut: the mount answers ENOTCONN until remounted
//   share.endSessions();          // the server drops the connection: sshfs connects again on next use
class SshShare {
public:
    struct MountOptions {
        int bytesPerSecond = 0;   // each way, through a small proxy; 0: at full speed
        QStringList extra;        // further sshfs -o options ("cache=no", "direct_io", ...)
        bool reconnect = true;
    };

    explicit SshShare(const QString& folder);
    ~SshShare();
    SshShare(const SshShare&) = delete;
    SshShare& operator=(const SshShare&) = delete;

    // Why no share can be made on this machine (no /dev/fuse, sshd, sshfs ...); empty when one can.
    static QString missing();

    // Starts sshd; false with the reason in error().
    bool start();
    void stop();
    quint16 port() const { return m_port; }
    qint64 serverPid() const { return m_sshd.processId(); }
    QString error() const { return m_error; }
    // sshd's and every mount's output so far, for a failure's message.
    QString log();

    // Mounts the served folder at mountPoint (made if missing) and waits until the mount is there.
    bool mount(const QString& mountPoint, const MountOptions& options);
    bool mount(const QString& mountPoint) { return mount(mountPoint, MountOptions()); }
    qint64 sshfsPid(const QString& mountPoint) const;
    // Ends the sshfs process of the mount at once (SIGKILL), as a crash of the link would: the mount
    // stays and every call on it fails with ENOTCONN until it is unmounted (and mounted again).
    bool killSshfs(const QString& mountPoint);
    // Ends every ssh session (the sshd child serving each connection); mounts made with reconnect
    // connect again on their next call. Returns how many sessions were ended.
    int endSessions();
    // The sessions open now.
    int sessions() const;
    // Unmounts (lazily, so that a file still open does not keep it) and ends its sshfs.
    bool unmount(const QString& mountPoint);
    static bool isMounted(const QString& mountPoint);

private:
    struct Mount {
        std::unique_ptr<QProcess> process;
        QString log;
    };
    QString m_folder;
    QTemporaryDir m_dir;
    QProcess m_sshd;
    QString m_sshdLog;
    quint16 m_port = 0;
    QString m_error;
    std::map<QString, Mount> m_mounts;
};
