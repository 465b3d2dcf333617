/*
 * Checks that editor windows which store an animal's name keep working when that animal is renamed
 * or deleted elsewhere while they are open. It also checks that the main window's pages and the
 * animal editor's entry points follow such changes. Two fixtures build a fresh data file: Herd
 * holds Bella and Rex without the main window, and MainHerd adds Mum and Kit and shows the main
 * window on Bella. The editors() and doors() tables describe each case: how to open the window,
 * how to store or act, and how to read back what was stored. The _data functions turn table
 * indexes into rows. Each test opens a window, changes the database from outside it, saves or
 * deletes, then compares the prompts shown and the rows its queries return.
 */
#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmExpenditure.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"
#include "breeding/ui/BirthsPage.h"
#include "core/ui/frmNewUser.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "records/PictureFiles.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/frmAddNotes.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmPictures.h"
#include "records/AnimalEditor.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PictureMenu.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

// Every editor that stores an animal's name, opened for Bella: while it is open Bella is renamed
// (or deleted) elsewhere, then the editor saves.

namespace {

// Unloads every window the tests can open, so each fixture starts and ends with none left from an
// earlier row.
void unloadWindows()
{
    frmWeight::unload();
    frmVaccination::unload();
    frmAddBreed::unload();
    frmAddSold::unload();
    frmAddShow::unload();
    frmExpenditure::unload();
    frmAddJournal::unload();
    frmAddNotes::unload();
    frmAddHealth::unload();
    frmPictures::unload();
    frmPrint::unload();
    frmCage::unload();
    frmAdd::unload();
    frmNewUser::unload();
    frmTree::unload();
    // Objects whose deletion is still posted are destroyed now, not at some later event loop turn,
    // so the next instance() or loaded() call cannot meet a window from the previous case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reduces a query's rows to one comparable string. A single row comes back as it is. Anything else
// comes back as the rows joined by '|' plus a count: {"Bella II","Rex"} gives "Bella II|Rex (2
// rows)", and an empty list gives " (0 rows)". A missing or doubled row therefore fails a
// comparison against a single expected value, and the failure shows why.
QString one(const QStringList& rows)
{
    return rows.size() == 1 ? rows.first() : rows.join(QLatin1Char('|')) + QStringLiteral(" (") +
                                                 QString::number(rows.size()) + QStringLiteral(" rows)");
}

// Takes the rows ColumnValues returns for the query and reduces them as above, so a COUNT(*) query
// yields its number as text, such as "0".
QString one(const QString& sql)
{
    return one(ColumnValues(sql));
}

// The animal names of the files in the picture folder, one for each file.
QString picturedAnimals()
{
    QStringList names;
    // The name is everything before the last '(' of the file name: "Bella Rose(0) [head].jpg"
    // gives "Bella Rose". A file with no '(' gives lastIndexOf -1, and left(-1) keeps the whole
    // file name.
    for (const QString& file : QDir(PictureFolder()).entryList(QDir::Files, QDir::Name))
        names << file.left(file.lastIndexOf(QLatin1Char('(')));
    // An empty or missing folder gives an empty string rather than " (0 rows)", which is what
    // deletedAnimalStoresNothing compares against.
    return names.isEmpty() ? QString() : one(names);
}

// The pedigree web pages in the html folder, by the animal names their file names carry.
QString htmlPages()
{
    QStringList names;
    for (const QString& file : QDir(app().dataFolder + QStringLiteral("html")).entryList({QStringLiteral("*.htm")}, QDir::Files))
        names << file.chopped(4).replace(QLatin1Char('_'), QLatin1Char(' '));
    return names.isEmpty() ? QString() : one(names);
}

// Fixture for the editor tests: a new data file with Bella (female) and Rex (male), Bella made
// current, and a scripted file chooser so picture steps get a path without a dialog.
struct Herd {
    Herd()
    {
        // The data file is created before anything else, since the animals added below are stored
        // in it.
        NewDataFile(QStringLiteral("Renames"));
        unloadWindows();
        UseRabbitSettings();
        app().currentUser->WeightMeasure = QStringLiteral("kilograms");
        AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"breed", "Lop"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"breed", "Lop"}, {"owner", -1}});
        // A fresh current animal set to Bella; the editors commented as opening on the current
        // animal take Bella from here.
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
        // Cases that use frmAdd set this themselves: false when adding Kit, true when editing
        // Bella's own record.
        app().editMode = false;
        // install() hands back the chooser now in use; keeping its address lets cases queue a path
        // with files->answer before the step that asks for a file.
        files = &ScriptedFileChooser::install();
        // The questions after a save ("add another?", the litter's name) take their default answers.
        env.prompt().passOver = [](const Prompt::Box& box) {
            // Boxes are matched by title or text; only the ones this returns true for are passed
            // over, and every other box is left to the test's own queued answers and message
            // checks.
            return box.text.startsWith(QLatin1String("Do you want to add another")) ||
                   box.title == QLatin1String("Add Record") || box.text.contains(QLatin1String("records created")) ||
                   box.title == QLatin1String("HTML Help");
        };
    }
    // Runs before the members are destroyed, so the windows are unloaded while env still exists.
    ~Herd()
    {
        unloadWindows();
        // Removes the scripted chooser so no later case inherits it; Herd never deletes the
        // chooser itself.
        setFileChooser(nullptr);
    }
    // A small JPEG picture outside the picture folder.
    QString photo()
    {
        // Written under the test home, so a file appears in the picture folder only when an editor
        // files a copy there. Each call rewrites the same file.
        const QString path = env.home() + QStringLiteral("/IMG_0001.jpg");
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path, "JPG");
        return path;
    }
    // Gives home() and the prompt recorder whose messages() the tests compare; it lives exactly as
    // long as the fixture.
    TestEnv env;
    ScriptedFileChooser* files = nullptr;
};

// One row of the editor table. store() calls act when it is set, otherwise it clicks the button
// save returns. storedOf() uses stored when it is set, otherwise it runs storedName as SQL. typed
// and typedText are checked only after a refused save.
struct Editor {
    // Both the data row tag and the key the title and placement tests look a case up by.
    const char* name;
    // Opens the editor for Bella as a user would fill it; the window.
    std::function<QWidget*(Herd&)> open;
    // The button that stores the row.
    std::function<QPushButton*(QWidget*)> save;
    // The animal name the stored row carries ("" when no row was stored): a query, or a function.
    const char* storedName;
    std::function<QString()> stored = {};
    // What the user typed, as the window shows it now; not checked when empty.
    std::function<QString(QWidget*)> typed = {};
    // Compared with typed(w) only when typed is set.
    const char* typedText = "";
    // In place of a button: what the user does to store (a menu's item).
    std::function<void(QWidget*)> act = {};
};

// The function form serves the picture and web page cases, whose result is a folder listing. The
// SQL form goes through one(), so a single row naming Bella Rose gives "Bella Rose" and no rows
// give " (0 rows)".
QString storedOf(const Editor& e)
{
    return e.stored ? e.stored() : one(QString::fromLatin1(e.storedName));
}

// Stores the way a user would. A row with neither act nor save set would call an empty
// std::function, which throws std::bad_function_call, so every row sets one of them.
void store(const Editor& e, QWidget* w)
{
    if (e.act)
        e.act(w);
    else
        QTest::mouseClick(e.save(w), Qt::LeftButton);
}

// Built once on first call and shared by all tests; rows are tagged by name, so reordering changes
// only the indexes.
const QList<Editor>& editors()
{
    static const QList<Editor> list{
        {"weight",
         [](Herd&) {
             // Opens on the current animal, Bella. After a refused save, typed() must still read
             // the weight entered here.
             ShowWeightEditor();
             frmWeight* w = frmWeight::loaded();
             TypeInto(w->txtWeight, QStringLiteral("2.5"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmWeight*>(w)->cmdSave; },
         "SELECT name FROM weights", {},
         [](QWidget* w) { return static_cast<frmWeight*>(w)->txtWeight->text(); }, "2.5"},
        {"treatment",
         [](Herd&) {
             ShowTreatmentEditor();
             auto* w = frmVaccination::loaded();
             TypeInto(w->txtVacsDate, QStringLiteral("01/05/2026"));
             TypeInto(w->cboVaccination, QStringLiteral("Wormer"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmVaccination*>(w)->cmdSave; },
         "SELECT name FROM vaccinations", {},
         [](QWidget* w) { return static_cast<frmVaccination*>(w)->cboVaccination->currentText(); }, "Wormer"},
        {"mating",
         [](Herd&) {
             // Mother Bella, father Rex; the check reads the Sow column, which must carry the
             // mother's present name.
             ShowMatingEditor();
             auto* w = frmAddBreed::loaded();
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboFather, QStringLiteral("Rex"));
             TypeInto(w->cboMother, QStringLiteral("Bella"));
             TypeInto(w->txtMated, QStringLiteral("01/03/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdSave; },
         "SELECT Sow FROM Breeding"},
        {"litter",
         [](Herd& herd) {
             // The litter name is queued before the editor opens, so the input asked for during
             // cmdMakeLitter gets "Spring litter".
             herd.env.prompt().answerInput(QStringLiteral("Spring litter"));
             ShowMatingEditor();
             auto* w = frmAddBreed::loaded();
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboFather, QStringLiteral("Rex"));
             TypeInto(w->cboMother, QStringLiteral("Bella"));
             TypeInto(w->TxtBorn, QStringLiteral("01/04/2026"));
             // The check matches every animal whose name starts with the litter name; one() passes
             // only if exactly one such row has pd Bella Rose.
             TypeInto(w->txtSowNum, QStringLiteral("1"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdMakeLitter; },
         "SELECT pd FROM tree WHERE name LIKE 'Spring litter%'"},
        {"sale",
         [](Herd&) {
             // ShowSaleEditor returns the window itself. The animal is picked through the search
             // list, as a user pick would set it.
             frmAddSold* w = ShowSaleEditor();
             TypeInto(w->searchList, QStringLiteral("Bella"));
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboColour, QStringLiteral("Agouti"));
             TypeInto(w->txtDateSold, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddSold*>(w)->cmdSave; },
         "SELECT Offspring FROM soldstock"},
        {"show result",
         [](Herd&) {
             // Shown directly, with no Show helper; the test's visibility check relies on this
             // show().
             frmAddShow* w = frmAddShow::instance();
             w->show();
             TypeInto(w->searchList, QStringLiteral("Bella"));
             TypeInto(w->cboShow, QStringLiteral("Spring Fair"));
             TypeInto(w->txtDate, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddShow*>(w)->cmdSave; },
         "SELECT name FROM shows", {},
         [](QWidget* w) { return static_cast<frmAddShow*>(w)->cboShow->currentText(); }, "Spring Fair"},
        {"finance row", // the editor opens on the current animal
         [](Herd&) {
             // Nothing names the animal here, yet the stored row's name column must read Bella
             // Rose after the rename.
             frmExpenditure* w = frmExpenditure::instance();
             w->show();
             TypeInto(w->txtExpenditure, QStringLiteral("Hay"));
             TypeInto(w->txtAmount, QStringLiteral("5"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmExpenditure*>(w)->cmdSave; },
         "SELECT name FROM expenditure", {},
         [](QWidget* w) { return static_cast<frmExpenditure*>(w)->txtExpenditure->text(); }, "Hay"},
        {"journal", // kept by id: only the log names the animal
         [](Herd&) {
             ShowJournalEditor();
             auto* w = frmAddJournal::loaded();
             // The check joins journal.nameId to tree.id, so it reports whatever name the tree row
             // has when the check runs, and nothing once that row is gone.
             QTest::keyClicks(w->txtJournal, QStringLiteral("Weaned"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddJournal*>(w)->cmdSave; },
         "SELECT t.name FROM journal j JOIN tree t ON t.id = j.nameId", {},
         [](QWidget* w) { return static_cast<frmAddJournal*>(w)->txtJournal->toPlainText(); }, "Weaned"},
        {"animal's dam",
         [](Herd&) {
             // Edit mode off makes frmAdd add a new animal, Kit. Kit's pd, read by the check, must
             // follow Bella's rename.
             app().editMode = false;
             frmAdd* w = frmAdd::instance();
             w->show();
             TypeInto(w->txtName, QStringLiteral("Kit"));
             w->cboSex->setCurrentIndex(1);
             w->cboMother->setEditText(QStringLiteral("Bella")); // as a pick from the list sets it
             return w;
         },
         [](QWidget* w) { return static_cast<frmAdd*>(w)->cmdSave; },
         "SELECT pd FROM tree WHERE name = 'Kit'"},
        {"animal editor", // the record itself, opened on the current animal
         [](Herd&) {
             // Edit mode on opens frmAdd on Bella's record. The typed colour is how both the
             // rename check and the delete check find that record was saved.
             app().editMode = true;
             frmAdd* w = frmAdd::instance();
             w->show();
             TypeInto(w->cboColour, QStringLiteral("Sable"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAdd*>(w)->cmdSave; },
         "SELECT name FROM tree WHERE colour = 'Sable'", {},
         [](QWidget* w) { return static_cast<frmAdd*>(w)->cboColour->currentText(); }, "Sable"},
        {"notes",
         [](Herd&) {
             ShowNotesEditor();
             auto* w = frmAddNotes::loaded();
             QTest::keyClicks(w->txtNotes, QStringLiteral("Best in show"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddNotes*>(w)->cmdSaveNotes; },
         "SELECT name FROM tree WHERE notes = 'Best in show'", {},
         [](QWidget* w) { return static_cast<frmAddNotes*>(w)->txtNotes->toPlainText(); }, "Best in show"},
        {"health notes",
         [](Herd&) {
             ShowHealthEditor();
             auto* w = frmAddHealth::loaded();
             QTest::keyClicks(w->txtHealth, QStringLiteral("Sneezes"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddHealth*>(w)->cmdSave; },
         "SELECT name FROM tree WHERE health = 'Sneezes'", {},
         [](QWidget* w) { return static_cast<frmAddHealth*>(w)->txtHealth->toPlainText(); }, "Sneezes"},
        {"picture manager", // a picture is filed under the animal's name
         [](Herd& herd) {
             // The queued photo is taken when cmdPicture asks for a file. The check lists the
             // picture folder, so a file named under Bella Rose is a pass.
             ShowPictureManager(QStringLiteral("Bella"));
             herd.files->answer(herd.photo()); // the label's question is cancelled: no label
             return frmPictures::loaded();
         },
         [](QWidget* w) { return static_cast<frmPictures*>(w)->cmdPicture; }, "", picturedAnimals},
        {"Individual page pictures", // the page of the current animal
         [](Herd& herd) -> QWidget* {
             // A null from ShowRecordPage becomes a null widget here, which the test's visibility
             // check turns into a failure rather than a crash.
             frmTree* main = ShowRecordPage(QStringLiteral("Individual"), {QStringLiteral("Bella"), QStringLiteral("Rex")});
             herd.files->answer(herd.photo());
             return main ? main->fmeIndividual : nullptr;
         },
         {}, "", picturedAnimals, {}, "",
         [](QWidget* w) { PickPictureMenuItem(static_cast<IndividualPage*>(w), 1, QStringLiteral("Add / Change")); }},
        {"pedigree web page", // the export of the animal the main window shows
         [](Herd&) -> QWidget* {
             // The main window itself is the widget. act triggers its mnuExportHTML action by
             // object name, and the check lists the html folder.
             return ShowRecordPage(QStringLiteral("Individual"), {QStringLiteral("Bella"), QStringLiteral("Rex")});
         },
         {}, "", htmlPages, {}, "",
         [](QWidget* w) { w->findChild<QAction*>(QStringLiteral("mnuExportHTML"))->trigger(); }},
        {"print designer's picture", // opens the picture manager of the animal printed
         [](Herd& herd) -> QWidget* {
             // System printers are replaced by an empty list, so opening the designer queries no
             // real printer.
             readSystemPrinters = [] { return SystemPrinters{}; };
             ShowPrintDesigner();
             frmPrint* w = frmPrint::loaded();
             QSignalSpy drawn(w, &frmPrint::previewDrawn);
             // If the first preview is not drawn within two seconds, the case gets null and fails
             // its visibility check.
             if (!w || !drawn.wait(2000))
                 return nullptr;
             w->mnuPictureAndLogo->trigger();
             herd.files->answer(herd.photo());
             return w;
         },
         {}, "", picturedAnimals, {}, "",
         [](QWidget* w) {
             // cmdAddPhoto may open a picture manager; when one is loaded, its cmdPicture files
             // the queued photo.
             QTest::mouseClick(static_cast<frmPrint*>(w)->cmdAddPhoto, Qt::LeftButton);
             if (frmPictures::isLoaded())
                 QTest::mouseClick(frmPictures::loaded()->cmdPicture, Qt::LeftButton);
         }},
    };
    return list;
}

// What the animal editor's save does elsewhere: every table follows the new name.
void renameElsewhere(const QString& from, const QString& to)
{
    // A separate Animal loaded by name, so the open editor's own copy of the record is left as it
    // was. dbName is kept in step with name through EncodeQuote.
    Animal record;
    // A failing QVERIFY here returns from this helper only, not from the calling test.
    QVERIFY(record.SetCurrentAnimal(from));
    record.name = to;
    record.dbName = EncodeQuote(to);
    QVERIFY(SaveEditedAnimal(record, true, from, NameCarry::Rename));
}

// The main window on Bella (sire Rex, dam Mum, in cage 07), whose kit was born here: each door
// opens the animal editor on another animal than the current one.
struct MainHerd {
    // Unlike Herd, this fixture completes setup and shows the main window, since the doors start
    // from its pages and lists.
    MainHerd()
    {
        NewDataFile(QStringLiteral("Doors"));
        CompleteSetup();
        unloadWindows();
        UseRabbitSettings();
        // Bella's parents are Rex and Mum. Mum is the only animal given a cage, for the cage list
        // door. Kit is born of Rex and Bella, for the Births page and Family Tree cases.
        AddStockAnimal("Bella", "female", {{"ps", "Rex"}, {"pd", "Mum"}});
        AddStockAnimal("Rex", "male");
        AddStockAnimal("Mum", "female", {{"cage", "07"}});
        AddStockAnimal("Kit", "male", {{"dob", "2026-03-01"}, {"ps", "Rex"}, {"pd", "Bella"}});
        window = frmTree::instance();
        window->show();
        // A window that is never exposed only warns here; the clicks that follow then fail on
        // their own.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not shown");
        // Picking Bella makes her the current animal, which the tests assert before opening
        // anything.
        PickInResultList(window, QStringLiteral("Bella"));
        // Prompts raised while building the herd are forgotten, so each test compares only its
        // own.
        env.prompt().shown.clear();
    }
    ~MainHerd() { unloadWindows(); }
    // Switches tab by setting the index directly, unlike clickTab, which clicks the tab bar and
    // checks the selected key.
    void showPage(const char* key) { window->TabStrip1->setCurrentIndex(TabIndexOfKey(QString::fromLatin1(key))); }
    TestEnv env;
    frmTree* window = nullptr;
};

// One way into the animal editor, run by deleteRemovesTheAnimalShown under three histories.
struct Door {
    const char* name;
    const char* animal; // the animal the editor is opened on
    std::function<void(MainHerd&)> open;
    const char* current = "Bella"; // the animal the main window shows then
};

// Static like editors(); the six doors times three histories give eighteen rows.
const QList<Door>& doors()
{
    static const QList<Door> list{
        {"Edit Current Record", "Bella", [](MainHerd&) { ShowEditCurrentRecord(); }},
        {"Family Tree box",
         "Mum",
         [](MainHerd& herd) {
             herd.showPage("Family Tree");
             pedigree* v = herd.window->fmeTree->pedigree1;
             // A double click on the dam's box in Bella's chart opens the editor on Mum.
             QTest::mouseDClick(v->chartCanvas, Qt::LeftButton, {}, v->boxRect(2).center()); // the dam
         }},
        {"cage list",
         "Mum",
         [](MainHerd&) {
             ShowCageList();
             QListWidget* list = frmCage::loaded()->lstCage;
             // item(0) is expected to be Mum, the only animal with a cage.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
         }},
        {"Births page",
         "Kit",
         [](MainHerd& herd) {
             herd.showPage("Births");
             // Yes is queued before the double click so the edit question finds its answer.
             herd.env.prompt().answer(Prompt::Answer::Yes); // "Do you want to Edit the record for Kit?"
             QTreeWidget* list = herd.window->fmeLitters->lstLitters;
             const QRect r = list->visualItemRect(list->topLevelItem(0));
             // A single click selects the row first, then the double click opens it.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
             // The edit question is cleared so the test's empty-messages check sees nothing from
             // opening.
             herd.env.prompt().shown.clear();
         }},
        {"the editor's own list",
         "Mum",
         [](MainHerd&) {
             ShowEditCurrentRecord();
             SelfFillingComboBox* box = frmAdd::loaded()->searchList;
             // The popup is opened and Mum chosen with Return, so the editor moves from Bella to
             // Mum within itself.
             box->showPopup();
             QAbstractItemView* view = box->view();
             const int row = box->findText(QStringLiteral("Mum"));
             // A failed check returns from this lambda only.
             QVERIFY(row >= 0);
             view->setCurrentIndex(view->model()->index(row, 0));
             QTest::keyClick(view, Qt::Key_Return);
         }},
        {"another animal chosen in the main window",
         "Bella",
         [](MainHerd& herd) {
             // The editor stays on Bella while the main window moves to Rex, which is why this
             // door's current is Rex.
             ShowEditCurrentRecord();
             QListWidget* list = herd.window->searchList;
             const auto found = list->findItems(QStringLiteral("Rex"), Qt::MatchExactly);
             QVERIFY(!found.isEmpty());
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
             QCOMPARE(app().currentAnimal->name, QStringLiteral("Rex"));
         },
         "Rex"},
    };
    return list;
}

} // namespace

class tst_OpenEditors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all cases: UI hooks are installed, and native user-scope settings are
    // pointed into a temporary folder, so no case reads or writes the user's real settings.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void rowLandsOnTheRenamedAnimal_data();
    void rowLandsOnTheRenamedAnimal();
    // Same rows as the rename test: each editor by index.
    void deletedAnimalStoresNothing_data() { rowLandsOnTheRenamedAnimal_data(); }
    void deletedAnimalStoresNothing();
    void titleFollowsTheRenameWhenComeBackTo_data();
    void titleFollowsTheRenameWhenComeBackTo();
    void deleteRemovesTheAnimalShown_data();
    void deleteRemovesTheAnimalShown();
    void typedNameRenamesFromThePresentName();
    void individualPagePicturesFollowARename_data();
    void individualPagePicturesFollowARename();
    void mainWindowPagesFollowTheCurrentAnimal_data();
    void mainWindowPagesFollowTheCurrentAnimal();
    void familyTreeFollowsAParentRenamedFromTheChart();
    void editorsOpenOverTheMainWindow_data();
    void editorsOpenOverTheMainWindow();

private:
    // Removed together with its contents when the test object is destroyed.
    QTemporaryDir m_settings;
};

void tst_OpenEditors::rowLandsOnTheRenamedAnimal_data()
{
    QTest::addColumn<int>("editor");
    for (int i = 0; i < editors().size(); ++i)
        QTest::newRow(editors()[i].name) << i;
}

// Opens each editor on Bella, renames Bella to Bella Rose through a separate Animal, then stores.
// No message may appear, and the stored row must carry the new name.
void tst_OpenEditors::rowLandsOnTheRenamedAnimal()
{
    QFETCH(int, editor);
    const Editor& e = editors()[editor];
    Herd herd;
    QWidget* w = e.open(herd);
    QVERIFY(w && w->isVisible());
    renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
    // Prompts from opening are cleared, so the message check covers only the store.
    herd.env.prompt().shown.clear();
    store(e, w);
    QCOMPARE(herd.env.prompt().messages(), QStringList{});
    QCOMPARE(storedOf(e), QStringLiteral("Bella Rose"));
}

void tst_OpenEditors::deletedAnimalStoresNothing()
{
    QFETCH(int, editor);
    const Editor& e = editors()[editor];
    Herd herd;
    QWidget* w = e.open(herd);
    QVERIFY(w && w->isVisible());
    // Raw SQL removes only the tree row, so the editor finds out only when it stores.
    app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'Bella'"));
    herd.env.prompt().shown.clear();
    store(e, w);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Not saved|Bella is no longer in this herd book: it was deleted while this window was open. "
                         "Nothing was saved; choose another animal or close the window."});
    QVERIFY(w->isVisible()); // with what was typed
    if (e.typed)
        QCOMPARE(e.typed(w), QString::fromUtf8(e.typedText));
    // One list covers every kind of editor: whichever row ran, the editor tables must be empty,
    // the tree must hold only Rex, and the picture and html folders must be empty.
    for (const char* table : {"weights", "vaccinations", "Breeding", "soldstock", "shows", "expenditure", "journal"})
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), QStringLiteral("0"));
    QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM tree")), QStringLiteral("1"));
    QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM tree WHERE notes <> '' OR health <> '' OR colour = 'Sable'")),
             QStringLiteral("0"));
    QCOMPARE(picturedAnimals(), QString());
    QCOMPARE(htmlPages(), QString());
}

void tst_OpenEditors::titleFollowsTheRenameWhenComeBackTo_data()
{
    QTest::addColumn<QString>("editor");
    // An empty title or directions value means that part is not checked.
    QTest::addColumn<QString>("title");      // the caption before the name; "" when it shows none
    QTest::addColumn<QString>("directions"); // the label that names the animal; "" when none
    QTest::newRow("weight") << "weight" << "New Weight - " << "";
    QTest::newRow("journal") << "journal" << "New Journal Entry - " << "lblAddJournalDirections";
    QTest::newRow("notes") << "notes" << "" << "lblAddNotesDirections";
    QTest::newRow("health notes") << "health notes" << "" << "lblAddHealthDirections";
}

void tst_OpenEditors::titleFollowsTheRenameWhenComeBackTo()
{
    QFETCH(QString, editor);
    QFETCH(QString, title);
    QFETCH(QString, directions);
    const auto e = std::find_if(editors().cbegin(), editors().cend(),
                                [&](const Editor& each) { return editor == QLatin1String(each.name); });
    QVERIFY(e != editors().cend());
    Herd herd;
    QWidget* w = e->open(herd);
    QVERIFY(w && w->isVisible());
    // Holds when the title, if one is expected, is the caption plus the name, and when the named
    // label contains the name with " to " before it and a space after it, as in "... to Bella Rose
    // ...".
    const auto names = [&](const QString& name) {
        if (!title.isEmpty() && w->windowTitle() != title + name)
            return false;
        const QLabel* label = directions.isEmpty() ? nullptr : w->findChild<QLabel*>(directions);
        return directions.isEmpty() || (label && label->text().contains(QStringLiteral(" to ") + name + QLatin1Char(' ')));
    };
    // Each change happens while another window is active, and the name is checked after the editor
    // becomes active again, since that return is where the refresh under test takes place.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(names(QStringLiteral("Bella")));

    // Another window takes the user while Bella is renamed there; back in the editor, it says so.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(names(QStringLiteral("Bella Rose")));

    // Deleted meanwhile: the name stays until Save says what happened.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'Bella Rose'"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(names(QStringLiteral("Bella Rose")));
    QCOMPARE(herd.env.prompt().messages(), QStringList{});
}

// Crosses each door with three histories, tagged as in "cage list, renamed".
void tst_OpenEditors::deleteRemovesTheAnimalShown_data()
{
    QTest::addColumn<int>("door");
    QTest::addColumn<QString>("meanwhile"); // what happened to that animal elsewhere while the editor was open
    for (int i = 0; i < doors().size(); ++i) {
        for (const char* meanwhile : {"nothing", "renamed", "deleted"})
            QTest::addRow("%s, %s", doors()[i].name, meanwhile) << i << QString::fromLatin1(meanwhile);
    }
}

void tst_OpenEditors::deleteRemovesTheAnimalShown()
{
    QFETCH(int, door);
    QFETCH(QString, meanwhile);
    const Door& d = doors()[door];
    MainHerd herd;
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    d.open(herd);
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor && editor->isVisible());
    // The editor must open on the door's animal, which need not be the current one.
    QCOMPARE(editor->searchList->currentText(), QString::fromLatin1(d.animal));
    QCOMPARE(herd.env.prompt().messages(), QStringList{});

    // name tracks the present name of the door's animal: "Mum" becomes "Mum Rose" after the
    // rename.
    QString name = QString::fromLatin1(d.animal);
    if (meanwhile == QLatin1String("renamed")) {
        renameElsewhere(name, name + QStringLiteral(" Rose"));
        name += QStringLiteral(" Rose");
    } else if (meanwhile == QLatin1String("deleted")) {
        app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = ?"), {name});
    }
    // Counted after the change, so a refused delete leaves the count equal and a delete takes
    // exactly one off.
    const QString left = one(QStringLiteral("SELECT COUNT(*) FROM tree"));
    // Yes is queued for the confirmation that Delete asks.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(editor->cmdDelete, Qt::LeftButton);
    // Destroys the closed editor now, so isLoaded() reports whether it was really closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (meanwhile == QLatin1String("deleted")) {
        QCOMPARE(herd.env.prompt().messages(),
                 QStringList{"Not saved|" + name + " is no longer in this herd book: it was deleted while this window "
                             "was open. Nothing was saved; choose another animal or close the window."});
        QVERIFY(frmAdd::isLoaded() && editor->isVisible());
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM tree")), left);
        return;
    }
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete Record?|Are you sure you want to permanently remove " + name + " from the database?"});
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(one("SELECT COUNT(*) FROM tree WHERE name = '" + name + "'"), QStringLiteral("0"));
    QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM tree")), QString::number(left.toInt() - 1));
    // Every other animal stays, and the main window shows its own animal again.
    const QString current = QString::fromLatin1(d.current);
    // When the deleted animal was the current one (Bella, or Bella Rose) there is nothing left to
    // compare. Otherwise, for example when "Mum Rose" is deleted, Bella must still exist, be
    // current and be listed.
    if (!name.startsWith(current)) {
        QCOMPARE(one("SELECT COUNT(*) FROM tree WHERE name = '" + current + "'"), QStringLiteral("1"));
        QCOMPARE(app().currentAnimal->name, current);
        QVERIFY(!herd.window->searchList->findItems(current, Qt::MatchExactly).isEmpty());
    }
}

// The name is typed as Bella II before Bella is renamed elsewhere to Bella Rose. The save must
// rename from the present name, and only Bella II and Rex may remain.
void tst_OpenEditors::typedNameRenamesFromThePresentName()
{
    Herd herd;
    app().editMode = true;
    frmAdd* w = frmAdd::instance();
    w->show();
    TypeInto(w->searchList, QStringLiteral("Bella II"));
    renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
    herd.env.prompt().shown.clear();
    // Ok is queued for the Replace Record question.
    herd.env.prompt().answer(Prompt::Answer::Ok);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Replace Record?|Are you sure you want to rename Bella Rose to Bella II?"});
    // Two rows are expected, so a leftover Bella Rose would show as a third row in the joined
    // string.
    QCOMPARE(one(QStringLiteral("SELECT name FROM tree ORDER BY name")), QStringLiteral("Bella II|Rex (2 rows)"));
}

void tst_OpenEditors::individualPagePicturesFollowARename_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("Delete") << "Delete" << QStringList{"Bella Rose(0) [head].jpg"};
    // Swap exchanges the tags: (0) head and (3) side become (0) side and (3) head; Delete leaves
    // only the (0) head file.
    QTest::newRow("Swap") << "Swap with pedigree picture"
                          << QStringList{"Bella Rose(0) [side].jpg", "Bella Rose(3) [head].jpg"};
}

void tst_OpenEditors::individualPagePicturesFollowARename()
{
    QFETCH(QString, item);
    QFETCH(QStringList, files);
    Herd herd;
    // Creates the folder if it is missing so the copies can land.
    QDir().mkpath(PictureFolder());
    QFile::copy(herd.photo(), PictureFolder() + QStringLiteral("Bella(0) [head].jpg"));
    QFile::copy(herd.photo(), PictureFolder() + QStringLiteral("Bella(3) [side].jpg"));
    frmTree* main = ShowRecordPage(QStringLiteral("Individual"), {QStringLiteral("Bella"), QStringLiteral("Rex")});
    QVERIFY(main);
    // Renamed elsewhere: the files went along, the page still shows the name it read.
    renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
    // Both files must already carry the new name, compared in name order.
    QCOMPARE(QDir(PictureFolder()).entryList(QDir::Files, QDir::Name),
             (QStringList{"Bella Rose(0) [head].jpg", "Bella Rose(3) [side].jpg"}));
    PickPictureMenuItem(main->fmeIndividual, 4, item);
    QCOMPARE(QDir(PictureFolder()).entryList(QDir::Files, QDir::Name), files);
    // Neither menu action may raise a message.
    QCOMPARE(herd.env.prompt().messages(), QStringList{});
}

namespace {

// Clicks the tab's centre on the bar as a user would, then checks that the bar selected that key's
// tab. A failure returns from this helper only.
void clickTab(frmTree* w, const QString& key)
{
    const int index = TabIndexOfKey(key);
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(index).center());
    QCOMPARE(w->selectedTabKey(), key);
}

// Text of the first selected item, or an empty string when nothing is selected, as the deletion
// cases expect.
QString selectedRow(const QListWidget* list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace

// Every page of the main window that shows the current animal, with Bella current: Bella is renamed
// or deleted in another window, then the user comes back to the page and to the result list.
void tst_OpenEditors::mainWindowPagesFollowTheCurrentAnimal_data()
{
    // Ten pages by two changes by two ways give forty rows, tagged as in "Journal, deleted
    // elsewhere".
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("inEditor"); // through the animal editor, else by another window's save
    for (const char* page : {"Individual", "Journal", "Health", "Family Tree", "Descendants", "Breeding", "Births",
                             "Sold Stock", "Shows", "Finance"}) {
        for (const char* change : {"renamed", "deleted"}) {
            for (const bool inEditor : {true, false})
                QTest::addRow("%s, %s %s", page, change, inEditor ? "in the editor" : "elsewhere")
                    << QString::fromLatin1(page) << QString::fromLatin1(change) << inEditor;
        }
    }
}

void tst_OpenEditors::mainWindowPagesFollowTheCurrentAnimal()
{
    QFETCH(QString, page);
    QFETCH(QString, change);
    QFETCH(bool, inEditor);
    MainHerd herd;
    frmTree* w = herd.window;
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    clickTab(w, page);
    // Clicking the tab must not change the current animal.
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));

    const bool renamed = change == QLatin1String("renamed");
    if (inEditor) {
        ShowEditCurrentRecord();
        frmAdd* editor = frmAdd::loaded();
        QVERIFY(editor && editor->isVisible());
        if (renamed) {
            TypeInto(editor->searchList, QStringLiteral("Bella Rose"));
            // The rename goes through the editor's search list and its Save, so the editor's own
            // rename path runs.
            herd.env.prompt().answer(Prompt::Answer::Ok); // "Are you sure you want to rename Bella to Bella Rose?"
            QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
        } else {
            // Yes is queued for the delete confirmation.
            herd.env.prompt().answer(Prompt::Answer::Yes);
            QTest::mouseClick(editor->cmdDelete, Qt::LeftButton);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmAdd::isLoaded());
    } else if (renamed) {
        renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
    } else {
        // The app's own Animal::Delete on a separate record stands for another window's delete.
        Animal doomed;
        QVERIFY(doomed.SetCurrentAnimal(QStringLiteral("Bella")));
        doomed.Delete();
    }
    // In every row no record named Bella is left before the main window catches up.
    QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Bella'")), QStringLiteral("0"));
    QCoreApplication::processEvents(); // the main window hears of it
    herd.env.prompt().shown.clear();

    // The result list shows the present name, selected. After a deletion the animal is gone from
    // it: the editor's Delete moves on to the next entry, another window's leaves none selected.
    QListWidget* list = w->searchList;
    QVERIFY2(!ListTexts(list).contains(QStringLiteral("Bella")), qPrintable(ListTexts(list).join(QLatin1Char('|'))));
    QCOMPARE(ListTexts(list).contains(QStringLiteral("Bella Rose")), renamed);
    const QString present = renamed ? QStringLiteral("Bella Rose") : inEditor ? QStringLiteral("Kit") : QString();
    QCOMPARE(selectedRow(list), present);

    // The page, shown again by a click on its tab, shows the animal under its present name, or none.
    const int index = TabIndexOfKey(page);
    QCOMPARE(app().currentAnimal->name, present);
    clickTab(w, page);
    QCOMPARE(app().currentAnimal->name, present);
    // An empty current animal must also have no positive ID, so a record still holding Bella's ID
    // fails here.
    QCOMPARE(app().currentAnimal->ID > 0, !present.isEmpty());
    // The title must be TabWindowCaption for this tab and the present name, the empty name
    // included.
    QCOMPARE(w->windowTitle(), TabWindowCaption(index, present));
    // Another page, and the list's row clicked, do the same.
    clickTab(w, page == QLatin1String("Individual") ? QStringLiteral("Health") : QStringLiteral("Individual"));
    QCOMPARE(app().currentAnimal->name, present);
    // Only a rename leaves a row to click; clicking it must keep the same animal and title.
    if (renamed) {
        const auto found = list->findItems(present, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        clickTab(w, page);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        QCOMPARE(app().currentAnimal->name, present);
        QCOMPARE(w->windowTitle(), TabWindowCaption(index, present));
    }
    QCOMPARE(herd.env.prompt().messages(), QStringList{});
}

// Kit current on the Family Tree page: its dam, opened from the chart, is renamed; the chart and
// the list follow, and Kit stays current.
void tst_OpenEditors::familyTreeFollowsAParentRenamedFromTheChart()
{
    MainHerd herd;
    frmTree* w = herd.window;
    QListWidget* list = w->searchList;
    // Kit is made current by a click in the result list before the chart is shown.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->findItems(QStringLiteral("Kit"), Qt::MatchExactly).first()).center());
    clickTab(w, QStringLiteral("Family Tree"));
    pedigree* v = w->fmeTree->pedigree1;
    // Kit's dam box is double-clicked, so the editor opens on Bella, not on Kit.
    QTest::mouseDClick(v->chartCanvas, Qt::LeftButton, {}, v->boxRect(2).center()); // the dam
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("Bella"));
    TypeInto(editor->searchList, QStringLiteral("Bella Rose"));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmAdd::isLoaded());
    // Lets the main window handle what the save announced.
    QCoreApplication::processEvents();

    QVERIFY(!ListTexts(list).contains(QStringLiteral("Bella")));
    QVERIFY(ListTexts(list).contains(QStringLiteral("Bella Rose")));
    // Renaming another animal must not move the selection away from Kit.
    QCOMPARE(selectedRow(list), QStringLiteral("Kit"));
    clickTab(w, QStringLiteral("Family Tree"));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Kit"));
    // Kit's PD field, its dam, must now hold the new name.
    QCOMPARE(app().currentAnimal->PD, QStringLiteral("Bella Rose"));
    // The chart box must also show the new name.
    QVERIFY2(v->boxText(2).contains(QStringLiteral("Bella Rose")), qPrintable(v->boxText(2)));
}

void tst_OpenEditors::editorsOpenOverTheMainWindow_data()
{
    QTest::addColumn<QString>("editor");
    for (const char* name : {"weight", "treatment", "journal", "notes", "health notes"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The main window stands off the screen's middle: an editor opens in the middle of it.
void tst_OpenEditors::editorsOpenOverTheMainWindow()
{
    // Only the editors named here are placed and checked.
    QFETCH(QString, editor);
    const auto e = std::find_if(editors().cbegin(), editors().cend(),
                                [&](const Editor& each) { return editor == QLatin1String(each.name); });
    QVERIFY(e != editors().cend());
    Herd herd;
    frmTree* main = frmTree::instance();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QRect area = main->screen()->availableGeometry();
    // Puts the main window on the right half of the available area. For an area of 1920x1040 at
    // 0,0 this gives 960,40 at 950x980.
    main->setGeometry(area.left() + area.width() / 2, area.top() + 40, area.width() / 2 - 10, area.height() - 60);
    QWidget* w = e->open(herd);
    QVERIFY(w && w->isVisible());
    const QRect frame = w->frameGeometry();
    // The whole editor frame must lie inside the available area.
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    const QPoint centre = main->frameGeometry().center();
    // Centred where the screen lets it (a frame not drawn yet is allowed a title bar's height).
    QVERIFY2(std::abs(frame.center().y() - centre.y()) <= 20 || frame.top() <= area.top() + 40 || frame.bottom() >= area.bottom() - 10,
             qPrintable(QStringLiteral("%1 against %2").arg(frame.center().y()).arg(centre.y())));
    // Horizontally only the right edge is allowed as an excuse, since the main window sits on the
    // right half.
    QVERIFY2(std::abs(frame.center().x() - centre.x()) <= 20 || frame.right() >= area.right() - 10,
             qPrintable(QStringLiteral("%1 against %2").arg(frame.center().x()).arg(centre.x())));
    // The main window starts at the area's centre, so a centred editor must lie right of it.
    QVERIFY(frame.center().x() > area.center().x()); // on the main window's side of the screen
}

// Generates main(), which creates the application and runs the private slots in declaration order,
// each _data slot feeding its test's rows.
QTEST_MAIN(tst_OpenEditors)
#include "tst_openeditors.moc"
