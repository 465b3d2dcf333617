#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/WriteFailure.h"
#include "exchange/Backup.h"
#include "exchange/CsvExport.h"
#include "exchange/PedigreeHtml.h"
#include "printing/LayoutPictures.h"
#include "records/PictureFiles.h"
#include "support/BadDisks.h"
#include "support/DataFiles.h"
#include "support/FailingDrive.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// How the disk under the writer's folder fails.
// DriveRefusesReadOnly: a disk the system stopped writing to while in use refuses writes with EROFS.
// ConnectionFails: a share that dropped fails writes with the row's error number (EHOSTDOWN and the like).
enum class Fault { DriveFailsEio, DriveFailsEnospc, DriveRefusesReadOnly, FullDisk, ReadOnly, ConnectionFails };

// The writers that put a file of the user's into a folder, each under its folder.
enum class Writer { PedigreePage, Picture, CertificateLogo, LockFile, CopyToFolder, Backup, CsvExport };

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A disk fault on folder: made before the writer's earlier file is put there, armed just before the
// write. skipped() says why it cannot be made here.
class FaultyFolder {
public:
    FaultyFolder(Fault fault, const QString& folder, int err) : m_fault(fault), m_folder(folder), m_err(err)
    {
        if (fault == Fault::FullDisk)
            m_disk.emplace(folder, 4 << 20);
        else if (fault == Fault::ReadOnly)
            m_readOnly.emplace(folder);
        QDir().mkpath(folder);
    }
    QString skipped() const
    {
        if (m_disk && !m_disk->mounted())
            return QStringLiteral("no tmpfs can be mounted here");
        if (m_readOnly && !m_readOnly->usable())
            return QStringLiteral("no read-only folder can be made here");
        return {};
    }
    // A failing drive takes the first `after` bytes.
    void arm(qint64 after)
    {
        switch (m_fault) {
        case Fault::DriveFailsEio:
            m_drive.emplace(m_folder, after, EIO);
            break;
        case Fault::DriveFailsEnospc:
            m_drive.emplace(m_folder, after, ENOSPC);
            break;
        case Fault::DriveRefusesReadOnly:
            m_drive.emplace(m_folder, after, EROFS);
            break;
        case Fault::ConnectionFails:
            m_drive.emplace(m_folder, after, m_err);
            break;
        case Fault::FullDisk:
            m_disk->fillLeaving(0);
            break;
        case Fault::ReadOnly:
            m_readOnly->seal();
            break;
        }
    }
    void disarm() { m_drive.reset(); }
    WriteCause cause() const
    {
        return m_fault == Fault::DriveFailsEio || m_fault == Fault::ConnectionFails ? WriteCause::DriveFailed
               : m_fault == Fault::ReadOnly || m_fault == Fault::DriveRefusesReadOnly ? WriteCause::NoRights
                                                                                      : WriteCause::DiskFull;
    }

private:
    Fault m_fault;
    QString m_folder;
    int m_err;
    std::optional<SmallDisk> m_disk;
    std::optional<ReadOnlyFolder> m_readOnly;
    std::optional<FailingDrive> m_drive;
};

void savePicture(const QString& path, Qt::GlobalColor colour)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path, "JPG"));
}

} // namespace

class tst_WriteFailures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void causeSaidOnceAndEarlierFileKept_data();
    void causeSaidOnceAndEarlierFileKept();
};

void tst_WriteFailures::causeSaidOnceAndEarlierFileKept_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("err"); // a failed connection's error number
    const QList<std::pair<const char*, Writer>> writers{{"pedigree page", Writer::PedigreePage},
                                                        {"picture", Writer::Picture},
                                                        {"certificate logo", Writer::CertificateLogo},
                                                        {"lock file at opening", Writer::LockFile},
                                                        {"copy to folder", Writer::CopyToFolder},
                                                        {"backup", Writer::Backup},
                                                        {"CSV export", Writer::CsvExport}};
    const QList<std::pair<const char*, Fault>> faults{{"drive fails (EIO)", Fault::DriveFailsEio},
                                                      {"drive fails (ENOSPC)", Fault::DriveFailsEnospc},
                                                      {"drive refuses as read-only (EROFS)", Fault::DriveRefusesReadOnly},
                                                      {"full disk", Fault::FullDisk},
                                                      {"read-only folder", Fault::ReadOnly}};
    for (const auto& [writerName, writer] : writers) {
        for (const auto& [faultName, fault] : faults)
            QTest::addRow("%s, %s", writerName, faultName) << writer << fault << 0;
    }
    // A share that drops fails with more than EIO: each is the connection's failure.
    const QList<std::pair<const char*, int>> connections{
        {"ENOTCONN", ENOTCONN},   {"ENODEV", ENODEV},           {"ESTALE", ESTALE},
        {"EHOSTDOWN", EHOSTDOWN}, {"EHOSTUNREACH", EHOSTUNREACH}, {"ENETUNREACH", ENETUNREACH},
        {"ETIMEDOUT", ETIMEDOUT}, {"ECONNRESET", ECONNRESET}};
    const QList<std::pair<const char*, Writer>> shareWriters{{"picture", Writer::Picture}, {"backup", Writer::Backup}};
    for (const auto& [writerName, writer] : shareWriters) {
        for (const auto& [errName, err] : connections)
            QTest::addRow("%s, connection fails (%s)", writerName, errName) << writer << Fault::ConnectionFails << err;
    }
}

// Each writer on each failing disk: one box (or one refusal) naming the cause in the program's words,
// and the file that was there before is still there, whole.
void tst_WriteFailures::causeSaidOnceAndEarlierFileKept()
{
    QFETCH(Writer, writer);
    QFETCH(Fault, fault);
    QFETCH(int, err);
    if (fault == Fault::DriveFailsEio || fault == Fault::DriveFailsEnospc || fault == Fault::DriveRefusesReadOnly ||
        fault == Fault::ConnectionFails)
        NEEDS_FAILING_DRIVE();
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}});
    const QString outside = env.home() + QStringLiteral("/chosen/");
    QDir().mkpath(outside);
    savePicture(outside + QStringLiteral("logo.jpg"), Qt::red);

    const QString folder = writer == Writer::PedigreePage      ? app().dataFolder + QStringLiteral("html/")
                           : writer == Writer::Picture         ? PictureFolder()
                           : writer == Writer::CertificateLogo ? app().imagesFolder
                           : writer == Writer::CopyToFolder    ? env.home() + QStringLiteral("/stick/")
                           : writer == Writer::Backup          ? app().dataFolder + QStringLiteral("DataBk/")
                           : writer == Writer::CsvExport       ? app().dataFolder + QStringLiteral("Export/")
                                                               : env.home() + QStringLiteral("/herds/");
    FaultyFolder disk(fault, folder, err);
    if (!disk.skipped().isEmpty())
        QSKIP(qPrintable(disk.skipped()));
    const QString cause = WriteCauseText(disk.cause());

    // The file there before, and the write.
    QString earlier;
    QStringList expected;
    QStringList told; // what a writer that leaves the box to its window gives for it
    std::function<void()> write;
    switch (writer) {
    case Writer::PedigreePage: {
        app().currentAnimal = std::make_shared<Animal>();
        QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
        earlier = folder + PedigreePageFileName(QStringLiteral("Bella"));
        QFile old(earlier);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("<html>the earlier page</html>") > 0);
        old.close();
        // Where the page goes is told first, and taken.
        env.prompt().passOver = [](const Prompt::Box& box) { return box.title == QLatin1String("HTML Help"); };
        write = [] { QVERIFY(!SavePedigreeHtml()); };
        expected << QStringLiteral("Error|The pedigree page could not be written:\r\n") +
                        QDir::toNativeSeparators(earlier) + QStringLiteral("\r\n") + cause;
        break;
    }
    case Writer::Picture: {
        earlier = folder + QStringLiteral("Bella(1).jpg");
        savePicture(earlier, Qt::blue);
        write = [&] {
            const PictureChangeResult result =
                ChangePicture(QStringLiteral("Bella"), 1, outside + QStringLiteral("logo.jpg"), {}, earlier);
            QCOMPARE(result.change, PictureChange::Failed);
            // The picture manager puts it in its box after "could not be copied into the folder …: ".
            told << QStringLiteral("Picture|") + result.error;
        };
        expected << QStringLiteral("Picture|") + cause;
        break;
    }
    case Writer::CertificateLogo: {
        earlier = folder + QStringLiteral("logo.jpg");
        savePicture(earlier, Qt::blue);
        env.prompt().answer(Prompt::Answer::Yes); // replace the picture of that name
        write = [&] { QCOMPARE(CopyIntoImagesFolder(outside + QStringLiteral("logo.jpg")), QString()); };
        expected << QStringLiteral("Replace Picture|A picture named logo.jpg is already in your 'images' folder.\r\n"
                                   "Do you want to replace it?")
                 << QStringLiteral("Not copied|The picture could not be copied into your 'images' folder ") +
                        QDir::toNativeSeparators(folder) + QStringLiteral(":\r\n") + cause;
        break;
    }
    case Writer::LockFile: {
        CloseDatabase();
        earlier = folder + QStringLiteral("Goats.cav");
        QVERIFY(QFile::copy(app().dataFolder + QStringLiteral("Rabbits.cav"), earlier));
        write = [&] {
            std::unique_ptr<Database> db;
            QVERIFY(!OpenDataFile(earlier, db));
            QVERIFY(!db);
        };
        const QString why = fault == Fault::ReadOnly
                                ? QStringLiteral("The folder of the data file cannot be written to.")
                                : QStringLiteral("The lock file ") +
                                      QDir::toNativeSeparators(DataFileLockPath(earlier)) +
                                      QStringLiteral(" cannot be made: ") + cause;
        expected << QStringLiteral("Data file not opened|Brevalon cannot make sure that no other program writes to "
                                   "this data file:\r\n") +
                        QDir::toNativeSeparators(earlier) + QStringLiteral("\r\n\r\n") + why +
                        QStringLiteral(" The file has not been opened.");
        break;
    }
    case Writer::CsvExport: {
        QCOMPARE(MakeExportFolder(), folder);
        earlier = folder + AnimalsFileName();
        QFile old(earlier);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the earlier export\r\n") > 0);
        old.close();
        write = [&] {
            const CsvFileResult result = ExportAnimals();
            QVERIFY(!result.ok);
            told << QStringLiteral("CSV|") + result.why;
        };
        expected << QStringLiteral("CSV|") + cause;
        break;
    }
    case Writer::CopyToFolder: {
        // A copy made there before stays; the new one says why it is not whole, file by file.
        earlier = folder + QStringLiteral("Brevalon copy from last year/Rabbits.cav");
        QDir().mkpath(QFileInfo(earlier).absolutePath());
        QVERIFY(QFile::copy(app().dataFolder + QStringLiteral("Rabbits.cav"), earlier));
        CompleteSetup(); // opened again after the copy without a question
        write = [&] {
            QVERIFY(!CopyDataToFolder(folder));
            QVERIFY(app().dbMain); // open again after the copy
        };
        break;
    }
    case Writer::Backup: {
        // An earlier backup stays; the new one says why it was not made.
        earlier = folder + QStringLiteral("Last year/Rabbits.cav");
        QDir().mkpath(QFileInfo(earlier).absolutePath());
        QVERIFY(QFile::copy(app().dataFolder + QStringLiteral("Rabbits.cav"), earlier));
        write = [&] {
            QVERIFY(!BackupDatabase(false));
            QVERIFY(app().dbMain); // the herd stays open
        };
        break;
    }
    }
    const QByteArray before = bytesOf(earlier);
    env.prompt().shown.clear();
    disk.arm(writer == Writer::LockFile ? 0 : 100); // the lock file holds one short line
    write();
    disk.disarm();
    if (writer == Writer::CopyToFolder || writer == Writer::Backup) {
        // One box; every line that names a file or folder gives the cause in the program's words.
        const QStringList boxes = env.prompt().messages();
        QVERIFY2(boxes.size() == 1 &&
                     (writer == Writer::Backup || boxes.first().startsWith(QStringLiteral("Copy Failed|"))) &&
                     boxes.first().contains(cause) && !boxes.first().contains(QStringLiteral("Input/output")) &&
                     !boxes.first().contains(QStringLiteral("No space")) &&
                     !boxes.first().contains(QStringLiteral("Read-only file system")) &&
                     (err == 0 || !boxes.first().contains(QString::fromLocal8Bit(std::strerror(err)))),
                 qPrintable(boxes.join(QStringLiteral("\n---\n"))));
    } else {
        QCOMPARE(env.prompt().messages() + told, expected);
    }
    QCOMPARE(bytesOf(earlier), before);
}

QTEST_GUILESS_MAIN(tst_WriteFailures)
#include "tst_writefailures.moc"
