#include "core/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

bool save(const QString& path, const QByteArray& bytes)
{
    SaveFile f(path);
    return f.open() && f.write(bytes) == bytes.size() && f.commit();
}

// The mask as the kernel holds it, read without setting it.
mode_t maskNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 07777;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("Umask:"))
            return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 07777;
}

} // namespace

class tst_SaveFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFileFollowsTheMask();
    void savesOnTwoThreadsLeaveTheMaskAlone();
};

// A new file gets the permissions the process's mask gives; a replaced one keeps its own.
void tst_SaveFile::newFileFollowsTheMask()
{
    QTemporaryDir dir;
    const mode_t before = ::umask(027);
    const auto restore = qScopeGuard([before] { ::umask(before); });
    const QString path = dir.filePath(QStringLiteral("page.htm"));
    QVERIFY(save(path, "one"));
    QCOMPARE(modeOf(path), mode_t(0640));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(save(path, "two"));
    QCOMPARE(modeOf(path), mode_t(0600));
    QCOMPARE(maskNow(), mode_t(027));
}

// Files saved on a worker thread and on the window's at once: the mask is never touched, so no
// file is made without it and the mask stays as it was.
void tst_SaveFile::savesOnTwoThreadsLeaveTheMaskAlone()
{
    if (maskNow() == 07777)
        QSKIP("The process's mask cannot be read here");
    QTemporaryDir dir;
    const mode_t before = ::umask(022);
    const auto restore = qScopeGuard([before] { ::umask(before); });
    std::atomic_bool stop{false};
    std::atomic_int wrongMask{0};
    // A third thread watches the mask the whole time.
    const std::unique_ptr<QThread> watcher(QThread::create([&] {
        while (!stop)
            if (maskNow() != 022)
                ++wrongMask;
    }));
    watcher->start();
    const auto saveMany = [&](const QString& prefix) {
        bool ok = true;
        for (int i = 0; i < 150; ++i)
            ok &= save(dir.filePath(prefix + QString::number(i)), "x");
        return ok;
    };
    bool workerOk = false;
    const std::unique_ptr<QThread> worker(QThread::create([&] { workerOk = saveMany(QStringLiteral("w")); }));
    worker->start();
    const bool windowOk = saveMany(QStringLiteral("u"));
    worker->wait();
    stop = true;
    watcher->wait();
    QVERIFY(workerOk && windowOk);
    QCOMPARE(wrongMask.load(), 0);
    QCOMPARE(maskNow(), mode_t(022));
    for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files))
        QCOMPARE(modeOf(file.filePath()), mode_t(0644));
}

QTEST_MAIN(tst_SaveFile)
#include "tst_savefile.moc"
