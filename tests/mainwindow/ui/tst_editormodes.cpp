/*
 * Checks two rules of the record editors against a throwaway data file. First, an editor stores in
 * the mode it opened with, even when app().editMode is flipped while it is open. Second, opening
 * an editor again while it holds typed text asks before anything is lost. Three static tables,
 * each built once, drive the data-driven tests: editors() for the store mode, reopeners() for the
 * second opener and nameBoxes() for leaving an animal-name box. Each row makes its own Herd, whose
 * prompt hooks answer or pass over the program's dialogs, and the results are read back by SQL.
 */
#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "core/Database.h"
#include "core/ui/Form.h"
#include "core/ui/HerdWindows.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmContacts.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/ShowsPage.h"
#include "records/ui/HealthPage.h"
#include "records/ui/JournalPage.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Every editor that takes its mode (add or edit) when it opens: while it is open another window's
// opener sets the program-wide mode the other way (a click on a list row sets edit, an Add menu
// sets add), then the editor stores. It stores in the mode it was opened in.

namespace {

// Unloads the forms and flushes deleteLater deletions, so no editor from an earlier row can still
// be found as loaded.
void unloadWindows()
{
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Modes"));
        // Unloading here, once the new data file is made and before the animals are added, makes
        // every editor in the row open afresh.
        unloadWindows();
        UseRabbitSettings();
        app().currentUser->WeightMeasure = QStringLiteral("kilograms");
        AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"breed", "Lop"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"breed", "Lop"}, {"owner", -1}});
        // The id is kept so that storedMating can tie the editor to this exact row.
        matingId = AddMating({{"Breed", "Lop"}, {"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2026-03-01"}});
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
        // The questions after a store ("add another?", the litter's name) take their default answers.
        env.prompt().passOver = [](const Prompt::Box& box) {
            // A box is matched by the start of its text, by its title or by a phrase anywhere in
            // its text.
            return box.text.startsWith(QLatin1String("Do you want to add another")) ||
                   box.title == QLatin1String("Add Record") || box.text.contains(QLatin1String("records created"));
        };
    }
    ~Herd() { unloadWindows(); }
    TestEnv env;
    qint64 matingId = 0;
};

// The mating editor as the Breeding page opens it on the stored mating, the day born typed in.
frmAddBreed* storedMating(Herd& herd)
{
    app().editMode = true;
    ShowMatingEditor();
    frmAddBreed* w = frmAddBreed::loaded();
    w->txtID->setText(QString::number(herd.matingId));
    w->cboBreed->setEditText(QStringLiteral("Lop"));
    w->cboFather->setEditText(QStringLiteral("Rex"));
    w->cboMother->setEditText(QStringLiteral("Bella"));
    w->txtMated->setText(QStringLiteral("01/03/2026"));
    w->shownRow.take();
    return w;
}

// One row of storesInTheModeItOpenedIn: store picks the button that stores the editor, and query,
// read as a single column, must give exactly expected in order.
struct Editor {
    const char* name;
    bool edit;                              // the mode it is opened in
    std::function<QWidget*(Herd&)> open;    // opens it as its opener does and types into it
    std::function<QPushButton*(QWidget*)> store;
    const char* query;                      // what the data file holds after the store
    QStringList expected;
};

// A function-local static built on the first call and shared by the data function and the test, so
// a row index means the same entry in both.
const QList<Editor>& editors()
{
    static const QList<Editor> list{
        {"animal editor, edit", true,
         [](Herd&) {
             app().editMode = true;
             frmAdd* w = frmAdd::instance();
             w->show();
             // Edit mode opens on the current animal, Bella, so the cage lands on her row and
             // Rex's cage stays empty, shown through the COALESCE in the query.
             TypeInto(w->txtCage, QStringLiteral("9"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAdd*>(w)->cmdSave; }, "SELECT name || ':' || COALESCE(cage, '') FROM tree ORDER BY id",
         {"Bella:9", "Rex:"}},
        {"animal editor, add", false, // a second Rex is refused
         [](Herd&) {
             app().editMode = false;
             frmAdd* w = frmAdd::instance();
             w->show();
             // Rex already exists, so the rows stay unchanged and the test separately expects
             // exactly one Incomplete box about the duplicate.
             TypeInto(w->txtName, QStringLiteral("Rex"));
             w->cboSex->setCurrentIndex(0);
             return w;
         },
         [](QWidget* w) { return static_cast<frmAdd*>(w)->cmdSave; }, "SELECT name FROM tree ORDER BY id",
         {"Bella", "Rex"}},
        {"mating, edit: Make Litter", true,
         [](Herd& herd) {
             // The answer for the litter-name input is queued before Make Litter asks for it.
             herd.env.prompt().answerInput(QStringLiteral("Spring litter"));
             frmAddBreed* w = storedMating(herd);
             TypeInto(w->TxtBorn, QStringLiteral("01/04/2026"));
             TypeInto(w->txtSowNum, QStringLiteral("1"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdMakeLitter; },
         "SELECT Sow || ':' || COALESCE(Born, '') FROM Breeding ORDER BY id", {"Bella:2026-04-01"}},
        {"mating, add: Make Litter", false,
         [](Herd& herd) {
             // In add mode, Make Litter adds a second mating row with the born date and leaves the
             // stored one without a born date.
             herd.env.prompt().answerInput(QStringLiteral("Spring litter"));
             app().editMode = false;
             ShowMatingEditor();
             auto* w = frmAddBreed::loaded();
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboFather, QStringLiteral("Rex"));
             TypeInto(w->cboMother, QStringLiteral("Bella"));
             TypeInto(w->TxtBorn, QStringLiteral("01/05/2026"));
             TypeInto(w->txtSowNum, QStringLiteral("1"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdMakeLitter; },
         "SELECT Sow || ':' || COALESCE(Born, '') FROM Breeding ORDER BY id", {"Bella:", "Bella:2026-05-01"}},
        {"mating, add: Save", false,
         [](Herd&) {
             app().editMode = false;
             ShowMatingEditor();
             auto* w = frmAddBreed::loaded();
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboFather, QStringLiteral("Rex"));
             TypeInto(w->cboMother, QStringLiteral("Bella"));
             // Save in add mode adds a row beside the stored mating; ordering by id puts the
             // stored mating first.
             TypeInto(w->txtMated, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdSave; },
         "SELECT Mated FROM Breeding ORDER BY id", {"2026-03-01", "2026-05-01"}},
        {"weight", false,
         [](Herd&) {
             // This row and the next two expect exactly one new record, made for the current
             // animal, Bella.
             app().editMode = false;
             ShowWeightEditor();
             frmWeight* w = frmWeight::loaded();
             TypeInto(w->txtWeight, QStringLiteral("2.5"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmWeight*>(w)->cmdSave; }, "SELECT name FROM weights", {"Bella"}},
        {"treatment", false,
         [](Herd&) {
             app().editMode = false;
             ShowTreatmentEditor();
             auto* w = frmVaccination::loaded();
             TypeInto(w->txtVacsDate, QStringLiteral("01/05/2026"));
             TypeInto(w->cboVaccination, QStringLiteral("Wormer"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmVaccination*>(w)->cmdSave; }, "SELECT name FROM vaccinations",
         {"Bella"}},
        {"journal", false,
         [](Herd&) {
             app().editMode = false;
             ShowJournalEditor();
             auto* w = frmAddJournal::loaded();
             QTest::keyClicks(w->txtJournal, QStringLiteral("Weaned"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddJournal*>(w)->cmdSave; }, "SELECT COUNT(*) FROM journal", {"1"}},
        {"sale", false,
         [](Herd&) {
             app().editMode = false;
             // ShowSaleEditor hands back the form itself, while the other Show* openers here are
             // followed by loaded().
             frmAddSold* w = ShowSaleEditor();
             TypeInto(w->searchList, QStringLiteral("Bella"));
             TypeInto(w->cboBreed, QStringLiteral("Lop"));
             TypeInto(w->cboColour, QStringLiteral("Agouti"));
             TypeInto(w->txtDateSold, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddSold*>(w)->cmdSave; }, "SELECT Offspring FROM soldstock",
         {"Bella"}},
        {"show result", false,
         [](Herd&) {
             app().editMode = false;
             // This editor and the two after it are made with instance() and shown directly, not
             // through a Show* function.
             frmAddShow* w = frmAddShow::instance();
             w->show();
             TypeInto(w->searchList, QStringLiteral("Bella"));
             TypeInto(w->cboShow, QStringLiteral("Spring Fair"));
             TypeInto(w->txtDate, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddShow*>(w)->cmdSave; }, "SELECT name FROM shows", {"Bella"}},
        {"finance row", false,
         [](Herd&) {
             app().editMode = false;
             frmExpenditure* w = frmExpenditure::instance();
             w->show();
             TypeInto(w->txtExpenditure, QStringLiteral("Hay"));
             TypeInto(w->txtAmount, QStringLiteral("5"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmExpenditure*>(w)->cmdSave; }, "SELECT COUNT(*) FROM expenditure",
         {"1"}},
        {"reminder", false,
         [](Herd&) {
             app().editMode = false;
             frmReminder* w = frmReminder::instance();
             w->show();
             TypeInto(w->txtReminderDate, QStringLiteral("01/05/2026"));
             TypeInto(w->txtReminder, QStringLiteral("Worm the does"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmReminder*>(w)->cmdSave; }, "SELECT reminder FROM reminders",
         {"Worm the does"}},
    };
    return list;
}

// An opener that wants another record or mode while the editor is open: the user opens the editor
// from its page and types, then opens it again another way (a row of the page, its Add button, a
// menu). The question comes; Cancel keeps the editor as it was, Yes stores what was typed and
// the editor opens afresh in the mode asked for.
struct Reopen {
    const char* name;
    const char* tab;
    const char* stored;                      // the row the page lists
    std::function<void(frmTree*)> first;     // opens the editor from the page and types into it
    std::function<void(frmTree*)> second;    // the other opener
    // Gives whichever editor of the type is loaded now, so the same object can be compared before
    // and after the second opener.
    std::function<QWidget*()> loaded;
    std::function<QPushButton*()> update;    // the loaded editor's Update, shown in edit mode only
    bool secondEdit;                         // the mode the second opener asks for
    // Read before and after each answer; afterYes is the result expected once Yes has stored the
    // typed text.
    const char* query;
    QStringList afterYes;
};

// Builds one table row and fills both editor-type lambdas from F, so each row names its form only
// once. Every F used must have a static loaded() and a cmdUpdate button.
template <class F>
Reopen reopen(const char* name, const char* tab, const char* stored, std::function<void(frmTree*)> first,
              std::function<void(frmTree*)> second, bool secondEdit, const char* query, QStringList afterYes)
{
    return {name,
            tab,
            stored,
            std::move(first),
            std::move(second),
            [] { return static_cast<QWidget*>(F::loaded()); },
            [] { return F::loaded()->cmdUpdate; },
            secondEdit,
            query,
            std::move(afterYes)};
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Each row inserts one record with stored, types into an editor opened one way, then opens that
// editor the other way. After Yes, the query shows a new row when the first opener was Add and the
// stored row changed when the first opener was a row.
const QList<Reopen>& reopeners()
{
    static const QList<Reopen> list{
        reopen<frmReminder>(
            "reminder: Add, then a row", "Reminders",
            "INSERT INTO reminders (duedate, reminder, done) VALUES ('2026-04-01', 'Clean hutches', 'n')",
            [](frmTree* m) {
                click(m->fmeReminders->cmdaddReminder);
                TypeInto(frmReminder::loaded()->txtReminderDate, QStringLiteral("01/05/2026"));
                TypeInto(frmReminder::loaded()->txtReminder, QStringLiteral("Worm the does"));
            },
            [](frmTree* m) { ClickRow(m->fmeReminders->lstReminders, 0); }, true,
            "SELECT reminder FROM reminders ORDER BY id", {"Clean hutches", "Worm the does"}),
        reopen<frmReminder>(
            "reminder: a row, then Add", "Reminders",
            "INSERT INTO reminders (duedate, reminder, done) VALUES ('2026-04-01', 'Clean hutches', 'n')",
            [](frmTree* m) {
                ClickRow(m->fmeReminders->lstReminders, 0);
                TypeInto(frmReminder::loaded()->txtReminder, QStringLiteral("Clean the hutches"));
            },
            [](frmTree* m) { click(m->fmeReminders->cmdaddReminder); }, false,
            "SELECT reminder FROM reminders ORDER BY id", {"Clean the hutches"}),
        reopen<frmWeight>(
            "weight: Add, then a row", "Health",
            "INSERT INTO weights (weightDate, name, weight) VALUES ('2026-04-01', 'Bella', '2.1')",
            [](frmTree* m) {
                click(m->fmeHealth->cmdAddWeight);
                TypeInto(frmWeight::loaded()->txtWeight, QStringLiteral("2.5"));
            },
            [](frmTree* m) { ClickRow(m->fmeHealth->lstWeight, 0); }, true,
            "SELECT name || ' ' || weight FROM weights ORDER BY id", {"Bella 2.1", "Bella 2.5"}),
        reopen<frmVaccination>(
            "treatment: a row, then Add", "Health",
            "INSERT INTO vaccinations (duedate, name, vaccination, done) VALUES ('2026-04-01', 'Bella', 'Wormer', 'N')",
            [](frmTree* m) {
                ClickRow(m->fmeHealth->lstVaccination, 0);
                TypeInto(frmVaccination::loaded()->cboVaccination, QStringLiteral("Mites"));
            },
            [](frmTree* m) { click(m->fmeHealth->cmdAddVaccination); }, false,
            "SELECT vaccination FROM vaccinations ORDER BY id", {"Mites"}),
        reopen<frmAddJournal>(
            "journal: Add, then a row", "Journal",
            "INSERT INTO journal (nameId, journalDate, journalNote) VALUES ((SELECT id FROM tree WHERE name = 'Bella'), "
            "'2026-04-01', 'Weaned')",
            [](frmTree* m) {
                click(m->fmeJournal->cmdAddJournal);
                QTest::keyClicks(frmAddJournal::loaded()->txtJournal, QStringLiteral("Moved"));
            },
            [](frmTree* m) { ClickRow(m->fmeJournal->lstJournal, 0, true); }, true,
            "SELECT journalNote FROM journal ORDER BY id", {"Weaned", "Moved"}),
        reopen<frmAddBreed>(
            "mating: a row, then Add > Mating Event", "Breeding", "SELECT 1",
            [](frmTree* m) {
                ClickRow(m->fmeBreeding->lstMating, 0);
                TypeInto(frmAddBreed::loaded()->txtMated, QStringLiteral("02/03/2026"));
            },
            [](frmTree* m) { m->menuItem(QStringLiteral("mnuBreeding"))->trigger(); }, false,
            "SELECT Mated FROM Breeding ORDER BY id", {"2026-03-02"}),
        reopen<frmAddSold>(
            "sale: Add, then a row", "Sold Stock",
            "INSERT INTO soldstock (Offspring, DateSold) VALUES ('Bella', '2026-02-01')",
            [](frmTree* m) {
                click(m->fmeSoldStock->cmdAddSold);
                frmAddSold* w = frmAddSold::loaded();
                TypeInto(w->searchList, QStringLiteral("Bella"));
                TypeInto(w->cboBreed, QStringLiteral("Lop"));
                TypeInto(w->cboColour, QStringLiteral("Agouti"));
                TypeInto(w->txtDateSold, QStringLiteral("01/05/2026"));
            },
            [](frmTree* m) { ClickRow(m->fmeSoldStock->lstSold, 0); }, true,
            "SELECT Offspring || ' ' || DateSold FROM soldstock ORDER BY id", {"Bella 2026-02-01", "Bella 2026-05-01"}),
        reopen<frmAddShow>(
            "show result: Add, then a row", "Shows",
            "INSERT INTO shows (name, show, showDate) VALUES ('Bella', 'Winter Fair', '2026-01-10')",
            [](frmTree* m) {
                click(m->fmeShows->cmdAddShow);
                frmAddShow* w = frmAddShow::loaded();
                TypeInto(w->searchList, QStringLiteral("Bella"));
                TypeInto(w->cboShow, QStringLiteral("Spring Fair"));
                TypeInto(w->txtDate, QStringLiteral("01/05/2026"));
            },
            [](frmTree* m) { ClickRow(m->fmeShows->lstShows, 0); }, true, "SELECT show FROM shows ORDER BY id",
            {"Winter Fair", "Spring Fair"}),
        reopen<frmExpenditure>(
            "finance: Add, then a row", "Finance",
            "INSERT INTO expenditure (name, expense_date, details, amount) VALUES ('Bella', '2026-01-10', 'Straw', 3)",
            [](frmTree* m) {
                click(m->fmeExpenditure->cmdAddExpense);
                TypeInto(frmExpenditure::loaded()->txtExpenditure, QStringLiteral("Hay"));
                TypeInto(frmExpenditure::loaded()->txtAmount, QStringLiteral("5"));
            },
            [](frmTree* m) { ClickRow(m->fmeExpenditure->lstExpend, 0); }, true,
            "SELECT details FROM expenditure ORDER BY id", {"Straw", "Hay"}),
        reopen<frmContacts>(
            "contact: Add, then a row", "Contacts", "INSERT INTO contacts (name) VALUES ('Ann')",
            [](frmTree* m) {
                click(m->fmeContacts->cmdAddContact);
                TypeInto(frmContacts::loaded()->txtName, QStringLiteral("Bob"));
            },
            [](frmTree* m) { ClickRow(m->fmeContacts->lstContacts, 0); }, true,
            "SELECT name FROM contacts ORDER BY id", {"Ann", "Bob"}),
    };
    return list;
}

// The editors whose name box shows the animal picked in it, opened for a new record.
struct NameBox {
    const char* name;
    std::function<QWidget*()> open;
    std::function<QComboBox*(QWidget*)> nameBox;
    std::function<QComboBox*(QWidget*)> breed;
};

const QList<NameBox>& nameBoxes()
{
    static const QList<NameBox> list{
        {"sale",
         [] {
             app().editMode = false;
             frmAddSold* w = ShowSaleEditor();
             QTest::mouseClick(w->optNameCStock, Qt::LeftButton); // every animal listed
             return static_cast<QWidget*>(w);
         },
         [](QWidget* w) { return static_cast<QComboBox*>(static_cast<frmAddSold*>(w)->searchList); },
         [](QWidget* w) { return static_cast<QComboBox*>(static_cast<frmAddSold*>(w)->cboBreed); }},
        {"show result",
         [] {
             app().editMode = false;
             frmAddShow* w = frmAddShow::instance();
             w->show();
             return static_cast<QWidget*>(w);
         },
         [](QWidget* w) { return static_cast<QComboBox*>(static_cast<frmAddShow*>(w)->searchList); },
         [](QWidget*) { return static_cast<QComboBox*>(nullptr); }},
    };
    return list;
}

} // namespace

class tst_EditorModes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // QSettings is pointed at the temporary folder for the whole run, so any settings saved
        // during the tests go there instead of into the user's real settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void storesInTheModeItOpenedIn_data()
    {
        // Each row carries only an index into editors(); the entry's name becomes the data tag.
        QTest::addColumn<int>("row");
        for (int i = 0; i < editors().size(); ++i)
            QTest::newRow(editors().at(i).name) << i;
    }

    void storesInTheModeItOpenedIn()
    {
        QFETCH(int, row);
        const Editor& e = editors().at(row);
        Herd herd;
        QWidget* w = e.open(herd);
        QVERIFY(w);
        QPushButton* store = e.store(w);
        // The store button must be shown in the mode the editor opened in before it is clicked.
        QVERIFY(store->isVisible());
        // Messages raised while opening are dropped, so only the ones raised by the store are
        // checked.
        herd.env.prompt().shown.clear();

        app().editMode = !e.edit; // another window opens meanwhile
        QTest::mouseClick(store, Qt::LeftButton);

        const QStringList said = herd.env.prompt().messages();
        // The whole column must match in order; on failure, every message shown is printed.
        QVERIFY2(ColumnValues(QString::fromLatin1(e.query)) == e.expected, qPrintable(said.join(QLatin1Char('\n'))));
        // Only the duplicate-Rex row expects a refusal, and exactly that one box; every other row
        // must raise no Incomplete box.
        if (QLatin1String(e.name) == QLatin1String("animal editor, add"))
            QCOMPARE(said, QStringList{"Incomplete record|A record already exists for this Rabbit"});
        else
            QVERIFY2(said.filter(QStringLiteral("Incomplete")).isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    }

    void reopeningAsksAboutTypedText_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < reopeners().size(); ++i)
            QTest::newRow(reopeners().at(i).name) << i;
    }

    void reopeningAsksAboutTypedText()
    {
        QFETCH(int, row);
        const Reopen& r = reopeners().at(row);
        Herd herd;
        // The record is inserted before the page opens, so it is row 0 of the page's list.
        app().dbMain->exec(QString::fromLatin1(r.stored));
        frmTree* main = ShowRecordPage(QString::fromLatin1(r.tab), {QStringLiteral("Bella"), QStringLiteral("Rex")});
        QVERIFY(main);
        r.first(main);
        const QPointer<QWidget> typed = r.loaded();
        QVERIFY(typed && HasTypedText(typed));
        // Update shows only in edit mode, so after the first opener it is visible exactly when the
        // second opener asks for add.
        QCOMPARE(r.update()->isVisible(), !r.secondEdit);
        const QStringList before = ColumnValues(QString::fromLatin1(r.query));
        const QString question = QStringLiteral("Save changes?|Do you want to save changes to this record?");

        herd.env.prompt().shown.clear();
        // After Cancel, the save question must be the only box shown, and the editor, its mode,
        // its text and the data all stay as they were.
        herd.env.prompt().answer(Prompt::Answer::Cancel);
        r.second(main);
        QCOMPARE(herd.env.prompt().messages(), QStringList{question});
        // The QPointer turns null if the editor was deleted, so comparing it with loaded() also
        // proves that the same object survived.
        QCOMPARE(r.loaded(), typed.data()); // as it was: its mode, its record, its text
        QVERIFY(HasTypedText(typed));
        QCOMPARE(r.update()->isVisible(), !r.secondEdit);
        QCOMPARE(ColumnValues(QString::fromLatin1(r.query)), before);

        herd.env.prompt().shown.clear();
        herd.env.prompt().answer(Prompt::Answer::Yes);
        herd.env.prompt().answer(Prompt::Answer::No); // no other record added there
        // With the predicate cleared, the save question and the add-another question each take a
        // queued answer in order: Yes, then No.
        herd.env.prompt().passOver = {};
        r.second(main);
        // Only the first message is checked, because further boxes follow the save.
        QCOMPARE(herd.env.prompt().messages().value(0), question);
        QCOMPARE(ColumnValues(QString::fromLatin1(r.query)), r.afterYes);
        QWidget* again = r.loaded();
        // The editor must be open again, empty, and showing the mode that the second opener asked
        // for.
        QVERIFY(again && again->isVisible() && !HasTypedText(again));
        QCOMPARE(r.update()->isVisible(), r.secondEdit);
    }

    void leavingNameBoxIsNoPick_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < nameBoxes().size(); ++i)
            QTest::newRow(nameBoxes().at(i).name) << i;
    }

    // Tab out of the name box with an animal's name typed (once its list has been dropped) keeps
    // what was typed and the animal shown; only a pick from the list switches.
    void leavingNameBoxIsNoPick()
    {
        QFETCH(int, row);
        const NameBox& e = nameBoxes().at(row);
        Herd herd;
        QWidget* w = e.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QComboBox* box = e.nameBox(w);
        QComboBox* breed = e.breed(w);
        // The breed is set by hand, so the checks below can tell whether leaving the name box
        // refilled it from an animal.
        if (breed)
            TypeInto(breed, QStringLiteral("Dutch"));
        // Dropping the list fills it with the animal names that the typed text could match.
        box->showPopup();
        QVERIFY(box->findText(QStringLiteral("Rex")) >= 0); // the list has been dropped once, with the names to match
        box->hidePopup();
        herd.env.prompt().shown.clear();

        // Upper case, lower case and exact case all fail to count as a pick: the focus leaves the
        // box, the text stays as typed and Bella stays current.
        for (const QString& typed : {QStringLiteral("REX"), QStringLiteral("rex"), QStringLiteral("Rex")}) {
            box->setFocus();
            // Selecting all first makes each spelling replace the last one instead of adding to
            // it.
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), typed);
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
            QVERIFY(!box->hasFocus());
            QCOMPARE(box->currentText(), typed);
            QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
            if (breed)
                QCOMPARE(breed->currentText(), QStringLiteral("Dutch"));
        }
        // Leaving the box raises no dialog either.
        QCOMPARE(herd.env.prompt().messages(), QStringList());

        // A real pick from the list makes Rex current and, in the sale editor, sets the breed to
        // his, Lop.
        PickFromList(box, QStringLiteral("Rex"));
        QCOMPARE(app().currentAnimal->name, QStringLiteral("Rex"));
        if (breed)
            QCOMPARE(breed->currentText(), QStringLiteral("Lop"));
    }

private:
    // The temporary folder for the run's settings, removed when the test object is destroyed.
    QTemporaryDir m_settings;
};

QTEST_MAIN(tst_EditorModes)
#include "tst_editormodes.moc"
