/*
 * Drives the Births page of the main tree window through mouse and key input in a rabbit herd, and
 * checks the litter list it fills. Each test builds a Herd, which makes a new data file, closes
 * the windows that opening it raises, adds stock animals with birth dates and parents, and shows
 * the main window. Its destructor closes those windows again. The page groups offspring into
 * litters chosen by a search option, and its double-click and add buttons ask through the test
 * prompt before opening the edit or add-mating form.
 */
#include "app/UiHooks.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/frmAddBreed.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

void unloadWindows()
{
    frmNewUser::unload(); // opening a new file asks for its settings, over the main window
    frmAdd::unload();
    frmAddBreed::unload();
    frmTree::unload();
    // Flushes pending deleteLater requests, so the unloaded windows are really gone before the
    // next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A rabbit herd: Recorder (a buck) sired three young of O'Hara on one day and one of Eve later;
// a bought-in kit of Recorder's was not bred here.
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        // Rabbit settings make a female's sex show as Doe in the list.
        UseRabbitSettings();
        AddStockAnimal("Recorder", "male");
        AddStockAnimal("O$Hara", "female");
        AddStockAnimal("Eve", "female");
        AddStockAnimal("Rex", "male");
        kit = AddStockAnimal("Kit A", "male", {{"dob", "2026-03-01"}, {"ps", "Recorder"}, {"pd", "O$Hara"}});
        AddStockAnimal("Kit B", "female", {{"dob", "2026-03-01"}, {"ps", "Recorder"}, {"pd", "O$Hara"}});
        AddStockAnimal("Kit C", "male", {{"dob", "2026-03-01"}, {"ps", "Recorder"}, {"pd", "O$Hara"}});
        AddStockAnimal("Kit D", "male", {{"dob", "2026-08-01"}, {"ps", "Recorder"}, {"pd", "Eve"}});
        // Bought has breeder 0, so it is hidden while the page lists only animals bred here.
        AddStockAnimal("Bought", "male", {{"dob", "2026-05-01"}, {"ps", "Recorder"}, {"pd", "Eve"}, {"breeder", 0}});
        // Old Kit, born 2020, lies outside the last twelve months and is found only by year.
        AddStockAnimal("Old Kit", "male", {{"dob", "2020-05-01"}, {"ps", "Rex"}, {"pd", "O$Hara"}});
        window = frmTree::instance();
        window->show();
        // A window that was not exposed only raises a warning; the test carries on.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not shown");
        // Clears the prompts raised while building, so each test sees only its own.
        env.prompt().shown.clear();
    }
    ~Herd() { unloadWindows(); }

    void showPage()
    {
        // Passing through Individual first makes the move to Births a real change of tab, which is
        // what fills the page.
        window->TabStrip1->setCurrentIndex(TabIndexOfKey("Individual"));
        window->TabStrip1->setCurrentIndex(TabIndexOfKey("Births"));
    }
    void pick(const QString& name)
    {
        // Clicks the exact name in the main window's search list to make it the current animal.
        const auto found = window->searchList->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        const QRect r = window->searchList->visualItemRect(found.first());
        QTest::mouseClick(window->searchList->viewport(), Qt::LeftButton, {}, r.center());
    }
    BirthsPage* page() { return window->fmeLitters; }

    TestEnv env;
    frmTree* window = nullptr;
    qint64 kit = 0;
};

// The offspring column, "-" for an empty row and "..." for a separator.
QStringList offspring(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Column 4 holds the offspring, and separator rows start with dots.
        const QString t = list->topLevelItem(i)->text(4);
        out << (t.isEmpty() ? QStringLiteral("-") : t.startsWith("...") ? QStringLiteral("...") : t);
    }
    return out;
}

void doubleClickRow(QTreeWidget* list, int row)
{
    // As the desktop sends it: press, release, then the double-click.
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class tst_BirthsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Keeps the settings the forms write in a temporary directory that lasts for the whole
        // test case.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void lastTwelveMonthsAsLitters();
    void parentAndMate();
    void doubleClickEditsTheAnimal();
    void addMatingAsks();

private:
    QTemporaryDir m_settings;
};

void tst_BirthsPage::lastTwelveMonthsAsLitters()
{
    Herd herd; // today is 14 December 2026
    // Building the main window leaves the page empty: it fills when shown.
    QCOMPARE(herd.page()->lstLitters->topLevelItemCount(), 0);
    herd.showPage();
    BirthsPage* p = herd.page();
    // By default the page shows the last twelve months, with only animals bred here.
    QVERIFY(p->isVisible() && p->optLitterSearch[1]->isChecked() && p->chkLitterBreeder->isChecked());
    QVERIFY(!p->cboLitterYears->isVisible() && !p->cboLitterMate->isVisible());
    QTreeWidget* list = p->lstLitters;
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("Dam"));
    // Each litter opens with an empty row, then one row per offspring, and a row of dots separates
    // litters: O'Hara's March litter, then Eve's August one.
    QCOMPARE(offspring(list), (QStringList{"-", "Kit A", "Kit B", "Kit C", "...", "Kit D"}));
    // The first offspring row carries the litter's date, dam and sire in columns 1 to 3.
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("01/03/2026"));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("O'Hara"));
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("Recorder"));
    QCOMPARE(list->topLevelItem(2)->text(2), QString()); // a littermate shows the offspring alone
    QCOMPARE(list->topLevelItem(2)->text(5), QStringLiteral("Doe"));
    // The separator row fills column 6 with 154 dots.
    QCOMPARE(list->topLevelItem(4)->text(6), QString(154, '.'));
    QVERIFY(list->isColumnHidden(0));

    // Not only the animals the user bred.
    QTest::mouseClick(p->chkLitterBreeder, Qt::LeftButton);
    // Bought, born in May, becomes its own litter between the March and August ones.
    QCOMPARE(offspring(list), (QStringList{"-", "Kit A", "Kit B", "Kit C", "...", "Bought", "...", "Kit D"}));

    QTest::mouseClick(p->optLitterSearch[2], Qt::LeftButton);
    QVERIFY(p->cboLitterYears->isVisible());
    QCOMPARE(p->cboLitterYears->count(), 21);
    p->cboLitterYears->lineEdit()->selectAll();
    // Typing a year replaces the list with that year's litters, here Old Kit's from 2020.
    QTest::keyClicks(p->cboLitterYears->lineEdit(), "2020");
    QCOMPARE(offspring(list), (QStringList{"-", "Old Kit"}));
    // No text on the page may be cut off or overlap another.
    const QStringList cut = CutOffTexts(p) + OverlappingTexts(p);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_BirthsPage::parentAndMate()
{
    Herd herd;
    herd.pick("Recorder"); // a name holding "record" is listed by name
    herd.showPage();
    BirthsPage* p = herd.page();
    QVERIFY(p->optLitterSearch[0]->isChecked());
    // Picking an animal before the page is shown selects the parent option and names the animal in
    // it.
    QCOMPARE(p->optLitterSearch[0]->text(), QStringLiteral("Parent is Recorder"));
    QCOMPARE(offspring(p->lstLitters), (QStringList{"-", "Kit A", "Kit B", "Kit C", "...", "Kit D"}));

    QTest::mouseClick(p->optLitterSearch[3], Qt::LeftButton);
    QVERIFY(p->cboLitterMate->isVisible());
    QCOMPARE(p->optLitterSearch[0]->text(), QStringLiteral("Parent is Recorder"));
    QTest::keyClick(p->cboLitterMate, Qt::Key_F4); // a male is offered "Unknown", then the females
    QStringList offered;
    for (int i = 0; i < p->cboLitterMate->count(); ++i)
        offered << p->cboLitterMate->itemText(i);
    p->cboLitterMate->hidePopup();
    // The females follow Unknown in alphabetical order.
    QCOMPARE(offered, (QStringList{"Unknown", "Eve", "Kit B", "O'Hara"}));
    QTest::keyClicks(p->cboLitterMate->lineEdit(), "O'Hara");
    // Choosing O'Hara as mate keeps only her litter with Recorder, so no separator is left.
    QCOMPARE(offspring(p->lstLitters), (QStringList{"-", "Kit A", "Kit B", "Kit C"}));

    QTest::mouseClick(p->optLitterSearch[1], Qt::LeftButton);
    // Any other option drops the name from the parent option's label and hides the mate box.
    QCOMPARE(p->optLitterSearch[0]->text(), QStringLiteral("Parent"));
    QVERIFY(!p->cboLitterMate->isVisible());
}

void tst_BirthsPage::doubleClickEditsTheAnimal()
{
    Herd herd;
    herd.showPage();
    BirthsPage* p = herd.page();
    // A No answer to the edit question must leave the editor closed.
    herd.env.prompt().answer(Prompt::Answer::No);
    doubleClickRow(p->lstLitters, 0); // the empty first row offers the animal below it
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Edit Record|Do you want to Edit the record for Kit A?"});
    QVERIFY(!frmAdd::isLoaded());

    herd.env.prompt().shown.clear();
    herd.env.prompt().answer(Prompt::Answer::Yes);
    doubleClickRow(p->lstLitters, 4); // a separator: the first of the next litter
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Edit Record|Do you want to Edit the record for Kit D?"});
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("Kit D"));
    // The editor is open on Kit D, with the application in edit mode.
    QVERIFY(app().editMode);

    // Its close lists the last 12 months again, with what was changed.
    QTest::mouseClick(p->optLitterSearch[2], Qt::LeftButton);
    // Renaming in the database before the editor closes shows that the list is read again on
    // close.
    app().dbMain->exec("UPDATE tree SET name = 'Kit Dee' WHERE name = 'Kit D'");
    frmAdd::unload();
    // Closing the editor brings back the last twelve months option in place of the year option
    // chosen above.
    QVERIFY(p->optLitterSearch[1]->isChecked());
    QCOMPARE(offspring(p->lstLitters), (QStringList{"-", "Kit A", "Kit B", "Kit C", "...", "Kit Dee"}));
    app().dbMain->exec("UPDATE tree SET name = 'Kit D2' WHERE name = 'Kit Dee'");
    herd.env.prompt().answer(Prompt::Answer::Yes);
    // Row 5 is the renamed animal, renamed once more behind the list's back.
    doubleClickRow(p->lstLitters, 5);
    frmAdd::unload(); // selected already: built again all the same
    QCOMPARE(offspring(p->lstLitters).last(), QStringLiteral("Kit D2"));
}

void tst_BirthsPage::addMatingAsks()
{
    Herd herd;
    herd.showPage();
    BirthsPage* p = herd.page();
    // A No answer shows the help question and opens no form.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(p->cmdAddLitter, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Help|The Litter page uses existing DOB and Parent records and doesn't require any input. "
                         "You can create records for your new babies automatically by making a new Mating record.\r\n"
                         "Would you like to do that now?"});
    QVERIFY(!frmAddBreed::isLoaded());
    app().editMode = true;
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(p->cmdAddLitter, Qt::LeftButton);
    // With edit mode on and a Yes answer, the Add Mating form opens and is shown.
    QVERIFY(frmAddBreed::isLoaded() && frmAddBreed::loaded()->isVisible());
    QCOMPARE(frmAddBreed::loaded()->windowTitle(), QStringLiteral("Add Mating"));
}

QTEST_MAIN(tst_BirthsPage)
#include "tst_birthspage.moc"
