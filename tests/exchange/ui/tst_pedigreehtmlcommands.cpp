/*
 * Checks the HTML pedigree commands of the main window and the certificate designer by driving
 * them through scripted prompts and file choosers. The Herd fixture builds a small herd and a
 * fresh main window, and each test then triggers menu items and checks the files written, the
 * records imported and the widgets left behind. One test renders a saved page in headless Chromium
 * and counts pixel colours in the screenshot. Another imports a page whose records ride in a
 * trailing HTML comment, and checks that the open animal's page is unchanged.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/frmNewUser.h"
#include "exchange/PedigreeHtml.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/IndividualPage.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Returns the search list's item texts in their shown order, for tests that sort or compare them.
QStringList listed(frmTree* w)
{
    QStringList out;
    for (int i = 0; i < w->searchList->count(); ++i)
        out << w->searchList->item(i)->text();
    return out;
}

// Deletes widgets queued by deleteLater before handling other events, so an unloaded window is
// really gone before the next step builds a new one.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Creates the folder, then writes a solid-colour JPEG at quality 95; QVERIFY returns from this
// helper on failure and marks the test failed.
void savePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "JPG", 95));
}

// A herd with Bella, her parents and grandparents in stock, its main window showing.
struct Herd {
    // The owner -1, sold 0, deceased 0 columns are what the fixture's comment calls in stock.
    TestEnv env;
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();

    Herd()
    {
        NewDataFile(QStringLiteral("Herd"));
        CompleteSetup();
        const QVariantMap stock{{QStringLiteral("owner"), -1}, {QStringLiteral("sold"), 0}, {QStringLiteral("deceased"), 0}};
        QVariantMap bella = stock;
        bella.insert(QStringLiteral("ps"), QStringLiteral("Max"));
        bella.insert(QStringLiteral("pd"), QStringLiteral("Daisy"));
        AddAnimal(QStringLiteral("Bella"), bella);
        AddAnimal(QStringLiteral("Max"), stock);
        AddAnimal(QStringLiteral("Daisy"), stock);
        // Unloading drops the window that setup built, so window() later makes one that reads the
        // finished herd.
        frmTree::unload();
        settle();
        // Forgets setup's boxes, so a test sees only the boxes its own steps raise.
        env.prompt().shown.clear();
    }
    ~Herd()
    {
        frmPrint::unload();
        frmTree::unload();
        frmOpenFile::unload();
        settle();
        // Done after the windows are gone, so no later test picks up this scripted chooser.
        setFileChooser(nullptr);
    }
    frmTree* window()
    {
        frmTree* w = frmTree::instance();
        w->show();
        // Closes any new-user form and forgets the boxes raised while showing the window.
        frmNewUser::unload();
        env.prompt().shown.clear();
        return w;
    }
    void select(frmTree* w, const QString& name)
    {
        QVERIFY(PickInResultList(w, name));
        QVERIFY(app().currentAnimal);
        QCOMPARE(app().currentAnimal->name, name);
    }
};

} // namespace

class tst_PedigreeHtmlCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Points native user settings at a temporary folder, so the tests never read or write the
        // real ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void exportFromBothWindowsAndImportShowsAllRecords();
    void aBrowserShowsTheTablePictureAndChampion();
    void importLeavesTheCurrentAnimalsPageWhole_data();
    void importLeavesTheCurrentAnimalsPageWhole();

private:
    QTemporaryDir m_settings;
};

void tst_PedigreeHtmlCommands::exportFromBothWindowsAndImportShowsAllRecords()
{
    Herd herd;
    frmTree* w = herd.window();
    for (const char* name : {"mnuExportHTML", "mnuImportHTML"})
        QVERIFY2(w->menuItem(QString::fromLatin1(name))->isEnabled(), name);
    herd.select(w, QStringLiteral("Bella"));

    // Exchange > Export HTML Pedigree.
    herd.env.prompt().answer(Prompt::Answer::Ok);
    w->menuItem(QStringLiteral("mnuExportHTML"))->trigger();
    // The export writes to html/<name>.htm under the data folder, and the opener is then called
    // once with its file: URL.
    const QString page = app().dataFolder + QStringLiteral("html/Bella.htm");
    QVERIFY(QFile::exists(page));
    QCOMPARE(herd.env.opener().calls, QStringList{QStringLiteral("file:") + page});

    // The designer's HTML button: Cancel writes nothing more.
    QFile::remove(page);
    w->menuItem(QStringLiteral("mnuCertificate"))->trigger();
    frmPrint* designer = frmPrint::loaded();
    QVERIFY(designer && designer->mnuHTML->isEnabled());
    QAction* html = designer->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_html"));
    QVERIFY(html && html->isEnabled());
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    // Cancel at the HTML button's prompt must leave the page just removed still absent.
    QTest::mouseClick(designer->Toolbar1->widgetForAction(html), Qt::LeftButton);
    QVERIFY(!QFile::exists(page));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    designer->mnuHTML->trigger();
    QVERIFY(QFile::exists(page));
    frmPrint::unload();
    settle();

    // Into another herd: three animals, no box, the search shows every record.
    NewDataFile(QStringLiteral("Other"));
    CompleteSetup();
    frmTree::unload();
    settle();
    w = herd.window();
    herd.chooser.answer(page);
    w->menuItem(QStringLiteral("mnuImportHTML"))->trigger();
    // The chooser records each request as open|title|start folder|filter, and the start folder
    // must be the html folder.
    QCOMPARE(herd.chooser.asked.last(), QStringLiteral("open|Open HTML File|") + app().dataFolder
                                            + QStringLiteral("html|Database Files (*.htm *.html)"));
    QVERIFY2(herd.env.prompt().shown.isEmpty(), qPrintable(herd.env.prompt().messages().join('\n')));
    QCOMPARE(w->cboSearch->currentText(), QStringLiteral("Status"));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("All Records"));
    QStringList names = listed(w);
    names.sort();
    QCOMPARE(names, (QStringList{"Bella", "Daisy", "Max"}));
    // The banner and the hint tell the list that is shown.
    QCOMPARE(w->lblSubjectAnimal->text(), QStringLiteral("Search Result: 3 records found where Status is \"All Records\""));
    QVERIFY2(w->lblResultsFound->text().startsWith(QStringLiteral("3 results.")), qPrintable(w->lblResultsFound->text()));

    // Cancel in the file dialog imports nothing.
    herd.chooser.asked.clear();
    w->menuItem(QStringLiteral("mnuImportHTML"))->trigger();
    QCOMPARE(herd.chooser.asked.size(), 1);
    // Still three rows: the earlier import brought Bella, Max and Daisy into the empty herd, and
    // the cancelled one added none.
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toInt(), 3);
}

void tst_PedigreeHtmlCommands::aBrowserShowsTheTablePictureAndChampion()
{
    QString browser;
    for (const char* name : {"chromium", "chromium-browser"}) {
        browser = QStandardPaths::findExecutable(QLatin1String(name));
        if (!browser.isEmpty())
            break;
    }
    if (browser.isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps installs it)");

    TestEnv env;
    NewDataFile();
    // The current user is set by hand because NewDataFile here is not followed by CompleteSetup.
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    app().currentUser = u;
    // Six full generations; the sire a champion.
    for (int slot = 0; slot <= 126; ++slot) {
        QVariantMap columns{{QStringLiteral("sex"), slot % 2 ? QStringLiteral("male") : QStringLiteral("female")}};
        if (2 * slot + 2 <= 126) {
            columns.insert(QStringLiteral("ps"), QStringLiteral("A%1").arg(2 * slot + 1));
            columns.insert(QStringLiteral("pd"), QStringLiteral("A%1").arg(2 * slot + 2));
        }
        if (slot == 1)
            columns.insert(QStringLiteral("prefix"), QStringLiteral("CH"));
        AddAnimal(QStringLiteral("A%1").arg(slot), columns);
    }
    const QString pics = app().dataFolder + QStringLiteral("my pics/");
    savePicture(pics + QStringLiteral("A0(0).jpg"), QSize(300, 200), QColor(0, 0, 255));
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("A0")));
    // The subject's picture is the pure blue JPEG saved above, so its pixels can be told apart in
    // the screenshot.
    app().currentAnimal->picture = pics + QStringLiteral("A0(0).jpg");
    env.prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    const QString page = app().dataFolder + QStringLiteral("html/A0.htm");

    const QString shot = env.home() + QStringLiteral("/page.png");
    QProcess chromium;
    // A 1200 by 2400 window fits the whole six-generation table into one screenshot.
    chromium.start(browser, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--window-size=1200,2400"), QStringLiteral("--screenshot=") + shot,
                             QUrl::fromLocalFile(page).toString()});
    QVERIFY(chromium.waitForFinished(120000));
    const QImage image(shot);
    QVERIFY2(!image.isNull(), chromium.readAllStandardError().constData());

    int blue = 0, red = 0, longestGrey = 0;
    // Counts pixels row by row. run is the current streak of grey pixels in a row, and it resets
    // at any other colour.
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++blue; // the subject's picture
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red; // the champion's text and the note
            // Grey means red, green and blue within 20 of one another and red under 200, which
            // leaves out white and near-white.
            const bool grey = c.red() < 200 && qAbs(c.red() - c.green()) < 20 && qAbs(c.red() - c.blue()) < 20;
            run = grey ? run + 1 : 0;
            longestGrey = std::max(longestGrey, run);
        }
    }
    // 15000 pixels is a quarter of the 300 by 200 picture's area, so the picture must be shown and
    // not just linked.
    QVERIFY2(blue > 150 * 100, qPrintable(QString::number(blue)));
    QVERIFY(red > 50);
    QVERIFY2(longestGrey > 600, qPrintable(QString::number(longestGrey))); // a border line across the table
}

void tst_PedigreeHtmlCommands::importLeavesTheCurrentAnimalsPageWhole_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QStringList>("boxes");
    // Bella's record in the again block names Max and Daisy as parents, and Kit follows after a
    // CRLF. Bella already exists, so one duplicate box is expected. The new animals row raises no
    // box.
    QTest::addColumn<bool>("boxRunsEvents"); // as a real box's own event loop does
    const QString again = QStringLiteral("Bella,,female,,,Max,Daisy,,,,\r\nKit,,female,,,,,,,,");
    const QStringList duplicate{QStringLiteral("Brevalon|1 duplicate records were not imported")};
    QTest::newRow("new animals") << QStringLiteral("Kit,,female,,,,,,,,\r\nRex,,male,,,,,,,,") << QStringList() << false;
    QTest::newRow("the current animal again") << again << duplicate << false;
    QTest::newRow("the current animal again, box runs events") << again << duplicate << true;
}

void tst_PedigreeHtmlCommands::importLeavesTheCurrentAnimalsPageWhole()
{
    QFETCH(QString, block);
    QFETCH(QStringList, boxes);
    QFETCH(bool, boxRunsEvents);
    Herd herd;
    // Gives Bella details that will show, so the page snapshot taken below has real content to
    // compare.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET sex = 'female', breed = 'Lop', colour = 'Fawn', tag = 'R7' "
                                      "WHERE name = 'Bella'"));
    frmTree* w = herd.window();
    herd.select(w, QStringLiteral("Bella"));
    settle();
    IndividualPage* page = w->fmeIndividual;
    QVERIFY(page->isVisible());
    // The title and details are snapshotted so that any rebuild of the page during the import
    // shows as a change.
    const QString title = page->lblBoldTitle->text();
    const QString details = page->lblDetails->text();
    QVERIFY2(details.contains(QStringLiteral("Breed: Lop")), qPrintable(details));

    const QString file = app().dataFolder + QStringLiteral("Kit.htm");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // An empty page whose records sit after it in an HTML comment, encoded by EncodeImportText, so
    // only the import path is exercised.
    out.write((QStringLiteral("<html></html><!--t:::") + EncodeImportText(block) + QStringLiteral("-->\r\n")).toUtf8());
    out.close();
    herd.chooser.answer(file);
    if (boxRunsEvents)
        herd.env.prompt().passOver = [](const Prompt::Box&) {
            QCoreApplication::processEvents();
            return false;
        };
    w->menuItem(QStringLiteral("mnuImportHTML"))->trigger();
    settle();

    QCOMPARE(herd.env.prompt().messages(), boxes);
    // Exactly one Kit is expected in every row, including the one where Bella is a duplicate.
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Kit'")).toInt(), 1);
    QVERIFY(ListTexts(w->searchList).contains(QStringLiteral("Kit")));
    QVERIFY(page->isVisible());
    QCOMPARE(page->lblBoldTitle->text(), title);
    QCOMPARE(page->lblDetails->text(), details);
    // The search list must still have Bella selected after the import has added Kit to it.
    QCOMPARE(w->searchListText(), QStringLiteral("Bella"));
}

QTEST_MAIN(tst_PedigreeHtmlCommands)
#include "tst_pedigreehtmlcommands.moc"
