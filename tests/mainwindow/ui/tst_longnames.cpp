#include "app/UiHooks.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/DescendantsPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "exchange/ui/frmImport.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/ShowsPage.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/HealthPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/mdiWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyleOptionTitleBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

namespace {

// Long enough to be cut in the main window's result list at 1024 x 768.
QString offspring(int n)
{
    return QStringLiteral("2026-12-3 Hilltop Thistle_Hilltop Oak Glenmorangie Strawberry Roan Male(%1)").arg(n);
}

void unloadWindows()
{
    frmImport::unload();
    frmAdd::unload();
    frmVaccination::unload();
    mdiWeight::unload();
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

// The cells of the column that hold a litter mate's name, top row first.
QModelIndexList litterCells(const QAbstractItemView* view, int column)
{
    QModelIndexList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = view->model()->index(r, column);
        if (index.data().toString().contains(QLatin1String("2026-12-3 Hilltop")))
            out << index;
    }
    return out;
}

// A cell's text as the list cuts it at the width it gives the cell, less what runs past the
// list's right edge, out of sight.
QString shownText(const QAbstractItemView* view, const QModelIndex& index)
{
    const QRect cell = view->visualRect(index);
    const QFontMetrics metrics = view->fontMetrics();
    QString shown = metrics.elidedText(index.data().toString(), view->textElideMode(), cell.width() - 8);
    const int room = view->viewport()->width() - cell.left() - 4;
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room)
        shown.chop(1);
    return shown;
}

// The main window as large as a 1024 x 768 screen lets it be, its search pane open.
frmTree* mainWindowOnSmallScreen()
{
    frmTree* w = frmTree::instance();
    w->show();
    w->resize(QSize(1024, 768) - QSize(8, 60));
    // Generous waits: a sanitized run on a busy machine takes seconds to show the window.
    if (!QTest::qWaitForWindowActive(w, 30000))
        return nullptr;
    w->ShowSearch();
    if (!QTest::qWaitFor([w] { return w->searchPaneState() == SearchPane::State::Open; }, 30000))
        return nullptr;
    return w;
}

// The user lists the herd's current stock, the litter among it: "Status", "My Current Stock", Enter.
frmTree* searchForLitter()
{
    frmTree* w = mainWindowOnSmallScreen();
    if (!w)
        return nullptr;
    w->cboSearch->setEditText(QStringLiteral("Status"));
    TypeInto(w->cboBreed, QStringLiteral("My Current Stock"));
    QTest::keyClick(w->cboBreed->lineEdit(), Qt::Key_Return);
    return w;
}

// The list a box drops down when the user clicks its arrow.
QAbstractItemView* dropDown(QComboBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    return box->view();
}

using Opener = std::function<QAbstractItemView*(int& column, const QString& herdFile)>;

// A caption as the user sees it: its pixels, its text, and the tool tip the pointer resting on it shows.
struct SeenCaption {
    QImage pixels;
    QString text;
    QString toolTip;
};
// The caption that names litter mate n (1 to 6), shown the way a user gets there.
using CaptionOf = std::function<SeenCaption(int n)>;

SeenCaption seen(QWidget* control)
{
    if (!control || !control->isVisible())
        return {};
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    return {control->grab().toImage(), text, control->toolTip()};
}

// The main window on a small screen, showing that tab's page for litter mate n.
frmTree* pageFor(const QString& tab, int n)
{
    frmTree* w = ShowRecordPage(tab, {offspring(n)});
    if (w)
        w->resize(QSize(1024, 768) - QSize(8, 60));
    return w;
}

// The title bar of a graph window inside the weight graphs, with the tool tip over its title.
SeenCaption titleBar(QMdiSubWindow* sub)
{
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    const QPoint at(sub->width() / 3, height / 2);
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, sub->mapToGlobal(at));
    QCoreApplication::sendEvent(sub, &help);
    return {sub->grab(QRect(0, 0, sub->width(), height)).toImage(), sub->windowTitle(),
            QToolTip::isVisible() ? QToolTip::text() : QString()};
}

} // namespace

Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(CaptionOf)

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
    void litterMatesCaptionsStayApart_data();
    void litterMatesCaptionsStayApart();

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
    QTest::newRow("Births") << Opener([treeRows](int& column, const QString&) -> QAbstractItemView* {
        frmTree* w = ShowRecordPage(QStringLiteral("Births"), {QStringLiteral("Thistle")});
        column = 2;
        return w ? treeRows(w->fmeLitters->lstLitters, column) : nullptr;
    });
    QTest::newRow("printable list") << Opener([](int& column, const QString&) -> QAbstractItemView* {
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
    QTest::newRow("cage list") << Opener([](int& column, const QString&) -> QAbstractItemView* {
        frmCage* w = frmCage::instance();
        w->show();
        column = 0;
        w->lstCage->clear();
        for (int n = 1; n <= 6; ++n)
            w->lstCage->addItem(QStringLiteral("C1   ") + offspring(n));
        w->lstCage->setFixedWidth(160);
        return w->lstCage;
    });
    QTest::newRow("Descendants") << Opener([](int& column, const QString&) -> QAbstractItemView* {
        column = 0;
        auto animal = std::make_shared<Animal>();
        if (!animal->SetCurrentAnimal(QStringLiteral("Thistle")))
            return nullptr;
        app().currentAnimal = animal;
        frmTree* w = ShowRecordPage(QStringLiteral("Descendants"), {QStringLiteral("Thistle")});
        return w ? w->fmeDescendants->lstDescendants[1] : nullptr;
    });
    QTest::newRow("result list") << Opener([](int& column, const QString&) -> QAbstractItemView* {
        column = 0;
        frmTree* w = searchForLitter();
        return w ? w->searchList : nullptr;
    });
    QTest::newRow("recent list") << Opener([](int& column, const QString&) -> QAbstractItemView* {
        column = 0;
        frmTree* w = searchForLitter();
        if (!w || w->searchList->count() != 6)
            return nullptr;
        for (int r = 0; r < 6; ++r) // the user looks at each in turn
            QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {},
                              w->searchList->visualItemRect(w->searchList->item(r)).center());
        QTest::mouseClick(w->lblRecent, Qt::LeftButton);
        return w->lstRecent;
    });
    QTest::newRow("treatment editor") << Opener([](int& column, const QString&) -> QAbstractItemView* {
        column = 0;
        frmTree* w = ShowRecordPage(QStringLiteral("Health"), {QStringLiteral("Thistle")});
        if (!w)
            return nullptr;
        QTest::mouseClick(w->fmeHealth->cmdAddVaccination, Qt::LeftButton);
        frmVaccination* editor = frmVaccination::loaded();
        return editor ? editor->searchList : nullptr;
    });
    QTest::newRow("search value box") << Opener([](int& column, const QString&) -> QAbstractItemView* {
        column = 0;
        frmTree* w = mainWindowOnSmallScreen();
        if (!w)
            return nullptr;
        w->cboSearch->setEditText(QStringLiteral("Name"));
        return dropDown(w->cboBreed);
    });
    QTest::newRow("editor's sire box") << Opener([](int& column, const QString&) -> QAbstractItemView* {
        column = 0;
        ShowAddRecord();
        frmAdd* w = frmAdd::loaded();
        return w ? dropDown(w->cboFather) : nullptr;
    });
    QTest::newRow("import list") << Opener([](int& column, const QString& herdFile) -> QAbstractItemView* {
        column = 0;
        // The litter's herd is another breeder's file, imported into a herd of one's own.
        NewDataFile(QStringLiteral("Home"));
        CompleteSetup();
        ScriptedFileChooser& chooser = ScriptedFileChooser::install();
        frmImport* w = frmImport::instance();
        w->show();
        chooser.answer(herdFile);
        QTest::mouseClick(w->cmdOpen, Qt::LeftButton);
        return w->lstImport;
    });
}

void tst_LongNames::litterMatesStayApart()
{
    QFETCH(Opener, open);
    TestEnv env;
    const QString herdFile = NewDataFile(QStringLiteral("Hilltop"));
    unloadWindows();
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    app().currentUser = user;
    // Thistle's litter of six, current stock.
    AddAnimal(QStringLiteral("Thistle"), {{"sex", "female"}, {"owner", -1}});
    for (int n = 1; n <= 6; ++n)
        AddAnimal(offspring(n), {{"sex", "male"}, {"pd", "Thistle"}, {"owner", -1}, {"sold", 0}, {"deceased", 0}});
    int column = 0;
    QAbstractItemView* view = open(column, herdFile);
    QVERIFY(view && view->isVisible());
    const QModelIndexList litter = litterCells(view, column);
    QCOMPARE(litter.size(), 6);
    QSet<QString> distinct;
    for (const QModelIndex& index : litter) {
        const QString name = index.data().toString();
        const QString shown = shownText(view, index);
        QVERIFY2(shown != name, qPrintable(QStringLiteral("not cut: ") + name));
        QVERIFY2(shown.contains(name.section(QLatin1Char(' '), -1)), qPrintable(shown)); // "Male(3)"
        distinct << shown;
    }
    QCOMPARE(distinct.size(), 6);
    QVERIFY(toolTipAt(view, litter[2]).contains(litter[2].data().toString()));
}

// Every caption, heading and title that names an animal outside a list keeps the litter mates
// apart as the lists do: in the font it is painted in, a name without room is cut in the middle, so
// the six captions look different, and the whole name reads on the caption or in its tool tip.
void tst_LongNames::litterMatesCaptionsStayApart_data()
{
    QTest::addColumn<CaptionOf>("caption");
    QTest::newRow("editor heading") << CaptionOf([](int n) {
        if (n == 1) {
            auto animal = std::make_shared<Animal>();
            animal->SetCurrentAnimal(offspring(n));
            app().currentAnimal = animal;
            ShowEditCurrentRecord();
        }
        frmAdd* w = frmAdd::isLoaded() ? frmAdd::loaded() : nullptr;
        if (!w)
            return SeenCaption{};
        w->searchList->setEditText(offspring(n)); // the next litter mate loaded by its name
        w->searchList_Click();
        return seen(w->lblAddTitle);
    });
    QTest::newRow("search heading") << CaptionOf([](int n) {
        frmTree* w = n == 1 ? mainWindowOnSmallScreen() : frmTree::loaded();
        if (!w)
            return SeenCaption{};
        w->cboSearch->setEditText(QStringLiteral("Name"));
        TypeInto(w->cboBreed, offspring(n));
        QTest::keyClick(w->cboBreed->lineEdit(), Qt::Key_Return);
        return seen(w->lblSubjectAnimal);
    });
    // A page's name option, on the page of that tab.
    const auto option = [](const char* tab, std::function<QWidget*(frmTree*)> control) {
        return CaptionOf([tab, control](int n) {
            frmTree* w = pageFor(QString::fromLatin1(tab), n);
            return seen(w ? control(w) : nullptr);
        });
    };
    QTest::newRow("Breeding") << option("Breeding", [](frmTree* w) { return w->fmeBreeding->optSearch[1]; });
    QTest::newRow("Births") << option("Births", [](frmTree* w) { return w->fmeLitters->optLitterSearch[0]; });
    QTest::newRow("Sold Stock") << option("Sold Stock", [](frmTree* w) { return w->fmeSoldStock->optSoldSearch[1]; });
    QTest::newRow("Shows") << option("Shows", [](frmTree* w) { return w->fmeShows->optShow[0]; });
    QTest::newRow("Finance") << option("Finance", [](frmTree* w) { return w->fmeExpenditure->optViewExpend[0]; });
    QTest::newRow("Descendants' parents line") << CaptionOf([](int n) {
        auto thistle = std::make_shared<Animal>();
        thistle->SetCurrentAnimal(QStringLiteral("Thistle"));
        app().currentAnimal = thistle;
        frmTree* w = ShowRecordPage(QStringLiteral("Descendants"), {QStringLiteral("Thistle")});
        if (!w)
            return SeenCaption{};
        w->resize(QSize(1024, 768) - QSize(8, 60));
        QListWidget* kits = w->fmeDescendants->lstDescendants[1];
        const QList<QListWidgetItem*> found = kits->findItems(offspring(n), Qt::MatchContains);
        if (found.size() != 1)
            return SeenCaption{};
        QTest::mouseClick(kits->viewport(), Qt::LeftButton, {}, kits->visualItemRect(found.first()).center());
        return seen(w->fmeDescendants->lblDisplayParents);
    });
    QTest::newRow("weight graphs") << CaptionOf([](int n) {
        if (n == 1) { // Compare with litter, once: a window for each litter mate
            mdiWeight::unload();
            frmTree* w = pageFor(QStringLiteral("Health"), 1);
            if (!w)
                return SeenCaption{};
            QTest::mouseClick(w->fmeHealth->cmdShowWeightGraph, Qt::LeftButton);
        }
        if (!mdiWeight::isLoaded())
            return SeenCaption{};
        const QList<QMdiSubWindow*> subs = mdiWeight::loaded()->area->subWindowList(QMdiArea::CreationOrder);
        return subs.size() == 6 ? titleBar(subs[n - 1]) : SeenCaption{};
    });
}

void tst_LongNames::litterMatesCaptionsStayApart()
{
    QFETCH(CaptionOf, caption);
    TestEnv env;
    NewDataFile(QStringLiteral("Hilltop"));
    unloadWindows();
    auto user = std::make_shared<User>();
    user->Animaltype = QStringLiteral("Rabbit");
    app().currentUser = user;
    AddAnimal(QStringLiteral("Thistle"), {{"sex", "female"}, {"owner", -1}});
    for (int n = 1; n <= 6; ++n)
        AddAnimal(offspring(n), {{"sex", "male"}, {"pd", "Thistle"}, {"dob", "2026-12-03"}, {"owner", -1},
                                 {"sold", 0}, {"deceased", 0}});
    QList<QImage> shown;
    for (int n = 1; n <= 6; ++n) {
        const SeenCaption c = caption(n);
        QVERIFY2(!c.pixels.isNull(), qPrintable(QString::number(n)));
        QVERIFY2(c.text.contains(offspring(n)) || c.toolTip.contains(offspring(n)), qPrintable(c.text + " / " + c.toolTip));
        for (const QImage& other : std::as_const(shown))
            QVERIFY2(c.pixels != other, qPrintable(QStringLiteral("looks like another: ") + offspring(n)));
        shown << c.pixels;
    }
    QVERIFY(env.prompt().shown.isEmpty());
}

QTEST_MAIN(tst_LongNames)
#include "tst_longnames.moc"
