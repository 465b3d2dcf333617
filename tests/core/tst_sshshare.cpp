/*
 * Runs a local sshfs share through SshShare and drives it into the failure states that the
 * network-folder tests rely on: a mount whose sshfs process has been killed, sessions ended under
 * live mounts, and a slow link. Before every test, init asks SshShare::missing and skips with the
 * returned reason when it is not empty. Each test starts the share over a temporary folder, mounts
 * points under it, and checks the result by reading files through the mount, passing the share's
 * error() text as the failure message.
 */
#include "support/SshShare.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The share the network-folder tests stand on: each of its ways to fail must take for real.
class TestSshShare : public QObject {
    Q_OBJECT

private:
    // Returns an empty array when the file cannot be opened, so a dead or missing mount shows up
    // as a failed compare.
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        // init runs before each test slot, so every test is skipped when a tool the share needs is
        // absent.
        if (const QString why = SshShare::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void killedSshfsLeavesADeadMountThatMountsAgain()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("server")));
        QFile file(dir.filePath(QStringLiteral("server/herd.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ewes");
        file.close();
        SshShare share(dir.filePath(QStringLiteral("server")));
        QVERIFY2(share.start(), qPrintable(share.error()));
        const QString documents = dir.filePath(QStringLiteral("home/My Documents"));
        QVERIFY2(share.mount(documents), qPrintable(share.error()));
        QVERIFY(SshShare::isMounted(documents));
        QCOMPARE(readAll(documents + QStringLiteral("/herd.txt")), QByteArray("ewes"));
        QVERIFY(share.sshfsPid(documents) > 0);

        // Killing sshfs leaves the mount point in place but dead: stat must fail with ENOTCONN.
        // errno is zeroed first, so the value seen comes from this stat.
        QVERIFY(share.killSshfs(documents));
        struct stat st;
        errno = 0;
        QCOMPARE(::stat(QFile::encodeName(documents + QStringLiteral("/herd.txt")).constData(), &st), -1);
        QCOMPARE(errno, ENOTCONN);

        // unmount has to clear the dead mount before the same point can be mounted again and serve
        // the file.
        QVERIFY2(share.unmount(documents), qPrintable(share.error()));
        QVERIFY(!SshShare::isMounted(documents));
        QVERIFY2(share.mount(documents), qPrintable(share.error()));
        QCOMPARE(readAll(documents + QStringLiteral("/herd.txt")), QByteArray("ewes"));
    }

    void endedSessionComesBackWithReconnect()
    {
        QTemporaryDir mounts, dir;
        SshShare share(dir.path());
        QVERIFY2(share.start(), qPrintable(share.error()));
        const QString first = mounts.filePath(QStringLiteral("first")), second = mounts.filePath(QStringLiteral("second"));
        QVERIFY2(share.mount(first), qPrintable(share.error()));
        QVERIFY2(share.mount(second), qPrintable(share.error()));
        // Each mount opens its own session, so two mounts give two sessions.
        QCOMPARE(share.sessions(), 2);
        // Two mounts of one folder see each other's files.
        QFile written(first + QStringLiteral("/ram.txt"));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write("ram");
        written.close();
        QCOMPARE(readAll(second + QStringLiteral("/ram.txt")), QByteArray("ram"));

        const qint64 pid = share.sshfsPid(first);
        // Both sessions end, yet the file still reads and the sshfs pid is the same, so the mount
        // reconnected inside the process that was already running.
        QCOMPARE(share.endSessions(), 2);
        QCOMPARE(readAll(first + QStringLiteral("/ram.txt")), QByteArray("ram"));
        QCOMPARE(share.sshfsPid(first), pid);
        // QTRY_VERIFY polls until at least one session is back, because reconnecting takes time.
        QTRY_VERIFY(share.sessions() >= 1);
    }

    void slowLinkCarriesTheFile()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("server")));
        QFile file(dir.filePath(QStringLiteral("server/big.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200 * 1024, 'x'));
        file.close();
        SshShare share(dir.filePath(QStringLiteral("server")));
        QVERIFY2(share.start(), qPrintable(share.error()));
        SshShare::MountOptions slow;
        // 400 KiB per second against a 200 KiB file, so the read takes about half a second at that
        // rate and must still return every byte.
        slow.bytesPerSecond = 400 * 1024;
        const QString point = dir.filePath(QStringLiteral("slow"));
        QVERIFY2(share.mount(point, slow), qPrintable(share.error()));
        QCOMPARE(readAll(point + QStringLiteral("/big.bin")), QByteArray(200 * 1024, 'x'));
    }
};

QTEST_GUILESS_MAIN(TestSshShare)
#include "tst_sshshare.moc"
