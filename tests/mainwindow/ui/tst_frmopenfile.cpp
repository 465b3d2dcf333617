/*
 * Drives the start-up screen that lists data files as tiles through its static entry point
 * ShowScreen, and checks both what a user sees and what each action does. Each test builds closed
 * data files in a fresh environment with herd(), then calls ShowScreen, which either opens a file
 * straight into the main window (a command-line file before the stored default) or shows the
 * tiles. Actions come from clicks, keys and the tile menu, whose commands act on the tile recorded
 * in the static selectedTile. Prompts, file choosers and the link opener are scripted through the
 * test environment, so answers must be queued before the action that asks, and are read back
 * afterwards as "title|text" strings. Static screen state outlives each test, so init resets it
 * and cleanup unloads every form.
 */
#include "app/UiHooks.h"
#include "core/ui/Colours.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/Animal.h"
#include "core/Platform.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/FileChooser.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/FtpServer.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A closed data file in the data folder with that many animals and that animal word.
QString herd(const QString& name, const QString& animalWord = QStringLiteral("Rabbit"), int animals = 1)
{
    // The statements below write through app().dbMain, so they rely on NewDataFile leaving the new
    // file open there. Each animal is named after the file plus its index, e.g. "A Rabbits0" to "A
    // Rabbits2" for three animals.
    const QString path = NewDataFile(name);
    for (int i = 0; i < animals; ++i)
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES (?)"), {name + QString::number(i)});
    // Row 1 of rozozodu holds the file's word for its animals; tests pass different words so the
    // tiles of different herds differ.
    app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldAnimal = ? WHERE ID = 1"), {animalWord});
    CompleteSetup();
    // The file is closed again so every test starts with no data file open and the screen sees it
    // as a closed file.
    CloseDatabase();
    frmTree::unload(); // the open loaded it
    // Delivers pending deferred deletions now rather than on some later event-loop turn, so
    // objects queued for deletion by the close and unload are gone before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return path;
}

// Tiles are numbered from 1 to tileCount; each entry joins the tile's name label and record-count
// label with '|', e.g. "B Cavies|2 records".
QStringList tileTexts(const frmOpenFile* w)
{
    QStringList out;
    for (int k = 1; k <= w->tileCount(); ++k)
        out << w->lblFolder[k]->text() + QLatin1Char('|') + w->lblRecords[k]->text();
    return out;
}

// Writes one entry under the Links group of the program's settings; newerVersionBringsInfoIntoView
// writes these before ShowScreen so the screen reads them when it builds its information.
void setLink(const QString& key, const QString& value)
{
    QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon")).setValue(QStringLiteral("Links/") + key, value);
}

// Being loaded is not enough: the main window counts as shown only when its instance exists and is
// visible, which is what opening a file from this screen must bring about.
bool frmTreeShown()
{
    return frmTree::isLoaded() && frmTree::loaded()->isVisible();
}
} // namespace

// Each private slot is a Qt Test case; the framework calls initTestCase once first, then init
// before and cleanup after every case.
class tst_frmOpenFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The UI hooks are installed once for the whole run, before any form is built.
    void initTestCase() { InstallUiHooks(); }
    void init()
    {
        // The screen keeps its state in static members, which survive from one test to the next,
        // so each is reset here. commandHandled starts true so ShowScreen ignores the command line
        // unless a test clears it on purpose.
        frmOpenFile::commandHandled = true;
        SetCommandLine(QString());
        frmOpenFile::defaultDatabase.clear();
        frmOpenFile::selectedTile = 0;
        frmOpenFile::tips.clear();
        frmOpenFile::currentTip = 0;
        frmOpenFile::tipsPath.clear();
        // No file chooser is installed by default; tests that browse install a scripted one and
        // remove it again.
        setFileChooser(nullptr);
    }
    void cleanup()
    {
        // Unloading every form, then delivering deferred deletions, leaves no window behind for
        // the next test.
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void tilesShowTheDataFiles();
    void eachTileShowsItsHerdsDates_data();
    void eachTileShowsItsHerdsDates();
    void emptyDataFolderOffersANewFile();
    void defaultFileOpensStraightIntoMainWindow();
    void staleDefaultIsForgottenSilently();
    void commandLineFileThatFails();
    void quotedCommandLineFileOpensFirst();
    void tipOrMissingTipsFile();
    void clickOnTileOpensIt();
    void keyboardReachesAndOpensTiles_data();
    void keyboardReachesAndOpensTiles();
    void tileThatDoesNotOpenKeepsScreen();
    void tileOfAHerdThatRunsItsOwnSqlWarns();
    void tileOfFileHeldElsewhereSaysWho();
    void renameTile();
    void deleteTile();
    void openFileCannotBeRenamedOrDeleted();
    void openOnStartupCommands();
    void findFile();
    void closeAndViews();
    void hoverHighlightsOneTile();
    void newerVersionBringsInfoIntoView();
};

void tst_frmOpenFile::tilesShowTheDataFiles()
{
    // TestEnv gives the test its own data folder and scripted prompts; every file below is created
    // inside it.
    TestEnv env;
    herd(QStringLiteral("A Rabbits"), QStringLiteral("Rabbit"), 3);
    herd(QStringLiteral("B Cavies"), QStringLiteral("Guinea Pig"), 2);
    // A .cav file that is not a data file still gets a tile, named without its extension and shown
    // with 0 records.
    QFile bad(app().dataFolder + QStringLiteral("C notes.cav"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("no data file");
    bad.close();
    // A herd with no animals and dots in its name; its tile reads only "D", the name cut at the
    // first dot.
    herd(QStringLiteral("D.old.herd"), QStringLiteral("Budgie"), 0);
    herd(QStringLiteral("E Sheep"), QStringLiteral("sheep"), 1);

    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Open Database File"));
    QCOMPARE(tileTexts(w), (QStringList{"A Rabbits|3 records", "B Cavies|2 records", "C notes|0 records",
                                        "D|0 records", "E Sheep|1 records"}));
    // Index into imglstIcons of the picture each tile should show, in tile order; the value for
    // tile k sits at k - 1.
    const QVector<int> pictures{17, 3, 1, 1, 18};
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(w->imgFolder[k]->pixmap().cacheKey(), w->imglstIcons[pictures[k - 1]].cacheKey());
        QCOMPARE(w->lblModified[k]->text(), GetFileDateModified(w->tilePath(k)));
        QCOMPARE(w->lblFolder[k]->toolTip(), w->tilePath(k));
        QVERIFY(w->lblFolder[k]->isVisible());
    }
    QCOMPARE(w->tilePath(2), app().dataFolder + QStringLiteral("B Cavies.cav"));

    // Odd tiles on the left, even ones 3500 twips to the right, rows 800 twips apart (15 twips a
    // pixel, each place rounded on its own).
    QCOMPARE(TwipsPerPixelX(), 15.0);
    // Worked: 3500 / 15 = 233.3 gives 233 pixels across and 800 / 15 = 53.3 gives 53 down. The
    // third row, at 1600 / 15 = 106.7, rounds to 107 rather than 2 × 53 = 106.
    for (const QVector<QLabel*>* controls : {&w->imgFolder, &w->lblFolder, &w->lblRecords, &w->lblModified}) {
        const QPoint first = controls->at(1)->pos();
        QCOMPARE(controls->at(2)->pos(), first + QPoint(233, 0));
        QCOMPARE(controls->at(3)->pos(), first + QPoint(0, 53));
        QCOMPARE(controls->at(4)->pos(), first + QPoint(233, 53));
        QCOMPARE(controls->at(5)->pos(), first + QPoint(0, 107));
    }
    // The controls of a tile keep their places to each other.
    QCOMPARE(w->lblRecords[1]->y() - w->lblFolder[1]->y(), TwipsToPixels(195, TwipsPerPixelY()));
    // Files were found, so no prompt appears and the first-run flag stays clear, unlike in the
    // empty-folder case.
    QVERIFY(env.prompt().shown.isEmpty());
    QVERIFY(!app().firstRun);
}

void tst_frmOpenFile::eachTileShowsItsHerdsDates_data()
{
    // One row per country of the herd that is open; the expected dates are the same in both rows,
    // so a tile's date cannot be following the current user.
    QTest::addColumn<QString>("openHerdCountry");
    QTest::newRow("US herd open") << "United States";
    QTest::newRow("UK herd open") << "United Kingdom";
}

// Changed on 4 May: a US herd reads 05/04/2026, any other 04/05/2026, whichever herd is open.
void tst_frmOpenFile::eachTileShowsItsHerdsDates()
{
    QFETCH(QString, openHerdCountry);
    TestEnv env;
    // One modification time shared by all three files, so only each herd's own country can change
    // how its date reads.
    const QDateTime may4(QDate(2026, 5, 4), QTime(9, 30, 15));
    const auto countryHerd = [&may4](const QString& name, const QString& country) {
        const QString path = herd(name);
        {
            const std::unique_ptr<Database> db = OpenDatabaseWithPassword(path);
            QVERIFY(db);
            db->exec(QStringLiteral("UPDATE rozozodu SET fldCountry = ? WHERE ID = 1"), {country});
        }
        QFile file(path);
        // QFile::setFileTime works only on an open file, hence the open for reading and writing.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(may4, QFileDevice::FileModificationTime));
    };
    countryHerd(QStringLiteral("Kent"), QStringLiteral("United Kingdom"));
    countryHerd(QStringLiteral("Ohio"), QStringLiteral("United States"));
    countryHerd(QStringLiteral("Otago"), QStringLiteral("New Zealand"));
    // A current user takes the place of the open herd; its country is the value the data rows
    // vary.
    app().currentUser = std::make_shared<User>();
    app().currentUser->Country = openHerdCountry;

    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QVERIFY(w && w->isVisible());
    QStringList dates;
    for (int k = 1; k <= w->tileCount(); ++k)
        dates << w->lblFolder[k]->text() + QLatin1Char(' ') + w->lblModified[k]->text();
    QCOMPARE(dates, (QStringList{"Kent 04/05/2026 09:30:15", "Ohio 05/04/2026 09:30:15", "Otago 04/05/2026 09:30:15"}));
}

void tst_frmOpenFile::emptyDataFolderOffersANewFile()
{
    TestEnv env;
    // Cancel is queued before the showing, as the answer to the box that offers a new file when
    // the folder holds no data files.
    env.prompt().answer(Prompt::Answer::Cancel);
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->tileCount(), 0);
    // With no tiles, the run is marked as a first run.
    QVERIFY(app().firstRun);
    QCOMPARE(w->lblFileDisplayMessage->text(),
             QStringLiteral("No Databases found in default locations.\n"
                            "Create a new database or click FIND to find a file."));
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral(
                 "Create new data file?|No databases were found in default locations. Would you like to create a "
                 "new database file?\r\n\r\nNote: If this is the first time you have run the program click OK to "
                 "create a data file. If you want to browse for a file somewhere else click Cancel.")});
    QCOMPARE(env.prompt().shown.first().box.buttons, Prompt::Buttons::OkCancel);

    // OK creates the file, which opens in the main window.
    frmOpenFile::unload();
    // The screen was unloaded just above, so this showing builds it afresh and asks again; OK then
    // needs a file name, which is queued as an input answer.
    env.prompt().answer(Prompt::Answer::Ok);
    env.prompt().answerInput(QStringLiteral("Goats"));
    frmOpenFile::ShowScreen();
    // The created file opens at once, so the screen is not left loaded.
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(frmTreeShown());
    QCOMPARE(app().dataFileName, app().dataFolder + QStringLiteral("Goats.cav"));
}

void tst_frmOpenFile::defaultFileOpensStraightIntoMainWindow()
{
    TestEnv env;
    herd(QStringLiteral("Other"));
    const QString path = herd(QStringLiteral("Herd"));
    // Stored as the file to open at start-up; the second herd gives the later showing two tiles to
    // list.
    SaveDefaultDatabase(path);

    // The opening's recent-list signal builds no window; the main window is built and loaded once.
    const int loads = frmTree::loadsThisRun();
    frmOpenFile::ShowScreen();
    QVERIFY(!frmOpenFile::isLoaded()); // never seen
    QVERIFY(frmTreeShown());
    QCOMPARE(frmTree::loadsThisRun(), loads + 1);
    QCOMPARE(app().dataFileName, path);
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QVERIFY(app().startupFileOpened);
    QVERIFY(env.prompt().shown.isEmpty());

    // Once a start-up file has opened, a later showing only lists the tiles.
    frmOpenFile::ShowScreen();
    QVERIFY(frmOpenFile::isLoaded());
    QCOMPARE(frmOpenFile::loaded()->tileCount(), 2);
    QCOMPARE(frmOpenFile::defaultDatabase, path);
}

void tst_frmOpenFile::staleDefaultIsForgottenSilently()
{
    TestEnv env;
    herd(QStringLiteral("Herd"));
    // The stored default names a file that was never made.
    SaveDefaultDatabase(app().dataFolder + QStringLiteral("Gone.cav"));
    frmOpenFile::ShowScreen();
    QVERIFY(frmOpenFile::loaded()->isVisible());
    QCOMPARE(frmOpenFile::loaded()->tileCount(), 1);
    // Forgetting the default stores "1", which ReadDefaultDatabase reads back as it is, and
    // empties the static copy; no data file is opened.
    QCOMPARE(ReadDefaultDatabase(), QStringLiteral("1"));
    QCOMPARE(frmOpenFile::defaultDatabase, QString());
    QVERIFY(env.prompt().shown.isEmpty());
    QVERIFY(!app().dbMain);
}

void tst_frmOpenFile::commandLineFileThatFails()
{
    TestEnv env;
    const QString fallback = herd(QStringLiteral("Default"));
    SaveDefaultDatabase(fallback);

    // The box, then the default file.
    frmOpenFile::commandHandled = false;
    // commandHandled was cleared just above, so this showing reads the command line, which names a
    // file that does not exist.
    SetCommandLine(app().dataFolder + QStringLiteral("Missing.cav"));
    frmOpenFile::ShowScreen();
    const QString missing = app().dataFolder + QStringLiteral("Missing.cav");
    QCOMPARE(env.prompt().messages(), QStringList{QStringLiteral("Error|Error launching ") + missing +
                                                  QStringLiteral("\r\n\r\nFile not found: ") + missing});
    QCOMPARE(env.prompt().shown.first().box.icon, Prompt::Icon::Exclamation);
    // After the error box, the stored default opens instead.
    QCOMPARE(app().dataFileName, fallback);
    QVERIFY(frmTreeShown());

    // Handled once a run: the next showing neither asks nor opens it.
    frmOpenFile::ShowScreen();
    // Still the one box from before: the command line is not read a second time.
    QCOMPARE(env.prompt().shown.size(), 1);
    QVERIFY(frmOpenFile::isLoaded());
}

void tst_frmOpenFile::quotedCommandLineFileOpensFirst()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("My Herd"));
    SaveDefaultDatabase(herd(QStringLiteral("Default")));
    // A shell that passed the quotes on.
    frmOpenFile::commandHandled = false;
    // The screen must strip the surrounding quotes to find the file, and the command-line file
    // wins over the stored default set above.
    SetCommandLine(QLatin1Char('"') + path + QLatin1Char('"'));
    frmOpenFile::ShowScreen();
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(frmTreeShown());
    QCOMPARE(app().dataFileName, path);
    QVERIFY(app().startupFileOpened);
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_frmOpenFile::tipOrMissingTipsFile()
{
    TestEnv env;
    herd(QStringLiteral("Herd"));
    // Points the tips at a file that does not yet exist in the test home.
    frmOpenFile::tipsPath = env.home() + QStringLiteral("/TIPOFDAY.TXT");
    frmOpenFile::ShowScreen();
    QCOMPARE(frmOpenFile::loaded()->lblFileDisplayMessage->text(),
             QStringLiteral("That the TIPOFDAY.TXT file was not found?"));
    // Unloaded and deleted so the next showing builds a new screen, which looks for the tips
    // again.
    frmOpenFile::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QFile tips(frmOpenFile::tipsPath);
    QVERIFY(tips.open(QIODevice::WriteOnly));
    // Three tips, one per CRLF-ended line; the screen shows one of them, prefixed with "TIP: ", so
    // any of the three is accepted below.
    tips.write("Feed hay.\r\nWeigh weekly.\r\nClean cages.\r\n");
    tips.close();
    frmOpenFile::ShowScreen();
    const QString shown = frmOpenFile::loaded()->lblFileDisplayMessage->text();
    QVERIFY2(QStringList({"TIP: Feed hay.", "TIP: Weigh weekly.", "TIP: Clean cages."}).contains(shown),
             qPrintable(shown));
    QCOMPARE(frmOpenFile::tips.size(), 3);

    // The tips shipped with the program.
    frmOpenFile::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An empty tipsPath makes the screen use its built-in tips, which must still give a "TIP: "
    // line.
    frmOpenFile::tipsPath.clear();
    frmOpenFile::ShowScreen();
    QVERIFY(frmOpenFile::loaded()->lblFileDisplayMessage->text().startsWith(QStringLiteral("TIP: ")));
}

void tst_frmOpenFile::clickOnTileOpensIt()
{
    TestEnv env;
    herd(QStringLiteral("Alpha"));
    const QString path = herd(QStringLiteral("Beta"));
    // A current animal is set so the test can check that opening another file clears it.
    app().currentAnimal = std::make_shared<Animal>();
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QTest::mouseClick(w->lblFolder[2], Qt::LeftButton);
    // The click records the tile as selected before opening it.
    QCOMPARE(frmOpenFile::selectedTile, 2);
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(frmTreeShown());
    QCOMPARE(app().dataFileName, path);
    QVERIFY(!app().currentAnimal);
    QVERIFY(env.prompt().shown.isEmpty());

    // The tile menu's Open does the same from the screen shown over the main window, and the main
    // window loads afresh.
    frmOpenFile::ShowScreen();
    // The main window as it was, kept to prove that Open replaces it with a new instance.
    frmTree* before = frmTree::loaded();
    const int loads = frmTree::loadsThisRun();
    // A right click on tile 1 selects it for the menu, so Open then opens Alpha.
    frmOpenFile::loaded()->MouseClick(1, Qt::RightButton);
    frmOpenFile::loaded()->mnuOpen->trigger();
    // Deferred deletions are delivered first, so the checks see the windows as they stand once
    // those are done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frmTreeShown());
    QVERIFY(frmTree::loaded() != before);
    QCOMPARE(frmTree::loadsThisRun(), loads + 1);
    // The recent-list signal updates the window that is up.
    appEvents().showRecentList({QStringLiteral("Nell")});
    QCOMPARE(frmTree::loaded()->lstRecent->item(0)->text(), QStringLiteral("Nell"));
    QCOMPARE(frmTree::loadsThisRun(), loads + 1);
    QCOMPARE(app().dataFileName, app().dataFolder + QStringLiteral("Alpha.cav"));
}

void tst_frmOpenFile::keyboardReachesAndOpensTiles_data()
{
    // Enter, keypad Enter and Space are each used in the last step to open the focused tile.
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// From the keyboard alone: Tab runs New Database, Find, then each tile in turn; the arrows move
// between the tiles as they stand (two a row), and Enter or Space opens the tile that has the focus.
void tst_frmOpenFile::keyboardReachesAndOpensTiles()
{
    QFETCH(int, key);
    TestEnv env;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
        herd(QString::fromLatin1(name));
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->tileCount(), 4);
    // Focus starts on New Database, so six Tab presses go round the whole cycle: Find, the four
    // tiles, and back to New Database.
    w->cmdCreateNewDatabase->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        visited << w->focusWidget();
    }
    const QList<QWidget*> expected{w->cmdBrowse, w->imgFolder[1], w->imgFolder[2], w->imgFolder[3], w->imgFolder[4],
                                   w->cmdCreateNewDatabase};
    QCOMPARE(visited, expected);

    // Enter on a focused button presses it, as Space does; Escape leaves the screen up.
    w->cmdBrowse->setFocus(Qt::TabFocusReason);
    // Installed before the key, so the chooser the Find button opens is the scripted one, which
    // records each request in asked.
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    files.answer(QString()); // the chooser is cancelled
    QTest::keyClick(w->cmdBrowse, Qt::Key_Return);
    QCOMPARE(files.asked.size(), 1);
    QTest::keyClick(w->cmdBrowse, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    // The default chooser is put back so later steps cannot reach the scripted one.
    setFileChooser(nullptr);

    // The tile with the focus stands out as under the pointer.
    w->imgFolder[1]->setFocus(Qt::TabFocusReason);
    // A focused tile shows the Box frame, the same highlight that hover gives in
    // hoverHighlightsOneTile.
    QCOMPARE(w->imgFolder[1]->frameShape(), QFrame::Box);
    struct Move {
        Qt::Key key;
        int to;
    };
    // Tiles stand as 1 2 over 3 4. Worked: Right from 1 gives 2 and Down gives 4; Down again stays
    // on 4, the last row; Left gives 3 and Up gives 1; Up stays on 1; End goes to the last tile,
    // 4; Home goes to 1; Down from 1 gives 3.
    for (const Move& m : {Move{Qt::Key_Right, 2}, Move{Qt::Key_Down, 4}, Move{Qt::Key_Down, 4},
                          Move{Qt::Key_Left, 3}, Move{Qt::Key_Up, 1}, Move{Qt::Key_Up, 1}, Move{Qt::Key_End, 4},
                          Move{Qt::Key_Home, 1}, Move{Qt::Key_Down, 3}}) {
        QTest::keyClick(w->focusWidget(), m.key);
        QCOMPARE(w->focusWidget(), w->imgFolder[m.to]);
        QCOMPARE(w->imgFolder[m.to]->frameShape(), QFrame::Box);
    }
    // Moving the focus also moves the selection, so tile 3 is the one the menu and the open key
    // act on.
    QCOMPARE(frmOpenFile::selectedTile, 3);
    // The menu key, or Shift+F10, brings up the tile's menu, as the right button does.
    for (const QKeyCombination menuKey : {QKeyCombination(Qt::Key_Menu), Qt::ShiftModifier | Qt::Key_F10}) {
        // Cleared first, so each menu key must set the selection itself.
        frmOpenFile::selectedTile = 0;
        QTest::keyClick(w->imgFolder[3], menuKey.key(), menuKey.keyboardModifiers());
        QVERIFY(w->options->isVisible());
        QCOMPARE(frmOpenFile::selectedTile, 3);
        w->options->hide();
    }
    const QString path = w->tilePath(3);
    // The key from the data row opens the focused tile.
    QTest::keyClick(w->imgFolder[3], Qt::Key(key));
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(frmTreeShown());
    QCOMPARE(app().dataFileName, path);
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_frmOpenFile::tileThatDoesNotOpenKeepsScreen()
{
    TestEnv env;
    // Alpha is opened and kept as the current file; Broken.cav has the data-file extension but
    // holds no data file.
    const QString open = herd(QStringLiteral("Alpha"));
    QFile bad(app().dataFolder + QStringLiteral("Broken.cav"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("no data file");
    bad.close();
    QVERIFY(OpenDataFile(open, app().dbMain));
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    // The broken file still gets a tile, the second one.
    QCOMPARE(w->lblFolder[2]->text(), QStringLiteral("Broken"));

    // The box names the file and says what is wrong with it.
    const QString why = QStringLiteral("\r\n\r\n") + NotDataFileText(bad.fileName());
    // Shown and waited for, so the real mouse click reaches an exposed window.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->imgFolder[2], Qt::LeftButton);
    // A click reports error IMC001, naming the file, with the reason after a blank line.
    QCOMPARE(env.prompt().messages(), QStringList{QStringLiteral("Error #IMC001|Error opening ") + bad.fileName() + why});
    QVERIFY(frmOpenFile::isLoaded());
    // The tile keeps its pointing-hand cursor after the failed open.
    QCOMPARE(w->imgFolder[2]->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(app().dataFileName, open); // the open file stays the open file
    QVERIFY(IsOpenDataFile(open));

    // Opening through the menu reports the same text under error MN001.
    w->MouseClick(2, Qt::RightButton);
    w->mnuOpen->trigger();
    QCOMPARE(env.prompt().messages().last(), QStringLiteral("Error #MN001|Error opening ") + bad.fileName() + why);
    QVERIFY(frmOpenFile::isLoaded());
}

// A herd from elsewhere whose animals are a view without end, under a name with a right-to-left
// override: its tile warns, shows the name as it is, and the screen and the other herds go on.
void tst_frmOpenFile::tileOfAHerdThatRunsItsOwnSqlWarns()
{
    TestEnv env;
    herd(QStringLiteral("Alpha"));
    // The name holds U+202E, which reverses how the text after it is displayed; herd() first makes
    // an ordinary file under this name.
    const QString hostile = herd(QStringLiteral("Received") + QChar(0x202E) + QStringLiteral("gpj"));
    {
        // The tree table is swapped for a recursive view with no stopping condition, so any query
        // that read all of its rows would never end.
        Database db;
        QVERIFY(db.open(hostile));
        db.exec(QStringLiteral("DROP TABLE tree"));
        db.exec(QStringLiteral("CREATE VIEW tree AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                               "SELECT x AS id, 'Bella' || x AS name FROM c"));
    }
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QVERIFY(w && w->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The tile shows the override as the escaped text <U+202E>, and in place of a record count it
    // shows the text TileUnreadableText gives.
    QCOMPARE(tileTexts(w), (QStringList{"Alpha|1 records", "Received<U+202E>gpj|" + TileUnreadableText()}));
    QVERIFY(w->lblRecords[2]->isVisible());
    QVERIFY2(w->lblRecords[2]->toolTip().contains(QStringLiteral("views or triggers of its own")),
             qPrintable(w->lblRecords[2]->toolTip()));
    QVERIFY(env.prompt().shown.isEmpty());

    // Clicked, it is refused in a box that names it; nothing of it ran.
    QTest::mouseClick(w->imgFolder[2], Qt::LeftButton);
    const QStringList said = env.prompt().messages();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("views or triggers of its own")), qPrintable(said.first()));
    QVERIFY2(said.first().contains(QStringLiteral("Error opening ") + app().dataFolder + QStringLiteral("Received<U+202E>gpj.cav")),
             qPrintable(said.first()));
    // The box text escapes the override too, so the raw character never reaches the message.
    QVERIFY2(!said.first().contains(QChar(0x202E)), qPrintable(said.first()));
    QVERIFY(frmOpenFile::isLoaded() && w->isVisible());

    // The program goes on: the other herd opens from its tile.
    env.prompt().shown.clear();
    QTest::mouseClick(w->lblFolder[1], Qt::LeftButton);
    QVERIFY(frmTreeShown());
    QCOMPARE(app().dataFileName, app().dataFolder + QStringLiteral("Alpha.cav"));
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_frmOpenFile::tileOfFileHeldElsewhereSaysWho()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("Barn"));
    // A lock file beside the data file marks it as held; its lines give, in order, the process
    // number, program, computer and user that the message below names.
    QFile lock(DataFileLockPath(path));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("4242\nbrevalon\nbarn-pc\nann\n");
    lock.close();
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QTest::mouseClick(w->lblFolder[1], Qt::LeftButton);
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Data file in use|This data file is in use by brevalon of the user ann on the "
                                        "computer barn-pc (process 4242):\r\n") +
                         path + QStringLiteral("\r\n\r\nClose it there first, then open it here.")});
    QVERIFY(frmOpenFile::isLoaded());
    // The screen stays up and no data file is opened.
    QVERIFY(!app().dbMain);
}

void tst_frmOpenFile::renameTile()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("Herd"));
    herd(QStringLiteral("The Long Meadow Farm Pedigree Goats"));
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();

    w->MouseClick(1, Qt::RightButton);
    // The answer for the name box is queued before the menu command that asks for it.
    env.prompt().answerInput(QStringLiteral("Herd 2013"));
    w->mnuRename->trigger();
    const ScriptedPrompt::Shown& asked = env.prompt().shown.first();
    QVERIFY(asked.isInput);
    QCOMPARE(asked.box.title, QStringLiteral("Rename File"));
    QCOMPARE(asked.box.text, QStringLiteral("Please enter a new name for this file?"));
    // The file's base name is offered as the default.
    QCOMPARE(asked.defaultText, QStringLiteral("Herd"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(app().dataFolder + QStringLiteral("Herd 2013.cav")));
    // The long name is shown cut to its first 27 characters, followed by "...".
    QCOMPARE(tileTexts(w), (QStringList{"Herd 2013|1 records", "The Long Meadow Farm Pedigr...|1 records"}));

    // A shortened name is offered as shown; a name that leaves the folder is refused.
    env.prompt().shown.clear();
    w->MouseClick(2, Qt::RightButton);
    // A name with ../ would move the file out of the data folder; it must fail with the rename
    // error and leave both tiles.
    env.prompt().answerInput(QStringLiteral("../Goats"));
    w->mnuRename->trigger();
    QCOMPARE(env.prompt().shown.first().defaultText, QStringLiteral("The Long Meadow Farm Pedigr..."));
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Rename Error|The file may be in use or you may need Administrator rights.")});
    QCOMPARE(w->tileCount(), 2);
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral("../Goats.cav")));

    // Cancel changes nothing.
    env.prompt().shown.clear();
    // Tile 2 is still the selected tile, so this third rename asks about it again.
    env.prompt().cancelInput();
    w->mnuRename->trigger();
    QCOMPARE(env.prompt().messages(), QStringList());
    QCOMPARE(w->tileCount(), 2);
}

void tst_frmOpenFile::deleteTile()
{
    TestEnv env;
    herd(QStringLiteral("Alpha"));
    const QString path = herd(QStringLiteral("Beta"));
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    w->MouseClick(2, Qt::RightButton);

    // Cancel on the confirmation keeps the file and its tile.
    env.prompt().answer(Prompt::Answer::Cancel);
    w->mnuDelete->trigger();
    QVERIFY(QFile::exists(path));
    QCOMPARE(w->tileCount(), 2);

    // The journal of a transaction a crash cut off goes with the file.
    QFile journal(path + QStringLiteral("-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("leftover");
    journal.close();
    env.prompt().answer(Prompt::Answer::Ok);
    w->mnuDelete->trigger();
    QVERIFY(!journal.exists());
    const QString question = QStringLiteral("Delete File|Are you sure you want to delete ") + path + QStringLiteral("?");
    // The same question was asked twice: once for the cancelled try and once for the confirmed
    // one.
    QCOMPARE(env.prompt().messages(), (QStringList{question, question}));
    QCOMPARE(env.prompt().shown.last().box.buttons, Prompt::Buttons::OkCancel);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(tileTexts(w), QStringList{QStringLiteral("Alpha|1 records")});
}

void tst_frmOpenFile::openFileCannotBeRenamedOrDeleted()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("Herd"));
    // The file is opened and the main window shown, so this tile is the open file.
    QVERIFY(OpenDataFile(path, app().dbMain));
    frmTree::instance()->show();
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    w->MouseClick(1, Qt::RightButton);

    // Both commands refuse at once with an error box; neither asks for a name nor for
    // confirmation.
    w->mnuRename->trigger();
    w->mnuDelete->trigger();
    QCOMPARE(env.prompt().messages(),
             (QStringList{QStringLiteral("Rename Error|The file may be in use or you may need Administrator rights."),
                          QStringLiteral("Delete Error|This file may be currently opened or may have been installed "
                                         "with the original program.\r\nWindows Vista may not allow it to be "
                                         "deleted.")}));
    QCOMPARE(env.prompt().shown.size(), 2); // no name asked, no question
    QVERIFY(QFile::exists(path));
    QVERIFY(IsOpenDataFile(path));
    QVERIFY(frmTreeShown());
    QCOMPARE(w->tileCount(), 1);
}

void tst_frmOpenFile::openOnStartupCommands()
{
    TestEnv env;
    herd(QStringLiteral("Alpha"));
    const QString path = herd(QStringLiteral("Beta"));
    app().startupFileOpened = true; // the stored default is not opened by this showing
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();

    // The menu shows only one of the two start-up commands, chosen by whether the clicked tile is
    // the stored default.
    w->MouseClick(2, Qt::RightButton);
    QVERIFY(w->mnuDefault->isVisible() && !w->mnuRemove->isVisible());
    QCOMPARE(w->mnuDefault->text(), QStringLiteral("Open on startup"));
    // Setting the default stores the path and updates the static copy, but opens nothing.
    w->mnuDefault->trigger();
    QCOMPARE(ReadDefaultDatabase(), path);
    QCOMPARE(frmOpenFile::defaultDatabase, path);
    QVERIFY(!app().dbMain); // nothing opened

    w->MouseClick(2, Qt::RightButton);
    QVERIFY(!w->mnuDefault->isVisible() && w->mnuRemove->isVisible());
    QCOMPARE(w->mnuRemove->text(), QStringLiteral("Don't open on startup"));
    // Tile 1 is not the default, so its menu offers Open on startup again.
    w->MouseClick(1, Qt::RightButton);
    QVERIFY(w->mnuDefault->isVisible() && !w->mnuRemove->isVisible());

    // Remove clears the stored default even though the selected tile, 1, is not it; the setting
    // reads back as "1".
    w->mnuRemove->trigger();
    QCOMPARE(ReadDefaultDatabase(), QStringLiteral("1"));
    QCOMPARE(frmOpenFile::defaultDatabase, QString());
    w->mnuRemove->trigger(); // none stored: nothing changes, nothing shows
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_frmOpenFile::findFile()
{
    TestEnv env;
    const QString open = herd(QStringLiteral("Open"));
    const QString inFolder = herd(QStringLiteral("Herd"));
    // A different file is opened first, so the test can check that it stays open when the chooser
    // is cancelled.
    QVERIFY(OpenDataFile(open, app().dbMain));
    // A temporary folder outside the data folder, used as a drive the user browses.
    QTemporaryDir usb;
    ScriptedFileChooser& chooser = ScriptedFileChooser::install();
    frmOpenFile::ShowScreen();

    // Cancelled: nothing changes, the open file stays open.
    frmOpenFile::loaded()->cmdBrowse->click();
    // Each request is recorded as mode|title|starting folder|filter: the chooser starts in the
    // data folder and accepts .cav and .bak files. With no answer queued, the click behaves as a
    // cancel.
    QCOMPARE(chooser.asked,
             QStringList{"open|Open File|" + app().dataFolder + "|Database Files (*.cav *.bak);;All Files (*)"});
    QVERIFY(IsOpenDataFile(open));
    QVERIFY(frmOpenFile::isLoaded());

    // A backup whose data file is in the data folder opens that data file.
    QVERIFY(QFile::copy(inFolder, usb.filePath(QStringLiteral("Herd.bak"))));
    chooser.answer(usb.filePath(QStringLiteral("Herd.bak")));
    frmOpenFile::loaded()->cmdBrowse->click();
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(frmTreeShown());
    QCOMPARE(app().dataFileName, inFolder);
    QVERIFY(env.prompt().shown.isEmpty());

    // A file from elsewhere is copied in on Yes, and the program ends.
    frmOpenFile::ShowScreen();
    QVERIFY(QFile::copy(inFolder, usb.filePath(QStringLiteral("Goats.cav"))));
    chooser.answer(usb.filePath(QStringLiteral("Goats.cav")));
    // No is queued for the copy question, so this first try copies nothing.
    env.prompt().answer(Prompt::Answer::No);
    frmOpenFile::loaded()->cmdBrowse->click();
    // The chooser needs an answer for each click, so one is queued again for the Yes try.
    chooser.answer(usb.filePath(QStringLiteral("Goats.cav")));
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral("Goats.cav")));
    env.prompt().answer(Prompt::Answer::Yes);
    frmOpenFile::loaded()->cmdBrowse->click();
    const QString copyQuestion =
        QStringLiteral("Copy file|Brevalon will need to copy the file to your Documents folder so you can open it "
                       "from the OPEN FILE window. Do you want to continue?");
    QCOMPARE(env.prompt().messages(),
             (QStringList{copyQuestion, copyQuestion,
                          QStringLiteral("Restart Required|Brevalon will now close to register a new database.\r\n"
                                         "Restart the program and choose your database from the Open File window.")}));
    QCOMPARE(env.prompt().shown.first().box.buttons, Prompt::Buttons::YesNo);
    QVERIFY(QFile::exists(app().dataFolder + QStringLiteral("Goats.cav")));
    // The copied file is a copy of Herd, so it holds one record.
    QCOMPARE(getRecordNumber(app().dataFolder + QStringLiteral("Goats.cav")), 1);
    // After the restart notice the program closes: both windows are unloaded and no data file is
    // open.
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(!frmTree::isLoaded());
    QVERIFY(!app().dbMain);
}

void tst_frmOpenFile::closeAndViews()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("Herd"));
    QVERIFY(OpenDataFile(path, app().dbMain));
    frmTree::instance()->show();
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();

    w->MouseClick(1, Qt::RightButton);
    // Closing the open file from the menu also unloads the main window, but keeps the file and its
    // tile.
    w->mnuClose->trigger();
    QVERIFY(!app().dbMain);
    QVERIFY(!frmTree::isLoaded()); // no main window without a data file
    QCOMPARE(w->tileCount(), 1);
    QVERIFY(QFile::exists(path));

    // The program folder holds no data file; that view never asks for a new one.
    QVERIFY(w->mnuUserFiles->isChecked());
    w->mnuAllFiles->trigger();
    QVERIFY(w->mnuAllFiles->isChecked() && !w->mnuUserFiles->isChecked());
    // The all-files view lists the program folder, which holds no data file here; unlike an empty
    // data folder, it asks nothing.
    QCOMPARE(w->tileCount(), 0);
    w->mnuUserFiles->trigger();
    QVERIFY(w->mnuUserFiles->isChecked() && !w->mnuAllFiles->isChecked());
    QCOMPARE(w->tileCount(), 1);
    QVERIFY(env.prompt().shown.isEmpty());

    // Both restores are there: from a drive and from the online archive.
    QVERIFY(w->mnuRestore->isEnabled());
    QVERIFY(w->mnuRestoreArchive->isEnabled());
}

void tst_frmOpenFile::hoverHighlightsOneTile()
{
    TestEnv env;
    herd(QStringLiteral("Alpha"));
    herd(QStringLiteral("Beta"));
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    // Blue and red, each as dark as it must be to read on the screen.
    const QColor blue(0, 0, 255);
    // Red adjusted by ReadableOn for the window background; only the hue is checked, staying at 0,
    // since the lightness depends on the background.
    const QColor red = ReadableOn(QColor(255, 0, 0), {w->palette().color(QPalette::Window)});
    QCOMPARE(red.hslHue(), 0);

    // An enter event sent straight to tile 2's name label, without moving the real pointer.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w->lblFolder[2], &enter);
    QCOMPARE(w->lblFolder[2]->palette().color(QPalette::WindowText), red);
    QCOMPARE(w->imgFolder[2]->frameShape(), QFrame::Box);
    // Tile 1 keeps plain blue and no frame: only one tile is highlighted at a time.
    QCOMPARE(w->lblFolder[1]->palette().color(QPalette::WindowText), blue);
    QCOMPARE(w->imgFolder[1]->frameShape(), QFrame::NoFrame);

    // Over the frame between the tiles, every name turns blue again.
    QWidget* area = w->findChild<QWidget*>(QStringLiteral("tileArea"));
    QVERIFY(area);
    // Two pixels in from the bottom-right corner of the tile area, where no child widget lies, as
    // the next check makes sure.
    const QPoint empty(area->width() - 2, area->height() - 2);
    QVERIFY(!area->childAt(empty));
    QMouseEvent move(QEvent::MouseMove, empty, area->mapToGlobal(empty), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QCOMPARE(w->lblFolder[2]->palette().color(QPalette::WindowText), blue);
    QCOMPARE(w->imgFolder[2]->frameShape(), QFrame::NoFrame);
}

// The maker's web server answers the quiet version check; only a newer version widens the screen
// to show the logo, the program information, the notice and the download link.
void tst_frmOpenFile::newerVersionBringsInfoIntoView()
{
    TestEnv env;
    herd(QStringLiteral("Herd"));
    QTemporaryDir web;
    // The screen's version check asks this local server, whose address is stored below as the
    // Website link; each version file written under web is its answer.
    HttpServer server(web.path());
    QVERIFY2(server.start(), qPrintable(server.log()));
    setLink(QStringLiteral("Website"), server.url());
    setLink(QStringLiteral("Support Email"), QStringLiteral("help@herd.test"));
    const QByteArray user = qgetenv("USER");
    // A login name with a quote and angle brackets, used to check that the information label shows
    // it as plain text.
    qputenv("USER", "o'neil <x>");
    // The scope guard restores USER even when a failed check returns early.
    const auto restoreUser = qScopeGuard([&] { qputenv("USER", user); });
    // The narrow client width: 7680 twips at 15 twips a pixel is 512 pixels.
    const int narrow = TwipsToPixelRect(0, 0, 7680, 0).width();

    // The same version with a note, and a page that is no version file at all; neither may widen
    // the screen.
    const QList<QByteArray> noNotice = {"7.04.02\r\nThis version.", "<html><body>Not Found</body></html>"};
    for (const QByteArray& answer : noNotice) {
        QFile version(web.filePath(QStringLiteral("version")));
        QVERIFY(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
        version.write(answer);
        version.close();
        frmOpenFile::ShowScreen();
        frmOpenFile* w = frmOpenFile::loaded();
        // QTRY_VERIFY keeps processing events until the condition holds or its timeout passes, so
        // the reply is handled before the width is read.
        QTRY_VERIFY(w->findChildren<QNetworkAccessManager*>().isEmpty()); // the answer has come
        QCOMPARE(w->centralWidget()->width(), narrow);
        for (QWidget* beyond : {static_cast<QWidget*>(w->imglogo), static_cast<QWidget*>(w->lblInfo),
                                static_cast<QWidget*>(w->Image1), static_cast<QWidget*>(w->lblLink)})
            QVERIFY2(!beyond->isVisible(), qPrintable(beyond->objectName() + QLatin1Char(' ') + answer));
        // Unloaded and deleted so each answer is checked on a freshly built screen that asks
        // again.
        frmOpenFile::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QFile version(web.filePath(QStringLiteral("version")));
    QVERIFY(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One step newer than the running version shown in the information below.
    version.write("7.04.03\r\nFaster start.\r\n");
    version.close();
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY(w->lblUpdate->isVisible());
    QWidget* client = w->centralWidget();
    // Worked: 13785 twips is 919 pixels at 15 twips a pixel.
    QCOMPARE(client->width(), TwipsToPixelRect(0, 0, 13785, 0).width());
    QCOMPARE(w->lblLink->text(), QStringLiteral("Download version 7.04.03"));
    QCOMPARE(w->lblInfo->text(), QStringLiteral("Program Version: 7.04.02\nPlatform: ") +
                                     QSysInfo::prettyProductName() +
                                     QStringLiteral(" (Logged in: o'neil <x>)\nWebsite: ") + server.url() +
                                     QStringLiteral("\nSupport: help@herd.test"));
    // Plain text, so the angle brackets in the login name are shown and not read as markup.
    QCOMPARE(w->lblInfo->textFormat(), Qt::PlainText);
    // getMainInfo returns the same text with CRLF line ends.
    QCOMPARE(frmOpenFile::getMainInfo(), w->lblInfo->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));

    // Each at its place: left, top in twips of the client area.
    QCOMPARE(w->imglogo->geometry(), TwipsToPixelRect(7665, -45, 3375, 1500));
    QCOMPARE(w->lblInfo->pos(), TwipsToPixelRect(7935, 1275, 0, 0).topLeft());
    QCOMPARE(w->Image1->geometry(), TwipsToPixelRect(7935, 5355, 525, 525));
    QVERIFY(w->imglogo->isVisible() && w->lblInfo->isVisible() && w->Image1->isVisible());
    QVERIFY(!w->imglogo->pixmap().isNull() && !w->Image1->pixmap().isNull());

    // What a user sees: no text cut off or lying over another, everything inside the window, and the
    // logo's picture neither above the window nor under the information.
    QVERIFY2(CutOffTexts(w).isEmpty(), qPrintable(CutOffTexts(w).join(QLatin1Char('\n'))));
    QVERIFY2(OverlappingTexts(w).isEmpty(), qPrintable(OverlappingTexts(w).join(QLatin1Char('\n'))));
    for (QWidget* shown : {static_cast<QWidget*>(w->lblInfo), static_cast<QWidget*>(w->lblUpdate),
                           static_cast<QWidget*>(w->Image1), static_cast<QWidget*>(w->lblLink),
                           static_cast<QWidget*>(w->cmdUpdate)})
        QVERIFY2(client->rect().contains(shown->geometry()), qPrintable(shown->objectName()));
    const QRect logo = w->imglogo->contentsRect().translated(w->imglogo->pos());
    QVERIFY(client->rect().contains(logo));
    QVERIFY(logo.bottom() < w->lblInfo->y());
    // The window must fit a 1024 by 768 screen.
    QVERIFY(w->width() <= 1024 && w->height() <= 768);
    // Centred at the normal width, the wider window moves back onto the screen.
    const QRect area = w->screen()->availableGeometry();
    // Either the right edge lies within the available area, or the window has been moved to that
    // area's left edge.
    QVERIFY(w->frameGeometry().right() <= area.right() || w->frameGeometry().left() == area.left());

    // The link opens the maker's site.
    QTest::mouseClick(w->lblLink, Qt::LeftButton);
    // The opener records each call; the link opens the website address stored in the Links
    // settings.
    QCOMPARE(env.opener().calls.last(), QStringLiteral("url:") + server.url());
}

// QTEST_MAIN builds the application and runs every slot above; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_frmOpenFile)
#include "tst_frmopenfile.moc"
