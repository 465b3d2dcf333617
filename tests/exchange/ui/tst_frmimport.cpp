/*
 * Drives the import wizard through its widgets the way a user would: mouse clicks on buttons, list
 * rows and check boxes, with file choices and message-box answers queued in advance. Each test
 * builds a fresh pair of herds with the Herds fixture. Herds opens the other breeder's file
 * Rabbits through the wizard's Open step and reads the results back from three places: the
 * wizard's labels and list, the message boxes the prompt recorder caught, and rows queried from
 * the open herd with column(). The fixture's destructor unloads every form and clears the
 * installed chooser, so no test inherits another's windows.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/frmNewUser.h"
#include "exchange/ui/frmImport.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFileChooser.h"
#include "support/SmallDisk.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"
#include "support/ThreadTime.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Flushes deferred deletions before ordinary events, so a form that was unloaded or closed is
// really gone when a test next checks isLoaded() or counts children.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Returns the first column of every row the query gives, as text, in row order; callers use
// value(0) on it for single counts.
QStringList column(const QString& sql)
{
    QStringList out;
    for (const QSqlRecord& r : app().dbMain->query(sql))
        out << r.value(0).toString();
    return out;
}

QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Fails the test unless exactly one row carries this text. The item is scrolled into view first
// because visualItemRect of an off-screen row lies outside the viewport and the click would miss
// it.
void clickItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Clicks a check box on its box, where a user clicks it.
void tick(QCheckBox* box)
{
    // Six pixels in from the left edge and halfway down is the indicator, not the label.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The rows of every table an animal import writes, counted.
QStringList importedTableCounts()
{
    QStringList out;
    // Tree, matings, treatments, weights and sales, in that order; progressAndStop compares these
    // five counts before and after a run.
    for (const char* table : {"tree", "Breeding", "vaccinations", "weights", "soldstock"})
        out << column(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).value(0);
    return out;
}

// Another breeder's file "Rabbits" (five animals of three or more letters and Bo, twelve contacts,
// layouts "Custom" and "Show"; kits more animals "Kit 1" ... with a mating, a treatment, a weight
// and a sale each) and the open herd "Herd" with Bella in stock and a "daisy".
struct Herds {
    // Set up first, since the file helpers and prompt recorder below rely on it.
    TestEnv env;
    // Replaces the application's file dialog; tests queue paths with answer() and read what was
    // asked from asked.
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();
    // Path of the other breeder's data file, which the wizard is pointed at.
    QString rabbits;

    explicit Herds(int kits = 0)
    {
        // Creating Rabbits makes it the open database, so the animals, contacts and layouts below
        // are written into Rabbits, not into Herd.
        rabbits = NewDataFile(QStringLiteral("Rabbits"));
        // The stored name uses $ where the wizard lists an apostrophe, so the list shows "Jo's
        // Star".
        for (const char* name : {"Jo$s Star", "Daisy", "Nell", "Abe", "Cleo", "Bo"})
            AddAnimal(QString::fromLatin1(name), {{"deceased", 0}, {"sold", 0}, {"owner", -1}, {"breeder", -1}});
        // With 300 kits each loop writes five rows; the transaction keeps progressAndStop's set-up
        // to a single commit.
        Database::Transaction kitRows(*app().dbMain); // one write to disk, not one per row
        for (int i = 1; i <= kits; ++i) {
            const QString kit = QStringLiteral("Kit %1").arg(i);
            // Each kit is sold, names Daisy in pd, and gets one row in each of the mating,
            // treatment, weight and sale tables; that is where the 300s in progressAndStop come
            // from.
            AddAnimal(kit, {{"deceased", 0}, {"sold", -1}, {"datesold", "2024-06-01"}, {"pd", "Daisy"}});
            AddMating({{"Boar", kit}, {"Sow", "Daisy"}, {"Mated", "2024-03-01"}});
            app().dbMain->exec("INSERT INTO vaccinations (name, duedate, vaccination) VALUES (?, '2024-04-03', 'RHD')", {kit});
            app().dbMain->exec("INSERT INTO weights (name, weightDate, weight) VALUES (?, '2024-04-05', '2.5')", {kit});
            AddSale({{"Offspring", kit}, {"SoldTo", "Ann"}});
        }
        kitRows.commit();
        // Daisy is marked sold only after the kits, so her own row is the one changed.
        app().dbMain->exec("UPDATE tree SET sold = -1, datesold = '2024-06-01' WHERE name = 'Daisy'");
        for (int i = 1; i <= 12; ++i)
            app().dbMain->exec("INSERT INTO contacts (name) VALUES (?)", {QString("Contact %1").arg(i)});
        // The print table is emptied first so Rabbits holds exactly the two layouts the template
        // tests count on.
        app().dbMain->exec("DELETE FROM print");
        app().dbMain->exec("INSERT INTO print (name, FontSize) VALUES ('Custom', 9.5), ('Show', 10)");

        // From here on the open database is Herd, the one imports go into.
        NewDataFile(QStringLiteral("Herd"));
        CompleteSetup();
        AddAnimal("Bella", {{"deceased", 0}, {"sold", 0}, {"owner", -1}});
        // Lower-case "daisy" makes Rabbits' "Daisy" a duplicate, so a full import of five reports
        // one duplicate. With owner 0 she is not in "My Current Stock".
        AddAnimal("daisy", {{"deceased", 0}, {"sold", 0}, {"owner", 0}});
        app().dbMain->exec("DELETE FROM print");
        // Lower-case "custom" is what makes Rabbits' "Custom" layout a duplicate template.
        app().dbMain->exec("INSERT INTO print (name) VALUES ('custom')");
        // Boxes raised while building the herds are dropped, so each test sees only its own.
        env.prompt().shown.clear();
    }
    ~Herds()
    {
        // The forms are unloaded before settle() so their deferred deletions run now, while the
        // fixture's environment still exists.
        frmImport::unload();
        frmTree::unload();
        frmNewUser::unload();
        settle();
        // Undoes install() so the next test starts with no scripted chooser.
        setFileChooser(nullptr);
    }
    // The main window as a user finds it, the set-up wizard closed.
    frmTree* mainWindow()
    {
        // Building the main window brings up the set-up wizard, which is closed here together with
        // any boxes it raised.
        frmTree* w = frmTree::instance();
        w->show();
        frmNewUser::unload();
        settle();
        env.prompt().shown.clear();
        return w;
    }
    // Writes "Spring Stock.csv" in the data folder and shows the wizard with its CSV choice clicked;
    // gives the file's path.
    QString csvWizard(const QByteArray& bytes)
    {
        const QString csv = app().dataFolder + "Spring Stock.csv";
        QFile f(csv);
        // A short write would leave a truncated CSV and make every later comparison misleading, so
        // the run stops here instead.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(csv));
        f.close();
        frmImport* w = frmImport::instance();
        w->show();
        // Picks the second database type, the CSV file, by clicking its indicator.
        QTest::mouseClick(w->optImport[1], Qt::LeftButton, {}, QPoint(6, w->optImport[1]->height() / 2));
        return csv;
    }
    // The wizard for records, shown without waiting, having opened Rabbits.
    frmImport* openedWizard()
    {
        frmImport* w = frmImport::instance();
        w->show();
        // The answer must be queued before the click, because Open asks the chooser during the
        // click itself.
        chooser.answer(rabbits);
        QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
        return w;
    }
};

} // namespace

class tst_frmImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // All QSettings go to a temporary folder, so no run reads or changes the desktop's real
        // settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void recordsFromTheMainMenu();
    void templatesWindow();
    void openStepFailuresChangeNothing();
    void duplicatesNothingSelectedAndContacts();
    void countsInTheDesktopsDigits();
    void ukSaleDatesArriveInAUsHerd();
    void valuesArriveAsTyped();
    void failedBackupAsksFirst();
    void csvFileBecomesAHerd();
    void spreadsheetFilesOnTheFirstTry();
    void csvValuesPastTheHeadingsAreNotForgotten();
    void progressAndStop_data();
    void progressAndStop();
    void selectingALongListIsQuick();
    void namesListedWithTheirDirectionControlsShown();

private:
    QTemporaryDir m_settings;
};

void tst_frmImport::recordsFromTheMainMenu()
{
    // Herd's own animals are ids 1 and 2, so the queries below single out imported rows with id >
    // 2.
    Herds h;
    frmTree* main = h.mainWindow();
    QVERIFY(main->menuItem("mnuImport")->isEnabled());
    QVERIFY(main->menuItem("mnuImportPedigreeTemplates")->isEnabled());
    // A search that is not the stock view, so the check after closing shows the wizard puts it
    // back.
    main->cboBreed->setEditText("All Records");

    bool driven = false;
    // Triggering the menu opens the wizard modally and blocks until it closes, so its checks run
    // inside this callback. The driven flag proves the callback ran at all.
    WhenModalShows([&](QWidget* modal) {
        auto* w = qobject_cast<frmImport*>(modal);
        QVERIFY(w);
        driven = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("Import"));
        // Import and "Import my own records" stay disabled until a file is open.
        QVERIFY(!w->cmdImport->isEnabled());
        QVERIFY(!w->mnuImportOwn->isEnabled());
        QCOMPARE(w->lblDirections->text(), QStringLiteral("1. Choose a database type\n2. Open a database for import\n"
                                                          "3. Select records from the list\n4. Choose Status \n5. Click Import"));
        h.chooser.answer(h.rabbits);
        QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
        // One chooser call, starting in the data folder and filtered to data and backup files.
        QCOMPARE(h.chooser.asked, QStringList{"open|Open File|" + app().dataFolder + "|Brevalon Files (*.cav *.bak)"});
        // Bo, the six-animal file's two-letter name, is not listed; the rest are sorted, with the
        // stored $ shown as an apostrophe.
        QCOMPARE(items(w->lstImport), (QStringList{"Abe", "Cleo", "Daisy", "Jo's Star", "Nell"}));
        QVERIFY(w->cmdImport->isEnabled() && w->mnuImportContacts->isEnabled());
        QCOMPARE(w->cmdOpen->text(), QStringLiteral("(2) Open"));

        clickItem(w->lstImport, "Jo's Star");
        clickItem(w->lstImport, "Nell");
        clickItem(w->lstImport, "Abe");
        clickItem(w->lstImport, "Abe"); // a second click deselects
        // Owner is ticked, so both imported animals arrive with owner -1 and breeder 0.
        tick(w->chkOwner);
        QTest::mouseClick(w->cmdImport, Qt::LeftButton);
        QCOMPARE(w->lblSuccessful->text(), QStringLiteral("All selected records imported"));
        QCOMPARE(w->cmdImport->text(), QStringLiteral("Import"));
        QVERIFY(w->lstImport->selectedItems().isEmpty());
        w->mnuExit->trigger();
    });
    main->menuItem("mnuImport")->trigger();
    QVERIFY(driven);
    settle();
    QVERIFY(!frmImport::isLoaded());

    // Opening the wizard from the menu made a backup of the open herd and said so in a single box.
    QCOMPARE(h.env.prompt().messages(),
             QStringList{"Brevalon Backup|A backup copy of your present database has just been made so you can "
                         "reverse import changes."});
    // Opening Rabbits worked on a copy with a .bak name in the Import folder.
    QVERIFY(QFileInfo::exists(app().dataFolder + "Import/Rabbits.bak"));
    QCOMPARE(column("SELECT name || '|' || CAST(owner AS INTEGER) || '|' || CAST(breeder AS INTEGER) FROM tree "
                    "WHERE id > 2 ORDER BY id"),
             (QStringList{"Jo$s Star|-1|0", "Nell|-1|0"}));
    // Closing put the main search back to the current stock, imported animals included.
    QCOMPARE(main->cboBreed->currentText(), QStringLiteral("My Current Stock"));
    // Bella and the two imports are listed; daisy, with owner 0, is not.
    QCOMPARE(items(main->searchList), (QStringList{"Bella", "Jo's Star", "Nell"}));
}

void tst_frmImport::templatesWindow()
{
    Herds h;
    frmTree* main = h.mainWindow();
    main->menuItem("mnuImportPedigreeTemplates")->trigger();
    // The templates entry opens the same wizard without a modal loop, so the test goes on in line.
    frmImport* w = frmImport::loaded();
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->isModal() && QApplication::activeModalWidget() == nullptr);
    QVERIFY(w->chkLayouts->isChecked());
    QCOMPARE(w->cmdImport->text(), QStringLiteral("(3) Import"));
    QCOMPARE(w->cmdImport->toolTip(), QStringLiteral("Import All Templates"));
    QCOMPARE(w->fmeStep4->title(), QStringLiteral("Status"));
    // In template mode there is no animal list to select from, so steps 3 and 4 collapse into
    // Import.
    QVERIFY(!w->lstImport->isVisible() && !w->cmdSelectAll->isVisible());
    QVERIFY(!w->chkMyRecords->isEnabled() && !w->chkDuplicates->isEnabled());
    QCOMPARE(w->lblDirections->text(),
             QStringLiteral("1. Choose a database type\n2. Open a database for template import\n3. Click Import"));

    h.chooser.answer(h.rabbits);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    // Rabbits holds Custom and Show; Custom matches Herd's "custom" regardless of case, so only
    // Show is added.
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("One duplicate template was not imported."));
    QCOMPARE(w->cmdImport->text(), QStringLiteral("(3) Import"));
    QCOMPARE(CutOffTexts(w).join(QLatin1Char('\n')), QString());
    // "Import my own records" in this mode imports layouts as well.
    w->mnuImportOwn->trigger();
    // Both layouts are in Herd by now, so this run finds two duplicates and adds none.
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("2 duplicate templates were not imported."));
    QCOMPARE(column("SELECT name FROM print ORDER BY id"), (QStringList{"custom", "Show"}));
    // No animal came in with the layouts: the tree still holds only Herd's two.
    QCOMPARE(column("SELECT COUNT(*) FROM tree"), QStringList{"2"});

    tick(w->chkLayouts);
    // Unticking Layouts returns the wizard to the five-step record import.
    QCOMPARE(w->cmdImport->text(), QStringLiteral("(5) Import"));
    QVERIFY(w->lstImport->isVisible() && w->chkDuplicates->isEnabled());
    // The directions grow back to five lines once the window has laid itself out again.
    QTRY_COMPARE(CutOffTexts(w).join(QLatin1Char('\n')), QString());
    QVERIFY(!w->chkBreeder->isEnabled()); // "Don't change Status" was ticked by the preset
}

void tst_frmImport::openStepFailuresChangeNothing()
{
    Herds h;
    frmImport* w = frmImport::instance();
    w->show();

    // No answer is queued, so the chooser returns nothing, as if the dialog were cancelled.
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton); // cancelled
    QCOMPARE(w->lstImport->count(), 0);
    QVERIFY(!w->cmdImport->isEnabled());
    QVERIFY(h.env.prompt().messages().size() == 1); // the backup notice only

    // A copy that cannot be put in place stops the step; no older file of that name is opened.
    QVERIFY(QDir().mkpath(app().dataFolder + "Import/Rabbits.bak/x"));
    h.env.prompt().shown.clear();
    h.chooser.answer(h.rabbits);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QCOMPARE(h.env.prompt().messages(), QStringList{"Import|The file could not be copied into the import folder:\r\n" +
                                                    app().dataFolder + "Import/Rabbits.bak\r\nThe copy could not be "
                                                    "written: the system refused it (Is a directory)."});
    QCOMPARE(w->lstImport->count(), 0);
    QVERIFY(!w->cmdImport->isEnabled());
    QCOMPARE(w->cmdOpen->text(), QStringLiteral("(2) Open"));
    QVERIFY(w->cmdOpen->isEnabled());

    // The import folder on a full disk: the box says so.
    QVERIFY(QDir(app().dataFolder + "Import/Rabbits.bak").removeRecursively());
    {
        SmallDisk disk(app().dataFolder + "Import");
        // The small disk may not be available on this machine; the full-disk case is then skipped
        // rather than failed.
        if (disk.mounted()) {
            // About 4096 bytes stay free, too few for Rabbits' copy.
            disk.fillLeaving(4096);
            h.env.prompt().shown.clear();
            h.chooser.answer(h.rabbits);
            QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
            QCOMPARE(h.env.prompt().messages(),
                     QStringList{"Import|The file could not be copied into the import folder:\r\n" + app().dataFolder +
                                 "Import/Rabbits.bak\r\nThe copy could not be written: the disk is full, there is no "
                                 "room for it."});
            QVERIFY(!w->cmdImport->isEnabled());
        }
    }

    // A file that is no data file is refused before anything is copied, and the box says why.
    const QString notes = app().dataFolder + "notes.cav";
    QFile f(notes);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a herd");
    f.close();
    h.env.prompt().shown.clear();
    h.chooser.answer(notes);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    // The content check comes before the copy, so no notes.bak appears and no import database is
    // kept.
    QCOMPARE(h.env.prompt().shown.size(), 1);
    QCOMPARE(h.env.prompt().shown.first().box.title, QStringLiteral("Import"));
    QVERIFY(!QFileInfo::exists(app().dataFolder + "Import/notes.bak"));
    QVERIFY(!w->cmdImport->isEnabled());
    QVERIFY(!w->importDb);
    // The box names the file as the user chose it, not the working copy.
    QString text = h.env.prompt().shown.first().box.text;
    QVERIFY2(text.contains(notes) && !text.contains(QStringLiteral("notes.bak")), qPrintable(text));

    // A data file damaged inside: the same.
    const QString damaged = app().dataFolder + "Damaged Herd.cav";
    QVERIFY(QFile::copy(h.rabbits, damaged));
    QFile d(damaged);
    QVERIFY(d.open(QIODevice::ReadWrite));
    // Every other 4096-byte block, starting at the second, is overwritten. The first block, with
    // the SQLite header, is left as it was, so the damage lies inside the file. Stopping while at
    // + 4096 is below the size keeps each write inside the file.
    for (qint64 at = 4096; at + 4096 < d.size(); at += 8192) {
        d.seek(at);
        d.write(QByteArray(4096, '\xA5'));
    }
    d.close();
    h.env.prompt().shown.clear();
    h.chooser.answer(damaged);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QCOMPARE(h.env.prompt().shown.size(), 1);
    text = h.env.prompt().shown.first().box.text;
    QVERIFY2(text.contains(damaged) && !text.contains(QStringLiteral(".bak")), qPrintable(text));
    QVERIFY(!w->importDb);

    // A backup cut short (half its bytes) is a damaged herd; SQLite's words stay out of the box.
    const QString cut = app().dataFolder + "Cut Herd.cav";
    QFile whole(h.rabbits);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile c(cut);
    QVERIFY(c.open(QIODevice::WriteOnly));
    // Half the bytes, so the page count in the header no longer matches the file's length.
    c.write(bytes.left(bytes.size() / 2));
    c.close();
    h.env.prompt().shown.clear();
    h.chooser.answer(cut);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QCOMPARE(h.env.prompt().messages().size(), 1);
    // Only the start is fixed; whatever follows the chosen path is not compared.
    QVERIFY2(h.env.prompt().messages().first().startsWith("Damaged data file|This data file is damaged:\r\n" + cut),
             qPrintable(h.env.prompt().messages().first()));
    QVERIFY(!QFileInfo::exists(app().dataFolder + "Import/Cut Herd.bak"));
    QVERIFY(!w->importDb);
    QVERIFY(!w->cmdImport->isEnabled());
}

void tst_frmImport::countsInTheDesktopsDigits()
{
    Herds h;
    // The Arabic desktop locale, in place for the rest of this test; counts then appear in its
    // digits, but the word "One" stays.
    const DesktopLocale arabic(QStringLiteral("ar_EG"));
    frmImport* w = h.openedWizard();
    QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    // Five selected, daisy being the one duplicate.
    QCOMPARE(w->lblSuccessful->text(), QString::fromUtf8("One duplicate record was not imported from ٥ selected."));
    w->mnuImportContacts->trigger();
    // All twelve of Rabbits' contacts.
    QCOMPARE(w->lblSuccessful->text(), QString::fromUtf8("١٢ contacts imported successfully"));
}

void tst_frmImport::duplicatesNothingSelectedAndContacts()
{
    Herds h;
    frmImport* w = h.openedWizard();

    // Nothing is selected yet, so the import step reports that and changes no rows.
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("Nothing to import"));
    QCOMPARE(w->cmdImport->text(), QStringLiteral("Import"));

    QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
    QCOMPARE(w->lstImport->selectedItems().size(), 5);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    // Five selected, Daisy clashing with daisy. Tree: Herd's 2 plus 4 imported = 6.
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("One duplicate record was not imported from 5 selected."));
    QCOMPARE(column("SELECT COUNT(*) FROM tree"), QStringList{"6"});

    w->mnuImportContacts->trigger();
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("12 contacts imported successfully"));
    w->mnuImportContacts->trigger();
    // Contacts are not checked for duplicates: a second run adds the same 12 again, 12 + 12 = 24.
    QCOMPARE(column("SELECT COUNT(*) FROM contacts"), QStringList{"24"});

    // Opening the same file again replaces the copy without a question and lists it afresh.
    h.env.prompt().shown.clear();
    h.chooser.answer(h.rabbits);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QVERIFY(h.env.prompt().shown.isEmpty());
    QCOMPARE(w->lstImport->count(), 5);

    // A failure that is not one animal's own imports nothing and says so.
    app().dbMain->exec("ALTER TABLE tree RENAME TO herd_gone");
    clickItem(w->lstImport, "Abe");
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("Import Failed"));
    // Hue 0 in HSL is red.
    QCOMPARE(w->lblSuccessful->palette().color(QPalette::WindowText).hslHue(), 0); // red
    QCOMPARE(h.env.prompt().shown.size(), 1);
    QCOMPARE(h.env.prompt().messages(),
             QStringList{"Brevalon|Import unsuccessful - 3000\r\nBrevalon could not read or write a data file. The error "
                         "log holds the details."}); // SQLite's words stay in the log
    QVERIFY(w->cmdImport->isEnabled() && w->cmdImport->text() == QStringLiteral("Import"));
    app().dbMain->exec("ALTER TABLE herd_gone RENAME TO tree");
    // Still 6 after the failure, the earlier import untouched.
    QCOMPARE(column("SELECT COUNT(*) FROM tree"), QStringList{"6"});
}

// A week's sales carried from a British herd into an American one.
void tst_frmImport::ukSaleDatesArriveInAUsHerd()
{
    Herds h;
    {
        // Rabbits is opened directly, outside the wizard, to write British-style dates and mark it
        // as a United Kingdom herd; the scope closes it before the wizard copies it.
        std::unique_ptr<Database> uk = OpenDatabaseWithPassword(h.rabbits);
        uk->exec("UPDATE rozozodu SET fldCountry = 'United Kingdom'");
        uk->exec("INSERT INTO soldstock (Offspring, DOB, DateSold, SoldTo) VALUES ('Nell', '15/02/2025', '2025-04-20', 'Ann')");
        uk->exec("INSERT INTO soldstock (Offspring, DOB, DateSold, SoldTo) VALUES ('Abe', '05/04/2025', '2025-04-21', 'Bo')");
        // Two of the four dates of birth are words, not dates, so they cannot be converted and are
        // expected to be reported.
        uk->exec("INSERT INTO soldstock (Offspring, DOB, DateSold, SoldTo) VALUES ('Cleo', 'spring', '2025-04-22', 'Cy')");
        uk->exec("INSERT INTO soldstock (Offspring, DOB, DateSold, SoldTo) "
                 "VALUES ('Jo$s Star', 'summer', '2025-04-23', 'Di')");
    }
    app().dbMain->exec("UPDATE rozozodu SET fldCountry = 'United States'");
    // Both the stored country and the logged-in user's country are set, so the herd counts as
    // American.
    app().currentUser->Country = QStringLiteral("United States");
    frmImport* w = h.openedWizard();
    for (const char* name : {"Nell", "Abe", "Cleo", "Jo's Star"})
        clickItem(w->lstImport, QString::fromLatin1(name));
    tick(w->chkKeepSold);
    h.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("All selected records imported"));
    // 15 February and 5 April in the American form; the text that is no date stays and is named.
    QCOMPARE(column("SELECT Offspring || '|' || DOB FROM soldstock ORDER BY DOB"),
             (QStringList{"Nell|02/15/2025", "Abe|04/05/2025", "Cleo|spring", "Jo$s Star|summer"}));
    // The animal is named as the herd shows it, not in its stored form.
    QCOMPARE(h.env.prompt().messages(),
             QStringList{"Import|2 dates were kept as written, as they are no dates in the form of the file imported "
                         "from (dd/mm/yyyy):\r\n\r\nCleo, date of birth in the sale: spring\r\nJo's Star, date of "
                         "birth in the sale: summer"});
}

// Apostrophes where the editors keep them as typed, every column of a contact, a layout's picture
// names: each arrives as it was in the other herd.
void tst_frmImport::valuesArriveAsTyped()
{
    Herds h;
    {
        std::unique_ptr<Database> other = OpenDatabaseWithPassword(h.rabbits);
        // In SQL, '' stands for one apostrophe, so these fields hold real apostrophes, while tag
        // and notes use $.
        other->exec("UPDATE tree SET breed = 'Miller''s Rex', colour = 'Jo''s Tort', cage = 'O''Hara', "
                    "tag = 'T$a', notes = 'Ann$s' WHERE name = 'Abe'");
        // An older file coded every column: its breed is read as before.
        other->exec("UPDATE tree SET breed = 'Old$s Rex' WHERE name = 'Cleo'");
        other->exec("INSERT INTO contacts (name, address, city, state, country, postcode, phone, email, category, notes) "
                    "VALUES ('O$Brien', '1 Lane$s End', 'Leeds', 'W''Yorks', 'England', 'LS1 1AA', '0113', "
                    "'o''brien@example.com', 'Buyer''s', 'Pays$s')");
        other->exec("INSERT INTO print (name, FontSize, logo, background) VALUES ('Bob$s', 11, 'Bob''s logo.jpg', "
                    "'Jo''s back.jpg')");
    }
    frmImport* w = h.openedWizard();
    clickItem(w->lstImport, "Abe");
    clickItem(w->lstImport, "Cleo");
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("All selected records imported"));
    QCOMPARE(column("SELECT breed FROM tree WHERE name = 'Cleo'"), QStringList{"Old$s Rex"});
    Animal abe;
    // Read through Animal, every field shows an apostrophe, whether it was stored as ' or as $.
    QVERIFY(abe.SetCurrentAnimal(QStringLiteral("Abe")));
    QCOMPARE((QStringList{abe.Breed, abe.Colour, abe.Cage, abe.Tag, abe.Notes}),
             (QStringList{"Miller's Rex", "Jo's Tort", "O'Hara", "T'a", "Ann's"}));

    w->mnuImportContacts->trigger();
    // Rabbits' twelve contacts plus O$Brien.
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("13 contacts imported successfully"));
    QCOMPARE(column("SELECT name || '|' || address || '|' || city || '|' || state || '|' || country || '|' || "
                    "postcode || '|' || phone || '|' || email || '|' || category || '|' || notes FROM contacts "
                    "WHERE name = 'O$Brien'"),
             QStringList{"O$Brien|1 Lane$s End|Leeds|W'Yorks|England|LS1 1AA|0113|o'brien@example.com|Buyer's|Pays$s"});

    tick(w->chkLayouts);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    // Custom clashes with Herd's custom; Show and Bob$s are added.
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("One duplicate template was not imported."));
    QCOMPARE(column("SELECT name || '|' || logo || '|' || background FROM print WHERE name <> 'custom' ORDER BY id"),
             (QStringList{"Show||", "Bob$s|Bob's logo.jpg|Jo's back.jpg"}));
}

void tst_frmImport::failedBackupAsksFirst()
{
    Herds h;
    // A plain file where the backup folder would be created, so the backup cannot be made.
    QFile blocker(app().dataFolder + "DataBk");
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // no backup folder can be made
    blocker.close();
    // Answers are used in order: Ok closes the backup's own error box, and No answers the question
    // that follows.
    h.env.prompt().answer(Prompt::Answer::Ok); // the backup's own error box
    h.env.prompt().answer(Prompt::Answer::No);
    ShowImportWizard(true);
    settle();
    // Answering No means the wizard is never opened.
    QVERIFY(!frmImport::isLoaded());
    const QStringList shown = h.env.prompt().messages();
    QVERIFY2(!shown.join('\n').contains("has just been made"), qPrintable(shown.join('\n')));
    QCOMPARE(h.env.prompt().shown.last().box.title, QStringLiteral("Brevalon Backup"));
    QCOMPARE(h.env.prompt().shown.last().box.buttons, Prompt::Buttons::YesNo);
    // Declining leaves the main herd open as it was.
    QVERIFY(app().dbMain && app().dbMain->isOpen());
}

void tst_frmImport::csvFileBecomesAHerd()
{
    Herds h;
    // The clock is pinned, so the name of the herd built from the CSV is the same on every run.
    h.env.clock().set(QDateTime(QDate(2026, 12, 14), QTime(15, 41, 7)));
    // Without Bella in Herd, the CSV's Bella is not a duplicate.
    app().dbMain->exec("DELETE FROM tree WHERE name = 'Bella'");
    const QString csv = h.csvWizard("Name,Sex,Doe\r\nBella,F,Rosie\r\n");
    frmImport* w = frmImport::instance();
    QVERIFY(w->optImport[1]->isChecked());

    h.env.prompt().shown.clear();
    // Answering No to the warning ends the step before any file is chosen or copied.
    h.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QCOMPARE(h.env.prompt().messages(),
             QStringList{"Before you begin!|A suitable text file containing comma-separated values from any other "
                         "program can be imported provided it is formatted correctly.\r\nSee the help file under "
                         "Importing & Exporting for directions.\r\nDo you want to continue now?"});
    QCOMPARE(h.env.prompt().shown.first().box.buttons, Prompt::Buttons::YesNo);
    QVERIFY(h.chooser.asked.isEmpty());
    QVERIFY(!QFileInfo::exists(app().dataFolder + "Import/Spring Stock.csv"));

    h.env.prompt().answer(Prompt::Answer::Yes);
    h.chooser.answer(csv);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    // The second try asks once, starting in the data folder and filtered to CSV and Unicode text.
    QCOMPARE(h.chooser.asked, QStringList{"open|Open File|" + app().dataFolder + "|Comma-separated values file (*.csv);;Unicode text (*.txt)"});
    QVERIFY(QFileInfo::exists(app().dataFolder + "Import/Spring Stock.csv"));
    // The CSV is copied into Import and turned into a herd file there, which the wizard then lists
    // from.
    QVERIFY(QFileInfo::exists(app().dataFolder + "Import/Imported_CSV07 PM.cav"));
    QCOMPARE(items(w->lstImport), QStringList{"Bella"});
    clickItem(w->lstImport, "Bella");
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("All selected records imported"));
    QCOMPARE(column("SELECT name || '|' || sex || '|' || pd FROM tree WHERE name = 'Bella'"),
             QStringList{"Bella|female|Rosie"});

    // The same second again: the earlier file stays and the new one takes the next free name.
    h.env.prompt().answer(Prompt::Answer::Yes);
    h.chooser.answer(csv);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    // The same pinned second gives the same name, so the new file takes "(2)" and the first is
    // kept.
    QVERIFY(QFileInfo::exists(app().dataFolder + "Import/Imported_CSV07 PM (2).cav"));
    QCOMPARE(w->importDb->path(), app().dataFolder + "Import/Imported_CSV07 PM (2).cav");
}

// A German breeder's spreadsheet saved ";" between fields and "Unicode text" (UTF-16, tabs) with
// two-digit years (tests/exchange/spreadsheet): both open on the first try and keep every birth date.
void tst_frmImport::spreadsheetFilesOnTheFirstTry()
{
    for (const char* file : {"de_semicolon_utf8.csv", "de_unicode_text.txt"}) {
        // A fresh fixture for each file, so the second run does not find the first one's import.
        Herds h;
        app().currentUser->Country = QStringLiteral("Germany");
        // Empty content; this only opens the wizard on its CSV choice. The file actually read is
        // the one queued below.
        h.csvWizard({});
        frmImport* w = frmImport::instance();
        h.env.prompt().shown.clear(); // the backup made as the wizard opened
        h.env.prompt().answer(Prompt::Answer::Yes);
        h.chooser.answer(QStringLiteral(BREVALON_SOURCE_DIR "/tests/exchange/spreadsheet/") + QLatin1String(file));
        QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
        // The question before the file was chosen, nothing after.
        QVERIFY2(h.env.prompt().messages().size() == 1, qPrintable(h.env.prompt().messages().join('\n')));
        // The names have a semicolon, quotes and a non-ASCII letter, so this shows the separator
        // and encoding were found correctly.
        QCOMPARE(items(w->lstImport), (QStringList{"Bell; the First", "Leap \"Day\"", "Old Tom", QString::fromUtf8("Zo\xC3\xAB")}));
        clickItem(w->lstImport, QString::fromUtf8("Zo\xC3\xAB"));
        QTest::mouseClick(w->cmdImport, Qt::LeftButton);
        // The date of birth written with a two-digit year is stored with its full year.
        QCOMPARE(column(QString::fromUtf8("SELECT dob || '|' || colour || '|' || ps FROM tree WHERE name = 'Zo\xC3\xAB'")),
                 QStringList{"2019-03-07|Red, White|Bell; the First"});
    }
}

void tst_frmImport::csvValuesPastTheHeadingsAreNotForgotten()
{
    Herds h;
    // Pip's line has four values for three headings because "Red, White" is not quoted; Bella's
    // has an extra "Rex".
    const QString csv = h.csvWizard("Name,Sex,Colour\r\nPip,F,Red, White\r\nKit,M,Fawn\r\nBella,F,Blue,Rex\r\n");
    frmImport* w = frmImport::instance();
    h.env.prompt().shown.clear();
    h.env.prompt().answer(Prompt::Answer::Yes);
    h.chooser.answer(csv);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    // The first box is the "Before you begin" question and is skipped.
    QCOMPARE(h.env.prompt().messages().mid(1),
             QStringList{"Import|2 lines of Spring Stock.csv have values past the last heading (Colour) that were not "
                         "imported:\r\n\r\nLine 2 (Pip): White\r\nLine 4 (Bella): Rex"});
    QCOMPARE(items(w->lstImport), (QStringList{"Bella", "Kit", "Pip"}));

    // An animal whose line was whole is imported as ever.
    clickItem(w->lstImport, "Kit");
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("All selected records imported"));
    // Pip's success says what stayed behind; Bella is already in the herd, and was cut short too.
    clickItem(w->lstImport, "Pip");
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    // Pip came in cut short: only "Red" reached the colour.
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("Selected records imported - One of the selected had values past "
                                                      "the last heading of Spring Stock.csv, which were not imported"));
    QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    // All three are in Herd by now (Bella from the start, Kit and Pip from above). Two of them,
    // Pip and Bella, had extra values.
    QCOMPARE(w->lblSuccessful->text(),
             QStringLiteral("3 duplicate records was not imported from 3 selected. 2 of the selected had values past "
                            "the last heading of Spring Stock.csv, which were not imported"));
    QCOMPARE(column("SELECT name || '|' || colour FROM tree WHERE name IN ('Pip', 'Kit') ORDER BY name"),
             (QStringList{"Kit|Fawn", "Pip|Red"}));

    // A data file opened next owes nothing to the conversion.
    h.env.prompt().shown.clear();
    // Switches back to the data-file type by its indicator.
    QTest::mouseClick(w->optImport[0], Qt::LeftButton, {}, QPoint(6, w->optImport[0]->height() / 2));
    h.chooser.answer(h.rabbits);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    clickItem(w->lstImport, "Nell");
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("All selected records imported"));
}

void tst_frmImport::progressAndStop_data()
{
    QTest::addColumn<QString>("stopBy");
    // Each row stops the run a different way: by clicking Stop or by pressing Esc on it.
    QTest::newRow("Stop button") << "button";
    QTest::newRow("Esc key") << "escape";
}

void tst_frmImport::progressAndStop()
{
    QFETCH(QString, stopBy);
    // 300 kits make the run long enough to be caught partway: 5 + 300 = 305 listed.
    Herds h(300);
    frmImport* w = h.openedWizard();
    QCOMPARE(w->lstImport->count(), 305);
    // Keep-sold is ticked because every kit is marked sold.
    tick(w->chkKeepSold);
    QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
    const QStringList before = importedTableCounts();

    // Stopped once the bar has moved: the window answered while the import ran, and nothing in it
    // could start another change of the file meanwhile.
    int stoppedAt = -1;
    QStringList whileRunning;
    QTimer watch;
    watch.setInterval(0);
    // With a zero interval, the timer fires during the event processing the import does between
    // animals. It acts only once the progress dialog is showing and the bar has moved.
    const QMetaObject::Connection stopper = connect(&watch, &QTimer::timeout, w, [&] {
        if (!w->dlgProgress || !w->dlgProgress->isVisible() || w->prgImport->value() < 1)
            return;
        watch.stop();
        stoppedAt = w->prgImport->value();
        for (QWidget* c : std::initializer_list<QWidget*>{w->cmdOpen, w->cmdImport, w->cmdSelectAll, w->lstImport,
                                                          w->chkKeepSold, w->menuBar})
            if (c->isEnabled())
                whileRunning << c->objectName() + " enabled";
        // The progress dialog must be the active modal widget, so clicks elsewhere in the wizard
        // cannot start another change.
        if (QApplication::activeModalWidget() != w->dlgProgress)
            whileRunning << "progress not modal";
        // This click must not reach the chooser; the check after the run depends on it.
        QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
        if (stopBy == "button")
            QTest::mouseClick(w->cmdStop, Qt::LeftButton);
        else
            QTest::keyClick(w->cmdStop, Qt::Key_Escape);
    });
    watch.start();
    // Returns only when the run has ended, stopped from inside the timer's callback.
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QVERIFY(stoppedAt >= 1 && stoppedAt < 305);
    QCOMPARE(whileRunning, QStringList{});
    QCOMPARE(h.chooser.asked.size(), 1); // the click on Open during the run opened nothing
    // Stopping keeps nothing: every table's row count is as before the run.
    QCOMPARE(importedTableCounts(), before);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("Import stopped - nothing was imported"));
    // The selection survives a stop, so the user can run again at once.
    QCOMPARE(w->lstImport->selectedItems().size(), 305);
    QVERIFY(w->cmdImport->isEnabled() && w->cmdOpen->isEnabled() && w->lstImport->isEnabled());
    QCOMPARE(w->cmdImport->text(), QStringLiteral("Import"));
    // The progress dialog is deleted, not just hidden, at the end of each run.
    QVERIFY(w->findChildren<QProgressDialog*>().isEmpty());

    // Run again to the end: the bar reaches the last of the selected names.
    QList<int> values;
    int maximum = 0;
    disconnect(stopper);
    connect(&watch, &QTimer::timeout, w, [&] {
        // The "connected" property stops the value listener from being added again on later ticks.
        if (!w->dlgProgress || watch.property("connected").toBool())
            return;
        watch.setProperty("connected", true);
        maximum = w->prgImport->maximum();
        connect(w->prgImport, &QProgressBar::valueChanged, w, [&values](int v) { values << v; });
    });
    watch.start();
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    watch.stop();
    QCOMPARE(maximum, 305);
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.last(), 305);
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("One duplicate record was not imported from 305 selected."));
    // Tree: 2 + 304 (Daisy is the duplicate) = 306. The other four tables get exactly the kits'
    // 300 rows each.
    QCOMPARE(importedTableCounts(), (QStringList{"306", "300", "300", "300", "300"}));
    QVERIFY(w->lstImport->selectedItems().isEmpty());
    QVERIFY(w->findChildren<QProgressDialog*>().isEmpty());
}

void tst_frmImport::selectingALongListIsQuick()
{
    // A breeder's whole herd: Select All and Clear Selections answer at once, not one entry at a time.
    Herds h;
    QString text = QStringLiteral("Name,Sex\r\n");
    // 20000 lines, so selecting them one row at a time would be far slower than selecting them in
    // one step.
    for (int i = 1; i <= 20000; ++i)
        text += QStringLiteral("Kit %1,F\r\n").arg(i);
    const QString csv = h.csvWizard(text.toUtf8());
    frmImport* w = frmImport::instance();
    h.env.prompt().answer(Prompt::Answer::Yes);
    h.chooser.answer(csv);
    QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
    QCOMPARE(w->lstImport->count(), 20000);

    // Against a floor of the same run: a bare list of the same entries, selected and cleared in one
    // step each by buttons clicked the same way. One entry at a time costs many times more.
    QListWidget bare;
    // The bare list uses the same selection mode and items as the wizard's list, so any gap in
    // time comes from the wizard's own handling.
    bare.setSelectionMode(w->lstImport->selectionMode());
    for (int i = 0; i < w->lstImport->count(); ++i)
        bare.addItem(w->lstImport->item(i)->text());
    QPushButton selectAll(QStringLiteral("Select All"));
    QPushButton clear(QStringLiteral("Clear"));
    connect(&selectAll, &QPushButton::clicked, &bare, &QListWidget::selectAll);
    connect(&clear, &QPushButton::clicked, &bare, &QListWidget::clearSelection);
    const double floor = LeastCpuMsOf(3, [&] {
        QTest::mouseClick(&selectAll, Qt::LeftButton);
        QTest::mouseClick(&clear, Qt::LeftButton);
    });
    // The wizard's pair of clicks, timed the same way, must stay under ten times the bare list's
    // floor.
    const double work = LeastCpuMsOf(3, [w] {
        QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
        QTest::mouseClick(w->cmdClear, Qt::LeftButton);
    });
    // After timing, the two buttons are checked once more for the state they leave.
    QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
    QCOMPARE(w->lstImport->selectedItems().size(), 20000);
    QTest::mouseClick(w->cmdClear, Qt::LeftButton);
    QVERIFY(w->lstImport->selectedItems().isEmpty());
    SayTimed("Select All and Clear against a bare list", work, 10 * floor);
    QVERIFY2(work < 10 * floor, qPrintable(QStringLiteral("%1 ms, the floor %2 ms").arg(work).arg(floor)));
}

// Another herd's name with a right-to-left override is listed with it written out, and the
// animal chosen by it is the one imported.
void tst_frmImport::namesListedWithTheirDirectionControlsShown()
{
    Herds h;
    // U+202E reverses the text after it when displayed, so the raw name would look different on
    // screen from what it holds.
    const QString turning = QStringLiteral("Eve") + QChar(0x202E) + QStringLiteral("gpj");
    {
        Database rabbits;
        QVERIFY(rabbits.open(h.rabbits));
        // Added straight into Rabbits, beside the fixture's animals.
        rabbits.exec(QStringLiteral("INSERT INTO tree (name, deceased, sold, owner, breeder) VALUES (?, 0, 0, -1, -1)"),
                     {turning});
    }
    frmImport* w = h.openedWizard();
    // The control character is written out as <U+202E> in the list, so the name reads as it is
    // stored.
    QCOMPARE(items(w->lstImport), (QStringList{"Abe", "Cleo", "Daisy", "Eve<U+202E>gpj", "Jo's Star", "Nell"}));
    clickItem(w->lstImport, QStringLiteral("Eve<U+202E>gpj"));
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    QCOMPARE(w->lblSuccessful->text(), QStringLiteral("All selected records imported"));
    // The stored name keeps the real control character, not the written-out form.
    QCOMPARE(column(QStringLiteral("SELECT name FROM tree WHERE id > 2")), QStringList{turning});
}

QTEST_MAIN(tst_frmImport)
#include "tst_frmimport.moc"
