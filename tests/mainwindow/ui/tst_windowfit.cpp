/*
 * Checks that the program's windows read whole at common screen sizes by opening each one over a
 * small rabbit herd and collecting every problem text the shared helpers CutOffTexts and
 * OverlappingTexts report. Each test first builds the herd in a new data file through rabbitHerd.
 * It then unloads the main window and flushes deferred deletes through settle, so
 * frmTree::instance() builds a new window over that data. Column lists are filled with long values
 * in several scripts and measured by cutBesideSpareRoom. Every test gathers its findings into one
 * list and fails once, printing that list one entry per line, and cleanup unloads every form so
 * the next row starts with none loaded.
 */
#include "app/UiHooks.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "breeding/ui/frmCalculator.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/SpeciesPresets.h"
#include "core/User.h"
#include "core/ui/Form.h"
#include "core/ui/frmNewUser.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/ShowsPage.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmSplash.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/HealthPage.h"
#include "records/ui/JournalPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmCage.h"
#include "support/DataFiles.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <functional>

// What a user sees of the windows at the usual screen sizes: no text cut off by its control, the
// main window on a small screen, no maximise button on a window that keeps its size.
namespace {

// A herd of rabbits with the Rabbit preset's words and custom fields.
void rabbitHerd()
{
    // The herd's rows go into this new data file. Both animals have owner -1 and are neither sold
    // nor deceased, which is what the main window's current stock shows: setting owner to 0 later
    // empties it.
    NewDataFile(QStringLiteral("Rabbits"));
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, breed, cage, tag, owner, sold, deceased) VALUES "
                                      "('Bella', 'Rex', '12', 'T1', -1, 0, 0), ('Nell', 'Lop', '3', '', -1, 0, 0)"));
    // The user is filled field by field and only made current at the end, so windows built
    // afterwards read these words and the preset's custom field names rather than defaults.
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    user->Male = QStringLiteral("Buck");
    user->Female = QStringLiteral("Doe");
    user->Father = QStringLiteral("Sire");
    user->Mother = QStringLiteral("Dam");
    user->Country = QStringLiteral("United Kingdom");
    const SpeciesPreset* rabbit = FindSpeciesPreset(QStringLiteral("Rabbit"));
    // QVERIFY returns from this helper only, so a missing preset records a failure while the
    // calling test goes on without a current user.
    QVERIFY(rabbit);
    // QList::value gives an empty string for an index past the end, so a preset with fewer than
    // twelve names leaves the remaining custom names empty instead of reading out of range.
    user->CustomName1 = rabbit->customNames.value(0);
    user->CustomName2 = rabbit->customNames.value(1);
    user->CustomName3 = rabbit->customNames.value(2);
    user->CustomName4 = rabbit->customNames.value(3);
    user->CustomName5 = rabbit->customNames.value(4);
    user->CustomName6 = rabbit->customNames.value(5);
    user->CustomName7 = rabbit->customNames.value(6);
    user->CustomName8 = rabbit->customNames.value(7);
    user->CustomName9 = rabbit->customNames.value(8);
    user->CustomName10 = rabbit->customNames.value(9);
    user->CustomName11 = rabbit->customNames.value(10);
    user->CustomName12 = rabbit->customNames.value(11);
    app().currentUser = user;
}

void settle()
{
    // Only DeferredDelete events are dispatched, for every object, so windows that unload
    // scheduled for deletion are really gone before a new instance is asked for; other posted
    // events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window of a fresh rabbit herd on a screen of that size, less its borders and title.
frmTree* mainWindowOn(const QSize& screen)
{
    rabbitHerd();
    // Unload, settle and instance must come in this order: without the settle the old window could
    // still be alive, and instance() could return it with the previous file's rows.
    frmTree::unload();
    settle();
    frmTree* w = frmTree::instance();
    w->show();
    // Resized after show so the size is not overridden when the window first appears; for 1024 x
    // 768 the window becomes 1016 x 708.
    w->resize(screen - QSize(8, 60));
    // A window that is not exposed in time gives nullptr, which every caller checks with QVERIFY
    // before measuring.
    return QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

QString listed(const QStringList& lines)
{
    // Each entry after the first starts on a new line indented by two spaces: ["a", "b"] reads
    // "a\n  b", so a failure message lists one problem per line.
    return lines.join(QStringLiteral("\n  "));
}

// The cells of a list shown cut while the list has room to spare: room right of its last column,
// or a column wider than its heading and its texts. Widths are the texts' in the list's font plus
// the margins the list keeps on either side of a text.
QStringList cutBesideSpareRoom(const QTreeView* list)
{
    // Every width below is measured in the list's own font, which can differ from the application
    // font.
    const QHeaderView* header = list->header();
    const QAbstractItemModel* model = list->model();
    const QFontMetrics metrics(list->font());
    // The list keeps this margin on each side of a text, so a text needs its advance plus twice
    // this much. With a focus frame margin of 2, that is 3 px a side.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    QStringList cut;
    QStringList spare;
    int columns = 0;
    // Hidden columns are skipped and do not count toward the total width compared with the
    // viewport below.
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int width = header->sectionSize(c);
        columns += width;
        // A column's need starts at its heading's size hint, so a column held wide by its heading
        // alone is not counted as spare room.
        int need = header->sectionSizeHint(c);
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->index(r, c).data().toString();
            // An empty text is still measured, as its two margins alone, so it can never be cut.
            if (!text.isEmpty() && text.count(QLatin1Char('.')) == text.size())
                continue; // a line of full stops between groups fills whatever room it is given
            // Example: a 100 px column holding a text of 110 px advance with 3 px margins needs
            // 116 px and is listed as "cut to 100 of 116 px".
            const int textWidth = metrics.horizontalAdvance(text) + 2 * margin;
            need = std::max(need, textWidth);
            if (textWidth > width)
                cut << QStringLiteral("\"%1\" cut to %2 of %3 px").arg(text).arg(width).arg(textWidth);
        }
        // Two pixels of slack: a 100 px column whose widest text needs 98 px is not spare, but one
        // needing 97 px is.
        if (width > need + 2) // the text's advance and the cell's measure may round apart
            spare << QStringLiteral("column \"%1\" is %2 px for %3").arg(model->headerData(c, Qt::Horizontal).toString())
                         .arg(width).arg(need);
    }
    // One pixel of slack here. A 600 px viewport with columns totalling 590 px reports "10 px
    // right of the last column".
    if (columns < list->viewport()->width() - 1)
        spare << QStringLiteral("%1 px right of the last column").arg(list->viewport()->width() - columns);
    // The same text in several rows would otherwise be listed once for each row.
    cut.removeDuplicates();
    // Cut texts alone, or spare room alone, report nothing: only both together fail. Then every
    // spare entry is kept, followed by at most the first three cut texts, e.g. two spare columns
    // and five cuts give five lines.
    return cut.isEmpty() || spare.isEmpty() ? QStringList() : spare + cut.mid(0, 3);
}

// A list of a window, filled by the window from the data file and shown.
using ListOpener = std::function<QTreeView*(frmTree*)>;

} // namespace

// Registering the type lets ListOpener be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ListOpener)

class tst_WindowFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installed once, before any test opens a window.
    void initTestCase() { InstallUiHooks(); }
    // Runs after each data row, so every row starts with no forms, calculator or printable list
    // loaded and their deletions already carried out.
    void cleanup()
    {
        UnloadAllForms();
        frmCalculator::unload();
        frmList::unload();
        settle();
    }
    void mainWindowTextsFit_data();
    void mainWindowTextsFit();
    void recordsContainingCaptionsFit_data();
    void recordsContainingCaptionsFit();
    void descendantsPageInView_data();
    void descendantsPageInView();
    void listColumnsTakeTheRoomBeforeCutting_data();
    void listColumnsTakeTheRoomBeforeCutting();
    void dialogTextsFit();
    void smallScreenKeepsMainWindowOnIt();
    void fixedSizeWindowsCannotBeMaximised();
};

// The same three sizes also drive descendantsPageInView, which reuses this function.
void tst_WindowFit::mainWindowTextsFit_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void tst_WindowFit::mainWindowTextsFit()
{
    QFETCH(QSize, screen);
    TestEnv env;
    frmTree* w = mainWindowOn(screen);
    QVERIFY(w);
    // The window is measured with the search pane both closed and open, because opening it changes
    // the room left for everything else.
    QStringList cut = CutOffTexts(w) + OverlappingTexts(w);
    w->ShowSearch();
    // The pane only reaches Open after events have run, so this polls until it does or the timeout
    // fails the test.
    QTRY_COMPARE(w->searchPaneState(), SearchPane::State::Open);
    cut << CutOffTexts(w) << OverlappingTexts(w);
    // The longest result text: an empty current stock.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET owner = 0"));
    w->cmdReset_Click();
    // Checking the label first makes sure the text measured next is the one meant and not an
    // earlier result.
    QVERIFY(w->lblResultsFound->text().startsWith(QStringLiteral("No Results found.")));
    cut << CutOffTexts(w);
    // One check at the end reports every cut or overlap from all three states at once.
    QVERIFY2(cut.isEmpty(), qPrintable(listed(cut)));
}

void tst_WindowFit::recordsContainingCaptionsFit_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Finance") << QStringLiteral("Finance");
    QTest::newRow("Shows") << QStringLiteral("Shows");
}

// A page that names the current animal in its caption reads whole at 1024 x 768, with a long name
// of wide letters: nothing cut, nothing over anything else, nothing past the window's right edge.
void tst_WindowFit::recordsContainingCaptionsFit()
{
    QFETCH(QString, key);
    TestEnv env;
    rabbitHerd();
    // Inserted as a bound parameter beside the two herd animals, so the name is stored exactly as
    // written.
    const QString name = QStringLiteral("Wembley Mowbray Woodworth"); // 25 characters
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, owner, sold, deceased) VALUES (?, -1, 0, 0)"), {name});
    // The window is rebuilt so that its lists include the row just inserted.
    frmTree::unload();
    settle();
    frmTree* w = frmTree::instance();
    QVERIFY(ShowOnSmallScreenAndPick(w, name));
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(key));
    // The page is looked up by the frame name TabPages gives for the same key that selected the
    // tab.
    QWidget* page = w->centralWidget()->findChild<QWidget*>(TabPages().at(TabIndexOfKey(key)).frame);
    QVERIFY(page && page->isVisible());
    // Each page names its records option differently, so the object name depends on the key.
    const auto* option = page->findChild<QRadioButton*>(key == QLatin1String("Finance") ? "optViewExpend(0)" : "optShow(0)");
    QCOMPARE(option->text(), QStringLiteral("Records containing ") + name);

    QStringList cut = CutOffTexts(page) + OverlappingTexts(page);
    // Only direct children are checked against the right edge. Controls nested deeper are covered
    // by the cut and overlap checks alone.
    for (const QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool text = qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
                          qobject_cast<const QComboBox*>(control);
        // The top-right point is width - 1 inside the control, so an x equal to the window's width
        // means at least one pixel is past the edge. In a 1016 px window, a label whose right
        // pixel maps to 1016 or more is listed.
        if (text && control->isVisible() && control->mapTo(w, control->rect().topRight()).x() >= w->width())
            cut << control->objectName() + QStringLiteral(" passes the window's right edge");
    }
    QVERIFY2(cut.isEmpty(), qPrintable(listed(cut)));
}

void tst_WindowFit::descendantsPageInView_data()
{
    // The same three screen sizes as the main window test.
    mainWindowTextsFit_data();
}

// What the Descendants page shows beside the search pane's strip: a click on the print button's
// centre reaches the button, and the last list shows whole, its right edge its own.
void tst_WindowFit::descendantsPageInView()
{
    QFETCH(QSize, screen);
    TestEnv env;
    frmTree* w = mainWindowOn(screen);
    QVERIFY(w);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Descendants")));
    QWidget* page = w->centralWidget()->findChild<QWidget*>(QStringLiteral("fmeDescendants"));
    QVERIFY(page && page->isVisible());
    QVERIFY(w->fmeSearch->isVisible()); // parked, its strip showing

    auto* print = page->findChild<QToolButton*>(QStringLiteral("cmdDescendant_Print"));
    QVERIFY(print && print->isVisible());
    const QPoint centre = print->mapTo(w, print->rect().center());
    // childAt returns the topmost widget at that point, so anything laid over the button's centre
    // is named in the failure message.
    QWidget* atCentre = w->childAt(centre);
    QVERIFY2(atCentre == print, qPrintable(atCentre ? atCentre->objectName() : QStringLiteral("nothing")));

    auto* last = page->findChild<QListWidget*>(QStringLiteral("lstDescendants(9)"));
    QVERIFY(last && last->isVisible());
    // The list's rectangle in page coordinates must lie wholly inside the page, or part of it is
    // clipped.
    const QRect inPage = QRect(last->mapTo(page, QPoint(0, 0)), last->size());
    QVERIFY(page->rect().contains(inPage));
    // Three points down the list's last pixel column: top, middle and bottom, kept one pixel
    // inside so they fall on the list and not its neighbour.
    for (const QPoint& edge : {QPoint(last->width() - 1, 1), QPoint(last->width() - 1, last->height() / 2),
                               QPoint(last->width() - 1, last->height() - 2)}) {
        QWidget* at = w->childAt(last->mapTo(w, edge));
        // A child of the list, such as its viewport or a scroll bar, counts as the list itself.
        QVERIFY2(at && (at == last || last->isAncestorOf(at)),
                 qPrintable(QStringLiteral("(%1, %2) shows %3").arg(edge.x()).arg(edge.y())
                                .arg(at ? at->objectName() : QStringLiteral("nothing"))));
    }
}

void tst_WindowFit::listColumnsTakeTheRoomBeforeCutting_data()
{
    QTest::addColumn<ListOpener>("open");
    // Wraps a list getter so the page's tab is selected first. The key is captured as a pointer,
    // which stays valid because every caller passes a string literal.
    const auto page = [](const char* key, std::function<QTreeView*(frmTree*)> list) {
        return ListOpener([key, list](frmTree* w) -> QTreeView* {
            w->TabStrip1->setCurrentIndex(TabIndexOfKey(QLatin1String(key)));
            return list(w);
        });
    };
    QTest::newRow("Contacts") << page("Contacts", [](frmTree* w) { return w->fmeContacts->lstContacts; });
    QTest::newRow("Finance") << page("Finance", [](frmTree* w) { return w->fmeExpenditure->lstExpend; });
    QTest::newRow("Reminders") << page("Reminders", [](frmTree* w) {
        // The second option lists every reminder, so the rows inserted by the test all show.
        w->fmeReminders->optReminder[1]->click(); // all reminders
        return w->fmeReminders->lstReminders;
    });
    QTest::newRow("Shows") << page("Shows", [](frmTree* w) { return w->fmeShows->lstShows; });
    QTest::newRow("Sold Stock") << page("Sold Stock", [](frmTree* w) { return w->fmeSoldStock->lstSold; });
    QTest::newRow("Matings") << page("Breeding", [](frmTree* w) { return w->fmeBreeding->lstMating; });
    QTest::newRow("Births") << page("Births", [](frmTree* w) {
        QRadioButton* lastYear = w->fmeLitters->optLitterSearch[1]; // two litters, full stops between them
        // A mouse click rather than setting the button checked, so the page runs whatever it does
        // on a user's click.
        QTest::mouseClick(lastYear, Qt::LeftButton, {}, lastYear->rect().center());
        return w->fmeLitters->lstLitters;
    });
    QTest::newRow("Journal") << page("Journal", [](frmTree* w) { return w->fmeJournal->lstJournal; });
    QTest::newRow("Treatments") << page("Health", [](frmTree* w) { return w->fmeHealth->lstVaccination; });
    QTest::newRow("Weights") << page("Health", [](frmTree* w) { return w->fmeHealth->lstWeight; });
    // The calculator is a window of its own, so the main window passed in is not used.
    QTest::newRow("Inbreeding calculator") << ListOpener([](frmTree*) -> QTreeView* {
        frmCalculator* calculator = frmCalculator::instance();
        calculator->show();
        // A calculator that never shows gives nullptr, failing the test before its list is used.
        if (!QTest::qWaitForWindowExposed(calculator))
            return nullptr;
        QTest::mouseClick(calculator->cmdShow, Qt::LeftButton); // Show All
        return calculator->lstCoefficient;
    });
    QTest::newRow("Printable list") << ListOpener([](frmTree* w) -> QTreeView* {
        QTest::mouseClick(w->cmdPrintList, Qt::LeftButton);
        // loaded() is used here, not instance(), so a list that the button did not open gives
        // nullptr instead of a new window.
        frmList* list = frmList::loaded();
        return list && QTest::qWaitForWindowExposed(list) ? list->lstPrint : nullptr;
    });
}

// Every list with columns, at 1024 x 768 and filled with long values in several scripts, cuts a
// text only when no column beside it has room to spare.
void tst_WindowFit::listColumnsTakeTheRoomBeforeCutting()
{
    QFETCH(ListOpener, open);
    TestEnv env;
    rabbitHerd();
    Database& db = *app().dbMain;
    // The herd's own animals are removed, so the tree holds only the names inserted below.
    db.exec(QStringLiteral("DELETE FROM tree"));
    const QString name = QStringLiteral("Jean McAllister of Glenmorangie");
    // Litter mates, a contact and a buyer in several scripts, one name far longer than the rest.
    const QStringList names{name, QStringLiteral("Ярослава Оксана Богданівна"), QStringLiteral("山田 花子 の 桜 ウサギ"),
                            QStringLiteral("Καλλιόπη Ευανθία"), QStringLiteral("Bo"),
                            QStringLiteral("2026-12-3 Hilltop Thistle_Hilltop Oak Glenmorangie Strathspey Male(1)")};
    // A note longer than the list is wide.
    const QString note = QStringLiteral("Wormed and weighed; ") + QStringLiteral("moved to the large run by the orchard, ").repeated(4) +
                         QStringLiteral("أرنب هولندي قزم");
    const QString phone = QStringLiteral("07700 900 123 ext. 4567");
    // Every table gets one row for each of the six names. The long name is the animal the rows are
    // about, and the others appear as details, parents, buyers and judges.
    for (const QString& n : names) {
        // The long name gets an empty pd, and every other name gets the long name there.
        db.exec(QStringLiteral("INSERT INTO tree (name, breed, sex, dob, pd, ps, owner, breeder, sold, deceased, coi) "
                               "VALUES (?, 'Netherland Dwarf', 'male', '2026-03-01', ?, 'Bo', -1, -1, 0, 0, '6.25')"),
                {n, n == name ? QString() : name});
        // Only the long name's contact gets the long phone number, and only names of at most ten
        // characters get a note, so the contact list's columns see both short and long values.
        db.exec(QStringLiteral("INSERT INTO contacts (name, address, city, phone, email, category, notes) "
                               "VALUES (?, '12 High Street', 'Inverness', ?, 'jean@example.org', 'Buyer', ?)"),
                {n, n == name ? phone : QStringLiteral("01"), n.size() > 10 ? QString() : QStringLiteral("Paid")});
        db.exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                               "VALUES (?, '2026-11-20', ?, 12.5, 0, 'Feed and bedding')"), {name, n});
        db.exec(QStringLiteral("INSERT INTO reminders (duedate, reminder, done) VALUES ('2026-12-20', ?, 'N')"),
                {n + QStringLiteral(": ") + note});
        db.exec(QStringLiteral("INSERT INTO shows (name, show, showDate, class, competitorNum, place, awards, judge, "
                               "Points) VALUES (?, ?, '2026-11-20', 'Adult Buck', '1234', '1st', 'BOB', ?, '20')"),
                {name, n, n});
        db.exec(QStringLiteral("INSERT INTO soldstock (Offspring, Dam, Sire, DOB, Breed, Colour, DateSold, SoldTo, "
                               "Address) VALUES (?, ?, ?, '01/03/2026', 'Netherland Dwarf', 'Black Otter', "
                               "'20/11/2026', ?, '')"),
                {name, n, n, n});
        db.exec(QStringLiteral("INSERT INTO breeding (Breed, Boar, Sow, Mated, Due, Born, Colour) "
                               "VALUES ('Netherland Dwarf', ?, ?, '2026-10-01', '2026-11-01', '2026-11-01', ?)"),
                {name, n, n});
        // Every journal row is attached to the long name's animal by looking up its id.
        db.exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) "
                               "VALUES ((SELECT id FROM tree WHERE name = ?), '2026-11-20', ?)"), {name, n + QStringLiteral(": ") + note});
        db.exec(QStringLiteral("INSERT INTO vaccinations (duedate, name, vaccination, done) "
                               "VALUES ('2026-11-20', ?, ?, 'N')"), {name, n + QStringLiteral(": ") + note});
        db.exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) "
                               "VALUES ('2026-11-20', '10:00AM', ?, '1.25')"), {name});
    }
    // The window is rebuilt after the inserts, so its pages load this data and not the herd's.
    frmTree::unload();
    settle();
    frmTree* w = frmTree::instance();
    // The helper picks the long name as the current animal, which the pages that show one animal's
    // records depend on.
    QVERIFY(ShowOnSmallScreenAndPick(w, name));
    QTreeView* list = open(w);
    QVERIFY(list);
    // Opening a list can finish only once events run, so both checks poll. The extra event pass
    // lets any pending layout settle before the columns are measured.
    QTRY_VERIFY(list->isVisible());
    QTRY_VERIFY(list->model()->rowCount() >= 1);
    QCoreApplication::processEvents();
    const QStringList cut = cutBesideSpareRoom(list);
    QVERIFY2(cut.isEmpty(), qPrintable(listed(cut)));
}

void tst_WindowFit::dialogTextsFit()
{
    TestEnv env;
    rabbitHerd();
    QStringList cut;

    frmAdd* editor = frmAdd::instance();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // Each dialog is measured while it is shown and then unloaded before the next one opens, so no
    // two are on screen together.
    cut << CutOffTexts(editor) << OverlappingTexts(editor);
    frmAdd::unload();

    frmCage* cages = frmCage::instance();
    cages->show();
    QVERIFY(QTest::qWaitForWindowExposed(cages));
    cut << CutOffTexts(cages) << OverlappingTexts(cages);
    frmCage::unload();

    frmNewUser* wizard = frmNewUser::instance();
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    cut << CutOffTexts(wizard) << OverlappingTexts(wizard);
    // Each non-null Next button is clicked in turn and the wizard measured again, so every page it
    // reaches is checked. std::as_const keeps the loop from detaching the button list.
    for (QPushButton* next : std::as_const(wizard->cmdNext)) {
        if (!next)
            continue;
        next->click();
        cut << CutOffTexts(wizard) << OverlappingTexts(wizard);
    }
    frmNewUser::unload();
    settle();

    // With the database closed and the main window gone, the open-file window is shown as it would
    // be with no file open.
    CloseDatabase();
    frmTree::unload();
    settle();
    frmOpenFile* start = frmOpenFile::instance();
    start->show();
    QVERIFY(QTest::qWaitForWindowExposed(start));
    cut << CutOffTexts(start) << OverlappingTexts(start);

    QVERIFY2(cut.isEmpty(), qPrintable(listed(cut)));
}

void tst_WindowFit::smallScreenKeepsMainWindowOnIt()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Runs only where the available width is below 1024 px. Otherwise the main window would fit
    // anyway and prove nothing.
    if (area.width() >= 1024)
        QSKIP("needs a screen smaller than the main window (the offscreen screen is 800 x 600)");
    TestEnv env;
    rabbitHerd();
    frmTree::unload();
    settle();
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The title bar and the menus start on the screen.
    QVERIFY(area.contains(w->frameGeometry().topLeft()));
    // The centre of the first menu's title, in global coordinates, must also be on the screen so
    // the menus can be reached.
    const QPoint menus = w->menuBar()->mapToGlobal(w->menuBar()->actionGeometry(w->menuBar()->actions().first()).center());
    QVERIFY(area.contains(menus));
}

void tst_WindowFit::fixedSizeWindowsCannotBeMaximised()
{
    TestEnv env;
    rabbitHerd();
    // Each of these four windows must be exposed, have equal minimum and maximum sizes, and lack
    // the maximise hint.
    const QList<QWidget*> windows = {frmAdd::instance(), frmCage::instance(), frmNewUser::instance(),
                                     frmSplash::instance()};
    for (QWidget* w : windows) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY2(w->minimumSize() == w->maximumSize(), qPrintable(w->objectName()));
        QVERIFY2(!(w->windowFlags() & Qt::WindowMaximizeButtonHint), qPrintable(w->objectName()));
    }
    // Forms are unloaded and the database closed so the open-file window is checked as it shows
    // with no file open.
    UnloadAllForms();
    settle();
    CloseDatabase();
    frmOpenFile* start = frmOpenFile::instance();
    start->show();
    QVERIFY(QTest::qWaitForWindowExposed(start));
    QCOMPARE(start->minimumSize(), start->maximumSize());
    QVERIFY(!(start->windowFlags() & Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(tst_WindowFit)
#include "tst_windowfit.moc"
