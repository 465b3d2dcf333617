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
#include "mainwindow/ui/frmTree.h"
#include "records/AnimalEditor.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

// Every editor that stores an animal's name, opened for Bella: while it is open Bella is renamed
// (or deleted) elsewhere, then the editor saves.

namespace {

void unloadWindows()
{
    frmWeight::unload();
    frmVaccination::unload();
    frmAddBreed::unload();
    frmAddSold::unload();
    frmAddShow::unload();
    frmExpenditure::unload();
    frmAddJournal::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void type(QWidget* box, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

QString one(const QString& sql)
{
    const QStringList rows = ColumnValues(sql);
    return rows.size() == 1 ? rows.first() : rows.join(QLatin1Char('|')) + QStringLiteral(" (") +
                                                 QString::number(rows.size()) + QStringLiteral(" rows)");
}

struct Editor {
    const char* name;
    // Opens the editor for Bella as a user would fill it; the window.
    std::function<QWidget*(ScriptedPrompt&)> open;
    // The button that stores the row.
    std::function<QPushButton*(QWidget*)> save;
    // The animal name the stored row carries ("" when no row was stored).
    const char* storedName;
};

const QList<Editor>& editors()
{
    static const QList<Editor> list{
        {"weight",
         [](ScriptedPrompt&) {
             ShowWeightEditor();
             frmWeight* w = frmWeight::loaded();
             type(w->txtWeight, QStringLiteral("2.5"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmWeight*>(w)->cmdSave; },
         "SELECT name FROM weights"},
        {"treatment",
         [](ScriptedPrompt&) {
             ShowTreatmentEditor();
             auto* w = frmVaccination::loaded();
             type(w->txtVacsDate, QStringLiteral("01/05/2026"));
             type(w->cboVaccination, QStringLiteral("Wormer"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmVaccination*>(w)->cmdSave; },
         "SELECT name FROM vaccinations"},
        {"mating",
         [](ScriptedPrompt&) {
             ShowMatingEditor();
             auto* w = frmAddBreed::loaded();
             type(w->cboBreed, QStringLiteral("Lop"));
             type(w->cboFather, QStringLiteral("Rex"));
             type(w->cboMother, QStringLiteral("Bella"));
             type(w->txtMated, QStringLiteral("01/03/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdSave; },
         "SELECT Sow FROM Breeding"},
        {"litter",
         [](ScriptedPrompt& prompt) {
             prompt.answerInput(QStringLiteral("Spring litter"));
             ShowMatingEditor();
             auto* w = frmAddBreed::loaded();
             type(w->cboBreed, QStringLiteral("Lop"));
             type(w->cboFather, QStringLiteral("Rex"));
             type(w->cboMother, QStringLiteral("Bella"));
             type(w->TxtBorn, QStringLiteral("01/04/2026"));
             type(w->txtSowNum, QStringLiteral("1"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddBreed*>(w)->cmdMakeLitter; },
         "SELECT pd FROM tree WHERE name LIKE 'Spring litter%'"},
        {"sale",
         [](ScriptedPrompt&) {
             frmAddSold* w = ShowSaleEditor();
             type(w->searchList, QStringLiteral("Bella"));
             type(w->cboBreed, QStringLiteral("Lop"));
             type(w->cboColour, QStringLiteral("Agouti"));
             type(w->txtDateSold, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddSold*>(w)->cmdSave; },
         "SELECT Offspring FROM soldstock"},
        {"show result",
         [](ScriptedPrompt&) {
             frmAddShow* w = frmAddShow::instance();
             w->show();
             type(w->searchList, QStringLiteral("Bella"));
             type(w->cboShow, QStringLiteral("Spring Fair"));
             type(w->txtDate, QStringLiteral("01/05/2026"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddShow*>(w)->cmdSave; },
         "SELECT name FROM shows"},
        {"finance row", // the editor opens on the current animal
         [](ScriptedPrompt&) {
             frmExpenditure* w = frmExpenditure::instance();
             w->show();
             type(w->txtExpenditure, QStringLiteral("Hay"));
             type(w->txtAmount, QStringLiteral("5"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmExpenditure*>(w)->cmdSave; },
         "SELECT name FROM expenditure"},
        {"journal", // kept by id: only the log names the animal
         [](ScriptedPrompt&) {
             ShowJournalEditor();
             auto* w = frmAddJournal::loaded();
             QTest::keyClicks(w->txtJournal, QStringLiteral("Weaned"));
             return w;
         },
         [](QWidget* w) { return static_cast<frmAddJournal*>(w)->cmdSave; },
         "SELECT t.name FROM journal j JOIN tree t ON t.id = j.nameId"},
        {"animal's dam",
         [](ScriptedPrompt&) {
             app().editMode = false;
             frmAdd* w = frmAdd::instance();
             w->show();
             type(w->txtName, QStringLiteral("Kit"));
             w->cboSex->setCurrentIndex(1);
             w->cboMother->setEditText(QStringLiteral("Bella")); // as a pick from the list sets it
             return w;
         },
         [](QWidget* w) { return static_cast<frmAdd*>(w)->cmdSave; },
         "SELECT pd FROM tree WHERE name = 'Kit'"},
    };
    return list;
}

struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Renames"));
        unloadWindows();
        UseRabbitSettings();
        app().currentUser->WeightMeasure = QStringLiteral("kilograms");
        AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"breed", "Lop"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"breed", "Lop"}, {"owner", -1}});
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
        app().editMode = false;
        // The questions after a save ("add another?", the litter's name) take their default answers.
        env.prompt().passOver = [](const Prompt::Box& box) {
            return box.text.startsWith(QLatin1String("Do you want to add another")) ||
                   box.title == QLatin1String("Add Record") || box.text.contains(QLatin1String("records created"));
        };
    }
    ~Herd() { unloadWindows(); }
    TestEnv env;
};

// What the animal editor's save does elsewhere: every table follows the new name.
void renameElsewhere(const QString& from, const QString& to)
{
    Animal record;
    QVERIFY(record.SetCurrentAnimal(from));
    record.name = to;
    record.dbName = EncodeQuote(to);
    QVERIFY(SaveEditedAnimal(record, true, from, NameCarry::Rename));
}

} // namespace

class tst_OpenEditors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void rowLandsOnTheRenamedAnimal_data();
    void rowLandsOnTheRenamedAnimal();
    void deletedAnimalStoresNothing_data() { rowLandsOnTheRenamedAnimal_data(); }
    void deletedAnimalStoresNothing();
    void titleFollowsTheRenameWhenComeBackTo_data();
    void titleFollowsTheRenameWhenComeBackTo();

private:
    QTemporaryDir m_settings;
};

void tst_OpenEditors::rowLandsOnTheRenamedAnimal_data()
{
    QTest::addColumn<int>("editor");
    for (int i = 0; i < editors().size(); ++i)
        QTest::newRow(editors()[i].name) << i;
}

void tst_OpenEditors::rowLandsOnTheRenamedAnimal()
{
    QFETCH(int, editor);
    const Editor& e = editors()[editor];
    Herd herd;
    QWidget* w = e.open(herd.env.prompt());
    QVERIFY(w && w->isVisible());
    renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(e.save(w), Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{});
    QCOMPARE(one(QString::fromLatin1(e.storedName)), QStringLiteral("Bella Rose"));
}

void tst_OpenEditors::deletedAnimalStoresNothing()
{
    QFETCH(int, editor);
    const Editor& e = editors()[editor];
    Herd herd;
    QWidget* w = e.open(herd.env.prompt());
    QVERIFY(w && w->isVisible());
    app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'Bella'"));
    herd.env.prompt().shown.clear();
    QTest::mouseClick(e.save(w), Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Not saved|Bella is no longer in this herd book: it was deleted while this window was open. "
                         "Nothing was saved; choose another animal or close the window."});
    QVERIFY(w->isVisible()); // with what was typed
    for (const char* table : {"weights", "vaccinations", "Breeding", "soldstock", "shows", "expenditure", "journal"})
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), QStringLiteral("0"));
    QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM tree")), QStringLiteral("1"));
}

void tst_OpenEditors::titleFollowsTheRenameWhenComeBackTo_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("title");
    QTest::newRow("weight") << "weight" << "New Weight - ";
    QTest::newRow("journal") << "journal" << "New Journal Entry - ";
}

void tst_OpenEditors::titleFollowsTheRenameWhenComeBackTo()
{
    QFETCH(QString, editor);
    QFETCH(QString, title);
    const auto e = std::find_if(editors().cbegin(), editors().cend(),
                                [&](const Editor& each) { return editor == QLatin1String(each.name); });
    QVERIFY(e != editors().cend());
    Herd herd;
    QWidget* w = e->open(herd.env.prompt());
    QVERIFY(w && w->isVisible());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->windowTitle(), title + QStringLiteral("Bella"));

    // Another window takes the user while Bella is renamed there; back in the editor, it says so.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    renameElsewhere(QStringLiteral("Bella"), QStringLiteral("Bella Rose"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->windowTitle(), title + QStringLiteral("Bella Rose"));
    if (auto* journal = qobject_cast<frmAddJournal*>(w))
        QVERIFY(journal->lblAddJournalDirections->text().contains(QStringLiteral("Bella Rose")));

    // Deleted meanwhile: the name stays until Save says what happened.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'Bella Rose'"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->windowTitle(), title + QStringLiteral("Bella Rose"));
    QCOMPARE(herd.env.prompt().messages(), QStringList{});
}

QTEST_MAIN(tst_OpenEditors)
#include "tst_openeditors.moc"
