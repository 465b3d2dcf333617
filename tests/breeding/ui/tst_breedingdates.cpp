// Every date of the breeding pages, their editors and their printout follows the herd's country,
// whatever the desktop's language: each page is shown under the C, en_GB and en_US desktops for a
// UK and a US herd.
#include "app/UiHooks.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Closes each form a step might have left open, then runs the pending deferred deletions so the
// next data row starts with none of them alive.
void unloadWindows()
{
    frmNewUser::unload();
    frmAdd::unload();
    frmAddBreed::unload();
    frmAddSold::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads the texts of top-level row r in the order the columns are given, so {3, 4, 5} yields three
// strings. Row r must exist.
QStringList row(const QTreeWidget* list, int r, std::initializer_list<int> columns)
{
    QStringList out;
    for (int c : columns)
        out << list->topLevelItem(r)->text(c);
    return out;
}

// Clicks the centre of row r's visual rectangle, which only lands on the row while it lies inside
// the viewport.
void clickRow(QTreeWidget* list, int r)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(r)).center());
}

} // namespace

class tst_BreedingDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Points user-scope settings at the temporary directory for the whole run, and makes the
    // printer lookup return an empty list, so the printer chooser offers none of the machine's
    // printers.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    // Runs after every data row, so each row's main window and editors are gone before the next
    // row builds its herd.
    void cleanup() { unloadWindows(); }
    void pagesFollowTheHerd_data();
    void pagesFollowTheHerd();

private:
    // Must outlive every data row, since the settings path set in initTestCase points into it.
    QTemporaryDir m_settings;
};

// Pairs each country's expected strings with three desktop locales. Only the country picks the
// strings, so a row passes only if the pages ignore the desktop.
void tst_BreedingDates::pagesFollowTheHerd_data()
{
    QTest::addColumn<QLocale>("desktop");
    QTest::addColumn<QString>("country");
    // Mated 10 Jan 2013, nest box 4 Feb, born 10 Feb, rebreed 24 Mar, wean 7 Apr, sold 1 Jun; today
    // 14 Dec 2026.
    QTest::addColumn<QStringList>("dates");
    // Same seven dates in the same order: day first for the UK, month first for the US. For
    // example, 10 Feb 2013 is "10/02/2013" against "02/10/2013".
    const QStringList uk{"10/01/2013", "04/02/2013", "10/02/2013", "24/03/2013", "07/04/2013", "01/06/2013", "14/12/2026"};
    const QStringList us{"01/10/2013", "02/04/2013", "02/10/2013", "03/24/2013", "04/07/2013", "06/01/2013", "12/14/2026"};
    const QLocale c = QLocale::c();
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale usa(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("UK herd, C desktop") << c << "United Kingdom" << uk;
    QTest::newRow("UK herd, en_GB desktop") << gb << "United Kingdom" << uk;
    QTest::newRow("UK herd, en_US desktop") << usa << "United Kingdom" << uk;
    QTest::newRow("US herd, C desktop") << c << "United States" << us;
    QTest::newRow("US herd, en_GB desktop") << gb << "United States" << us;
    QTest::newRow("US herd, en_US desktop") << usa << "United States" << us;
}

void tst_BreedingDates::pagesFollowTheHerd()
{
    QFETCH(QLocale, desktop);
    QFETCH(QString, country);
    QFETCH(QStringList, dates);
    // References into dates, named in the order the column's comment gives.
    const QString &mated = dates[0], &nestbox = dates[1], &born = dates[2], &rebreed = dates[3], &wean = dates[4],
                  &sold = dates[5], &today = dates[6];

    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    // Creating the data file opens the new-user settings form over the main window, so it is
    // closed here before the herd is set up.
    unloadWindows();
    UseRabbitSettings();
    // The herd's country and the desktop's default locale are set separately, so in four of the
    // six rows they disagree.
    app().currentUser->Country = country;
    QLocale::setDefault(desktop);
    AddStockAnimal("Rex", "male");
    AddStockAnimal("Bella", "female");
    // The records are written with ISO dates. What the pages show must come from converting these
    // stored values.
    AddStockAnimal("Kit", "female", {{"dob", "2013-02-10"}, {"ps", "Rex"}, {"pd", "Bella"}});
    AddMating({{"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2013-01-10"}, {"Born", "2013-02-10"}, {"NumSows", "1"}});
    AddSale({{"Offspring", "Kit"}, {"Sire", "Rex"}, {"Dam", "Bella"}, {"DOB", "2013-02-10"}, {"DateSold", "2013-06-01"}});

    frmTree* main = frmTree::instance();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // Selecting Rex makes the Breeding page list Rex's matings, here the single one.
    QVERIFY(PickInResultList(main, QStringLiteral("Rex")));
    // Drops prompts raised while setting up, so the last check only sees messages from the pages.
    env.prompt().shown.clear();

    // The Breeding page: every date column.
    main->TabStrip1->setCurrentIndex(TabIndexOfKey("Breeding"));
    QTreeWidget* matings = main->fmeBreeding->lstMating;
    QCOMPARE(matings->topLevelItemCount(), 1);
    // The birth column shows "Born " in front of the date because a birth is recorded for this
    // mating.
    QCOMPARE(row(matings, 0, {3, 4, 5, 6, 7}), (QStringList{mated, nestbox, "Born " + born, wean, rebreed}));
    QCOMPARE(row(matings, 0, {10, 12}), (QStringList{"2013-01-10", "2013-02-10"})); // the sort keys stay ISO

    // The mating editor opened from the row shows the same dates.
    clickRow(matings, 0);
    frmAddBreed* editor = frmAddBreed::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->txtMated->text(), mated);
    QCOMPARE(editor->TxtBorn->text(), born);
    QVERIFY2(editor->lblNestInfo->text().contains("Wean:   " + wean), qPrintable(editor->lblNestInfo->text()));
    QTest::mouseClick(editor->cmdExit, Qt::LeftButton);
    QVERIFY(!frmAddBreed::isLoaded());

    // Its printout: the row and the title's date.
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    const QString pdf = env.home() + QStringLiteral("/matings.pdf");
    files.answer(pdf);
    // Ok answers the column-size prompt that comes before printing. The modal hook then presses
    // Print on the printer chooser, and the scripted file chooser supplies the PDF path.
    env.prompt().answer(Prompt::Answer::Ok);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(main->fmeBreeding->cmdMatingPrint, Qt::LeftButton);
    const QString text = PdfText(pdf).simplified();
    // Removes the scripted file chooser once the PDF has been read.
    setFileChooser(nullptr);
    QVERIFY2(text.contains("Mating Record: Rex " + today), qPrintable(text));
    QVERIFY2(text.contains("Rex Bella " + mated + " " + nestbox + " Born " + born + " " + wean + " " + rebreed),
             qPrintable(text));

    // The Births page.
    main->TabStrip1->setCurrentIndex(TabIndexOfKey("Births"));
    QTreeWidget* births = main->fmeLitters->lstLitters;
    // The Births list starts with an empty row, so Kit is at index 1.
    QCOMPARE(births->topLevelItemCount(), 2); // the empty first row, then Kit
    QCOMPARE(row(births, 1, {1, 4}), (QStringList{born, "Kit"}));

    // The Sold Stock page and the sale editor opened from it.
    main->TabStrip1->setCurrentIndex(TabIndexOfKey("Sold Stock"));
    QTreeWidget* sales = main->fmeSoldStock->lstSold;
    QCOMPARE(sales->topLevelItemCount(), 1);
    QCOMPARE(row(sales, 0, {1, 4, 7}), (QStringList{"Kit", born, sold}));
    clickRow(sales, 0);
    frmAddSold* sale = frmAddSold::loaded();
    QVERIFY(sale && sale->isVisible());
    QCOMPARE(sale->txtDOB->text(), born);
    QCOMPARE(sale->txtDateSold->text(), sold);
    // No message box titled with "Error" appeared at any step after setup.
    QVERIFY(env.prompt().messages().filter("Error").isEmpty());
}

QTEST_MAIN(tst_BreedingDates)
#include "tst_breedingdates.moc"
