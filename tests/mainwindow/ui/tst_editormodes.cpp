#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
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
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Every editor that takes its mode (add or edit) when it opens: while it is open another window's
// opener sets the program-wide mode the other way (a click on a list row sets edit, an Add menu
// sets add), then the editor stores. It stores in the mode it was opened in.

namespace {

void unloadWindows()
{
    frmWeight::unload();
    frmVaccination::unload();
    frmAddBreed::unload();
    frmAddSold::unload();
    frmAddShow::unload();
    frmExpenditure::unload();
    frmReminder::unload();
    frmAddJournal::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Modes"));
        unloadWindows();
        UseRabbitSettings();
        app().currentUser->WeightMeasure = QStringLiteral("kilograms");
        AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"breed", "Lop"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"breed", "Lop"}, {"owner", -1}});
        matingId = AddMating({{"Breed", "Lop"}, {"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2026-03-01"}});
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
        // The questions after a store ("add another?", the litter's name) take their default answers.
        env.prompt().passOver = [](const Prompt::Box& box) {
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

struct Editor {
    const char* name;
    bool edit;                              // the mode it is opened in
    std::function<QWidget*(Herd&)> open;    // opens it as its opener does and types into it
    std::function<QPushButton*(QWidget*)> store;
    const char* query;                      // what the data file holds after the store
    QStringList expected;
};

const QList<Editor>& editors()
{
    static const QList<Editor> list{
        {"animal editor, edit", true,
         [](Herd&) {
             app().editMode = true;
             frmAdd* w = frmAdd::instance();
             w->show();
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
             TypeInto(w->txtName, QStringLiteral("Rex"));
             w->cboSex->setCurrentIndex(0);
             return w;
         },
         [](QWidget* w) { return static_cast<frmAdd*>(w)->cmdSave; }, "SELECT name FROM tree ORDER BY id",
         {"Bella", "Rex"}},
        {"mating, edit: Make Litter", true,
         [](Herd& herd) {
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
             TypeInto(w->txtMated, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdSave; },
         "SELECT Mated FROM Breeding ORDER BY id", {"2026-03-01", "2026-05-01"}},
        {"weight", false,
         [](Herd&) {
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

} // namespace

class tst_EditorModes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void storesInTheModeItOpenedIn_data()
    {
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
        QVERIFY(store->isVisible());
        herd.env.prompt().shown.clear();

        app().editMode = !e.edit; // another window opens meanwhile
        QTest::mouseClick(store, Qt::LeftButton);

        const QStringList said = herd.env.prompt().messages();
        QVERIFY2(ColumnValues(QString::fromLatin1(e.query)) == e.expected, qPrintable(said.join(QLatin1Char('\n'))));
        if (QLatin1String(e.name) == QLatin1String("animal editor, add"))
            QCOMPARE(said, QStringList{"Incomplete record|A record already exists for this Rabbit"});
        else
            QVERIFY2(said.filter(QStringLiteral("Incomplete")).isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(tst_EditorModes)
#include "tst_editormodes.moc"
