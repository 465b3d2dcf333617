/*
 * UI tests of the Family Tree tab in the main window. Herd makes a fresh data file, closes any
 * open main window, and installs a user plus three animals: Star with sire Max and dam Mia.
 * window() fetches the main window, adds Star to the search list, switches to the Family Tree tab
 * and then selects Star. Herd's destructor clears the print-designer hook and unloads the windows,
 * so each test starts clean. The tests cover the default five-generation chart, switching depth
 * with details on, the print button following the preview command, what the screen shows after
 * depth switches, and long subject details staying inside their frame.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"
#include "core/Database.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

void unloadWindows()
{
    // Unloaded windows are deleted later; sending the deferred deletes now removes them before the
    // next instance() call.
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A herd where Star has a sire and a dam with details; the main window on the Family Tree page.
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Tree"));
        // Runs before the user and animals are set, so no window from an earlier test remains when
        // this herd's window is built.
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Father = QStringLiteral("Sire");
        user->Mother = QStringLiteral("Dam");
        app().currentUser = user;
        AddAnimal(QStringLiteral("Star"), {{"ps", "Max"}, {"pd", "Mia"}, {"sex", "female"}});
        AddAnimal(QStringLiteral("Max"), {{"sex", "male"}, {"colour", "Black"}});
        AddAnimal(QStringLiteral("Mia"), {{"sex", "female"}, {"colour", "White"}});
    }
    ~Herd()
    {
        // printButtonFollowsPreviewCommand sets this hook to a lambda capturing a local list;
        // clearing it keeps later code from calling into that dead capture.
        mainCommandHooks().showPrintDesigner = nullptr;
        unloadWindows();
    }
    frmTree* window()
    {
        frmTree* w = frmTree::instance();
        w->searchList->addItem(QStringLiteral("Star"));
        // The tab is switched first and row 0 selected after, so the selection changes while the
        // Family Tree page is current.
        w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Family Tree")));
        w->searchList->setCurrentRow(0);
        return w;
    }
    // Members are built before the constructor body runs, so the environment exists when
    // NewDataFile is called; it is destroyed only after the destructor body has unloaded the
    // windows.
    TestEnv env;
};

} // namespace

class tst_FamilyTreePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void startsWithFiveGenerationsAndCards();
    void sevenThenDetailsKeepsSeven();
    void printButtonFollowsPreviewCommand();
    void switchingDepthLeavesNoOldChart();
    void subjectDetailsStayInTheirFrame_data();
    void subjectDetailsStayInTheirFrame();

private:
    QTemporaryDir m_settings;
};

void tst_FamilyTreePage::startsWithFiveGenerationsAndCards()
{
    Herd herd;
    frmTree* w = herd.window();
    FamilyTreePage* page = w->fmeTree;
    QVERIFY(page->isVisibleTo(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Star - Family tree"));
    QVERIFY(page->optGen[4]->isChecked());
    QVERIFY(!page->chkShowDetails->isChecked());
    QCOMPARE(page->lblHelpMe->text(), QStringLiteral("Mouse over to view details. Double-click to edit or add parents."));
    pedigree* v = page->pedigree1;
    // bracket(0).top marks the depth drawn: 2050 at five generations and 7295 at seven, as the
    // other tests show.
    QCOMPARE(v->chart().bracket(0).top, 2050); // five generations
    // The explore pad is hidden at five generations and shown at seven.
    QVERIFY(v->imgExplore->isHidden());
    QCOMPARE(v->boxText(1).trimmed(), QStringLiteral("Max")); // names only: hover cards are on
    QCOMPARE(v->boxTag(2), QStringLiteral("Mia"));
    // The chart is stretched to the width of the main info frame.
    QCOMPARE(v->width(), w->fmeMainInfo->width());
}

void tst_FamilyTreePage::sevenThenDetailsKeepsSeven()
{
    Herd herd;
    frmTree* w = herd.window();
    FamilyTreePage* page = w->fmeTree;
    pedigree* v = page->pedigree1;

    QTest::mouseClick(page->optGen[7], Qt::LeftButton);
    QVERIFY(page->optGen[7]->isChecked() && !page->optGen[4]->isChecked());
    QCOMPARE(v->chart().bracket(0).top, 7295);
    QVERIFY(!v->imgExplore->isHidden());

    // Turning details on must keep seven generations rather than falling back to the default
    // depth.
    page->chkShowDetails->click();
    QVERIFY(page->optGen[7]->isChecked());
    QCOMPARE(v->chart().bracket(0).top, 7295);
    QVERIFY2(v->boxText(1).startsWith(QStringLiteral("Sire:  Max")), qPrintable(v->boxText(1)));
    QVERIFY(v->boxText(2).contains(QStringLiteral("Colour: White")));

    QTest::mouseClick(page->optGen[4], Qt::LeftButton);
    QCOMPARE(v->chart().bracket(0).top, 2050);
    // Going back to four generations keeps the details on; Max's colour now shows in box 1.
    QVERIFY(v->boxText(1).contains(QStringLiteral("Colour: Black"))); // details stay on
}

void tst_FamilyTreePage::printButtonFollowsPreviewCommand()
{
    Herd herd;
    frmTree* w = herd.window();
    QToolButton* print = w->fmeTree->cmdPrintTree;
    QCOMPARE(print->toolTip(), QStringLiteral("Print Pedigree"));
    // With no print-designer hook, the button is disabled along with the command.
    QVERIFY(!print->isEnabled()); // no print designer yet: the command is off too

    QStringList calls;
    mainCommandHooks().showPrintDesigner = [&] { calls << app().currentAnimal->name; };
    // Setting the hook alone is not enough; EnableCommands must run again before the button
    // enables.
    w->EnableCommands();
    QVERIFY(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(calls, QStringList{"Star"});
    // With an animal chosen, the click reaches the hook and no prompt is shown.
    QVERIFY(herd.env.prompt().shown.isEmpty());

    // No animal chosen: the preview command's own message.
    w->searchList->clearSelection();
    w->searchList->setCurrentRow(-1);
    // An empty Animal becomes current, so the preview command shows its message instead of calling
    // the hook, and the call count stays at 1.
    app().currentAnimal = std::make_shared<Animal>();
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"No Name|You must choose a name first before you can view a print preview."});
}

// What the window shows after each switch (its backing store) is the new chart alone, the same as
// the page painted afresh; the first chart was drawn before the page was ever shown.
void tst_FamilyTreePage::switchingDepthLeavesNoOldChart()
{
    Herd herd;
    // Max and Mia are given parents, so the charts have grandparents to draw and a stale chart
    // would differ visibly.
    for (const char* name : {"Max", "Mia"})
        app().dbMain->exec(QStringLiteral("UPDATE tree SET ps = ?, pd = ? WHERE name = ?"),
                           {QStringLiteral("%1 Sire").arg(QLatin1String(name)),
                            QStringLiteral("%1 Dam").arg(QLatin1String(name)), QString::fromLatin1(name)});
    for (const char* name : {"Max Sire", "Max Dam", "Mia Sire", "Mia Dam"})
        AddAnimal(QString::fromLatin1(name), {{"sex", "female"}});
    // The window stands on the home page first; the user picks the animal, then the Family Tree.
    frmTree* w = frmTree::instance();
    w->resize(1024, 768);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->searchList->addItem(QStringLiteral("Star"));
    w->searchList->setCurrentRow(0);
    // The short waits let queued updates run between steps, as they would for a user.
    QTest::qWait(50);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Family Tree")));
    QTest::qWait(50);
    FamilyTreePage* page = w->fmeTree;
    pedigree* v = page->pedigree1;
    const auto shown = [&] {
        QCoreApplication::processEvents();
        // The chart's part of the window, left of the search pane's handle.
        const QRect area = QRect(v->mapTo(w, QPoint()), v->size()) & w->rect().adjusted(0, 0, -60, 0);
        // now is the screen's copy of the window (its backing store); fresh is the same area
        // painted anew by grab, and the two must match.
        QImage now = w->screen()->grabWindow(w->winId()).toImage().copy(area).convertToFormat(QImage::Format_RGB32);
        QImage fresh = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        // The scroll pad's frame edge is drawn a little differently when grabbed: left out.
        const QRect pad = v->imgExplore->geometry().adjusted(-2, -2, 2, 2).translated(v->mapTo(w, QPoint()) - area.topLeft());
        for (QImage* image : {&now, &fresh})
            QPainter(image).fillRect(pad, Qt::black);
        return now == fresh;
    };
    QVERIFY(shown());
    // Alternating 7 and 4 twice checks that each switch, in both directions, replaces the chart
    // cleanly.
    for (int depth : {7, 4, 7, 4}) {
        QTest::mouseClick(page->optGen[depth], Qt::LeftButton);
        QVERIFY2(shown(), qPrintable(QStringLiteral("after switching to %1").arg(depth)));
    }
}

void tst_FamilyTreePage::subjectDetailsStayInTheirFrame_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::newRow("4, words longer than the box")
        << 4 << QStringLiteral("GlenmorangieStrathspeyValleySupremeChampion Thistle Oak")
        << QStringLiteral("UK2024ABCDEFGHIJ0001234567XYZ");
    QTest::newRow("7, words longer than the box")
        << 7 << QStringLiteral("GlenmorangieStrathspeyValleySupremeChampion Thistle Oak")
        << QStringLiteral("UK2024ABCDEFGHIJ0001234567XYZ");
    QTest::newRow("4, other scripts") << 4 << QStringLiteral("Богданівна-Ярославівна-Оксанівна 山田花子の桜ウサギの王様")
                                      << QStringLiteral("UK-2024-1234");
}

// The subject's details at 1024 x 768 with long values: the text lies inside the panel's border, and
// no word of it is wider than the text's place (where the label would cut it at the edge).
void tst_FamilyTreePage::subjectDetailsStayInTheirFrame()
{
    QFETCH(int, depth);
    QFETCH(QString, name);
    QFETCH(QString, tag);
    Herd herd;
    AddAnimal(name, {{"sex", "male"}, {"ps", "Max"}, {"pd", "Mia"}, {"owner", -1}, {"dob", "2024-03-01"}, {"tag", tag},
                     {"breed", QStringLiteral("Netherland Dwarf Standard Improved Bloodline")},
                     {"colour", QStringLiteral("Black Otter with Silver Ticking and White Belly")}});
    frmTree* w = frmTree::instance();
    QVERIFY(ShowOnSmallScreenAndPick(w, name));
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Family Tree")));
    FamilyTreePage* page = w->fmeTree;
    if (depth == 7)
        QTest::mouseClick(page->optGen[7], Qt::LeftButton);
    pedigree* v = page->pedigree1;
    QLabel* text = v->lblCavy0;
    // Waits until the label is visible and shows at least the first six characters of the tag.
    QTRY_VERIFY(text->isVisible() && text->text().contains(tag.left(6)));

    constexpr int border = 5; // the panel's highlighted edge
    // The panel is shrunk by the border on each side, so the text must also clear the highlighted
    // edge.
    const QRect panel = v->shpSubjectAnimal->geometry().adjusted(border, border, -border, -border);
    QVERIFY2(panel.contains(text->geometry()),
             qPrintable(QStringLiteral("text at %1,%2 %3x%4 in a panel to x %5, y %6")
                            .arg(text->x()).arg(text->y()).arg(text->width()).arg(text->height())
                            .arg(panel.right()).arg(panel.bottom())));
    const QFontMetrics metrics(text->font());
    const int room = text->contentsRect().width();
    // Splits at spaces and zero-width spaces, where the label may break; each piece must fit the
    // label's content width, or it would be cut.
    static const QRegularExpression breaks(QStringLiteral("[\\s\\x{200B}]+"));
    for (const QString& word : text->text().split(breaks, Qt::SkipEmptyParts))
        QVERIFY2(metrics.horizontalAdvance(word) <= room,
                 qPrintable(QStringLiteral("\"%1\" is %2 px in %3").arg(word).arg(metrics.horizontalAdvance(word)).arg(room)));
    // The label is at least as tall as its wrapped text needs at its current width, so no line is
    // lost at the bottom.
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
}

QTEST_MAIN(tst_FamilyTreePage)
#include "tst_familytreepage.moc"
