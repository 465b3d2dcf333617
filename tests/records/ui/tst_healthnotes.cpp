/*
 * Drives the record tree's health page through its real widgets. It covers showing and editing an
 * animal's health notes, printing them to a PDF, the page's weight chart, the weight graphs for
 * animals sharing a birthday, and the page layout at two window sizes. Each test builds a Herd,
 * which opens a fresh data file, sets a user keeping rabbits weighed in kilograms, adds Bella and
 * Bo and weighs Bella twice; its destructor closes the shared windows. Prompts go to the test
 * environment, which the tests read back as title|text strings and can preset with an answer.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/HealthPage.h"
#include "records/ui/RecordList.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/mdiWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTest>

namespace {

// Closes each window these tests can open, then delivers queued DeferredDelete events so objects
// awaiting deferred deletion are destroyed now rather than on a later event-loop turn.
void unloadWindows()
{
    frmAddHealth::unload();
    frmVaccination::unload();
    mdiWeight::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rabbits weighed in kilograms: Bella, born 5 January 2026, weighed 2 and 2.5 kg 30 days apart.
struct Herd {
    // The data file is created before the windows are unloaded and the user is set, and the user
    // must be in place before any page is shown: the weight title and the litter messages are
    // built from WeightMeasure and Animaltype.
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->WeightMeasure = QStringLiteral("kilograms");
        app().currentUser = user;
        // bella and bo keep the ids AddAnimal returns, so the tests can query the tree row
        // directly.
        bella = AddAnimal(QStringLiteral("Bella"), {{"DOB", "2026-01-05"}});
        bo = AddAnimal(QStringLiteral("Bo"), {{"DOB", "1925-01-01"}});
        // chartOnThePage expects these two weighings to read as a gain of 0.5 kilograms in 30
        // days.
        weigh(QStringLiteral("Bella"), QStringLiteral("2026-02-01"), QStringLiteral("2"));
        weigh(QStringLiteral("Bella"), QStringLiteral("2026-03-03"), QStringLiteral("2.5"));
    }
    ~Herd() { unloadWindows(); }

    // Shows the Health tab with the given names in the search list and row pick selected; returns
    // null when no tree window comes back.
    HealthPage* page(int pick = 0, const QStringList& names = {QStringLiteral("Bella"), QStringLiteral("Bo")})
    {
        frmTree* w = ShowRecordPage(QStringLiteral("Health"), names, pick);
        return w ? w->fmeHealth : nullptr;
    }
    // Empties the search list so no animal is selected, then shows the Health tab again so the
    // page reflects that, letting tests check what each control does with nothing chosen.
    HealthPage* noAnimal()
    {
        frmTree* w = frmTree::instance();
        w->searchList->clear();
        ShowTreeTab(QStringLiteral("Health"));
        return w->fmeHealth;
    }
    // Writes a weighing straight into the weights table with an empty time, bypassing the forms; a
    // page already on screen must be shown again to pick it up.
    static void weigh(const QString& name, const QString& date, const QString& weight)
    {
        app().dbMain->exec(QStringLiteral("INSERT INTO weights (name, weightDate, weightTime, weight) VALUES (?, ?, '', ?)"),
                           {name, date, weight});
    }
    // Reads the raw stored column, so tests see the stored form of the notes rather than what the
    // page displays; a null or empty column compares equal to QString().
    static QString storedHealth(qint64 id)
    {
        return app().dbMain->scalar(QStringLiteral("SELECT health FROM tree WHERE id = ?"), {id}).toString();
    }
    // Members are built before the constructor body, so the test environment is ready when
    // NewDataFile runs.
    TestEnv env;
    qint64 bella = 0;
    qint64 bo = 0;
};

void click(QWidget* w)
{
    // For a text box, pass its viewport, which is the widget that receives the mouse press.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QStringList graphTitles()
{
    // Returns the graph titles in window order, or an empty list when the comparison window is not
    // loaded; its size counts graphs across every set shown.
    QStringList out;
    if (mdiWeight::isLoaded())
        for (FrmWeightGraph* g : mdiWeight::loaded()->graphs())
            out << g->windowTitle();
    return out;
}

} // namespace

class tst_HealthNotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Settings are redirected into a temporary folder for the whole run, and the printer query
        // returns an empty list so no real printer is listed in the chooser.
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void notesShowAndEdit();
    void editorKeepsItsAnimalAndRefusesWithoutOne();
    void printsTheNotes();
    void chartOnThePage();
    void litterComparison();
    void litterWarningAbove30();
    void buttonsTakeTheirClicks_data();
    void buttonsTakeTheirClicks();

private:
    // Must outlive every test, because QSettings keeps pointing into it.
    QTemporaryDir m_settings;
};

void tst_HealthNotes::notesShowAndEdit()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    QCOMPARE(p->txtHealth->toPlainText(), QStringLiteral("No health record"));
    QCOMPARE(p->lblHealthNotes->text(), QStringLiteral("Notes"));
    QVERIFY(frmTree::loaded()->menuItem(QStringLiteral("mnuListHealth"))->isEnabled());

    // Two characters are too few to show; three show as they are.
    for (const QString& notes : {QStringLiteral("ab"), QStringLiteral("abc")}) {
        app().dbMain->exec(QStringLiteral("UPDATE tree SET health = ? WHERE id = ?"), {notes, herd.bella});
        // Showing the tab again makes the page reread the row just updated behind its back.
        ShowTreeTab(QStringLiteral("Health"));
        QCOMPARE(p->txtHealth->toPlainText(), notes.size() < 3 ? QStringLiteral("No health record") : notes);
    }

    // The editor starts from the stored notes, never from the placeholder.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET health = 'ab' WHERE id = ?"), {herd.bella});
    ShowTreeTab(QStringLiteral("Health"));
    click(p->cmdAddHealth);
    frmAddHealth* w = frmAddHealth::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Health Notes"));
    QCOMPARE(w->lblAddHealthDirections->text(),
             QStringLiteral("Add or Edit health notes relating to Bella below. Click save when done."));
    QCOMPARE(w->txtHealth->toPlainText(), QStringLiteral("ab"));
    // An apostrophe is stored as '$' and turned back on display, while a typed '$' stays as it is,
    // so "Bella's $5" is stored as "Bella$s $5".
    w->txtHealth->setPlainText(QStringLiteral("Bella's $5 check-up"));
    click(w->cmdSave);
    QVERIFY(!frmAddHealth::isLoaded());
    QCOMPARE(Herd::storedHealth(herd.bella), QStringLiteral("Bella$s $5 check-up"));
    QCOMPARE(p->txtHealth->toPlainText(), QStringLiteral("Bella's $5 check-up"));

    // A click in the notes box opens the editor; an empty box stores empty notes.
    click(p->txtHealth->viewport());
    w = frmAddHealth::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->txtHealth->toPlainText(), QStringLiteral("Bella's $5 check-up"));
    w->txtHealth->clear();
    click(w->cmdSave);
    QCOMPARE(Herd::storedHealth(herd.bella), QString());
    QCOMPARE(p->txtHealth->toPlainText(), QStringLiteral("No health record"));

    // The result list's pop-up item opens it on the stored notes too; closing keeps nothing.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET health = 'Mites' WHERE id = ?"), {herd.bella});
    ShowTreeTab(QStringLiteral("Health"));
    // The slot is called directly, as the result list's pop-up would call it.
    frmTree::loaded()->mnuListHealth_Click();
    w = frmAddHealth::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->txtHealth->toPlainText(), QStringLiteral("Mites"));
    w->txtHealth->setPlainText(QStringLiteral("changed"));
    // Closing without Save must leave the stored notes untouched.
    w->close();
    QCOMPARE(Herd::storedHealth(herd.bella), QStringLiteral("Mites"));
}

void tst_HealthNotes::editorKeepsItsAnimalAndRefusesWithoutOne()
{
    Herd herd;
    HealthPage* p = herd.page();
    click(p->cmdAddHealth);
    frmAddHealth* w = frmAddHealth::loaded();
    QVERIFY(w);
    // Moving the selection to Bo while the editor is open must not redirect the save: the editor
    // keeps the animal it opened for.
    frmTree::loaded()->searchList->setCurrentRow(1);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bo"));
    w->txtHealth->setPlainText(QStringLiteral("Bella's cold"));
    click(w->cmdSave);
    QCOMPARE(Herd::storedHealth(herd.bella), QStringLiteral("Bella$s cold"));
    QCOMPARE(Herd::storedHealth(herd.bo), QString());

    p = herd.noAnimal();
    click(p->cmdAddHealth);
    click(p->txtHealth->viewport());
    // The button and a click in the notes box refuse with different texts, checked in that order.
    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"Error|Please choose a record from the list to add a health record to.",
                          "Error|Please choose a record from the list to add data to."}));
    QVERIFY(!frmAddHealth::isLoaded());
    click(p->cmdShowWeightGraph); // no animal: nothing to compare
    QVERIFY(!mdiWeight::isLoaded());

    // The menu opens the editor with no animal: Save says so and keeps what was typed.
    frmTree::loaded()->menuItem(QStringLiteral("mnuListHealth"))->trigger();
    w = frmAddHealth::loaded();
    QVERIFY(w && w->isVisible());
    w->txtHealth->setFocus();
    QTest::keyClicks(w->txtHealth, QStringLiteral("Limping"));
    click(w->cmdSave);
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Error|Please choose a record from the list to add a health record to."));
    QVERIFY(frmAddHealth::isLoaded() && w->isVisible());
    QCOMPARE(w->txtHealth->toPlainText(), QStringLiteral("Limping"));
    // Proves nothing reached any row: no health column contains the typed word.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE health LIKE '%Limping%'"), QStringList{"0"});
    w->close();
}

void tst_HealthNotes::printsTheNotes()
{
    Herd herd;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    HealthPage* p = herd.page();
    // Each call answers the file chooser with a PDF path in the test home, arranges a click on
    // Print in the modal printer chooser before that chooser blocks, clicks the page's print
    // button and returns the PDF's text.
    const auto print = [&](const QString& name) {
        const QString pdf = herd.env.home() + QLatin1Char('/') + name;
        files.answer(pdf);
        WhenModalShows([](QWidget* chooser) {
            QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
        });
        click(p->cmdHealth_Print);
        return PdfText(pdf);
    };
    // simplified() collapses line breaks and runs of spaces, so the heading and the placeholder
    // can be matched as one string.
    QString text = print(QStringLiteral("empty.pdf")).simplified();
    QVERIFY2(text.contains(QLatin1String("Health Notes: Bella 14/12/2026 No health record")), qPrintable(text));

    QString notes;
    // Forty words of 8 characters each, "cough00 " to "cough39 ", make 320 characters, so lines of
    // at most 110 characters need at least three.
    for (int i = 0; i < 40; ++i)
        notes += QStringLiteral("cough%1 ").arg(i, 2, 10, QLatin1Char('0'));
    app().dbMain->exec(QStringLiteral("UPDATE tree SET health = ? WHERE id = ?"), {notes, herd.bella});
    ShowTreeTab(QStringLiteral("Health"));
    text = print(QStringLiteral("notes.pdf"));
    QStringList noteLines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("cough")))
            noteLines << line.trimmed();
    // Wrapped at 110 characters, and again where the paper is narrower: no word is lost.
    QVERIFY(noteLines.size() >= 3);
    for (const QString& line : noteLines)
        QVERIFY2(line.size() <= 110, qPrintable(line));
    // Joining the wrapped lines with single spaces must give back the notes without the trailing
    // space, so no word was dropped or split across lines.
    QCOMPARE(noteLines.join(QLatin1Char(' ')), notes.trimmed());
}

void tst_HealthNotes::chartOnThePage()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p->picChart->hasChart());
    const WeightChart c = p->picChart->chart();
    QStringList labels;
    for (const ChartText& t : c.labels)
        labels << t.text;
    // The labels step down in quarters of the top value: 2.8, then 2.1, 1.4 and 0.7.
    QCOMPARE(labels, (QStringList{"2.8", "2.1", "1.4", "0.7"}));
    QCOMPARE(c.bottom.text, QStringLiteral(" Gained 0.5 kilograms in 30 days"));
    QCOMPARE(c.lines.size(), 2);
    // The lines are painted red.
    const QImage shot = p->picChart->grab().toImage();
    int red = 0;
    // Counts pixels of pure red in a grab of the chart; more than 20 shows lines were painted.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += shot.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(red > 20);

    // An animal without weighings: labels of 0 and no line telling of a change, drawn without failing.
    frmTree::loaded()->searchList->setCurrentRow(1);
    QVERIFY(p->picChart->chart().lines.isEmpty());
    QCOMPARE(p->picChart->chart().bottom.text, QString());
    QVERIFY(!p->picChart->grab().isNull());
}

void tst_HealthNotes::litterComparison()
{
    Herd herd;
    AddAnimal(QStringLiteral("Cy")); // a birthday never recorded (Null)
    HealthPage* p = herd.page(1, {QStringLiteral("Bella"), QStringLiteral("Bo"), QStringLiteral("Cy")});
    // Bo is row 1, picked by page(1, ...).
    click(p->cmdShowWeightGraph); // Bo's birthday is not known
    frmTree::loaded()->searchList->setCurrentRow(2);
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Cy"));
    click(p->cmdShowWeightGraph);
    const QString unknown = QStringLiteral("No weights to display|Cannot find litter when date of birth is unknown.");
    QCOMPARE(herd.env.prompt().messages(), (QStringList{unknown, unknown}));
    // Clears the recorded prompts so the next check sees only what the next click raises.
    herd.env.prompt().shown.clear();
    frmTree::loaded()->searchList->setCurrentRow(0);
    click(p->cmdShowWeightGraph); // Bella alone on her birthday
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{kProgramTitle + "|No other Rabbits were born on the same day as Bella"});
    QVERIFY(!mdiWeight::isLoaded());

    // Zed shares the birthday and is the herd's heaviest; Amy shares it and was never weighed.
    AddAnimal(QStringLiteral("Zed"), {{"DOB", "2026-01-05"}});
    AddAnimal(QStringLiteral("Amy"), {{"DOB", "2026-01-05"}});
    Herd::weigh(QStringLiteral("Zed"), QStringLiteral("2026-02-01"), QStringLiteral("4"));
    // Shown again so the page picks up the animals and the weighing added behind its back.
    ShowTreeTab(QStringLiteral("Health"));
    herd.env.prompt().shown.clear();
    click(p->cmdShowWeightGraph);
    QVERIFY(herd.env.prompt().shown.isEmpty());
    mdiWeight* graphs = mdiWeight::loaded();
    QVERIFY(graphs && graphs->isVisible());
    QCOMPARE(graphs->windowTitle(), QStringLiteral("Weight graphs for Births born on 05/01/2026"));
    QCOMPARE(graphTitles(), (QStringList{"Bella", "Zed", "Amy"}));
    const QList<FrmWeightGraph*> set = graphs->graphs();
    QCOMPARE(set[0]->lblWeightTitle->text(), QStringLiteral("Weight (kilograms)"));
    // One scale for all: the herd's 4 kg raises it to 4.4, rounded to 4.
    QCOMPARE(set[0]->picChart->chart().labels[0].text, QStringLiteral("4"));
    QCOMPARE(set[1]->picChart->chart().labels[0].text, QStringLiteral("4"));
    // Amy has no weighings, so her graph has no chart.
    QVERIFY(!set[2]->picChart->hasChart());
    const QRect main = frmTree::loaded()->frameGeometry();
    // The comparison window sits at the main window's left edge and 400 twips below its top, with
    // one pixel allowed for rounding.
    QCOMPARE(graphs->frameGeometry().left(), main.left());
    QVERIFY(qAbs(graphs->frameGeometry().top() - (main.top() + TwipsToPixels(400, TwipsPerPixelY()))) <= 1);

    click(p->cmdShowWeightGraph); // a second set
    // A second click adds another set of three beside the first rather than replacing it: 3 + 3 =
    // 6.
    QCOMPARE(graphTitles().size(), 6);
}

void tst_HealthNotes::litterWarningAbove30()
{
    Herd herd;
    // Bella plus Kits 2 to 30 make exactly 30 animals on the birthday, which must open without a
    // warning.
    for (int i = 2; i <= 30; ++i)
        AddAnimal(QStringLiteral("Kit %1").arg(i), {{"DOB", "2026-01-05"}});
    HealthPage* p = herd.page();
    click(p->cmdShowWeightGraph);
    QVERIFY(herd.env.prompt().shown.isEmpty());
    QCOMPARE(graphTitles().size(), 30);

    AddAnimal(QStringLiteral("Kit 31"), {{"DOB", "2026-01-05"}});
    // A 31st animal triggers the warning; answering Cancel must add no new set, leaving the 30
    // graphs from the first click.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    click(p->cmdShowWeightGraph);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"System Resource Warning|More than 30 Rabbit's have this birthday. The program may run out of "
                         "resources and crash if asked to \r\ndisplay more than 30 graphs. Do you want to continue?"});
    QCOMPARE(graphTitles().size(), 30);
}

void tst_HealthNotes::buttonsTakeTheirClicks_data()
{
    // Each row pairs a window size with a weight unit, so the page is laid out for both unit
    // titles at both sizes.
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("unit");
    // Screens of 1024 x 768 and 1280 x 800, less title bar and panel.
    QTest::newRow("1024, pounds & ounces") << QSize(1024, 708) << "pounds & ounces";
    QTest::newRow("1024, kilograms") << QSize(1024, 708) << "kilograms";
    QTest::newRow("1280, pounds & ounces") << QSize(1280, 740) << "pounds & ounces";
    QTest::newRow("1280, kilograms") << QSize(1280, 740) << "kilograms";
}

void tst_HealthNotes::buttonsTakeTheirClicks()
{
    QFETCH(QSize, window);
    QFETCH(QString, unit);
    Herd herd;
    // The unit is changed after the Herd exists but before the page is shown, so the title is
    // built from it.
    app().currentUser->WeightMeasure = unit;
    frmTree::instance()->resize(window);
    HealthPage* p = herd.page();
    QVERIFY(p);
    QCOMPARE(p->lblWeightTitle->text(), "Weight (" + unit + ")");
    // Gathers the faults found by all three layout checks; the failure message lists each one on
    // its own line.
    const QStringList faults = ButtonsUnderOthers(p) + CoveredLabels(p) + CutOffTexts(p);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Both lists show a whole date, also in a desktop's larger font.
    const QList<QTreeWidget*> lists{p->lstWeight, p->lstVaccination};
    for (QTreeWidget* list : lists) {
        QFont larger = list->font();
        // Enlarges the font by 1.3 and shows the tab again so the columns are sized afresh; column
        // 1, the date, must still be at least DateColumnWidth wide.
        larger.setPointSizeF(larger.pointSizeF() * 1.3);
        list->setFont(larger);
    }
    ShowTreeTab(QStringLiteral("Health"));
    for (QTreeWidget* list : lists)
        QVERIFY2(list->header()->sectionSize(1) >= DateColumnWidth(list), qPrintable(list->objectName()));

    // Clicks at the button's centre, so the button must not be covered by another widget there.
    ClickAtCentreOf(p->cmdAddVaccination);
    QVERIFY(frmVaccination::isLoaded() && frmVaccination::loaded()->isVisible());
    QCOMPARE(frmVaccination::loaded()->windowTitle(), QStringLiteral("Add treatment for Bella"));
}

QTEST_MAIN(tst_HealthNotes)
#include "tst_healthnotes.moc"
