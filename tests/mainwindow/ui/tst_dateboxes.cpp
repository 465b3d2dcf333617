// Every box a date is typed into, and Fix Data's Find and Replace on dates, with dates the program
// cannot store: each is refused with a box that names it, and nothing is written.
#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/DropDownComboBox.h"
#include "core/ui/Form.h"
#include "core/ui/HerdWindows.h"
#include "exchange/ui/frmSQL.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Unloads the Fix Data window and every other form, then runs the deferred deletes at once so the
// closed windows are gone before the next step or row begins.
void unloadWindows()
{
    frmSQL::unload();
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A fresh data file for each test row, so nothing one row stores can change another row. It has
// two Lop rabbits (Bella and Rex) and one expense row for each, dated 2026-05-01 and 2026-04-01.
// The Fix Data cases search those stored dates.
struct Herd {
    explicit Herd(const QString& country)
    {
        NewDataFile(QStringLiteral("Dates"));
        CompleteSetup();
        // Closes whatever windows the setup left open, so each date box is opened the way its own
        // opener opens it.
        unloadWindows();
        UseRabbitSettings();
        // The country given for the row sets how typed dates are read. That is why 01/05/2026 is a
        // storable date on a United Kingdom row and 05/01/2026 is one on a United States row.
        app().currentUser->Country = country;
        app().currentUser->WeightMeasure = QStringLiteral("kilograms");
        AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"breed", "Lop"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"breed", "Lop"}, {"owner", -1}});
        app().dbMain->exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, category) "
                                          "VALUES ('Bella', '2026-05-01', 'Hay', 5, 'Feed'), "
                                          "('Rex', '2026-04-01', 'Oats', 3, 'Feed')"));
        // Bella is made the current animal before any editor is opened.
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
        // Marks which boxes the scripted prompt passes over: the "Do you want to add another"
        // question, any box titled Add Record, and notices of records created.
        env.prompt().passOver = [](const Prompt::Box& box) {
            return box.text.startsWith(QLatin1String("Do you want to add another")) ||
                   box.title == QLatin1String("Add Record") || box.text.contains(QLatin1String("records created"));
        };
    }
    // Windows are unloaded before env is destroyed, so no window of this row is still open in the
    // next row.
    ~Herd() { unloadWindows(); }
    // As a member, env is built before the constructor body uses its prompt, and it outlives the
    // unloading in the destructor.
    TestEnv env;
};

// The mating editor in add mode with its parents chosen.
frmAddBreed* newMating()
{
    // Add mode, so Save makes a new mating rather than changing the current one.
    app().editMode = false;
    ShowMatingEditor();
    frmAddBreed* w = frmAddBreed::loaded();
    TypeInto(w->cboBreed, QStringLiteral("Lop"));
    TypeInto(w->cboFather, QStringLiteral("Rex"));
    TypeInto(w->cboMother, QStringLiteral("Bella"));
    return w;
}

// The animal editor in add mode, with a name and the first sex in its list, so that the date is
// the only box under test.
frmAdd* newAnimal()
{
    app().editMode = false;
    frmAdd* w = frmAdd::instance();
    w->show();
    TypeInto(w->txtName, QStringLiteral("Nova"));
    w->cboSex->setCurrentIndex(0);
    return w;
}

// The sale editor in add mode for Bella, with breed, colour and a storable date sold already
// filled in.
frmAddSold* newSale()
{
    app().editMode = false;
    frmAddSold* w = ShowSaleEditor();
    TypeInto(w->searchList, QStringLiteral("Bella"));
    TypeInto(w->cboBreed, QStringLiteral("Lop"));
    TypeInto(w->cboColour, QStringLiteral("Agouti"));
    // A valid date sold, so the case that types the date of birth has no other date that could be
    // refused.
    TypeInto(w->txtDateSold, QStringLiteral("01/05/2026"));
    return w;
}

// The treatment editor in add mode, with a storable treatment date already typed in.
frmVaccination* newTreatment()
{
    app().editMode = false;
    ShowTreatmentEditor();
    frmVaccination* w = frmVaccination::loaded();
    TypeInto(w->cboVaccination, QStringLiteral("Wormer"));
    TypeInto(w->txtVacsDate, QStringLiteral("01/05/2026"));
    return w;
}

// Fix Data's Find and Replace on the finance dates, opened from the main window's menu.
frmSQL* replaceDates()
{
    frmTree* main = frmTree::instance();
    main->show();
    // The answer is queued before the menu item is triggered, because the backup question is asked
    // while the item runs.
    static_cast<ScriptedPrompt&>(app().prompt()).answer(Prompt::Answer::No); // no backup first
    main->menuItem(QStringLiteral("mnuReplace"))->trigger();
    frmSQL* w = frmSQL::loaded();
    PickFromList(w->cboTable, QStringLiteral("Expenditure"));
    PickFromList(w->cboField, QStringLiteral("expense_date"));
    return w;
}

// Ctrl+A selects any text already in the combo's line edit, so the typed text replaces it rather
// than being added to it.
void typeIntoCombo(QComboBox* box, const QString& text)
{
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), text);
}

// One date box under test: how to reach it, and how to tell whether it stored or refused the date.
struct DateBox {
    // The first part of each test row's name.
    const char* name;
    // Opens the window as its opener does, fills its other boxes, types the date and gives the button.
    std::function<QAbstractButton*(const QString& date)> type;
    const char* said;  // the part of the refusal that names the box
    const char* query; // what is stored
};

const QList<DateBox>& dateBoxes()
{
    // Built once and shared by the data function and the test. A row holds only an index into this
    // list, so the order of the entries must stay the same between the two.
    static const QList<DateBox> list{
        {"animal: date of birth",
         [](const QString& date) {
             frmAdd* w = newAnimal();
             TypeInto(w->txtDOB, date);
             return w->cmdSave;
         },
         "the date of birth", "SELECT name || ' ' || ifnull(dob, '') FROM tree ORDER BY id"},
        {"animal: date sold",
         [](const QString& date) {
             frmAdd* w = newAnimal();
             // Sold is ticked before the date is typed, in the order a user would do it.
             QTest::mouseClick(w->chkSold, Qt::LeftButton);
             TypeInto(w->txtDateSold, date);
             return w->cmdSave;
         },
         "Date sold", "SELECT name || ' ' || ifnull(datesold, '') FROM tree ORDER BY id"},
        {"animal: date of death",
         [](const QString& date) {
             frmAdd* w = newAnimal();
             QTest::mouseClick(w->chkDeceased, Qt::LeftButton);
             TypeInto(w->txtDateDeceased, date);
             return w->cmdSave;
         },
         "Date deceased", "SELECT name || ' ' || ifnull(dateDeceased, '') FROM tree ORDER BY id"},
        {"treatment: date",
         [](const QString& date) {
             frmVaccination* w = newTreatment();
             // Types the date under test over the valid one that newTreatment put in this box.
             TypeInto(w->txtVacsDate, date);
             return w->cmdSave;
         },
         "the treatment date", "SELECT ifnull(duedate, '') FROM vaccinations ORDER BY id"},
        {"treatment: schedule end",
         [](const QString& date) {
             frmVaccination* w = newTreatment();
             // The treatment date stays the valid one from newTreatment, so a refusal can only
             // come from the schedule end date.
             TypeInto(w->txtVacSchedule, QStringLiteral("7"));
             TypeInto(w->txtVacsSchedulePeriod, date);
             return w->cmdSave;
         },
         "the schedule end date", "SELECT ifnull(duedate, '') FROM vaccinations ORDER BY id"},
        {"weight: date",
         [](const QString& date) {
             app().editMode = false;
             ShowWeightEditor();
             frmWeight* w = frmWeight::loaded();
             TypeInto(w->txtWeight, QStringLiteral("2.5"));
             TypeInto(w->txtWeightDate, date);
             return w->cmdSave;
         },
         "the weight date", "SELECT ifnull(weightDate, '') FROM weights ORDER BY id"},
        {"journal: date",
         [](const QString& date) {
             app().editMode = false;
             ShowJournalEditor();
             frmAddJournal* w = frmAddJournal::loaded();
             QTest::keyClicks(w->txtJournal, QStringLiteral("Weaned"));
             TypeInto(w->txtJournalDate, date);
             return w->cmdSave;
         },
         "the journal date", "SELECT ifnull(journalDate, '') FROM journal ORDER BY id"},
        {"mating: date mated",
         [](const QString& date) {
             frmAddBreed* w = newMating();
             TypeInto(w->txtMated, date);
             return w->cmdSave;
         },
         "the mating date", "SELECT ifnull(Mated, '') FROM Breeding ORDER BY id"},
        {"mating: date born",
         [](const QString& date) {
             frmAddBreed* w = newMating();
             TypeInto(w->TxtBorn, date);
             return w->cmdSave;
         },
         "the date of the birth", "SELECT ifnull(Born, '') FROM Breeding ORDER BY id"},
        {"sale: date of birth",
         [](const QString& date) {
             frmAddSold* w = newSale();
             // The date sold stays the valid one that newSale typed, so only the date of birth is
             // under test.
             TypeInto(w->txtDOB, date);
             return w->cmdSave;
         },
         "the Date of birth", "SELECT ifnull(DOB, '') FROM soldstock ORDER BY ID"},
        {"sale: date sold",
         [](const QString& date) {
             frmAddSold* w = newSale();
             // Replaces the valid date sold that newSale typed with the date under test.
             TypeInto(w->txtDateSold, date);
             return w->cmdSave;
         },
         "the Date Sold", "SELECT ifnull(DateSold, '') FROM soldstock ORDER BY ID"},
        {"show: date",
         [](const QString& date) {
             app().editMode = false;
             frmAddShow* w = frmAddShow::instance();
             w->show();
             TypeInto(w->searchList, QStringLiteral("Bella"));
             TypeInto(w->cboShow, QStringLiteral("Spring Fair"));
             TypeInto(w->txtDate, date);
             return w->cmdSave;
         },
         "the show date", "SELECT ifnull(showDate, '') FROM shows ORDER BY id"},
        {"finance: date",
         [](const QString& date) {
             app().editMode = false;
             frmExpenditure* w = frmExpenditure::instance();
             w->show();
             TypeInto(w->txtExpenditure, QStringLiteral("Straw"));
             TypeInto(w->txtAmount, QStringLiteral("5"));
             TypeInto(w->txtExpendDate, date);
             return w->cmdSave;
         },
         "date in a valid format", "SELECT ifnull(expense_date, '') FROM expenditure ORDER BY id"},
        {"reminder: date",
         [](const QString& date) {
             app().editMode = false;
             frmReminder* w = frmReminder::instance();
             w->show();
             TypeInto(w->txtReminder, QStringLiteral("Worm the does"));
             TypeInto(w->txtReminderDate, date);
             return w->cmdSave;
         },
         "appointment date", "SELECT ifnull(duedate, '') FROM reminders ORDER BY id"},
        {"Fix Data: Replace",
         [](const QString& date) {
             frmSQL* w = replaceDates();
             typeIntoCombo(w->cboReplaceWhat, date);
             // The date to replace with is valid, so only the box Replace is under test. Take a
             // valid UK row: 01/05/2026 is 1 May 2026. That finds Bella's expense dated
             // 2026-05-01, which then changes to 2 February, so the stored value differs.
             typeIntoCombo(w->cboReplaceWith, QStringLiteral("02/02/2026"));
             return w->cmdGo;
         },
         "The box Replace", "SELECT ifnull(expense_date, '') FROM expenditure ORDER BY id"},
        {"Fix Data: With",
         [](const QString& date) {
             frmSQL* w = replaceDates();
             // A date that is already stored (Rex's expense), so a valid date typed into With has
             // a row to change.
             typeIntoCombo(w->cboReplaceWhat, QStringLiteral("2026-04-01"));
             typeIntoCombo(w->cboReplaceWith, date);
             return w->cmdGo;
         },
         "The box With", "SELECT ifnull(expense_date, '') FROM expenditure ORDER BY id"},
    };
    return list;
}

} // namespace

class tst_DateBoxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Points QSettings at a temporary folder, so the test's settings never reach the user's
        // own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    // Crosses every date box with every date: 16 boxes by 6 dates gives 96 rows, each named "box,
    // date".
    void datesThatCannotBeStored_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("stored");
        const struct {
            const char* name;
            const char* country;
            const char* date;
            // Whether the date is a valid one that must be written, as opposed to refused.
            bool stored;
        } dates[] = {{"before year 1", "United Kingdom", "1/2/-2025", false},
                     {"all noughts", "United Kingdom", "0/0/0", false},
                     {"31 April", "United Kingdom", "31/04/2026", false},
                     {"US two-digit year", "United States", "1/2/40", false},
                     {"a UK date", "United Kingdom", "01/05/2026", true},
                     {"a US date", "United States", "05/01/2026", true}};
        for (int i = 0; i < dateBoxes().size(); ++i) {
            for (const auto& d : dates)
                QTest::addRow("%s, %s", dateBoxes().at(i).name, d.name) << i << d.country << d.date << d.stored;
        }
    }

    void datesThatCannotBeStored()
    {
        QFETCH(int, box);
        QFETCH(QString, country);
        QFETCH(QString, date);
        QFETCH(bool, stored);
        const DateBox& b = dateBoxes().at(box);
        // A new herd for this row's country, made before the query is read so that the query sees
        // only this row's data.
        Herd herd(country);
        const QString query = QString::fromLatin1(b.query);
        // The stored values are read before anything is typed, and compared with those read after
        // Save.
        const QStringList before = ColumnValues(query);
        QAbstractButton* store = b.type(date);
        // Cleared after the window is opened and filled, so only boxes raised by the click are
        // counted. Questions asked while opening, such as the backup question in replaceDates, are
        // left out.
        herd.env.prompt().shown.clear();
        QTest::mouseClick(store, Qt::LeftButton);
        const QStringList said = herd.env.prompt().messages();
        const QStringList after = ColumnValues(query);
        if (stored) {
            // A valid date must change what is stored, and no box may name the date box as
            // refused. The messages shown are the failure text.
            QVERIFY2(after != before, qPrintable(said.join(QLatin1Char('\n'))));
            QVERIFY2(said.filter(QLatin1String(b.said)).isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
            return;
        }
        // A refused date leaves the stored values exactly as they were, and exactly one box is
        // shown, naming the date box.
        QCOMPARE(after, before);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QLatin1String(b.said)), qPrintable(said.first()));
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(tst_DateBoxes)
#include "tst_dateboxes.moc"
