/*
 * A Qt Test suite that checks how the program's windows behave when the herd data changes
 * underneath them. MainHerd builds a fresh data file with four rabbits and shows the main window
 * on Bella. The helpers below change the herd the way the program itself does: a rename or delete
 * through the record classes, a typed statement, a Fix Data tool or an import. Each test opens a
 * window, makes a change, calls settle() so queued follow-ups run, then compares either a string
 * read back from the database through one() or the texts a widget shows. rowEditors() is shared by
 * two data-driven tests, which look up their editor by the current data tag.
 */
#include "app/UiHooks.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/DescendantsPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "breeding/ui/frmCalculator.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Logs.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/DropDownComboBox.h"
#include "core/ui/frmNewUser.h"
#include "exchange/FixData.h"
#include "exchange/RecordImport.h"
#include "exchange/ui/frmSQL.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/ShowsPage.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/frmContacts.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"
#include "records/AnimalEditor.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/HealthPage.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/JournalPage.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Whatever changes the herd (an editor, a bulk tool of Fix Data, a typed statement, an import, a
// sale, a litter), every window that holds or lists animals shows the herd as it is now, and a
// Save or Update acts on the stored record by its id.

namespace {

// Calls unload() on each form class so no window from an earlier test or fixture still holds
// animals from another data file. Both MainHerd's constructor and its destructor call this.
void unloadWindows()
{
    frmSQL::unload();
    frmCalculator::unload();
    frmList::unload();
    frmCage::unload();
    frmVaccination::unload();
    frmWeight::unload();
    frmAddJournal::unload();
    frmAddBreed::unload();
    frmAddSold::unload();
    frmAddShow::unload();
    frmReminder::unload();
    frmContacts::unload();
    frmExpenditure::unload();
    frmAdd::unload();
    frmNewUser::unload();
    frmTree::unload();
    // Objects scheduled with deleteLater are destroyed here, at once, rather than on some later
    // turn of the event loop, so the next step finds them gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The user clicks the box's arrow, which drops its list down, and picks the entry with the keys.
void pick(QComboBox* box, const QString& text)
{
    // The click lands 6 pixels in from the right edge and half way down, where the drop-down arrow
    // is; a box 120 pixels wide is clicked at x = 114. A click further left on an editable box
    // could land in its text field instead of opening the list.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    // The popup can appear only after events are processed, so QTRY_VERIFY polls until it is
    // visible.
    QTRY_VERIFY(box->view()->isVisible());
    // An exact, case-sensitive match, so picking "Rex" can never select "rex".
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A missing entry fails the test with the text that was sought.
    QVERIFY2(i >= 0, qPrintable(text));
    // The choice is made on the popup's view and confirmed with Return, so it reaches the box as a
    // user's pick would, rather than through setCurrentIndex on the box itself.
    box->view()->setCurrentIndex(box->model()->index(i, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    // Waits until the popup has closed, so the next click does not land on a list that is still
    // open.
    QTRY_VERIFY(!box->view()->isVisible());
}

// Joins every value ColumnValues gives for the statement with '|'. A query that concatenates
// columns into one value per row therefore compares as a single string, and several rows come back
// bar-separated. COUNT(*) on an emptied table gives "0".
QString one(const QString& sql)
{
    return ColumnValues(sql).join(QLatin1Char('|'));
}

// Lets the windows follow what was announced (the main window follows queued).
void settle()
{
    // Three passes let a short chain of queued follow-ups run, where one handler posts the next.
    // Deferred deletes are flushed afterwards so windows that closed are really gone.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rabbits: Bella (sire Rex, dam Mum), Rex, Mum in cage 07, Kit (of Rex and Bella). The main window
// lists the current stock and shows Bella.
struct MainHerd {
    // env, a member, is built before this body runs, so the test environment exists before the
    // data file is created.
    MainHerd()
    {
        NewDataFile(QStringLiteral("Changes"));
        CompleteSetup();
        // Forms left from an earlier test are unloaded before the window is built on the new file.
        unloadWindows();
        UseRabbitSettings();
        // Bella's sire is Rex and her dam is Mum; Kit is Bella's son by Rex, so Mum is his
        // grandmother, which the Descendants rows rely on. The returned ids are kept for
        // deleteElsewhere and for statements keyed by id.
        bella = AddStockAnimal("Bella", "female", {{"ps", "Rex"}, {"pd", "Mum"}, {"dob", "2025-03-01"}});
        rex = AddStockAnimal("Rex", "male", {{"cage", "05"}});
        mum = AddStockAnimal("Mum", "female", {{"cage", "07"}});
        kit = AddStockAnimal("Kit", "male", {{"dob", "2026-03-01"}, {"ps", "Rex"}, {"pd", "Bella"}});
        window = frmTree::instance();
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not shown");
        // Makes Bella the selected animal in the result list, as the user would.
        pick(QStringLiteral("Bella"));
        // Prompts raised while the fixture was built are dropped, so a test that checks the prompt
        // list sees only its own.
        env.prompt().shown.clear();
        // The questions after a save ("add another?") take their default answers.
        env.prompt().passOver = [](const Prompt::Box& box) {
            // A prompt is matched either by the start of its text or by its exact title, so any
            // wording that follows the prefix still counts.
            return box.text.startsWith(QLatin1String("Do you want to add another")) || box.title == QLatin1String("Add Record");
        };
    }
    // The destructor body runs before env is destroyed, so every form is unloaded while the test
    // environment still exists.
    ~MainHerd() { unloadWindows(); }
    // Selects by the visible name in the main window's result list.
    void pick(const QString& name) { PickInResultList(window, name); }
    // Turns a tab key such as "Health" into its index with TabIndexOfKey and selects that tab on
    // the strip.
    void showPage(const char* key) { window->TabStrip1->setCurrentIndex(TabIndexOfKey(QString::fromLatin1(key))); }
    TestEnv env;
    frmTree* window = nullptr;
    // Ids returned by AddStockAnimal; they stay zero until the constructor has added the animals.
    qint64 bella = 0, rex = 0, mum = 0, kit = 0;
};

// The ways the herd changes elsewhere, each as the program's own writer does it.
void renameElsewhere(const QString& from, const QString& to)
{
    // The record is loaded by its current name, so `from` must name an existing animal; otherwise
    // QVERIFY fails. A QVERIFY in a helper only returns from the helper: the calling test carries
    // on, but it is already marked failed.
    Animal record;
    QVERIFY(record.SetCurrentAnimal(from));
    record.name = to;
    // The stored form of the name is set alongside the plain one, passed through EncodeQuote.
    record.dbName = EncodeQuote(to);
    // The old name and NameCarry::Rename go with the save, so the write is the one for a rename,
    // not a plain update.
    QVERIFY(SaveEditedAnimal(record, true, from, NameCarry::Rename));
}

void deleteElsewhere(qint64 id, const QString& name)
{
    // Only the id and name are set, so the delete acts on the given id and name rather than on a
    // record loaded from the database.
    Animal doomed;
    doomed.ID = id;
    doomed.name = name;
    doomed.Delete();
}

void runStatement(const QString& sql)
{
    // The statement goes through RunSupportStatement, and the helper fails unless its outcome
    // reports done().
    QVERIFY(RunSupportStatement(sql).outcome.done());
}


// One row of each table that a page lists for Bella, a reminder and a contact; Bella is the
// current animal.
void addOneRowEach(MainHerd& herd)
{
    // Each row names Bella except the journal entry, the reminder and the contact. The reminder
    // and contact are tied to no animal.
    Database& db = *app().dbMain;
    db.exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, amount, income, category, details) "
                           "VALUES ('Bella', '2026-05-01', 5, 0, 'Feed', 'Hay')"));
    db.exec(QStringLiteral("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES ('Bella', '2026-05-01', "
                           "'Wormer', 'n')"));
    db.exec(QStringLiteral("INSERT INTO weights (name, weightdate, weighttime, weight) VALUES ('Bella', '2026-05-01', "
                           "'10:00', '2.5')"));
    // Journal rows are keyed by the animal's id in nameId, bound as a parameter, not by her name.
    db.exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) VALUES (?, '2026-05-01', 'Weaned')"),
            {herd.bella});
    // A mating of Rex with Bella and a sale of their son Kit, each written through the shared
    // helpers instead of a raw INSERT.
    AddMating({{"Breed", "Lop"}, {"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2026-03-01"}, {"Colour", "Two agouti"}});
    AddSale({{"Offspring", "Kit"}, {"Sire", "Rex"}, {"Dam", "Bella"}, {"Breed", "Lop"}, {"Colour", "Red"},
             {"DOB", "2026-03-01"}, {"DateSold", "2026-06-01"}, {"SoldTo", "Ann"}});
    db.exec(QStringLiteral("INSERT INTO shows (name, show, showDate, class, judge) VALUES ('Bella', 'Fair', "
                           "'2026-05-01', 'Adult', 'Mr Brown')"));
    db.exec(QStringLiteral("INSERT INTO reminders (duedate, reminder, done) VALUES ('2026-12-20', 'Order hay', 'n')"));
    db.exec(QStringLiteral("INSERT INTO contacts (name, category, phone) VALUES ('Ann', 'Vet', '111')"));
    // Picking Rex first makes the following pick of Bella a change of selection, so her pages are
    // built again with the rows just inserted.
    herd.pick(QStringLiteral("Rex"));
    herd.pick(QStringLiteral("Bella"));
}

// An editor opened by a click on its page's row.
struct RowEditor {
    const char* row;
    QString table;
    QString what; // as its refusal names the row
    std::function<QWidget*(MainHerd&)> open;
};

// Built once, on first call. The order of entries is the order of the data rows in
// rowEditorUpdatesReadTheirRow. The row keys must also match the tags in
// rowEditorKeepsChangesMadeMeanwhile_data, since both tests look their editor up by the current
// data tag.
const QList<RowEditor>& rowEditors()
{
    static const QList<RowEditor> editors{
        {"finance", "expenditure", "finance record",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Finance");
             ClickRow(herd.window->fmeExpenditure->lstExpend, 0);
             return frmExpenditure::loaded();
         }},
        {"treatment", "vaccinations", "treatment record",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Health");
             ClickRow(herd.window->fmeHealth->lstVaccination, 0);
             return frmVaccination::loaded();
         }},
        {"weight", "weights", "weight record",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Health");
             ClickRow(herd.window->fmeHealth->lstWeight, 0);
             return frmWeight::loaded();
         }},
        {"journal", "journal", "journal entry",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Journal");
             ClickRow(herd.window->fmeJournal->lstJournal, 0, true);
             return frmAddJournal::loaded();
         }},
        {"mating", "Breeding", "mating record",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Breeding");
             ClickRow(herd.window->fmeBreeding->lstMating, 0);
             return frmAddBreed::loaded();
         }},
        {"sale", "soldstock", "sale record",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Sold Stock");
             ClickRow(herd.window->fmeSoldStock->lstSold, 0);
             return frmAddSold::loaded();
         }},
        {"show result", "shows", "show result",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Shows");
             ClickRow(herd.window->fmeShows->lstShows, 0);
             return frmAddShow::loaded();
         }},
        {"reminder", "reminders", "reminder",
         [](MainHerd& herd) -> QWidget* {
             herd.showPage("Reminders");
             ClickRow(herd.window->fmeReminders->lstReminders, 0);
             return frmReminder::loaded();
         }},
        {"contact", "contacts", "contact", [](MainHerd& herd) -> QWidget* {
             herd.showPage("Contacts");
             ClickRow(herd.window->fmeContacts->lstContacts, 0);
             return frmContacts::loaded();
         }}};
    return editors;
}

// A linear search by string comparison over the list of editors.
const RowEditor& rowEditor(const char* row)
{
    for (const RowEditor& e : rowEditors()) {
        if (qstrcmp(e.row, row) == 0)
            return e;
    }
    // An unknown tag stops the whole test program, not just one row, so every new data tag needs
    // an entry in rowEditors().
    qFatal("no editor for the row %s", row);
}

// Fix Data > Find and Replace, as the user fills it in (no backup first).
void replaceInFixData(MainHerd& herd, const char* table, const char* field, const char* what, const char* with)
{
    // The No is set before the menu item fires, so it is already in place for the prompt that
    // comes with it.
    herd.env.prompt().answer(Prompt::Answer::No);
    herd.window->menuItem(QStringLiteral("mnuReplace"))->trigger();
    frmSQL* w = frmSQL::loaded();
    QVERIFY(w);
    // The table and field are chosen through their drop-down lists, and the two texts are typed,
    // as a user would fill the form.
    pick(w->cboTable, QString::fromLatin1(table));
    pick(w->cboField, QString::fromLatin1(field));
    TypeInto(w->cboReplaceWhat, QString::fromLatin1(what));
    TypeInto(w->cboReplaceWith, QString::fromLatin1(with));
    QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    // The window is unloaded after Go, so the editor being tested goes on with no Fix Data window
    // left open.
    frmSQL::unload();
}
} // namespace

// QtTest runs the private slots in the order they are declared. initTestCase runs once, before any
// of them.
class tst_HerdChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Native-format user settings written while the tests run go to the temporary directory
        // instead of the real user settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void editorSavesOverABulkChange_data();
    void editorSavesOverABulkChange();
    void fixDataToolsAnnounce_data();
    void fixDataToolsAnnounce();
    void rowEditorUpdatesReadTheirRow_data();
    void rowEditorUpdatesReadTheirRow();
    void rowEditorKeepsChangesMadeMeanwhile_data();
    void rowEditorKeepsChangesMadeMeanwhile();
    void financeRowAfterSeparateTitles();
    void treatmentUpdateFollowsItsAnimal();
    void windowsThatListAnimalsFollow_data();
    void windowsThatListAnimalsFollow();
    void oneAnimalsChangeRewritesItsRowsOnly();
    void resultListAfterSaleAndDeath();
    void editorSaveLeavesTheCurrentAnimalToTheMainWindow();
    void deletedAncestorsBoxOpensNoBlankEditor();
    void editorCloseShowsThePageOnce_data();
    void editorCloseShowsThePageOnce();
    void notesEditorsKeepChangesMadeMeanwhile_data();
    void notesEditorsKeepChangesMadeMeanwhile();

private:
    // A member, so the directory lives for the whole run and QTemporaryDir removes it once the
    // test object is destroyed.
    QTemporaryDir m_settings;
};

// An animal editor is open on Rex with a colour typed; a bulk change is made; Save stores what the
// bulk change left with the typed colour.
void tst_HerdChanges::editorSavesOverABulkChange_data()
{
    // The name the animal is added under. It differs from "Rex" only for the Separate Titles row,
    // which starts from "CH Rex".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("columns");
    QTest::addColumn<std::function<void()>>("change");
    QTest::addColumn<QString>("stored"); // name|prefix|colour|ps|sold|sex|cage, or the box said
    // The base record: a male whose sire is Duke, with owner -1 and sold 0. The other variants
    // copy it and change one column.
    const QVariantMap rex{{"sex", "male"}, {"ps", "Duke"}, {"owner", -1}, {"sold", 0}};
    QVariantMap titled = rex;
    titled.insert("prefix", "CH");
    QVariantMap undefinedSex = rex;
    undefinedSex.insert("sex", "undefined");

    // "CH Rex" with no prefix. Once titles are separated, Save must keep the split name Rex and
    // prefix CH together with the typed colour Sable.
    QTest::newRow("Separate Titles") << "CH Rex" << rex << std::function<void()>([] {
        QVERIFY(SeparateTitles(QStringLiteral("CH")).done());
    }) << "Rex|CH|Sable|Duke|0|male|";
    // The reverse case: prefix CH on Rex is joined into the name "CH Rex", and Save keeps the
    // prefix empty.
    QTest::newRow("Join Titles") << "Rex" << titled << std::function<void()>([] { QVERIFY(JoinTitles().done()); })
                                 << "CH Rex||Sable|Duke|0|male|";
    QTest::newRow("Find and Replace on the sire") << "Rex" << rex << std::function<void()>([] {
        QVERIFY(FindAndReplace(QStringLiteral("tree"), QStringLiteral("ps"), QStringLiteral("Duke"),
                               QStringLiteral("Duke II"))
                    .done());
    }) << "Rex||Sable|Duke II|0|male|";
    // After every animal is set to Sold, Save must not reset the status; the CAST in the query
    // makes it read -1.
    QTest::newRow("Set Status of All") << "Rex" << rex << std::function<void()>([] {
        QVERIFY(SetStatusOfAll(StatusChoices().at(4)).done()); // Sold
    }) << "Rex||Sable|Duke|-1|male|";
    // Rex starts with an undefined sex. Kit, his son, makes Check Parents' Sex set him male, and
    // Save keeps that.
    QTest::newRow("Check Parents' Sex") << "Rex" << undefinedSex << std::function<void()>([] {
        AddAnimal(QStringLiteral("Kit"), {{"ps", "Rex"}});
        QVERIFY(CheckParentsSex().done());
    }) << "Rex||Sable|Duke|0|male|";
    // A copy with a lower id than the editor's Rex: the editor's is the one numbered or deleted.
    QTest::newRow("Mark Duplicates") << "Rex" << rex << std::function<void()>([] {
        // Id 0 and the upper-case name make this copy a duplicate of Rex that sorts before him.
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (id, name) VALUES (0, 'REX')"));
        QVERIFY(MarkDuplicates(false).done());
    }) << "Rex(1)||Sable|Duke|0|male|";
    // The same duplicate, but deleted rather than numbered. The expected text is then a part of
    // the refusal, not a stored row.
    QTest::newRow("Delete Duplicates") << "Rex" << rex << std::function<void()>([] {
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (id, name) VALUES (0, 'REX')"));
        QVERIFY(MarkDuplicates(true).done());
    }) << "no longer in this herd book";
    QTest::newRow("Run SQL") << "Rex" << rex << std::function<void()>([] {
        runStatement(QStringLiteral("UPDATE tree SET cage = '12', prefix = 'GR' WHERE name = 'Rex'"));
    }) << "Rex|GR|Sable|Duke|0|male|12";
}

void tst_HerdChanges::editorSavesOverABulkChange()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, columns);
    QFETCH(std::function<void()>, change);
    QFETCH(QString, stored);
    // A bare TestEnv and no MainHerd: the editor is opened on the current animal directly, with no
    // main window.
    TestEnv env;
    NewDataFile(QStringLiteral("Bulk"));
    unloadWindows();
    UseRabbitSettings();
    app().currentUser->Prefix = QStringLiteral("CH");
    const qint64 id = AddAnimal(name, columns);
    // A fresh current animal, loaded by name, is what ShowEditCurrentRecord opens the editor on.
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(name);
    ShowEditCurrentRecord();
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor && editor->isVisible());
    // The colour is typed before the change, so the editor holds an unsaved edit while the data
    // changes.
    TypeInto(editor->cboColour, QStringLiteral("Sable"));

    change();
    // Prompts from the change itself are dropped; only those raised by Save are checked.
    env.prompt().shown.clear();
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    settle();
    // The "no longer" rows expect a refusal: the editor stays loaded, keeps the typed text, and
    // one of the messages contains the expected phrase.
    if (stored.startsWith(QLatin1String("no longer"))) {
        QVERIFY(frmAdd::isLoaded());
        QCOMPARE(editor->cboColour->currentText(), QStringLiteral("Sable")); // the typed text stays
        QVERIFY2(env.prompt().messages().join(QString()).contains(stored), qPrintable(env.prompt().messages().join('\n')));
    } else {
        // SQLite concatenation with NULL yields NULL, so IFNULL turns a missing prefix or cage
        // into an empty field. CAST makes sold compare as 0 or -1 whatever type was stored. The
        // Run SQL row, for example, reads back "Rex|GR|Sable|Duke|0|male|12".
        QCOMPARE(one(QStringLiteral("SELECT name || '|' || IFNULL(prefix, '') || '|' || colour || '|' || ps || '|' || "
                                    "CAST(sold AS INTEGER) || '|' || sex || '|' || IFNULL(cage, '') FROM tree WHERE id = %1")
                         .arg(id)),
                 stored);
        // A good save raises no prompt at all.
        QVERIFY2(env.prompt().shown.isEmpty(), qPrintable(env.prompt().messages().join('\n')));
    }
    unloadWindows();
}

// Each tool of the Fix Data window, clicked, announces a change of many animals, and so do a typed
// statement and a record import.
void tst_HerdChanges::fixDataToolsAnnounce_data()
{
    QTest::addColumn<std::function<void(frmSQL*, MainHerd&)>>("use");
    // Finds the tab by its caption and clicks the centre of its rectangle, so the switch goes
    // through the mouse. A caption that matches no tab clicks nothing.
    const auto tab = [](frmSQL* w, const char* caption) {
        for (int i = 0; i < w->tabstripSQL->count(); ++i) {
            if (w->tabstripSQL->tabText(i) == QLatin1String(caption))
                QTest::mouseClick(w->tabstripSQL, Qt::LeftButton, {}, w->tabstripSQL->tabRect(i).center());
        }
    };
    using Use = std::function<void(frmSQL*, MainHerd&)>;
    QTest::newRow("Find and Replace") << Use([](frmSQL* w, MainHerd&) {
        pick(w->cboTable, QStringLiteral("Animal Records"));
        pick(w->cboField, QStringLiteral("Sire"));
        // Here the texts are set straight into the editable boxes rather than typed key by key.
        w->cboReplaceWhat->setEditText(QStringLiteral("Rex"));
        w->cboReplaceWith->setEditText(QStringLiteral("Rex II"));
        QTest::mouseClick(w->cmdGo, Qt::LeftButton);
    });
    QTest::newRow("Set Status of All") << Use([tab](frmSQL* w, MainHerd&) {
        tab(w, "Change Status");
        pick(w->cboFunctions, QStringLiteral("Sold"));
        QTest::mouseClick(w->cmdOtherFunctions, Qt::LeftButton);
    });
    QTest::newRow("Check Parents' Sex") << Use([tab](frmSQL* w, MainHerd&) {
        tab(w, "Change Status");
        QTest::mouseClick(w->cmdCheckSex, Qt::LeftButton);
    });
    QTest::newRow("Mark Duplicates") << Use([tab](frmSQL* w, MainHerd&) {
        // A lower-case "rex" gives Mark Duplicates a copy of Rex to number.
        AddAnimal(QStringLiteral("rex"));
        tab(w, "Remove Duplicates");
        QTest::mouseClick(w->cmdNumberDuplicates, Qt::LeftButton);
    });
    QTest::newRow("Separate Titles") << Use([tab](frmSQL* w, MainHerd&) {
        AddAnimal(QStringLiteral("CH Lily"));
        tab(w, "Separate Titles");
        w->txtPrefix->setText(QStringLiteral("CH"));
        QTest::mouseClick(w->cmdSeparate, Qt::LeftButton);
    });
    QTest::newRow("Join Titles") << Use([tab](frmSQL* w, MainHerd&) {
        AddAnimal(QStringLiteral("Lily"), {{"prefix", "CH"}});
        tab(w, "Separate Titles");
        QTest::mouseClick(w->cmdRejoin, Qt::LeftButton);
    });
    QTest::newRow("Run SQL") << Use([tab](frmSQL* w, MainHerd& herd) {
        tab(w, "Run SQL");
        herd.env.prompt().answer(Prompt::Answer::No); // no backup
        w->txtSQL->setPlainText(QStringLiteral("UPDATE tree SET cage = '09' WHERE name = 'Rex'"));
        QTest::mouseClick(w->cmdSQL, Qt::LeftButton);
        // Polls runningSql() for up to 20000 ms, so the announcement is checked only after the
        // statement has finished.
        QVERIFY(QTest::qWaitFor([w] { return !w->runningSql(); }, 20000));
    });
    QTest::newRow("record import") << Use([](frmSQL*, MainHerd& herd) {
        // The current data file is copied to other.cav in the test home. Newcomer is added to the
        // copy only and then imported from it, so the tool window is not used in this row.
        const QString path = herd.env.home() + QStringLiteral("/other.cav");
        QVERIFY(QFile::copy(app().dbMain->path(), path));
        auto source = OpenImportCopy(path);
        QVERIFY(source);
        source->exec(QStringLiteral("INSERT INTO tree (name, sex) VALUES ('Newcomer', 'male')"));
        ImportRules rules;
        // Only Newcomer is listed for import, and no row may fail.
        QCOMPARE(ImportAnimals(*source, *app().dbMain, {QStringLiteral("Newcomer")}, rules, {}).failed, 0);
    });
}

void tst_HerdChanges::fixDataToolsAnnounce()
{
    QFETCH(std::function<void(frmSQL*, MainHerd&)>, use);
    MainHerd herd;
    // The No is queued before the window opens, so the backup question is answered whenever it
    // comes.
    herd.env.prompt().answer(Prompt::Answer::No); // no backup before the tools
    herd.window->menuItem(QStringLiteral("mnuReplace"))->trigger();
    frmSQL* w = frmSQL::loaded();
    QVERIFY(w);
    // The spy is created after the window has opened, so it counts only announcements made while
    // the tool is used.
    QSignalSpy announced(&appEvents(), &AppEvents::animalRenamedOrDeleted);
    use(w, herd);
    QVERIFY(!announced.isEmpty());
    // Only the last announcement is checked, since one tool may announce more than once.
    QCOMPARE(announced.last().at(0).toStringList(), QStringList()); // many animals
    // The main window follows: Bella, still listed, stays selected and her page whole.
    settle();
    // Bella may have left the result list: Set Status of All marks every animal Sold, and a sold
    // animal leaves My Current Stock. The selection check therefore runs only while she is still
    // listed.
    if (ListTexts(herd.window->searchList).contains(QStringLiteral("Bella"))) {
        QCOMPARE(herd.window->searchListText(), QStringLiteral("Bella"));
        const QString details = herd.window->fmeIndividual->lblDetails->text();
        // "Sex:" in the details label is the sign that her page was filled, not left blank.
        QVERIFY2(details.contains(QStringLiteral("Sex:")), qPrintable(details));
    }
}

// An editor opened on a row reads that row again by its id on Update: gone, it says so and stores
// nothing.
void tst_HerdChanges::rowEditorUpdatesReadTheirRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("what");
    // Each row editor becomes one data row, tagged by its row key.
    for (const RowEditor& e : rowEditors())
        QTest::newRow(e.row) << e.table << e.what;
}

void tst_HerdChanges::rowEditorUpdatesReadTheirRow()
{
    QFETCH(QString, table);
    QFETCH(QString, what);
    MainHerd herd;
    addOneRowEach(herd);
    QWidget* w = rowEditor(QTest::currentDataTag()).open(herd);
    QVERIFY(w && w->isVisible());
    // Every row of the table is deleted while the editor is open on its first row.
    app().dbMain->exec(QStringLiteral("DELETE FROM ") + table);
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdUpdate")), Qt::LeftButton);
    // The refused window stays open, so the user keeps what they had in it.
    QVERIFY(w->isVisible());
    // One message, written title and text joined by a bar. The record's kind comes from the data
    // row: for a finance row it reads "This finance record is no longer…".
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Not saved|This " + what +
                         " is no longer in this herd book: it was deleted while this window was open. Nothing was "
                         "saved."});
    // The table is still empty, so the refused Update inserted nothing in place of the deleted
    // row.
    QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringLiteral("0"));
}

// An editor open on a row while another column of it is changed elsewhere: its Update writes what
// the user typed and keeps the other change.
void tst_HerdChanges::rowEditorKeepsChangesMadeMeanwhile_data()
{
    QTest::addColumn<std::function<void(MainHerd&)>>("change");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("stored"); // the changed column | the typed one
    using Change = std::function<void(MainHerd&)>;
    // Both factories capture their arguments by value. The pointers all come from string literals,
    // so they outlive the data rows that hold them.
    const auto replace = [](const char* table, const char* field, const char* what, const char* with) {
        return Change([=](MainHerd& herd) { replaceInFixData(herd, table, field, what, with); });
    };
    const auto statement = [](const char* sql) {
        return Change([=](MainHerd&) { runStatement(QString::fromLatin1(sql)); });
    };
    // The date is typed in the user's short format and read back in ISO form, so the treatment row
    // types 8 May 2026 in that format and expects 2026-05-08.
    const QString may8 = FormatShortDate(QDate(2026, 5, 8));
    // Find and Replace changes the category from Feed to Fodder while Straw is typed as the
    // details, giving "Fodder|Straw".
    QTest::newRow("finance") << replace("Expenditure", "category", "Feed", "Fodder") << "txtExpenditure" << "Straw"
                             << "SELECT category || '|' || details FROM expenditure" << "Fodder|Straw";
    QTest::newRow("treatment") << replace("Vaccinations", "vaccination", "Wormer", "Dewormer") << "txtVacsDate" << may8
                               << "SELECT vaccination || '|' || duedate FROM vaccinations" << "Dewormer|2026-05-08";
    QTest::newRow("weight") << statement("UPDATE weights SET weightTime = '11:30'") << "txtWeight" << "3.1"
                            << "SELECT weightTime || '|' || weight FROM weights" << "11:30|3.1";
    QTest::newRow("journal") << statement("UPDATE journal SET journalNote = 'Weaned at 8 weeks'") << "txtJournalDate"
                             << may8 << "SELECT journalNote || '|' || journalDate FROM journal"
                             << "Weaned at 8 weeks|2026-05-08";
    QTest::newRow("mating") << statement("UPDATE Breeding SET Colour = 'Two agouti, one black'") << "txtBoarNum" << "3"
                            << "SELECT Colour || '|' || NumBoars FROM Breeding" << "Two agouti, one black|3";
    // The typed purchase notes are read back from the Address column of soldstock.
    QTest::newRow("sale") << statement("UPDATE soldstock SET SoldTo = 'Bob'") << "txtPurchaseNotes" << "Paid"
                          << "SELECT SoldTo || '|' || Address FROM soldstock" << "Bob|Paid";
    QTest::newRow("show result") << statement("UPDATE shows SET judge = 'Mr Grey'") << "txtPlace" << "1st"
                                 << "SELECT judge || '|' || place FROM shows" << "Mr Grey|1st";
    QTest::newRow("reminder") << replace("Reminders", "reminder", "Order hay", "Order straw") << "txtReminderDate"
                              << may8 << "SELECT reminder || '|' || duedate FROM reminders" << "Order straw|2026-05-08";
    QTest::newRow("contact") << replace("Contacts", "category", "Vet", "Vets") << "txtPhone" << "555"
                             << "SELECT category || '|' || phone FROM contacts" << "Vets|555";
}

void tst_HerdChanges::rowEditorKeepsChangesMadeMeanwhile()
{
    QFETCH(std::function<void(MainHerd&)>, change);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, query);
    QFETCH(QString, stored);
    MainHerd herd;
    addOneRowEach(herd);
    QWidget* w = rowEditor(QTest::currentDataTag()).open(herd);
    QVERIFY(w && w->isVisible());
    // The change is made while the editor is open, then settle() lets the windows follow it.
    change(herd);
    settle();
    // Following the change must not close the editor.
    QVERIFY(w->isVisible());
    // The box is found by its object name, which the data row gives.
    QWidget* field = w->findChild<QWidget*>(box);
    QVERIFY(field);
    TypeInto(field, typed);
    herd.env.prompt().shown.clear();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdUpdate")), Qt::LeftButton);
    // No prompt may be raised: the row still exists, so the Update simply stores.
    QVERIFY2(herd.env.prompt().shown.isEmpty(), qPrintable(herd.env.prompt().messages().join('\n')));
    // Both columns must hold their new values. The first half shows the change made meanwhile was
    // kept; the second shows the typed value was written.
    QCOMPARE(one(query), stored);
}

// A finance row listed for CH Lily: after Separate Titles the page reads its rows again, and the
// editor opened on the row writes Lily back, not the old name.
void tst_HerdChanges::financeRowAfterSeparateTitles()
{
    MainHerd herd;
    // The status columns are set so the rebuilt result list includes Lily, whom the test then
    // picks.
    AddAnimal(QStringLiteral("CH Lily"), {{"sex", "female"}, {"owner", -1}, {"sold", 0}, {"deceased", 0}});
    app().dbMain->exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, amount, income, category, details) "
                                      "VALUES ('CH Lily', '2026-05-01', 5, 0, 'Feed', 'Hay')"));
    // Rebuilds the result list so the newly added Lily can be picked.
    herd.window->cmdReset_Click();
    herd.pick(QStringLiteral("CH Lily"));
    herd.showPage("Finance");
    QTreeWidget* list = herd.window->fmeExpenditure->lstExpend;
    // Column 2 of the finance list shows the animal's name, still "CH Lily" before the titles are
    // separated.
    QCOMPARE(ColumnTexts(list, 2), QStringList{"CH Lily"});

    QVERIFY(SeparateTitles(QStringLiteral("CH")).done());
    settle();
    // The row is clicked only after the page has followed the change, so the editor opens on the
    // row as it now reads.
    ClickRow(list, 0);
    frmExpenditure* w = frmExpenditure::loaded();
    QVERIFY(w);
    QCOMPARE(w->searchList->currentText(), QStringLiteral("Lily"));
    TypeInto(w->txtExpenditure, QStringLiteral("Straw"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // One finance row remains, now naming Lily and holding the typed details.
    QCOMPARE(one(QStringLiteral("SELECT name || '|' || details FROM expenditure")), QStringLiteral("Lily|Straw"));
}

// The treatment editor opened on a row of the current animal: renamed elsewhere, its log line
// names the present name; deleted elsewhere, Update stores nothing.
void tst_HerdChanges::treatmentUpdateFollowsItsAnimal()
{
    // Two passes, each with its own MainHerd. The constructor creates a new data file, so the
    // second pass starts clean.
    for (const bool deleted : {false, true}) {
        MainHerd herd;
        app().dbMain->exec(QStringLiteral("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES "
                                          "('Bella', '2026-05-01', 'Wormer', 'n')"));
        // Rex and then Bella, so the Health page is built again and lists the treatment just
        // inserted.
        herd.pick(QStringLiteral("Rex"));
        herd.pick(QStringLiteral("Bella"));
        herd.showPage("Health");
        ClickRow(herd.window->fmeHealth->lstVaccination, 0);
        frmVaccination* w = frmVaccination::loaded();
        QVERIFY(w);
        // The treatment is typed before the animal changes, so Update carries an unsaved edit.
        TypeInto(w->cboVaccination, QStringLiteral("Myxo"));
        if (deleted)
            app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'Bella'"));
        else
            renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
        // The log is removed first, so the text read later holds only what this Update wrote.
        QFile::remove(SaveLogPath());
        herd.env.prompt().shown.clear();
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        if (deleted) {
            // On a deleted animal, the editor stays loaded, the row keeps Wormer, and exactly one
            // prompt is shown, starting with Bella's name.
            QVERIFY(frmVaccination::isLoaded());
            QCOMPARE(one(QStringLiteral("SELECT vaccination FROM vaccinations")), QStringLiteral("Wormer"));
            QCOMPARE(herd.env.prompt().shown.size(), 1);
            QVERIFY(herd.env.prompt().shown.first().box.text.startsWith(QStringLiteral("Bella is no longer")));
        } else {
            // On a renamed animal, the row is stored under the present name with the typed
            // treatment.
            QCOMPARE(one(QStringLiteral("SELECT name || '|' || vaccination FROM vaccinations")),
                     QStringLiteral("Bella Rose|Myxo"));
            QFile log(SaveLogPath());
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(log.readAll());
            QVERIFY2(text.contains(QStringLiteral("Update Treatment: Bella Rose")), qPrintable(text));
        }
    }
}

// Each window that lists animals, open while the herd changes elsewhere (rename, delete, a bulk
// change), shows the herd as it is now.
void tst_HerdChanges::windowsThatListAnimalsFollow_data()
{
    QTest::addColumn<std::function<void(MainHerd&)>>("open");
    QTest::addColumn<std::function<void(MainHerd&)>>("change");
    QTest::addColumn<std::function<QString(MainHerd&)>>("shown");
    QTest::addColumn<QString>("expected");
    using Act = std::function<void(MainHerd&)>;
    using Read = std::function<QString(MainHerd&)>;
    const Act cageList = [](MainHerd&) { ShowCageList(); };
    // The cage lines are joined by commas, followed by the total label, for example
    // "05\tRex,07\tMummy / Total: 2".
    const Read cageLines = [](MainHerd&) {
        frmCage* w = frmCage::loaded();
        return ListTexts(w->lstCage).join(QLatin1Char(',')) + QStringLiteral(" / ") + w->lblTotal->text();
    };
    const Act familyTree = [](MainHerd& herd) { herd.showPage("Family Tree"); };
    // Slots 0, 1 and 2 are read as Bella, her sire and her dam, as the expected strings show. Only
    // the first line of each box, trimmed, is kept.
    const Read chart = [](MainHerd& herd) {
        pedigree* v = herd.window->fmeTree->pedigree1;
        QStringList names;
        for (int slot : {0, 1, 2})
            names << v->boxText(slot).split(QLatin1Char('\n')).first().trimmed();
        return names.join(QLatin1Char(','));
    };
    // The descendants page is opened on Mum, so its lists run from Mum through Bella to Kit. The
    // spacing and markers of the expected strings are kept exactly as the lists show them.
    const Act descendants = [](MainHerd& herd) {
        herd.pick(QStringLiteral("Mum"));
        herd.showPage("Descendants");
    };
    const Read descendantNames = [](MainHerd& herd) {
        QStringList names;
        for (const QListWidget* list : herd.window->fmeDescendants->lstDescendants)
            names << ListTexts(list);
        return names.join(QLatin1Char(','));
    };
    const Act printList = [](MainHerd&) { ShowPrintList(); };
    const Read printed = [](MainHerd&) {
        return ColumnTexts(frmList::loaded()->lstPrint, 1).join(QLatin1Char(','));
    };
    const Act renameMum = [](MainHerd&) { renameElsewhere(QStringLiteral("Mum"), QStringLiteral("Mummy")); };
    const Act deleteMum = [](MainHerd& herd) { deleteElsewhere(herd.mum, QStringLiteral("Mum")); };
    const Act joinTitles = [](MainHerd&) {
        runStatement(QStringLiteral("UPDATE tree SET prefix = 'CH' WHERE name = 'Rex'"));
        QVERIFY(JoinTitles().done());
    };
    // Rex is renamed Rexy and moved to cage 09. The second statement rewrites the sire of his
    // offspring, so Bella's chart shows Rexy.
    const Act typedStatement = [](MainHerd&) {
        runStatement(QStringLiteral("UPDATE tree SET cage = '09', name = 'Rexy' WHERE name = 'Rex'"));
        runStatement(QStringLiteral("UPDATE tree SET ps = 'Rexy' WHERE ps = 'Rex'"));
    };

    // The cage list follows the cage number: after the Run SQL row, Mum in 07 comes before Rexy in
    // 09.
    QTest::newRow("cage list, renamed") << cageList << renameMum << cageLines << "05\tRex,07\tMummy / Total: 2";
    QTest::newRow("cage list, deleted") << cageList << deleteMum << cageLines << "05\tRex / Total: 1";
    QTest::newRow("cage list, Run SQL") << cageList << typedStatement << cageLines << "07\tMum,09\tRexy / Total: 2";
    QTest::newRow("Family Tree, renamed") << familyTree << renameMum << chart << "Bella,Rex,Mummy";
    QTest::newRow("Family Tree, Run SQL") << familyTree << typedStatement << chart << "Bella,Rexy,Mum";
    QTest::newRow("Descendants, renamed") << descendants
                                          << Act([](MainHerd&) {
                                                 renameElsewhere(QStringLiteral("Kit"), QStringLiteral("Kitty"));
                                             })
                                          << descendantNames << "  Mum,  Bella  >>,  Kitty  >|";
    QTest::newRow("Descendants, deleted") << descendants
                                          << Act([](MainHerd& herd) { deleteElsewhere(herd.kit, QStringLiteral("Kit")); })
                                          << descendantNames << "  Mum,  Bella  >|";
    // The window title and the result list both follow a rename made by a typed statement; the
    // list stays in alphabetical order.
    QTest::newRow("main window, Run SQL")
        << Act([](MainHerd& herd) { herd.showPage("Individual"); })
        << Act([](MainHerd&) { runStatement(QStringLiteral("UPDATE tree SET name = 'Bella Rose' WHERE name = 'Bella'")); })
        << Read([](MainHerd& herd) {
               return herd.window->windowTitle() + QLatin1Char('/') + ListTexts(herd.window->searchList).join(QLatin1Char(','));
           })
        << "Bella Rose/Bella Rose,Kit,Mum,Rex";
    QTest::newRow("calendar, renamed")
        << Act([](MainHerd& herd) {
               // A treatment for Mum gives the calendar a line naming her.
               app().dbMain->exec(QStringLiteral("INSERT INTO vaccinations (name, duedate, vaccination, done) VALUES "
                                                 "('Mum', '2026-12-20', 'Wormer', 'n')"));
               herd.window->menuItem(QStringLiteral("mnuCalendar"))->trigger();
           })
        << renameMum
        << Read([](MainHerd& herd) {
               const QString text = herd.window->fmeMainInfo->webLocal->toPlainText();
               // "1/0" means the new name is shown and the old one is not. The trailing space in
               // "Mum " keeps "Mummy" from counting as the old name.
               return QString::number(text.contains(QStringLiteral("Mummy"))) + QLatin1Char('/') +
                      QString::number(text.contains(QStringLiteral("Mum ")));
           })
        << "1/0";
    QTest::newRow("printable list, renamed") << printList << renameMum << printed << "Bella,Kit,Mummy,Rex";
    QTest::newRow("printable list, deleted") << printList << deleteMum << printed << "Bella,Kit,Rex";
    // After Join Titles, Rex is listed as "CH Rex", still in alphabetical order.
    QTest::newRow("printable list, Join Titles") << printList << joinTitles << printed << "Bella,CH Rex,Kit,Mum";
    // A weighing saved in the weight editor is copied into the custom field named Weight.
    QTest::newRow("printable list, weighed")
        << Act([printList](MainHerd& herd) {
               // The custom field is named Weight both in the rozozodu table and on the current
               // user, with kilograms as the measure, before the list is opened.
               app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldCustomName1 = 'Weight'"));
               app().currentUser->CustomName1 = QStringLiteral("Weight");
               app().currentUser->WeightMeasure = QStringLiteral("kilograms");
               printList(herd);
           })
        << Act([](MainHerd& herd) {
               herd.showPage("Health");
               // The weight is added from Bella's Health page, so only her row, the first, gets
               // the value. The expected column 7 is "3 kilograms" followed by three empty cells.
               QTest::mouseClick(herd.window->fmeHealth->cmdAddWeight, Qt::LeftButton);
               frmWeight* w = frmWeight::loaded();
               QVERIFY(w);
               TypeInto(w->txtWeight, QStringLiteral("3"));
               QTest::mouseClick(w->cmdSave, Qt::LeftButton);
           })
        << Read([](MainHerd&) { return ColumnTexts(frmList::loaded()->lstPrint, 7).join(QLatin1Char(',')); })
        << "3 kilograms,,,";
}

void tst_HerdChanges::windowsThatListAnimalsFollow()
{
    QFETCH(std::function<void(MainHerd&)>, open);
    QFETCH(std::function<void(MainHerd&)>, change);
    QFETCH(std::function<QString(MainHerd&)>, shown);
    QFETCH(QString, expected);
    MainHerd herd;
    open(herd);
    // The first settle() lets the window finish building before the change; the second lets it
    // follow the change.
    settle();
    change(herd);
    settle();
    QCOMPARE(shown(herd), expected);
}

// With the printable list and the cage list open, a change of one animal rewrites that animal's
// rows in their places and leaves every other row as it was; a change of many that moves no row
// rewrites only the texts that changed.
void tst_HerdChanges::oneAnimalsChangeRewritesItsRowsOnly()
{
    MainHerd herd;
    ShowPrintList();
    ShowCageList();
    QTreeWidget* printed = frmList::loaded()->lstPrint;
    QListWidget* cages = frmCage::loaded()->lstCage;
    QCOMPARE(ColumnTexts(printed, 1), (QStringList{"Bella", "Kit", "Mum", "Rex"}));
    QCOMPARE(ListTexts(cages), (QStringList{"05\tRex", "07\tMum"}));
    // The items for Bella, Kit and Mum are kept, and after the rename they are compared by
    // pointer. Equal pointers prove those rows were kept, not rebuilt.
    const QList<QTreeWidgetItem*> rows{printed->topLevelItem(0), printed->topLevelItem(1), printed->topLevelItem(2)};
    // Mum's line in the cage list, kept by pointer for the same check.
    QListWidgetItem* mumsLine = cages->item(1);

    // Rex renamed Abe: his rows move to their places, the others stay the same rows.
    renameElsewhere(QStringLiteral("Rex"), QStringLiteral("Abe"));
    settle();
    // Abe sorts first, so the three kept rows move down to positions 1 to 3.
    QCOMPARE(ColumnTexts(printed, 1), (QStringList{"Abe", "Bella", "Kit", "Mum"}));
    QCOMPARE(QList<QTreeWidgetItem*>({printed->topLevelItem(1), printed->topLevelItem(2), printed->topLevelItem(3)}),
             rows);
    QCOMPARE(ListTexts(cages), (QStringList{"05\tAbe", "07\tMum"}));
    QCOMPARE(cages->item(1), mumsLine);
    QCOMPARE(frmCage::loaded()->lblTotal->text(), QStringLiteral("Total: 2"));

    // Mum's cage changed in the animal editor: her line moves up, her printed row reads 01.
    herd.pick(QStringLiteral("Mum"));
    ShowEditCurrentRecord();
    frmAdd* editor = frmAdd::loaded();
    // The cage box is cleared first, so 01 replaces 07 instead of being added to it.
    editor->txtCage->clear();
    TypeInto(editor->txtCage, QStringLiteral("01"));
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    settle();
    // Mum now sorts before Abe because the cage list is ordered by cage.
    QCOMPARE(ListTexts(cages), (QStringList{"01\tMum", "05\tAbe"}));
    // Column 6 holds the cage: 05 for Abe, none for Bella and Kit, 01 for Mum.
    QCOMPARE(ColumnTexts(printed, 6), (QStringList{"05", "", "", "01"}));
    // Bella's row is still the same item that was kept before any change.
    QCOMPARE(printed->topLevelItem(1), rows.at(0));

    // Kit deleted: his row goes.
    deleteElsewhere(herd.kit, QStringLiteral("Kit"));
    settle();
    QCOMPARE(ColumnTexts(printed, 1), (QStringList{"Abe", "Bella", "Mum"}));

    // A typed statement (many animals) that moves no row: the same rows, the new tag.
    const QList<QTreeWidgetItem*> before{printed->topLevelItem(0), printed->topLevelItem(1), printed->topLevelItem(2)};
    runStatement(QStringLiteral("UPDATE tree SET tag = 'X1' WHERE name = 'Bella'"));
    settle();
    // Column 5 holds the tag; only Bella's row shows the new X1.
    QCOMPARE(ColumnTexts(printed, 5), (QStringList{"", "X1", ""}));
    QCOMPARE(QList<QTreeWidgetItem*>({printed->topLevelItem(0), printed->topLevelItem(1), printed->topLevelItem(2)}),
             before);
}

// The main list after a sale and after a death: My Current Stock drops the animal at once.
void tst_HerdChanges::resultListAfterSaleAndDeath()
{
    MainHerd herd;
    QListWidget* list = herd.window->searchList;
    QCOMPARE(ListTexts(list), (QStringList{"Bella", "Kit", "Mum", "Rex"}));

    // The sale is made in the sale editor, picking Rex by name.
    frmAddSold* sale = ShowSaleEditor();
    TypeInto(sale->searchList, QStringLiteral("Rex"));
    TypeInto(sale->cboBreed, QStringLiteral("Lop"));
    TypeInto(sale->cboColour, QStringLiteral("Agouti"));
    TypeInto(sale->txtDateSold, QStringLiteral("01/05/2026"));
    QTest::mouseClick(sale->cmdSave, Qt::LeftButton);
    settle();
    // The sale marks Rex sold (-1), and the result list drops him at once.
    QCOMPARE(one(QStringLiteral("SELECT sold FROM tree WHERE name = 'Rex'")), QStringLiteral("-1"));
    QCOMPARE(ListTexts(list), (QStringList{"Bella", "Kit", "Mum"}));

    herd.pick(QStringLiteral("Kit"));
    ShowEditCurrentRecord();
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor);
    // Ticking Deceased and saving marks Kit deceased (-1), and he leaves the list too.
    QTest::mouseClick(editor->chkDeceased, Qt::LeftButton);
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    settle();
    QCOMPARE(one(QStringLiteral("SELECT deceased FROM tree WHERE name = 'Kit'")), QStringLiteral("-1"));
    QCOMPARE(ListTexts(list), (QStringList{"Bella", "Mum"}));
}

// A rename saved from the cage list while the Family Tree shows Bella: the chart keeps Bella with
// her own parents, the dam under her new name; the calculator then opens on the present names.
void tst_HerdChanges::editorSaveLeavesTheCurrentAnimalToTheMainWindow()
{
    MainHerd herd;
    herd.showPage("Family Tree");
    ShowCageList();
    QListWidget* cages = frmCage::loaded()->lstCage;
    QCOMPARE(ListTexts(cages).value(1), QStringLiteral("07\tMum"));
    // A click on Mum's line, the second line, opens the animal editor on her.
    QTest::mouseClick(cages->viewport(), Qt::LeftButton, {}, cages->visualItemRect(cages->item(1)).center());
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor);
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("Mum"));
    // Typing a new name in the editor's name box makes the save a rename.
    TypeInto(editor->searchList, QStringLiteral("Mummy"));
    herd.env.prompt().answer(Prompt::Answer::Ok); // the rename's question
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    settle();
    // The editor has closed, and the current animal is still Bella, not Mum.
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    // Bella's record now names her dam by the new name.
    QCOMPARE(app().currentAnimal->PS + QLatin1Char(',') + app().currentAnimal->PD, QStringLiteral("Rex,Mummy"));
    pedigree* v = herd.window->fmeTree->pedigree1;
    QVERIFY2(v->boxText(0).startsWith(QStringLiteral("Bella")), qPrintable(v->boxText(0)));
    QVERIFY2(v->boxText(2).startsWith(QStringLiteral("Mummy")), qPrintable(v->boxText(2)));

    // The calculator takes the current animal as it is now: titles separated since it was shown.
    runStatement(QStringLiteral("UPDATE tree SET name = 'CH Bella' WHERE name = 'Bella'"));
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("CH Bella"));
    QVERIFY(SeparateTitles(QStringLiteral("CH")).done());
    frmCalculator* calc = frmCalculator::instance();
    calc->show();
    // The calculator's third box must show Bella's present name, not the name the current animal
    // object held.
    QCOMPARE(calc->cboCoefficient[2]->currentText(), QStringLiteral("Bella"));
}

// The dam's record deleted by a statement: her box empties, and a double-click on it opens no
// blank editor.
void tst_HerdChanges::deletedAncestorsBoxOpensNoBlankEditor()
{
    MainHerd herd;
    herd.showPage("Family Tree");
    // Mum is deleted by a typed statement while the chart shows her as Bella's dam.
    runStatement(QStringLiteral("DELETE FROM tree WHERE name = 'Mum'"));
    settle();
    pedigree* v = herd.window->fmeTree->pedigree1;
    // The dam's box is left empty, with no stale name.
    QCOMPARE(v->boxText(2).trimmed(), QString());
    herd.env.prompt().shown.clear();
    // A double-click at the centre of the emptied box.
    QTest::mouseDClick(v->chartCanvas, Qt::LeftButton, {}, v->boxRect(2).center());
    settle();
    QVERIFY(!frmAdd::isLoaded());
    // Neither an editor nor any message appears.
    QCOMPARE(herd.env.prompt().messages(), QStringList());
}

// An editor that saves and closes while the Health page is shown: the page is shown again once,
// not once by the editor and again as the main window follows the change.
void tst_HerdChanges::editorCloseShowsThePageOnce_data()
{
    QTest::addColumn<std::function<void(MainHerd&)>>("save");
    using Save = std::function<void(MainHerd&)>;
    QTest::newRow("animal editor") << Save([](MainHerd& herd) {
        herd.window->menuItem(QStringLiteral("mnuEdit"))->trigger(); // Edit Current Record
        frmAdd* w = frmAdd::loaded();
        QVERIFY(w);
        TypeInto(w->cboColour, QStringLiteral("Sable"));
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    });
    QTest::newRow("weight editor") << Save([](MainHerd& herd) {
        QTest::mouseClick(herd.window->fmeHealth->cmdAddWeight, Qt::LeftButton);
        frmWeight* w = frmWeight::loaded();
        QVERIFY(w);
        TypeInto(w->txtWeight, QStringLiteral("3"));
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    });
}

void tst_HerdChanges::editorCloseShowsThePageOnce()
{
    QFETCH(std::function<void(MainHerd&)>, save);
    MainHerd herd;
    herd.showPage("Health");
    settle();
    // The weights list is emptied as often as the page is shown.
    QSignalSpy emptied(herd.window->fmeHealth->lstWeight->model(), &QAbstractItemModel::modelReset);
    // Leaving the page and coming back measures how many resets a single showing costs.
    herd.showPage("Individual");
    herd.showPage("Health");
    const qsizetype oneShow = emptied.size();
    // The count must be above zero, or the comparison after the save would prove nothing.
    QVERIFY(oneShow > 0);
    emptied.clear();
    save(herd);
    settle();
    // The save and the change that follows it together show the page no more often than one plain
    // switch back to it does.
    QCOMPARE(emptied.size(), oneShow);
}

// A notes editor is open on Bella's notes; a statement changes them meanwhile. Save with the box
// as it was loaded keeps that change; Save after typing stores what was typed.
void tst_HerdChanges::notesEditorsKeepChangesMadeMeanwhile_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("column");
    QTest::newRow("notes") << "Individual" << "cmdAddNotes" << "frmAddNotes" << "txtNotes" << "cmdSaveNotes" << "Notes";
    QTest::newRow("health notes") << "Health" << "cmdAddHealth" << "frmAddHealth" << "txtHealth" << "cmdSave" << "health";
}

void tst_HerdChanges::notesEditorsKeepChangesMadeMeanwhile()
{
    QFETCH(QString, page);
    QFETCH(QString, open);
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, save);
    QFETCH(QString, column);
    MainHerd herd;
    // The column name is put into the SQL text, while Bella's id is bound as a parameter.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET %1 = 'Best of breed' WHERE id = ?").arg(column), {herd.bella});
    // Rex and then Bella, so the page is built again with the notes just stored.
    herd.pick(QStringLiteral("Rex"));
    herd.pick(QStringLiteral("Bella"));
    // The temporary QByteArray lives until the end of the call, so the pointer handed to showPage
    // stays valid while it is used.
    herd.showPage(page.toLatin1().constData());
    const QString stored = QStringLiteral("SELECT %1 FROM tree WHERE id = %2").arg(column).arg(herd.bella);
    // First pass: Save without typing, opened on "Best of breed", while the statement changes the
    // notes to "Best of breed, twice", which must stay. Second pass: opened on that text, then
    // Ctrl+A and typing replace it, so "Best in show" is stored.
    for (const QString& typed : {QString(), QStringLiteral("Best in show")}) {
        QAbstractButton* button = herd.window->findChild<QAbstractButton*>(open);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<QWidget> editor;
        // The editor is found as the active window with the expected object name. A QPointer is
        // used because the window may be deleted after Save.
        QTRY_VERIFY((editor = QApplication::activeWindow()) && editor->objectName() == window);
        auto* text = editor->findChild<QPlainTextEdit*>(box);
        // The box opens on the notes as stored at that moment.
        QCOMPARE(text->toPlainText(), one(stored));
        runStatement(QStringLiteral("UPDATE tree SET %1 = 'Best of breed, twice' WHERE id = %2").arg(column).arg(herd.bella));
        settle();
        if (!typed.isEmpty()) {
            // Ctrl+A selects the whole text, so the typed text replaces it rather than being added
            // to it.
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(text, typed);
        }
        QTest::mouseClick(editor->findChild<QPushButton*>(save), Qt::LeftButton);
        // Either the editor is gone or it is hidden; both count as closed.
        QTRY_VERIFY(!editor || !editor->isVisible());
        QCOMPARE(one(stored), typed.isEmpty() ? QStringLiteral("Best of breed, twice") : typed);
    }
}

// QTEST_MAIN builds the application object and runs the test slots. The class is declared in this
// .cpp file, so its moc output is included on the next line.
QTEST_MAIN(tst_HerdChanges)
#include "tst_herdchanges.moc"
