#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/UiHooks.h"
#include "mainwindow/Search.h"
#include "mainwindow/ui/SearchLists.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A herd of rabbits: Ada, Bella and O'Brien are current stock, Dot is sold, Nell belongs to
// another breeder; the row named "Unknown" is never listed.
class Herd {
public:
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        app().currentUser = std::make_shared<User>();
        app().currentUser->Animaltype = QStringLiteral("Rabbit");
        frmTree::unload(); // opening the file loaded it; each test loads it with this herd
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app().dbMain->exec(QStringLiteral(
            "INSERT INTO tree (name, breed, colour, callname, deceased, sold, owner) VALUES "
            "('Ada', 'Rex', 'Agouti', '', 0, 0, -1), ('Bella', 'Rex', 'Black', 'Bee', 0, 0, -1), "
            "('Dot', 'Lop', 'Fawn', '', 0, -1, -1), ('Nell', 'Dutch', 'Black', '', 0, 0, 0), "
            "('O$Brien', 'Lop', 'Agouti', '', 0, 0, -1), ('Unknown', '', '', '', 0, 0, -1)"));
    }
    ~Herd()
    {
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TestEnv env;
};

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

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
    box->showPopup();
    box->hidePopup();
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

QString storedPreference()
{
    return QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"))
        .value(QStringLiteral("Options/Search Preference"))
        .toString();
}

QColor background(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

} // namespace

class tst_frmTreeSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init() { QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon")).clear(); }
    void loadListsCurrentStock();
    void statusChoiceAndFilter();
    void secondCriterionNarrowsAsTyped();
    void secondValueNeedsFirstValue();
    void callNameEntryShowsItsAnimal();
    void valueBoxesListOnDropDown();
    void modeSwitchStoresPreference();
    void resetRestoresCriteria();
    void editorNameBoxIsFilled();

private:
    QTemporaryDir m_settings;
};

void tst_frmTreeSearch::loadListsCurrentStock()
{
    Herd herd;
    frmTree* w = frmTree::instance();

    QCOMPARE(items(w->searchList), (QStringList{"Ada", "Bella", "O'Brien"}));
    QCOMPARE(w->searchList->item(2)->data(kAnimalNameRole).toString(), QStringLiteral("O$Brien"));
    QCOMPARE(background(w->searchList), QColor(Qt::white));
    QCOMPARE(w->lblResultsFound->text(),
             QStringLiteral("3 results. Click to view.\r\nDouble click to edit. Right click for options."));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 3 records found where Status is \"My Current Stock\""));
    QVERIFY(w->optCurrentStock->isHidden());
    QVERIFY(w->lblFilter->isHidden());

    // The field lists were filled without changing what the boxes show.
    QCOMPARE(w->cboSearch->currentText(), QStringLiteral("Status"));
    QCOMPARE(w->cboSearch2->currentText(), QString());
    QCOMPARE(w->cboSearch->itemText(0), QStringLiteral("Status"));
    QCOMPARE(w->cboSearch2->itemText(0), QStringLiteral("Name"));
    QCOMPARE(w->cboSearch2->count(), w->cboSearch->count() - 1);
    QVERIFY(!app().currentAnimal);
}

void tst_frmTreeSearch::statusChoiceAndFilter()
{
    Herd herd;
    frmTree* w = frmTree::instance();

    choose(w->cboBreed, QStringLiteral("Sold Stock"));
    QVERIFY(!w->optCurrentStock->isHidden());
    QVERIFY(!w->optCurrentStock->isChecked()); // sold animals are no current stock
    QCOMPARE(w->lblFilter->text(), QStringLiteral("All Records"));
    QCOMPARE(items(w->searchList), QStringList{"Dot"});
    QCOMPARE(w->lblResultsFound->text(),
             QStringLiteral("1 result. Click to view.\r\nDouble click to edit. Right click for options."));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 1 records found where Status is \"Sold Stock\" (list all records)"));

    w->optCurrentStock->setChecked(true);
    QCOMPARE(w->lblFilter->text(), QStringLiteral("My Rabbits"));
    QCOMPARE(w->lblFilter->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(w->searchList->count(), 0);
    QCOMPARE(background(w->searchList), QApplication::palette().color(QPalette::Button));
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No results found."));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 0 records found where Status is \"Sold Stock\" (list my current stock)"));

    choose(w->cboBreed, QStringLiteral("All Records"));
    QVERIFY(w->optCurrentStock->isHidden());
    QCOMPARE(items(w->searchList), (QStringList{"Ada", "Bella", "Dot", "Nell", "O'Brien"}));
    QCOMPARE(background(w->searchList), QColor(Qt::white));
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 5 records found where Status is \"All Records\""));

    // Empty current stock: the hint about the owner box.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET owner = 0"));
    choose(w->cboBreed, QStringLiteral("My Current Stock"));
    QCOMPARE(w->lblResultsFound->text(),
             QStringLiteral("No Results found. Try searching by Status is All Records.\r\n"
                            "Only records checked \"I am the owner\" can appear under My Current Stock."));
}

void tst_frmTreeSearch::secondCriterionNarrowsAsTyped()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    choose(w->cboBreed, QStringLiteral("All Records"));
    QVERIFY(!w->cboBreed2->isEnabled()); // no second field yet

    w->cboSearch2->setEditText(QStringLiteral("Name"));
    QCOMPARE(w->cboBreed2->currentText(), QStringLiteral("Click to select  > >"));
    QVERIFY(w->cboBreed2->isEnabled() && w->optContains[1]->isEnabled());
    QCOMPARE(w->searchList->count(), 0);
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("No results found."));

    w->optContains[1]->setChecked(true); // clears the value box and searches with criterion 1 alone
    QCOMPARE(w->cboBreed2->currentText(), QString());
    QCOMPARE(w->searchList->count(), 5);

    w->cboBreed2->lineEdit()->setFocus();
    QTest::keyClicks(w->cboBreed2->lineEdit(), QStringLiteral("el"));
    QCOMPARE(items(w->searchList), (QStringList{"Bella", "Nell"}));
    QTest::keyClicks(w->cboBreed2->lineEdit(), QStringLiteral("la"));
    QCOMPARE(items(w->searchList), QStringList{"Bella"});
    QCOMPARE(w->lblSubjectAnimal->text(), QStringLiteral("Search Result: 1 records found where Status is "
                                                         "\"All Records\" and Name contains \"ella\""));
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
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Click to select  > >"));
    w->cboBreed->setEditText(QStringLiteral("Bee"));
    w->cboBreed_Click();
    QCOMPARE(items(w->searchList), QStringList{"Bee    [Bella]"});

    w->searchList->setCurrentRow(0);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella"));
    QCOMPARE(app().recentNames.at(0), QStringLiteral("Bella"));
    // Other tabs show the same animal.
    w->TabStrip1->setCurrentIndex(1);
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella - Journal"));
}

void tst_frmTreeSearch::valueBoxesListOnDropDown()
{
    Herd herd;
    frmTree* w = frmTree::instance();

    w->cboSearch->setEditText(QStringLiteral("Breed"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Click to select  > >"));
    w->cboBreed->showPopup();
    w->cboBreed->hidePopup();
    QCOMPARE(items(w->cboBreed), (QStringList{"Dutch", "Lop", "Rex"})); // the whole herd
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("Click to select  > >"));
    choose(w->cboBreed, QStringLiteral("Lop"));
    QVERIFY(w->optCurrentStock->isChecked());
    QCOMPARE(items(w->searchList), QStringList{"O'Brien"}); // Dot is sold
    QCOMPARE(w->lblSubjectAnimal->text(),
             QStringLiteral("Search Result: 1 records found where Breed is \"Lop\" (list my current stock)"));

    // Second value box after "My Current Stock": only values of current stock.
    w->cboSearch->setEditText(QStringLiteral("Status"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("My Current Stock"));
    w->cboSearch2->setEditText(QStringLiteral("Colour"));
    w->cboBreed2->showPopup();
    w->cboBreed2->hidePopup();
    QCOMPARE(items(w->cboBreed2), (QStringList{"Agouti", "Black"}));
    choose(w->cboBreed2, QStringLiteral("Black"));
    QCOMPARE(items(w->searchList), QStringList{"Bella"});
}

void tst_frmTreeSearch::modeSwitchStoresPreference()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(storedPreference(), QString());

    QTest::mouseClick(w->lblRecent, Qt::LeftButton);
    QCOMPARE(w->lblSearch->text(), QStringLiteral("Recent"));
    QCOMPARE(w->lblRecent->text(), QStringLiteral("Show Search"));
    QVERIFY(w->lstRecent->isVisibleTo(w));
    QVERIFY(!w->cboBreed2->isVisibleTo(w) && !w->cmdPrintList->isVisibleTo(w) && !w->optContains[0]->isVisibleTo(w));
    QVERIFY(w->cmdReset->isVisibleTo(w));
    QCOMPARE(w->lblResultsFound->text(), QStringLiteral("List of records accessed recently."));
    QCOMPARE(storedPreference(), QStringLiteral("Recent"));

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
    QWidget editor;
    auto* box = new QComboBox(&editor);
    box->setObjectName(QStringLiteral("searchList"));
    box->setEditable(true);

    FillSearchList(&editor, {}, QStringLiteral("My Current Stock"), {}, {}, false, false);
    QCOMPARE(items(box), (QStringList{"Ada", "Bella", "O'Brien"}));
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(background(box), QColor(Qt::white));
    box->setCurrentIndex(2);
    QCOMPARE(SelectedAnimalName(box), QStringLiteral("O$Brien"));
    box->setEditText(QStringLiteral("Typed"));
    QCOMPARE(SelectedAnimalName(box), QStringLiteral("Typed"));
    QCOMPARE(SearchResultRows().size(), 4); // "Unknown" included

    FillSearchList(&editor, {}, QStringLiteral("Leased"), {}, {}, false, false);
    QCOMPARE(box->count(), 0);
    QCOMPARE(background(box), QApplication::palette().color(QPalette::Button));
}

QTEST_MAIN(tst_frmTreeSearch)
#include "tst_frmtree_search.moc"
