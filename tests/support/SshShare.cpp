#include "support/SshShare.h"

#include "support/FtpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <csignal>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Started and checked by this absolute path; missing() reports when it is not executable.
const QString kSshd = QStringLiteral("/usr/sbin/sshd");

// The first of fusermount3 and fusermount found on PATH; empty when neither is there, which
// missing() reports.
QString fusermount()
{
    for (const char* name : {"fusermount3", "fusermount"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// The effective user's name, used both in AllowUsers and as the sshfs login, so the two always
// match; empty when the user has no passwd entry.
QString userName()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// A free port on 127.0.0.1 as the system gives one out; sshd takes no port 0.
quint16 freePort()
{
    // The port is released before sshd binds it, so another process may take it in between;
    // start() retries on that. Returns 0 when no port can be had.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The mount points in /proc/self/mountinfo are written with octal escapes for spaces and the like.
QString unescapeMountField(const QByteArray& field)
{
    // Decodes three octal digits after a backslash: "/tmp/a\040b" gives "/tmp/a b" (040 is 32, a
    // space), and i skips the digits. A backslash not followed by valid octal is copied as it
    // stands.
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromLocal8Bit(out);
}

// Lists the pids whose parent is parent by reading /proc/<pid>/stat. A process that ends during
// the scan cannot be opened and is simply skipped.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses, so count from its end.
        const int close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        // Skipping ") " leaves the state as fields[0] and the parent pid as fields[1]: "123 (a b)
        // S 45 ..." gives "S", "45".
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children << pid;
    }
    return children;
}

// Polls every 20 ms. done() is checked before the deadline on each round, so a condition that
// holds when time runs out still counts.
bool waitUntil(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

// m_folder is the remote path sshfs asks for, so it is made absolute once here and does not depend
// on the working folder.
SshShare::SshShare(const QString& folder) : m_folder(QFileInfo(folder).absoluteFilePath()) {}

// The points are copied first because unmount() erases entries from m_mounts, which would break a
// loop over the map itself.
SshShare::~SshShare()
{
    QStringList points;
    for (const auto& [point, mount] : m_mounts)
        points << point;
    for (const QString& point : points)
        unmount(point);
    stop();
}

QString SshShare::missing()
{
    // Returns the first missing requirement as a message, or an empty string when everything is
    // there. /dev/fuse is opened read-write to prove the device is both present and usable.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("no share: /dev/fuse cannot be opened (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
    ::close(fd);
    if (!QFileInfo(kSshd).isExecutable())
        return QStringLiteral("no share: %1 is missing (Debian package openssh-server)").arg(kSshd);
    for (const char* tool : {"sshfs", "ssh", "ssh-keygen"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("no share: %1 is missing (Debian packages sshfs, openssh-client)")
                .arg(QString::fromLatin1(tool));
    }
    if (fusermount().isEmpty())
        return QStringLiteral("no share: fusermount is missing (Debian package fuse3)");
    // sshd refuses to start without its privilege separation folder, which only its service makes.
    if (!QFileInfo::exists(QStringLiteral("/run/sshd")) && !QDir().mkpath(QStringLiteral("/run/sshd")))
        return QStringLiteral("no share: /run/sshd is missing and cannot be made (not root)");
    return {};
}

bool SshShare::start()
{
    // m_dir holds the keys, authorized_keys and sshd_config for the whole life of the object.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the server's keys");
        return false;
    }
    const QString dir = m_dir.path();
    // Two passphrase-less ed25519 pairs: "host" becomes sshd's HostKey and "user" is sshfs's
    // IdentityFile. user.pub is copied to authorized_keys below so that this key can log in.
    for (const char* key : {"host", "user"}) {
        QProcess keygen;
        keygen.setProcessChannelMode(QProcess::MergedChannels);
        keygen.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                                   QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                                                   dir + QLatin1Char('/') + QString::fromLatin1(key)});
        if (!keygen.waitForFinished(15000) || keygen.exitCode() != 0) {
            m_error = QStringLiteral("ssh-keygen failed: ") + QString::fromLocal8Bit(keygen.readAll());
            return false;
        }
    }
    QFile::copy(dir + QStringLiteral("/user.pub"), dir + QStringLiteral("/authorized_keys"));

    // A port taken between the probe and sshd's bind is tried again with another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Up to five attempts, each with a new port and a rewritten config; any failure other than
        // a taken address ends the loop at once.
        m_port = freePort();
        QFile config(dir + QStringLiteral("/sshd_config"));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = config.errorString();
            return false;
        }
        // Key login only, on loopback only, for this one user. StrictModes off lets sshd accept
        // keys in the temporary folder whatever its permissions, and internal-sftp serves sshfs
        // without needing an external binary.
        config.write(QStringLiteral("ListenAddress 127.0.0.1\n"
                                    "Port %1\n"
                                    "HostKey %2/host\n"
                                    "AuthorizedKeysFile %2/authorized_keys\n"
                                    "AllowUsers %3\n"
                                    "PidFile none\n"
                                    "StrictModes no\n"
                                    "UsePAM no\n"
                                    "PermitRootLogin prohibit-password\n"
                                    "PasswordAuthentication no\n"
                                    "KbdInteractiveAuthentication no\n"
                                    "Subsystem sftp internal-sftp\n"
                                    "LogLevel VERBOSE\n")
                         .arg(m_port)
                         .arg(dir, userName())
                         .toLocal8Bit());
        config.close();

        m_sshdLog.clear();
        m_sshd.setProcessChannelMode(QProcess::MergedChannels);
        // The kernel sends SIGTERM to sshd if the test process dies, so it cannot outlive the
        // test.
        m_sshd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // -D keeps sshd in the foreground, so the started pid is the server itself; -e sends its
        // log to stderr, which is merged into readAll().
        m_sshd.start(kSshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config.fileName()});
        if (!m_sshd.waitForStarted(5000)) {
            m_error = m_sshd.errorString();
            return false;
        }
        // Readiness is read from sshd's own log line for this port. The wait gives up after 15 s,
        // or earlier once sshd has exited.
        const QString listening = QStringLiteral("Server listening on 127.0.0.1 port %1").arg(m_port);
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && m_sshd.state() == QProcess::Running) {
            m_sshd.waitForReadyRead(100);
            m_sshdLog += QString::fromLocal8Bit(m_sshd.readAll());
            if (m_sshdLog.contains(listening))
                return true;
        }
        m_sshdLog += QString::fromLocal8Bit(m_sshd.readAll());
        // The failed server is stopped before the next attempt starts another one with the same
        // QProcess.
        StopServerProcess(m_sshd);
        if (!m_sshdLog.contains(QStringLiteral("Address already in use")))
            break;
    }
    // Reached after five taken ports or after any other failure; the error carries sshd's whole
    // log.
    m_error = QStringLiteral("sshd did not start: ") + m_sshdLog;
    return false;
}

void SshShare::stop()
{
    StopServerProcess(m_sshd);
}

QString SshShare::log()
{
    // Output still waiting in the pipes is drained first, so the text is current at the moment of
    // the call.
    m_sshdLog += QString::fromLocal8Bit(m_sshd.readAll());
    QString all = QStringLiteral("sshd:\n") + m_sshdLog;
    for (auto& [point, mount] : m_mounts) {
        if (mount.process)
            mount.log += QString::fromLocal8Bit(mount.process->readAll());
        all += QStringLiteral("\nsshfs at %1:\n%2").arg(point, mount.log);
    }
    return all;
}

bool SshShare::isMounted(const QString& mountPoint)
{
    // In a mountinfo line, field 4 is the mount point, and the field after the "-" separator is
    // the file system type. Requiring "fuse.sshfs" keeps other file systems mounted at the same
    // path from counting.
    const QString wanted = QFileInfo(mountPoint).absoluteFilePath();
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : info.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const int dash = fields.indexOf("-");
        if (fields.size() > 4 && dash > 0 && dash + 1 < fields.size() && unescapeMountField(fields[4]) == wanted &&
            fields[dash + 1] == "fuse.sshfs")
            return true;
    }
    return false;
}

bool SshShare::mount(const QString& mountPoint, const MountOptions& options)
{
    const QString point = QFileInfo(mountPoint).absoluteFilePath();
    // Only a tracked point that is still mounted is refused. A stale entry, for instance after
    // killSshfs(), is erased, which also drops its old process and log.
    if (m_mounts.count(point) && isMounted(point)) {
        m_error = QStringLiteral("already mounted: ") + point;
        return false;
    }
    m_mounts.erase(point);
    if (!QDir().mkpath(point)) {
        m_error = QStringLiteral("cannot make the mount point ") + point;
        return false;
    }
    // The host key is new on every start, so host checking is off; BatchMode prevents any prompt.
    // Keepalives every second, three times over, let sshfs notice a dead link in about 3 s.
    QStringList o{QStringLiteral("IdentityFile=%1/user").arg(m_dir.path()), QStringLiteral("StrictHostKeyChecking=no"),
                  QStringLiteral("UserKnownHostsFile=/dev/null"), QStringLiteral("BatchMode=yes"),
                  QStringLiteral("LogLevel=ERROR"), QStringLiteral("ServerAliveInterval=1"),
                  QStringLiteral("ServerAliveCountMax=3"), QStringLiteral("port=%1").arg(m_port)};
    if (options.reconnect)
        o << QStringLiteral("reconnect");
    // A throttled link runs ssh through a Python proxy that is given the real port and the byte
    // rate.
    if (options.bytesPerSecond > 0)
        o << QStringLiteral("ProxyCommand=%1 %2/tests/support/slow_link.py 127.0.0.1 %3 %4")
                 .arg(FtpServer::python(), QStringLiteral(BREVALON_SOURCE_DIR))
                 .arg(m_port)
                 .arg(options.bytesPerSecond);
    // Extra options come last, after all the fixed ones.
    o << options.extra;

    Mount& mount = m_mounts[point];
    mount.process = std::make_unique<QProcess>();
    QProcess& sshfs = *mount.process;
    sshfs.setProcessChannelMode(QProcess::MergedChannels);
    sshfs.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // In the foreground, so that the pid started is the one serving the mount.
    sshfs.start(QStringLiteral("sshfs"), {QStringLiteral("-f"), QStringLiteral("%1@127.0.0.1:%2").arg(userName(), m_folder),
                                          point, QStringLiteral("-o"), o.join(QLatin1Char(','))});
    if (!sshfs.waitForStarted(5000)) {
        m_error = sshfs.errorString();
        return false;
    }
    // Waits up to 20 s for the mount to show or for sshfs to exit. isMounted is asked again
    // because the wait may have ended with the exit.
    const bool mounted = waitUntil([&] { return isMounted(point) || sshfs.state() == QProcess::NotRunning; }, 20000) &&
                         isMounted(point);
    // A call through the mount waits for the session to be made.
    struct stat st;
    const bool answers = mounted && ::stat(QFile::encodeName(point).constData(), &st) == 0;
    mount.log += QString::fromLocal8Bit(sshfs.readAll());
    // On failure sshfs is stopped, but its entry stays in m_mounts with its log, so log() can
    // still show what happened.
    if (!answers) {
        m_error = QStringLiteral("sshfs did not mount %1: %2\n%3").arg(point, mount.log, m_sshdLog);
        StopServerProcess(sshfs);
        return false;
    }
    return true;
}

qint64 SshShare::sshfsPid(const QString& mountPoint) const
{
    const auto it = m_mounts.find(QFileInfo(mountPoint).absoluteFilePath());
    // Returns 0 for a point that is not tracked.
    return it == m_mounts.end() || !it->second.process ? 0 : it->second.process->processId();
}

bool SshShare::killSshfs(const QString& mountPoint)
{
    const auto it = m_mounts.find(QFileInfo(mountPoint).absoluteFilePath());
    if (it == m_mounts.end() || it->second.process->state() == QProcess::NotRunning) {
        m_error = QStringLiteral("no sshfs running at ") + mountPoint;
        return false;
    }
    QProcess& sshfs = *it->second.process;
    ::kill(pid_t(sshfs.processId()), SIGKILL);
    sshfs.waitForFinished(5000);
    it->second.log += QString::fromLocal8Bit(sshfs.readAll());
    // True only when the process has ended within 5 s.
    return sshfs.state() == QProcess::NotRunning;
}

int SshShare::sessions() const
{
    // Each session shows as a direct child process of sshd; returns 0 once sshd is not running.
    return m_sshd.state() == QProcess::NotRunning ? 0 : int(childrenOf(m_sshd.processId()).size());
}

int SshShare::endSessions()
{
    if (m_sshd.state() == QProcess::NotRunning)
        return 0;
    // Returns how many were signalled, not how many have gone; the wait below is limited to 5 s
    // and its result is ignored.
    const QList<qint64> children = childrenOf(m_sshd.processId());
    for (const qint64 pid : children)
        ::kill(pid_t(pid), SIGTERM);
    // Gone once reaped by sshd; a new session may already have taken a new pid.
    waitUntil(
        [&] {
            for (const qint64 pid : children) {
                if (childrenOf(m_sshd.processId()).contains(pid))
                    return false;
            }
            return true;
        },
        5000);
    return int(children.size());
}

bool SshShare::unmount(const QString& mountPoint)
{
    const QString point = QFileInfo(mountPoint).absoluteFilePath();
    bool ok = true;
    if (isMounted(point)) {
        QProcess umount;
        umount.setProcessChannelMode(QProcess::MergedChannels);
        // -u unmounts and -z detaches lazily, so a mount that is busy or whose sshfs is dead still
        // goes.
        umount.start(fusermount(), {QStringLiteral("-u"), QStringLiteral("-z"), point});
        ok = umount.waitForFinished(10000) && umount.exitCode() == 0;
        if (!ok)
            m_error = QStringLiteral("cannot unmount %1: %2").arg(point, QString::fromLocal8Bit(umount.readAll()));
    }
    const auto it = m_mounts.find(point);
    if (it != m_mounts.end()) {
        // sshfs gets 3 s to exit after the unmount before it is stopped; the entry is dropped
        // either way.
        if (it->second.process && !it->second.process->waitForFinished(3000))
            StopServerProcess(*it->second.process);
        m_mounts.erase(it);
    }
    // A point that was never mounted gives true, as long as no sshfs mount is left there.
    return ok && !isMounted(point);
}
