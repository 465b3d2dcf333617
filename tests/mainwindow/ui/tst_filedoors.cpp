// Every door that takes a file the user chooses (other than a herd), fed what is not a regular file:
// each refuses it at once, names it as chosen and says what it is, and leaves the file and the data
// folder as they were. A herd brought in by Find comes whole, with what its write-ahead log holds.
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Leftovers.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "core/ui/frmNewUser.h"
#include "exchange/ui/frmImport.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "records/PictureFiles.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmPictures.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void unloadWindows()
{
    frmNewUser::unload();
    frmPictures::unload();
    if (frmPrint::isLoaded())
        UnloadForm(frmPrint::loaded());
    frmImport::unload();
    frmAdd::unload();
    frmTree::unload();
    frmOpenFile::unload();
    settle();
}

// The guard that keeps a door that still opens a pipe from waiting for ever: whoever opens the
// pipe to read is given its writing end at once and then its end, so the read ends and the test
// fails on what the door said instead of hanging.
class PipeUnblocker {
public:
    explicit PipeUnblocker(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PipeUnblocker()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// How a path stands on disk, read without opening it.
QString stateOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("pipe %1").arg(qint64(st.st_mtim.tv_sec));
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder of ") +
               QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',');
    return QStringLiteral("file %1").arg(st.st_size);
}

// Every file under folder, hidden ones too (a door's own working folder, made before its dialog
// shows, holds nothing).
QStringList entriesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// Star and Rex of the herd in use; the main window up.
void makeHerd()
{
    ForgetCurrentPrinter();
    NewDataFile(QStringLiteral("Photos"));
    CompleteSetup();
    unloadWindows();
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    app().currentUser = user;
    AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"owner", -1}});
    AddAnimal(QStringLiteral("Star"), {{"ps", "Rex"}, {"sex", "female"}, {"owner", -1}});
    QDir().mkpath(PictureFolder());
}

// The main window on the Individual tab with Rex chosen with the mouse.
frmTree* chooseRex()
{
    frmTree* w = frmTree::instance();
    w->searchList->clear();
    w->searchList->addItems({QStringLiteral("Rex"), QStringLiteral("Star")});
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    const auto items = w->searchList->findItems(QStringLiteral("Rex"), Qt::MatchExactly);
    if (items.isEmpty())
        return nullptr;
    QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {}, w->searchList->visualItemRect(items.first()).center());
    return app().currentAnimal && app().currentAnimal->name == QLatin1String("Rex") ? w : nullptr;
}

QAction* actionNamed(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// A door: the name of the file it is given, the words its refusal starts with, and how a user
// reaches it up to the window where the last click asks for the file.
struct Door {
    QString name;
    QString fileName;
    QString refusal; // followed by the file as chosen, then these words
    QString after;
};

const QList<Door>& doors()
{
    static const QList<Door> all{
        {QStringLiteral("import wizard, CSV file"), QStringLiteral("Stock.csv"), QStringLiteral("The file "),
         QStringLiteral(" cannot be imported.")},
        {QStringLiteral("HTML pedigree import"), QStringLiteral("Pedigree.html"), QStringLiteral("The file "),
         QStringLiteral(" could not be read.")},
        {QStringLiteral("picture manager"), QStringLiteral("IMG_1.jpg"), QStringLiteral("The file "),
         QStringLiteral(" does not hold a picture that can be read.")},
        {QStringLiteral("Individual page, Add / Change picture"), QStringLiteral("IMG_2.jpg"), QStringLiteral("The file "),
         QStringLiteral(" does not hold a picture that can be read.")},
        {QStringLiteral("print designer, logo"), QStringLiteral("Logo.png"), QStringLiteral("The file "),
         QStringLiteral(" is not a picture that can be shown.")},
        {QStringLiteral("print designer, background"), QStringLiteral("Backdrop.jpg"), QStringLiteral("The file "),
         QStringLiteral(" is not a picture that can be shown.")},
    };
    return all;
}

const Door& doorNamed(const QString& name)
{
    for (const Door& d : doors()) {
        if (d.name == name)
            return d;
    }
    qFatal("no such door");
}

} // namespace

class tst_FileDoors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void cleanup()
    {
        unloadWindows();
        setFileChooser(nullptr);
    }

    void everyDoorRefusesWhatIsNoFile_data();
    void everyDoorRefusesWhatIsNoFile();
    void findCopiesAWriteAheadLogHerdWhole();

private:
    QTemporaryDir m_settings;
};

void tst_FileDoors::everyDoorRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("kind");
    for (const Door& door : doors()) {
        for (const char* kind : {"pipe", "folder", "device"})
            QTest::newRow(qPrintable(door.name + QStringLiteral(" / ") + QLatin1String(kind))) << door.name
                                                                                               << QString::fromLatin1(kind);
    }
}

void tst_FileDoors::everyDoorRefusesWhatIsNoFile()
{
    QFETCH(QString, door);
    QFETCH(QString, kind);
    const Door& d = doorNamed(door);
    TestEnv env(QDateTime(QDate(2013, 4, 17), QTime(10, 0)));
    makeHerd();
    QTemporaryDir elsewhere; // a stick, a camera, a download folder
    const QString chosen = elsewhere.filePath(d.fileName);
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(chosen));
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), chosen));
    std::unique_ptr<PipeUnblocker> guard;
    if (kind == QLatin1String("pipe"))
        guard = std::make_unique<PipeUnblocker>(chosen);
    const QString before = stateOf(chosen);
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();

    // Up to the window of the door; the data folder as it stands just before the last click.
    QStringList folderBefore;
    if (door == QLatin1String("import wizard, CSV file")) {
        frmImport* w = frmImport::instance();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(w->optImport[1], Qt::LeftButton, {}, QPoint(8, w->optImport[1]->height() / 2));
        QVERIFY(w->optImport[1]->isChecked());
        env.prompt().answer(Prompt::Answer::Yes); // "Before you begin!"
        folderBefore = entriesUnder(app().dataFolder);
        chooser.answer(chosen);
        QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
        QVERIFY(!w->cmdImport->isEnabled());
        QCOMPARE(w->lstImport->count(), 0);
        QCOMPARE(w->cmdOpen->text(), QStringLiteral("(2) Open"));
    } else if (door == QLatin1String("HTML pedigree import")) {
        frmTree* w = chooseRex();
        QVERIFY(w);
        QAction* import = w->findChild<QAction*>(QStringLiteral("mnuImportHTML"));
        QVERIFY(import && import->isEnabled());
        folderBefore = entriesUnder(app().dataFolder);
        chooser.answer(chosen);
        import->trigger();
    } else if (door == QLatin1String("picture manager")) {
        QVERIFY(chooseRex());
        ShowEditCurrentRecord();
        frmAdd* editor = frmAdd::loaded();
        QVERIFY(editor);
        QTest::mouseClick(editor->cmdAddPhoto, Qt::LeftButton);
        frmPictures* w = frmPictures::loaded();
        QVERIFY(w && w->isVisible());
        folderBefore = entriesUnder(app().dataFolder);
        chooser.answer(chosen);
        env.prompt().answerInput(QStringLiteral("head")); // were the label asked for
        QTest::mouseClick(w->cmdPicture, Qt::LeftButton, {}, QPoint(5, w->cmdPicture->height() / 2));
        QCOMPARE(w->txtPicture->text(), QString());
    } else if (door == QLatin1String("Individual page, Add / Change picture")) {
        frmTree* w = chooseRex();
        QVERIFY(w);
        IndividualPage* p = w->fmeIndividual;
        QTest::mouseClick(p->imgCavy[4], Qt::RightButton, {}, p->imgCavy[4]->rect().center());
        QMenu* menu = p->mnuPictureOptions;
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QAction* add = actionNamed(menu, QStringLiteral("Add / Change"));
        QVERIFY(add);
        folderBefore = entriesUnder(app().dataFolder);
        chooser.answer(chosen);
        env.prompt().answerInput(QStringLiteral("head"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
        QTRY_VERIFY(!menu->isVisible());
    } else {
        const bool logo = door == QLatin1String("print designer, logo");
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Star"));
        mainCommandHooks().showPrintDesigner();
        frmPrint* w = frmPrint::loaded();
        QVERIFY(w);
        (logo ? w->mnuPictureAndLogo : w->mnuBackground)->trigger();
        QPushButton* button = logo ? w->cmdLogo : w->cmdChangeBk;
        QVERIFY(button->isVisible() && button->isEnabled());
        settle();
        folderBefore = entriesUnder(app().dataFolder);
        const QString logoBefore = w->txtLogo->text();
        const QString backgroundBefore = w->cboBackground->currentText();
        chooser.answer(chosen);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(w->txtLogo->text(), logoBefore);
        QCOMPARE(w->cboBackground->currentText(), backgroundBefore);
    }
    settle();
    guard.reset();

    // Refused by name, with what it is, in the program's words; once.
    QCOMPARE(chooser.replies.size(), 0);
    const QString what = kind == QLatin1String("folder") ? QStringLiteral(" It is a folder.")
                                                         : QStringLiteral(" It is a pipe or a device, not a file.");
    const QString expected = d.refusal + QDir::toNativeSeparators(chosen) + d.after + what;
    const QStringList said = env.prompt().messages();
    QCOMPARE(said.filter(expected).size(), 1);
    const QString all = said.join(QLatin1Char('\n'));
    QVERIFY2(!all.contains(QLatin1String("Enter label")) || door.startsWith(QLatin1String("print")), qPrintable(all));
    QVERIFY2(!all.contains(QLatin1String("copied")), qPrintable(all));

    // The file as it was, nothing new in the data folder.
    QCOMPARE(stateOf(chosen), before);
    QCOMPARE(entriesUnder(app().dataFolder), folderBefore);
}

void tst_FileDoors::findCopiesAWriteAheadLogHerdWhole()
{
    TestEnv env;
    QTemporaryDir usb;
    // A herd of ours in write-ahead-log mode whose last animal is still only in its log, as a crash
    // (or another computer's program still holding it) leaves it.
    const QString made = NewDataFile(QStringLiteral("Goats"));
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES ('First')"));
    CompleteSetup();
    CloseDatabase();
    unloadWindows();
    const QString outside = usb.filePath(QStringLiteral("Goats.cav"));
    QVERIFY(QFile::rename(made, outside));
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(outside).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "INSERT INTO tree (name) VALUES ('Last')", nullptr, nullptr, nullptr), SQLITE_OK);
        int off = 0;
        QCOMPARE(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off), SQLITE_OK);
        QCOMPARE(sqlite3_close(db), SQLITE_OK);
    }
    QVERIFY(QFileInfo(outside + QStringLiteral("-wal")).size() > 0);
    const QStringList holds = DataFileContents(outside);
    QVERIFY(holds.join('\n').contains(QLatin1String("Last")));

    ScriptedFileChooser& chooser = ScriptedFileChooser::install();
    frmOpenFile::ShowScreen();
    chooser.answer(outside);
    env.prompt().answer(Prompt::Answer::Yes); // "Copy file"
    QTest::mouseClick(frmOpenFile::loaded()->cmdBrowse, Qt::LeftButton);
    settle();
    QVERIFY2(env.prompt().messages().join('\n').contains(QLatin1String("Restart Required|")),
             qPrintable(env.prompt().messages().join('\n')));

    // The copy holds the herd whole, the last animal too, and stands alone: no log beside it.
    const QString copy = app().dataFolder + QStringLiteral("Goats.cav");
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")) || QFileInfo(copy + QStringLiteral("-wal")).size() == 0);
    QCOMPARE(DataFileContents(copy), holds);
    QCOMPARE(DataFileContents(outside), holds); // the herd chosen holds what it held
    QCOMPARE(QFile::permissions(copy) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // Nothing half-made is left beside it.
    for (const QString& name : QDir(app().dataFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QVERIFY2(!IsLeftoverName(name), qPrintable(name));
}

QTEST_MAIN(tst_FileDoors)
#include "tst_filedoors.moc"
