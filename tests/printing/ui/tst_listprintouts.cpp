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
#include "printing/ui/PrinterChooser.h"
#include "records/ui/HealthPage.h"
#include "records/ui/JournalPage.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

// Every printout of the list printer, each from its own button, with cells far longer than their
// columns: every word of every printed cell is in the PDF, whole, on the paper.
namespace {

// A word that no other word contains: "k3x0y12" (column, row, word).
QString token(int column, int row, int k)
{
    return QStringLiteral("k%1x%2y%3").arg(column).arg(row).arg(k);
}

QString tokens(int column, int row, int count)
{
    QStringList out;
    for (int k = 0; k < count; ++k)
        out << token(column, row, k);
    return out.join(QLatin1Char(' '));
}

// Fills a list as a user may see it: its shown columns sharing its width, the first row's cells
// 40 words long, the others a few words; returns the words of the shown columns.
QStringList fillList(QTreeWidget* list)
{
    list->clear();
    QHeaderView* header = list->header();
    QList<int> shown;
    for (int c = 0; c < list->columnCount(); ++c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
            shown << c;
    for (int c : std::as_const(shown))
        header->resizeSection(c, std::max(60, list->width() / int(shown.size())));
    QStringList expected;
    for (int row = 0; row < 3; ++row) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << tokens(c, row, row == 0 ? 40 : 3);
        list->addTopLevelItem(new QTreeWidgetItem(cells));
        for (int c : std::as_const(shown))
            expected += tokens(c, row, row == 0 ? 40 : 3).split(QLatin1Char(' '));
    }
    return expected;
}

// A free text with one line of 600 characters and a few short ones.
QStringList fillText(QPlainTextEdit* box)
{
    const QString text = tokens(0, 0, 80) + QStringLiteral("\n") + tokens(0, 1, 3) + QStringLiteral("\n\n") + tokens(0, 2, 5);
    box->setPlainText(text);
    return text.simplified().split(QLatin1Char(' '));
}

struct Printout {
    // Fills what the page prints and gives its words; the button prints it.
    std::function<QStringList(frmTree*)> fill;
    std::function<QAbstractButton*(frmTree*)> button;
};

} // namespace

class tst_ListPrintouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void cleanup()
    {
        frmList::unload();
        frmCalculator::unload();
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFileChooser(nullptr);
    }
    void everyWordOfEveryCellIsPrinted_data();
    void everyWordOfEveryCellIsPrinted();

private:
    QTemporaryDir m_settings;
};

void tst_ListPrintouts::everyWordOfEveryCellIsPrinted_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("which");
    const QStringList rows{"Contacts", "Shows", "Finance", "Sold Stock", "Breeding", "Health", "Health", "Health",
                           "Journal", "Descendants", "Inbreeding", "Printable list"};
    const QStringList names{"Contacts", "Shows", "Finance", "Sold Stock", "Matings", "Weights", "Treatments",
                            "Health notes", "Journal", "Descendants", "Inbreeding", "Printable list"};
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(qPrintable(names[i])) << rows[i] << i;
}

void tst_ListPrintouts::everyWordOfEveryCellIsPrinted()
{
    QFETCH(QString, tab);
    QFETCH(int, which);
    TestEnv env;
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
    // The pages' question about the column sizes is answered OK.
    env.prompt().passOver = [](const Prompt::Box& box) { return box.title == QLatin1String("Adjust Columns"); };

    const QList<Printout> printouts{
        {[](frmTree* w) { return fillList(w->fmeContacts->lstContacts); },
         [](frmTree* w) { return w->fmeContacts->cmdPrintContacts; }},
        {[](frmTree* w) { return fillList(w->fmeShows->lstShows); }, [](frmTree* w) { return w->fmeShows->cmdPrintShow; }},
        {[](frmTree* w) { return fillList(w->fmeExpenditure->lstExpend); },
         [](frmTree* w) { return w->fmeExpenditure->cmdExpenditure_print; }},
        {[](frmTree* w) { return fillList(w->fmeSoldStock->lstSold); },
         [](frmTree* w) { return w->fmeSoldStock->cmdPrintSold; }},
        {[](frmTree* w) { return fillList(w->fmeBreeding->lstMating); },
         [](frmTree* w) { return w->fmeBreeding->cmdMatingPrint; }},
        {[](frmTree* w) { return fillList(w->fmeHealth->lstWeight); },
         [](frmTree* w) { return w->fmeHealth->cmdPrintWeights; }},
        {[](frmTree* w) { return fillList(w->fmeHealth->lstVaccination); },
         [](frmTree* w) { return w->fmeHealth->cmdTreatmentPrint; }},
        {[](frmTree* w) { return fillText(w->fmeHealth->txtHealth); },
         [](frmTree* w) { return w->fmeHealth->cmdHealth_Print; }},
        {[](frmTree* w) { return fillText(w->fmeJournal->txtJournal); },
         [](frmTree* w) { return w->fmeJournal->cmdJournal_Print; }},
        {[](frmTree* w) {
             // Five generations, the 21 rows the printout holds, names of six words.
             QStringList expected;
             for (int i = 0; i < 5; ++i) {
                 QListWidget* list = w->fmeDescendants->lstDescendants[i];
                 list->clear();
                 for (int row = 0; row < 21; ++row) {
                     list->addItem(QStringLiteral("  ") + tokens(i, row, 6) + QStringLiteral("  >|"));
                     expected += tokens(i, row, 6).split(QLatin1Char(' '));
                 }
             }
             return expected;
         },
         [](frmTree* w) { return w->fmeDescendants->cmdDescendant_Print; }},
        {[](frmTree*) {
             frmCalculator* c = frmCalculator::instance();
             c->show();
             return fillList(c->lstCoefficient);
         },
         [](frmTree*) { return frmCalculator::loaded()->cmdPrintInbreeding; }},
        {[](frmTree* w) {
             QTest::mouseClick(w->cmdPrintList, Qt::LeftButton);
             frmList* list = frmList::loaded();
             return list ? fillList(list->lstPrint) : QStringList();
         },
         [](frmTree*) { return frmList::loaded()->cmdListPrint; }},
    };

    frmTree* w = ShowRecordPage(tab == QLatin1String("Inbreeding") || tab == QLatin1String("Printable list") ? QStringLiteral("Individual") : tab,
                                {name});
    QVERIFY(w);
    const Printout& printout = printouts.at(which);
    QStringList expected = printout.fill(w);
    expected += user->Stud.split(QLatin1Char(' '));
    QVERIFY(expected.size() > 20);
    QAbstractButton* button = printout.button(w);
    QVERIFY(button && button->isEnabled());

    const QString pdf = env.home() + QStringLiteral("/printout.pdf");
    ScriptedFileChooser::install().answer(pdf);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));

    const QList<PdfWord> words = PdfWords(pdf);
    const QSizeF paper = PdfPageSize(pdf) * 20;
    QSet<QString> printed;
    QStringList off;
    for (const PdfWord& word : words) {
        printed.insert(word.text);
        if (word.x < 0 || word.right > paper.width() || word.y < 0 || word.bottom > paper.height())
            off << word.text;
    }
    QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char(' '))));
    QStringList over;
    // pdftotext boxes a word by its face's whole height, which for the stud line's slanted bold
    // face reaches a twentieth of a line beyond the line's own height: lines closer than that
    // are over each other.
    const auto slack = [](const PdfWord& a, const PdfWord& b) {
        return std::max(1.0, 0.1 * std::min(a.bottom - a.y, b.bottom - b.y));
    };
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j)
            if (words[i].page == words[j].page && words[i].x < words[j].right - 1 && words[j].x < words[i].right - 1
                && words[i].y < words[j].bottom - slack(words[i], words[j])
                && words[j].y < words[i].bottom - slack(words[i], words[j]))
                over << words[i].text + QStringLiteral(" / ") + words[j].text;
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char(','))));
    QStringList missing;
    for (const QString& word : expected)
        if (!printed.contains(word))
            missing << word;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    // A title line that names the animal names it whole.
    if (std::any_of(named.begin() + 1, named.end(), [&](const QString& word) { return printed.contains(word); }))
        for (const QString& word : named)
            QVERIFY2(printed.contains(word), qPrintable(word));
}

QTEST_MAIN(tst_ListPrintouts)
#include "tst_listprintouts.moc"
