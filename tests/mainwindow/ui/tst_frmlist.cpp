/*
 * Tests the print list window that the main window's Print List button opens: what it shows for a
 * small herd of rabbits, how it fits the screen, and what it prints. Each test builds a Herd,
 * which makes a fresh data file, sets the current user and inserts four animals, then opens the
 * list through the main window. Printing answers the scripted file chooser with a PDF path first,
 * then presses Print on the modal printer chooser through WhenModalShows. The PDF is then read
 * back as text or as placed words. The settings folder and the empty printer list are set once for
 * the whole run.
 */
#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "mainwindow/PrintableList.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "support/DataFiles.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

namespace {

// Closes the list before the main window, then runs the deletions that unloading posted, so the
// windows are really gone before the next step.
void unloadWindows()
{
    frmList::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rabbits: Ada, Bella and O'Brien are current stock (in name order), Dot is sold.
struct Herd {
    // Names are stored with '$' where an apostrophe reads, and the tests expect "B's" and
    // "O'Brien" on screen. Dot's sold value of -1 keeps her out of current stock, so every search
    // result here counts 3.
    explicit Herd(const QString& country = QStringLiteral("United Kingdom"))
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Stud = QStringLiteral("Hillside Stud");
        user->Country = country;
        user->CustomName1 = QStringLiteral("Ear tattoo");
        app().currentUser = user;
        // The rows go in out of name order (Bella, O'Brien, Ada, Dot), so the Ada, Bella, O'Brien
        // order the tests check comes from the list, not from insertion.
        app().dbMain->exec(QStringLiteral(
            "INSERT INTO tree (name, sex, dob, colour, tag, cage, customfield1, deceased, sold, owner) VALUES "
            "('Bella', 'female', '2025-03-01', 'Black', 'T2', 'C2', 'B$s', 0, 0, -1), "
            "('O$Brien', 'male', NULL, 'Agouti', '', 'C9', '', 0, 0, -1), "
            "('Ada', 'undefined', '2024-11-05', 'Fawn', 'T1', 'C1', '', 0, 0, -1), "
            "('Dot', 'female', NULL, 'Fawn', '', '', '', 0, -1, -1)"));
    }
    // Unloading here keeps windows from one test from outliving its herd and its TestEnv.
    ~Herd() { unloadWindows(); }

    // The main window with its default search, and the print list opened from its search pane.
    frmList* openList()
    {
        // Returns null unless the click left the list loaded and visible, so a caller's QVERIFY
        // catches a press that opened nothing.
        frmTree* main = frmTree::instance();
        main->show();
        QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
        frmList* list = frmList::loaded();
        return list && list->isVisible() ? list : nullptr;
    }
    // As a member it is built before the constructor body runs and destroyed after ~Herd has
    // unloaded the windows, so the whole herd lives inside this environment.
    TestEnv env;
};

// Gives an empty list for a row past the end, because a null item stops the loop at once.
QStringList row(const QTreeWidget* list, int r)
{
    QStringList out;
    const QTreeWidgetItem* item = list->topLevelItem(r);
    for (int c = 0; item && c < list->columnCount(); ++c)
        out << item->text(c);
    return out;
}

QStringList captions(const QTreeWidget* list)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->headerItem()->text(c);
    return out;
}

} // namespace

class tst_frmList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // With no system printers, the printer chooser's current entry is "PDF file", as
        // printsAsArranged checks.
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void showsTheSearchResult();
    void colourWordOfTheUnitedStates();
    void emptyResultHidesTheList();
    void printsAsArranged();
    void headingCountsThePrintedRows();
    void fitsASmallScreen();
    void columnsHoldHeadingsAndDates_data();
    void columnsHoldHeadingsAndDates();

private:
    QTemporaryDir m_settings;
};

// There are 13 columns: 0 is the hidden ID, 1 to 7 the fixed fields, and 8 onward custom fields
// that are empty because only CustomName1 is set. Sex words come from the user: female reads Doe,
// male reads Buck, and 'undefined' is shown as stored.
void tst_frmList::showsTheSearchResult()
{
    Herd herd;
    frmList* w = herd.openList();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Print List"));
    QCOMPARE(w->lblDirections->text(),
             QStringLiteral("Drag the edges of column headers to resize,re-order or hide columns in the printout."));
    QCOMPARE(w->cmdListPrint->toolTip(), QStringLiteral("Send to printer"));
    QCOMPARE(captions(w->lstPrint), (QStringList{"ID", "Name", "Sex", "DOB", "Colour", "Identification", "Cage",
                                                 "Ear tattoo", "", "", "", "", ""}));
    QVERIFY(w->lstPrint->isVisible());
    QCOMPARE(w->lstPrint->topLevelItemCount(), 3);
    // mid(1) skips the ID column. The stored 2024-11-05 shows as 05/11/2024 for the United
    // Kingdom.
    QCOMPARE(row(w->lstPrint, 0).mid(1), (QStringList{"Ada", "undefined", "05/11/2024", "Fawn", "T1", "C1", "", "",
                                                      "", "", "", ""}));
    QCOMPARE(row(w->lstPrint, 1).mid(1), (QStringList{"Bella", "Doe", "01/03/2025", "Black", "T2", "C2", "B's", "",
                                                      "", "", "", ""}));
    QCOMPARE(row(w->lstPrint, 2).mid(1, 3), (QStringList{"O'Brien", "Buck", ""}));
    QCOMPARE(w->lstPrint->header()->sectionSize(0), 0); // the ID column is hidden
    // The names whole.
    QVERIFY(w->lstPrint->header()->sectionSize(1) >= static_cast<QAbstractItemView*>(w->lstPrint)->sizeHintForColumn(1));

    // A second press shows the same window without filling it again.
    w->lstPrint->header()->resizeSection(2, 0);
    // Section 2 was shut to width 0 just before, so a width still at 0 proves the list was not
    // filled again.
    QTest::mouseClick(frmTree::loaded()->cmdPrintList, Qt::LeftButton);
    QCOMPARE(frmList::loaded(), w);
    QCOMPARE(w->lstPrint->header()->sectionSize(2), 0);
}

void tst_frmList::colourWordOfTheUnitedStates()
{
    Herd herd(QStringLiteral("United States"));
    frmList* w = herd.openList();
    QVERIFY(w);
    QCOMPARE(w->lstPrint->headerItem()->text(4), QStringLiteral("Color"));
}

void tst_frmList::emptyResultHidesTheList()
{
    Herd herd;
    // With every animal sold the search finds nothing, yet the print button and directions stay
    // shown.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET sold = -1"));
    frmList* w = herd.openList();
    QVERIFY(w);
    QVERIFY(w->lstPrint->isHidden());
    QVERIFY(w->cmdListPrint->isVisible() && w->lblDirections->isVisible());
}

void tst_frmList::printsAsArranged()
{
    Herd herd;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmList* w = herd.openList();
    QVERIFY(w);
    // Sex and the custom fields dragged shut, the cage moved next to the name.
    QHeaderView* header = w->lstPrint->header();
    // Columns of width 0 are left off the paper. Section 2 is Sex and 7 to 12 are the custom
    // fields, and the ID column is already 0.
    header->resizeSection(2, 0);
    for (int c = 7; c <= 12; ++c)
        header->resizeSection(c, 0);
    // Cage is logical section 6. Putting it at visual position 2 makes the printed header read
    // "Name Cage DOB Colour Identification".
    header->moveSection(header->visualIndex(6), 2);

    const QString pdf = herd.env.home() + QStringLiteral("/list.pdf");
    // The path is queued before the click that asks for it.
    files.answer(pdf);
    // This is registered before the click because the printer chooser is modal and the click does
    // not return until it closes.
    WhenModalShows([](QWidget* chooser) {
        auto* c = qobject_cast<frmPrinterList*>(chooser);
        QCOMPARE(c->lstPrinters->currentItem()->text(), QStringLiteral("PDF file"));
        QTest::mouseClick(c->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdListPrint, Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));

    const QString title = frmTree::loaded()->lblSubjectAnimal->text();
    QVERIFY(title.startsWith(QLatin1String("Search Result: 3 records found")));
    QStringList lines;
    for (const QString& line : PdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    }
    // The heading is the stud name, then the main window's caption followed by a date.
    QCOMPARE(lines.mid(0, 2), (QStringList{"Hillside Stud", title.simplified() + " 14/12/2026"}));
    // O'Brien has no date of birth and an empty tag, so his line holds only name, cage and colour.
    QCOMPARE(lines.mid(2), (QStringList{"Name Cage DOB Colour Identification", "Ada C1 05/11/2024 Fawn T1",
                                        "Bella C2 01/03/2025 Black T2", "O'Brien C9 Agouti"}));

    // Landscape, and the cage printed left of the date as on the screen.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                                             .match(QString::fromUtf8(info.readAllStandardOutput()));
    // pdfinfo must be on the path. A page wider than tall means landscape.
    QVERIFY(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble());
    setFileChooser(nullptr);
}

// A sale after the search: the list holds the rows left, and the printout's heading counts them.
void tst_frmList::headingCountsThePrintedRows()
{
    Herd herd;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmTree* main = frmTree::instance();
    main->show();
    const QString caption = main->lblSubjectAnimal->text();
    QVERIFY2(caption.startsWith(QLatin1String("Search Result: 3 records found")), qPrintable(caption));
    // Bella is sold after the search that counted 3, so the list, filled on opening, holds 2 and
    // the printed heading must say 2.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET sold = -1, owner = 0 WHERE name = 'Bella'"));
    frmList* w = herd.openList();
    QVERIFY(w);
    QCOMPARE(w->lstPrint->topLevelItemCount(), 2);

    const QString pdf = herd.env.home() + QStringLiteral("/list.pdf");
    files.answer(pdf);
    WhenModalShows([](QWidget* chooser) { QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton); });
    QTest::mouseClick(w->cmdListPrint, Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf).simplified();
    QString heading = caption;
    heading.replace(QStringLiteral("Search Result: 3"), QStringLiteral("Search Result: 2"));
    QVERIFY2(text.contains(heading.simplified() + QStringLiteral(" 14/12/2026")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Ada")) && text.contains(QLatin1String("O'Brien")) && !text.contains(QLatin1String("Bella")));
    setFileChooser(nullptr);

    // Any other caption is printed as it is.
    QCOMPARE(PrintableListTitle(QStringLiteral("Bella"), 2), QStringLiteral("Bella"));
}

void tst_frmList::fitsASmallScreen()
{
    Herd herd;
    frmList* w = herd.openList();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // On a screen 1024 pixels wide, and on the (smaller) screen the tests have.
    QVERIFY2(w->frameGeometry().width() <= 1024, qPrintable(QString::number(w->frameGeometry().width())));
    const QRect area = w->screen()->availableGeometry();
    QVERIFY(area.contains(w->frameGeometry().topLeft()));
    QVERIFY(w->frameGeometry().right() <= area.right());
    QVERIFY(w->frameGeometry().bottom() <= area.bottom());
    // The list takes the window's width, and its columns fit within it.
    QCOMPARE(w->lstPrint->width(), w->width());
    // The sum is over every section, the hidden ID column too, and it must not pass the list's
    // width.
    int columns = 0;
    for (int c = 0; c < w->lstPrint->columnCount(); ++c)
        columns += w->lstPrint->header()->sectionSize(c);
    QVERIFY(columns <= w->lstPrint->width());
    QVERIFY(CutOffTexts(w).isEmpty());
}

void tst_frmList::columnsHoldHeadingsAndDates_data()
{
    // Each row sets at most one of these, so the others show the window as opened.
    QTest::addColumn<int>("filledAt");  // the window's width when the list was filled; 0 as opened
    QTest::addColumn<int>("printedAt"); // its width when printed; 0 unchanged
    QTest::addColumn<bool>("longHeading"); // the first custom field named with 300 letters
    QTest::newRow("as opened on the test screen") << 0 << 0 << false;
    QTest::newRow("1000 wide, on a 1024 screen") << 1000 << 0 << false;
    QTest::newRow("widened to 1800 before printing") << 0 << 1800 << false;
    QTest::newRow("a custom field heading of 300 letters") << 0 << 0 << true;
}

// Every heading, date and sex word reads whole on the screen, and on paper none runs into the next
// column, whatever the window's width.
void tst_frmList::columnsHoldHeadingsAndDates()
{
    QFETCH(int, filledAt);
    QFETCH(int, printedAt);
    QFETCH(bool, longHeading);
    Herd herd;
    app().currentUser->CustomName2 = QStringLiteral("Owner$s registration"); // stored as the settings store "'"
    if (longHeading)
        app().currentUser->CustomName1 = QStringLiteral("Ear tattoo ").repeated(28).left(300);
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmList* w = herd.openList();
    QVERIFY(w);
    // Filling again after the resize makes the column widths come from this width rather than the
    // opening one.
    if (filledAt > 0) {
        w->resize(filledAt, w->height());
        w->fillPrintList();
    }
    QTreeWidget* list = w->lstPrint;
    const QHeaderView* header = list->header();
    QStringList headings;
    for (int c = 0; c < list->columnCount(); ++c)
        headings << list->headerItem()->text(c);
    QVERIFY2(headings.contains(QStringLiteral("Owner's registration")), qPrintable(headings.join(QLatin1Char('|'))));
    int columns = 0;
    // Starts at 1 to skip the hidden ID column. A 300-letter heading cannot reach its size hint,
    // so the long-heading row skips that check.
    for (int c = 1; c < list->columnCount(); ++c) {
        columns += header->sectionSize(c);
        if (!list->headerItem()->text(c).isEmpty() && !longHeading)
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(list->headerItem()->text(c) + QStringLiteral(" %1 < %2").arg(header->sectionSize(c)).arg(header->sectionSizeHint(c))));
    }
    const QAbstractItemView* view = list;
    for (int c : {2, 3}) // the sex words and the dates
        QVERIFY2(header->sectionSize(c) >= view->sizeHintForColumn(c),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(c).arg(header->sectionSize(c)).arg(view->sizeHintForColumn(c))));
    // One pixel of slack is allowed. Only the long heading may push the sum past the viewport.
    QVERIFY(columns <= list->viewport()->width() + 1 || longHeading); // a screen cannot show 300 letters whole

    if (printedAt > 0)
        w->resize(printedAt, w->height());
    const QString pdf = herd.env.home() + QStringLiteral("/list.pdf");
    files.answer(pdf);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdListPrint, Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));
    const QList<PdfWord> words = PdfWords(pdf);
    QStringList printed;
    for (const PdfWord& word : words)
        printed << word.text;
    for (const char* whole : {"Identification", "registration", "05/11/2024", "01/03/2025", "Colour", "undefined", "B's"})
        QVERIFY2(printed.contains(QLatin1String(whole)) || (longHeading && printed.contains(whole + QStringLiteral(","))),
                 qPrintable(printed.join(QLatin1Char(' '))));
    // On the paper, every word; a column that the list's width leaves past the paper's edge (the
    // 300 letters widen their column on the screen) is named under the rows.
    const double paperWidth = PdfPageSize(pdf).width() * 20;
    for (const PdfWord& word : words)
        QVERIFY2(word.right <= paperWidth, qPrintable(word.text));
    const QString text = PdfText(pdf).simplified();
    // The notice appears only when a column falls past the paper's edge, which only the long
    // heading causes here.
    QCOMPARE(text.contains(QLatin1String("Columns past the paper's edge, not printed: Owner's registration")), longHeading);
    // Words of one line keep apart.
    for (int i = 0; i < words.size(); ++i) {
        for (int j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            // Two words on one page whose vertical spans overlap share a line, so their horizontal
            // spans must not overlap. Every pair is compared.
            if (a.page == b.page && a.y < b.bottom && b.y < a.bottom)
                QVERIFY2(a.right <= b.x || b.right <= a.x, qPrintable(a.text + QStringLiteral(" / ") + b.text));
        }
    }
    setFileChooser(nullptr);
}

QTEST_MAIN(tst_frmList)
#include "tst_frmlist.moc"
