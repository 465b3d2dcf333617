/*
 * Tests for the cage list window: each test builds a fresh herd book with a rabbit-keeper user,
 * adds animals, opens the list with ShowCageList and checks its rows, the hidden list of record
 * ids kept in step with them, the total and the order options. Herd clears any loaded windows on
 * construction and again on destruction, so every test starts and ends with none open. Selecting a
 * row closes the list and opens the record editor in edit mode on that animal.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmCage.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

void unloadWindows()
{
    frmCage::unload();
    frmAdd::unload();
    frmTree::unload();
    // Runs queued deferred deletions now, so anything deleted later during unloading is gone
    // before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Copies each row's text in order, so a whole list is checked with one comparison.
QStringList lines(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

struct Herd {
    Herd()
    {
        // A fresh data file first, then unloading, so no window keeps rows from the previous
        // test's file.
        NewDataFile(QStringLiteral("Cages"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        // The prefixes are titles dropped from shown names: "Ch Bramble" is listed as "Bramble"
        // below.
        user->Prefix = QStringLiteral("Ch,GC");
        app().currentUser = user;
    }
    ~Herd() { unloadWindows(); }
    TestEnv env;
};

} // namespace

class tst_frmCage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Settings go to a temporary folder, keeping the user's own settings untouched.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void emptyHerd();
    void ordersAndLines();
    void clickOpensEditor();

private:
    QTemporaryDir m_settings;
};

void tst_frmCage::emptyHerd()
{
    Herd herd;
    ShowCageList();
    frmCage* w = frmCage::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Cage / Tag Numbers"));
    QVERIFY(w->optOrder[0]->isChecked());
    QCOMPARE(w->lstCage->count(), 0);
    QCOMPARE(w->lblTotal->text(), QStringLiteral("Total: 0"));
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_frmCage::ordersAndLines()
{
    Herd herd;
    const qint64 bramble = AddAnimal(QStringLiteral("Ch Bramble"), {{"cage", "04"}, {"tag", "1123"}});
    const qint64 ash = AddAnimal(QStringLiteral("Ash"), {{"cage", "01"}});
    const qint64 loose = AddAnimal(QStringLiteral("Loose"), {{"tag", "T9"}});
    ShowCageList();
    frmCage* w = frmCage::loaded();

    // The default order lists only caged animals, cage then name, with the tag in parentheses;
    // Loose has no cage, so the total is 2.
    QCOMPARE(lines(w->lstCage), (QStringList{"01\tAsh", "04\tBramble  (1123)"}));
    QCOMPARE(lines(w->lstID), (QStringList{QString::number(ash), QString::number(bramble)}));
    QCOMPARE(w->lblTotal->text(), QStringLiteral("Total: 2"));
    QVERIFY(!w->lstID->isVisibleTo(w));

    // Checking an option refills the list at once; this one also lists Loose with an empty cage
    // column.
    w->optOrder[2]->setChecked(true);
    QCOMPARE(lines(w->lstCage), (QStringList{"04\tBramble  (1123)", "01\tAsh", "\tLoose  (T9)"}));
    QCOMPARE(lines(w->lstID).last(), QString::number(loose));
    QCOMPARE(w->lblTotal->text(), QStringLiteral("Total: 3"));
    // Only tagged animals here: Ash, untagged, drops out.
    w->optOrder[1]->setChecked(true);
    QCOMPARE(lines(w->lstCage), (QStringList{"04\tBramble  (1123)", "\tLoose  (T9)"}));
    w->optOrder[3]->setChecked(true);
    QCOMPARE(lines(w->lstCage), (QStringList{"01\tAsh", "04\tBramble  (1123)"}));
    QVERIFY(!frmAdd::isLoaded()); // refilling opens nothing
}

void tst_frmCage::clickOpensEditor()
{
    Herd herd;
    AddAnimal(QStringLiteral("Ash"), {{"cage", "01"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("O$Hara"), {{"cage", "02"}, {"sex", "female"}, {"breed", "Lop"}});
    // The current animal is Ash, so the editor showing O'Hara proves the clicked row, not the
    // current record, was loaded.
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Ash"));
    ShowCageList();
    frmCage* w = frmCage::loaded();

    // Row 1 is O$Hara in cage 02; the editor shows the name with an apostrophe.
    w->lstCage->setCurrentRow(1);
    QVERIFY(!frmCage::isLoaded());
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor && editor->isVisible());
    QVERIFY(app().editMode);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Record"));
    QVERIFY(editor->cmdDelete->isVisibleTo(editor));
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("O'Hara"));
    QCOMPARE(editor->oldName, QStringLiteral("O'Hara"));
    QCOMPARE(editor->cboBreed->currentText(), QStringLiteral("Lop"));
    QCOMPARE(editor->txtCage->text(), QStringLiteral("02"));
}

QTEST_MAIN(tst_frmCage)
#include "tst_frmcage.moc"
