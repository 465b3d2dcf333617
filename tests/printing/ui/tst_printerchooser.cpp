/*
 * Drives the printer chooser through its modal window, with the list of system printers supplied
 * by a test hook. It checks which entries the chooser lists, which row it preselects, what current
 * printer each way of closing it leaves, and the link labels it reads from settings. It also
 * checks list printing through the "PDF file" entry into a scripted file chooser. Each test
 * registers a callback with WhenModalShows before the call that opens the window, because the
 * chooser is modal and that call returns only after the callback has closed it.
 */
#include "core/AppState.h"
#include "core/User.h"
#include "printing/ui/ListPrint.h"
#include "printing/ui/PrinterChooser.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Copies the row texts in list order, so a whole list can be compared with one QCOMPARE.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// What the chooser showed when it opened: the entries and the selected row.
struct Seen {
    QStringList entries;
    // -1 is also what currentRow gives when no row is current.
    int selected = -1;
    bool printEnabled = false;
};

// Opens the chooser; act gets it once it shows and must close it.
bool choose(Seen& seen, const std::function<void(frmPrinterList*)>& act)
{
    // Registered before ChoosePrinter, which blocks inside the modal window, so this callback is
    // the only place where the chooser can be read and closed. The state is captured before act
    // runs, so it shows the window as it opened, not as it was after the clicks.
    WhenModalShows([&seen, act](QWidget* w) {
        auto* chooser = qobject_cast<frmPrinterList*>(w);
        QVERIFY(chooser);
        seen.entries = entries(chooser->lstPrinters);
        seen.selected = chooser->lstPrinters->currentRow();
        seen.printEnabled = chooser->cmdPrint->isEnabled();
        act(chooser);
    });
    // True only when the user chose to print; every cancelling path in these tests expects false.
    const bool printed = ChoosePrinter();
    // Runs pending deleteLater deletions, so this call's chooser is gone before the next choose
    // opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return printed;
}

void clickRow(QListWidget* list, int row)
{
    // Clicks the centre of the row's rectangle in viewport coordinates, because a list view
    // receives its mouse events on its viewport; the row must exist.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

class tst_PrinterChooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Points user-scope settings at the temporary directory for the whole run, so the values these
    // tests write and clear stay out of the real user's settings.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }
    void init()
    {
        // The hook captures this and reads m_printers on each call, so a test can set the printers
        // after init and the next chooser sees them.
        readSystemPrinters = [this] { return m_printers; };
        ForgetCurrentPrinter();
        // Empty by default, so a test that sets no printers gets only the PDF entry.
        m_printers = {};
        // Clears whatever an earlier test left in the application's settings, such as the link
        // addresses.
        QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon")).clear();
    }
    void printersThenPdfEntry();
    void cancelAndCloseKeepThePrinter();
    void noPrinterPrintsToPdf();
    void links();
    void printListViewToPdf();

private:
    QTemporaryDir m_settings;
    SystemPrinters m_printers;
};

void tst_PrinterChooser::printersThenPdfEntry()
{
    TestEnv env;
    // Three printers, two of them named Office, with Barn as the system default. The current
    // printer Office matches both rows, and the later match, row 2, is preselected rather than row
    // 0.
    m_printers = {{QStringLiteral("Office"), QStringLiteral("Barn"), QStringLiteral("Office")}, QStringLiteral("Barn")};
    SetCurrentPrinter({false, QStringLiteral("Office")});
    Seen seen;
    // Two printers of one name: the last is selected. The user clicks the barn printer and Print.
    QVERIFY(choose(seen, [](frmPrinterList* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Print"));
        QCOMPARE(w->lblPrintChoice->text(), QStringLiteral("Please choose a printer or file maker:"));
        clickRow(w->lstPrinters, 1);
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
    }));
    // The PDF entry comes after all the printers, and the duplicate name is kept as its own row.
    QCOMPARE(seen.entries, (QStringList{"Office", "Barn", "Office", "PDF file"}));
    QCOMPARE(seen.selected, 2);
    // Clicking Print stores the clicked printer as the current one, replacing Office.
    QCOMPARE(CurrentPrinter(), (PrinterChoice{false, QStringLiteral("Barn")}));

    // The current printer is preselected next time; the PDF entry is chosen with the keys.
    QVERIFY(choose(seen, [](frmPrinterList* w) {
        w->lstPrinters->setFocus();
        // End moves to the last row, the PDF file entry, and Return then acts as Print.
        QTest::keyClick(w->lstPrinters, Qt::Key_End);
        QTest::keyClick(w, Qt::Key_Return);
    }));
    // Barn, stored by the first choice, is found at row 1.
    QCOMPARE(seen.selected, 1);
    // Choosing the PDF entry stores an empty PrinterChoice instead of a printer name.
    QCOMPARE(CurrentPrinter(), PrinterChoice{});

    // A current printer that is gone: the first entry.
    m_printers = {{QStringLiteral("Office")}, QStringLiteral("Office")};
    SetCurrentPrinter({false, QStringLiteral("Barn")});
    QVERIFY(!choose(seen, [](frmPrinterList* w) { QTest::mouseClick(w->cmdCancel, Qt::LeftButton); }));
    // Barn is no longer listed, so row 0 is preselected.
    QCOMPARE(seen.selected, 0);
}

void tst_PrinterChooser::cancelAndCloseKeepThePrinter()
{
    TestEnv env;
    // init forgot the current printer, so the system default Office is preselected at row 0. Each
    // way clicks Barn and then closes without printing, and that click must not become the current
    // printer.
    m_printers = {{QStringLiteral("Office"), QStringLiteral("Barn")}, QStringLiteral("Office")};
    Seen seen;
    const std::function<void(frmPrinterList*)> ways[] = {
        [](frmPrinterList* w) {
            clickRow(w->lstPrinters, 1);
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        },
        [](frmPrinterList* w) {
            clickRow(w->lstPrinters, 1);
            QTest::keyClick(w, Qt::Key_Escape);
        },
        [](frmPrinterList* w) {
            clickRow(w->lstPrinters, 1);
            w->close(); // the close box
        },
    };
    // One Seen and the stored printer carry over from one way to the next, so each later way also
    // shows that the previous close left Barn unstored.
    for (const auto& way : ways) {
        QVERIFY(!choose(seen, way));
        QCOMPARE(seen.selected, 0); // the system's default printer
        QCOMPARE(CurrentPrinter(), (PrinterChoice{false, QStringLiteral("Office")}));
        // The static CancelPrint flag is set after each of the three closes: the Cancel button,
        // Escape and the close box alike.
        QVERIFY(frmPrinterList::CancelPrint);
    }
}

void tst_PrinterChooser::noPrinterPrintsToPdf()
{
    TestEnv env;
    Seen seen;
    // With no printers, the list holds only the PDF entry, preselected and with Print enabled, so
    // one click prints to PDF.
    QVERIFY(choose(seen, [](frmPrinterList* w) { QTest::mouseClick(w->cmdPrint, Qt::LeftButton); }));
    QCOMPARE(seen.entries, QStringList{"PDF file"});
    QCOMPARE(seen.selected, 0);
    QVERIFY(seen.printEnabled);
    QCOMPARE(CurrentPrinter(), PrinterChoice{});
}

void tst_PrinterChooser::links()
{
    TestEnv env;
    // Without addresses both links are hidden.
    frmPrinterList* w = frmPrinterList::instance();
    QVERIFY(w->lblGetPdf995->isHidden() && w->lblGetAcrobat->isHidden());
    // Unloading the chooser and flushing its deletion means the next chooser is a new one, which
    // reads the links written below.
    frmPrinterList::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QSettings settings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"));
    settings.setValue(QStringLiteral("Links/PDF Maker"), QStringLiteral("https://pdf.example/maker"));
    settings.setValue(QStringLiteral("Links/PDF Reader"), QStringLiteral("file:///usr/bin/xterm"));
    // sync writes the values out before the chooser reads them through its own QSettings object.
    settings.sync();
    Seen seen;
    QVERIFY(!choose(seen, [](frmPrinterList* w) {
        QVERIFY(w->lblGetPdf995->isVisible() && w->lblGetAcrobat->isVisible());
        QCOMPARE(w->lblGetPdf995->text(), QStringLiteral("Get a free PDF file maker"));
        QCOMPARE(w->lblGetAcrobat->text(), QStringLiteral("Get a free PDF reader"));
        QTest::mouseClick(w->lblGetPdf995, Qt::LeftButton);
        QTest::mouseClick(w->lblGetAcrobat, Qt::LeftButton); // not a web page: not opened
        QVERIFY(w->isVisible()); // the window stays open
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    }));
    // The opener recorded a single call, for the maker's address, in the form url: followed by the
    // address.
    QCOMPARE(env.opener().calls, QStringList{"url:https://pdf.example/maker"});
}

void tst_PrinterChooser::printListViewToPdf()
{
    TestEnv env;
    auto user = std::make_shared<User>();
    user->Stud = QStringLiteral("Hillside Stud");
    app().currentUser = user;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Cage")});
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Bella"), QStringLiteral("C1")}));
    list.resize(600, 300);
    // Both header settings are needed for resizeSection(1, 0) to leave column 1 at width 0, as if
    // it had been dragged shut.
    list.header()->setMinimumSectionSize(0);
    list.header()->setStretchLastSection(false);
    list.header()->resizeSection(1, 0);
    ListPrintJob job;
    job.title = QStringLiteral("Contacts");
    // With the title off, the PDF text checked later holds only the user's Stud and the visible
    // column.
    job.showTitle = false;
    const QString pdf = env.home() + QStringLiteral("/list.pdf");

    // Cancel in the chooser: no file is asked for.
    WhenModalShows([](QWidget* w) { QTest::mouseClick(qobject_cast<frmPrinterList*>(w)->cmdCancel, Qt::LeftButton); });
    QVERIFY(!PrintListView(job, &list));
    // Cancelling the chooser returns false before any file name is requested.
    QVERIFY(files.asked.isEmpty());

    // Cancel of the file name: nothing printed.
    WhenModalShows([](QWidget* w) { QTest::mouseClick(qobject_cast<frmPrinterList*>(w)->cmdPrint, Qt::LeftButton); });
    // No answer is queued, so the scripted chooser gives no file name and nothing is printed.
    QVERIFY(!PrintListView(job, &list));
    // Each request is recorded as mode, caption, suggested path and filter joined by |. The
    // suggestion is the data folder, then the title, then .pdf.
    QCOMPARE(files.asked, QStringList{"save|Save the printout as|" + app().dataFolder +
                                      "Contacts.pdf|PDF files (*.pdf)"});

    // A title of 255 letters outside ASCII is suggested cut between letters, within 255 bytes.
    files.asked.clear();
    // Each of these characters takes three bytes in UTF-8. 83 of them make 249 bytes, or 253 with
    // .pdf, while 84 would make 256, so the suggestion keeps 83 whole characters.
    job.title = QString(255, QChar(0x99AC));
    WhenModalShows([](QWidget* w) { QTest::mouseClick(qobject_cast<frmPrinterList*>(w)->cmdPrint, Qt::LeftButton); });
    QVERIFY(!PrintListView(job, &list));
    QCOMPARE(files.asked, QStringList{"save|Save the printout as|" + app().dataFolder + QString(83, QChar(0x99AC)) +
                                      ".pdf|PDF files (*.pdf)"});

    // A title the file chooser would read as a pattern or a list of names is suggested cleaned.
    files.asked.clear();
    job.title = QStringLiteral("Search Result: 19 records found where Status is \"My Current Stock\"");
    WhenModalShows([](QWidget* w) { QTest::mouseClick(qobject_cast<frmPrinterList*>(w)->cmdPrint, Qt::LeftButton); });
    QVERIFY(!PrintListView(job, &list));
    // The colon and both double quotes become underscores, while the spaces and digits stay.
    QCOMPARE(files.asked, QStringList{"save|Save the printout as|" + app().dataFolder +
                                      "Search Result_ 19 records found where Status is _My Current Stock_.pdf|PDF files (*.pdf)"});
    job.title = QStringLiteral("Contacts");

    // A file name without extension gets ".pdf"; the column dragged shut is not printed.
    files.answer(env.home() + QStringLiteral("/list"));
    WhenModalShows([](QWidget* w) { QTest::mouseClick(qobject_cast<frmPrinterList*>(w)->cmdPrint, Qt::LeftButton); });
    // The answer has no extension, so the printout is written to list.pdf, the path held in pdf.
    QVERIFY(PrintListView(job, &list));
    QVERIFY(QFile::exists(pdf));
    // The zero-width column and the title are missing from the text, which leaves the user's Stud,
    // the visible header and the row.
    QCOMPARE(PdfText(pdf).simplified(), QStringLiteral("Hillside Stud Name Bella"));

    // A file that cannot be written is reported.
    files.answer(env.home() + QStringLiteral("/missing/list.pdf"));
    WhenModalShows([](QWidget* w) { QTest::mouseClick(qobject_cast<frmPrinterList*>(w)->cmdPrint, Qt::LeftButton); });
    // The folder named missing does not exist, so printing fails, and one box names the full path
    // and the cause, joined by \r\n.
    QVERIFY(!PrintListView(job, &list));
    QCOMPARE(env.prompt().messages(),
             QStringList{"Print|The printout could not be made: the file " + env.home() +
                         "/missing/list.pdf cannot be written:\r\nthe folder it was to go in does not exist."});
    // Removes the scripted chooser installed above, so it does not outlive this test.
    setFileChooser(nullptr);
}

QTEST_MAIN(tst_PrinterChooser)
#include "tst_printerchooser.moc"
