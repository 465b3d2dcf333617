/*
 * Drives the main window's Breeding page by clicks and keys on a fresh rabbit herd. It checks
 * which matings each search option lists, how the date and result columns are filled and sorted,
 * how a row opens the mating editor, the births-due message, and printing to PDF. Each test builds
 * a Herd, which creates the data file, three animals and the shown window, and unloads the windows
 * when it goes out of scope. Matings are added before showPage so that the page's fill sees them.
 * Names are stored with "$" in place of an apostrophe, and the page and editor show them with the
 * apostrophe.
 */
#include "app/UiHooks.h"
#include "breeding/ui/BreedingPage.h"
#include "core/ui/frmNewUser.h"
#include "breeding/ui/frmAddBreed.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "printing/ui/PrinterChooser.h"
#include "support/DataFiles.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Closes the forms and then runs the deferred deletions. It is called both right after a data file
// is created and when a Herd is destroyed.
void unloadWindows()
{
    frmNewUser::unload(); // opening a new file asks for its settings, over the main window
    frmAddBreed::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A rabbit herd of the current stock, the main window on it (nothing selected).
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        UseRabbitSettings();
        // Each animal is current stock: no owner, not deceased, not sold.
        for (const auto& [name, sex] : {std::pair("Recorder", "male"), {"Rex", "male"}, {"O$Hara", "female"}})
            AddAnimal(name, {{"sex", sex}, {"owner", -1}, {"deceased", 0}, {"sold", 0}});
        window = frmTree::instance();
        window->show();
        // A failed exposure only warns here, so the later checks of the test are the ones that
        // fail.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not shown");
        // Drops prompts raised during setup, so tests can require that no prompt appeared.
        env.prompt().shown.clear();
    }
    ~Herd() { unloadWindows(); }

    // Leaving for another tab first makes selecting Breeding a real tab change, even when Breeding
    // is already current. Each call therefore shows the page afresh, and the tests use it to force
    // a refill.
    void showPage()
    {
        window->TabStrip1->setCurrentIndex(TabIndexOfKey("Individual"));
        window->TabStrip1->setCurrentIndex(TabIndexOfKey("Breeding"));
    }
    // Clicks the animal's entry in the result list, as the user picks it.
    void pick(const QString& name)
    {
        // On a miss, QVERIFY records the failure and returns from pick before anything is clicked.
        const auto found = window->searchList->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        const QRect r = window->searchList->visualItemRect(found.first());
        QTest::mouseClick(window->searchList->viewport(), Qt::LeftButton, {}, r.center());
    }
    BreedingPage* page() { return window->fmeBreeding; }

    TestEnv env;
    // Points at the main window's single instance. The Herd does not delete it; unloadWindows
    // unloads it.
    frmTree* window = nullptr;
};

// Collects the given column's text from every top-level row, top to bottom.
QStringList column(const QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

void clickRow(QTreeWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Clicks the middle of the header section at its current on-screen position, so it follows
// resizing and scrolling of the header.
void clickHeader(QTreeWidget* list, int section)
{
    QHeaderView* h = list->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}

} // namespace

class tst_BreedingPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void lastTwelveMonthsAndSorting();
    void animalByNameMateAndYear();
    void rowClickOpensEditor();
    void addMatingAndBirthsDue();
    void printsTheList();

private:
    QTemporaryDir m_settings;
};

void tst_BreedingPage::lastTwelveMonthsAndSorting()
{
    // Of the four matings, the one made exactly a year before today is left out. The other three
    // are listed oldest mating first.
    Herd herd; // today is 14 December 2026
    AddMating({{"Boar", "Rex"}, {"Sow", "O$Hara"}, {"Mated", "2025-12-14"}});
    AddMating({{"Boar", "Rex"}, {"Sow", "O$Hara"}, {"Mated", "2026-11-01"}});
    AddMating({{"Boar", "Rex"}, {"Sow", "Eve"}, {"Mated", "2026-01-10"}, {"Born", "2026-12-01"}, {"NumBoars", "2"},
               {"NumSows", "1"}});
    AddMating({{"Boar", "Rex"}, {"Sow", "Ada"}, {"Mated", "2026-06-01"}});
    herd.showPage();
    BreedingPage* p = herd.page();
    QVERIFY(p->isVisible() && p->optSearch[2]->isChecked());
    QVERIFY(!p->cboYear->isVisible() && !p->cboMate->isVisible());
    QTreeWidget* list = p->lstMating;
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Sire"));
    QCOMPARE(column(list, 2), (QStringList{"Eve", "Ada", "O'Hara"}));
    // With no birth recorded the column shows a due date 31 days after mating: 1 Jun gives Due
    // 02/07 and 1 Nov gives Due 02/12.
    QCOMPARE(column(list, 5), (QStringList{"Born 01/12/2026", "Due 02/07/2026", "Due 02/12/2026"}));
    // A mating with no counts shows a single space in the results column.
    QCOMPARE(column(list, 8), (QStringList{"2 Bucks, 1 Doe", " ", " "}));
    QVERIFY(list->isColumnHidden(0) && list->isColumnHidden(12));

    // "Birth Date" sorts by its key, not its text: descending first, then ascending.
    clickHeader(list, 5);
    QCOMPARE(column(list, 2), (QStringList{"O'Hara", "Eve", "Ada"}));
    clickHeader(list, 5);
    QCOMPARE(column(list, 2), (QStringList{"Ada", "Eve", "O'Hara"}));
    herd.showPage(); // the next fill keeps the order
    QCOMPARE(column(list, 2), (QStringList{"Ada", "Eve", "O'Hara"}));
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_BreedingPage::animalByNameMateAndYear()
{
    Herd herd;
    AddMating({{"Boar", "Recorder"}, {"Sow", "O$Hara"}, {"Mated", "2013-03-01"}});
    AddMating({{"Boar", "O$Hara"}, {"Sow", "Recorder"}, {"Mated", "2014-03-01"}});
    AddMating({{"Boar", "Recorder"}, {"Sow", "Eve"}, {"Mated", "2013-05-01"}});
    AddMating({{"Boar", "Rex"}, {"Sow", "Eve"}, {"Mated", "2013-07-01"}, {"Born", "2013-08-01"}});
    // With Recorder selected, the page opens on the name option, which lists matings where
    // Recorder is either parent. Rex × Eve is left out.
    herd.pick("Recorder");
    herd.showPage();
    BreedingPage* p = herd.page();
    QVERIFY(p->optSearch[1]->isChecked());
    QCOMPARE(p->optSearch[1]->text(), QStringLiteral("Records containing Recorder"));
    QCOMPARE(column(p->lstMating, 3), (QStringList{"01/03/2013", "01/05/2013", "01/03/2014"}));

    QTest::mouseClick(p->optSearch[3], Qt::LeftButton);
    QVERIFY(p->cboMate->isVisible());
    // F4 opens the popup so the list is filled. For a male it offers "Unknown" and the herd's
    // females, of which there is only O'Hara, since Eve exists only in mating records.
    QTest::keyClick(p->cboMate, Qt::Key_F4); // a male is offered the females
    QStringList offered;
    for (int i = 0; i < p->cboMate->count(); ++i)
        offered << p->cboMate->itemText(i);
    p->cboMate->hidePopup();
    QCOMPARE(offered, (QStringList{"Unknown", "O'Hara"}));
    // Typing the mate narrows the list to Recorder's matings with O'Hara in either role: 2013 as
    // sire and 2014 as dam.
    QTest::keyClicks(p->cboMate->lineEdit(), "O'Hara");
    QCOMPARE(column(p->lstMating, 3), (QStringList{"01/03/2013", "01/03/2014"}));
    const QStringList cut = CutOffTexts(p) + OverlappingTexts(p);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));

    // Choosing the year option gives the first option back its plain "Name" text and hides the
    // mate box.
    QTest::mouseClick(p->optSearch[4], Qt::LeftButton);
    QVERIFY(p->cboYear->isVisible() && !p->cboMate->isVisible());
    QCOMPARE(p->optSearch[1]->text(), QStringLiteral("Name"));
    p->cboYear->lineEdit()->selectAll();
    // Three matings were made in 2013, but only the one with a birth recorded is listed.
    QTest::keyClicks(p->cboYear->lineEdit(), "2013");
    QCOMPARE(column(p->lstMating, 5), QStringList{"Born 01/08/2013"});

    // Repeated showings leave the year box at 21 entries, with the current year chosen.
    for (int i = 0; i < 3; ++i)
        herd.showPage();
    QCOMPARE(p->cboYear->count(), 21);
    QCOMPARE(p->cboYear->currentText(), QStringLiteral("2026"));
    QVERIFY(p->optSearch[1]->isChecked()); // each showing comes back to the selected animal
}

void tst_BreedingPage::rowClickOpensEditor()
{
    Herd herd;
    herd.showPage();
    BreedingPage* p = herd.page();
    // A click on the empty list opens no editor but still turns edit mode on.
    app().editMode = false;
    QTest::mouseClick(p->lstMating->viewport(), Qt::LeftButton);
    QVERIFY(!frmAddBreed::isLoaded()); // an empty list opens nothing
    QVERIFY(app().editMode);

    // Inserted directly, so the stored values keep their "$" form and ISO dates. The sow count is
    // left unset and numUndefined is set to 2.
    app().dbMain->exec("INSERT INTO Breeding (ID, Breed, Boar, Sow, Mated, Born, NumBoars, Colour, Unsuccessful, "
                       "numUndefined) VALUES (40000, 'Lop', 'Rex', 'O$Hara', '2026-10-01', '2026-11-01', '3', "
                       "'Bella$s', 0, 2)");
    herd.showPage();
    app().editMode = false;
    ShowMatingEditor(); // an editor already open for a new mating turns to this row
    clickRow(p->lstMating, 0);
    frmAddBreed* w = frmAddBreed::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Mating"));
    QVERIFY(!w->cmdSave->isVisible() && w->cmdUpdate->isVisible());
    QCOMPARE(w->txtID->text(), QStringLiteral("40000"));
    QCOMPARE(w->cboMother->currentText(), QStringLiteral("O'Hara"));
    QCOMPARE(w->txtMated->text(), QStringLiteral("01/10/2026"));
    QCOMPARE(w->TxtBorn->text(), QStringLiteral("01/11/2026"));
    QCOMPARE(w->txtColour->text(), QStringLiteral("Bella's"));
    QCOMPARE(w->txtUndefinedNum->text(), QStringLiteral("2"));
    // The sow count has no value, and the field shows empty text rather than zero.
    QCOMPARE(w->txtSowNum->text(), QString());

    // An update comes back to the page, reloaded.
    w->txtBoarNum->setText("4");
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmAddBreed::isLoaded());
    // Four bucks from the edited field and the two undefined from the stored row make up the
    // result text after the reload.
    QCOMPARE(column(p->lstMating, 8), QStringList{"4 Bucks, 2 undefined"});
}

void tst_BreedingPage::addMatingAndBirthsDue()
{
    Herd herd;
    // The due date equals today, so this mating is the one reported as due.
    AddMating({{"Sow", "O$Hara"}, {"Mated", "2026-11-13"}, {"Due", "2026-12-14"}});
    herd.showPage();
    BreedingPage* p = herd.page();
    QTest::mouseClick(p->cmdBirths_due, Qt::LeftButton);
    // The message is recorded as title, a bar, then the body with CRLF line breaks. The date is
    // written as weekday, month abbreviation and day.
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Rabbit Breeding Records|\r\nBirths Due -\r\nMonday Dec 14 - O'Hara\r\n"});
    QCOMPARE(herd.env.prompt().shown[0].box.icon, Prompt::Icon::Information);

    app().editMode = true;
    // Adding a mating switches the page to the name option. With no animal picked, that option
    // lists nothing.
    QTest::mouseClick(p->cmdAddBreeding, Qt::LeftButton);
    frmAddBreed* w = frmAddBreed::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Add Mating"));
    QVERIFY(p->optSearch[1]->isChecked());
    QCOMPARE(p->lstMating->topLevelItemCount(), 0); // no animal selected: "Name" lists nothing
}

void tst_BreedingPage::printsTheList()
{
    Herd herd;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    AddMating({{"Boar", "Recorder"}, {"Sow", "O$Hara"}, {"Mated", "2026-03-01"}, {"Born", "2026-04-01"},
               {"NumBoars", "2"}, {"Colour", "First litter"}});
    herd.pick("Recorder");
    herd.showPage();
    BreedingPage* p = herd.page();
    const QString pdf = herd.env.home() + QStringLiteral("/matings.pdf");

    // Cancelling the column-size tip stops the print before any file is asked for, so no PDF
    // appears.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    QTest::mouseClick(p->cmdMatingPrint, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Adjust Columns|TIP: Did you know you can drag the column headers to change the column size "
                         "in your printout? You can even move the last column off the page.\r\nDo you want to "
                         "continue with the sizes as they are?"});
    QVERIFY(!QFile::exists(pdf));

    // Listed by name: the title line names the animal; the hidden key columns are not printed.
    files.answer(pdf);
    herd.env.prompt().answer(Prompt::Answer::Ok);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdMatingPrint, Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf).simplified();
    // Listed by name, the title carries a colon and the animal's name before today's date, in the
    // UK order set by the rabbit settings.
    QVERIFY2(text.contains("Mating Record: Recorder 14/12/2026"), qPrintable(text));
    QVERIFY(text.contains("Sire Dam Mated Nestbox Birth Date Wean Rebreed Results Notes"));
    QVERIFY(text.contains("Recorder O'Hara 01/03/2026"));
    QVERIFY(text.contains("2 Bucks First litter"));
    // Neither the hidden sort-key columns nor their ISO values reach the printout.
    QVERIFY(!text.contains("sqlMated") && !text.contains("2026-03-01"));
    const QImage page = PdfPage(pdf, 1, 20);
    QVERIFY(page.width() > page.height()); // landscape

    // Any other listing leaves the animal's name out.
    QTest::mouseClick(p->optSearch[2], Qt::LeftButton);
    files.answer(pdf);
    herd.env.prompt().answer(Prompt::Answer::Ok);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdMatingPrint, Qt::LeftButton);
    // Under the last-twelve-months option the title has no colon and no name.
    QVERIFY(PdfText(pdf).simplified().contains("Mating Record 14/12/2026"));
    setFileChooser(nullptr);
}

QTEST_MAIN(tst_BreedingPage)
#include "tst_breedingpage.moc"
