#include "app/UiHooks.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/DescendantsPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "breeding/ui/frmCalculator.h"
#include "core/AppState.h"
#include "core/User.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/ShowsPage.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmTree.h"
#include "core/Animal.h"
#include "core/Database.h"
#include "core/ui/MainCommandHooks.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/ui/HomePage.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/HealthPage.h"
#include "records/ui/JournalPage.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/PrintServer.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

// Every printout of the program, each from its own button or link, with one row, a page of rows,
// one more, 130 rows and cells far longer than their columns: every word of every printed cell is
// in the PDF, whole, on the paper, clear of every other word; a list row stands whole on one page;
// a day's title is never alone at a page's foot; what a printout leaves out it says.
namespace {

// A word that no other word contains: "k3x000y12" (column, row, word); as wide for every row.
QString token(int column, int row, int k)
{
    return QStringLiteral("k%1x%2y%3").arg(column).arg(row, 3, 10, QLatin1Char('0')).arg(k);
}

QString tokens(int column, int row, int count)
{
    QStringList out;
    for (int k = 0; k < count; ++k)
        out << token(column, row, k);
    return out.join(QLatin1Char(' '));
}

// Words of a cell: three, or 30 in every fourth row when cells wrap.
int wordsIn(int row, bool wrapped)
{
    return wrapped && row % 4 == 0 ? 30 : 3;
}

// What a printout was filled with: the words of each printed row.
using Rows = QList<QStringList>;

// Fills a list as a user may see it: its shown columns sharing its width, rows of tokens.
Rows fillList(QTreeWidget* list, int rows, bool wrapped)
{
    list->clear();
    QHeaderView* header = list->header();
    QList<int> shown;
    for (int c = 0; c < list->columnCount(); ++c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
            shown << c;
    for (int c : std::as_const(shown))
        header->resizeSection(c, std::max(60, list->width() / int(shown.size())));
    Rows expected;
    QList<QTreeWidgetItem*> items;
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << tokens(c, row, wordsIn(row, wrapped));
        items << new QTreeWidgetItem(cells);
        QStringList words;
        for (int c : std::as_const(shown))
            words += tokens(c, row, wordsIn(row, wrapped)).split(QLatin1Char(' '));
        expected << words;
    }
    list->addTopLevelItems(items);
    return expected;
}

// A free text of rows lines, every fourth one 80 words long when cells wrap.
Rows fillText(QPlainTextEdit* box, int rows, bool wrapped)
{
    QStringList lines;
    Rows expected;
    for (int row = 0; row < rows; ++row) {
        lines << tokens(0, row, wrapped && row % 4 == 0 ? 80 : 3);
        expected << lines.last().split(QLatin1Char(' '));
    }
    box->setPlainText(lines.join(QLatin1Char('\n')));
    return expected;
}

enum class Kind { List, Text, Calendar, Page, Certificate };

struct Printout {
    QString name;
    QString tab;
    Kind kind;
    // Fills what the page prints and gives its printed rows' words; print starts the printout.
    std::function<Rows(frmTree*, int rows, bool wrapped)> fill;
    std::function<void(frmTree*)> print;
};

void click(QAbstractButton* button)
{
    QVERIFY(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the link of the home page that reads text.
void clickLink(QTextBrowser* web, const QString& text)
{
    const QTextCursor found = web->document()->find(text);
    QVERIFY(!found.isNull());
    QTextCursor at(web->document());
    at.setPosition(found.selectionStart() + 2);
    web->verticalScrollBar()->setValue(0);
    QTest::mouseClick(web->viewport(), Qt::LeftButton, {}, web->cursorRect(at).center());
}

const QList<Printout>& printouts()
{
    static const QList<Printout> all{
        {"Contacts", "Contacts", Kind::List,
         [](frmTree* w, int n, bool wrap) { return fillList(w->fmeContacts->lstContacts, n, wrap); },
         [](frmTree* w) { click(w->fmeContacts->cmdPrintContacts); }},
        {"Shows", "Shows", Kind::List, [](frmTree* w, int n, bool wrap) { return fillList(w->fmeShows->lstShows, n, wrap); },
         [](frmTree* w) { click(w->fmeShows->cmdPrintShow); }},
        {"Finance", "Finance", Kind::List,
         [](frmTree* w, int n, bool wrap) { return fillList(w->fmeExpenditure->lstExpend, n, wrap); },
         [](frmTree* w) { click(w->fmeExpenditure->cmdExpenditure_print); }},
        {"Sold Stock", "Sold Stock", Kind::List,
         [](frmTree* w, int n, bool wrap) { return fillList(w->fmeSoldStock->lstSold, n, wrap); },
         [](frmTree* w) { click(w->fmeSoldStock->cmdPrintSold); }},
        {"Matings", "Breeding", Kind::List,
         [](frmTree* w, int n, bool wrap) { return fillList(w->fmeBreeding->lstMating, n, wrap); },
         [](frmTree* w) { click(w->fmeBreeding->cmdMatingPrint); }},
        {"Weights", "Health", Kind::List,
         [](frmTree* w, int n, bool wrap) { return fillList(w->fmeHealth->lstWeight, n, wrap); },
         [](frmTree* w) { click(w->fmeHealth->cmdPrintWeights); }},
        {"Treatments", "Health", Kind::List,
         [](frmTree* w, int n, bool wrap) { return fillList(w->fmeHealth->lstVaccination, n, wrap); },
         [](frmTree* w) { click(w->fmeHealth->cmdTreatmentPrint); }},
        {"Health notes", "Health", Kind::Text,
         [](frmTree* w, int n, bool wrap) { return fillText(w->fmeHealth->txtHealth, n, wrap); },
         [](frmTree* w) { click(w->fmeHealth->cmdHealth_Print); }},
        {"Journal", "Journal", Kind::Text,
         [](frmTree* w, int n, bool wrap) { return fillText(w->fmeJournal->txtJournal, n, wrap); },
         [](frmTree* w) { click(w->fmeJournal->cmdJournal_Print); }},
        {"Descendants", "Descendants", Kind::List,
         [](frmTree* w, int n, bool wrap) {
             // Five generations of n entries; the printout holds 21 of each.
             Rows expected(std::min(n, 21));
             for (int i = 0; i < 5; ++i) {
                 QListWidget* list = w->fmeDescendants->lstDescendants[i];
                 list->clear();
                 for (int row = 0; row < n; ++row) {
                     const QString name = tokens(i, row, wrap && row % 4 == 0 ? 8 : 3);
                     list->addItem(QStringLiteral("  ") + name + QStringLiteral("  >|"));
                     if (row < 21)
                         expected[row] += name.split(QLatin1Char(' '));
                 }
             }
             return expected;
         },
         [](frmTree* w) { click(w->fmeDescendants->cmdDescendant_Print); }},
        {"Inbreeding", "Individual", Kind::List,
         [](frmTree*, int n, bool wrap) {
             frmCalculator* c = frmCalculator::instance();
             c->show();
             return fillList(c->lstCoefficient, n, wrap);
         },
         [](frmTree*) { click(frmCalculator::loaded()->cmdPrintInbreeding); }},
        {"Printable list", "Individual", Kind::List,
         [](frmTree* w, int n, bool wrap) {
             if (!frmList::loaded())
                 QTest::mouseClick(w->cmdPrintList, Qt::LeftButton);
             frmList* list = frmList::loaded();
             return list ? fillList(list->lstPrint, n, wrap) : Rows();
         },
         [](frmTree*) { click(frmList::loaded()->cmdListPrint); }},
        {"Calendar", "Individual", Kind::Calendar,
         [](frmTree* w, int n, bool wrap) {
             // Five reminders a day from tomorrow on.
             app().dbMain->exec(QStringLiteral("DELETE FROM reminders"));
             Rows expected;
             for (int row = 0; row < n; ++row) {
                 const QString text = tokens(0, row, wrap && row % 4 == 0 ? 40 : 3);
                 app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES (?, ?, 'n')"),
                                    {text, app().clock().today().addDays(1 + row / 5).toString(Qt::ISODate)});
                 expected << text.split(QLatin1Char(' '));
             }
             w->fmeMainInfo->FillCalendar();
             WaitForCalendarPage();
             return expected;
         },
         [](frmTree* w) { clickLink(w->fmeMainInfo->webLocal, QStringLiteral("Print this page")); }},
        {"Program information", "Individual", Kind::Page,
         [](frmTree* w, int, bool) {
             w->fmeMainInfo->ShowDatabaseInfo();
             return Rows();
         },
         [](frmTree* w) { clickLink(w->fmeMainInfo->webLocal, QStringLiteral("Print this page")); }},
        {"Certificate", "Individual", Kind::Certificate,
         [](frmTree*, int n, bool wrap) {
             // The notes' lines, shown on the certificate.
             QStringList lines;
             for (int row = 0; row < n; ++row)
                 lines << tokens(0, row, wrap && row % 4 == 0 ? 40 : 3);
             app().dbMain->exec(QStringLiteral("UPDATE tree SET notes = ?"), {lines.join(QStringLiteral("\r\n"))});
             Rows expected;
             for (const QString& line : std::as_const(lines))
                 expected << line.split(QLatin1Char(' '));
             app().currentAnimal->SetCurrentAnimal(app().currentAnimal->name);
             frmPrint::unload();
             mainCommandHooks().showPrintDesigner();
             frmPrint* p = frmPrint::loaded();
             QSignalSpy drawn(p, &frmPrint::previewDrawn);
             drawn.wait(2000);
             p->mnuAddRemoveFields->trigger();
             QTest::mouseClick(p->chkShowNotes, Qt::LeftButton, {}, QPoint(8, p->chkShowNotes->height() / 2));
             return expected;
         },
         [](frmTree*) { frmPrint::loaded()->mnuPrint->trigger(); }},
    };
    return all;
}

enum Size { OneRow, OnePage, OneMore, Many, Wrapped };

} // namespace

class tst_ListPrintouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
        // Every printer this test sees is one of its own print server's.
        qputenv("CUPS_SERVER", (m_printFolder.path() + QStringLiteral("/cups.sock")).toLocal8Bit());
    }
    void cleanup()
    {
        frmPrint::unload();
        frmList::unload();
        frmCalculator::unload();
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFileChooser(nullptr);
        ForgetCurrentPrinter();
        m_env.reset();
    }
    void everyPrintoutAtEverySize_data();
    void everyPrintoutAtEverySize();
    void everyPrintoutOnRealPrinters_data();
    void everyPrintoutOnRealPrinters();
    void certificateStaysWhereThePrinterPrints_data();
    void certificateStaysWhereThePrinterPrints();
    void designerPreviewFollowsThePrintersPaper();

private:
    bool printServer();
    frmTree* openBella(const QString& tab);
    // Fills and prints the printout with rows rows into a new PDF; its path.
    QString print(const Printout& printout, frmTree* w, int rows, bool wrapped, Rows* filled);

    QTemporaryDir m_settings;
    std::unique_ptr<TestEnv> m_env;
    int m_count = 0;
    // The print server of the printer rows, started by the first of them.
    QTemporaryDir m_printFolder{QStringLiteral("/tmp/brevalon-cups-XXXXXX")};
    std::unique_ptr<PrintServer> m_server;
    QString m_serverError;
};

void tst_ListPrintouts::everyPrintoutAtEverySize_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("size");
    const char* const sizes[] = {"1 row", "one page of rows", "one row more", "130 rows", "wrapped cells"};
    for (int i = 0; i < printouts().size(); ++i)
        for (int size = OneRow; size <= Wrapped; ++size)
            if (printouts()[i].kind != Kind::Page || size == OneRow) // a page without rows prints once
                QTest::addRow("%s, %s", qPrintable(printouts()[i].name), sizes[size]) << i << size;
}

QString tst_ListPrintouts::print(const Printout& printout, frmTree* w, int rows, bool wrapped, Rows* filled)
{
    *filled = printout.fill(w, rows, wrapped);
    const QString pdf = m_env->home() + QStringLiteral("/printout%1.pdf").arg(++m_count);
    ScriptedFileChooser::install().answer(pdf);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    printout.print(w);
    return pdf;
}

void tst_ListPrintouts::everyPrintoutAtEverySize()
{
    QFETCH(int, which);
    QFETCH(int, size);
    const Printout& printout = printouts().at(which);
    m_env = std::make_unique<TestEnv>();
    TestEnv& env = *m_env;
    NewDataFile(QStringLiteral("Rabbits"));
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    // A stud name of 255 characters and an animal's name of 200: the heading block wraps within
    // the paper as the cells do.
    QStringList stud;
    for (int k = 0; stud.join(QLatin1Char(' ')).size() < 250; ++k)
        stud << QStringLiteral("Stud%1").arg(k);
    user->Stud = stud.join(QLatin1Char(' ')).left(255);
    QStringList named{QStringLiteral("Bella")};
    for (int k = 0; named.join(QLatin1Char(' ')).size() < 195; ++k)
        named << QStringLiteral("Name%1").arg(k);
    const QString name = named.join(QLatin1Char(' '));
    user->Country = QStringLiteral("United Kingdom");
    app().currentUser = user;
    AddAnimal(name, {{"owner", -1}, {"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(name));
    // The pages' question about the column sizes is answered OK, as is a certificate's word
    // about what it leaves out.
    int warnings = 0;
    env.prompt().passOver = [&warnings](const Prompt::Box& box) {
        warnings += box.title == QLatin1String("Print") ? 1 : 0;
        return box.title == QLatin1String("Adjust Columns") || box.title == QLatin1String("Print");
    };
    frmTree* w = ShowRecordPage(printout.tab, {name});
    QVERIFY(w);

    // A page of rows: as many as the first page holds of 130.
    const auto rowsOnFirstPage = [](const QString& pdf, const Rows& rows) {
        const QList<PdfWord> words = PdfWords(pdf);
        QHash<QString, int> pageOf;
        for (const PdfWord& word : words)
            pageOf.insert(word.text, word.page);
        // Rows in any order: a list page may sort them.
        return int(std::count_if(rows.begin(), rows.end(), [&](const QStringList& row) {
            return std::all_of(row.begin(), row.end(), [&](const QString& t) { return pageOf.value(t) == 1; });
        }));
    };
    int rows = size == OneRow ? 1 : size == Wrapped ? 60 : 130;
    Rows filled;
    if (size == OnePage || size == OneMore) {
        const QString measured = print(printout, w, 130, false, &filled);
        QVERIFY(QFile::exists(measured));
        rows = rowsOnFirstPage(measured, filled) + (size == OneMore ? 1 : 0);
        QVERIFY(rows > 1 || printout.kind == Kind::Certificate);
        rows = std::max(rows, 1);
    }
    const QString pdf = print(printout, w, rows, size == Wrapped, &filled);
    QVERIFY(QFile::exists(pdf));

    const QList<PdfWord> words = PdfWords(pdf);
    const QSizeF paper = PdfPageSize(pdf) * 20;
    const int pages = PdfPageCount(pdf);
    QHash<QString, const PdfWord*> printed;
    QStringList off;
    for (const PdfWord& word : words) {
        printed.insert(word.text, &word);
        if (word.x < 0 || word.right > paper.width() || word.y < 0 || word.bottom > paper.height())
            off << word.text;
    }
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char(' '))));
    // pdftotext boxes a word by its face's whole height, which for the stud line's slanted bold
    // face reaches a twentieth of a line beyond the line's own height: lines closer than that
    // are over each other.
    const auto slack = [](const PdfWord& a, const PdfWord& b) {
        return std::max(1.0, 0.1 * std::min(a.bottom - a.y, b.bottom - b.y));
    };
    QStringList over;
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size() && words[j].page == words[i].page; ++j)
            if (words[i].x < words[j].right - 1 && words[j].x < words[i].right - 1
                && words[i].y < words[j].bottom - slack(words[i], words[j])
                && words[j].y < words[i].bottom - slack(words[i], words[j]))
                over << words[i].text + QStringLiteral(" / ") + words[j].text;
    QVERIFY2(over.isEmpty(), qPrintable(over.mid(0, 10).join(QLatin1Char(','))));

    // Only the certificate leaves words out, and only after a word before printing.
    const bool warned = warnings > 0;
    QStringList missing;
    for (const QStringList& row : filled)
        for (const QString& word : row)
            if (!printed.contains(word))
                missing << word;
    QVERIFY2(missing.isEmpty() || (printout.kind == Kind::Certificate && warned),
             qPrintable(missing.mid(0, 20).join(QLatin1Char(' '))));
    if (printout.kind == Kind::List || printout.kind == Kind::Text)
        for (const QString& word : user->Stud.split(QLatin1Char(' ')))
            QVERIFY2(printed.contains(word), qPrintable(word));
    // A title line that names the animal names it whole.
    if (std::any_of(named.begin() + 1, named.end(), [&](const QString& word) { return printed.contains(word); }))
        for (const QString& word : named)
            QVERIFY2(printed.contains(word), qPrintable(word));

    switch (printout.kind) {
    case Kind::List:
        // A row stands whole on one page, its lines in order.
        for (const QStringList& row : filled)
            for (const QString& word : row)
                QVERIFY2(printed.value(word)->page == printed.value(row.first())->page,
                         qPrintable(word + QStringLiteral(" is not on the page of ") + row.first()));
        break;
    case Kind::Text: {
        // Every line of the note starts a printed line at the body's left edge, below the line before.
        const PdfWord* first = printed.value(filled.first().first());
        for (int r = 1; r < filled.size(); ++r) {
            const PdfWord* start = printed.value(filled[r].first());
            const PdfWord* before = printed.value(filled[r - 1].last());
            QVERIFY2(qAbs(start->x - first->x) < 20, qPrintable(filled[r].first()));
            QVERIFY2(start->page > before->page || start->y > before->y + 1, qPrintable(filled[r].first()));
        }
        break;
    }
    case Kind::Calendar: {
        // Every day's title has a line under it on its page.
        static const QRegularExpression day(QStringLiteral("^(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)$"));
        for (const PdfWord& title : words) {
            if (!day.match(title.text).hasMatch() || title.y < 3000 && title.page == 1)
                continue;
            const bool under = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
                return w.page == title.page && w.y > title.bottom - 1;
            });
            QVERIFY2(under, qPrintable(QStringLiteral("a title alone at the foot of page %1").arg(title.page)));
        }
        break;
    }
    case Kind::Certificate:
        QCOMPARE(pages, 1);
        QVERIFY(printed.contains(QStringLiteral("Notes")));
        break;
    case Kind::Page:
        QVERIFY(printed.contains(QStringLiteral("Information")));
        break;
    }
    if (printout.kind == Kind::List || printout.kind == Kind::Text) {
        if (size == OneRow || size == OnePage)
            QCOMPARE(pages, 1);
        if (size == OneMore && printout.name != QLatin1String("Descendants"))
            QCOMPARE(pages, 2);
    }
    // The finance totals: their line break before them, the column headings right under them.
    if (printout.name == QLatin1String("Finance")) {
        const PdfWord* income = printed.value(QStringLiteral("Income:"));
        const PdfWord* balance = printed.value(QStringLiteral("Balance:"));
        const PdfWord* date = printed.value(QStringLiteral("14/12/2026"));
        const PdfWord* heading = printed.value(QStringLiteral("Date"));
        QVERIFY(income && balance && date && heading);
        const double line = (balance->y - income->y) / 2;
        QVERIFY(line > 0);
        QVERIFY2(heading->y - balance->y < 1.5 * line, qPrintable(QString::number((heading->y - balance->y) / line)));
        QVERIFY(income->y - date->y > 2.5 * line);
    }
    // The Descendants printout keeps its 21 rows and counts what it leaves out.
    if (printout.name == QLatin1String("Descendants")) {
        const QString text = PdfText(pdf).simplified();
        const int left = 5 * std::max(0, rows - 21);
        QVERIFY2(left == 0 ? !text.contains(QLatin1String("not printed"))
                           : text.contains(QStringLiteral("%1 more not printed").arg(left)),
                 qPrintable(text.right(200)));
    }
}

enum PrinterCase { Refusing, Removed, Paused, Unreachable, A5Paper, WideMargins };

// The wide printer: 0.5 in sides and top, 0.75 in foot.
const QMarginsF kHardware(36, 36, 36, 54);

bool tst_ListPrintouts::printServer()
{
    if (!m_server && m_serverError.isEmpty()) {
        auto server = std::make_unique<PrintServer>(m_printFolder.path());
        if (server->start() && server->addPrinter(QStringLiteral("Spare"), QPageSize::A4)
            && server->addPrinter(QStringLiteral("Refusing"), QPageSize::A4) && server->reject(QStringLiteral("Refusing"))
            && server->addPrinter(QStringLiteral("Paused"), QPageSize::A4) && server->pause(QStringLiteral("Paused"))
            && server->addUnreachablePrinter(QStringLiteral("Unreachable"))
            && server->addPrinter(QStringLiteral("Narrow"), QPageSize::A5)
            && server->addPrinter(QStringLiteral("WideInkjet"), QPageSize::A4, kHardware)
            && server->setDefault(QStringLiteral("Spare")))
            m_server = std::move(server);
        else
            m_serverError = server->error();
    }
    // The system's own printers: the server's.
    if (m_server)
        readSystemPrinters = nullptr;
    return bool(m_server);
}

frmTree* tst_ListPrintouts::openBella(const QString& tab)
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile(QStringLiteral("Rabbits"));
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    user->Stud = QStringLiteral("Hillside Stud");
    user->Country = QStringLiteral("United Kingdom");
    app().currentUser = user;
    AddAnimal(QStringLiteral("Bella"), {{"owner", -1}, {"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    if (!app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")))
        return nullptr;
    m_env->prompt().passOver = [](const Prompt::Box& box) {
        return box.title == QLatin1String("Adjust Columns") || box.text.startsWith(QLatin1String("Not everything fits"));
    };
    return ShowRecordPage(tab, {QStringLiteral("Bella")});
}

// When the chooser shows: a click on the printer of that name, then (after between) on Print. The
// chooser's row for it, as shown, into shownAs.
void choosePrinter(const QString& name, bool* chosen, std::function<void()> between = {}, QString* shownAs = nullptr)
{
    WhenModalShows([=](QWidget* shown) {
        auto* chooser = qobject_cast<frmPrinterList*>(shown);
        QList<QListWidgetItem*> items;
        for (int i = 0; i < chooser->lstPrinters->count(); ++i) {
            QListWidgetItem* item = chooser->lstPrinters->item(i);
            if (item->text() == name || item->text().startsWith(name + QStringLiteral(" (")))
                items << item;
        }
        if (shownAs && items.size() == 1)
            *shownAs = items.first()->text();
        if (items.size() == 1) {
            chooser->lstPrinters->scrollToItem(items.first());
            QTest::mouseClick(chooser->lstPrinters->viewport(), Qt::LeftButton, {},
                              chooser->lstPrinters->visualItemRect(items.first()).center());
            *chosen = chooser->lstPrinters->currentItem() == items.first();
        }
        if (between)
            between();
        QTest::mouseClick(chooser->cmdPrint, Qt::LeftButton);
    });
}

void tst_ListPrintouts::everyPrintoutOnRealPrinters_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("printer");
    const char* const cases[] = {"a queue that refuses jobs", "a queue removed after it was chosen", "a paused queue",
                                 "a queue whose device cannot be reached", "an A5 printer",
                                 "an A4 printer with wide hardware margins"};
    for (int i = 0; i < printouts().size(); ++i)
        for (int c = Refusing; c <= WideMargins; ++c)
            QTest::addRow("%s, %s", qPrintable(printouts()[i].name), cases[c]) << i << c;
}

// Each printout on a real print server's printers: a printer that does not take the job is said
// in the one box and nothing comes out of another printer (the default one included); a job that a
// paused queue holds (paused by hand, or after its device could not be reached) is said to wait
// there, and the chooser shows such a queue as it stands; on A5 and
// on a printer that cannot print near its edges, the job the server kept has the printer's paper
// and every word inside what the printer can print.
void tst_ListPrintouts::everyPrintoutOnRealPrinters()
{
    QFETCH(int, which);
    QFETCH(int, printer);
    const Printout& printout = printouts().at(which);
    if (!printServer())
        QSKIP(qPrintable(QStringLiteral("no print server of the test's own: ") + m_serverError));
    PrintServer& server = *m_server;
    const auto restore = qScopeGuard([] { readSystemPrinters = [] { return SystemPrinters{}; }; });
    if (printer == Removed)
        QVERIFY2(server.addPrinter(QStringLiteral("Gone"), QPageSize::A4), qPrintable(server.error()));
    const QString name = printer == Refusing      ? QStringLiteral("Refusing")
                         : printer == Removed     ? QStringLiteral("Gone")
                         : printer == Paused      ? QStringLiteral("Paused")
                         : printer == Unreachable ? QStringLiteral("Unreachable")
                         : printer == A5Paper     ? QStringLiteral("Narrow")
                                                  : QStringLiteral("WideInkjet");

    frmTree* w = openBella(printout.tab);
    QVERIFY(w);
    const Rows filled = printout.fill(w, 3, false);
    QVERIFY(server.waitForJobs());
    const QStringList keptBefore = server.keptJobs();
    const QStringList spareBefore = server.printed(QStringLiteral("Spare"));

    bool chosen = false;
    QString shownAs;
    choosePrinter(
        name, &chosen,
        [&] {
            if (printer == Removed)
                server.remove(QStringLiteral("Gone"));
        },
        &shownAs);
    printout.print(w);
    QVERIFY(chosen);
    QCOMPARE(shownAs, printer == Refusing                           ? name + QStringLiteral(" (not accepting jobs)")
                      : printer == Paused || printer == Unreachable ? name + QStringLiteral(" (paused)")
                                                                    : name);
    if (printer == Paused || printer == Unreachable) {
        QCOMPARE(m_env->prompt().messages(),
                 QStringList{QStringLiteral("Print|The printout waits in the queue of the printer ") + name +
                             QStringLiteral(", which is paused: it prints once the queue is started again (in the "
                                            "printer settings of this computer).")});
        // Held there: sent once, printed nowhere yet.
        QStringList kept = server.keptJobs();
        for (const QString& job : keptBefore)
            kept.removeAll(job);
        QCOMPARE(kept.size(), 1);
        QVERIFY(server.paused(name));
        QVERIFY(server.cancelJobs(name));
        QCOMPARE(server.printed(QStringLiteral("Spare")), spareBefore);
        return;
    }
    QVERIFY2(server.waitForJobs(), "a job still waits on the print server");

    if (printer == Refusing || printer == Removed) {
        const QString why = printer == Refusing ? QStringLiteral("it is not accepting jobs.")
                                                : QStringLiteral("it is no longer on this computer's list of printers.");
        QCOMPARE(m_env->prompt().messages(),
                 QStringList{QStringLiteral("Print|The printout could not be made: the printer ") + name +
                             QStringLiteral(" did not take it:\r\n") + why + QStringLiteral("\r\nNothing was printed.")});
        // Nothing came out anywhere: not on the chosen printer, not on the default one.
        QCOMPARE(server.keptJobs(), keptBefore);
        QCOMPARE(server.printed(QStringLiteral("Spare")), spareBefore);
        return;
    }
    QCOMPARE(m_env->prompt().messages(), QStringList());
    QStringList kept = server.keptJobs();
    for (const QString& job : keptBefore)
        kept.removeAll(job);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(server.printed(QStringLiteral("Spare")), spareBefore);
    QVERIFY2(!server.printed(name).isEmpty(), "the printer's driver made no PDF");

    // The job as sent: the printer's paper, every word whole and inside what the printer prints.
    const QSizeF paper = PdfPageSize(kept.first());
    const QSizeF expected = QPageSize::sizePoints(printer == A5Paper ? QPageSize::A5 : QPageSize::A4);
    QVERIFY2(qAbs(std::min(paper.width(), paper.height()) - expected.width()) < 2
                 && qAbs(std::max(paper.width(), paper.height()) - expected.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
    const QMarginsF margins = printer == WideMargins ? kHardware : QMarginsF();
    const bool landscape = paper.width() > paper.height();
    // Turned a quarter for landscape: the printer's top and foot are then its sides.
    const double across = std::min(margins.top(), margins.bottom()), down = std::min(margins.left(), margins.right());
    const QMarginsF m = landscape ? QMarginsF(across, down, across, down) : margins;
    const QList<PdfWord> words = PdfWords(kept.first());
    QVERIFY(!words.isEmpty());
    QStringList outside;
    QSet<QString> printed;
    for (const PdfWord& word : words) {
        printed.insert(word.text);
        if (word.x < m.left() * 20 - 1 || word.right > (paper.width() - m.right()) * 20 + 1 || word.y < m.top() * 20 - 1
            || word.bottom > (paper.height() - m.bottom()) * 20 + 1)
            outside << QStringLiteral("%1 (%2, %3)").arg(word.text).arg(word.x / 20).arg(word.y / 20);
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.mid(0, 10).join(QStringLiteral(", "))));
    // Every word of the rows whole, unless the paper cannot hold a word of every column and its
    // heading side by side (A5 does not for the printable list's twelve columns), or the printout
    // names the columns it could not print.
    const bool saysLeftOut = PdfText(kept.first()).contains(QLatin1String("not printed"));
    const bool roomForAll = printer != A5Paper || filled.isEmpty() || filled.first().size() / 3 <= 8;
    if (printout.kind != Kind::Certificate && !saysLeftOut && roomForAll)
        for (const QStringList& row : filled)
            for (const QString& word : row)
                QVERIFY2(printed.contains(word), qPrintable(word + QStringLiteral(" is not in:\n") + PdfText(kept.first()).left(3000)));
}

void tst_ListPrintouts::certificateStaysWhereThePrinterPrints_data()
{
    QTest::addColumn<QString>("edge");
    QTest::newRow("0 % blank edge") << QStringLiteral("0");
    QTest::newRow("5 % blank edge") << QStringLiteral("5");
}

// A certificate on a printer that cannot print near its paper's edges: every word of it lies
// where the printer prints, whatever the blank edge.
void tst_ListPrintouts::certificateStaysWhereThePrinterPrints()
{
    QFETCH(QString, edge);
    if (!printServer())
        QSKIP(qPrintable(QStringLiteral("no print server of the test's own: ") + m_serverError));
    const auto restore = qScopeGuard([] { readSystemPrinters = [] { return SystemPrinters{}; }; });
    const Printout& certificate = printouts().last();
    frmTree* w = openBella(certificate.tab);
    QVERIFY(w);
    certificate.fill(w, 3, false);
    frmPrint* p = frmPrint::loaded();
    QVERIFY(p);
    // The blank edge typed in its box.
    p->cboMargin->lineEdit()->selectAll();
    QTest::keyClicks(p->cboMargin->lineEdit(), edge);
    QTest::keyClick(p->cboMargin->lineEdit(), Qt::Key_Return);
    QCOMPARE(app().currentPrintSettings->Margin, edge.toInt());
    QVERIFY(m_server->waitForJobs());
    const QStringList before = m_server->keptJobs();
    bool chosen = false;
    choosePrinter(QStringLiteral("WideInkjet"), &chosen);
    certificate.print(w);
    QVERIFY(chosen);
    QVERIFY(m_server->waitForJobs());
    QStringList kept = m_server->keptJobs();
    for (const QString& job : before)
        kept.removeAll(job);
    QCOMPARE(kept.size(), 1);
    const QSizeF paper = PdfPageSize(kept.first());
    const double least = std::min({kHardware.left(), kHardware.top(), kHardware.right(), kHardware.bottom()});
    const QList<PdfWord> words = PdfWords(kept.first());
    QVERIFY(words.size() > 5);
    QStringList outside;
    for (const PdfWord& word : words)
        if (word.x < least * 20 - 1 || word.right > (paper.width() - least) * 20 + 1 || word.y < least * 20 - 1
            || word.bottom > (paper.height() - least) * 20 + 1)
            outside << QStringLiteral("%1 (%2, %3 pt)").arg(word.text).arg(word.x / 20).arg(word.y / 20);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.mid(0, 10).join(QStringLiteral(", "))));
}

// Print in the designer on a printer of other paper: the preview shows that paper as soon as the
// printout is made, not the old paper until something redraws it.
void tst_ListPrintouts::designerPreviewFollowsThePrintersPaper()
{
    if (!printServer())
        QSKIP(qPrintable(QStringLiteral("no print server of the test's own: ") + m_serverError));
    const auto restore = qScopeGuard([] { readSystemPrinters = [] { return SystemPrinters{}; }; });
    SetCurrentPrinter({false, QStringLiteral("Spare")});
    const Printout& certificate = printouts().last();
    frmTree* w = openBella(certificate.tab);
    QVERIFY(w);
    certificate.fill(w, 1, false);
    frmPrint* p = frmPrint::loaded();
    QVERIFY(p);
    const QSizeF a4 = p->canvasTwips();
    bool chosen = false;
    choosePrinter(QStringLiteral("Narrow"), &chosen);
    certificate.print(w);
    QVERIFY(chosen);
    const QSizeF a5 = p->canvasTwips();
    QVERIFY2(qAbs(a4.width() * a4.height() / (a5.width() * a5.height()) - 2.0) < 0.05,
             qPrintable(QStringLiteral("%1 x %2 after %3 x %4").arg(a5.width()).arg(a5.height()).arg(a4.width()).arg(a4.height())));
    QCOMPARE(p->PreviewPicture->pixmap().size(), p->PreviewPicture->size());
    QVERIFY(m_server->waitForJobs());
}

QTEST_MAIN(tst_ListPrintouts)
#include "tst_listprintouts.moc"
