/*
 * Drives the inbreeding calculator over a small pedigree and checks its results, the stored coi
 * values and its lists of stored values. `Herd` makes a fresh data file with two grandparents, two
 * full siblings, their young and one animal outside the user's stock, then opens the window.
 * Helpers read list columns, replace combo text, click column titles and report button states.
 * `whenBusy` uses a zero-interval timer to act while a long run is still handing control back to
 * the event loop. The long-list tests time the longest stretch of work between event turns against
 * a bare QTreeWidget filled at once, retrying to ride out other load on the processor.
 */
#include "app/UiHooks.h"
#include "breeding/ui/frmCalculator.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/SelfFillingComboBox.h"
#include "support/RecordLists.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"
#include "support/ThreadTime.h"

#include <QAction>
#include <algorithm>
#include <functional>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// A long list is filled and sorted in stretches, each at most this part of filling a bare list of
// the same rows at once (about a ninth when measured); a window that filled it at once would take
// longer than the bare list.
constexpr double kStretchesInAFill = 3;

// The posted deletes are flushed last, so windows closed with deleteLater are gone before the next
// test looks for them.
void unloadWindows()
{
    frmNewUser::unload();
    frmCalculator::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rex and Bella are full siblings (of GS and GD); Kit is their young. Stray is not the user's.
struct Herd {
    Herd()
    {
        // `add` leaves owner at -1 unless given, and every animal starts alive and unsold. Only
        // Stray is added with owner 0, the one outside the user's stock.
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        UseRabbitSettings();
        const auto add = [](const char* name, const char* sex, const char* dob, const char* ps = "",
                            const char* pd = "", int owner = -1) {
            AddAnimal(name, {{"sex", sex}, {"dob", dob}, {"ps", ps}, {"pd", pd}, {"owner", owner}, {"deceased", 0},
                             {"sold", 0}});
        };
        add("GS", "male", "2019-01-01");
        add("GD", "female", "2019-02-01");
        add("Rex", "male", "2021-01-01", "GS", "GD");
        add("Bella", "female", "2021-01-01", "GS", "GD");
        add("Kit", "male", "2023-01-01", "Rex", "Bella");
        add("Stray", "female", "2020-01-01", "", "", 0);
        // Clears any prompts raised while the herd was built, so each test sees only its own.
        env.prompt().shown.clear();
    }
    ~Herd() { unloadWindows(); }

    // A fresh window each call. Returns nullptr if it never shows.
    frmCalculator* open()
    {
        frmCalculator* w = frmCalculator::instance();
        w->show();
        return QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }

    TestEnv env;
};

// Text of column c in every top-level row, top to bottom.
QStringList column(const QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// One "name=value" per animal in insertion order, with NULL written as 'null'.
QStringList storedCoi()
{
    return ColumnValues("SELECT name || '=' || ifnull(coi, 'null') FROM tree ORDER BY id");
}

// Selects everything and deletes it before typing, so the new text replaces what was there.
void choose(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), text);
}

QColor gaugeColour(const frmCalculator* w)
{
    // The gauge's colour is its palette's Window role.
    return w->lblGuage->palette().color(QPalette::Window);
}

void clickHeader(QTreeWidget* list, int section)
{
    QHeaderView* h = list->header();
    // Clicks the middle of the section's header, which sorts by that column.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}

// Runs action once, the first time the window's events run while it is busy (and ready, when given,
// says yes).
void whenBusy(frmCalculator* w, QTimer& timer, std::function<void()> action, std::function<bool()> ready = {})
{
    // A zero-interval timer fires on each turn of the event loop. While a run hands control back,
    // that is how the check sees `busy()`.
    timer.setInterval(0);
    // Using `w` as the connection's context ends the connection if the window is destroyed. The
    // timer is stopped before `action` runs so the action happens once.
    QObject::connect(&timer, &QTimer::timeout, w, [w, &timer, action, ready] {
        if (w->busy() && (!ready || ready())) {
            timer.stop();
            action();
        }
    });
    timer.start();
}

// Order of `buttonStates`' result: Calculate, Update All, Update mine, Show Mine, Show All.
const QStringList kButtons{"cmdCalculateCoef", "cmdCalculateAllCOI", "cmdUpdateMine", "cmdShowMine", "cmdShow"};

QStringList buttonStates(const frmCalculator* w)
{
    QStringList out;
    for (const QString& name : kButtons) {
        const auto* b = w->findChild<QPushButton*>(name);
        out << b->text() + (b->isEnabled() ? "" : " (off)");
    }
    return out;
}

// What a user does to the calculator's list of 100,000 stored values: what is done first (not
// timed), then what is timed.
struct ListAction {
    QStringList before; // buttons clicked first
    QString timed;      // a button, or "titles": the name's column title clicked twice
};

} // namespace

// Lets `ListAction` be a QTest data column.
Q_DECLARE_METATYPE(ListAction)

class tst_frmCalculator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Native user settings go into a temporary directory for the whole run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void opensFromTheMenu();
    void testMatingAndOneAnimal();
    void nothingToCalculate();
    void generationsInDesktopDigits();
    void updateAllAndMine();
    void storedLists();
    void longListsStayInUse();
    void longListsNeverPause_data();
    void longListsNeverPause();
    void closingStopsARun();
    void printsTheList();

private:
    QTemporaryDir m_settings;
};

void tst_frmCalculator::opensFromTheMenu()
{
    Herd herd;
    frmTree* main = frmTree::instance();
    main->show();
    frmNewUser::unload();
    auto current = std::make_shared<Animal>();
    // Rex, a male, is made the current animal, so the calculator should open with him in the buck
    // box.
    current->SetCurrentAnimal(QStringLiteral("Rex"));
    app().currentAnimal = current;
    QAction* item = main->menuItem(QStringLiteral("mnuInbreeding"));
    QVERIFY(item->isEnabled());
    QVERIFY(main->Toolbar1->findChild<QToolButton*>("Inbreeding")->isEnabled());

    QStringList seen;
    // The calculator opens modal from the tool button. This handler reads it while shown, then
    // closes it to end the modal loop.
    WhenModalShows([&seen](QWidget* modal) {
        auto* w = qobject_cast<frmCalculator*>(modal);
        seen << w->windowTitle() << w->lblMaleTitle->text() << w->lblFemaleTitle->text()
             << w->cboCoefficient[1]->currentText() << w->cboCoefficient[2]->currentText()
             << w->cboGenerations->currentText() << QString::number(w->cboGenerations->count())
             << w->cboGenerations->itemText(0) << w->lblListDirections->text().section('\n', 0, 1);
        const QStringList cut = CutOffTexts(w) + OverlappingTexts(w);
        seen << cut.join(';');
        w->close();
    });
    main->Toolbar1->findChild<QToolButton*>("Inbreeding")->click();
    // The generations box opens at 6 with seven choices starting at 4. Only the first two lines of
    // the directions are compared, and the last entry, the cut-off and overlap report, must be
    // empty.
    QCOMPARE(seen, (QStringList{"Inbreeding Calculator", "Buck:", "Doe:", "Rex", "", "6", "7", "4",
                                "To calculate the inbreeding coefficient of offspring resulting from a test mating "
                                "between two of your Rabbits choose a breeding partner from both lists. Click "
                                "Calculate to begin.\nTo calculate the inbreeding coefficient of one Rabbit leave the "
                                "other blank or choose 'Unknown'. ",
                                ""}));
    QVERIFY(!frmCalculator::isLoaded());

    // An animal of another sex than exactly "male" goes into the female box.
    current->Sex = QStringLiteral("undefined");
    // The calculator reads sex from the file, so the stored row is changed too. Any sex other than
    // exactly "male" puts the animal in the doe box.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET sex = 'undefined' WHERE id = ?"), {current->ID}); // read as stored
    frmCalculator* w = herd.open();
    QCOMPARE(w->cboCoefficient[1]->currentText(), QString());
    QCOMPARE(w->cboCoefficient[2]->currentText(), QStringLiteral("Rex"));
}

void tst_frmCalculator::testMatingAndOneAnimal()
{
    Herd herd;
    frmCalculator* w = herd.open();
    // The gauge has no width until something has been calculated.
    QCOMPARE(w->lblGuage->width(), 0);
    choose(w->cboCoefficient[1], "Rex");
    choose(w->cboCoefficient[2], "Bella");
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    // Rex and Bella share GS and GD, each listed two generations from sire and dam. Each adds
    // 0.5^(2+2-1) = 12.5%, which gives 25%.
    QCOMPARE(w->lblDescription->text(), QStringLiteral("25%"));
    QCOMPARE(gaugeColour(w), QColor(255, 0, 0));
    QCOMPARE(w->lblDescription->palette().color(QPalette::WindowText).hslHue(), 0); // red, made to read
    // The gauge's width is the coefficient's share of its background, rounded to the nearest
    // pixel.
    QCOMPARE(w->lblGuage->width(), int(std::nearbyint(w->lblGuageBackground->width() * 0.25)));
    QCOMPARE(w->lstCoefficient->headerItem()->text(2), QStringLiteral("Gen. from Sire"));
    QCOMPARE(column(w->lstCoefficient, 1), (QStringList{"GS", "GD"}));
    QCOMPARE(column(w->lstCoefficient, 2), (QStringList{"2", "2"}));
    QCOMPARE(column(w->lstCoefficient, 4), (QStringList{"12.5%", "12.5%"}));
    QCOMPARE(column(w->lstCoefficient, 5), (QStringList{"0%", "0%"}));
    QVERIFY(w->lstCoefficient->isColumnHidden(0));
    // A test mating of two animals stores nothing in the file.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE coi IS NOT NULL"), QStringList{"0"}); // stores nothing

    // A lower value is blue.
    AddAnimal("Half", {{"sex", "female"}, {"ps", "GS"}, {"pd", "Stray"}});
    choose(w->cboCoefficient[2], "Half");
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    QCOMPARE(w->lblDescription->text(), QStringLiteral("12.5%"));
    QCOMPARE(gaugeColour(w), QColor(0, 0, 255));

    // "Unknown" as the male: the female's own value, stored for her; the ancestor's own shown.
    app().dbMain->exec("UPDATE tree SET coi = '25' WHERE name = 'GS'");
    AddAnimal("Lily", {{"sex", "female"}, {"ps", "GS"}, {"pd", "Half"}});
    choose(w->cboCoefficient[1], "Unknown");
    choose(w->cboCoefficient[2], "Lily");
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    // Lily's sire is GS (1 generation) and her dam Half's sire is GS (2), so 0.5^(1+2-1) = 25%,
    // times 1 + 0.25 for GS's own value, gives 31.25%.
    QCOMPARE(w->lblDescription->text(), QStringLiteral("31.25%"));
    QCOMPARE(column(w->lstCoefficient, 5), QStringList{"25%"});
    // One animal alone has her value stored.
    QCOMPARE(ColumnValues("SELECT coi FROM tree WHERE name = 'Lily'"), QStringList{"31.25"});
    QCOMPARE(buttonStates(w), (QStringList{"Calculate", "Update All", "Update mine", "Show Mine", "Show All"}));
}

// The generations box and its list in Arabic-Indic digits: typed ones are read, a box that does
// not read is said and nothing is worked out.
void tst_frmCalculator::generationsInDesktopDigits()
{
    Herd herd; // its desktop is en_GB, made Arabic here
    const DesktopLocale desktopLocale(QStringLiteral("ar_EG"));
    frmCalculator* w = herd.open();
    QCOMPARE(w->cboGenerations->itemText(0), QString::fromUtf8("٤"));
    QCOMPARE(w->cboGenerations->currentText(), QString::fromUtf8("٦"));
    choose(w->cboCoefficient[1], "Rex");
    choose(w->cboCoefficient[2], "Bella");
    // An Arabic-Indic three must be read as 3 generations. The result is still the 25% of Rex and
    // Bella with no prompt.
    TypeInto(w->cboGenerations, QString::fromUtf8("٣"));
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    QCOMPARE(column(w->lstCoefficient, 1), (QStringList{"GS", "GD"}));
    QCOMPARE(w->lblGuage->width(), int(std::nearbyint(w->lblGuageBackground->width() * 0.25)));
    QVERIFY(herd.env.prompt().shown.isEmpty());

    // Both an exponent and a negative count are refused in the desktop's digits, with a lowest
    // value of 1. Update All is refused as well, before its confirmation question.
    for (const QString& typed : {QStringLiteral("1e9"), QStringLiteral("-3")}) {
        TypeInto(w->cboGenerations, typed);
        QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
        QCOMPARE(herd.env.prompt().messages().last(),
                 QString::fromUtf8("Search Generations|The box \"Search Generations\" takes a whole number from ١ to "
                                   "٣٢٬٧٦٧."));
        QCOMPARE(w->lstCoefficient->topLevelItemCount(), 0);
        QTest::mouseClick(w->cmdCalculateAllCOI, Qt::LeftButton); // refused before the question
        QCOMPARE(herd.env.prompt().messages().last().left(19), QStringLiteral("Search Generations|"));
    }
    // Two prompts for each of the two refused counts.
    QCOMPARE(herd.env.prompt().shown.size(), 4);
    // A count past what the box holds, in the desktop's digits, is answered as any count past ten.
    TypeInto(w->cboGenerations, QString::fromUtf8("٩٩٩٩٩٩٩٩٩٩٩"));
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(), QStringLiteral("Error|Maximum search is 10 generations."));
    // A count too long for the box is treated like any count over 10, and the box is set back to
    // 10 in the desktop's digits.
    QCOMPARE(w->cboGenerations->currentText(), QString::fromUtf8("١٠"));
}

void tst_frmCalculator::nothingToCalculate()
{
    Herd herd;
    // An animal really named "Unknown" checks that the "Unknown" choice means no animal, not that
    // record.
    AddAnimal("Unknown", {{"sex", "male"}, {"ps", "GS"}, {"pd", "GD"}});
    frmCalculator* w = herd.open();
    const QStringList before = storedCoi();
    // With both boxes empty or both "Unknown", the list is cleared to its six columns, there is no
    // result or gauge, and no stored value changes.
    for (const char* text : {"", "Unknown"}) {
        choose(w->cboCoefficient[1], text);
        choose(w->cboCoefficient[2], text);
        QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
        QCOMPARE(w->lstCoefficient->columnCount(), 6);
        QCOMPARE(w->lstCoefficient->topLevelItemCount(), 0);
        QCOMPARE(w->lblDescription->text(), QString());
        QCOMPARE(w->lblGuage->width(), 0);
    }
    QCOMPARE(storedCoi(), before);

    choose(w->cboCoefficient[1], "Rex");
    choose(w->cboCoefficient[2], "Bella");
    // Text that is not a number is refused, with the range in plain digits on this desktop.
    choose(w->cboGenerations, "abc");
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    QCOMPARE(w->lblDescription->text(), QString());
    QCOMPARE(w->lstCoefficient->topLevelItemCount(), 0);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Search Generations|The box \"Search Generations\" takes a whole number from 1 to 32,767."});
    herd.env.prompt().shown.clear();
    QCOMPARE(buttonStates(w), (QStringList{"Calculate", "Update All", "Update mine", "Show Mine", "Show All"}));

    // 11 is brought down to 10 with one message, and the calculation still runs.
    choose(w->cboGenerations, "11");
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QVERIFY(herd.env.prompt().shown[0].box.text.contains("Maximum search is 10 generations."));
    QCOMPARE(w->cboGenerations->currentText(), QStringLiteral("10"));
    QCOMPARE(w->lblDescription->text(), QStringLiteral("25%"));

    // A count past what the box holds is answered as 11 is.
    herd.env.prompt().shown.clear();
    choose(w->cboGenerations, "99999999999");
    QTest::mouseClick(w->cmdCalculateCoef, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QVERIFY(herd.env.prompt().shown[0].box.text.contains("Maximum search is 10 generations."));
    QCOMPARE(w->cboGenerations->currentText(), QStringLiteral("10"));
    QCOMPARE(w->lblDescription->text(), QStringLiteral("25%"));
}

void tst_frmCalculator::updateAllAndMine()
{
    Herd herd;
    frmCalculator* w = herd.open();
    app().dbMain->exec("UPDATE tree SET coi = '3' WHERE name = 'GS'");

    // Cancel to the Update Database question must store nothing, so GS keeps 3.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    QTest::mouseClick(w->cmdCalculateAllCOI, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown[0].box.title, QStringLiteral("Update Database"));
    QVERIFY(herd.env.prompt().shown[0].box.text.startsWith(
        "This operation will calculate all inbreeding coefficients for all your records and update your database "
        "with the results. It could take a considerable time if you have a lot of Rabbits.\r"));
    QVERIFY(herd.env.prompt().shown[0].box.text.endsWith("searched.\r\n\r\nDo you want to continue?"));
    QCOMPARE(ColumnValues("SELECT coi FROM tree WHERE name = 'GS'"), QStringList{"3"});

    // During the run the buttons wait; the list comes in order of birth.
    QStringList during, order;
    QTimer watch;
    watch.setInterval(0);
    // Catches the first event turn of the run, reading the buttons and the rows listed so far.
    connect(&watch, &QTimer::timeout, w, [&] {
        if (!w->busy())
            return;
        watch.stop();
        during = buttonStates(w);
        order = column(w->lstCoefficient, 0);
    });
    watch.start();
    herd.env.prompt().answer(Prompt::Answer::Ok);
    QTest::mouseClick(w->cmdCalculateAllCOI, Qt::LeftButton);
    // All five buttons read "Please Wait" and are off during the run. The first animal listed is
    // GS, the oldest.
    QCOMPARE(during, QStringList(5, "Please Wait (off)"));
    QCOMPARE(order, QStringList{"GS"});
    QCOMPARE(w->lblDescription->text(), QStringLiteral("Operation completed"));
    QCOMPARE(w->lblGuage->width(), w->lblGuageBackground->width());
    QCOMPARE(column(w->lstCoefficient, 0).first(), QStringLiteral("Kit")); // highest first
    // Kit's 25% comes first. Zero is written as "00%" in this list.
    QCOMPARE(column(w->lstCoefficient, 3), (QStringList{"25%", "00%", "00%", "00%", "00%", "00%"}));
    QCOMPARE(column(w->lstCoefficient, 2).first(), QStringLiteral("Buck"));
    // Every stored value is replaced, so GS's 3 becomes 0 and Kit gets 25.
    QCOMPARE(storedCoi(), (QStringList{"GS=0", "GD=0", "Rex=0", "Bella=0", "Kit=25", "Stray=0"}));
    QCOMPARE(buttonStates(w), (QStringList{"Calculate", "Update All", "Update mine", "Show Mine", "Show All"}));

    // Update mine leaves the values outside the stock.
    app().dbMain->exec("UPDATE tree SET coi = '7' WHERE name IN ('Stray', 'Kit')");
    herd.env.prompt().answer(Prompt::Answer::Ok);
    QTest::mouseClick(w->cmdUpdateMine, Qt::LeftButton);
    QVERIFY(herd.env.prompt().shown.last().box.text.contains("for all your current stock and"));
    QCOMPARE(storedCoi(), (QStringList{"GS=0", "GD=0", "Rex=0", "Bella=0", "Kit=25", "Stray=7"}));
    // Only the five animals in the stock are listed.
    QCOMPARE(w->lstCoefficient->topLevelItemCount(), 5);

    // No stock: nothing is emptied.
    app().dbMain->exec("UPDATE tree SET owner = 0");
    herd.env.prompt().answer(Prompt::Answer::Ok);
    QTest::mouseClick(w->cmdUpdateMine, Qt::LeftButton);
    QCOMPARE(storedCoi(), (QStringList{"GS=0", "GD=0", "Rex=0", "Bella=0", "Kit=25", "Stray=7"}));
    QCOMPARE(w->lstCoefficient->topLevelItemCount(), 0);
}

void tst_frmCalculator::storedLists()
{
    // Sorted by the number, highest first, whatever the language: "25.39%" above "25%", "12.5%"
    // above "12%", "00.5%" above "0%", and no value above one not calculated.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale::c()}) {
        Herd herd;
        QLocale::setDefault(locale);
        // A stored ".5" shows as "00.5%" and "0" as "0%". Kit's NULL shows the Update All hint and
        // sorts below every number.
        AddAnimal("Tiny", {{"owner", -1}, {"deceased", 0}, {"sold", 0}, {"coi", ".5"}});
        AddAnimal("Zero", {{"owner", -1}, {"deceased", 0}, {"sold", 0}, {"coi", "0"}});
        app().dbMain->exec("UPDATE tree SET coi = CASE name WHEN 'GS' THEN '25' WHEN 'GD' THEN '25.39' "
                           "WHEN 'Rex' THEN '12' WHEN 'Bella' THEN '12.5' WHEN 'Stray' THEN '3' "
                           "WHEN 'Kit' THEN NULL ELSE coi END");
        frmCalculator* w = herd.open();
        QTest::mouseClick(w->cmdShow, Qt::LeftButton);
        QCOMPARE(w->lblDescription->text(), QStringLiteral("List of all coefficient saved."));
        const QStringList descending{"GD", "GS", "Bella", "Rex", "Stray", "Tiny", "Zero", "Kit"};
        QCOMPARE(column(w->lstCoefficient, 1), descending);
        QCOMPARE(column(w->lstCoefficient, 4), (QStringList{"25.39%", "25%", "12.5%", "12%", "3%", "00.5%", "0%",
                                                            "Click Update All to calculate"}));

        // The list opens sorted highest first, so the first click on the value column gives
        // ascending order.
        clickHeader(w->lstCoefficient, 4); // ascending, then descending
        QStringList ascending = descending;
        std::reverse(ascending.begin(), ascending.end());
        QCOMPARE(column(w->lstCoefficient, 1), ascending);
        clickHeader(w->lstCoefficient, 4);
        QCOMPARE(column(w->lstCoefficient, 1), descending);
        clickHeader(w->lstCoefficient, 1);
        QCOMPARE(column(w->lstCoefficient, 1), (QStringList{"Bella", "GD", "GS", "Kit", "Rex", "Stray", "Tiny", "Zero"}));

        QTest::mouseClick(w->cmdShowMine, Qt::LeftButton);
        QCOMPARE(w->lblDescription->text(), QStringLiteral("List of coefficients saved for my stock."));
        // Show Mine leaves out Stray, the one animal outside the stock.
        QCOMPARE(column(w->lstCoefficient, 1), (QStringList{"GD", "GS", "Bella", "Rex", "Tiny", "Zero", "Kit"}));

        // Update All's list: "0.39%" (a common ancestor five and four generations back) above 0.
        for (const char* line : {"C4=A*", "C3=C4*", "C2=C3*", "C1=C2*", "D3=A*", "D2=D3*", "D1=*D2", "Deep=C1*D1"}) {
            const QString l = QString::fromLatin1(line);
            AddAnimal(l.section('=', 0, 0), {{"ps", l.section('=', 1).section('*', 0, 0)},
                                              {"pd", l.section('=', 1).section('*', 1)}});
        }
        herd.env.prompt().answer(Prompt::Answer::Ok);
        QTest::mouseClick(w->cmdCalculateAllCOI, Qt::LeftButton);
        QCOMPARE(column(w->lstCoefficient, 0).mid(0, 2), (QStringList{"Kit", "Deep"}));
        // After Update All, Kit's 25% is first and Deep's 0.39% second, ahead of the zeros.
        QCOMPARE(column(w->lstCoefficient, 3).mid(0, 3), (QStringList{"25%", "0.39%", "00%"}));
        // Ascending order puts Deep and then Kit at the bottom.
        clickHeader(w->lstCoefficient, 3);
        QCOMPARE(column(w->lstCoefficient, 0).mid(w->lstCoefficient->topLevelItemCount() - 2),
                 (QStringList{"Deep", "Kit"}));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void tst_frmCalculator::longListsStayInUse()
{
    Herd herd;
    {
        // The 1000 inserts are made in one transaction and committed together.
        Database::Transaction t(*app().dbMain);
        for (int i = 0; i < 1000; ++i)
            AddAnimal(QStringLiteral("Kit %1").arg(i), {{"owner", -1}, {"deceased", 0}, {"sold", 0},
                                                       {"coi", QString::number(i % 50)}});
        t.commit();
    }
    frmCalculator* w = herd.open();
    for (QPushButton* button : {w->cmdShow, w->cmdShowMine}) {
        // While the list fills, the window's events run and the rows listed so far are shown.
        int shown = -1;
        QString description;
        bool printable = true;
        QTimer watch;
        whenBusy(
            w, watch,
            [&] {
                shown = w->lstCoefficient->topLevelItemCount();
                description = w->lblDescription->text();
                // A second run asked for while the list fills must wait, raising no prompt.
                QTest::mouseClick(w->cmdCalculateAllCOI, Qt::LeftButton); // a second start waits
                // A list half filled is no printout: Print waits for the list, asking nothing.
                printable = w->cmdPrintInbreeding->isEnabled();
                QTest::mouseClick(w->cmdPrintInbreeding, Qt::LeftButton);
            },
            [w] { return w->lstCoefficient->topLevelItemCount() > 0; });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(shown > 0 && shown < 1000, qPrintable(QString::number(shown)));
        QCOMPARE(description, button == w->cmdShow ? QStringLiteral("List of all coefficient saved.")
                                                   : QStringLiteral("List of coefficients saved for my stock."));
        QVERIFY(herd.env.prompt().shown.isEmpty());
        QVERIFY(!printable);
        QVERIFY(w->cmdPrintInbreeding->isEnabled());
        // Show All lists all 1006 animals. Show Mine leaves out Stray.
        QCOMPARE(w->lstCoefficient->topLevelItemCount(), button == w->cmdShow ? 1006 : 1005);
        QCOMPARE(w->lstCoefficient->topLevelItem(0)->text(4), QStringLiteral("49%"));
    }

}

void tst_frmCalculator::longListsNeverPause_data()
{
    QTest::addColumn<ListAction>("action");
    // Each row names buttons clicked first (untimed), then the timed click. "titles" times two
    // clicks on the name column.
    QTest::newRow("Show All") << ListAction{{}, "cmdShow"};
    QTest::newRow("Show Mine, Show All's rows listed") << ListAction{{"cmdShow"}, "cmdShowMine"};
    QTest::newRow("sorting by name") << ListAction{{"cmdShowMine"}, "titles"};
    QTest::newRow("Calculate, Show All's rows listed") << ListAction{{"cmdShow"}, "cmdCalculateCoef"};
}

void tst_frmCalculator::longListsNeverPause()
{
    QFETCH(ListAction, action);
    Herd herd;
    // 100,000 stored values, every tenth never worked out, in no order.
    app().dbMain->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                       "INSERT INTO tree (name, breed, sex, owner, deceased, sold, coi) "
                       "SELECT 'Kit ' || i, 'Lop', 'female', -1, 0, 0, "
                       "CASE WHEN i % 10 = 0 THEN NULL ELSE CAST((i * 7919 % 10000) / 100.0 AS TEXT) END FROM n");
    frmCalculator* w = herd.open();
    choose(w->cboCoefficient[1], "Rex");
    choose(w->cboCoefficient[2], "Bella");
    // The floor, in processor time of this thread: a bare list of as many rows filled in one go,
    // the stretch a window that lists them all at once would have.
    const double allAtOnce = CpuMsOf([] {
        QTreeWidget bare;
        QList<QTreeWidgetItem*> rows;
        rows.reserve(100006);
        for (int i = 0; i < 100006; ++i)
            rows << new QTreeWidgetItem(QStringList{QString::number(i), QStringLiteral("Kit %1").arg(i),
                                                    QStringLiteral("Lop"), QStringLiteral("female"),
                                                    QStringLiteral("%1%").arg(i % 10000 / 100.0)});
        bare.addTopLevelItems(rows);
    });
    const double limit = allAtOnce / kStretchesInAFill;
    QTreeWidget* list = w->lstCoefficient;
    const auto clickTitle = [list](int column) {
        QHeaderView* header = list->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // The longest stretch of work between two turns of the window's events, from the timed click
    // to its last row listed. A stretch that is long in the code is long every time; one lengthened
    // by other programs sharing the processor is not, so the action is tried up to three times.
    double longest = 0;
    // Repeats only while the longest stretch is over the limit, at most three times, so a single
    // slow run caused by other load does not fail the row.
    for (int attempt = 0; attempt < 3 && (attempt == 0 || longest > limit); ++attempt) {
        for (const QString& name : action.before)
            QTest::mouseClick(w->findChild<QPushButton*>(name), Qt::LeftButton);
        // The window has shown what came before, as it has by the time a user clicks again.
        QCoreApplication::processEvents();
        longest = LongestStretchOf([&] {
            if (action.timed == QLatin1String("titles")) {
                // An even number of clicks leaves the order the same for every attempt.
                clickTitle(1);
                clickTitle(1);
            } else {
                QTest::mouseClick(w->findChild<QPushButton*>(action.timed), Qt::LeftButton);
            }
        });
    }
    SayTimed(QTest::currentDataTag(), longest, limit);
    QVERIFY2(longest <= limit, qPrintable(QStringLiteral("%1 ms without events, %2 ms to fill a bare list at once")
                                              .arg(longest)
                                              .arg(allAtOnce)));

    if (action.timed == QLatin1String("cmdCalculateCoef")) {
        // Calculate replaces the long list with the test mating's two common ancestors.
        QCOMPARE(column(list, 1), (QStringList{"GS", "GD"}));
        QCOMPARE(w->lblDescription->text(), QStringLiteral("25%"));
        return;
    }
    if (action.timed == QLatin1String("titles")) {
        // By name, in the list's stable order, then by the value, the highest first.
        QCOMPARE(list->topLevelItemCount(), 100005);
        QCOMPARE(list->header()->sortIndicatorSection(), 1);
        const Qt::SortOrder byName = list->header()->sortIndicatorOrder();
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(1);
        QStringList sorted = names;
        // A stable sort of the names in the order shown must give that same order, whichever
        // direction the indicator shows.
        std::stable_sort(sorted.begin(), sorted.end());
        if (byName == Qt::DescendingOrder)
            std::reverse(sorted.begin(), sorted.end());
        QVERIFY(names == sorted);

        clickTitle(4);
        QCOMPARE(list->header()->sortIndicatorSection(), 4);
        const Qt::SortOrder byValue = list->header()->sortIndicatorOrder();
        const auto value = [list](int row) {
            const QString text = list->topLevelItem(row)->text(4);
            // Rows without a percent sign, the never-calculated ones, read as -1 and are not
            // checked for order.
            return text.endsWith(QLatin1Char('%')) ? QStringView(text).chopped(1).toDouble() : -1.0;
        };
        for (int i = 1; i < list->topLevelItemCount(); ++i) {
            if (value(i - 1) >= 0 && value(i) >= 0)
                QVERIFY2(byValue == Qt::DescendingOrder ? value(i - 1) >= value(i) : value(i - 1) <= value(i),
                         qPrintable(QStringLiteral("row %1").arg(i)));
        }
        return;
    }
    // Show All holds every animal, Show Mine all but Stray.
    QCOMPARE(list->topLevelItemCount(), action.timed == QLatin1String("cmdShow") ? 100006 : 100005);
    // Highest first, the values never worked out last.
    QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("99.99%"));
    double last = 100;
    bool calculated = true;
    // Values may only fall or stay equal down the list, and once a never-calculated row has
    // appeared no number may follow it.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString text = list->topLevelItem(i)->text(4);
        if (text == QLatin1String("Click Update All to calculate")) {
            calculated = false;
            continue;
        }
        QVERIFY2(calculated, qPrintable(QStringLiteral("row %1: %2 below a value never worked out").arg(i).arg(text)));
        const double value = QStringView(text).chopped(1).toDouble();
        QVERIFY2(value <= last, qPrintable(QStringLiteral("row %1: %2 below %3").arg(i).arg(value).arg(last)));
        last = value;
    }
    // The list ends sorted by value, highest first.
    QCOMPARE(list->header()->sortIndicatorSection(), 4);
    QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void tst_frmCalculator::closingStopsARun()
{
    // Closing the window while it updates or lists stops it, keeps the stored values and closes.
    Herd herd;
    {
        Database::Transaction t(*app().dbMain);
        for (int i = 0; i < 300; ++i)
            AddAnimal(QStringLiteral("Kit %1").arg(i));
        t.commit();
    }
    // Every value starts at 3, so any value that the interrupted run writes or clears would show
    // in the distinct check.
    app().dbMain->exec("UPDATE tree SET coi = '3'");
    for (const char* name : {"cmdCalculateAllCOI", "cmdShow"}) {
        frmCalculator* w = herd.open();
        QTimer watch;
        // Closes the window on the first event turn of the run.
        whenBusy(w, watch, [w] { w->close(); });
        if (QLatin1String(name) == QLatin1String("cmdCalculateAllCOI"))
            herd.env.prompt().answer(Prompt::Answer::Ok);
        QTest::mouseClick(w->findChild<QPushButton*>(name), Qt::LeftButton);
        // Flushes the deferred delete so `isLoaded()` reports the closed window as gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmCalculator::isLoaded());
        QCOMPARE(ColumnValues("SELECT DISTINCT coi FROM tree"), QStringList{"3"});
    }
}

void tst_frmCalculator::printsTheList()
{
    Herd herd;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    auto current = std::make_shared<Animal>();
    // The current animal's name is expected in the printout's heading.
    current->SetCurrentAnimal(QStringLiteral("Kit"));
    app().currentAnimal = current;
    frmCalculator* w = herd.open();
    QTest::mouseClick(w->cmdShow, Qt::LeftButton);
    const QString pdf = herd.env.home() + QStringLiteral("/coi.pdf");

    // Cancel at the Adjust Columns question must stop before any file is written.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    QTest::mouseClick(w->cmdPrintInbreeding, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Adjust Columns"));
    QVERIFY(!QFile::exists(pdf));

    // The file chooser returns the PDF path, Ok answers Adjust Columns, and the printer chooser's
    // Print is clicked when it shows.
    files.answer(pdf);
    herd.env.prompt().answer(Prompt::Answer::Ok);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdPrintInbreeding, Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf).simplified();
    QVERIFY2(text.contains("Inbreeding: Kit 14/12/2026"), qPrintable(text));
    QVERIFY(text.contains("Name Breed Sex Inbreeding Coefficient"));
    // A row never calculated prints with the same hint the list shows.
    QVERIFY(text.contains("Bella Doe Click Update All to calculate"));
    const QImage page = PdfPage(pdf, 1, 20);
    // The first page, rendered, must be wider than tall.
    QVERIFY(page.width() > page.height());
    // Removes the scripted file chooser so later tests do not reuse it.
    setFileChooser(nullptr);
}

QTEST_MAIN(tst_frmCalculator)
#include "tst_frmcalculator.moc"
