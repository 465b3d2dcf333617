#include "app/UiHooks.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/DescendantsPage.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/frmCage.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

namespace {

QString offspring(int n)
{
    return QStringLiteral("2026-12-3 Hilltop Thistle_Hilltop Oak Male(%1)").arg(n);
}

void unloadWindows()
{
    frmCage::unload();
    frmList::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The tool tip the list shows with the pointer resting on a cell.
QString toolTipAt(QAbstractItemView* view, const QModelIndex& index)
{
    QToolTip::hideText();
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The name cells of the first rows, as the list cuts them at the width it gives them.
QStringList shownTexts(QAbstractItemView* view, int column, int rows)
{
    QStringList out;
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = view->model()->index(r, column);
        const int width = view->visualRect(index).width() - 8;
        out << view->fontMetrics().elidedText(index.data().toString(), view->textElideMode(), width);
    }
    return out;
}

using Opener = std::function<QAbstractItemView*(int& column)>;

} // namespace

Q_DECLARE_METATYPE(Opener)

class tst_LongNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void cleanup() { unloadWindows(); }
    void litterMatesStayApart_data();
    void litterMatesStayApart();

private:
    QTemporaryDir m_settings;
};

// Six litter mates whose names differ only at the end: each list that shows names keeps the ends
// apart when it cuts them, and shows the whole name as the tool tip of a cut one.
void tst_LongNames::litterMatesStayApart_data()
{
    QTest::addColumn<Opener>("open");
    // A report-style list of a window: rows put in as its fill does, the name column narrowed.
    const auto treeRows = [](QTreeWidget* list, int column) {
        list->clear();
        list->setColumnCount(std::max(list->columnCount(), column + 1));
        for (int n = 1; n <= 6; ++n) {
            auto* item = new QTreeWidgetItem(list);
            item->setText(column, offspring(n));
        }
        list->setColumnWidth(column, 140);
        return list;
    };
    QTest::newRow("Births") << Opener([treeRows](int& column) -> QAbstractItemView* {
        frmTree* w = ShowRecordPage(QStringLiteral("Births"), {QStringLiteral("Thistle")});
        column = 2;
        return w ? treeRows(w->fmeLitters->lstLitters, column) : nullptr;
    });
    QTest::newRow("printable list") << Opener([](int& column) -> QAbstractItemView* {
        frmTree* main = frmTree::instance();
        main->show();
        QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
        frmList* w = frmList::loaded();
        if (!w)
            return nullptr;
        column = 1; // Name
        w->lstPrint->setColumnWidth(column, 140); // the user narrows the name column
        return w->lstPrint;
    });
    QTest::newRow("cage list") << Opener([](int& column) -> QAbstractItemView* {
        frmCage* w = frmCage::instance();
        w->show();
        column = 0;
        w->lstCage->clear();
        for (int n = 1; n <= 6; ++n)
            w->lstCage->addItem(QStringLiteral("C1   ") + offspring(n));
        w->lstCage->setFixedWidth(160);
        return w->lstCage;
    });
    QTest::newRow("Descendants") << Opener([](int& column) -> QAbstractItemView* {
        column = 0;
        auto animal = std::make_shared<Animal>();
        if (!animal->SetCurrentAnimal(QStringLiteral("Thistle")))
            return nullptr;
        app().currentAnimal = animal;
        frmTree* w = ShowRecordPage(QStringLiteral("Descendants"), {QStringLiteral("Thistle")});
        return w ? w->fmeDescendants->lstDescendants[1] : nullptr;
    });
}

void tst_LongNames::litterMatesStayApart()
{
    QFETCH(Opener, open);
    TestEnv env;
    NewDataFile(QStringLiteral("Hilltop"));
    unloadWindows();
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    app().currentUser = user;
    // Thistle's litter of six, current stock.
    AddAnimal(QStringLiteral("Thistle"), {{"sex", "female"}, {"owner", -1}});
    for (int n = 1; n <= 6; ++n)
        AddAnimal(offspring(n), {{"sex", "male"}, {"pd", "Thistle"}, {"owner", -1}, {"sold", 0}, {"deceased", 0}});
    int column = 0;
    QAbstractItemView* view = open(column);
    QVERIFY(view && view->isVisible());
    QVERIFY(view->model()->rowCount() >= 6);
    const QStringList shown = shownTexts(view, column, 6);
    QVERIFY2(shown.first() != view->model()->index(0, column).data().toString(), "the name is not cut");
    QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), 6);
    for (int r = 0; r < 6; ++r)
        QVERIFY2(shown[r].contains(QStringLiteral("Male(%1)").arg(r + 1)), qPrintable(shown[r]));
    const QModelIndex third = view->model()->index(2, column);
    QVERIFY(toolTipAt(view, third).contains(offspring(3)));
}

QTEST_MAIN(tst_LongNames)
#include "tst_longnames.moc"
