/*
 * Drives the backup, copy and restore commands through the main tree window and the start screen.
 * Herd builds a data file holding one animal in stock, installs a scripted file chooser and tears
 * the windows down afterwards. Answers queued on the chooser feed the file dialogs in order. When
 * no answer is queued, a dialog counts as cancelled. The test clock is fixed, so the dated backup
 * folders and file names are known in advance. Each test fires a menu item or toolbar button, then
 * checks the chooser's recorded questions, the boxes the prompt recorded, file contents, and
 * whether the data file still answers a query.
 */
#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "exchange/Backup.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "support/CaseBlindDisk.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The fixed test time; every backup path checked below, such as "(… at 3-07pm)", is the one this
// time yields.
const QDateTime kAt(QDate(2025, 4, 17), QTime(15, 7));

// Gives empty bytes for a missing file, so comparing before and after still works if the file
// vanished.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// These fields make the animal appear in the tree window's search list, as the listed() checks
// show.
void addToStock(const QString& name)
{
    AddAnimal(name, {{QStringLiteral("owner"), -1}, {QStringLiteral("sold"), 0}, {QStringLiteral("deceased"), 0}});
}

// The search list's texts in display order.
QStringList listed(frmTree* w)
{
    QStringList out;
    for (int i = 0; i < w->searchList->count(); ++i)
        out << w->searchList->item(i)->text();
    return out;
}

// True only when a main database is open and a query on its tree table gives a valid value; any
// exception counts as not answering.
bool dataFileAnswers()
{
    try {
        return app().dbMain && app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).isValid();
    } catch (...) {
        return false;
    }
}

// Deferred deletes are delivered first, so windows closed with deleteLater are gone before other
// events run.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A herd "Herd" in the data folder with Bella in stock, open, its main window showing.
struct Herd {
    // Members are built in declaration order: the environment with its fixed clock comes before
    // the chooser, and both exist before the constructor body makes the data file.
    TestEnv env{kAt};
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();
    QString path;

    // The window is unloaded after setup so that window() builds a fresh one showing Bella, and
    // prompts are cleared so each test sees only its own boxes.
    Herd()
    {
        path = NewDataFile(QStringLiteral("Herd"));
        CompleteSetup();
        addToStock(QStringLiteral("Bella"));
        frmTree::unload();
        settle();
        env.prompt().shown.clear();
    }
    // Both windows are unloaded and settled before the chooser is removed, so no leftover widget
    // can reach it.
    ~Herd()
    {
        frmTree::unload();
        frmOpenFile::unload();
        settle();
        setFileChooser(nullptr);
    }
    // Boxes shown while the window opens are dropped, so a test's checks cover only the command it
    // fires.
    frmTree* window()
    {
        frmTree* w = frmTree::instance();
        w->show();
        env.prompt().shown.clear();
        return w;
    }
};

} // namespace

class tst_BackupCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Settings files for the user scope go under a temporary folder that lives as long as the
        // test object.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void commandsAreOn();
    void backupFromTheToolbar();
    void copyToAChosenFolder();
    void cancelledDialogsRestoreNothing();
    void restoreOverTheOpenFileShowsTheRestoredData();
    void restoreFromTheStartScreenAddsATile();
    void namesTheStickRefuses_data();
    void namesTheStickRefuses();

private:
    QTemporaryDir m_settings;
};

void tst_BackupCommands::commandsAreOn()
{
    Herd herd;
    frmTree* w = herd.window();
    // All four backup and copy items must be visible and enabled in the main window's menu.
    for (const char* name : {"mnuDefaultBackupFolder", "mnuCopyToOtherLocation", "mnuCopyCD", "mnuRestoreFromHD"}) {
        QAction* a = w->menuItem(QString::fromLatin1(name));
        QVERIFY2(a && a->isVisible() && a->isEnabled(), name);
    }
    QCOMPARE(w->menuItem(QStringLiteral("mnuCopyCD"))->text(), QStringLiteral("To &Removable Media"));
    QVERIFY(!w->menuItem(QStringLiteral("mnuBurn"))->isVisible());

    frmOpenFile::ShowScreen();
    // The start screen offers restore even with no data file open.
    QVERIFY(frmOpenFile::loaded()->mnuRestore->isEnabled());
}

void tst_BackupCommands::backupFromTheToolbar()
{
    Herd herd;
    frmTree* w = herd.window();
    QCOMPARE(listed(w), QStringList{"Bella"});
    herd.env.prompt().answer(Prompt::Answer::No);

    // The toolbar button is found by its object name.
    QTest::mouseClick(w->Toolbar1->findChild<QToolButton*>(QStringLiteral("Backup")), Qt::LeftButton);

    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(herd.env.prompt().shown.first().box.title, QStringLiteral("Backup successful"));
    // The backup goes into a folder for the clock's date under DataBk, with the clock's time in
    // the file name.
    const QString backup = app().dataFolder + QStringLiteral("DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    QCOMPARE(DataFileContents(backup), DataFileContents(herd.path));
    QVERIFY(dataFileAnswers());
    // The same window pointer shows that the window was not rebuilt.
    QCOMPARE(frmTree::loaded(), w); // the window goes on as it was
    QCOMPARE(listed(w), QStringList{"Bella"});
}

void tst_BackupCommands::copyToAChosenFolder()
{
    Herd herd;
    frmTree* w = herd.window();
    QTemporaryDir usb;
    herd.chooser.answer(usb.path());

    w->menuItem(QStringLiteral("mnuCopyToOtherLocation"))->trigger();

    // The chooser records each question as kind|title|starting folder|filter; the folder dialog
    // starts at home and has no filter.
    QCOMPARE(herd.chooser.asked, QStringList{"folder|Choose a backup folder|" + QDir::homePath() + "|"});
    // The copy goes into a dated subfolder of the chosen folder, alongside a read-me on restoring.
    const QString dest = usb.path() + QStringLiteral("/Brevalon 17-Apr-2025/");
    QCOMPARE(DataFileContents(dest + QStringLiteral("Herd.cav")), DataFileContents(herd.path));
    QVERIFY(QFileInfo::exists(dest + QStringLiteral("READ ME - HOW TO RESTORE.txt")));
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Copy Successful|Your data and pictures have been copied to : \r\n" + dest});
    QVERIFY(dataFileAnswers());
    QCOMPARE(frmTree::loaded(), w);

    // The removable-media copy asks the same way; Cancel copies nothing.
    herd.chooser.asked.clear();
    herd.env.prompt().shown.clear();
    // No answer is queued, so the folder dialog is cancelled and no box follows.
    w->menuItem(QStringLiteral("mnuCopyCD"))->trigger();
    QCOMPARE(herd.chooser.asked.size(), 1);
    QVERIFY(herd.chooser.asked.first().startsWith(QStringLiteral("folder|Choose a backup folder|")));
    QVERIFY(herd.env.prompt().shown.isEmpty());
    QVERIFY(dataFileAnswers());
}

void tst_BackupCommands::cancelledDialogsRestoreNothing()
{
    Herd herd;
    frmTree* w = herd.window();
    const QByteArray before = bytesOf(herd.path);

    // No answer is queued, so the open dialog, which starts in DataBk with the database filter, is
    // cancelled.
    w->menuItem(QStringLiteral("mnuRestoreFromHD"))->trigger(); // the first dialog is cancelled
    QCOMPARE(herd.chooser.asked, QStringList{"open|Choose file to restore|" + app().dataFolder +
                                             "DataBk|Database Files (*.cav *.bak);;All Files (*)"});
    QVERIFY(herd.env.prompt().shown.isEmpty());
    // The silent backup came first.
    QVERIFY(QFileInfo::exists(app().dataFolder + "DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav"));

    herd.chooser.asked.clear();
    // The open dialog now gets the silent backup. The save dialog that follows has no answer and
    // is cancelled, after one box explains it.
    herd.chooser.answer(app().dataFolder + "DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
    w->menuItem(QStringLiteral("mnuRestoreFromHD"))->trigger(); // the second one is cancelled
    QCOMPARE(herd.chooser.asked.size(), 2);
    QCOMPARE(herd.chooser.asked.last(), "save|Choose file to replace or enter a new name|" + app().dataFolder +
                                            "|Database Files (*.cav)");
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Replace file|In the next dialog box choose the file you want to replace.\r\n"
                         "You can also create a new file or a copy by entering a new name."});
    // The open data file's bytes are untouched by either cancelled restore.
    QCOMPARE(bytesOf(herd.path), before);
    QVERIFY(dataFileAnswers());
    QCOMPARE(frmTree::loaded(), w);
}

void tst_BackupCommands::restoreOverTheOpenFileShowsTheRestoredData()
{
    Herd herd;
    // A clock one hour earlier gives this backup "2-07pm" in its name. The backup taken before the
    // restore, at the fixed time, gets "3-07pm", so the two do not collide.
    herd.env.clock().set(kAt.addSecs(-3600));
    QVERIFY(BackupDatabase(false));
    const QString earlier = app().dataFolder + "DataBk/2025-Apr-17/Herd (Apr 17 at 2-07pm).cav";
    herd.env.clock().set(kAt);
    addToStock(QStringLiteral("Bo"));
    // Unloaded because the backup's reopening loaded the window before Bo was added; a fresh
    // window lists both.
    frmTree::unload(); // the backup's reopening loaded it before Bo came
    settle();
    frmTree* w = herd.window();
    QCOMPARE(listed(w), (QStringList{"Bella", "Bo"}));

    // The answers come in order: first the backup to restore, then the file to replace, which is
    // the open herd itself.
    herd.chooser.answer(earlier);
    herd.chooser.answer(herd.path);
    w->menuItem(QStringLiteral("mnuRestoreFromHD"))->trigger();
    // The restore may replace the window by deferred deletion, so events are settled before
    // checking.
    settle();

    QCOMPARE(herd.env.prompt().messages().last(), QStringLiteral("Operation Completed|Backup file restored."));
    QVERIFY(dataFileAnswers());
    QCOMPARE(app().dataFileName, herd.path);
    QVERIFY(frmTree::isLoaded());
    // The restored data lacks Bo, and the reloaded window shows that.
    QCOMPARE(listed(frmTree::loaded()), QStringList{"Bella"});
    // The data as it was before the restore is in the pre-restore backup.
    Database before;
    // The backup taken at the fixed time, just before the restore, still holds Bo.
    QVERIFY(before.openReadOnly(app().dataFolder + "DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav"));
    QCOMPARE(before.scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Bo'")).toInt(), 1);
}

void tst_BackupCommands::restoreFromTheStartScreenAddsATile()
{
    Herd herd;
    // The backup is made while the herd is open; closing it afterwards leaves the start screen
    // with one tile for the herd.
    QVERIFY(BackupDatabase(false));
    const QString backup = app().dataFolder + "DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav";
    CloseDatabase();
    frmOpenFile::ShowScreen();
    frmOpenFile* screen = frmOpenFile::loaded();
    QVERIFY(screen);
    QCOMPARE(screen->tileCount(), 1);

    herd.env.clock().set(kAt.addSecs(60));
    herd.chooser.answer(backup);
    // The new name has no extension; the restore writes "Herd copy.cav", as checked below.
    herd.chooser.answer(app().dataFolder + QStringLiteral("Herd copy"));
    screen->mnuRestore->trigger();

    QCOMPARE(DataFileContents(app().dataFolder + QStringLiteral("Herd copy.cav")), DataFileContents(backup));
    // The restored copy gets a tile of its own on the start screen.
    QCOMPARE(screen->tileCount(), 2);
    QVERIFY(!app().dbMain); // nothing was open, nothing is opened
}

// A stick that refuses "*" in a name (exFAT, as many are): each copy onto it names the file it could
// not take and says why in the program's words, not the system's; the copy takes the rest.
void tst_BackupCommands::namesTheStickRefuses_data()
{
    // Rows: the menu item to fire, the file with a refused name (empty for restore), and the last
    // box expected.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("file"); // the file with the refused name, relative to the data folder
    QTest::addColumn<QString>("said");
    const QString notCopied = QStringLiteral("Copy Failed|An error has occured which prevented your backup being made. "
                                             "\r\n\r\nThese files were not copied:\r\n");
    QTest::newRow("Backup to Removable Media: a picture")
        << "mnuCopyCD" << "my pics/Star*Dust(0).jpg"
        << notCopied + "my pics/Star*Dust(0).jpg - The copy could not be written: this disk does not accept the name "
                       "Star*Dust(0).jpg.";
    QTest::newRow("Copy to folder: a data file")
        << "mnuCopyToOtherLocation" << "Star*Dust.cav"
        << notCopied + "Star*Dust.cav - The copy could not be written: this disk does not accept the name Star*Dust.cav.";
    QTest::newRow("Copy to folder: a background of the images folder")
        << "mnuCopyToOtherLocation" << "images/Star?.jpg"
        << notCopied + "images/Star?.jpg - The copy could not be written: this disk does not accept the name Star?.jpg.";
    QTest::newRow("Restore onto a new name on the stick")
        << "mnuRestoreFromHD" << QString()
        << "Error #CF001|The copy could not be written: this disk does not accept the name Star*Dust.cav.";
}

void tst_BackupCommands::namesTheStickRefuses()
{
    QFETCH(QString, menu);
    QFETCH(QString, file);
    QFETCH(QString, said);
    Herd herd;
    const QString stick = herd.env.home() + QStringLiteral("/stick");
    // The check skips when such a disk cannot be set up here.
    CaseBlindDisk disk(stick);
    CASE_BLIND_OR_SKIP(disk);
    // With no images folder set, the one under the app data folder is used. The path is cleaned
    // and given a trailing slash, so the concatenations below form valid paths.
    QString images = app().imagesFolder.isEmpty() ? app().appDataFolder + QStringLiteral("images") : app().imagesFolder;
    images = QDir::cleanPath(images) + QLatin1Char('/');
    QDir().mkpath(images);
    // A picture and an images-folder file with acceptable names, so the test can check that the
    // copy still takes them.
    QVERIFY(QFile(images + QStringLiteral("Tree.jpg")).open(QIODevice::WriteOnly));
    QDir().mkpath(app().dataFolder + QStringLiteral("my pics"));
    QVERIFY(QFile(app().dataFolder + QStringLiteral("my pics/Bella(0).jpg")).open(QIODevice::WriteOnly));
    // A ".cav" row gets a real data file. An "images/" row drops its 7-character prefix and lands
    // in the images folder. Any other non-empty row gets an empty file in the data folder.
    if (file.endsWith(QLatin1String(".cav")))
        QCOMPARE(CopyHerdToNewFile(herd.path, app().dataFolder + file), QString());
    else if (file.startsWith(QLatin1String("images/")))
        QVERIFY(QFile(images + file.mid(7)).open(QIODevice::WriteOnly));
    else if (!file.isEmpty())
        QVERIFY(QFile(app().dataFolder + file).open(QIODevice::WriteOnly));
    frmTree* w = herd.window();
    if (menu == QLatin1String("mnuRestoreFromHD")) {
        // Restore needs a backup to pick; its second answer names a new file on the stick
        // containing "*".
        QVERIFY(BackupDatabase(false));
        herd.chooser.answer(app().dataFolder + "DataBk/2025-Apr-17/Herd (Apr 17 at 3-07pm).cav");
        herd.chooser.answer(stick + QStringLiteral("/Star*Dust.cav"));
    } else {
        herd.chooser.answer(stick);
    }

    w->menuItem(menu)->trigger();
    settle();

    // The restore's box puts the error's number before the text.
    QString box = herd.env.prompt().messages().last();
    // Drops the error number and line break after the "|". For example, "Error #CF001|123\r\nThe
    // copy…" becomes "Error #CF001|The copy…".
    if (menu == QLatin1String("mnuRestoreFromHD"))
        box.remove(QRegularExpression(QStringLiteral("(?<=\\|)\\d+\r\n")));
    QCOMPARE(box, said);
    QVERIFY(dataFileAnswers());
    // For the copy commands, the data file, the acceptable picture and the images file still reach
    // the dated folder.
    if (menu != QLatin1String("mnuRestoreFromHD")) {
        // Everything else was copied.
        const QString dest = stick + QStringLiteral("/Brevalon 17-Apr-2025/");
        QCOMPARE(DataFileContents(dest + QStringLiteral("Herd.cav")), DataFileContents(herd.path));
        QVERIFY(QFileInfo(dest + QStringLiteral("my pics/Bella(0).jpg")).isFile());
        QVERIFY(QFileInfo(dest + QStringLiteral("images/Tree.jpg")).isFile());
    }
    // Nothing half-written is left on the stick.
    QDirIterator it(stick, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Hidden files are listed too, so any dot-named file left on the stick fails the check and is
    // printed.
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    }
}

// QTEST_MAIN provides a widget application, which the shown windows need.
QTEST_MAIN(tst_BackupCommands)
#include "tst_backupcommands.moc"
