#include "app/UiHooks.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ui/frmNewUser.h"
#include "herd/ui/frmAddShow.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>

// Every name box that brings an animal's record: whatever key a user presses in it, the name it
// shows and the record the window holds are the same animal's.

namespace {

void unloadWindows()
{
    frmAddSold::unload();
    frmAddShow::unload();
    frmAdd::unload();
    frmNewUser::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Ash, Bella and Rex, each of a colour of its own, Bella shown in the main window.
struct MainHerd {
    MainHerd()
    {
        NewDataFile(QStringLiteral("Keys"));
        CompleteSetup();
        unloadWindows();
        UseRabbitSettings();
        AddStockAnimal("Ash", "male", {{"colour", "Agouti"}, {"breed", "Lop"}});
        AddStockAnimal("Bella", "female", {{"colour", "Black"}, {"breed", "Rex"}, {"dob", "2025-03-01"}});
        AddStockAnimal("Rex", "male", {{"colour", "Castor"}, {"breed", "Lop"}, {"dob", "2024-06-01"}});
        window = frmTree::instance();
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not shown");
        PickInResultList(window, QStringLiteral("Bella"));
        env.prompt().shown.clear();
    }
    ~MainHerd() { unloadWindows(); }
    TestEnv env;
    frmTree* window = nullptr;
};

// The animal whose details fill the sale editor, by their colour.
QString animalOfColour(const QString& colour)
{
    const QStringList names =
        ColumnValues(QStringLiteral("SELECT name FROM tree WHERE colour = '%1'").arg(colour));
    return names.size() == 1 ? names.first() : QStringLiteral("(colour %1)").arg(colour);
}

struct NameBox {
    const char* name;
    // Opens the window with Bella picked from its list (the list has dropped once); its name box.
    std::function<QComboBox*()> open;
    // The animal whose record the window holds now.
    std::function<QString()> record;
};

void pickFromList(QComboBox* box, const QString& name)
{
    box->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(box->view()->isVisible());
    const int i = box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    QVERIFY2(i >= 0, qPrintable(name));
    box->view()->setCurrentIndex(box->model()->index(i, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
}

const QList<NameBox>& nameBoxes()
{
    static const QList<NameBox> list{
        {"animal editor",
         [] {
             ShowEditCurrentRecord();
             frmAdd* w = frmAdd::loaded();
             pickFromList(w->searchList, QStringLiteral("Bella"));
             return w->searchList;
         },
         [] { return frmAdd::loaded()->oldName; }},
        {"sale editor",
         [] {
             frmAddSold* w = ShowSaleEditor();
             pickFromList(w->searchList, QStringLiteral("Bella"));
             return w->searchList;
         },
         [] { return animalOfColour(frmAddSold::loaded()->cboColour->currentText()); }},
        {"show editor",
         [] {
             frmAddShow* w = frmAddShow::instance();
             w->show();
             pickFromList(w->searchList, QStringLiteral("Bella"));
             return w->searchList;
         },
         [] { return app().currentAnimal ? app().currentAnimal->name : QString(); }},
    };
    return list;
}

enum class Press { Down, Up, PageDown, End, TypeAhead, TypeAheadInList, Wheel };

} // namespace

class tst_NameBoxKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void nameAndRecordStayTogether_data();
    void nameAndRecordStayTogether();

private:
    QTemporaryDir m_settings;
};

void tst_NameBoxKeys::nameAndRecordStayTogether_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("picked"); // the animal the keys then pick with Enter, "" for none
    const struct {
        const char* name;
        Press press;
        const char* picked;
    } presses[] = {{"Down", Press::Down, "Rex"},
                   {"Up", Press::Up, "Ash"},
                   {"Page Down", Press::PageDown, "Rex"},
                   {"End", Press::End, ""},
                   {"type-ahead", Press::TypeAhead, ""},
                   {"type-ahead in the list", Press::TypeAheadInList, "Rex"},
                   {"wheel", Press::Wheel, ""}};
    for (int b = 0; b < nameBoxes().size(); ++b)
        for (const auto& p : presses)
            QTest::addRow("%s, %s", nameBoxes()[b].name, p.name) << b << int(p.press) << QString::fromLatin1(p.picked);
}

void tst_NameBoxKeys::nameAndRecordStayTogether()
{
    QFETCH(int, box);
    QFETCH(int, press);
    QFETCH(QString, picked);
    MainHerd herd;
    const NameBox& nameBox = nameBoxes()[box];
    QComboBox* combo = nameBox.open();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Bella"));
    QCOMPARE(nameBox.record(), QStringLiteral("Bella"));
    // The offscreen platform hands activation to the main window as the list closes over a window
    // that stands above it (a window manager gives it back to the window of the list).
    combo->window()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), combo->window());
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());

    // The closed box: no key and no turn of the wheel shows another animal's name over the record.
    switch (Press(press)) {
    case Press::Down:
        QTest::keyClick(combo, Qt::Key_Down);
        break;
    case Press::Up:
        QTest::keyClick(combo, Qt::Key_Up);
        break;
    case Press::PageDown:
        QTest::keyClick(combo, Qt::Key_PageDown);
        break;
    case Press::End:
        QTest::keyClick(combo, Qt::Key_End);
        break;
    case Press::TypeAhead:
        // The first letters of another animal's name stay what was typed.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, QStringLiteral("Re"));
        QCOMPARE(combo->currentText(), QStringLiteral("Re"));
        QTest::keyClick(combo, Qt::Key_Tab);
        QCOMPARE(combo->currentText(), QStringLiteral("Re"));
        QCOMPARE(nameBox.record(), QStringLiteral("Bella"));
        return;
    case Press::TypeAheadInList:
        QTest::keyClick(combo, Qt::Key_F4);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_R);
        break;
    case Press::Wheel: {
        const QPoint at = combo->rect().center();
        QWheelEvent wheel(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        break;
    }
    }
    QCOMPARE(combo->currentText(), QStringLiteral("Bella"));
    QCOMPARE(nameBox.record(), QStringLiteral("Bella"));
    if (picked.isEmpty()) {
        QVERIFY(!combo->view()->isVisible());
        return;
    }

    // The keys opened the list on the name shown and moved through it: Enter picks that animal,
    // and its record comes with it.
    QVERIFY(combo->view()->isVisible());
    if (Press(press) != Press::TypeAheadInList) {
        QCOMPARE(combo->view()->currentIndex().data().toString(), QStringLiteral("Bella"));
        QTest::keyClick(combo->view(), Press(press) == Press::Up ? Qt::Key_Up : Qt::Key_Down);
    }
    QCOMPARE(combo->currentText(), QStringLiteral("Bella"));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentText(), picked);
    QCOMPARE(nameBox.record(), picked);
}

QTEST_MAIN(tst_NameBoxKeys)
#include "tst_nameboxkeys.moc"
