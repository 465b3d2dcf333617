#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/ui/HerdWindows.h"
#include "core/ui/frmNewUser.h"
#include "exchange/ui/frmSQL.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmContacts.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/HealthPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmAddNotes.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmPictures.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "records/ui/mdiWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/StartScreenTiles.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QTest>
#include <functional>

// Every window belongs to the herd it was opened on: opening another herd, or closing the herd,
// first closes it, asking about what was typed; nothing of one herd lands in the other.

namespace {

struct Window {
    const char* name;
    // Opens the window on Bella, typing into it as a user does; the window.
    std::function<QWidget*()> open;
    bool typed; // the user typed into it: the question comes
};

void typeNotes(QWidget* box, const QString& text)
{
    QTest::keyClicks(box, text);
}

const QList<Window>& windows()
{
    static const QList<Window> list{
        {"weight", [] { ShowWeightEditor(); TypeInto(frmWeight::loaded()->txtWeight, QStringLiteral("3.3")); return frmWeight::loaded(); }, true},
        {"weighing opened from the Health page", // Update would write onto Pip's weighing, the same id
         [] {
             frmTree* main = frmTree::loaded();
             main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
             ClickRow(main->fmeHealth->lstWeight, 0);
             TypeInto(frmWeight::loaded()->txtWeight, QStringLiteral("3.3"));
             return frmWeight::loaded();
         },
         true},
        {"treatment",
         [] {
             ShowTreatmentEditor();
             TypeInto(frmVaccination::loaded()->cboVaccination, QStringLiteral("Wormer"));
             return frmVaccination::loaded();
         },
         true},
        {"notes", [] { ShowNotesEditor(); typeNotes(frmAddNotes::loaded()->txtNotes, QStringLiteral("Calm")); return frmAddNotes::loaded(); }, true},
        {"health notes", [] { ShowHealthEditor(); typeNotes(frmAddHealth::loaded()->txtHealth, QStringLiteral("Sneezes")); return frmAddHealth::loaded(); }, true},
        {"journal", [] { ShowJournalEditor(); typeNotes(frmAddJournal::loaded()->txtJournal, QStringLiteral("Weaned")); return frmAddJournal::loaded(); }, true},
        {"finance",
         [] {
             frmExpenditure* w = frmExpenditure::instance();
             w->show();
             TypeInto(w->txtExpenditure, QStringLiteral("Hay"));
             return w;
         },
         true},
        {"reminder",
         [] {
             frmReminder* w = frmReminder::instance();
             w->show();
             TypeInto(w->txtReminder, QStringLiteral("Worm the does"));
             return w;
         },
         true},
        {"contact",
         [] {
             frmContacts* w = frmContacts::instance();
             w->show();
             TypeInto(w->txtName, QStringLiteral("Ann"));
             return w;
         },
         true},
        {"show",
         [] {
             frmAddShow* w = frmAddShow::instance();
             w->show();
             TypeInto(w->cboShow, QStringLiteral("Spring Fair"));
             return w;
         },
         true},
        {"sale", [] { frmAddSold* w = ShowSaleEditor(); TypeInto(w->txtDateSold, QStringLiteral("01/05/2026")); return w; }, true},
        {"mating with its Make Individual Records",
         [] {
             ShowMatingEditor();
             frmAddBreed* w = frmAddBreed::loaded();
             TypeInto(w->txtSowNum, QStringLiteral("2"));
             return w;
         },
         true},
        {"animal editor",
         [] {
             ShowEditCurrentRecord();
             TypeInto(frmAdd::loaded()->cboColour, QStringLiteral("Sable"));
             return frmAdd::loaded();
         },
         true},
        {"weight, nothing typed", [] { ShowWeightEditor(); return frmWeight::loaded(); }, false},
        {"picture manager", [] { ShowPictureManager(QStringLiteral("Bella")); return frmPictures::loaded(); }, false},
        {"cage list", [] { ShowCageList(); return frmCage::loaded(); }, false},
        {"litter's weight graphs",
         [] {
             frmTree* main = frmTree::loaded();
             main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
             QTest::mouseClick(main->fmeHealth->cmdShowWeightGraph, Qt::LeftButton);
             return mdiWeight::loaded();
         },
         false},
        {"printable list", [] { ShowPrintList(); return frmList::loaded(); }, false},
        {"Run SQL", [] { ShowRepairWindow(); return frmSQL::loaded(); }, false},
        {"print designer",
         [] {
             readSystemPrinters = [] { return SystemPrinters{}; };
             ShowPrintDesigner();
             return frmPrint::loaded();
         },
         false},
    };
    return list;
}

// The editors that offer to add another record after a save, each opened with a whole record
// typed for Bella; the query that reads it back from the Rabbits.
struct AddAnotherEditor {
    const char* name;
    std::function<bool()> open;
    const char* stored;
    const char* value;
};

const QList<AddAnotherEditor>& addAnotherEditors()
{
    static const QList<AddAnotherEditor> list{
        {"animal editor",
         [] {
             ShowAddRecord();
             frmAdd* w = frmAdd::loaded();
             TypeInto(w->txtName, QStringLiteral("Coco"));
             w->cboSex->setCurrentIndex(2);
             return w->isVisible();
         },
         "SELECT name FROM tree WHERE name = 'Coco'", "Coco"},
        {"mating",
         [] {
             ShowMatingEditor();
             frmAddBreed* w = frmAddBreed::loaded();
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboFather, QStringLiteral("Rex"));
             TypeInto(w->cboMother, QStringLiteral("Bella"));
             TypeInto(w->txtMated, QStringLiteral("01/03/2026"));
             return w->isVisible();
         },
         "SELECT Boar || ' x ' || Sow FROM Breeding", "Rex x Bella"},
        {"sale",
         [] {
             frmAddSold* w = ShowSaleEditor();
             TypeInto(w->searchList, QStringLiteral("Bella"));
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboColour, QStringLiteral("Agouti"));
             TypeInto(w->txtDateSold, QStringLiteral("01/05/2026"));
             return w->isVisible();
         },
         "SELECT Offspring FROM soldstock", "Bella"},
        {"show",
         [] {
             frmAddShow* w = frmAddShow::instance();
             w->show();
             TypeInto(w->searchList, QStringLiteral("Bella"));
             TypeInto(w->cboShow, QStringLiteral("Spring Fair"));
             TypeInto(w->txtDate, QStringLiteral("01/05/2026"));
             return w->isVisible();
         },
         "SELECT name || ' ' || show FROM shows", "Bella Spring Fair"},
        {"finance",
         [] {
             frmExpenditure* w = frmExpenditure::instance();
             w->show();
             TypeInto(w->txtExpenditure, QStringLiteral("Hay"));
             TypeInto(w->txtAmount, QStringLiteral("12.50"));
             return w->isVisible();
         },
         "SELECT name || ' ' || amount FROM expenditure", "Bella 12.5"},
    };
    return list;
}

// The windows of the herd still on the screen, by name.
QStringList herdWindowsShown()
{
    QStringList shown;
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget* w : widgets) {
        if (w->isVisible() && w->property("brevalonForm").toBool() && !KeptAcrossHerds(w))
            shown << w->objectName();
    }
    return shown;
}

enum class Switch { OpenAnother, Close, Exit, MainCloseBox, StartCloseBox, Backup, CopyToFolder };

// Backup and Copy to folder copy the herd for a moment and keep it open.
bool leaves(Switch how)
{
    return how != Switch::Backup && how != Switch::CopyToFolder;
}

bool endsTheProgram(Switch how)
{
    return how == Switch::Exit || how == Switch::MainCloseBox || how == Switch::StartCloseBox;
}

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

// Two herds whose animals have the same ids: Bella (Rabbits) and Pip (Cavies) are both number 1.
struct TwoHerds {
    TwoHerds()
    {
        cavies = NewDataFile(QStringLiteral("Cavies"));
        AddStockAnimal("Pip", "female");
        app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, name, weight) VALUES ('2026-12-01', 'Pip', '0.9')"));
        CompleteSetup();
        CloseDatabase();
        rabbits = NewDataFile(QStringLiteral("Rabbits"));
        UseRabbitSettings();
        CompleteSetup();
        AddStockAnimal("Bella", "female", {{"dob", "2026-03-01"}});
        AddStockAnimal("Rex", "male", {{"dob", "2026-03-01"}});
        app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, name, weight) VALUES ('2026-12-01', 'Bella', '2.1')"));
        main = frmTree::instance();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(PickInResultList(main, QStringLiteral("Bella")));
        env.prompt().shown.clear();
    }
    ~TwoHerds()
    {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDatabase();
    }
    // What both files hold, read from the disk.
    QStringList contents() { return DataFileContents(rabbits) + DataFileContents(cavies); }

    void menu(const char* name) { main->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

    // Database > Open, then on the start screen a click on the Cavies tile, or the Rabbits tile's
    // pop-up menu and its Close; File > Exit; the close box of the main window or of the start
    // screen; Backup to the program's folder (the folder's view declined), or to another folder.
    void leave(Switch how)
    {
        switch (how) {
        case Switch::Exit:
            menu("mnuExit");
            break;
        case Switch::MainCloseBox:
            main->close(); // as the title bar's close box does
            break;
        case Switch::Backup:
            env.prompt().answer(Prompt::Answer::No);
            menu("mnuDefaultBackupFolder");
            break;
        case Switch::CopyToFolder: {
            ScriptedFileChooser& files = ScriptedFileChooser::install();
            QVERIFY(QDir().mkpath(copies()));
            files.answer(copies());
            menu("mnuCopyToOtherLocation");
            setFileChooser(nullptr);
            break;
        }
        case Switch::StartCloseBox:
            menu("mnuOpen");
            QVERIFY(frmOpenFile::isLoaded());
            frmOpenFile::loaded()->close();
            break;
        case Switch::OpenAnother:
        case Switch::Close:
            menu("mnuOpen");
            if (how == Switch::OpenAnother)
                UseHerdTile(QStringLiteral("Cavies"), false);
            else
                UseHerdTile(QStringLiteral("Rabbits"), true);
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString copies() const { return env.home() + QStringLiteral("/copies"); }

    // The copy Backup or Copy to folder made of the Rabbits.
    QString copyOfRabbits(Switch how) const
    {
        QDirIterator it(how == Switch::Backup ? app().dataFolder + QStringLiteral("DataBk") : copies(),
                        {QStringLiteral("Rabbits*.cav")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    TestEnv env;
    QString cavies;
    QString rabbits;
    frmTree* main = nullptr;
};

// Every way that leaves the herd, with its row's name.
QList<std::pair<Switch, const char*>> waysOut()
{
    return {
        {Switch::OpenAnother, "another herd opened"},
        {Switch::Close, "the herd closed on the start screen"},
        {Switch::Exit, "File > Exit"},
        {Switch::MainCloseBox, "the main window's close box"},
        {Switch::StartCloseBox, "the start screen's close box"},
    };
}

const QString kQuestion = QStringLiteral("Save changes?|Do you want to save changes to this record?");

} // namespace

class tst_HerdSwitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void windowsCloseBeforeTheHerdIsLeft_data();
    void windowsCloseBeforeTheHerdIsLeft();
    void cancelKeepsTheHerdAndTheText_data();
    void cancelKeepsTheHerdAndTheText();
    void otherDoorsAskFirst_data();
    void otherDoorsAskFirst();
    void yesSavesIntoTheHerdItWasOpenedOn();
    void aRefusedSaveKeepsTheHerd();
    void savedEditorsLeaveNoEditorForTheNextRecord_data();
    void savedEditorsLeaveNoEditorForTheNextRecord();
    void plainCloseLeavesNoEditorBehind();
    void queuedRefillOfAHerdLeftIsDropped();
    void runningStatementStopsWithItsHerd();
    void everyWayAsksAndStoresInItsOwnHerd_data();
    void everyWayAsksAndStoresInItsOwnHerd();
    void cancelKeepsTheProgramOpen_data();
    void cancelKeepsTheProgramOpen();
    void setupWizardAsksBeforeEveryWayOut_data();
    void setupWizardAsksBeforeEveryWayOut();
    void herdWhoseFolderWasRemovedIsNotLetGoWithoutAsking();
    void anotherHerdCopiedOverTheFileTakesNoChange();
};

void tst_HerdSwitch::windowsCloseBeforeTheHerdIsLeft_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("how");
    for (int i = 0; i < windows().size(); ++i) {
        QTest::addRow("%s, another herd opened", windows()[i].name) << i << int(Switch::OpenAnother);
        QTest::addRow("%s, the herd closed", windows()[i].name) << i << int(Switch::Close);
    }
}

// What was typed is dropped on No: neither herd changes, and the window is gone.
void tst_HerdSwitch::windowsCloseBeforeTheHerdIsLeft()
{
    QFETCH(int, window);
    QFETCH(int, how);
    TwoHerds herds;
    const Window& row = windows()[window];
    QWidget* w = row.open();
    QVERIFY(w && w->isVisible());
    const QStringList before = herds.contents();
    QPointer<QWidget> opened(w);
    herds.env.prompt().shown.clear();
    herds.env.prompt().answer(Prompt::Answer::No);

    herds.leave(Switch(how));

    QVERIFY2(!opened || !opened->isVisible(), "the window stayed open");
    QCOMPARE(herds.env.prompt().messages().contains(kQuestion), row.typed);
    if (Switch(how) == Switch::OpenAnother)
        QCOMPARE(app().dataFileName, herds.cavies);
    else
        QVERIFY(!app().dbMain);
    CloseDatabase();
    QCOMPARE(herds.contents(), before);
}

void tst_HerdSwitch::cancelKeepsTheHerdAndTheText_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("another herd opened") << int(Switch::OpenAnother);
    QTest::newRow("the herd closed") << int(Switch::Close);
}

// Cancel cancels the switch: the herd stays open, the editor keeps its text, nothing is written.
void tst_HerdSwitch::cancelKeepsTheHerdAndTheText()
{
    QFETCH(int, how);
    TwoHerds herds;
    ShowNotesEditor();
    typeNotes(frmAddNotes::loaded()->txtNotes, QStringLiteral("Calm"));
    const QStringList before = herds.contents();
    herds.env.prompt().answer(Prompt::Answer::Cancel);

    herds.leave(Switch(how));

    QCOMPARE(herds.env.prompt().messages(), QStringList{kQuestion});
    QVERIFY(app().dbMain);
    QCOMPARE(app().dataFileName, herds.rabbits);
    QVERIFY(app().currentAnimal);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    QVERIFY(frmAddNotes::isLoaded());
    QCOMPARE(frmAddNotes::loaded()->txtNotes->toPlainText(), QStringLiteral("Calm"));
    QCOMPARE(herds.contents(), before);
    // The herd still answers: a save goes into it.
    QTest::mouseClick(frmAddNotes::loaded()->cmdSaveNotes, Qt::LeftButton);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT notes FROM tree WHERE id = 1")), QStringList{"Calm"});
}

void tst_HerdSwitch::otherDoorsAskFirst_data()
{
    QTest::addColumn<QString>("door");
    QTest::addColumn<int>("answer");
    for (const char* door : {"New herd", "Restore over the open herd"}) {
        QTest::addRow("%s, No", door) << QString::fromLatin1(door) << int(Prompt::Answer::No);
        QTest::addRow("%s, Cancel", door) << QString::fromLatin1(door) << int(Prompt::Answer::Cancel);
    }
}

// Database > New and Restore from drive (the Cavies file restored over the open Rabbits) ask about
// the notes typed for Bella before the herd goes: No drops them and the door goes on; Cancel keeps
// the herd, the text, and makes no file.
void tst_HerdSwitch::otherDoorsAskFirst()
{
    QFETCH(QString, door);
    QFETCH(int, answer);
    TwoHerds herds;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    ShowNotesEditor();
    typeNotes(frmAddNotes::loaded()->txtNotes, QStringLiteral("Calm"));
    const QStringList caviesBefore = DataFileContents(herds.cavies);
    const QString goats = app().dataFolder + QStringLiteral("Goats.cav");
    herds.env.prompt().passOver = [](const Prompt::Box& box) { return box.title != QLatin1String("Save changes?"); };
    if (door == QLatin1String("New herd")) {
        herds.env.prompt().answerInput(QStringLiteral("Goats"));
        herds.env.prompt().answer(Prompt::Answer(answer));
        herds.main->findChild<QAction*>(QStringLiteral("mnuNewDatabase"))->trigger();
    } else {
        files.answer(herds.cavies);  // the backup
        files.answer(herds.rabbits); // the file it replaces
        herds.env.prompt().answer(Prompt::Answer(answer));
        herds.main->findChild<QAction*>(QStringLiteral("mnuRestoreFromHD"))->trigger();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(herds.env.prompt().messages(), QStringList{kQuestion});
    if (Prompt::Answer(answer) == Prompt::Answer::Cancel) {
        QCOMPARE(app().dataFileName, herds.rabbits);
        QVERIFY(app().dbMain);
        QVERIFY(frmAddNotes::isLoaded());
        QCOMPARE(frmAddNotes::loaded()->txtNotes->toPlainText(), QStringLiteral("Calm"));
        QVERIFY(!QFileInfo::exists(goats));
        QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"Bella", "Rex"}));
    } else {
        QVERIFY(!frmAddNotes::isLoaded());
        QCOMPARE(app().dataFileName, door == QLatin1String("New herd") ? goats : herds.rabbits);
        CloseDatabase();
        QVERIFY(OpenDataFile(herds.rabbits, app().dbMain));
        QCOMPARE(ColumnValues(QStringLiteral("SELECT count(*) FROM tree WHERE notes = 'Calm'")), QStringList{"0"});
    }
    CloseDatabase();
    QCOMPARE(DataFileContents(herds.cavies), caviesBefore);
    setFileChooser(nullptr);
}

// Yes stores the weighing for Bella in the Rabbits herd, before the Cavies open; Pip keeps 0.9.
void tst_HerdSwitch::yesSavesIntoTheHerdItWasOpenedOn()
{
    TwoHerds herds;
    ShowWeightEditor();
    TypeInto(frmWeight::loaded()->txtWeight, QStringLiteral("3.3"));
    herds.env.prompt().answer(Prompt::Answer::Yes);

    herds.leave(Switch::OpenAnother);

    QVERIFY(!frmWeight::isLoaded());
    QCOMPARE(app().dataFileName, herds.cavies);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ' ' || weight FROM weights ORDER BY id")),
             QStringList{"Pip 0.9"});
    CloseDatabase();
    QVERIFY(OpenDataFile(herds.rabbits, app().dbMain));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ' ' || weight FROM weights ORDER BY id")),
             (QStringList{"Bella 2.1", "Bella 3.3"}));
}

// Yes on a weighing the editor refuses: its own box says why, and the editor and the herd stay.
void tst_HerdSwitch::aRefusedSaveKeepsTheHerd()
{
    TwoHerds herds;
    ShowWeightEditor();
    TypeInto(frmWeight::loaded()->txtWeight, QStringLiteral("heavy"));
    herds.env.prompt().answer(Prompt::Answer::Yes);

    herds.leave(Switch::OpenAnother);

    const QStringList said = herds.env.prompt().messages();
    QCOMPARE(said.size(), 2);
    QCOMPARE(said.first(), kQuestion);
    QVERIFY(frmWeight::isLoaded());
    QCOMPARE(frmWeight::loaded()->txtWeight->text(), QStringLiteral("heavy"));
    QCOMPARE(app().dataFileName, herds.rabbits);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ' ' || weight FROM weights ORDER BY id")),
             QStringList{"Bella 2.1"});
}

void tst_HerdSwitch::savedEditorsLeaveNoEditorForTheNextRecord_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<int>("how");
    const QList<std::pair<Switch, const char*>> ways{
        {Switch::OpenAnother, "another herd opened"}, {Switch::Close, "the herd closed"}, {Switch::Exit, "File > Exit"}};
    for (int i = 0; i < addAnotherEditors().size(); ++i)
        for (const auto& [how, name] : ways)
            QTest::addRow("%s, %s", addAnotherEditors()[i].name, name) << i << int(how);
}

// An editor that offers to add another record after a save, with a whole record typed for Bella:
// Yes to "Save changes?" stores it once in the Rabbits as the herd is left, and no editor for a next
// record stays open (over the Cavies, where its Save would write a record of the Rabbits).
void tst_HerdSwitch::savedEditorsLeaveNoEditorForTheNextRecord()
{
    QFETCH(int, editor);
    QFETCH(int, how);
    const AddAnotherEditor& row = addAnotherEditors()[editor];
    TwoHerds herds;
    QVERIFY(row.open());
    const QStringList caviesBefore = DataFileContents(herds.cavies);
    herds.env.prompt().answer(Prompt::Answer::Yes); // save changes
    herds.env.prompt().answer(Prompt::Answer::Yes); // the default answer, should "add another" be asked

    herds.leave(Switch(how));

    QCOMPARE(herds.env.prompt().messages().first(), kQuestion);
    QCOMPARE(herdWindowsShown(), QStringList());
    if (Switch(how) == Switch::OpenAnother)
        QCOMPARE(app().dataFileName, herds.cavies);
    else
        QVERIFY(!app().dbMain);
    CloseDatabase();
    QCOMPARE(DataFileContents(herds.cavies), caviesBefore);
    QVERIFY(OpenDataFile(herds.rabbits, app().dbMain));
    QCOMPARE(ColumnValues(QString::fromLatin1(row.stored)), QStringList{QString::fromLatin1(row.value)});
}

// A plain Close with no other herd: the notes editor asks rather than dropping the text, and no
// editor is left to meet a closed herd.
void tst_HerdSwitch::plainCloseLeavesNoEditorBehind()
{
    TwoHerds herds;
    ShowNotesEditor();
    typeNotes(frmAddNotes::loaded()->txtNotes, QStringLiteral("Calm"));
    herds.env.prompt().answer(Prompt::Answer::Yes);

    herds.leave(Switch::Close);

    QVERIFY(!app().dbMain);
    QVERIFY(!frmAddNotes::isLoaded());
    QCOMPARE(herds.env.prompt().messages(), QStringList{kQuestion});
    QVERIFY(OpenDataFile(herds.rabbits, app().dbMain));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT notes FROM tree WHERE id = 1")), QStringList{"Calm"});
}

// A change announced just before the herd is left reaches the printable list after it: the list
// reads nothing from the herd opened meanwhile.
void tst_HerdSwitch::queuedRefillOfAHerdLeftIsDropped()
{
    TwoHerds herds;
    ShowPrintList();
    QPointer<frmList> list(frmList::loaded());
    const int rows = list->lstPrint->topLevelItemCount();
    appEvents().announceManyChanged(0);
    QVERIFY(LeaveHerd());
    QVERIFY(OpenDataFile(herds.cavies, app().dbMain));
    QCoreApplication::processEvents(); // the queued refill
    if (list)
        QCOMPARE(list->lstPrint->topLevelItemCount(), rows);
}

// A statement still running when another herd is opened is stopped with the window: it changes
// neither herd.
void tst_HerdSwitch::runningStatementStopsWithItsHerd()
{
    TwoHerds herds;
    herds.env.prompt().answer(Prompt::Answer::No); // no backup first
    herds.main->findChild<QAction*>(QStringLiteral("mnuReplace"))->trigger();
    frmSQL* w = frmSQL::loaded();
    QVERIFY(w);
    for (int i = 0; i < w->tabstripSQL->count(); ++i) {
        if (w->tabstripSQL->tabText(i) == QLatin1String("Run SQL"))
            QTest::mouseClick(w->tabstripSQL, Qt::LeftButton, {}, w->tabstripSQL->tabRect(i).center());
    }
    QTest::keyClicks(w->txtSQL, QStringLiteral("UPDATE tree SET cage = (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                               "SELECT x + 1 FROM c) SELECT max(x) FROM c)"));
    herds.env.prompt().answer(Prompt::Answer::No); // no backup first
    QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
    QVERIFY(w->runningSql());
    QTest::qWait(200);
    herds.env.prompt().shown.clear();

    herds.leave(Switch::OpenAnother);

    QVERIFY(!frmSQL::isLoaded());
    QCOMPARE(app().dataFileName, herds.cavies);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ':' || ifnull(cage, '') FROM tree")), QStringList{"Pip:"});
    CloseDatabase();
    QVERIFY(OpenDataFile(herds.rabbits, app().dbMain));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || ':' || ifnull(cage, '') FROM tree ORDER BY id")),
             (QStringList{"Bella:", "Rex:"}));
}

void tst_HerdSwitch::everyWayAsksAndStoresInItsOwnHerd_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("typed");
    QList<std::pair<Switch, const char*>> ways = waysOut();
    ways.append({Switch::Backup, "Backup, the herd's file moved away meanwhile"});
    ways.append({Switch::CopyToFolder, "Copy to a folder, the herd's file moved away meanwhile"});
    for (const auto& [how, name] : ways) {
        QTest::addRow("%s, weight typed", name) << int(how) << true;
        QTest::addRow("%s, nothing typed", name) << int(how) << false;
    }
}

// A way that leaves the herd asks about the typed weighing first, and Yes stores it in the Rabbits,
// never in the Cavies; a copy of a moment keeps the herd open with the editor and what was typed in
// it, copies the herd from its open connection though its file has gone, and says success only.
void tst_HerdSwitch::everyWayAsksAndStoresInItsOwnHerd()
{
    QFETCH(int, how);
    QFETCH(bool, typed);
    TwoHerds herds;
    ShowWeightEditor();
    QPointer<frmWeight> editor = frmWeight::loaded();
    QVERIFY(editor);
    if (typed)
        TypeInto(editor->txtWeight, QStringLiteral("3.3"));
    const QStringList caviesBefore = DataFileContents(herds.cavies);
    const QString away = herds.env.home() + QStringLiteral("/away.cav");
    if (!leaves(Switch(how)))
        QVERIFY(QFile::rename(herds.rabbits, away)); // another program moves it
    else if (typed)
        herds.env.prompt().answer(Prompt::Answer::Yes); // save changes
    herds.env.prompt().shown.clear();

    herds.leave(Switch(how));

    const QStringList said = herds.env.prompt().messages();
    QCOMPARE(DataFileContents(herds.cavies), caviesBefore);
    if (leaves(Switch(how))) {
        QCOMPARE(said.contains(kQuestion), typed);
        QVERIFY(!editor || !editor->isVisible());
        if (endsTheProgram(Switch(how))) {
            QVERIFY(!app().dbMain);
            QVERIFY(!anyWindowShown());
        }
        CloseDatabase();
        QCOMPARE(weighings(herds.rabbits), (typed ? QStringList{"Bella 2.1", "Bella 3.3"} : QStringList{"Bella 2.1"}));
        return;
    }
    // Nothing closed and nothing asked: one box, the copy's success.
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().section(QLatin1Char('|'), 0, 0),
             Switch(how) == Switch::Backup ? QStringLiteral("Backup successful") : QStringLiteral("Copy Successful"));
    QCOMPARE(app().dataFileName, herds.rabbits);
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->txtWeight->text(), typed ? QStringLiteral("3.3") : QString());
    QCOMPARE(weighings(herds.copyOfRabbits(Switch(how))), QStringList{"Bella 2.1"});
    // Put back, the file takes the editor's save.
    QVERIFY(QFile::rename(away, herds.rabbits));
    if (typed) {
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        QCOMPARE(weighings(herds.rabbits), (QStringList{"Bella 2.1", "Bella 3.3"}));
    }
}

void tst_HerdSwitch::cancelKeepsTheProgramOpen_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("File > Exit") << int(Switch::Exit);
    QTest::newRow("the main window's close box") << int(Switch::MainCloseBox);
    QTest::newRow("the start screen's close box") << int(Switch::StartCloseBox);
}

// Cancel on the question keeps every window, the herd and the typed text; the save still lands.
void tst_HerdSwitch::cancelKeepsTheProgramOpen()
{
    QFETCH(int, how);
    TwoHerds herds;
    ShowWeightEditor();
    QPointer<frmWeight> editor = frmWeight::loaded();
    TypeInto(editor->txtWeight, QStringLiteral("3.3"));
    herds.env.prompt().answer(Prompt::Answer::Cancel);

    herds.leave(Switch(how));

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

void tst_HerdSwitch::setupWizardAsksBeforeEveryWayOut_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("answer");
    const QList<std::pair<Switch, const char*>> ways = waysOut();
    const QList<std::pair<Prompt::Answer, const char*>> answers{
        {Prompt::Answer::Yes, "Yes"}, {Prompt::Answer::No, "No"}, {Prompt::Answer::Cancel, "Cancel"}};
    for (const auto& [how, name] : ways)
        for (const auto& [answer, said] : answers)
            QTest::addRow("%s, %s", name, said) << int(how) << int(answer);
}

// The set-up wizard stays open across a reopening of its own herd, but settings typed into it are
// never dropped unasked when its herd goes: Yes stores them in that herd (never in the next), No
// drops them, Cancel keeps the herd, the wizard and what was typed.
void tst_HerdSwitch::setupWizardAsksBeforeEveryWayOut()
{
    QFETCH(int, how);
    QFETCH(int, answer);
    TwoHerds herds;
    herds.menu("mnuUser");
    QPointer<frmNewUser> wizard = frmNewUser::loaded();
    QVERIFY(wizard && wizard->isVisible());
    TypeInto(wizard->txtStud, QStringLiteral("Mill End"));
    const QStringList caviesBefore = DataFileContents(herds.cavies);
    herds.env.prompt().answer(Prompt::Answer(answer));

    herds.leave(Switch(how));

    QCOMPARE(herds.env.prompt().messages(),
             QStringList{"Program Setup Wizard|Do you want to save your settings before closing the Program Setup Wizard?"});
    QCOMPARE(DataFileContents(herds.cavies), caviesBefore);
    if (Prompt::Answer(answer) == Prompt::Answer::Cancel) {
        QCOMPARE(app().dataFileName, herds.rabbits);
        QVERIFY(herds.main->isVisible());
        QVERIFY(wizard && wizard->isVisible());
        QCOMPARE(wizard->txtStud->text(), QStringLiteral("Mill End"));
        QCOMPARE(ColumnValues(QStringLiteral("SELECT ifnull(fldStud, '') FROM rozozodu")), QStringList{QString()});
        return;
    }
    QVERIFY(!wizard || !wizard->isVisible());
    if (endsTheProgram(Switch(how)))
        QVERIFY(!anyWindowShown());
    CloseDatabase();
    Database rabbits;
    QVERIFY(rabbits.openReadOnly(herds.rabbits));
    QCOMPARE(rabbits.scalar(QStringLiteral("SELECT ifnull(fldStud, '') FROM rozozodu")).toString(),
             Prompt::Answer(answer) == Prompt::Answer::Yes ? QStringLiteral("Mill End") : QString());
}

// The whole data folder removed in a shell while the herd is open: a backup still holds the herd,
// and Exit asks to save a copy first, then about the typed weighing; Cancel keeps everything.
void tst_HerdSwitch::herdWhoseFolderWasRemovedIsNotLetGoWithoutAsking()
{
    TwoHerds herds;
    ShowWeightEditor();
    QPointer<frmWeight> editor = frmWeight::loaded();
    TypeInto(editor->txtWeight, QStringLiteral("3.3"));
    QVERIFY(QDir(app().dataFolder).removeRecursively());
    const QString gone = QStringLiteral("Data file moved|The data file ") + herds.rabbits +
                         QStringLiteral(" is no longer on the disk. Save a copy before closing?");

    herds.leave(Switch::Backup);
    QCOMPARE(herds.env.prompt().messages(),
             QStringList{"Backup successful|The following database files have been backed up\r\n"
                         "in your program's DataBk folder:\r\nRabbits.cav\r\n\r\n"
                         "Would you like to view the results?"});
    QCOMPARE(weighings(herds.copyOfRabbits(Switch::Backup)), QStringList{"Bella 2.1"});

    herds.env.prompt().shown.clear();
    herds.env.prompt().answer(Prompt::Answer::Cancel);
    herds.leave(Switch::Exit);
    QCOMPARE(herds.env.prompt().messages(), QStringList{gone});
    QVERIFY(app().dbMain && editor && editor->isVisible());

    herds.env.prompt().shown.clear();
    const QString kept = herds.env.home() + QStringLiteral("/Kept");
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    files.answer(kept);
    herds.env.prompt().answer(Prompt::Answer::Yes); // save a copy
    herds.env.prompt().answer(Prompt::Answer::No);  // the weighing has no file to go into
    herds.leave(Switch::Exit);
    setFileChooser(nullptr);
    QCOMPARE(herds.env.prompt().messages(), (QStringList{gone, kQuestion}));
    QVERIFY(!app().dbMain);
    QVERIFY(!anyWindowShown());
    QCOMPARE(weighings(kept + QStringLiteral(".cav")), QStringList{"Bella 2.1"});
    QCOMPARE(QFileInfo(kept + QStringLiteral(".cav")).permissions() & 0x00FF, QFileDevice::Permissions());
}

// The Cavies copied over the open Rabbits file in place (its inode kept): the weighing typed for
// Bella is refused with the reason and lands in neither herd; the editor keeps it.
void tst_HerdSwitch::anotherHerdCopiedOverTheFileTakesNoChange()
{
    TwoHerds herds;
    ShowWeightEditor();
    QPointer<frmWeight> editor = frmWeight::loaded();
    TypeInto(editor->txtWeight, QStringLiteral("3.3"));
    QFile from(herds.cavies);
    QVERIFY(from.open(QIODevice::ReadOnly));
    const QByteArray cavies = from.readAll();
    QFile over(herds.rabbits);
    QVERIFY(over.open(QIODevice::ReadWrite)); // as cp writes into the file there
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

QTEST_MAIN(tst_HerdSwitch)
#include "tst_herdswitch.moc"
