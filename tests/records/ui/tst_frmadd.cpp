/*
 * Drives the animal record editor window and ShowAnimalOnForm through their visible controls. Each
 * test builds a fresh rabbit herd inside a TestEnv and opens the editor through the commands the
 * menus call (ShowAddRecord, ShowEditCurrentRecord, ShowAddSimilar). It then presses keys, clicks,
 * drops lists down and picks from them, and checks the controls, the shared app() state
 * (currentAnimal, editMode) and the prompt texts recorded by env.prompt(). Answers are queued on
 * the prompt before any step that asks, so closes, picks and deletes run without a user. Settings
 * go to a temporary folder, and every Herd unloads the editor and main window on both creation and
 * destruction, so no window carries into the next test.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/ShowAnimalOnForm.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the five status columns. The herd passes -1 for a set flag and 0 for a clear one, as
// Bramble's sold, deceased, owner and breeder values show.
QVariantMap flags(int sold, int deceased, int owner, int breeder = 0, int leased = 0)
{
    return {{"sold", sold}, {"deceased", deceased}, {"owner", owner}, {"breeder", breeder}, {"leased", leased}};
}

// Takes columns by value and returns the merged copy; a key in more replaces the same key in
// columns.
QVariantMap with(QVariantMap columns, const QVariantMap& more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        columns.insert(it.key(), it.value());
    return columns;
}

// Sending DeferredDelete events runs pending deferred deletions at once, so the windows released
// by unload are gone before the next instance is made.
void unloadWindows()
{
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A rabbit herd: two bucks (Ash current stock, Birch sold), two does (Clover current stock, O'Hara
// not owned) and Bramble, a doe both sold and dead that the user bred and still owns on paper.
class Herd {
public:
    // The user's terms set here are what the editor shows: Buck and Doe in the sex list, Sire and
    // Dam as the parent labels, Rabbit in messages. The record named Unknown is a male, so it also
    // appears among the fathers.
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows(); // opening the file loaded the main window; tests load what they need
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Father = QStringLiteral("Sire");
        user->Mother = QStringLiteral("Dam");
        app().currentUser = user;
        AddAnimal(QStringLiteral("Ash"), with(flags(0, 0, -1), {{"sex", "male"}, {"breed", "Rex"}}));
        AddAnimal(QStringLiteral("Birch"), with(flags(-1, 0, 0), {{"sex", "male"}, {"breed", "rex "}}));
        AddAnimal(QStringLiteral("Clover"), with(flags(0, 0, -1), {{"sex", "female"}, {"breed", "Lop"}}));
        AddAnimal(QStringLiteral("O$Hara"), with(flags(0, 0, 0), {{"sex", "female"}}));
        AddAnimal(QStringLiteral("Unknown"), with(flags(0, 0, -1), {{"sex", "male"}}));
        brambleId = AddAnimal(QStringLiteral("Bramble"),
                              with(flags(-1, -1, -1, -1, 0),
                                   {{"sex", "female"}, {"breed", "Rex"}, {"colour", "Black"}, {"ps", "Ash"},
                                    {"pd", "Unknown"}, {"dob", "2024-03-01"}, {"datesold", "2025-06-30"},
                                    {"dateDeceased", "02/01/2026"}, {"prefix", "Ch"}, {"callname", "Bee"},
                                    {"cage", "05"}, {"tag", "T1"}, {"CustomField3", "Show quality"}}));
    }
    ~Herd() { unloadWindows(); }

    // Loads the named record into a new Animal and makes it app().currentAnimal, replacing
    // whatever was current.
    static void makeCurrent(const QString& name)
    {
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(name);
    }

    // As a member, env is built before the constructor body runs, so NewDataFile creates its file
    // inside the test environment; it is destroyed after the destructor body, so the windows
    // unload while env still exists.
    TestEnv env;
    qint64 brambleId = 0;
};

QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QStringList items(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// What the list offers when it drops down; the box keeps its text.
QStringList dropDown(QComboBox* box)
{
    // Opening the pop-up makes the box read its entries, since the lists are only filled on
    // drop-down; hiding it at once leaves no pop-up open for the next step.
    box->showPopup();
    box->hidePopup();
    return items(box);
}

// Opens the box's own pop-up menu, as the right button does, and picks the item of that caption.
bool pickFromBoxMenu(QLineEdit* edit, const QString& caption)
{
    // Sends the same context-menu event a right click would, aimed at the middle of the line edit
    // in both local and screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, edit->rect().center(), edit->mapToGlobal(edit->rect().center()));
    QApplication::sendEvent(edit, &event);
    // The menu the line edit opens becomes the active pop-up; without one the pick fails and false
    // is returned.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
        // The & accelerator marks are stripped and only the start is matched, so "Paste" finds an
        // entry whose text goes on with a shortcut; disabled entries are skipped and the last
        // match wins.
        if (action->text().remove(QLatin1Char('&')).startsWith(caption) && action->isEnabled())
            picked = action;
    }
    // The menu closes before the action runs, so any warning it raises appears with no pop-up
    // open.
    menu->close();
    if (picked)
        picked->trigger();
    return picked;
}

bool shown(const QWidget* w)
{
    // Asks whether the widget would show whenever its window does, so the answer does not depend
    // on the window being on screen.
    return w->isVisibleTo(w->window());
}

} // namespace

class tst_frmAdd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Points native user settings at the temporary folder, so settings read or written by the
        // editor stay within the test run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void addRecordOpensEmptyEditor();
    void editRecordLoadsSoldAndDeceasedAnimal();
    void nextAnimalReplacesEveryField();
    void addSimilarKeepsDetailsUnderNewName();
    void commandsWithoutCurrentAnimal();
    void soldTicksOffOwnerOnly();
    void parentListsBySexAndStock();
    void typingIntoParentOrSexWarns();
    void keysThatTypeNothingDrawNoWarning_data();
    void keysThatTypeNothingDrawNoWarning();
    void pastingIntoParentOrSexWarns_data();
    void pastingIntoParentOrSexWarns();
    void valueListsKeepText();
    void nameListOnDropDown();
    void pickFromOwnListAsksAboutChanges();
    void leavingNameBoxIsNoPick();
    void customFieldsFollowSettings_data();
    void customFieldsFollowSettings();
    void clickIntoUnknownDateEmptiesIt();
    void otherEditorsGetTheirOwnControls();
    void closingShowsAnimalOnMainWindow();
    void deleteClosesWithoutQuestion();

private:
    // Lives for the whole test run, and is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_settings;
};

void tst_frmAdd::addRecordOpensEmptyEditor()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Ash"));
    // Picture paths are set on the animal shown before, to check afterwards that opening Add
    // Record leaves them unchanged.
    app().currentAnimal->picture = QStringLiteral("/pics/Ash(0).jpg");
    app().currentAnimal->picture_6 = QStringLiteral("/pics/Ash(6).jpg");
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(w);
    QVERIFY(w->isVisible());

    QCOMPARE(w->windowTitle(), QStringLiteral("Add New Record"));
    QVERIFY(!app().editMode);
    // OptUpdate[0] is the add option and OptUpdate[1] the edit option; the name is then typed in
    // txtName, while searchList is hidden.
    QVERIFY(w->OptUpdate[0]->isChecked());
    QVERIFY(shown(w->txtName) && !shown(w->searchList));
    QVERIFY(!shown(w->cmdDelete));
    for (const QString& text : {w->txtDOB->text(), w->cboBreed->currentText(), w->cboColour->currentText(),
                                w->cboFather->currentText(), w->cboMother->currentText()})
        QCOMPARE(text, QStringLiteral("Unknown"));
    QCOMPARE(w->cboSex->currentText(), QString());
    // The fixed sex list is the user's male and female terms, then "undefined"; nothing is picked
    // yet.
    QCOMPARE(items(w->cboSex), (QStringList{"Buck", "Doe", "undefined"}));
    QCOMPARE(w->lblFather->text(), QStringLiteral("Sire:"));
    QCOMPARE(w->lblMother->text(), QStringLiteral("Dam:"));
    QCOMPARE(w->lblColour->text(), QStringLiteral("Colour:"));
    QVERIFY(!shown(w->txtDateSold) && !shown(w->txtDateDeceased) && !shown(w->txtID));
    // The lists are read when they drop down, not when the window opens.
    QCOMPARE(w->cboFather->count() + w->cboBreed->count() + w->searchList->count(), 0);
    // The record about to be added is built apart: the animal shown before is left as it is.
    QCOMPARE(app().currentAnimal->picture, QStringLiteral("/pics/Ash(0).jpg"));
    QCOMPARE(app().currentAnimal->picture_6, QStringLiteral("/pics/Ash(6).jpg"));

    // An empty editor counts as saved, so unloading it raises no question.
    QVERIFY(w->recordSaved);
    frmAdd::unload();
    QVERIFY(herd.env.prompt().shown.isEmpty()); // closing at once asks nothing
    QVERIFY(!frmAdd::isLoaded());
}

void tst_frmAdd::editRecordLoadsSoldAndDeceasedAnimal()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Bramble"));
    ShowEditCurrentRecord();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(w);

    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Record"));
    QVERIFY(app().editMode && w->saveAsEdit && w->recordInDatabase);
    QVERIFY(w->OptUpdate[1]->isChecked());
    QVERIFY(shown(w->searchList) && !shown(w->txtName) && shown(w->cmdDelete));
    QCOMPARE(w->searchList->currentText(), QStringLiteral("Bramble"));
    QCOMPARE(w->oldName, QStringLiteral("Bramble"));
    QCOMPARE(w->lblAddTitle->text(), QStringLiteral("Bramble"));

    QVERIFY(w->chkSold->isChecked() && w->chkDeceased->isChecked());
    QVERIFY(shown(w->txtDateSold) && shown(w->lblDateSold));
    QVERIFY(shown(w->txtDateDeceased) && shown(w->lblDeceasedDate));
    // The date sold, stored as 2025-06-30, shows as 30/06/2025; the deceased date, stored as
    // 02/01/2026, shows as it was stored.
    QCOMPARE(w->txtDateSold->text(), QStringLiteral("30/06/2025"));
    QCOMPARE(w->txtDateDeceased->text(), QStringLiteral("02/01/2026"));
    // Ticking Sold clears the owner box; the record's own value is set after it.
    QVERIFY(w->chkOwner->isChecked());
    QVERIFY(w->chkBreeder->isChecked() && !w->chkLeased->isChecked());

    QCOMPARE(w->cboSex->currentText(), QStringLiteral("Doe"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Rex"));
    QCOMPARE(w->cboColour->currentText(), QStringLiteral("Black"));
    QCOMPARE(w->cboFather->currentText(), QStringLiteral("Ash"));
    // Bramble's dam is stored as "Unknown", the same text an empty parent shows.
    QCOMPARE(w->cboMother->currentText(), QStringLiteral("Unknown"));
    QCOMPARE(w->txtDOB->text(), QStringLiteral("01/03/2024"));
    QCOMPARE(w->cboPrefix->currentText(), QStringLiteral("Ch"));
    QCOMPARE(w->txtCallName->text(), QStringLiteral("Bee"));
    QCOMPARE(w->txtCage->text(), QStringLiteral("05"));
    QCOMPARE(w->txtTag->text(), QStringLiteral("T1"));
    // txtID shows the row id that AddAnimal returned for Bramble.
    QCOMPARE(w->txtID->text(), QString::number(herd.brambleId));
    QCOMPARE(w->cboCustomField[3]->currentText(), QStringLiteral("Show quality"));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bramble"));

    // Loading by the menu counts as a change: closing at once asks, and the close ends edit mode.
    QVERIFY(!w->recordSaved);
    // The answer is queued before unload because closing this editor asks about saving; No closes
    // it without writing.
    herd.env.prompt().answer(Prompt::Answer::No);
    frmAdd::unload();
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Save changes?|Do you want to save changes to this record?"});
    QVERIFY(!app().editMode);
    QVERIFY(!frmAdd::isLoaded());
}

void tst_frmAdd::nextAnimalReplacesEveryField()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Bramble"));
    ShowEditCurrentRecord();
    frmAdd* w = frmAdd::loaded();

    w->searchList->setEditText(QStringLiteral("clover")); // looked up in any letter case
    // searchList_Click loads the record for the typed text; oldName takes the stored spelling
    // "Clover", not the typed "clover".
    w->searchList_Click();
    QCOMPARE(w->oldName, QStringLiteral("Clover"));
    QCOMPARE(w->searchList->currentText(), QStringLiteral("Clover"));
    QVERIFY(!w->chkSold->isChecked() && !w->chkDeceased->isChecked());
    QVERIFY(!shown(w->txtDateSold) && !shown(w->lblDateSold));
    QVERIFY(!shown(w->txtDateDeceased) && !shown(w->lblDeceasedDate));
    QCOMPARE(w->txtDateSold->text(), QString()); // Clover's, not Bramble's
    QCOMPARE(w->cboPrefix->currentText(), QString());
    QCOMPARE(w->cboCustomField[3]->currentText(), QString());
    // Clover was added as owned, so the owner box is ticked, and she has no breeder flag.
    QVERIFY(w->chkOwner->isChecked() && !w->chkBreeder->isChecked());

    // A name without a record empties the fields.
    w->searchList->setEditText(QStringLiteral("Nobody"));
    w->searchList_Click();
    QCOMPARE(w->oldName, QString());
    QCOMPARE(w->cboBreed->currentText(), QString());
    // A name with no record shows row id 0.
    QCOMPARE(w->txtID->text(), QStringLiteral("0"));
}

void tst_frmAdd::addSimilarKeepsDetailsUnderNewName()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Bramble"));
    ShowAddSimilar();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(w);

    QCOMPARE(w->windowTitle(), QStringLiteral("Add New Record"));
    QVERIFY(w->OptUpdate[0]->isChecked());
    QVERIFY(!w->editing() && !w->saveAsEdit);
    QVERIFY(shown(w->txtName) && !shown(w->searchList) && !shown(w->cmdDelete));
    // The name box starts empty for the new animal's name, while oldName still names the record
    // the details came from.
    QCOMPARE(w->txtName->text(), QString());
    QCOMPARE(w->searchList->currentText(), QString());
    QCOMPARE(w->oldName, QStringLiteral("Bramble")); // the record whose details are copied
    QCOMPARE(w->cboSex->currentText(), QStringLiteral("Doe"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Rex"));
    QCOMPARE(w->cboFather->currentText(), QStringLiteral("Ash"));
    QCOMPARE(w->txtDOB->text(), QStringLiteral("01/03/2024"));
    QCOMPARE(w->txtCage->text(), QStringLiteral("05"));
    QCOMPARE(w->cboCustomField[3]->currentText(), QStringLiteral("Show quality"));
    QVERIFY(w->chkSold->isChecked() && w->chkDeceased->isChecked());

    // Back to editing: the name box is emptied and not filled until it drops down.
    w->OptUpdate[1]->setChecked(true);
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Record"));
    QVERIFY(app().editMode && w->saveAsEdit && shown(w->cmdDelete));
    QCOMPARE(w->searchList->count(), 0);
    QCOMPARE(w->lblAddTitle->text(), QStringLiteral("Bramble"));

    herd.env.prompt().answer(Prompt::Answer::No);
    frmAdd::unload();
    // One question is asked at close.
    QCOMPARE(herd.env.prompt().shown.size(), 1);
}

void tst_frmAdd::commandsWithoutCurrentAnimal()
{
    Herd herd;
    // The Herd sets no current animal, so Edit Record refuses with a message and opens nothing.
    ShowEditCurrentRecord();
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Brevalon|Please select a record from the Search list to edit."});

    // An empty Animal with editMode still set: Add Similar has nothing to copy, opens as Add
    // Record and clears editMode.
    app().currentAnimal = std::make_shared<Animal>();
    app().editMode = true;
    ShowAddSimilar(); // acts as Add Record
    QVERIFY(frmAdd::isLoaded());
    QCOMPARE(frmAdd::loaded()->windowTitle(), QStringLiteral("Add New Record"));
    QVERIFY(!app().editMode);
    QCOMPARE(frmAdd::loaded()->oldName, QString());
    frmAdd::unload();
    // Still one message, the first refusal: the fresh add window closes without asking.
    QCOMPARE(herd.env.prompt().shown.size(), 1);

    // The editor opened in edit mode on no animal keeps its designed texts.
    app().editMode = true;
    frmAdd* w = frmAdd::instance();
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Record"));
    QCOMPARE(w->searchList->currentText(), QString());
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Unknown"));
    QCOMPARE(w->txtDOB->text(), QStringLiteral("Unknown"));
    QVERIFY(w->recordSaved);
}

void tst_frmAdd::soldTicksOffOwnerOnly()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    w->chkOwner->setChecked(true);
    w->chkSold->setChecked(true);
    // Ticking Sold clears Owner, and unticking it later does not tick Owner again.
    QVERIFY(!w->chkOwner->isChecked());
    QVERIFY(shown(w->txtDateSold) && shown(w->lblDateSold));
    w->txtDateSold->setText(QStringLiteral("01/02/2026"));

    w->chkSold->setChecked(false);
    QVERIFY(!w->chkOwner->isChecked());
    QVERIFY(!shown(w->txtDateSold) && !shown(w->lblDateSold));
    QCOMPARE(w->txtDateSold->text(), QStringLiteral("01/02/2026")); // hiding keeps the date

    w->chkDeceased->setChecked(true);
    QVERIFY(shown(w->txtDateDeceased) && shown(w->lblDeceasedDate));
    w->chkDeceased->setChecked(false);
    QVERIFY(!shown(w->txtDateDeceased) && !shown(w->lblDeceasedDate));
    QVERIFY(w->recordSaved); // neither the flags nor their dates count as changes
}

void tst_frmAdd::parentListsBySexAndStock()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();

    // Fathers are the fixed "Unknown" entry, then every male record, including the one named
    // Unknown. Mothers are every female, with O$Hara shown as O'Hara.
    QCOMPARE(dropDown(w->cboFather), (QStringList{"Unknown", "Ash", "Birch", "Unknown"}));
    QCOMPARE(dropDown(w->cboMother), (QStringList{"Unknown", "Bramble", "Clover", "O'Hara"}));
    w->optFatherCStock->setChecked(true);
    w->optMotherCStock->setChecked(true);
    // With the current stock options, Birch and Bramble (both sold) and O'Hara (not owned) drop
    // out, while the fixed "Unknown" stays first.
    QCOMPARE(dropDown(w->cboFather), (QStringList{"Unknown", "Ash", "Unknown"}));
    QCOMPARE(dropDown(w->cboMother), (QStringList{"Unknown", "Clover"}));
    // Refilling the list leaves the shown text as it was.
    QCOMPARE(w->cboFather->currentText(), QStringLiteral("Unknown"));
    QVERIFY(w->recordSaved); // a drop-down changes nothing
}

void tst_frmAdd::typingIntoParentOrSexWarns()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    // The same warning text is checked for both parent boxes.
    const QString parentWarning = QStringLiteral("Warning|You must not type names in this box - If a name isn't on "
                                                 "the list then create a parent record first");

    QTest::keyClick(w->cboFather, Qt::Key_X);
    QCOMPARE(herd.env.prompt().messages(), QStringList{parentWarning});
    QCOMPARE(herd.env.prompt().shown.at(0).box.icon, Prompt::Icon::Exclamation);
    // The warning does not hold the key back: the lower-case x lands after the box's "Unknown".
    QCOMPARE(w->cboFather->currentText(), QStringLiteral("Unknownx")); // the key is not held back

    // Enter is no typing: no warning, it presses the editor's Save.
    QTest::keyClick(w->cboMother, Qt::Key_Return);
    // mid(1) skips the first warning; this message is Save's check on the empty record: no name,
    // and no sex chosen.
    QCOMPARE(herd.env.prompt().messages().mid(1),
             (QStringList{"Incomplete record|\rYou must give your new Rabbit a name.\r"
                          "Please choose your animal's sex."}));

    QTest::keyClick(w->cboSex, Qt::Key_B);
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Warning|You must not type the sex in this box - choose a sex from the list"));
    // The sex box has its own warning, making three messages so far.
    QCOMPARE(herd.env.prompt().shown.size(), 3);
    QTest::keyClick(w->cboFather, Qt::Key_5, Qt::ShiftModifier); // "%" types a character
    QCOMPARE(herd.env.prompt().messages().last(), parentWarning);

    QTest::keyClick(w->cboBreed, Qt::Key_B); // the other lists take typing
    // Still four: the fourth is the warning for "%", and typing B into the breed box adds none.
    QCOMPARE(herd.env.prompt().shown.size(), 4);
    // Typed keys count as a change even where they drew a warning.
    QVERIFY(!w->recordSaved);
}

void tst_frmAdd::keysThatTypeNothingDrawNoWarning_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Enter", Qt::Key_Return, {}},        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                {"Escape", Qt::Key_Escape, {}},       {"Tab", Qt::Key_Tab, {}},
                {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                {"Left", Qt::Key_Left, {}},           {"Right", Qt::Key_Right, {}},
                {"Up", Qt::Key_Up, {}},               {"Down", Qt::Key_Down, {}},
                {"Home", Qt::Key_Home, {}},           {"End", Qt::Key_End, {}},
                {"Page Up", Qt::Key_PageUp, {}},      {"Page Down", Qt::Key_PageDown, {}},
                {"Backspace", Qt::Key_Backspace, {}}, {"Delete", Qt::Key_Delete, {}},
                {"Ctrl", Qt::Key_Control, Qt::ControlModifier}, {"Shift", Qt::Key_Shift, Qt::ShiftModifier},
                {"Alt", Qt::Key_Alt, Qt::AltModifier}, {"Meta", Qt::Key_Meta, Qt::MetaModifier},
                {"Caps Lock", Qt::Key_CapsLock, {}},
                {"Ctrl+C", Qt::Key_C, Qt::ControlModifier}, {"Menu", Qt::Key_Menu, {}}};
    for (const char* box : {"cboSex", "cboFather", "cboMother"})
        for (const auto& k : keys)
            QTest::addRow("%s, %s", box, k.name) << QString::fromLatin1(box) << int(k.key) << int(k.modifiers);
}

void tst_frmAdd::keysThatTypeNothingDrawNoWarning()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    auto* combo = w->findChild<QComboBox*>(box);
    QVERIFY(combo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Enter presses Save, whose "Incomplete record" message is allowed; only the typing warnings,
    // which begin with "Warning|", fail the row.
    for (const QString& message : herd.env.prompt().messages())
        QVERIFY2(!message.startsWith(QLatin1String("Warning|")), qPrintable(message));
}

void tst_frmAdd::pastingIntoParentOrSexWarns_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("warns");
    for (const char* box : {"cboSex", "cboFather", "cboMother"}) {
        for (const char* way : {"Ctrl+V", "Shift+Insert", "menu Paste"})
            QTest::addRow("%s, %s", box, way) << QString::fromLatin1(box) << QString::fromLatin1(way) << true;
        // Taking text out is no typing.
        for (const char* way : {"Ctrl+X", "menu Delete"})
            QTest::addRow("%s, %s", box, way) << QString::fromLatin1(box) << QString::fromLatin1(way) << false;
    }
}

// A name pasted into a box whose value is picked from its list draws the same warning as typing;
// the text still goes in.
void tst_frmAdd::pastingIntoParentOrSexWarns()
{
    QFETCH(QString, box);
    QFETCH(QString, way);
    QFETCH(bool, warns);
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    auto* combo = w->findChild<QComboBox*>(box);
    QVERIFY(combo);
    // The clipboard text is what every paste row expects to find in the box afterwards.
    QGuiApplication::clipboard()->setText(QStringLiteral("Stranger"));
    if (combo->currentText().isEmpty())
        combo->setCurrentIndex(0); // something to paste over or take out
    combo->setFocus();
    // Selecting all makes a paste replace the whole text and a cut or delete remove it all, so the
    // result is "Stranger" or empty.
    combo->lineEdit()->selectAll();

    if (way == QLatin1String("Ctrl+V"))
        QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
    else if (way == QLatin1String("Shift+Insert"))
        QTest::keyClick(combo, Qt::Key_Insert, Qt::ShiftModifier);
    else if (way == QLatin1String("Ctrl+X"))
        QTest::keyClick(combo, Qt::Key_X, Qt::ControlModifier);
    else
        QVERIFY(pickFromBoxMenu(combo->lineEdit(), way.mid(5)));

    const QString warning = box == QLatin1String("cboSex")
                                ? QStringLiteral("Warning|You must not type the sex in this box - choose a sex from the list")
                                : QStringLiteral("Warning|You must not type names in this box - If a name isn't on "
                                                 "the list then create a parent record first");
    QCOMPARE(herd.env.prompt().messages(), warns ? QStringList{warning} : QStringList{});
    QCOMPARE(combo->currentText(), warns ? QStringLiteral("Stranger") : QString());
}

void tst_frmAdd::valueListsKeepText()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    w->cboBreed->setEditText(QStringLiteral("Dutch"));
    // The saved flag is reset after the text is set, so the check below shows whether the
    // drop-down alone marks a change.
    w->recordSaved = true;
    // The breed list holds "Lop" and "Rex" only: Birch's "rex " adds no third entry, and the typed
    // "Dutch" stays the text.
    QCOMPARE(dropDown(w->cboBreed), (QStringList{"Lop", "Rex"}));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Dutch"));
    // Prefix and custom field lists are read from the values the herd's records hold, here
    // Bramble's.
    QCOMPARE(dropDown(w->cboPrefix), QStringList{"Ch"});
    QCOMPARE(dropDown(w->cboCustomField[3]), QStringList{"Show quality"});
    QVERIFY(w->recordSaved);

    // Picking an entry is a change.
    w->cboBreed->setCurrentIndex(0);
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Lop"));
    QVERIFY(!w->recordSaved);
}

void tst_frmAdd::nameListOnDropDown()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Bramble"));
    ShowEditCurrentRecord();
    frmAdd* w = frmAdd::loaded();
    // The window must be on screen before its list can pop up and be picked from.
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // The name list holds the records in alphabetical order; the record named Unknown is not among
    // them, and the loaded name stays in the box.
    QCOMPARE(dropDown(w->searchList), (QStringList{"Ash", "Birch", "Bramble", "Clover", "O'Hara"}));
    QCOMPARE(w->searchList->currentText(), QStringLiteral("Bramble"));
    w->optNameCStock->setChecked(true);
    // The current stock option drops the sold Birch and Bramble and the unowned O'Hara.
    QCOMPARE(dropDown(w->searchList), (QStringList{"Ash", "Clover"}));

    // A pick from the list loads that animal.
    PickFromList(w->searchList, QStringLiteral("Clover"));
    QCOMPARE(w->oldName, QStringLiteral("Clover"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Lop"));
}

void tst_frmAdd::pickFromOwnListAsksAboutChanges()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Bramble"));
    ShowEditCurrentRecord();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const auto pick = [w](const QString& name) { PickFromList(w->searchList, name); };
    QTest::keyClicks(w->txtCage, QStringLiteral("7")); // a field the closing question does not track
    // Earlier prompts are cleared, so messages() holds only those the picks raise.
    herd.env.prompt().shown.clear();

    // Cancel turns down the pick: the name, oldName and the typed cage text "05" plus "7" all
    // stay.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    pick(QStringLiteral("Clover"));
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Save changes?|Save changes to Bramble?"});
    QCOMPARE(w->searchList->currentText(), QStringLiteral("Bramble"));
    QCOMPARE(w->oldName, QStringLiteral("Bramble"));
    QCOMPARE(w->txtCage->text(), QStringLiteral("057"));

    // No drops the edits and loads Clover; the file still holds Bramble's old cage, so nothing was
    // written.
    herd.env.prompt().answer(Prompt::Answer::No);
    pick(QStringLiteral("Clover"));
    QCOMPARE(herd.env.prompt().messages().size(), 2);
    QCOMPARE(w->oldName, QStringLiteral("Clover"));
    QCOMPARE(w->txtCage->text(), QString());
    QCOMPARE(ColumnValues(QStringLiteral("SELECT cage FROM tree WHERE name = 'Bramble'")), QStringList{"05"});

    // Nothing changed since: the next pick asks nothing.
    pick(QStringLiteral("Ash"));
    QCOMPARE(herd.env.prompt().messages().size(), 2);
    QCOMPARE(w->oldName, QStringLiteral("Ash"));
}

void tst_frmAdd::leavingNameBoxIsNoPick()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Bramble"));
    ShowEditCurrentRecord();
    frmAdd* w = frmAdd::loaded();
    // The window must be active for focus moves and the Tab key to reach its controls.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClicks(w->txtCage, QStringLiteral("7"));
    dropDown(w->searchList); // the list has been dropped once: its entries are there to match
    herd.env.prompt().shown.clear();

    // Another animal's name in another case, or an animal's name typed over the loaded one:
    // leaving the box asks nothing and keeps what was typed and the fields.
    for (const QString& typed : {QStringLiteral("ASH"), QStringLiteral("clover"), QStringLiteral("Clover")}) {
        w->searchList->setFocus();
        w->searchList->lineEdit()->selectAll();
        QTest::keyClicks(w->searchList->lineEdit(), typed);
        // Tab takes focus out of the box, the step that is checked not to load a record.
        QTest::keyClick(w->searchList->lineEdit(), Qt::Key_Tab);
        QVERIFY(!w->searchList->hasFocus());
        QCOMPARE(herd.env.prompt().messages(), QStringList());
        QCOMPARE(w->searchList->currentText(), typed);
        QCOMPARE(w->oldName, QStringLiteral("Bramble"));
        QCOMPARE(w->txtCage->text(), QStringLiteral("057"));
    }

    // A pick from the list still asks first.
    herd.env.prompt().answer(Prompt::Answer::No);
    // A real pick raises the question the typed names did not.
    PickFromList(w->searchList, QStringLiteral("Ash"));
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Save changes?|Save changes to Bramble?"});
    QCOMPARE(w->oldName, QStringLiteral("Ash"));
}

void tst_frmAdd::customFieldsFollowSettings_data()
{
    QTest::addColumn<QList<int>>("named");
    QTest::addColumn<bool>("hint");
    QTest::newRow("none") << QList<int>{} << true;
    QTest::newRow("third only") << QList<int>{3} << true;
    QTest::newRow("second and twelfth") << QList<int>{2, 12} << false;
    QTest::newRow("first") << QList<int>{1} << false;
}

void tst_frmAdd::customFieldsFollowSettings()
{
    QFETCH(QList<int>, named);
    QFETCH(bool, hint);
    Herd herd;
    // Names are set before the editor opens, since it reads them as it loads.
    for (int n : named)
        app().currentUser->setCustomName(n, QStringLiteral("Field ") + QString::number(n));
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();

    // Fields 1 to 12 each show only when named, and their labels carry the name or stay empty.
    for (int n = 1; n <= 12; ++n) {
        QCOMPARE(shown(w->cboCustomField[n]), named.contains(n));
        QCOMPARE(w->lblCustomName[n]->text(), named.contains(n) ? QStringLiteral("Field ") + QString::number(n) : QString());
    }
    QCOMPARE(shown(w->lblCustomFieldInfo[0]), hint);
    QCOMPARE(shown(w->lblCustomFieldInfo[1]), hint);
    if (hint)
        QVERIFY(w->lblCustomFieldInfo[0]->text().startsWith(
            QStringLiteral("Did you know you can store more aspects of your Rabbit using fields of your own choice.\r\n")));
}

void tst_frmAdd::clickIntoUnknownDateEmptiesIt()
{
    Herd herd;
    ShowAddRecord();
    frmAdd* w = frmAdd::loaded();
    // A birth date reading "Unknown" is emptied by the click, ready for typing, and that counts as
    // a change.
    QTest::mouseClick(w->txtDOB, Qt::LeftButton);
    QCOMPARE(w->txtDOB->text(), QString());
    QVERIFY(!w->recordSaved);

    w->txtDOB->setText(QStringLiteral("01/02/2020"));
    // A real date is left as it is by the click.
    QTest::mouseClick(w->txtDOB, Qt::LeftButton);
    QCOMPARE(w->txtDOB->text(), QStringLiteral("01/02/2020"));
    w->chkDeceased->setChecked(true);
    // The deceased date reacts the same way to "Unknown".
    w->txtDateDeceased->setText(QStringLiteral("Unknown"));
    QTest::mouseClick(w->txtDateDeceased, Qt::LeftButton);
    QCOMPARE(w->txtDateDeceased->text(), QString());
}

void tst_frmAdd::otherEditorsGetTheirOwnControls()
{
    Herd herd;
    Animal bramble;
    // A stand-alone Animal is loaded here, so the test fills windows without changing
    // app().currentAnimal.
    bramble.SetCurrentAnimal(QStringLiteral("Bramble"));

    // A sale editor: parents, breed, colour, birth and sale date; its own row id stays.
    QWidget sale;
    sale.setObjectName(QStringLiteral("frmAddSold"));
    QMap<QString, QWidget*> boxes;
    // ShowAnimalOnForm fills controls by object name, so a plain QWidget with correctly named
    // children stands in for each kind of editor.
    for (const char* name : {"searchList", "cboColour", "cboBreed", "cboMother", "cboFather"}) {
        auto* box = new QComboBox(&sale);
        box->setEditable(true);
        box->setObjectName(QString::fromLatin1(name));
        boxes.insert(box->objectName(), box);
    }
    for (const char* name : {"txtDOB", "txtDateSold", "txtID"}) {
        auto* edit = new QLineEdit(&sale);
        edit->setObjectName(QString::fromLatin1(name));
        boxes.insert(edit->objectName(), edit);
    }
    auto* fixedList = new QComboBox(&sale); // a fixed list refuses a text it does not hold
    fixedList->setObjectName(QStringLiteral("cboSex"));
    fixedList->addItems({"Buck", "Buck2"});
    // Row id 77 is set beforehand; the check below expects it kept, not replaced by Bramble's id.
    qobject_cast<QLineEdit*>(boxes["txtID"])->setText(QStringLiteral("77"));
    // Hidden beforehand, to check that filling the date shows it again.
    boxes["txtDateSold"]->hide();

    ShowAnimalOnForm(&sale, bramble);
    const auto text = [&](const char* name) {
        QWidget* w = boxes[QString::fromLatin1(name)];
        if (auto* box = qobject_cast<QComboBox*>(w))
            return box->currentText();
        return qobject_cast<QLineEdit*>(w)->text();
    };
    QCOMPARE(text("searchList"), QStringLiteral("Bramble"));
    QCOMPARE(text("cboColour"), QStringLiteral("Black"));
    QCOMPARE(text("cboBreed"), QStringLiteral("Rex"));
    QCOMPARE(text("cboMother"), QStringLiteral("Unknown"));
    QCOMPARE(text("cboFather"), QStringLiteral("Ash"));
    QCOMPARE(text("txtDOB"), QStringLiteral("01/03/2024"));
    QCOMPARE(text("txtDateSold"), QStringLiteral("30/06/2025"));
    QVERIFY(!boxes["txtDateSold"]->isHidden());
    QCOMPARE(text("txtID"), QStringLiteral("77"));
    // Bramble's "Doe" is not in this fixed list, so the box keeps its first item "Buck".
    QCOMPARE(fixedList->currentText(), QStringLiteral("Buck"));

    // A show editor: only its name box.
    QWidget show;
    show.setObjectName(QStringLiteral("frmAddShow"));
    // This window's object name is frmAddShow; only its name box is filled, and its row id 12 is
    // left alone.
    auto* name = new QComboBox(&show);
    name->setEditable(true);
    name->setObjectName(QStringLiteral("searchList"));
    auto* id = new QLineEdit(&show);
    id->setObjectName(QStringLiteral("txtID"));
    id->setText(QStringLiteral("12"));
    ShowAnimalOnForm(&show, bramble);
    QCOMPARE(name->currentText(), QStringLiteral("Bramble"));
    QCOMPARE(id->text(), QStringLiteral("12"));

    // A window with none of the controls: nothing happens.
    QWidget certificate;
    ShowAnimalOnForm(&certificate, bramble);
    ShowAnimalOnForm(nullptr, bramble);
}

void tst_frmAdd::closingShowsAnimalOnMainWindow()
{
    Herd herd;
    frmTree* main = frmTree::instance();
    // Bramble appears twice in the main window's search list beforehand.
    main->searchList->addItems({"Ash", "Bramble", "Clover", "Bramble"});
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Journal")));
    Herd::makeCurrent(QStringLiteral("Bramble"));

    ShowEditCurrentRecord();
    herd.env.prompt().answer(Prompt::Answer::No);
    frmAdd::unload();

    // Closing the editor moves Bramble to the top, drops the second copy and selects row 0; the
    // title names the animal and the Journal page.
    QCOMPARE(items(main->searchList), (QStringList{"Bramble", "Ash", "Clover"}));
    QCOMPARE(main->searchList->currentRow(), 0);
    QCOMPARE(main->searchListText(), QStringLiteral("Bramble"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Bramble - Journal"));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bramble"));

    // A caller may name the animal to show instead; Add Record selects the Individual page.
    ShowAddRecord();
    QCOMPARE(main->selectedTabKey(), QStringLiteral("Individual"));
    // CurrentAnimalOnClose overrides which animal the main window shows once the editor closes.
    frmAdd::loaded()->CurrentAnimalOnClose = QStringLiteral("Clover");
    frmAdd::unload();
    // The main window searched its current stock again (Bramble is sold), then put Clover first.
    QCOMPARE(items(main->searchList), (QStringList{"Clover", "Ash"}));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Clover"));
    // This time the title is only the animal's name.
    QCOMPARE(main->windowTitle(), QStringLiteral("Clover"));

    // A name that no record has is not put back at the top. Opened from the Births page, the
    // close selects that page's second search option.
    auto* litterOption = new QRadioButton(main);
    // The close looks this option up by object name on the main window, so a bare radio button
    // with that name is enough.
    litterOption->setObjectName(QStringLiteral("optLitterSearch(1)"));
    // An empty current animal, so no real record is named when the editor closes.
    app().currentAnimal = std::make_shared<Animal>();
    ShowAddRecord();
    frmAdd::loaded()->pageToRefresh = QStringLiteral("Births");
    frmAdd::unload();
    QCOMPARE(items(main->searchList), (QStringList{"Ash", "Clover"})); // the search's own order
    QVERIFY(litterOption->isChecked());
    // No queued answer is left over: the one No given earlier was used by the first close.
    QVERIFY(herd.env.prompt().pendingReplies() == 0);
}

void tst_frmAdd::deleteClosesWithoutQuestion()
{
    Herd herd;
    Herd::makeCurrent(QStringLiteral("Bramble"));
    ShowEditCurrentRecord();
    herd.env.prompt().answer(Prompt::Answer::No);
    // Clicking Delete asks only the delete question; a window loaded by the menu would otherwise
    // ask about saving when it closes.
    frmAdd::loaded()->cmdDelete->click();
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete Record?|Are you sure you want to permanently remove Bramble from the database?"});
    // With the No answer given, the window still closes and edit mode ends.
    QVERIFY(!frmAdd::isLoaded());
    QVERIFY(!app().editMode);
}

QTEST_MAIN(tst_frmAdd)
#include "tst_frmadd.moc"
