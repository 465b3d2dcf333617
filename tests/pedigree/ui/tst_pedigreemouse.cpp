/*
 * Drives the pedigree view on the main window's Family Tree page with simulated mouse, keyboard
 * and scroll-bar input, and checks how the hover card (frmPopup), the record editor (frmAdd) and
 * the chart positions respond. Each test builds a fresh Herd fixture: a new data file with Star
 * and her two parents, and a user whose words name the sexes and parents. It then calls show() to
 * put the window on screen with Star chosen. The current animal and edit mode live in the shared
 * app() state that the view and forms both use. So every singleton form is unloaded before and
 * after each test, which keeps one test's windows out of the next. Questions are answered ahead of
 * time through the TestEnv prompt, whose recorded messages the tests compare.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Platform.h"
#include "core/User.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"
#include "pedigree/ui/frmPopup.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/ThreadTime.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Closes the four singleton forms the tests can open, then delivers pending deferred deletes. Any
// form whose deletion was postponed is then really gone before the next isLoaded() check.
void unloadWindows()
{
    frmNewUser::unload(); // opening a new file asks for its settings
    frmPopup::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Star, whose dam is stored as "O$Brien", shown on the Family Tree page of a main window on screen.
struct Herd {
    // Builds the herd in a fresh data file. Windows are unloaded after CompleteSetup so that no
    // form opened during setup is still around. Star is added naming her sire and dam before their
    // own rows exist.
    Herd()
    {
        NewDataFile(QStringLiteral("Mouse"));
        CompleteSetup();
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Father = QStringLiteral("Sire");
        user->Mother = QStringLiteral("Dam");
        user->Animaltype = QStringLiteral("Rabbit");
        app().currentUser = user;
        // The dam is stored with a dollar sign, and the screens show it as an apostrophe, as the
        // O'Brien checks below expect.
        AddAnimal(QStringLiteral("Star"), {{"ps", "Max"}, {"pd", "O$Brien"}, {"sex", "female"}});
        AddAnimal(QStringLiteral("Max"), {{"sex", "male"}, {"colour", "Black"}});
        AddAnimal(QStringLiteral("O$Brien"), {{"sex", "female"}, {"colour", "Red"}});
    }
    // Closes whatever form a test left open, so the next fixture starts with none loaded.
    ~Herd() { unloadWindows(); }
    // Returns the pedigree view once the main window is exposed, with Star listed and chosen while
    // the Family Tree tab is current. Returns nullptr if the window never becomes exposed, and
    // each test turns that into a failure with QVERIFY(v).
    pedigree* show()
    {
        w = frmTree::instance();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        w->searchList->addItem(QStringLiteral("Star"));
        w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Family Tree")));
        w->searchList->setCurrentRow(0);
        pedigree* v = w->fmeTree->pedigree1;
        // Because of this, each test's first move onto a box is an entry from outside any box.
        QTest::mouseMove(v, QPoint(v->width() / 2, 30)); // the pointer starts over the background
        return v;
    }
    // The main window singleton, kept so tests can reach its tabs, search list and tree frame.
    frmTree* w = nullptr;
    // Its prompt() records the messages asked and returns answers set in advance. It lives as long
    // as the herd.
    TestEnv env;
};

} // namespace

// initTestCase runs once before all tests and points user-scope settings at a temporary folder, so
// no test touches the real settings.
class tst_PedigreeMouse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // m_settings is a member, so the folder lasts until the test object is destroyed after the
        // last test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void hoverOpensCardBackgroundCloses();
    void detailsInBoxesOpenNoCard();
    void doubleClickEditsTheBoxAnimal();
    void secondDoubleClickAsksAboutChanges_data();
    void secondDoubleClickAsksAboutChanges();
    void subjectRenamedFromItsBoxStaysShown();
    void cardClosesWhenThePageIsLeft();
    void barsMoveTheChart();
    void manyPicturesKeepHoverAndChoiceQuick();

private:
    QTemporaryDir m_settings;
};

// Hovering box 2, the dam, opens a card with O'Brien's name and colour while Star stays current.
// Moving to the background closes the card and restores the arrow. Moving from there onto box 1
// opens Max's card.
void tst_PedigreeMouse::hoverOpensCardBackgroundCloses()
{
    Herd herd;
    pedigree* v = herd.show();
    QVERIFY(v);
    // The offset of 3 pixels keeps the pointer just inside the box's top-left corner rather than
    // on its edge.
    QTest::mouseMove(v->chartCanvas, v->boxRect(2).topLeft() + QPoint(3, 3));
    // The card does not appear during the move event itself, so the check is retried until the
    // card is visible.
    QTRY_VERIFY(frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
    QCOMPARE(frmPopup::loaded()->lblNotesBold->text().trimmed(), QStringLiteral("O'Brien"));
    QVERIFY(frmPopup::loaded()->lblNotes->text().contains(QStringLiteral("Red")));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Star")); // the card reads its own record
    // By the time the card shows, its show timer has finished and is not left running.
    QVERIFY(!v->tmrShowPopup->isActive());
    QCOMPARE(v->chartCanvas->cursor().shape(), Qt::PointingHandCursor); // a hand over a box only

    QTest::mouseMove(v, QPoint(v->width() / 2, 30)); // over the background
    QTRY_VERIFY(!frmPopup::isLoaded());
    QCOMPARE(v->chartCanvas->cursor().shape(), Qt::ArrowCursor);

    // Entering another box from the background opens a card for that box.
    QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
    QTRY_VERIFY(frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
    QCOMPARE(frmPopup::loaded()->lblNotesBold->text().trimmed(), QStringLiteral("Max"));
}

// With details on, each box shows the animal's fields, and hovering opens no new card. A card
// already open stays until the pointer reaches the background. After that, entering a box opens
// nothing.
void tst_PedigreeMouse::detailsInBoxesOpenNoCard()
{
    Herd herd;
    pedigree* v = herd.show();
    QVERIFY(v);
    QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
    QTRY_VERIFY(frmPopup::isLoaded());

    // click() toggles the check box and emits its signals, as a user's click would.
    herd.w->fmeTree->chkShowDetails->click();
    QVERIFY(v->boxText(1).contains(QStringLiteral("Colour: Black")));
    QTest::mouseMove(v->chartCanvas, v->boxRect(2).topLeft() + QPoint(4, 4));
    // A short real wait gives any delayed card the chance to appear, so the checks after it prove
    // none did.
    QTest::qWait(20);
    QVERIFY(!v->tmrShowPopup->isActive());
    QVERIFY(frmPopup::isLoaded()); // the open card stays
    QCOMPARE(frmPopup::loaded()->lblNotesBold->text().trimmed(), QStringLiteral("Max"));
    QTest::mouseMove(v, QPoint(v->width() / 2, 30)); // over the background
    QTRY_VERIFY(!frmPopup::isLoaded());
    QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
    QTest::qWait(20);
    QVERIFY(!frmPopup::isLoaded());
}

// Double-clicking box 2 opens the editor in edit mode on O'Brien and remembers Star as the animal
// to return to. Closing the editor makes Star current again and restores the title and the subject
// box's tag. Double-clicking the subject box edits Star herself.
void tst_PedigreeMouse::doubleClickEditsTheBoxAnimal()
{
    Herd herd;
    pedigree* v = herd.show();
    QVERIFY(v);
    QTest::mouseDClick(v->chartCanvas, Qt::LeftButton, {}, v->boxRect(2).center());
    QVERIFY(frmAdd::isLoaded());
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(app().editMode);
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("O'Brien"));
    QCOMPARE(editor->txtName->text(), QStringLiteral("O'Brien"));
    QCOMPARE(editor->CurrentAnimalOnClose, QStringLiteral("Star"));

    editor->close();
    // The editor is only gone once deferred deletions run, and this delivers them before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Star"));
    QCOMPARE(herd.w->windowTitle(), QStringLiteral("Star - Family tree"));
    QCOMPARE(v->lblCavy0->property("Tag").toString(), QStringLiteral("Star"));

    // The subject's box opens the current animal itself.
    QTest::mouseDClick(v->lblCavy0, Qt::LeftButton);
    QVERIFY(frmAdd::isLoaded());
    QCOMPARE(frmAdd::loaded()->searchList->currentText(), QStringLiteral("Star"));
}

// Each row sets the answer to "Save changes?" and the results expected. Yes stores Sable and moves
// on to O'Brien. No keeps Black in the file and moves on. Cancel stays on Max with Sable still
// typed.
void tst_PedigreeMouse::secondDoubleClickAsksAboutChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("storedColour"); // Max's colour in the data file afterwards
    QTest::addColumn<QString>("editorShows");
    QTest::addColumn<QString>("colourBox");
    QTest::newRow("Yes saves, then loads") << int(Prompt::Answer::Yes) << "Sable" << "O'Brien" << "Red";
    QTest::newRow("No drops, then loads") << int(Prompt::Answer::No) << "Black" << "O'Brien" << "Red";
    QTest::newRow("Cancel keeps the editor") << int(Prompt::Answer::Cancel) << "Black" << "Max" << "Sable";
}

// Two double-clicks with nothing typed switch the editor from O'Brien to Max without any question.
// Then Sable is typed into Max's colour, and a third double-click on box 2 must ask exactly once.
// The row's answer decides what is stored and what the editor shows. In every row the same editor
// instance is reused and Star stays the animal to return to.
void tst_PedigreeMouse::secondDoubleClickAsksAboutChanges()
{
    QFETCH(int, answer);
    QFETCH(QString, storedColour);
    QFETCH(QString, editorShows);
    QFETCH(QString, colourBox);
    Herd herd;
    pedigree* v = herd.show();
    QVERIFY(v);
    // Nothing typed: the next box loads without a question.
    QTest::mouseDClick(v->chartCanvas, Qt::LeftButton, {}, v->boxRect(2).center());
    QTest::mouseDClick(v->chartCanvas, Qt::LeftButton, {}, v->boxRect(1).center());
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor);
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("Max"));
    // An empty message list proves that the unchanged record was left without asking.
    QCOMPARE(herd.env.prompt().messages(), QStringList{});

    // selectAll makes the typed text replace Black instead of being added to it.
    editor->cboColour->lineEdit()->selectAll();
    QTest::keyClicks(editor->cboColour->lineEdit(), QStringLiteral("Sable"));
    // The answer is set before the double-click because the question is asked while that click is
    // handled.
    herd.env.prompt().answer(Prompt::Answer(answer));
    QTest::mouseDClick(v->chartCanvas, Qt::LeftButton, {}, v->boxRect(2).center());
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Save changes?|Save changes to Max?"});
    QCOMPARE(frmAdd::loaded(), editor);
    QCOMPARE(editor->searchList->currentText(), editorShows);
    QCOMPARE(editor->cboColour->currentText(), colourBox);
    // The data file is read directly, so the stored value is checked apart from what the editor
    // shows.
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT colour FROM tree WHERE name = 'Max'")).toString(),
             storedColour);
    QCOMPARE(editor->CurrentAnimalOnClose, QStringLiteral("Star"));
}

// The subject is renamed through the editor opened from her own box, and the rename is saved. The
// new name stays current, the window is retitled and the subject box is retagged, while the sire's
// box still holds Max.
void tst_PedigreeMouse::subjectRenamedFromItsBoxStaysShown()
{
    Herd herd;
    pedigree* v = herd.show();
    QVERIFY(v);
    QTest::mouseDClick(v->lblCavy0, Qt::LeftButton);
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor);
    editor->searchList->lineEdit()->selectAll();
    QTest::keyClicks(editor->searchList->lineEdit(), QStringLiteral("Star Bright"));
    herd.env.prompt().answer(Prompt::Answer::Ok); // the rename question
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmAdd::isLoaded());
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Star Bright"));
    QCOMPARE(herd.w->windowTitle(), QStringLiteral("Star Bright - Family tree"));
    QCOMPARE(v->lblCavy0->property("Tag").toString(), QStringLiteral("Star Bright"));
    QCOMPARE(v->boxTag(1), QStringLiteral("Max"));
}

// An open card closes both when another tab is chosen and when another top-level window becomes
// active over the page.
void tst_PedigreeMouse::cardClosesWhenThePageIsLeft()
{
    Herd herd;
    pedigree* v = herd.show();
    QVERIFY(v);
    QTabBar* tabs = herd.w->TabStrip1;
    // Clicks the centre of the tab found by its key, so the tab bar's own click handling runs
    // instead of a direct index change.
    const auto clickTab = [tabs](const QString& key) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TabIndexOfKey(key)).center());
    };

    // Another page.
    QTest::mouseMove(v->chartCanvas, v->boxRect(2).topLeft() + QPoint(3, 3));
    QTRY_VERIFY(frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
    clickTab(QStringLiteral("Individual"));
    QCOMPARE(herd.w->TabStrip1->currentIndex(), TabIndexOfKey(QStringLiteral("Individual")));
    QTRY_VERIFY(!frmPopup::isLoaded());

    // Another window raised over the page.
    clickTab(QStringLiteral("Family Tree"));
    // The main window is made active again first, so that activating the other window later is a
    // real change of active window.
    herd.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(herd.w));
    // Passing over the background first makes the next move an entry into box 1.
    QTest::mouseMove(v, QPoint(v->width() / 2, 30));
    QTest::mouseMove(v->chartCanvas, v->boxRect(1).topLeft() + QPoint(3, 3));
    QTRY_VERIFY(frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
    // A plain local top-level widget, destroyed when the test returns.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another window"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!frmPopup::isLoaded());
}

// Checks the twip arithmetic between the scroll bars and the chart. It covers arrow steps, setting
// the bars to 0, and the Top button.
void tst_PedigreeMouse::barsMoveTheChart()
{
    Herd herd;
    pedigree* v = herd.show();
    QVERIFY(v);
    // c refers to the view's live chart, so each later read sees the positions after the latest
    // scroll.
    const PedigreeChart& c = v->chart();
    const int homeTop = c.frame().top;
    const int homeLeft = c.box(0).left;
    const int boxTop = c.box(1).top;

    // One vertical arrow click: the bar's value expected after it, and the box's total offset so
    // far.
    struct Step {
        int value;
        int moved; // the box's top against its home place
    };
    // Each arrow click is 500; the chart moves by a tenth of the new value.
    for (const Step& s : {Step{500, -50}, Step{1000, -150}, Step{1500, -300}}) {
        v->vScrollPedigree->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(v->vScrollPedigree->value(), s.value);
        QCOMPARE(c.box(1).top - boxTop, s.moved);
    }
    // Stepping back to 1000 moves the chart by a tenth of the new value, 100 twips, from -300 to
    // -200.
    v->vScrollPedigree->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(c.box(1).top - boxTop, -200); // down 100
    // The drawn box's pixel top is the model's twip top converted at the screen's twips per pixel.
    QCOMPARE(v->boxRect(1).y(), TwipsToPixels(c.box(1).top, TwipsPerPixelY()));
    // Setting 0 does not undo the -200. The frame instead moves 500 twips down from there, ending
    // 300 below where it began.
    v->vScrollPedigree->setValue(0);
    QCOMPARE(c.frame().top, homeTop - 200 + 500); // home again, by one 500-twip step
    QCOMPARE(c.box(0).left, homeLeft);             // the horizontal place stays

    // The horizontal bar back to 0 brings the chart home both ways and both bars to 0.
    v->vScrollPedigree->setValue(3000);
    // One horizontal arrow step moves the first box 100 twips left.
    v->hScrollPedigree->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(c.box(0).left, homeLeft - 100);
    // Zeroing the horizontal bar also zeroes the vertical one, and the first box ends 400 twips
    // right of its start: -100 + 500.
    v->hScrollPedigree->setValue(0);
    QCOMPARE(v->vScrollPedigree->value(), 0);
    QCOMPARE(v->hScrollPedigree->value(), 0);
    QCOMPARE(c.box(0).left, homeLeft - 100 + 500);
    QVERIFY(c.frame().top >= 1 && c.frame().top <= 500);

    // "Top" when home moves nothing; from afar it brings the chart home.
    const QVector<ChartRect> home = c.elements();
    QTest::mouseClick(v->cmdScroll, Qt::LeftButton);
    QCOMPARE(c.elements(), home);
    // A tenth of 15000 is the 1500 twips the box is expected to sit above its first top.
    v->vScrollPedigree->setValue(15000);
    QCOMPARE(c.box(1).top - boxTop, -1500);
    QTest::mouseClick(v->cmdScroll, Qt::LeftButton);
    QCOMPARE(v->vScrollPedigree->value(), 0);
    QVERIFY(c.frame().top >= 1 && c.frame().top <= 500);
    QCOMPARE(c.box(0).left, homeLeft - 100 + 500);
}

// Compares the median CPU milliseconds of hover moves and list choices, first with one picture and
// then with 5,000 other animals' pictures added. It fails if the second median reaches four times
// the first. It then checks that Max's picture is still found and that a picture added later is
// found when Max is loaded again.
void tst_PedigreeMouse::manyPicturesKeepHoverAndChoiceQuick()
{
    Herd herd;
    // Pictures sit in "my pics" under the data folder. The expected picture_3 and picture values
    // show that the number in brackets picks the field.
    const QString pics = app().dataFolder + QStringLiteral("my pics/");
    QVERIFY(QDir().mkpath(pics));
    // Opening for writing creates an empty file, and the test never reads its content.
    QVERIFY(QFile(pics + QStringLiteral("Max(3).jpg")).open(QIODevice::WriteOnly));
    QTest::qWait(2100); // a folder changed moments ago is listed again at every look
    pedigree* v = herd.show();
    QVERIFY(v);
    // A second result row lets the choices alternate between Star (row 0) and Max (row 1).
    herd.w->searchList->addItem(QStringLiteral("Max"));

    // The median processor time of a move over the boxes and of a choice in the result list, first
    // with the one picture (the floor), then with 5,000 other animals' pictures beside it: those
    // must not be looked through at every move or choice.
    const auto move = [&] {
        // Twenty-one moves alternate between boxes 1 and 2 and vary the x offset from 3 to 5
        // pixels, so every move is a real change. With an odd count, the median is the middle
        // value.
        std::vector<double> moves;
        for (int i = 0; i < 21; ++i)
            moves.push_back(CpuMsOf([&] { QTest::mouseMove(v->chartCanvas, v->boxRect(1 + i % 2).topLeft() + QPoint(3 + i % 3, 3)); }));
        return Median(moves);
    };
    const auto choose = [&] {
        std::vector<double> choices;
        // Eleven clicks alternate between row 1 and row 0, starting with Max. A click that does
        // not make its row's animal current returns -1, which the caller fails on.
        for (int i = 0; i < 11; ++i) {
            QListWidgetItem* item = herd.w->searchList->item(1 - i % 2);
            choices.push_back(CpuMsOf([&] {
                QTest::mouseClick(herd.w->searchList->viewport(), Qt::LeftButton, {},
                                  herd.w->searchList->visualItemRect(item).center());
            }));
            if (app().currentAnimal->name != item->text())
                return -1.0;
        }
        return Median(choices);
    };
    const double moveFloor = move();
    const double choiceFloor = choose();
    // A card is open after the hover loop, which confirms that the moves reached the boxes.
    QTRY_VERIFY(frmPopup::isLoaded() && frmPopup::loaded()->isVisible());
    QVERIFY(choiceFloor >= 0);

    // %1 becomes i padded to four digits with zeros, so 7 gives "Other 0007(0) [side].jpg".
    for (int i = 1; i <= 5000; ++i)
        QVERIFY(QFile(pics + QStringLiteral("Other %1(0) [side].jpg").arg(i, 4, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly));
    QTest::qWait(2100);
    const double moved = move();
    SayTimed("hover move with 5,000 pictures against one", moved, 4 * moveFloor);
    // The limit is four times the floor measured with a single picture.
    QVERIFY2(moved < 4 * moveFloor,
             qPrintable(QStringLiteral("%1 ms a move, %2 ms with one picture").arg(moved).arg(moveFloor)));
    const double chosen = choose();
    SayTimed("choice with 5,000 pictures against one", chosen, 4 * choiceFloor);
    QVERIFY(chosen >= 0);
    QVERIFY2(chosen < 4 * choiceFloor,
             qPrintable(QStringLiteral("%1 ms a choice, %2 ms with one picture").arg(chosen).arg(choiceFloor)));
    // Five thousand other files do not hide Max's own numbered picture.
    QCOMPARE(app().currentAnimal->picture_3, pics + QStringLiteral("Max(3).jpg"));

    // A picture added now is found at the next load.
    QVERIFY(QFile(pics + QStringLiteral("Max(0) [new].jpg")).open(QIODevice::WriteOnly));
    QTest::mouseClick(herd.w->searchList->viewport(), Qt::LeftButton, {},
                      herd.w->searchList->visualItemRect(herd.w->searchList->item(0)).center());
    QTest::mouseClick(herd.w->searchList->viewport(), Qt::LeftButton, {},
                      herd.w->searchList->visualItemRect(herd.w->searchList->item(1)).center());
    QCOMPARE(app().currentAnimal->picture, pics + QStringLiteral("Max(0) [new].jpg"));
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(tst_PedigreeMouse)
#include "tst_pedigreemouse.moc"
