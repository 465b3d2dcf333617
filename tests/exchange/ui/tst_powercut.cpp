#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/SetupWizard.h"
#include "exchange/Backup.h"
#include "exchange/FixData.h"
#include "exchange/RecordImport.h"
#include "exchange/ui/frmImport.h"
#include "exchange/ui/frmSQL.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/PrintSettings.h"
#include "records/AnimalEditor.h"
#include "support/ArchiveFetch.h"
#include "support/BadDisks.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PowerCutDisk.h"
#include "support/ScriptedFileChooser.h"
#include "support/SshShare.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const QDateTime kAt(QDate(2025, 4, 17), QTime(15, 7));
const QByteArray kPicture("a picture's bytes, every one of them");

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void addToStock(const QString& name)
{
    AddAnimal(name, {{QStringLiteral("owner"), -1}, {QStringLiteral("sold"), 0}, {QStringLiteral("deceased"), 0}});
}

// "Bella,Bo": the names a whole herd holds, or what is wrong with the file.
QString herdNames(const QString& path)
{
    if (QFileInfo(path).size() == 0)
        return QFileInfo::exists(path) ? QStringLiteral("0 bytes") : QStringLiteral("missing");
    sqlite3* db = nullptr;
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    QString out;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const char* sql = "SELECT (SELECT group_concat(name, ',') FROM (SELECT name FROM tree ORDER BY name)) "
                          "|| ' ' || (SELECT integrity_check FROM pragma_integrity_check)";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            out = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out.endsWith(QLatin1String(" ok")) ? out.chopped(3) : out;
}

// What the herd at path gives for sql when the program opens it next: a copy of it and of a journal
// left beside it is opened as a start opens the herd (SQLite rolls a change back from its journal).
QString afterStart(const QString& path, const QString& sql)
{
    QTemporaryDir start;
    const QString herd = start.path() + QStringLiteral("/Herd.cav");
    if (!QFile::copy(path, herd))
        return QStringLiteral("missing");
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        QFile::copy(path + QStringLiteral("-journal"), herd + QStringLiteral("-journal"));
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(herd).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            out = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

const QString kNames = QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM tree ORDER BY name)");

void saveNewAnimal(const QString& name)
{
    Animal a;
    a.name = name;
    QVERIFY(a.save(false, QString(), true));
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

} // namespace

// What the user does: w the main window, herd the open herd's file, disk the power-cut disk.
struct Scene {
    frmTree* w;
    ScriptedFileChooser& chooser;
    ScriptedPrompt& prompt;
    QString herd;
    QString disk;
};
using Action = std::function<void(Scene&)>;
Q_DECLARE_METATYPE(Action)
using Change = std::function<void()>;
Q_DECLARE_METATYPE(Change)

class tst_PowerCut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void copiesAreWholeAfterThePowerGoesAtTheBox_data();
    void copiesAreWholeAfterThePowerGoesAtTheBox();
    void savesStayAfterThePowerGoes_data();
    void savesStayAfterThePowerGoes();
    void herdOnEveryDiskOpensAndSaves_data();
    void herdOnEveryDiskOpensAndSaves();

private:
    QTemporaryDir m_settings;
};

void tst_PowerCut::copiesAreWholeAfterThePowerGoesAtTheBox_data()
{
    QTest::addColumn<Action>("act");
    QTest::addColumn<QString>("box");            // the title of the box that says it is done; none: the end
    QTest::addColumn<QVariantMap>("whole");      // file below the disk -> the herd's names, or a picture
    QTest::addColumn<bool>("stick");             // the disk is a USB stick (the data folder stays at home)
    const QString backup = QStringLiteral("data/DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    QTest::newRow("Backup") << Action([](Scene& s) {
        QTest::mouseClick(s.w->Toolbar1->findChild<QToolButton*>(QStringLiteral("Backup")), Qt::LeftButton);
    }) << "Backup successful" << QVariantMap{{backup, "Bella,Bo"}} << false;
    QTest::newRow("Copy to another location")
        << Action([](Scene& s) {
               QDir().mkpath(s.disk + QStringLiteral("/usb"));
               ::sync();
               s.chooser.answer(s.disk + QStringLiteral("/usb"));
               s.w->menuItem(QStringLiteral("mnuCopyToOtherLocation"))->trigger();
           })
        << "Copy Successful"
        << QVariantMap{{QStringLiteral("usb/Brevalon 17-Apr-2025/Herd.cav"), "Bella,Bo"},
                       {QStringLiteral("usb/Brevalon 17-Apr-2025/my pics/Bella(0).jpg"), kPicture}}
        << false;
    QTest::newRow("Backup to Removable Media: the stick pulled")
        << Action([](Scene& s) {
               s.chooser.answer(s.disk);
               s.w->menuItem(QStringLiteral("mnuCopyCD"))->trigger();
           })
        << "Copy Successful"
        << QVariantMap{{QStringLiteral("Brevalon 17-Apr-2025/Herd.cav"), "Bella,Bo"},
                       {QStringLiteral("Brevalon 17-Apr-2025/my pics/Bella(0).jpg"), kPicture}}
        << true;
    // The herd replaced is in its own backup, made first; the restored one holds Bella alone.
    QTest::newRow("Restore") << Action([](Scene& s) {
        s.chooser.answer(app().dataFolder + QStringLiteral("DataBk/earlier.cav"));
        s.chooser.answer(s.herd);
        s.w->menuItem(QStringLiteral("mnuRestoreFromHD"))->trigger();
    }) << "Operation Completed" << QVariantMap{{backup, "Bella,Bo"}, {QStringLiteral("data/Herd.cav"), "Bella"}} << false;
    QTest::newRow("The backup offered before Fix Data")
        << Action([](Scene& s) {
               s.prompt.answer(Prompt::Answer::Yes); // make a backup copy now
               s.prompt.answer(Prompt::Answer::No);  // no look at the folder
               s.w->menuItem(QStringLiteral("mnuReplace"))->trigger();
           })
        << "Backup successful" << QVariantMap{{backup, "Bella,Bo"}} << false;
    QTest::newRow("The import wizard's backup")
        << Action([](Scene& s) {
               s.w->menuItem(QStringLiteral("mnuImportPedigreeTemplates"))->trigger();
           })
        << "Brevalon Backup" << QVariantMap{{backup, "Bella,Bo"}} << false;
    // Restore from the online archive places the herd it downloaded and checked, then goes on to
    // the start screen with no box: the power goes as the archive window has gone.
    QTest::newRow("The archive fetch's placing") << Action([](Scene& s) {
        ArchiveServer archive;
        QVERIFY2(archive.start(), qPrintable(archive.error()));
        QVERIFY(archive.put(QStringLiteral("25_04_10_Herd.cav"), app().dataFolder + QStringLiteral("DataBk/earlier.cav")));
        s.w->menuItem(QStringLiteral("mnuRestoreOnline"))->trigger();
        RestoreFromArchiveWindow(QStringLiteral("25_04_10_Herd.cav"));
        QVERIFY(!frmFtp::isLoaded());
    }) << QString() << QVariantMap{{QStringLiteral("data/25_04_10_Herd.cav"), "Bella"}} << false;
}

void tst_PowerCut::copiesAreWholeAfterThePowerGoesAtTheBox()
{
    QFETCH(Action, act);
    QFETCH(QString, box);
    QFETCH(QVariantMap, whole);
    QFETCH(bool, stick);
    TestEnv env(kAt);
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();
    PowerCutDisk disk(env.home() + QStringLiteral("/power"),
                      stick ? PowerCutDisk::Kind::Stick : PowerCutDisk::Kind::Ext4);
    if (!disk.ready())
        QSKIP(qPrintable(disk.reason()));
    if (!stick)
        app().dataFolder = disk.folder() + QStringLiteral("/data/");
    QVERIFY(QDir().mkpath(app().dataFolder));
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    addToStock(QStringLiteral("Bella"));
    QVERIFY(QDir().mkpath(PictureFolder()));
    {
        QFile picture(PictureFolder() + QStringLiteral("Bella(0).jpg"));
        QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write(kPicture) == kPicture.size());
    }
    // An earlier backup to restore, holding Bella alone; Bo came after it.
    QVERIFY(QDir().mkpath(app().dataFolder + QStringLiteral("DataBk")));
    QVERIFY(CopyFileConfirm(herd, app().dataFolder + QStringLiteral("DataBk/earlier.cav"), false));
    addToStock(QStringLiteral("Bo"));
    ::sync(); // what was there before the command is on the disk
    frmTree::unload();
    settle();
    frmTree* w = frmTree::instance();
    w->show();
    env.prompt().shown.clear();

    QString cut;
    QString why;
    env.prompt().onShown = [&](const Prompt::Box& shown) {
        if (shown.title != box || !cut.isEmpty())
            return;
        // Written as the box shows and never synced: the clone must not hold its bytes, or the
        // cut was no power cut.
        QFile unsynced(disk.folder() + QStringLiteral("/unsynced.txt"));
        if (unsynced.open(QIODevice::WriteOnly))
            unsynced.write("written after the box");
        unsynced.close();
        cut = disk.cut();
        why = disk.why();
    };
    env.prompt().passOver = [](const Prompt::Box& b) {
        return b.title == QLatin1String("Replace file");
    };
    Scene scene{w, chooser, env.prompt(), herd, disk.folder()};
    act(scene);
    if (box.isEmpty()) {
        cut = disk.cut();
        why = disk.why();
    }
    settle();
    frmSQL::unload();
    frmImport::unload();
    frmFtp::unload();
    frmOpenFile::unload();
    frmTree::unload();
    settle();
    setFileChooser(nullptr);

    QVERIFY2(!cut.isEmpty(), qPrintable(why.isEmpty() ? env.prompt().messages().join(QLatin1Char('\n')) : why));
    QVERIFY2(bytesOf(cut + QStringLiteral("/unsynced.txt")) != "written after the box", "the clone was synced");
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        const QString path = cut + QLatin1Char('/') + it.key();
        if (it.key().endsWith(QLatin1String(".cav")))
            QCOMPARE(herdNames(path), it.value().toString());
        else
            QCOMPARE(bytesOf(path), it.value().toByteArray());
    }
}

void tst_PowerCut::savesStayAfterThePowerGoes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("sql");      // read from the herd as the next start opens it
    QTest::addColumn<QString>("expected");
    QTest::newRow("a new animal") << Change([] { saveNewAnimal(QStringLiteral("Cleo")); }) << kNames
                                  << QStringLiteral("Bella,CH Bo,Cleo");
    QTest::newRow("an edit") << Change([] {
        Animal a;
        QVERIFY(a.SetCurrentAnimal(QStringLiteral("Bella")));
        a.Cage = QStringLiteral("07");
        QVERIFY(SaveEditedAnimal(a, true, QStringLiteral("Bella"), NameCarry::None));
    }) << QStringLiteral("SELECT cage FROM tree WHERE name = 'Bella'") << QStringLiteral("07");
    QTest::newRow("a rename") << Change([] {
        Animal a;
        QVERIFY(a.SetCurrentAnimal(QStringLiteral("Bella")));
        a.name = QStringLiteral("Belle");
        QVERIFY(SaveEditedAnimal(a, true, QStringLiteral("Bella"), NameCarry::Rename));
    }) << kNames << QStringLiteral("Belle,CH Bo");
    QTest::newRow("Separate Titles") << Change([] { QVERIFY(SeparateTitles(QStringLiteral("CH")).done()); }) << kNames
                                     << QStringLiteral("Bella,Bo");
    QTest::newRow("a layout save") << Change([] {
        LayoutDesignerState designer;
        QVERIFY(PrintSettings().saveAs(QStringLiteral("Mine"), designer).wroteRow);
    }) << QStringLiteral("SELECT count(*) FROM print WHERE name = 'Mine'") << QStringLiteral("1");
    QTest::newRow("the settings save") << Change([] {
        SetupValues v = SetupValuesFromUser(*app().currentUser);
        v.gestation = QStringLiteral("33");
        FillDefaultSettings(v);
        SaveSettingsToFile(v, app().dataFileName);
    }) << QStringLiteral("SELECT fldGestation FROM rozozodu") << QStringLiteral("33");
    QTest::newRow("an import") << Change([] {
        QTemporaryDir elsewhere;
        const QString other = elsewhere.path() + QStringLiteral("/Other.cav");
        QVERIFY(QFile::copy(app().dbMain->path(), other));
        std::unique_ptr<Database> source = OpenImportCopy(other);
        QVERIFY(source);
        source->exec(QStringLiteral("INSERT INTO tree (name, sex) VALUES ('Newcomer', 'male')"));
        QCOMPARE(ImportAnimals(*source, *app().dbMain, {QStringLiteral("Newcomer")}, ImportRules(), {}).failed, 0);
    }) << kNames << QStringLiteral("Bella,CH Bo,Newcomer");
    // The earlier backup holds Bella alone.
    QTest::newRow("the save after a restore") << Change([] {
        QVERIFY(RestoreBackupFile(app().dataFolder + QStringLiteral("DataBk/earlier.cav"), app().dataFileName));
        saveNewAnimal(QStringLiteral("Cleo"));
    }) << kNames << QStringLiteral("Bella,Cleo");
}

// A change said saved is in the herd after a power cut right then: its commit, the removal of its
// journal included, reached the disk before the program said so.
void tst_PowerCut::savesStayAfterThePowerGoes()
{
    QFETCH(Change, change);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    TestEnv env(kAt);
    PowerCutDisk disk(env.home() + QStringLiteral("/power"));
    if (!disk.ready())
        QSKIP(qPrintable(disk.reason()));
    app().dataFolder = disk.folder() + QStringLiteral("/data/");
    QVERIFY(QDir().mkpath(app().dataFolder + QStringLiteral("DataBk")));
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    addToStock(QStringLiteral("Bella"));
    QVERIFY(CopyFileConfirm(herd, app().dataFolder + QStringLiteral("DataBk/earlier.cav"), false));
    addToStock(QStringLiteral("CH Bo"));
    ::sync(); // what was there before the change is on the disk

    change();
    if (QTest::currentTestFailed())
        return;
    // The power goes as soon as the change is said saved: nothing is synced in between.
    QFile unsynced(disk.folder() + QStringLiteral("/unsynced.txt"));
    if (unsynced.open(QIODevice::WriteOnly))
        unsynced.write("written after the save");
    unsynced.close();
    const QString cut = disk.cut();
    QVERIFY2(!cut.isEmpty(), qPrintable(disk.why()));
    QVERIFY2(bytesOf(cut + QStringLiteral("/unsynced.txt")) != "written after the save", "the clone was synced");
    QCOMPARE(afterStart(cut + QStringLiteral("/data/Herd.cav"), sql), expected);
}

void tst_PowerCut::herdOnEveryDiskOpensAndSaves_data()
{
    QTest::addColumn<QString>("disk");
    QTest::newRow("sshfs") << QStringLiteral("sshfs");
    QTest::newRow("the exFAT stick") << QStringLiteral("stick");
    QTest::newRow("a read-only mount") << QStringLiteral("read-only");
}

// A herd on a share or a stick opens and takes a save as it did; one on a read-only disk opens.
void tst_PowerCut::herdOnEveryDiskOpensAndSaves()
{
    QFETCH(QString, disk);
    TestEnv env(kAt);
    std::unique_ptr<SshShare> share;
    std::unique_ptr<PowerCutDisk> stick;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (disk == QLatin1String("sshfs")) {
        if (const QString why = SshShare::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(QDir().mkpath(env.home() + QStringLiteral("/served")));
        share = std::make_unique<SshShare>(env.home() + QStringLiteral("/served"));
        QVERIFY2(share->start(), qPrintable(share->error()));
        QVERIFY2(share->mount(env.home() + QStringLiteral("/share")), qPrintable(share->error()));
        app().dataFolder = env.home() + QStringLiteral("/share/");
    } else if (disk == QLatin1String("stick")) {
        stick = std::make_unique<PowerCutDisk>(env.home() + QStringLiteral("/stick"), PowerCutDisk::Kind::Stick);
        if (!stick->ready())
            QSKIP(qPrintable(stick->reason()));
        app().dataFolder = stick->folder() + QLatin1Char('/');
    } else {
        readOnly = std::make_unique<ReadOnlyFolder>(env.home() + QStringLiteral("/read-only"));
        if (!readOnly->usable())
            QSKIP("no read-only folder can be made here");
        app().dataFolder = env.home() + QStringLiteral("/read-only/");
    }
    const QString herd = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    addToStock(QStringLiteral("Bella"));
    CloseDatabase();
    if (readOnly) {
        readOnly->seal();
        // Read as the start screen reads it, and through a connection for changes, which SQLite
        // makes read-only there. (The herd is not opened for changes: its lock cannot be written.)
        QCOMPARE(OpenDatabaseReadOnly(herd)->scalar(kNames).toString(), QStringLiteral("Bella"));
        Database writer;
        QVERIFY2(writer.open(herd), qPrintable(writer.lastError()));
        QCOMPARE(writer.scalar(kNames).toString(), QStringLiteral("Bella"));
        return;
    }

    QVERIFY2(OpenDataFile(herd, app().dbMain), qPrintable(env.prompt().messages().join(QLatin1Char('\n'))));
    saveNewAnimal(QStringLiteral("Cleo"));
    CloseDatabase();
    Database back;
    QVERIFY2(back.openReadOnly(herd), qPrintable(back.lastError()));
    QCOMPARE(back.scalar(kNames).toString(), QStringLiteral("Bella,Cleo"));
}

QTEST_MAIN(tst_PowerCut)
#include "tst_powercut.moc"
