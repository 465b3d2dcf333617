/*
 * Drives the Journal record page and its entry editor: the list of an animal's dated entries,
 * sorting by date, showing an entry, and adding, updating and deleting entries. It also covers
 * printing the shown entry to PDF, the date column's width under several locales and whether the
 * editor's captions fit. Each test builds a Herd holding two rabbits and four journal rows, shows
 * the page through ShowRecordPage and reads results back from the database, the save log, PdfText
 * and the TestEnv prompt recorder. Dates are stored as ISO text and notes with "$" for an
 * apostrophe, while the page shows dates in the herd country's order and notes decoded.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/PageScroll.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/JournalPage.h"
#include "records/ui/frmAddJournal.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QTest>

namespace {

// Closes the journal editor and the main window, then delivers pending DeferredDelete events so
// scheduled deletions happen before the next test builds windows.
void unloadWindows()
{
    frmAddJournal::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rabbits Bella and Bo; Bella has three entries, added out of date order.
struct Herd {
    Herd()
    {
        // A Rabbits data file is made first, then old windows are cleared, so the pages shown
        // later are built for this file.
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        app().currentUser = user;
        // Both animals get owner -1, and the ids they return are what the journal rows link to.
        bella = AddAnimal(QStringLiteral("Bella"), {{"owner", -1}});
        bo = AddAnimal(QStringLiteral("Bo"), {{"owner", -1}});
        // ISO dates are inserted out of date order, so the list's date sort is visible. Each
        // nameId is bound as text, and "Bo$s own" is Bo's entry with its apostrophe in stored
        // form.
        app().dbMain->exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) VALUES "
                                          "(?, '2025-01-02', 'Second'), (?, '2024-03-01', 'First'), "
                                          "(?, '2025-02-01', 'Third'), (?, '2025-01-01', 'Bo$s own')"),
                           {QString::number(bella), QString::number(bella), QString::number(bella),
                            QString::number(bo)});
    }
    // Members are destroyed after this body runs, so env outlives the unload.
    ~Herd() { unloadWindows(); }

    // The main window on the Journal page, with row `pick` of the result list shown.
    JournalPage* page(int pick = 0)
    {
        // A negative pick selects no row, and a null result means ShowRecordPage gave no window.
        frmTree* w = ShowRecordPage(QStringLiteral("Journal"), {QStringLiteral("Bella"), QStringLiteral("Bo")}, pick);
        return w ? w->fmeJournal : nullptr;
    }
    TestEnv env;
    qint64 bella = 0;
    qint64 bo = 0;
};

// Lines of the save log split on CRLF with empty lines dropped, each cut to the text after its
// first " - ". A line "x - Save Journal: Bella, Date - 5/6/2025 ..." keeps "Save Journal: Bella,
// Date - 5/6/2025 ...". A log that cannot be opened gives an empty list.
QStringList saveLog()
{
    QFile f(SaveLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.section(QStringLiteral(" - "), 1);
    return out;
}

} // namespace

class tst_Journal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests. It installs the UI hooks, sends QSettings to the temporary
    // directory and makes the printer list empty instead of reading the machine's printers.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void listsAndSortsByDate();
    void clickShowsEntryAndBoxStartsNewOne();
    void noAnimalNoEditor();
    void addChecksAndSaves();
    void editUpdatesAndDeletes();
    void refusedWriteKeepsEditorOpen();
    void printsOnlyTheEntryShown();
    void optionsMenuWithoutAnimalStoresNothing();
    void dateColumnStaysInView_data();
    void dateColumnStaysInView();
    void editorCaptionsReadWhole();

private:
    // Lives as long as the test object, so the settings path stays valid for every test function.
    QTemporaryDir m_settings;
};

void tst_Journal::listsAndSortsByDate()
{
    Herd herd;
    JournalPage* p = herd.page();
    QVERIFY(p);
    // The directions use the current user's animal type.
    QCOMPARE(p->lblJournal_Directions->text(),
             QStringLiteral("Enter events and milestones in your Rabbit's life on this page.\r\n"
                            "Click to view entries, double-click to edit."));
    // Ascending by date despite the insert order: First 2024-03-01, Second 2025-01-02, Third
    // 2025-02-01.
    QCOMPARE(ColumnTexts(p->lstJournal, 2), (QStringList{"First", "Second", "Third"}));
    // Dates are shown day first, so 2025-01-02 reads 02/01/2025.
    QCOMPARE(ColumnTexts(p->lstJournal, 1), (QStringList{"01/03/2024", "02/01/2025", "01/02/2025"}));
    // Columns 0 and 3 are hidden, leaving the date and entry columns visible.
    QVERIFY(p->lstJournal->header()->isSectionHidden(0) && p->lstJournal->header()->isSectionHidden(3));

    // A click on the date header reverses the order, and a second click restores it.
    ClickHeader(p->lstJournal, 1);
    QCOMPARE(ColumnTexts(p->lstJournal, 2), (QStringList{"Third", "Second", "First"}));
    ShowTreeTab(QStringLiteral("Journal")); // the order holds over a reload
    QCOMPARE(ColumnTexts(p->lstJournal, 2), (QStringList{"Third", "Second", "First"}));
    ClickHeader(p->lstJournal, 1);
    QCOMPARE(ColumnTexts(p->lstJournal, 2), (QStringList{"First", "Second", "Third"}));

    // Another animal's entries are its own; a rename keeps them, the link being the id.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = 'Bonnie' WHERE id = ?"), {herd.bo});
    // The result list keeps its own texts, so its row is renamed by hand to match the table.
    frmTree::loaded()->searchList->item(1)->setText(QStringLiteral("Bonnie"));
    frmTree::loaded()->searchList->setCurrentRow(1);
    // Only Bo's row shows, with its "$" decoded back to an apostrophe.
    QCOMPARE(ColumnTexts(p->lstJournal, 2), QStringList{"Bo's own"});
}

void tst_Journal::clickShowsEntryAndBoxStartsNewOne()
{
    Herd herd;
    JournalPage* p = herd.page();
    QVERIFY(p);
    // Row 1 is "Second" in date order.
    ClickRow(p->lstJournal, 1);
    QCOMPARE(p->txtJournal->toPlainText(), QStringLiteral("Second"));
    // A single click only shows the entry and does not open the editor.
    QVERIFY(!frmAddJournal::isLoaded());

    // Clicking the entry box opens a new-entry editor prefilled with the shown text: Save is
    // visible, while Update and Delete are hidden.
    QTest::mouseClick(p->txtJournal->viewport(), Qt::LeftButton);
    frmAddJournal* w = frmAddJournal::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("New Journal Entry - Bella"));
    QCOMPARE(w->txtJournal->toPlainText(), QStringLiteral("Second"));
    QVERIFY(w->cmdSave->isVisible() && !w->cmdUpdate->isVisible() && !w->cmdDelete->isVisible());
    // No message accompanies opening the editor.
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_Journal::noAnimalNoEditor()
{
    Herd herd;
    // A negative pick leaves no animal selected.
    JournalPage* p = herd.page(-1);
    QVERIFY(p);
    // Inserts a row with the no-records text, so the list holds a row but no animal.
    frmTree::loaded()->searchList->insertItem(0, QStringLiteral("> > no records found"));
    QTest::mouseClick(p->cmdAddJournal, Qt::LeftButton);
    QTest::mouseClick(p->txtJournal->viewport(), Qt::LeftButton);
    // The button and the entry box refuse with different messages, in click order.
    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"Error|Please choose a record from the list to add a journal entry.",
                          "Error|Please choose a record from the list to add data to."}));
    QVERIFY(!frmAddJournal::isLoaded());
}

void tst_Journal::addChecksAndSaves()
{
    Herd herd;
    JournalPage* p = herd.page();
    QVERIFY(p);
    QTest::mouseClick(p->cmdAddJournal, Qt::LeftButton);
    frmAddJournal* w = frmAddJournal::loaded();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("New Journal Entry - Bella"));
    QCOMPARE(w->lblAddJournalDirections->text(),
             QStringLiteral("Add or Edit journal notes relating to Bella below. Click save when done."));
    QCOMPARE(w->txtJournalDate->text(), QStringLiteral("14/12/2026"));

    // An impossible date (31 February) and an empty entry.
    w->txtJournalDate->setText(QStringLiteral("31/02/2024"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // Both problems come in one message, each line ending in CRLF.
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Error|Please enter some text for the journal record.\r\n"
                         "Please enter the journal date in a valid format\r\n"});
    // The same editor stays open after the refusal.
    QCOMPARE(frmAddJournal::loaded(), w);

    // Bo is selected while the editor is open: the entry still goes to Bella.
    frmTree::loaded()->searchList->setCurrentRow(1);
    w->txtJournalDate->setText(QStringLiteral("5/6/2025"));
    QTest::keyClicks(w->txtJournal, QStringLiteral("Bella's show"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QVERIFY(!frmAddJournal::isLoaded());
    // "5/6/2025" is read day first and stored as 2025-06-05 against Bella's id, with the
    // apostrophe as "$".
    QCOMPARE(ColumnValues(QStringLiteral("SELECT nameId || '|' || journalDate || '|' || journalNote FROM journal "
                                         "WHERE journalNote LIKE 'Bella%'")),
             QStringList{QString::number(herd.bella) + "|2025-06-05|Bella$s show"});
    // The log keeps the date as typed and the text decoded.
    QCOMPARE(saveLog(), QStringList{"Save Journal: Bella, Date - 5/6/2025 Entry - Bella's show"});
    // editMode is false once the editor has saved and closed.
    QCOMPARE(app().editMode, false);
}

void tst_Journal::editUpdatesAndDeletes()
{
    Herd herd;
    JournalPage* p = herd.page();
    QVERIFY(p);
    // Opens the editor on row 0, "First", in edit mode, as its title and buttons show.
    ClickRow(p->lstJournal, 0, true);
    frmAddJournal* w = frmAddJournal::loaded();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Journal entry - Bella"));
    QVERIFY(!w->cmdSave->isVisible() && w->cmdUpdate->isVisible() && w->cmdDelete->isVisible());
    // The stored 2024-03-01 is shown day first with leading zeros.
    QCOMPARE(w->txtJournalDate->text(), QStringLiteral("01/03/2024"));
    QCOMPARE(w->txtJournal->toPlainText(), QStringLiteral("First"));

    w->txtJournal->setPlainText(QStringLiteral("First, changed"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmAddJournal::isLoaded());
    // In insert order only the edited row changed, so the update rewrites that row and adds none.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT journalNote FROM journal ORDER BY id")),
             (QStringList{"Second", "First, changed", "Third", "Bo$s own"}));
    // The update's log line differs from a save's, with " , Entry - " after the date.
    QCOMPARE(saveLog(), QStringList{"Save Journal: Bella, Date - 01/03/2024 , Entry - First, changed"});
    QCOMPARE(ColumnTexts(p->lstJournal, 2).first(), QStringLiteral("First, changed"));

    // No keeps the entry and closes; Yes removes it and logs nothing.
    ClickRow(p->lstJournal, 2, true);
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(frmAddJournal::loaded()->cmdDelete, Qt::LeftButton);
    QVERIFY(!frmAddJournal::isLoaded());
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete Record?|Are you sure you want to permanently remove this journal entry?"});
    // All three of Bella's entries remain.
    QCOMPARE(p->lstJournal->topLevelItemCount(), 3);
    ClickRow(p->lstJournal, 2, true);
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(frmAddJournal::loaded()->cmdDelete, Qt::LeftButton);
    // Yes removes "Third", leaving the edited first entry and "Second".
    QCOMPARE(ColumnTexts(p->lstJournal, 2), (QStringList{"First, changed", "Second"}));
    // The delete adds no line to the log, so only the update's line remains.
    QCOMPARE(saveLog().size(), 1);
}

void tst_Journal::refusedWriteKeepsEditorOpen()
{
    Herd herd;
    JournalPage* p = herd.page();
    QVERIFY(p);
    QTest::mouseClick(p->cmdAddJournal, Qt::LeftButton);
    frmAddJournal* w = frmAddJournal::loaded();
    QVERIFY(w);
    // Dropping the table makes the insert fail.
    app().dbMain->exec(QStringLiteral("DROP TABLE journal"));
    QTest::keyClicks(w->txtJournal, QStringLiteral("Lost?"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The editor stays open with the typed text, so the entry can be saved again.
    QCOMPARE(frmAddJournal::loaded(), w);
    QCOMPARE(w->txtJournal->toPlainText(), QStringLiteral("Lost?"));
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    // One box titled Error is shown; nothing reaches the save log, and the error log file is
    // created.
    QCOMPARE(herd.env.prompt().shown.first().box.title, QStringLiteral("Error"));
    QVERIFY(saveLog().isEmpty());
    QVERIFY(QFile::exists(ErrorLogPath()));
}

void tst_Journal::printsOnlyTheEntryShown()
{
    Herd herd;
    // The installed chooser answers the PDF path when printing asks where to save.
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    JournalPage* p = herd.page();
    QVERIFY(p);
    // Row 2, "Third", becomes the shown entry.
    ClickRow(p->lstJournal, 2);
    const QString pdf = herd.env.home() + QStringLiteral("/journal.pdf");
    files.answer(pdf);
    // When the printer chooser opens modally, the handler presses its Print button.
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdJournal_Print, Qt::LeftButton);
    // simplified() collapses the PDF text's whitespace, so phrases split over lines still match.
    const QString text = PdfText(pdf).simplified();
    QVERIFY2(text.contains(QLatin1String("Journal Entries: Bella 14/12/2026")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Third")));
    // Only the shown entry is printed, not the whole list.
    QVERIFY(!text.contains(QLatin1String("Second")) && !text.contains(QLatin1String("First")));
    QVERIFY(frmTree::loaded()->menuItem(QStringLiteral("mnuListJournal"))->isEnabled());
    // Uninstalls the scripted chooser.
    setFileChooser(nullptr);
}

void tst_Journal::optionsMenuWithoutAnimalStoresNothing()
{
    Herd herd;
    JournalPage* p = herd.page(-1);
    QVERIFY(p);
    // Add then Journal from the result list's options while no animal is selected.
    QVERIFY(ChooseFromResultOptions(frmTree::loaded(), {QStringLiteral("Add"), QStringLiteral("Journal")}));
    // Were the editor to open, what it stores is what counts.
    if (frmAddJournal* w = frmAddJournal::loaded()) {
        QTest::keyClicks(w->txtJournal, QStringLiteral("Whose?"));
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    }
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Error|Please choose a record from the list to add a journal entry."});
    QVERIFY(!frmAddJournal::isLoaded());
    // No row was stored against any id other than the two animals'.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT nameId FROM journal WHERE nameId NOT IN ('%1', '%2')")
                              .arg(herd.bella)
                              .arg(herd.bo)),
             QStringList());
    QVERIFY(saveLog().isEmpty());
}

void tst_Journal::dateColumnStaysInView_data()
{
    // The desktop locale, the herd's country and the expected text for 2024-03-01, which follows
    // the country (UK day first, US month first) whatever the desktop locale is.
    QTest::addColumn<QLocale>("desktop");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("firstDate");
    QTest::newRow("C desktop, UK herd") << QLocale::c() << "United Kingdom" << "01/03/2024";
    QTest::newRow("en_GB desktop, US herd") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "United States"
                                            << "03/01/2024";
    QTest::newRow("en_US desktop, UK herd") << QLocale(QLocale::English, QLocale::UnitedStates) << "United Kingdom"
                                            << "01/03/2024";
}

void tst_Journal::dateColumnStaysInView()
{
    QFETCH(QLocale, desktop);
    QFETCH(QString, country);
    QFETCH(QString, firstDate);
    Herd herd;
    QLocale::setDefault(desktop);
    app().currentUser->Country = country;
    frmTree::instance()->resize(1024, 768 - 60); // a 1024 x 768 screen, less title bar and panel
    JournalPage* p = herd.page();
    QVERIFY(p);
    frmTree* w = frmTree::loaded();
    QTreeWidget* list = p->lstJournal;
    QCOMPARE(ColumnTexts(list, 1).first(), firstDate);
    QHeaderView* h = list->header();
    // What the list's own cells need for the dates shown, measured as it paints them.
    const int need = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(1);
    QVERIFY2(h->sectionSize(1) >= need, qPrintable(QStringLiteral("%1 < %2").arg(h->sectionSize(1)).arg(need)));

    // A click on an entry lands in its wide Entry column; the dates stay where they were.
    const int y = list->visualItemRect(list->topLevelItem(1)).center().y();
    // A click in the middle of the viewport lands in the wide Entry column of row 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() / 2, y));
    QCOMPARE(p->txtJournal->toPlainText(), QStringLiteral("Second"));
    // Position 0 means the date column has not been scrolled out of view, and the same holds after
    // the Down key moves to the next row.
    QCOMPARE(h->sectionViewportPosition(1), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(h->sectionViewportPosition(1), 0);

    // The list, down to its bottom edge (where a scroll bar would run), lies inside the window, the
    // page scrolled to it where the window is narrower than the page.
    QScrollArea* area = PageScrollOf(p);
    QVERIFY(area);
    const QPoint middle = list->mapTo(p, list->rect().center());
    // Margins of half the list's size plus one scroll the page until the whole list is inside the
    // scroll area.
    area->ensureVisible(middle.x(), middle.y(), list->width() / 2 + 1, list->height() / 2 + 1);
    // A point three pixels above the list's bottom edge, in window coordinates.
    const QPoint bottom = list->mapTo(w, QPoint(list->width() / 2, list->height() - 3));
    QVERIFY2(w->centralWidget()->geometry().contains(bottom), qPrintable(QStringLiteral("list's bottom at y %1, window %2 high")
                                                                             .arg(bottom.y())
                                                                             .arg(w->height())));
    // The widget under that point must be the list or one of its children, so nothing covers the
    // list's bottom.
    QWidget* atBottom = w->childAt(bottom);
    QVERIFY(atBottom && (atBottom == list || list->isAncestorOf(atBottom)));
    // Restores the default locale for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void tst_Journal::editorCaptionsReadWhole()
{
    Herd herd;
    JournalPage* p = herd.page();
    QVERIFY(p);
    QTest::mouseClick(p->cmdAddJournal, Qt::LeftButton);
    frmAddJournal* w = frmAddJournal::loaded();
    QVERIFY(w && QTest::qWaitForWindowExposed(w));
    // Collects cut-off, covered and overlapping captions from the new-entry editor.
    QStringList faults = CutOffTexts(w) + CoveredLabels(w) + OverlappingTexts(w);
    // Unloads it and opens the editor again, this time in edit mode through row 0.
    frmAddJournal::unload();
    ClickRow(p->lstJournal, 0, true);
    w = frmAddJournal::loaded();
    QVERIFY(w && QTest::qWaitForWindowExposed(w));
    faults << CutOffTexts(w) << CoveredLabels(w) << OverlappingTexts(w);
    // All faults from both editors are printed together on failure.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The boxes still lie inside the window.
    QVERIFY(w->rect().contains(w->txtJournal->geometry()));
}

// Generates a main() that creates the application object and runs every private slot in
// declaration order.
QTEST_MAIN(tst_Journal)
#include "tst_journal.moc"
