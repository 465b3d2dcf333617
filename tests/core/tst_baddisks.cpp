/*
 * Checks the test helpers that simulate failing disks, so that other tests can rely on them.
 * FailingDrive is built with a folder, a count, an errno and the kinds of call to fail, and it is
 * checked through plain POSIX calls on a file inside or beside that folder. SmallDisk and
 * ReadOnlyFolder are checked through QFile: a full disk must refuse new data yet keep old files,
 * and a sealed folder must refuse writes yet allow reads. Each test works inside its own
 * QTemporaryDir.
 */
#include "support/BadDisks.h"
#include "support/FailingDrive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

// The test seams for disks that fail: each does what it says, and only where it says.
class tst_BadDisks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failingDrive_data();
    void failingDrive();
    void fullDiskKeepsWhatIsOnIt();
    void readOnlyFolderIsReadOnly();
};

void tst_BadDisks::failingDrive_data()
{
    // Which call kinds fail, as a FailingDrive flag.
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("inside");
    // what each step gives: bytes written by write(100), by a second write(100), fsync, close
    QTest::addColumn<QList<int>>("results");
    // With 40 as the count, the first write of 100 gives 40 and the second fails. AllCalls then
    // fails fsync and close as well.
    QTest::newRow("writes cut short, then EIO") << int(FailingDrive::AllCalls) << EIO << true << QList<int>{40, -1, -1, -1};
    // Writes fails only the writes, so fsync and close still return 0.
    QTest::newRow("writes cut short, then ENOSPC") << int(FailingDrive::Writes) << ENOSPC << true << QList<int>{40, -1, 0, 0};
    QTest::newRow("only the flush fails") << int(FailingDrive::Flushes) << EIO << true << QList<int>{100, 100, -1, 0};
    QTest::newRow("only the close fails") << int(FailingDrive::Closes) << EIO << true << QList<int>{100, 100, 0, -1};
    // Outside the failing folder every call behaves as on a healthy disk: 100, 100, 0, 0.
    QTest::newRow("another folder is untouched") << int(FailingDrive::AllCalls) << EIO << false << QList<int>{100, 100, 0, 0};
}

void tst_BadDisks::failingDrive()
{
    NEEDS_FAILING_DRIVE();
    QFETCH(int, calls);
    QFETCH(int, error);
    QFETCH(bool, inside);
    QFETCH(QList<int>, results);
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("bad"));
    QDir(home.path()).mkpath(QStringLiteral("badly-named")); // shares the failing folder's start
    const QString path = home.path() + (inside ? QStringLiteral("/bad/f") : QStringLiteral("/badly-named/f"));
    // The drive is set up before open, so every call on the file is subject to it.
    FailingDrive drive(home.path() + QStringLiteral("/bad"), 40, error, calls);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    const QByteArray data(100, 'x');
    // pwrite writes at offset 100 whatever file position the short first write left. close runs
    // even after a failure, so all four results are always collected.
    const QList<int> got{int(::write(fd, data.constData(), 100)), int(::pwrite(fd, data.constData(), 100, 100)),
                         ::fsync(fd), ::close(fd)};
    QCOMPARE(got, results);
    // errno is read only when some call returned -1.
    if (got.contains(-1))
        QCOMPARE(errno, error);
}

// A disk filled to the last byte must refuse new data at flush with ResourceError, while a file
// written before it filled keeps its contents.
void tst_BadDisks::fullDiskKeepsWhatIsOnIt()
{
    QTemporaryDir home;
    SmallDisk disk(home.path() + QStringLiteral("/full"));
    MOUNT_FULL_DISK_OR_SKIP(disk);
    QFile old(home.path() + QStringLiteral("/full/old"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    // Fills the disk after old is written, so only new data meets a full disk.
    disk.fillLeaving(0);
    QFile file(home.path() + QStringLiteral("/full/new"));
    QVERIFY(file.open(QIODevice::WriteOnly)); // an empty file still fits
    file.write(QByteArray(8192, 'x'));
    // The failure is checked at flush, not at the write's return.
    QVERIFY(!file.flush());
    QCOMPARE(file.error(), QFileDevice::ResourceError);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

// After seal, appending to an existing file and creating a new one must both fail, while the old
// file still reads back whole.
void tst_BadDisks::readOnlyFolderIsReadOnly()
{
    QTemporaryDir home;
    ReadOnlyFolder folder(home.path() + QStringLiteral("/ro"));
    READ_ONLY_OR_SKIP(folder);
    QFile old(home.path() + QStringLiteral("/ro/old"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    // Seals only after old is written, since the sealed folder refuses new files.
    folder.seal();
    QVERIFY(!old.open(QIODevice::WriteOnly | QIODevice::Append));
    QVERIFY(!QFile(home.path() + QStringLiteral("/ro/new")).open(QIODevice::WriteOnly));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(tst_BadDisks)
#include "tst_baddisks.moc"
