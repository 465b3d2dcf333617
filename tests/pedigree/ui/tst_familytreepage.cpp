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
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

void unloadWindows()
{
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A herd where Star has a sire and a dam with details; the main window on the Family Tree page.
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Tree"));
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
        mainCommandHooks().showPrintDesigner = nullptr;
        unloadWindows();
    }
    frmTree* window()
    {
        frmTree* w = frmTree::instance();
        w->searchList->addItem(QStringLiteral("Star"));
        w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Family Tree")));
        w->searchList->setCurrentRow(0);
        return w;
    }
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
    QCOMPARE(v->chart().bracket(0).top, 2050); // five generations
    QVERIFY(v->imgExplore->isHidden());
    QCOMPARE(v->boxText(1).trimmed(), QStringLiteral("Max")); // names only: hover cards are on
    QCOMPARE(v->boxTag(2), QStringLiteral("Mia"));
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

    page->chkShowDetails->click();
    QVERIFY(page->optGen[7]->isChecked());
    QCOMPARE(v->chart().bracket(0).top, 7295);
    QVERIFY2(v->boxText(1).startsWith(QStringLiteral("Sire:  Max")), qPrintable(v->boxText(1)));
    QVERIFY(v->boxText(2).contains(QStringLiteral("Colour: White")));

    QTest::mouseClick(page->optGen[4], Qt::LeftButton);
    QCOMPARE(v->chart().bracket(0).top, 2050);
    QVERIFY(v->boxText(1).contains(QStringLiteral("Colour: Black"))); // details stay on
}

void tst_FamilyTreePage::printButtonFollowsPreviewCommand()
{
    Herd herd;
    frmTree* w = herd.window();
    QToolButton* print = w->fmeTree->cmdPrintTree;
    QCOMPARE(print->toolTip(), QStringLiteral("Print Pedigree"));
    QVERIFY(!print->isEnabled()); // no print designer yet: the command is off too

    QStringList calls;
    mainCommandHooks().showPrintDesigner = [&] { calls << app().currentAnimal->name; };
    w->EnableCommands();
    QVERIFY(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(calls, QStringList{"Star"});
    QVERIFY(herd.env.prompt().shown.isEmpty());

    // No animal chosen: the preview command's own message.
    w->searchList->clearSelection();
    w->searchList->setCurrentRow(-1);
    app().currentAnimal = std::make_shared<Animal>();
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"No Name|You must choose a name first before you can view a print preview."});
}

QTEST_MAIN(tst_FamilyTreePage)
#include "tst_familytreepage.moc"
