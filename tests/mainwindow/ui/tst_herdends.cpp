#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTest>

// Every way a herd ends asks about what was typed and stores it in its own herd; a copy of a
// moment (a backup, a copy to a folder) never lets the herd go; a herd whose file went from the
// disk is not let go without asking; another herd copied over the open file takes no change.

namespace {

enum class Way { OpenAnother, CloseTile, Exit, MainCloseBox, StartCloseBox, Backup, CopyToFolder };

bool leaves(Way way)
{
    return way != Way::Backup && way != Way::CopyToFolder;
}

bool endsTheProgram(Way way)
{
    return way == Way::Exit || way == Way::MainCloseBox || way == Way::StartCloseBox;
}

const QString kQuestion = QStringLiteral("Save changes?|Do you want to save changes to this record?");

// Two herds whose animals share ids: Bella (Rabbits, weighed 2.1) and Pip (Cavies, weighed 0.9);
// the Rabbits open in the main window with Bella picked.
struct Herds {
    Herds()
    {
        cavies = NewDataFile(QStringLiteral("Cavies"));
        AddStockAnimal("Pip", "female");
        app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, name, weight) VALUES ('2026-12-01', 'Pip', '0.9')"));
        CompleteSetup();
        CloseDatabase();
        rabbits = NewDataFile(QStringLiteral("Rabbits"));
        CompleteSetup();
        AddStockAnimal("Bella", "female", {{"dob", "2026-03-01"}});
        app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, name, weight) VALUES ('2026-12-01', 'Bella', '2.1')"));
        main = frmTree::instance();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(PickInResultList(main, QStringLiteral("Bella")));
        files = &ScriptedFileChooser::install();
        env.prompt().shown.clear();
    }
    ~Herds()
    {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDatabase();
        setFileChooser(nullptr);
    }

    // The weight editor on Bella, "3.3" typed into it when typed.
    frmWeight* weightEditor(bool typed)
    {
        ShowWeightEditor();
        frmWeight* w = frmWeight::loaded();
        if (w && typed)
            TypeInto(w->txtWeight, QStringLiteral("3.3"));
        return w;
    }

    void menu(const char* name) { main->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

    // The start screen over the main window, as Database > Open shows it; the tile of that name.
    int startScreenTile(const QString& name)
    {
        menu("mnuOpen");
        frmOpenFile* screen = frmOpenFile::loaded();
        if (!screen)
            return 0;
        for (int k = 1; k <= screen->tileCount(); ++k) {
            if (screen->lblFolder[k]->text() == name)
                return k;
        }
        return 0;
    }

    void go(Way way)
    {
        switch (way) {
        case Way::OpenAnother:
            if (const int k = startScreenTile(QStringLiteral("Cavies")))
                QTest::mouseClick(frmOpenFile::loaded()->lblFolder[k], Qt::LeftButton);
            break;
        case Way::CloseTile:
            if (const int k = startScreenTile(QStringLiteral("Rabbits"))) {
                QTest::mouseClick(frmOpenFile::loaded()->lblFolder[k], Qt::RightButton);
                frmOpenFile::loaded()->mnuClose->trigger();
            }
            break;
        case Way::Exit:
            menu("mnuExit");
            break;
        case Way::MainCloseBox:
            main->close(); // as the title bar's close box does
            break;
        case Way::StartCloseBox:
            startScreenTile(QString());
            QVERIFY(frmOpenFile::isLoaded());
            env.prompt().shown.clear();
            frmOpenFile::loaded()->close();
            break;
        case Way::Backup:
            env.prompt().answer(Prompt::Answer::No); // no look at the backup folder
            menu("mnuDefaultBackupFolder");
            break;
        case Way::CopyToFolder:
            files->answer(env.home() + QStringLiteral("/copies"));
            QVERIFY(QDir().mkpath(env.home() + QStringLiteral("/copies")));
            menu("mnuCopyToOtherLocation");
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The copy the backup or the copy to a folder made of the Rabbits.
    QString copyOfRabbits(Way way) const
    {
        const QString folder = way == Way::Backup ? app().dataFolder + QStringLiteral("DataBk")
                                                  : env.home() + QStringLiteral("/copies");
        QDirIterator it(folder, {QStringLiteral("Rabbits*.cav")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    TestEnv env;
    QString cavies;
    QString rabbits;
    frmTree* main = nullptr;
    ScriptedFileChooser* files = nullptr;
};

// Bella's and Pip's weighings in a file, as "name weight".
QStringList weighings(const QString& path)
{
    Database db;
    if (!db.openReadOnly(path))
        return {QStringLiteral("cannot be read")};
    QStringList rows;
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT name || ' ' || weight FROM weights ORDER BY id")))
        rows << r.value(0).toString();
    return rows;
}

bool anyWindowShown()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget* w : widgets) {
        if (w->isVisible() && w->property("brevalonForm").toBool())
            return true;
    }
    return false;
}

} // namespace

class tst_HerdEnds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void everyWayAsksAndStoresInItsOwnHerd_data();
    void everyWayAsksAndStoresInItsOwnHerd();
    void cancelKeepsTheProgramOpen_data();
    void cancelKeepsTheProgramOpen();
    void herdWhoseFolderWasRemovedIsNotLetGoWithoutAsking();
    void anotherHerdCopiedOverTheFileTakesNoChange();
};

void tst_HerdEnds::everyWayAsksAndStoresInItsOwnHerd_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("typed");
    const QList<std::pair<Way, const char*>> ways{
        {Way::OpenAnother, "another herd opened"},
        {Way::CloseTile, "the herd closed on the start screen"},
        {Way::Exit, "File > Exit"},
        {Way::MainCloseBox, "the main window's close box"},
        {Way::StartCloseBox, "the start screen's close box"},
        {Way::Backup, "Backup, the herd's file moved away meanwhile"},
        {Way::CopyToFolder, "Copy to a folder, the herd's file moved away meanwhile"},
    };
    for (const auto& [way, name] : ways) {
        QTest::addRow("%s, weight typed", name) << int(way) << true;
        QTest::addRow("%s, nothing typed", name) << int(way) << false;
    }
}

// A way that leaves the herd asks about the typed weighing first and Yes stores it in the Rabbits,
// never in the Cavies; a copy of a moment keeps the herd open with the editor and what was typed in
// it, copies the herd from the open connection though its file has gone, and says success only.
void tst_HerdEnds::everyWayAsksAndStoresInItsOwnHerd()
{
    QFETCH(int, way);
    QFETCH(bool, typed);
    Herds herds;
    QPointer<frmWeight> editor = herds.weightEditor(typed);
    QVERIFY(editor);
    const QStringList caviesBefore = DataFileContents(herds.cavies);
    const QString away = herds.env.home() + QStringLiteral("/away.cav");
    if (!leaves(Way(way)))
        QVERIFY(QFile::rename(herds.rabbits, away)); // another program moves it
    herds.env.prompt().answer(Prompt::Answer::Yes);

    herds.go(Way(way));

    const QStringList said = herds.env.prompt().messages();
    QCOMPARE(DataFileContents(herds.cavies), caviesBefore);
    if (leaves(Way(way))) {
        QCOMPARE(said.contains(kQuestion), typed);
        QVERIFY(!editor || !editor->isVisible());
        if (endsTheProgram(Way(way))) {
            QVERIFY(!app().dbMain);
            QVERIFY(!anyWindowShown());
        }
        CloseDatabase();
        QCOMPARE(weighings(herds.rabbits),
                 typed ? QStringList{"Bella 2.1", "Bella 3.3"} : QStringList{"Bella 2.1"});
        return;
    }
    // Nothing closed and nothing asked: one box, the copy's success.
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().section(QLatin1Char('|'), 0, 0),
             Way(way) == Way::Backup ? QStringLiteral("Backup successful") : QStringLiteral("Copy Successful"));
    QCOMPARE(app().dataFileName, herds.rabbits);
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->txtWeight->text(), typed ? QStringLiteral("3.3") : QString());
    QCOMPARE(weighings(herds.copyOfRabbits(Way(way))), QStringList{"Bella 2.1"});
    // Put back, the file takes the editor's save.
    QVERIFY(QFile::rename(away, herds.rabbits));
    if (typed) {
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        QCOMPARE(weighings(herds.rabbits), (QStringList{"Bella 2.1", "Bella 3.3"}));
    }
}

void tst_HerdEnds::cancelKeepsTheProgramOpen_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("File > Exit") << int(Way::Exit);
    QTest::newRow("the main window's close box") << int(Way::MainCloseBox);
    QTest::newRow("the start screen's close box") << int(Way::StartCloseBox);
}

void tst_HerdEnds::cancelKeepsTheProgramOpen()
{
    QFETCH(int, way);
    Herds herds;
    QPointer<frmWeight> editor = herds.weightEditor(true);
    herds.env.prompt().answer(Prompt::Answer::Cancel);

    herds.go(Way(way));

    QCOMPARE(herds.env.prompt().messages(), QStringList{kQuestion});
    QVERIFY(herds.main->isVisible());
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->txtWeight->text(), QStringLiteral("3.3"));
    QCOMPARE(app().dataFileName, herds.rabbits);
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ' ' || weight FROM weights ORDER BY id")),
             (QStringList{"Bella 2.1", "Bella 3.3"}));
}

// The whole data folder removed in a shell while the herd is open: a backup still holds the herd,
// and Exit asks to save a copy first, then about the typed weighing; Cancel keeps everything.
void tst_HerdEnds::herdWhoseFolderWasRemovedIsNotLetGoWithoutAsking()
{
    Herds herds;
    QPointer<frmWeight> editor = herds.weightEditor(true);
    QVERIFY(QDir(app().dataFolder).removeRecursively());
    const QString gone = QStringLiteral("Data file moved|The data file ") + herds.rabbits +
                         QStringLiteral(" is no longer on the disk. Save a copy before closing?");

    herds.go(Way::Backup);
    QCOMPARE(herds.env.prompt().messages(),
             QStringList{"Backup successful|The following database files have been backed up\r\n"
                         "in your program's DataBk folder:\r\nRabbits.cav\r\n\r\n"
                         "Would you like to view the results?"});
    QCOMPARE(weighings(herds.copyOfRabbits(Way::Backup)), QStringList{"Bella 2.1"});

    herds.env.prompt().shown.clear();
    herds.env.prompt().answer(Prompt::Answer::Cancel);
    herds.go(Way::Exit);
    QCOMPARE(herds.env.prompt().messages(), QStringList{gone});
    QVERIFY(app().dbMain && editor && editor->isVisible());

    herds.env.prompt().shown.clear();
    const QString kept = herds.env.home() + QStringLiteral("/Kept");
    herds.files->answer(kept);
    herds.env.prompt().answer(Prompt::Answer::Yes); // save a copy
    herds.env.prompt().answer(Prompt::Answer::No);  // the weighing cannot go into a file that is gone
    herds.go(Way::Exit);
    QCOMPARE(herds.env.prompt().messages(), (QStringList{gone, kQuestion}));
    QVERIFY(!app().dbMain);
    QVERIFY(!anyWindowShown());
    QCOMPARE(weighings(kept + QStringLiteral(".cav")), QStringList{"Bella 2.1"});
    QCOMPARE(QFileInfo(kept + QStringLiteral(".cav")).permissions() & 0x00FF, QFileDevice::Permissions());
}

// The Cavies copied over the open Rabbits file in place (its inode kept): the weighing typed for
// Bella is refused with the reason and lands in neither herd; the editor keeps it.
void tst_HerdEnds::anotherHerdCopiedOverTheFileTakesNoChange()
{
    Herds herds;
    QPointer<frmWeight> editor = herds.weightEditor(true);
    QFile from(herds.cavies);
    QVERIFY(from.open(QIODevice::ReadOnly));
    const QByteArray cavies = from.readAll();
    QFile over(herds.rabbits);
    QVERIFY(over.open(QIODevice::ReadWrite)); // cp writes into the same file
    QVERIFY(over.resize(0));
    QCOMPARE(over.write(cavies), cavies.size());
    over.close();

    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);

    QCOMPARE(herds.env.prompt().messages(),
             QStringList{QStringLiteral("Data file moved|The data file ") + herds.rabbits +
                         QStringLiteral(" no longer holds the herd that was opened here.\r\n\r\nAnother program put "
                                        "another file in its place while it was open here, so nothing was saved. "
                                        "Open the file again to see what it holds now.")});
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->txtWeight->text(), QStringLiteral("3.3"));
    QCOMPARE(weighings(herds.rabbits), QStringList{"Pip 0.9"});
    QCOMPARE(weighings(herds.cavies), QStringList{"Pip 0.9"});
}

QTEST_MAIN(tst_HerdEnds)
#include "tst_herdends.moc"
