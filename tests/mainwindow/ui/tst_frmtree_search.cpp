/*
 * Tests the search pane of the tree window against a small rabbit herd: criteria boxes, status
 * filter, letter index, recent names, browse arrows and the sliding pane. Each test builds a Herd
 * first. Herd makes a fresh data file, unloads the tree window and fills the tree table, so the
 * next frmTree::instance() loads that herd; its destructor unloads the window again. The helpers
 * in the anonymous namespace read list contents, pick combo entries the way a user does, send
 * pointer moves and count the pane's moves. Settings live in a temporary directory and are cleared
 * before every test, so a stored search mode never carries over. Tests that replace the editor
 * hook put the earlier one back.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Search.h"
#include "core/User.h"
#include "core/AppEvents.h"
#include "exchange/ui/frmSQL.h"
#include "core/RecentList.h"
#include "core/ui/MainCommandHooks.h"
#include "core/ui/SearchLists.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// A herd of rabbits: Ada, Bella and O'Brien are current stock, Dot is sold, Nell belongs to
// another breeder; the row named "Unknown" is never listed.
class Herd {
public:
    // Order matters here. Opening the new file loads the tree window with an empty herd, so the
    // window is unloaded and its deferred deletion flushed before the rows go in. The next
    // frmTree::instance() then builds a fresh window that searches these rows. Members are built
    // before this body runs, so env already exists here.
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        app().currentUser = std::make_shared<User>();
        app().currentUser->Animaltype = QStringLiteral("Rabbit");
        frmTree::unload(); // opening the file loaded it; each test loads it with this herd
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Flags use -1 for yes and 0 for no, as the expectations show: sold -1 makes Dot sold
        // stock, and owner 0 makes Nell someone else's. The apostrophe in O'Brien is stored as '$'
        // and shown as an apostrophe.
        app().dbMain->exec(QStringLiteral(
            "INSERT INTO tree (name, breed, colour, callname, deceased, sold, owner) VALUES "
            "('Ada', 'Rex', 'Agouti', '', 0, 0, -1), ('Bella', 'Rex', 'Black', 'Bee', 0, 0, -1), "
            "('Dot', 'Lop', 'Fawn', '', 0, -1, -1), ('Nell', 'Dutch', 'Black', '', 0, 0, 0), "
            "('O$Brien', 'Lop', 'Agouti', '', 0, 0, -1), ('Unknown', '', '', '', 0, 0, -1)"));
    }
    ~Herd()
    {
        // Members are destroyed only after this body, so the window is unloaded while env is still
        // alive. Deferred deletes are flushed so the window is really gone before the next test
        // builds a Herd.
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TestEnv env;
};

// Texts of the rows in display order, so a whole list can be compared in one QCOMPARE.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The same for a combo box's entries, including those that are not current.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The user drops the box's list down and picks an entry.
void choose(QComboBox* box, const QString& text)
{
    // Opening and closing the popup first lets boxes that fill their list on drop-down load their
    // entries, so findText can find them. activated is emitted by hand because setCurrentIndex
    // emits only currentIndexChanged, and the tests need the signal a real pick sends.
    box->showPopup();
    box->hidePopup();
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

QString storedPreference()
{
    // Reads the stored search mode under the same organisation and application names that init()
    // clears; an empty string means nothing was stored.
    return QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"))
        .value(QStringLiteral("Options/Search Preference"))
        .toString();
}

QColor background(const QWidget* w)
{
    // Base is the background a list or editable box paints. The tests expect white for a list with
    // rows and the Button colour for an empty one.
    return w->palette().color(QPalette::Base);
}

// The pointer moves over a control, no button pressed.
void hover(QWidget* control)
{
    // sendEvent delivers the move straight to the control, so its handler has run by the time
    // hover returns, with no real pointer and no mouse tracking needed.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), control->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &move);
}

double paneLeft(const frmTree* w)
{
    // Left edge of the pane in twips, as the window's geometry table holds it under the object
    // name fmeSearch.
    return w->twipGeometry().value(QStringLiteral("fmeSearch")).left;
}

bool paneIs(const frmTree* w, SearchPane::State state)
{
    return w->searchPaneState() == state;
}

// Counts the moves of a control.
class MoveCounter : public QObject {
public:
    // The filter is never removed by hand. A QObject's destruction takes it out of the widget's
    // filters, so the counter may be destroyed before the pane.
    explicit MoveCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Move)
            ++moves;
        // Returning false passes the event on, so counting does not stop the pane from moving.
        return false;
    }
    int moves = 0;
};

QPoint rowCentre(const QListWidget* list, int row)
{
    // Centre of the row's rectangle in viewport coordinates, which is why callers send their
    // clicks to the list's viewport rather than the list.
    return list->visualItemRect(list->item(row)).center();
}

bool bold(const QLabel* label)
{
    // Highlighted letters are told apart by bold type.
    return label->font().bold();
}

} // namespace

class tst_frmTreeSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Hooks are installed once for the whole run. The path call keeps QSettings' user-scope
        // native store under the temporary directory wherever that store is file based, so the
        // tests do not write the real user settings.
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    // Clearing before every test makes the stored search mode start empty, which
    // modeSwitchStoresPreference and resetRestoresCriteria rely on.
    void init() { QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon")).clear(); }
    void loadListsCurrentStock();
    void statusChoiceAndFilter();
    void secondCriterionNarrowsAsTyped();
    void secondValueNeedsFirstValue();
    void callNameEntryShowsItsAnimal();
    void nameSearchRunsOnEnterAndCountsRowsShown();
    void valueBoxesListOnDropDown();
    void modeSwitchStoresPreference();
    void resetRestoresCriteria();
    void editorNameBoxIsFilled();
    void paneSlidesOutAndHidesAgain();
    void pinKeepsPaneOutUntilResize();
    void closeButtonAndSlideBack();
    void recentListBringsPaneOut();
    void letterIndexCutsTheList();
    void letterHighlight();
    void recentNameGoesFirst();
    void recentNamesFollowChanges();
    void resultListMouseCommands();
    void mouseClickShowsTheAnimal();
    void deleteUpdatesCount();
    void speciesChangeShowsAtOnce();
    void arrowsStepThroughResults();
    void arrowsLook();

private:
    // Lives for the whole run, so the settings path set in initTestCase stays valid.
    QTemporaryDir m_settings;
};

void tst_frmTreeSearch::loadListsCurrentStock()
{
    Herd herd;
    frmTree* w = frmTree::instance();

    // Only current stock is listed: Dot is sold, Nell is not owned and Unknown is never listed.
    // The text shows O'Brien, while kAnimalNameRole keeps the stored O$Brien.
    QCOMPARE(items(w->searchList), (QStringList{"Ada", "Bella", "O'Brien"}));
    QCOMPARE(w->searchList->item(2)->data(kAnimalNameRole).toString(), QStringLiteral("O$Brien"));
    // White marks a list with rows; statusChoiceAndFilter sees the Button colour once the list
    // empties.
    QCOMPARE(background(w->searchList), QColor(Qt::white));
    QCOMPARE(w->lblResultsFound->text(),
             QStringLiteral("3 results. Click to view.\r\nDouble click to edit. Right click for options."));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 3 records found where Status is \"My Current Stock\""));
    // For My Current Stock, the own-stock filter and its label stay hidden. Other statuses show
    // them, as statusChoiceAndFilter checks.
    QVERIFY(w->optCurrentStock->isHidden());
    QVERIFY(w->lblFilter->isHidden());

    // The field lists were filled without changing what the boxes show.
    QCOMPARE(w->cboSearch->currentText(), QStringLiteral("Status"));
    QCOMPARE(w->cboSearch2->currentText(), QString());
    // The second field box starts at Name and holds one entry fewer than the first box, which
    // starts at Status.
    QCOMPARE(w->cboSearch->itemText(0), QStringLiteral("Status"));
    QCOMPARE(w->cboSearch2->itemText(0), QStringLiteral("Name"));
    QCOMPARE(w->cboSearch2->count(), w->cboSearch->count() - 1);
    // Loading the lists selects nothing, so no animal is current yet.
    QVERIFY(!app().currentAnimal);
}

void tst_frmTreeSearch::statusChoiceAndFilter()
{
    Herd herd;
    frmTree* w = frmTree::instance();

    // Sold Stock shows the filter unchecked with the label All Records, so Dot, the only sold row,
    // is listed.
    choose(w->cboBreed, QStringLiteral("Sold Stock"));
    QVERIFY(!w->optCurrentStock->isHidden());
    QVERIFY(!w->optCurrentStock->isChecked()); // sold animals are no current stock
    QCOMPARE(w->lblFilter->text(), QStringLiteral("All Records"));
    QCOMPARE(items(w->searchList), QStringList{"Dot"});
    QCOMPARE(w->lblResultsFound->text(),
             QStringLiteral("1 result. Click to view.\r\nDouble click to edit. Right click for options."));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 1 records found where Status is \"Sold Stock\" (list all records)"));

    // Checking the filter keeps only your own current stock. Dot is sold, so the list empties, the
    // label turns dark red and the list paints the Button colour.
    w->optCurrentStock->setChecked(true);
    QCOMPARE(w->lblFilter->text(), QStringLiteral("My Rabbits"));
    QCOMPARE(w->lblFilter->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(w->searchList->count(), 0);
    QCOMPARE(background(w->searchList), QApplication::palette().color(QPalette::Button));
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No results found."));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 0 records found where Status is \"Sold Stock\" (list my current stock)"));

    // All Records hides the filter again and lists every row except Unknown: five names, Dot and
    // Nell included.
    choose(w->cboBreed, QStringLiteral("All Records"));
    QVERIFY(w->optCurrentStock->isHidden());
    QCOMPARE(items(w->searchList), (QStringList{"Ada", "Bella", "Dot", "Nell", "O'Brien"}));
    QCOMPARE(background(w->searchList), QColor(Qt::white));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 5 records found where Status is \"All Records\""));

    // Empty current stock: the hint about the owner box.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET owner = 0"));
    // With no row owned, My Current Stock finds nothing, and the count label explains the owner
    // box instead of giving the plain no-results text.
    choose(w->cboBreed, QStringLiteral("My Current Stock"));
    QCOMPARE(w->lblResultsFound->text(),
             QStringLiteral("No Results found. Try searching by Status is All Records.\r\n"
                            "Only records checked \"I am the owner\" can appear under My Current Stock."));
}

void tst_frmTreeSearch::secondCriterionNarrowsAsTyped()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    // Shown and exposed so the line edit can take focus and receive typed keys.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    choose(w->cboBreed, QStringLiteral("All Records"));
    QVERIFY(!w->cboBreed2->isEnabled()); // no second field yet

    // Typing a field name enables the second value box with its placeholder. Searching with the
    // placeholder as the value matches no name, so the list empties.
    w->cboSearch2->setEditText(QStringLiteral("Name"));
    QCOMPARE(w->cboBreed2->currentText(), QStringLiteral("Click to select  > >"));
    QVERIFY(w->cboBreed2->isEnabled() && w->optContains[1]->isEnabled());
    QCOMPARE(w->searchList->count(), 0);
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No results found."));

    w->optContains[1]->setChecked(true); // clears the value box and searches with criterion 1 alone
    QCOMPARE(w->cboBreed2->currentText(), QString());
    QCOMPARE(w->searchList->count(), 5);

    w->cboBreed2->lineEdit()->setFocus();
    // Each key runs the search again. "el" is in both Bella and Nell; after "la" the value "ella"
    // leaves only Bella.
    QTest::keyClicks(w->cboBreed2->lineEdit(), QStringLiteral("el"));
    QCOMPARE(items(w->searchList), (QStringList{"Bella", "Nell"}));
    QTest::keyClicks(w->cboBreed2->lineEdit(), QStringLiteral("la"));
    QCOMPARE(items(w->searchList), QStringList{"Bella"});
    QCOMPARE(w->lblSubjectAnimal->text(), QStringLiteral("Search Result: 1 records found where Status is "
                                                         "\"All Records\" and Name contains \"ella\""));
    // No prompt came up while the second criterion was incomplete.
    QCOMPARE(herd.env.prompt().shown.size(), 0);
}

void tst_frmTreeSearch::secondValueNeedsFirstValue()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->cboSearch2->setEditText(QStringLiteral("Breed"));
    choose(w->cboBreed, QStringLiteral("All Records"));
    const QStringList before = items(w->searchList);

    w->cboBreed->setEditText(QString()); // typing runs nothing
    QCOMPARE(items(w->searchList), before);
    // A second value while the first is empty brings up exactly one Missing search criteria box,
    // with an OK button and no icon, and the list keeps the earlier result.
    w->cboBreed2->setEditText(QStringLiteral("Rex"));

    QCOMPARE(herd.env.prompt().shown.size(), 1);
    const Prompt::Box box = herd.env.prompt().shown.at(0).box;
    QCOMPARE(box.title, QStringLiteral("Missing search criteria"));
    QCOMPARE(box.text, QStringLiteral("Fill all four lists for advanced search or click Reset and just use just the top two lists."));
    QCOMPARE(box.icon, Prompt::Icon::None);
    QCOMPARE(box.buttons, Prompt::Buttons::Ok);
    QCOMPARE(items(w->searchList), before);
}

void tst_frmTreeSearch::callNameEntryShowsItsAnimal()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->cboSearch->setEditText(QStringLiteral("callname")); // typed: the column in lower case
    // Changing the field puts the placeholder in the value box until a value is typed.
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Click to select  > >"));
    w->cboBreed->setEditText(QStringLiteral("Bee"));
    // cboBreed_Click runs the search that typed values wait for. A call-name hit shows the call
    // name, four spaces and the animal's name in brackets.
    w->cboBreed_Click();
    QCOMPARE(items(w->searchList), QStringList{"Bee    [Bella]"});

    // Selecting the row makes Bella current, titles the window with her name and puts her first
    // among the recent names.
    w->searchList->setCurrentRow(0);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella"));
    QCOMPARE(app().recentNames.at(0), QStringLiteral("Bella"));
    // Other tabs show the same animal.
    w->TabStrip1->setCurrentIndex(1);
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella - Journal"));
}

// The user picks "Name", types a name and presses Enter; each time the list is emptied or refilled
// the count says the rows it shows.
void tst_frmTreeSearch::nameSearchRunsOnEnterAndCountsRowsShown()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->searchList->count(), 3);
    QVERIFY(w->lblResultsFound->text().startsWith(QStringLiteral("3 results.")));

    // Switching the field to Name empties the list, and the summary quotes the placeholder as the
    // value.
    w->cboSearch->setEditText(QStringLiteral("Name"));
    QCOMPARE(w->searchList->count(), 0);
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No results found."));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 0 records found where Name is \"Click to select  > >\""));

    // Each case holds the text typed into the value box, the names expected after Enter and the
    // start of the count text.
    const struct {
        const char* typed;
        QStringList shown;
        const char* count;
    } cases[] = {{"Oak", {}, "No results found."},
                 {"Bella", {"Bella"}, "1 result."},
                 {"Oak", {}, "No results found."}};
    // selectAll makes the typed text replace the previous value. Oak is searched again after Bella
    // to show that a miss empties a filled list; the summary's count follows the rows shown.
    for (const auto& c : cases) {
        w->cboBreed->lineEdit()->selectAll();
        QTest::keyClicks(w->cboBreed->lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(w->cboBreed->lineEdit(), Qt::Key_Return);
        QCOMPARE(items(w->searchList), c.shown);
        QVERIFY2(w->lblResultsFound->text().startsWith(QLatin1String(c.count)), qPrintable(w->lblResultsFound->text()));
        QCOMPARE(w->lblSubjectAnimal->text(), QStringLiteral("Search Result: %1 records found where Name is \"%2\" "
                                                            "(list my current stock)")
                                                  .arg(c.shown.size())
                                                  .arg(QLatin1String(c.typed)));
    }

    // Emptied by any road: the count follows.
    choose(w->cboSearch, QStringLiteral("Status"));
    choose(w->cboBreed, QStringLiteral("All Records"));
    QCOMPARE(w->searchList->count(), 5);
    // Clearing the list without a search still resets the count text, so the label follows the
    // list itself.
    w->searchList->clear();
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No results found."));
}

void tst_frmTreeSearch::valueBoxesListOnDropDown()
{
    Herd herd;
    frmTree* w = frmTree::instance();

    // Choosing a field leaves the value box on its placeholder, with nothing listed yet.
    w->cboSearch->setEditText(QStringLiteral("Breed"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Click to select  > >"));
    // The drop-down fills the box with each breed once, sorted, taken from all rows including sold
    // and other breeders' animals; the box still shows the placeholder.
    w->cboBreed->showPopup();
    w->cboBreed->hidePopup();
    QCOMPARE(items(w->cboBreed), (QStringList{"Dutch", "Lop", "Rex"})); // the whole herd
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Click to select  > >"));
    choose(w->cboBreed, QStringLiteral("Lop"));
    // Picking a breed brings up the own-stock filter already checked.
    QVERIFY(w->optCurrentStock->isChecked());
    QCOMPARE(items(w->searchList), QStringList{"O'Brien"}); // Dot is sold
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 1 records found where Breed is \"Lop\" (list my current stock)"));

    // Second value box after "My Current Stock": only values of current stock.
    w->cboSearch->setEditText(QStringLiteral("Status"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("My Current Stock"));
    w->cboSearch2->setEditText(QStringLiteral("Colour"));
    // Only current stock gives colours: Ada and O'Brien give Agouti, and Bella gives Black. Fawn,
    // Dot's colour, is absent because Dot is sold.
    w->cboBreed2->showPopup();
    w->cboBreed2->hidePopup();
    QCOMPARE(items(w->cboBreed2), (QStringList{"Agouti", "Black"}));
    choose(w->cboBreed2, QStringLiteral("Black"));
    // Nell is black too, but the first criterion keeps only current stock.
    QCOMPARE(items(w->searchList), QStringList{"Bella"});
}

void tst_frmTreeSearch::modeSwitchStoresPreference()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // init() cleared the settings, so no mode is stored at the start.
    QCOMPARE(storedPreference(), QString());

    // The first click switches to recent mode. The recent list replaces the second criterion, the
    // print button and the contains options; Reset stays, and the mode is stored.
    QTest::mouseClick(w->lblRecent, Qt::LeftButton);
    QCOMPARE(w->lblSearch->text(), QStringLiteral("Recent"));
    QCOMPARE(w->lblRecent->text(), QStringLiteral("Show Search"));
    QVERIFY(w->lstRecent->isVisibleTo(w));
    QVERIFY(!w->cboBreed2->isVisibleTo(w) && !w->cmdPrintList->isVisibleTo(w) && !w->optContains[0]->isVisibleTo(w));
    QVERIFY(w->cmdReset->isVisibleTo(w));
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("List of records accessed recently."));
    QCOMPARE(storedPreference(), QStringLiteral("Recent"));

    // The second click returns to search mode, stores that mode and shows the search result again.
    QTest::mouseClick(w->lblRecent, Qt::LeftButton);
    QCOMPARE(w->lblSearch->text(), QStringLiteral("Search"));
    QVERIFY(!w->lstRecent->isVisibleTo(w));
    QVERIFY(w->cboBreed2->isVisibleTo(w) && w->cmdFix->isVisibleTo(w));
    QCOMPARE(storedPreference(), QStringLiteral("Search"));
    QCOMPARE(w->searchList->count(), 3);
}

void tst_frmTreeSearch::resetRestoresCriteria()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->cboSearch->setEditText(QStringLiteral("Breed"));
    choose(w->cboBreed, QStringLiteral("Rex"));
    w->cboSearch2->setEditText(QStringLiteral("Name"));
    w->optContains[1]->setChecked(true);
    w->cboBreed2->setEditText(QStringLiteral("a"));
    // The options are hidden before the reset, and the reset still restores every box, the
    // contains option and the default result.
    w->ShowSearchOptions(false);

    w->cmdReset->click();
    QCOMPARE(w->cboSearch->currentText(), QStringLiteral("Status"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("My Current Stock"));
    QCOMPARE(w->cboSearch2->currentText(), QString());
    QCOMPARE(w->cboBreed2->currentText(), QString());
    QVERIFY(w->optContains[0]->isChecked());
    QCOMPARE(items(w->searchList), (QStringList{"Ada", "Bella", "O'Brien"}));
    QVERIFY(w->optCurrentStock->isHidden());
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 3 records found where Status is \"My Current Stock\""));
    QCOMPARE(w->lblSearch->text(), QStringLiteral("Search"));
    QCOMPARE(storedPreference(), QString()); // the reset does not store the mode
    QCOMPARE(herd.env.prompt().shown.size(), 0);
}

void tst_frmTreeSearch::editorNameBoxIsFilled()
{
    Herd herd;
    // An editor-like parent holding an editable combo box named searchList.
    QWidget editor;
    auto* box = new QComboBox(&editor);
    box->setObjectName(QStringLiteral("searchList"));
    box->setEditable(true);

    // Fills the box with current stock. Its edit text stays empty, so filling the list chooses
    // nothing.
    FillSearchList(&editor, {}, QStringLiteral("My Current Stock"), {}, {}, false, false);
    QCOMPARE(items(box), (QStringList{"Ada", "Bella", "O'Brien"}));
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(background(box), QColor(Qt::white));
    // SelectedAnimalName gives the stored name of the chosen entry, '$' included, and gives the
    // typed text once the text was typed.
    box->setCurrentIndex(2);
    QCOMPARE(SelectedAnimalName(box), QStringLiteral("O$Brien"));
    box->setEditText(QStringLiteral("Typed"));
    QCOMPARE(SelectedAnimalName(box), QStringLiteral("Typed"));
    QCOMPARE(SearchResultRows().size(), 4); // "Unknown" included

    // Leased matches no row, so the box empties and paints the Button colour, like the main list.
    FillSearchList(&editor, {}, QStringLiteral("Leased"), {}, {}, false, false);
    QCOMPARE(box->count(), 0);
    QCOMPARE(background(box), QApplication::palette().color(QPalette::Button));
}

void tst_frmTreeSearch::paneSlidesOutAndHidesAgain()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTwips().innerWidth, 15360.0); // the design width

    // Parked at the right edge with its strip showing, the strip blinking every second.
    QVERIFY(paneIs(w, SearchPane::State::Hidden));
    // 15060 twips at x 1004 is 15 twips a pixel. The 300 twips short of the design width 15360 are
    // the 20-pixel strip.
    QCOMPARE(paneLeft(w), 15060.0);
    QCOMPARE(w->fmeSearch->x(), 1004);
    QVERIFY(w->tmrSearchPane->isActive());
    QCOMPARE(w->tmrSearchPane->interval(), 1000);
    QVERIFY(!w->imgPin->isVisible());
    // The strip's frame switches between none and a box. The wait allows two and a half ticks for
    // it to change, and a direct timer call switches it back.
    const QFrame::Shape border = w->cmdSearchBtn->frameShape();
    QVERIFY(border == QFrame::NoFrame || border == QFrame::Box);
    QTRY_VERIFY_WITH_TIMEOUT(w->cmdSearchBtn->frameShape() != border, 2500);
    w->tmrSearchPane_Timer();
    QCOMPARE(w->cmdSearchBtn->frameShape(), border);

    // The pointer on the strip starts the slide and returns at once: the window keeps working.
    MoveCounter counter(w->fmeSearch);
    // The hover returns with the state Sliding but the pane still at 15060, so the steps run later
    // from the event loop. The blinking timer stops and the pin shows.
    hover(w->cmdSearchBtn);
    QVERIFY(paneIs(w, SearchPane::State::Sliding));
    QVERIFY(w->imgPin->isVisible());
    QVERIFY(!w->tmrSearchPane->isActive());
    const QFrame::Shape kept = w->cmdSearchBtn->frameShape();
    QCOMPARE(paneLeft(w), 15060.0);
    hover(w->cmdSearchBtn); // still on the strip as it leaves: the slide goes on
    QVERIFY(paneIs(w, SearchPane::State::Sliding));
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));
    // With steps of 50, as closeButtonAndSlideBack checks, 106 moves take 15060 to 9760, the first
    // position at or past the target 9780.
    QCOMPARE(counter.moves, 106);
    QCOMPARE(paneLeft(w), 9760.0); // 20 left of the target 15360 - 5580
    // The strip keeps the frame it had when the slide began, since the blinking timer is stopped.
    QCOMPARE(w->cmdSearchBtn->frameShape(), kept);

    // Asked again while open and unpinned: back to the edge at once.
    hover(w->cmdSearchBtn);
    QVERIFY(paneIs(w, SearchPane::State::Hidden));
    QCOMPARE(paneLeft(w), 15060.0);
    QVERIFY(w->tmrSearchPane->isActive());
    QVERIFY(!w->imgPin->isVisible());

    // "<" and the title ask as well.
    w->cmdSearchButton->click();
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));
    // Clicking the title while the pane is open hides it at once, as the hover did.
    QTest::mouseClick(w->lblSearch, Qt::LeftButton);
    QVERIFY(paneIs(w, SearchPane::State::Hidden));
}

void tst_frmTreeSearch::pinKeepsPaneOutUntilResize()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(!w->searchPinned);
    // The pin shows the unpinned image until clicked; the pixmaps are compared as images.
    QCOMPARE(w->imgPin->pixmap().toImage(), w->imgUnpinned->pixmap().toImage());

    w->ShowSearch();
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));
    QVERIFY(w->imgPin->toolTip().isEmpty());
    // Pinning swaps the image and tooltip. While pinned, neither a hover on the strip nor
    // ShowSearch moves the pane.
    QTest::mouseClick(w->imgPin, Qt::LeftButton);
    QVERIFY(w->searchPinned);
    QCOMPARE(w->imgPin->toolTip(), QStringLiteral("Auto-hide search pane"));
    QCOMPARE(w->imgPin->pixmap().toImage(), w->imgPinned->pixmap().toImage());
    QCOMPARE(paneLeft(w), 9760.0); // the pin moves nothing
    hover(w->cmdSearchBtn);
    w->ShowSearch();
    QVERIFY(paneIs(w, SearchPane::State::Open));
    QCOMPARE(paneLeft(w), 9760.0);

    // Every resize parks it, pinned or not; the pin keeps its state.
    w->resize(1000, 700);
    // Parked means 20 pixels from the right: x 980 for width 1000 and 990 for 1010, the same strip
    // as 1004 of the design's 1024.
    QTRY_COMPARE(w->fmeSearch->x(), 980);
    QVERIFY(paneIs(w, SearchPane::State::Hidden));
    QVERIFY(w->searchPinned);

    // A resize during the slide parks it as well, and the slide ends there.
    w->ShowSearch();
    QVERIFY(paneIs(w, SearchPane::State::Sliding));
    w->resize(1010, 700);
    QTRY_COMPARE(w->fmeSearch->x(), 990);
    // The short wait checks that no slide step left over from before the resize moves the pane
    // again.
    QTest::qWait(50);
    QCOMPARE(w->fmeSearch->x(), 990);
    QVERIFY(paneIs(w, SearchPane::State::Hidden));

    w->ShowSearch();
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));
    // Unpinning restores the other tooltip and image, and the next ShowSearch on the open pane
    // hides it.
    QTest::mouseClick(w->imgPin, Qt::LeftButton);
    QVERIFY(!w->searchPinned);
    QCOMPARE(w->imgPin->toolTip(), QStringLiteral("Keep search pane visible"));
    QCOMPARE(w->imgPin->pixmap().toImage(), w->imgUnpinned->pixmap().toImage());
    w->ShowSearch();
    QVERIFY(paneIs(w, SearchPane::State::Hidden));
}

void tst_frmTreeSearch::closeButtonAndSlideBack()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->ShowSearch();
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));

    // Closing puts the pane wholly beyond the right edge in the Closed state, with no strip and no
    // blinking timer; the pin stays visible to the window.
    w->cmdCloseSearch->click();
    QVERIFY(paneIs(w, SearchPane::State::Closed));
    const WindowTwips size = w->windowTwips();
    QCOMPARE(paneLeft(w), size.outerWidth);
    QVERIFY(w->fmeSearch->x() >= w->centralWidget()->width()); // nothing of it shows
    QVERIFY(!w->tmrSearchPane->isActive());
    QVERIFY(w->imgPin->isVisibleTo(w));

    // Back from beyond the edge in steps of 50.
    MoveCounter counter(w->fmeSearch);
    w->ShowSearch();
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));
    const double target = size.innerWidth - 5580;
    // The last step lands at or past the target by less than one step, and the number of moves is
    // the distance divided by 50, rounded up.
    QVERIFY(paneLeft(w) <= target && paneLeft(w) > target - 50);
    QCOMPARE(counter.moves, int(std::ceil((size.outerWidth - target) / 50)));
}

void tst_frmTreeSearch::recentListBringsPaneOut()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // "Show Recent" on the open pane: the names show and the pane stays out.
    w->ShowSearch();
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));
    // Switching to the recent list on an open pane does not hide it.
    QTest::mouseClick(w->lblRecent, Qt::LeftButton);
    QVERIFY(paneIs(w, SearchPane::State::Open));
    QVERIFY(w->lstRecent->isVisible());

    // From the edge, the recent list slides it out.
    w->HideSearch();
    // ShowRecentList on a hidden pane starts a slide rather than jumping open.
    ShowRecentList();
    QVERIFY(paneIs(w, SearchPane::State::Sliding));
    QTRY_VERIFY(paneIs(w, SearchPane::State::Open));
}

void tst_frmTreeSearch::letterIndexCutsTheList()
{
    Herd herd;
    // bob is current stock too, and in lower case. It sorts after Bella and before O'Brien, so the
    // order ignores case.
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, deceased, sold, owner) VALUES ('bob', 0, 0, -1)"));
    frmTree* w = frmTree::instance();
    const QStringList all = {"Ada", "Bella", "bob", "O'Brien"};
    const QString ordinary = QStringLiteral("4 results. Click to view.\r\nDouble click to edit. Right click for options.");
    const QString summary = QStringLiteral("Search Result: 4 records found where Status is \"My Current Stock\"");
    QCOMPARE(items(w->searchList), all);
    // There are 27 labels: A to Z at indices 0 to 25 and # last, each naming its letter in the Tag
    // property.
    QCOMPARE(w->lblLetter.size(), 27);
    QCOMPARE(w->lblLetter[16]->property("Tag").toString(), QStringLiteral("Q"));
    QCOMPARE(w->lblLetter[26]->property("Tag").toString(), QStringLiteral("#"));

    QTest::mouseClick(w->lblLetter[16], Qt::LeftButton); // Q: no such name
    QCOMPARE(items(w->searchList), all);
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No name starts with Q."));

    QTest::mouseClick(w->lblLetter[1], Qt::LeftButton); // B, lower case included
    QCOMPARE(items(w->searchList), (QStringList{"Bella", "bob", "O'Brien"}));
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("Displaying from B onwards.\r\nClick # to view full list"));
    QCOMPARE(w->lblSubjectAnimal->text(), summary); // the whole result's count

    // A second letter starts from the whole result; the entries keep their animals.
    QTest::mouseClick(w->lblLetter[14], Qt::LeftButton); // O
    QCOMPARE(items(w->searchList), QStringList{"O'Brien"});
    // The cut list keeps each row's animal, so row 0 here is O'Brien.
    w->searchList->setCurrentRow(0);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("O'Brien"));

    QTest::mouseClick(w->lblLetter[25], Qt::LeftButton); // Z: later than every name
    QCOMPARE(items(w->searchList), all);
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No name starts with Z."));

    QTest::mouseClick(w->lblLetter[26], Qt::LeftButton); // #: the whole list, the ordinary text
    QCOMPARE(items(w->searchList), all);
    QCOMPARE(w->lblResultsFound->text(), ordinary);

    // Any search brings the whole list back.
    QTest::mouseClick(w->lblLetter[1], Qt::LeftButton);
    choose(w->cboBreed, QStringLiteral("My Current Stock"));
    QCOMPARE(items(w->searchList), all);
    QCOMPARE(w->lblResultsFound->text(), ordinary);
}

void tst_frmTreeSearch::letterHighlight()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    // The plain colour is read first, to check that it comes back when the highlight moves.
    const QColor plain = w->lblLetter[0]->palette().color(QPalette::WindowText);
    QVERIFY(!bold(w->lblLetter[0]));

    // A hover makes the letter bold and black with a "Go to" tooltip; moving to another letter
    // restores the first one.
    hover(w->lblLetter[1]);
    QVERIFY(bold(w->lblLetter[1]));
    QCOMPARE(w->lblLetter[1]->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(w->lblLetter[1]->toolTip(), QStringLiteral("Go to B"));

    hover(w->lblLetter[26]);
    QVERIFY(!bold(w->lblLetter[1]));
    QCOMPARE(w->lblLetter[1]->palette().color(QPalette::WindowText), plain);
    QVERIFY(bold(w->lblLetter[26]));
    QCOMPARE(w->lblLetter[26]->toolTip(), QStringLiteral("Go to #"));

    hover(w->lblFind); // a control of the pane keeps the highlight
    QVERIFY(bold(w->lblLetter[26]));
    hover(w->fmeSearch); // the pane's background removes it
    for (const QLabel* letter : std::as_const(w->lblLetter))
        QVERIFY(!bold(letter));
}

void tst_frmTreeSearch::recentNameGoesFirst()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The newest name goes first in the recent list.
    AddToRecentList(QStringLiteral("Dot"));
    AddToRecentList(QStringLiteral("O'Brien"));
    QTest::mouseClick(w->lblRecent, Qt::LeftButton); // recent mode shows the names
    QCOMPARE(items(w->lstRecent), (QStringList{"O'Brien", "Dot"}));
    QListWidget* recent = w->lstRecent;

    // Clicking Dot in the recent list puts Dot at the top of the results, even though sold stock
    // is not listed, and selects and shows her.
    QTest::mouseClick(recent->viewport(), Qt::LeftButton, {}, rowCentre(recent, 1));
    QCOMPARE(items(w->searchList), (QStringList{"Dot", "Ada", "Bella", "O'Brien"}));
    QCOMPARE(w->searchList->currentRow(), 0);
    QVERIFY(w->searchList->currentItem()->isSelected());
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Dot"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Dot"));

    // The same name again: one more entry at the top.
    QTest::mouseClick(recent->viewport(), Qt::LeftButton, {}, rowCentre(recent, 1));
    QCOMPARE(items(w->searchList), (QStringList{"Dot", "Dot", "Ada", "Bella", "O'Brien"}));
    QCOMPARE(w->searchList->currentRow(), 0);

    // The right button clicks the name under the pointer once, then opens the Options menu.
    QMenu* options = w->mnuOptions;
    QTest::mouseClick(recent->viewport(), Qt::RightButton, {}, rowCentre(recent, 0));
    // O'Brien is added at the top as well, above the two Dots, giving six rows.
    QCOMPARE(items(w->searchList).mid(0, 3), (QStringList{"O'Brien", "Dot", "Dot"}));
    QCOMPARE(w->searchList->count(), 6);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("O'Brien"));
    QTRY_VERIFY(options->isVisible());
    options->close();

    // A double click opens the chosen animal in the editor, through the menu's command.
    int edits = 0;
    // The editor hook is swapped for a counter and put back before the checks, so a failed check
    // cannot leave a hook that refers to a finished test's local.
    const auto previousEditor = mainCommandHooks().showAnimalEditor;
    mainCommandHooks().showAnimalEditor = [&edits](MainCommandHooks::EditorOpen how) {
        QCOMPARE(how, MainCommandHooks::EditorOpen::CurrentAnimal);
        ++edits;
    };
    w->EnableCommands();
    // Row 1 is Dot, because O'Brien, clicked last, is now first.
    recent->setCurrentRow(1);
    w->lstRecent_DblClick();
    mainCommandHooks().showAnimalEditor = previousEditor;
    QCOMPARE(edits, 1);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Dot"));
    QCOMPARE(herd.env.prompt().shown.size(), 0);

    // Any search refills the result list.
    w->cboBreed_Click();
    QCOMPARE(items(w->searchList), (QStringList{"Ada", "Bella", "O'Brien"}));
}

void tst_frmTreeSearch::recentNamesFollowChanges()
{
    Herd herd;
    // Ch Fern carries a title prefix for the Separate Titles tool to take off.
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, owner) VALUES ('Ch Fern', -1)"));
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Names are added oldest first, so the list reads in reverse order.
    for (const char* name : {"Ch Fern", "Dot", "O'Brien", "Ada", "Bella"})
        AddToRecentList(QString::fromLatin1(name));
    QTest::mouseClick(w->lblRecent, Qt::LeftButton);
    QCOMPARE(items(w->lstRecent), (QStringList{"Bella", "Ada", "O'Brien", "Dot", "Ch Fern"}));

    // Separate Titles and a typed statement rename without naming the animals: their names follow
    // them. A deletion and a change of letter case name their animals.
    herd.env.prompt().answer(Prompt::Answer::No); // no backup first
    w->menuItem(QStringLiteral("mnuReplace"))->trigger();
    frmSQL* tools = frmSQL::loaded();
    QVERIFY(tools);
    // Tabs are found by caption and clicked as a user would, so the tool's own tab handling runs.
    const auto clickTab = [tools](const QString& caption) {
        for (int i = 0; i < tools->tabstripSQL->count(); ++i) {
            if (tools->tabstripSQL->tabText(i) == caption)
                QTest::mouseClick(tools->tabstripSQL, Qt::LeftButton, {}, tools->tabstripSQL->tabRect(i).center());
        }
    };
    clickTab(QStringLiteral("Separate Titles"));
    // The prefix is typed over the selection. Separate then renames Ch Fern to Fern, and the
    // recent list follows.
    tools->txtPrefix->selectAll();
    QTest::keyClicks(tools->txtPrefix, QStringLiteral("Ch"));
    QTest::mouseClick(tools->cmdSeparate, Qt::LeftButton);
    QTRY_COMPARE(items(w->lstRecent), (QStringList{"Bella", "Ada", "O'Brien", "Dot", "Fern"}));
    clickTab(QStringLiteral("Run SQL"));
    // Another No, for the prompt the statement run brings up.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::keyClicks(tools->txtSQL, QStringLiteral("UPDATE tree SET name = 'Fern II' WHERE name = 'Fern'"));
    QTest::mouseClick(tools->cmdSQL, Qt::LeftButton);
    // Waits until the statement has finished before the renamed entry is checked.
    QTRY_VERIFY(!tools->runningSql());
    QTRY_COMPARE(items(w->lstRecent), (QStringList{"Bella", "Ada", "O'Brien", "Dot", "Fern II"}));
    frmSQL::unload();
    // For changes made directly in the database, the event is raised by hand with the change count
    // read before the change. A deletion passes the deleted name; a case change passes the old and
    // the new name.
    qint64 before = DataChangeCount();
    app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'Dot'"));
    Q_EMIT appEvents().animalRenamedOrDeleted({QStringLiteral("Dot")}, before);
    before = DataChangeCount();
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = 'ADA' WHERE name = 'Ada'"));
    Q_EMIT appEvents().animalRenamedOrDeleted({QStringLiteral("Ada"), QStringLiteral("ADA")}, before);
    QTRY_COMPARE(items(w->lstRecent), (QStringList{"Bella", "ADA", "O'Brien", "Fern II"}));
    // Stored names keep their places: Dot's slot is emptied rather than removed, and the recent
    // list skips empty slots.
    QCOMPARE(app().recentNames.mid(0, 6), (QStringList{"Bella", "ADA", "O'Brien", "", "Fern II", ""}));

    // A name gone without a word: a click says so and takes it off, and shows no empty page.
    app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'O$Brien'"));
    const QStringList results = items(w->searchList);
    const QString title = w->windowTitle();
    herd.env.prompt().shown.clear();
    // Row 2 is O'Brien, deleted with no event. A click reports it under the title Recent records
    // and drops it from the recent list, while the results and the window title stay as they were.
    QTest::mouseClick(w->lstRecent->viewport(), Qt::LeftButton, {}, rowCentre(w->lstRecent, 2));
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Recent records|O'Brien is no longer in this herd book."});
    QCOMPARE(items(w->searchList), results);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(items(w->lstRecent), (QStringList{"Bella", "ADA", "Fern II"}));

    // A name whose letter case changed shows the animal under its present name.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = 'BELLA' WHERE name = 'Bella'"));
    // Bella was renamed BELLA with no event. Clicking her entry still finds the animal and shows
    // her present name.
    QTest::mouseClick(w->lstRecent->viewport(), Qt::LeftButton, {}, rowCentre(w->lstRecent, 0));
    QCOMPARE(w->searchList->item(0)->text(), QStringLiteral("BELLA"));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("BELLA"));
}

void tst_frmTreeSearch::arrowsStepThroughResults()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    // Browse is the label while neither end has been reached.
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("Browse"));

    // An empty list: each arrow reports the end, hides itself and brings the other back.
    choose(w->cboBreed, QStringLiteral("Leased"));
    // Leased lists nothing in this herd.
    QCOMPARE(w->searchList->count(), 0);
    QTest::mouseClick(w->imgNext, Qt::LeftButton);
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("Last Record"));
    QVERIFY(w->imgNext->isHidden());
    QVERIFY(!w->imgPrevious->isHidden());
    QTest::mouseClick(w->imgPrevious, Qt::LeftButton);
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("First Record"));
    QVERIFY(w->imgPrevious->isHidden());
    QVERIFY(!w->imgNext->isHidden());

    // Nothing selected: forward selects the first entry.
    choose(w->cboBreed, QStringLiteral("My Current Stock"));
    QVERIFY(w->imgPrevious->isHidden()); // a search does not bring it back
    QTest::mouseClick(w->imgNext, Qt::LeftButton);
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("Browse"));
    QVERIFY(!w->imgPrevious->isHidden());
    QCOMPARE(w->searchList->currentRow(), 0);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Ada"));
    // Two more steps: Bella, then O'Brien, the last row.
    QTest::mouseClick(w->imgNext, Qt::LeftButton);
    QTest::mouseClick(w->imgNext, Qt::LeftButton);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("O'Brien"));
    QCOMPARE(w->windowTitle(), QStringLiteral("O'Brien"));

    // At the last entry the forward arrow hides itself; back brings it again.
    QTest::mouseClick(w->imgNext, Qt::LeftButton);
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("Last Record"));
    QVERIFY(w->imgNext->isHidden());
    QCOMPARE(w->searchList->currentRow(), 2);
    QTest::mouseClick(w->imgPrevious, Qt::LeftButton);
    QVERIFY(!w->imgNext->isHidden());
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("Browse"));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    QTest::mouseClick(w->imgPrevious, Qt::LeftButton);
    QCOMPARE(w->searchList->currentRow(), 0);
    QTest::mouseClick(w->imgPrevious, Qt::LeftButton);
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("First Record"));
    QVERIFY(w->imgPrevious->isHidden());
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Ada"));

    // A new search selects nothing: back reports the first record at once.
    QTest::mouseClick(w->imgNext, Qt::LeftButton);
    // The search drops the selection, so the back arrow reports First Record without moving.
    choose(w->cboBreed, QStringLiteral("All Records"));
    QTest::mouseClick(w->imgPrevious, Qt::LeftButton);
    QCOMPARE(w->lblBrowse->text(), QStringLiteral("First Record"));
}

void tst_frmTreeSearch::arrowsLook()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    QCOMPARE(w->imgNext->frameShape(), QFrame::NoFrame);
    QCOMPARE(w->imgPrevious->frameShape(), QFrame::NoFrame);

    // The hovered arrow gets a box frame, and the other arrow loses its frame.
    hover(w->imgNext);
    QCOMPARE(w->imgNext->frameShape(), QFrame::Box);
    QCOMPARE(w->imgPrevious->frameShape(), QFrame::NoFrame);
    hover(w->imgPrevious);
    QCOMPARE(w->imgNext->frameShape(), QFrame::NoFrame);
    QCOMPARE(w->imgPrevious->frameShape(), QFrame::Box);

    // Pressed: three-dimensional; a completed step makes it flat again.
    QTest::mousePress(w->imgPrevious, Qt::LeftButton);
    QCOMPARE(w->imgPrevious->frameShape(), QFrame::Panel);
    QCOMPARE(w->imgPrevious->frameShadow(), QFrame::Sunken);
    QTest::mouseRelease(w->imgPrevious, Qt::LeftButton); // nothing selected: "First Record"
    hover(w->imgNext);
    // After a step, the hovered arrow goes back to a plain box.
    QTest::mouseClick(w->imgNext, Qt::LeftButton);
    QCOMPARE(w->searchList->currentRow(), 0);
    QCOMPARE(w->imgNext->frameShape(), QFrame::Box);
    QCOMPARE(w->imgNext->frameShadow(), QFrame::Plain);
}

void tst_frmTreeSearch::resultListMouseCommands()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(items(w->searchList), (QStringList{"Ada", "Bella", "O'Brien"}));

    // The right button clicks the entry under the pointer, then opens the Options menu there.
    QTest::mouseClick(w->searchList->viewport(), Qt::RightButton, {}, rowCentre(w->searchList, 1));
    QCOMPARE(w->searchList->currentRow(), 1);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    QTRY_VERIFY(w->mnuOptions->isVisible());
    w->mnuOptions->close();

    // A double click opens the selected animal in the editor.
    QList<MainCommandHooks::EditorOpen> opened;
    // Swapped and restored before the checks, so a failed check leaves no hook on a local that is
    // gone.
    const auto previousEditor = mainCommandHooks().showAnimalEditor;
    mainCommandHooks().showAnimalEditor = [&opened](MainCommandHooks::EditorOpen how) { opened << how; };
    w->EnableCommands();
    w->searchList_DblClick();
    mainCommandHooks().showAnimalEditor = previousEditor;
    QCOMPARE(opened, QList<MainCommandHooks::EditorOpen>{MainCommandHooks::EditorOpen::CurrentAnimal});
    // Opening the editor also sets the edit mode, and Print List is enabled.
    QVERIFY(app().editMode);
    QVERIFY(w->cmdPrintList->isEnabled());
}

void tst_frmTreeSearch::mouseClickShowsTheAnimal()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QListWidget* list = w->searchList;
    QList<MainCommandHooks::EditorOpen> opened;
    const auto previousEditor = mainCommandHooks().showAnimalEditor;
    mainCommandHooks().showAnimalEditor = [&opened](MainCommandHooks::EditorOpen how) { opened << how; };
    w->EnableCommands();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella"));
    // searchListText gives the text of the selected entry.
    QCOMPARE(w->searchListText(), QStringLiteral("Bella"));

    // Clicking the selected entry again after another animal became current shows it again.
    w->RunTabProcess(QStringLiteral("Ada"));
    // RunTabProcess made Ada current without touching the list, yet clicking the already selected
    // Bella shows her again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));

    // After a search the list can hold a current entry that is not selected (the list took the
    // focus): the first click on it shows it, and a double-click edits it.
    choose(w->cboBreed, QStringLiteral("All Records"));
    QCOMPARE(items(list), (QStringList{"Ada", "Bella", "Dot", "Nell", "O'Brien"}));
    // NoUpdate makes row 2 current without selecting it.
    list->selectionModel()->setCurrentIndex(list->model()->index(2, 0), QItemSelectionModel::NoUpdate);
    QVERIFY(list->selectedItems().isEmpty());
    // A double-click as the desktop sends it: press, release, then the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 2));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Dot"));
    // The double click opens the editor exactly once, for Dot.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 2));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Dot"));
    QCOMPARE(opened, QList<MainCommandHooks::EditorOpen>{MainCommandHooks::EditorOpen::CurrentAnimal});

    // Keys move the selection and the animal with it; the other tabs show the same animal.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Nell"));
    w->TabStrip1->setCurrentIndex(1); // Journal
    QCOMPARE(w->windowTitle(), QStringLiteral("Nell - Journal"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Ada"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Ada - Journal"));
    mainCommandHooks().showAnimalEditor = previousEditor;
}

void tst_frmTreeSearch::deleteUpdatesCount()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {}, rowCentre(w->searchList, 1));
    // Yes confirms the deletion. Bella's row goes, and both count texts drop to 2.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    w->mnuDelete_Click();
    QCOMPARE(items(w->searchList), (QStringList{"Ada", "O'Brien"}));
    QVERIFY(w->lblResultsFound->text().startsWith(QStringLiteral("2 results.")));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 2 records found where Status is \"My Current Stock\""));
}

void tst_frmTreeSearch::speciesChangeShowsAtOnce()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    choose(w->cboBreed, QStringLiteral("Born In Last 12 Months")); // shows the filter, checked
    // Switching the filter off and on again runs its handler, so its label is set.
    w->optCurrentStock->setChecked(false);
    w->optCurrentStock->setChecked(true);
    QCOMPARE(w->lblFilter->text(), QStringLiteral("My Rabbits"));
    QCOMPARE(w->TabStrip1->tabText(0), QStringLiteral("Rabbit"));

    // The wizard saves another species: the window shows its words at once.
    frmNewUser* wizard = frmNewUser::instance();
    wizard->show();
    wizard->cboAnimal->setEditText(QStringLiteral("Cavy"));
    wizard->txtCustomName[1]->setText(QStringLiteral("Show name"));
    // passOver lets every prompt of the save go by.
    herd.env.prompt().passOver = [](const Prompt::Box&) { return true; };
    QTest::mouseClick(wizard->cmdSave, Qt::LeftButton);
    QVERIFY(!frmNewUser::isLoaded() || !frmNewUser::loaded()->isVisible());
    QCOMPARE(w->TabStrip1->tabText(0), QStringLiteral("Cavy"));
    // The filter label uses the new species with an s. The custom field joins the search fields,
    // Name appears only once, and the current field stays Status.
    QCOMPARE(w->lblFilter->text(), QStringLiteral("My Cavys"));
    QVERIFY(items(w->cboSearch).contains(QStringLiteral("Show name")));
    QCOMPARE(items(w->cboSearch).count(QStringLiteral("Name")), 1);
    QCOMPARE(w->cboSearch->currentText(), QStringLiteral("Status"));
}

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot as a test, with
// initTestCase first and init before each test.
QTEST_MAIN(tst_frmTreeSearch)
#include "tst_frmtree_search.moc"
