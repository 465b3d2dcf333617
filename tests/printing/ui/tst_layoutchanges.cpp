// The designer asks to save a layout only when the user changed one of its values: a pick, a typed
// text, a slider key, a dialog or a button that leaves every value as it was is no change.

#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/LayoutPictures.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "support/DataFiles.h"
#include "support/DesignerClicks.h"
#include "support/Herd.h"
#include "support/ScriptedColourChooser.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kStored = QStringLiteral("Show ring"); // every value of it is an entry of its list
const QString kPlain = QStringLiteral("Plain");      // no logo, no background, no field ticked

void storeLayout(const QString& name, const QVariantMap& changes = {})
{
    // The base row for the print table; every key is a column name and each call supplies the
    // layout's name.
    QVariantMap row{{"Orientation", 1},          {"Margin", 10},
                    {"FontSize", 11},            {"FontName", "DejaVu Serif"},
                    {"FontColour", "32768"},     {"FontBold", 1},
                    {"FontItalic", 0},           {"SubjectFontSize", 14},
                    {"SubjectFontName", "DejaVu Sans"}, {"SubjectFontColour", "16711680"},
                    {"SubjectFontBold", 0},      {"SubjectFontItalic", 1},
                    {"TitleFontSize", 20},       {"TitleFontName", "DejaVu Sans Mono"},
                    {"TitleFontColour", "128"},  {"TitleFontBold", 1},
                    {"TitleFontItalic", 1},      {"ShowBorder", 0},
                    {"WhichGraphic", 1},         {"ShowShadow", 1},
                    {"PicSize", 150},            {"LineColour", "Basic"},
                    {"Generationchoice", 1},     {"FieldChoices", QString(47, QLatin1Char('1'))},
                    {"picLeft", 0},              {"picTop", 0},
                    {"objectPositions", ""},     {"name", name},
                    {"background", "Meadow.jpg"}, {"logo", "Stud logo.png"},
                    {"highlightChampions", 1},   {"championColour", "65280"},
                    {"logoSize", 120},           {"fieldOrder", "123456789"}};
    // Entries in changes replace the base value of the same key, or add a column if the key is
    // new.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        row[it.key()] = it.value();
    // One placeholder per column; QVariantMap keeps its keys sorted, so keys() and values() come
    // in the same order and each ? lines up with its column.
    QStringList marks(row.size(), QStringLiteral("?"));
    app().dbMain->exec(QStringLiteral("INSERT INTO print (%1) VALUES (%2)")
                           .arg(row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       row.values());
}

// Drops the list open and clicks the entry with that text in it.
void pickFromList(QComboBox* box, const QString& text)
{
    // The box must be on screen, since the click below goes through its drop-down view.
    QVERIFY(box->isVisible());
    box->showPopup();
    QAbstractItemView* view = box->view();
    // The popup can appear after showPopup returns, so the check retries until the view is
    // visible.
    QTRY_VERIFY(view->isVisible());
    const int row = box->findText(text, Qt::MatchExactly);
    // An entry missing from the list fails with the box's object name and the text sought.
    QVERIFY2(row >= 0, qPrintable(box->objectName() + ": " + text));
    const QModelIndex index = box->model()->index(row, 0);
    // Long lists need the entry scrolled into view, or visualRect would lie outside the viewport.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    // Waits for the popup to close, which a click on an entry brings about.
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(box->currentText(), text);
}

void clickLayout(frmPrint* w, const QString& name)
{
    // Exact match, so a layout whose name only contains the text is not taken.
    const QList<QListWidgetItem*> items = w->lstPresets->findItems(name, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(name));
    w->lstPresets->scrollToItem(items.first());
    QTest::mouseClick(w->lstPresets->viewport(), Qt::LeftButton, {}, w->lstPresets->visualItemRect(items.first()).center());
    // Confirms the click really made that layout the designer's current one.
    QCOMPARE(w->getLayoutName(), name);
}

// The colour a colour text stands for (the dialog's answer when the user takes it again).
QColor colourOf(const QString& text)
{
    // A text that is not a number gives 0 and so black; otherwise the low byte is red, the next
    // green and the third blue: "258" is 0x102, giving red 2, green 1, blue 0.
    const quint32 n = text.toUInt();
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// Every drop-down list of the panels: the panel's toolbar key, whether the entry shown is one of its
// list on the built-in shown at opening (else a stored layout is chosen first) and another entry.
struct ListCase {
    const char* box;
    const char* panel;
    bool onBuiltIn;
    const char* other;
};
// Rows checked against the panels' drop-down lists by everyListOfThePanelsIsInTheTable.
const ListCase kLists[] = {
    {"cboMargin", "page", true, "10"},
    {"cboTitleFont", "font", false, "DejaVu Serif"},
    {"cboTitleFontSize", "font", true, "20"},
    {"cboSubjectFont", "font", false, "DejaVu Serif"},
    {"cboSubjectFontSize", "font", true, "12"},
    {"cboFont", "font", false, "DejaVu Sans"},
    {"cboFontSize", "font", true, "12"},
    {"cboPicSize", "picture", true, "150"},
    {"cboLogoSize", "picture", true, "120"},
    {"cboBackground", "background", false, "Parchment.jpg"},
    {"cboBracket", "background", true, "Basic"},
};

} // namespace

class tst_LayoutChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Points QSettings' native user scope at the temporary folder once for the whole run, so
        // settings the designer writes land there for every test function.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // Installed once here; each test function then gets a fresh environment in init.
        InstallUiHooks();
    }
    void init();
    void cleanup();

    void everyListOfThePanelsIsInTheTable();
    void pickingTheEntryShownIsNoChange_data();
    void pickingTheEntryShownIsNoChange();
    void actionsThatLeaveEveryValueAskNothing_data();
    void actionsThatLeaveEveryValueAskNothing();

private:
    frmPrint* open();

    // Must outlive every test function, since the settings path set in initTestCase keeps pointing
    // into it.
    QTemporaryDir m_settings;
    // Made new in init and dropped in cleanup, so prompts and their queued answers never carry
    // from one row to the next.
    std::unique_ptr<TestEnv> m_env;
    // Path of the herd's data file, kept so pickingTheEntryShownIsNoChange can reopen it from disk
    // and see what was stored.
    QString m_herd;
};

void tst_LayoutChanges::init()
{
    m_env = std::make_unique<TestEnv>();
    // An empty printer list for every row of this test.
    readSystemPrinters = [] { return SystemPrinters{}; };
    ForgetCurrentPrinter();
    m_herd = NewDataFile();
    CompleteSetup();
    app().dbMain->exec(QStringLiteral("DELETE FROM print"));
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    app().currentUser = u;
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"}});
    AddAnimal(QStringLiteral("Maximus"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
    // kStored takes every value from storeLayout's row unchanged.
    storeLayout(kStored);
    // kPlain's FieldChoices stays 47 characters long like the stored one's, with only its last two
    // set to '1'.
    storeLayout(kPlain, {{"logo", kBlankLogo}, {"background", ""},
                         {"FieldChoices", QString(45, QLatin1Char('0')) + QStringLiteral("11")}});
    SeedLayoutPictures();
    // The logo file named by both layouts' logo value must exist in the images folder, or choosing
    // it again would have nothing to pick.
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QVERIFY(logo.save(app().imagesFolder + QStringLiteral("Stud logo.png")));
}

void tst_LayoutChanges::cleanup()
{
    // The designer is closed while the environment still exists, before the environment is
    // dropped.
    CloseDesigner();
    m_env.reset();
}

frmPrint* tst_LayoutChanges::open()
{
    return OpenDesignerDrawn();
}

// A list added to a panel without a row below is a list nobody checked.
void tst_LayoutChanges::everyListOfThePanelsIsInTheTable()
{
    frmPrint* w = open();
    QVERIFY(w);
    QStringList onPanels;
    // Starts at panel 1, so fmePrintOption[0] takes no part in the comparison.
    for (int i = 1; i < frmPrint::kPanelCount; ++i)
        for (const QComboBox* box : w->fmePrintOption[size_t(i)]->findChildren<QComboBox*>())
            onPanels << box->objectName();
    QStringList inTable;
    for (const ListCase& c : kLists)
        inTable << QLatin1String(c.box);
    // Both lists are sorted before comparing, so only the names count and not their order; a name
    // on a panel twice but in the table once still fails.
    onPanels.sort();
    inTable.sort();
    QCOMPARE(onPanels, inTable);
}

// Three rows for each of the 11 list cases, 33 in all, named like "cboMargin, entry shown, close
// box".
void tst_LayoutChanges::pickingTheEntryShownIsNoChange_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("onBuiltIn");
    QTest::addColumn<QString>("pick"); // empty: the entry shown
    QTest::addColumn<bool>("byExit");  // closed by File > Exit, else by the close box
    for (const ListCase& c : kLists) {
        const auto row = [&](const char* how, const QString& pick, bool byExit) {
            QTest::addRow("%s, %s", c.box, how) << QString::fromLatin1(c.box) << QString::fromLatin1(c.panel)
                                               << c.onBuiltIn << pick << byExit;
        };
        row("entry shown, close box", QString(), false);
        row("entry shown, File > Exit", QString(), true);
        row("another entry", QString::fromUtf8(c.other), false);
    }
}

void tst_LayoutChanges::pickingTheEntryShownIsNoChange()
{
    QFETCH(QString, box);
    QFETCH(QString, panel);
    QFETCH(bool, onBuiltIn);
    QFETCH(QString, pick);
    QFETCH(bool, byExit);
    frmPrint* w = open();
    QVERIFY(w);
    // A case whose shown entry on the built-in is not in its list has the stored layout chosen
    // first, whose values are all list entries.
    if (!onBuiltIn)
        clickLayout(w, kStored);
    ClickDesignerToolbar(w, panel);
    auto* list = w->findChild<QComboBox*>(box);
    QVERIFY(list);
    // Read before picking, so the "entry shown" rows pick back exactly what was there.
    const QString shown = list->currentText();
    pickFromList(list, pick.isEmpty() ? shown : pick);
    if (pick.isEmpty()) {
        if (byExit)
            w->mnuExit->trigger();
        else
            w->close();
        QVERIFY(!frmPrint::isLoaded());
        QCOMPARE(m_env->prompt().messages(), QStringList());
        QCOMPARE(StoredLayoutNames(), (QStringList{kStored, kPlain}));
        return;
    }

    // Another entry: asked once; Yes stores it, and the herd opened again shows it.
    QVERIFY(pick != shown);
    // Only the "another entry" rows reach here; the Yes is queued before closing because the close
    // asks while closing.
    m_env->prompt().answer(Prompt::Answer::Yes);
    if (onBuiltIn)
        m_env->prompt().answerInput(QStringLiteral("Picked"));
    w->close();
    QVERIFY(!frmPrint::isLoaded());
    const QString stored = onBuiltIn ? QStringLiteral("Picked") : kStored;
    QCOMPARE(m_env->prompt().messages(),
             QStringList{onBuiltIn ? QStringLiteral("Save Layout|Do you want to save your changes as a new layout?")
                                   : QStringLiteral("Save Layout|Do you want to save changes to the Show ring layout?")});
    QCOMPARE(m_env->prompt().shown.size(), onBuiltIn ? 2 : 1);
    QCOMPARE(m_env->prompt().pendingReplies(), 0);

    // Closing and reopening the data file makes the final check read the value back from disk, not
    // from memory.
    CloseDatabase();
    QVERIFY(OpenDataFile(m_herd, app().dbMain));
    // The current animal is set again on the reopened database before the designer opens.
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
    w = open();
    QVERIFY(w);
    clickLayout(w, stored);
    ClickDesignerToolbar(w, panel);
    QCOMPARE(w->findChild<QComboBox*>(box)->currentText(), pick);
}

// The kin of a pick of the entry shown: each action leaves every value of the layout as it was, so
// closing asks nothing; the action beside it changes a value and asks.
namespace {

struct KinCase {
    const char* name;
    QString layout; // chosen first; empty: the built-in shown at opening
    const char* panel;
    std::function<void(frmPrint*, ScriptedColourChooser&, ScriptedFileChooser&)> act;
    bool asks;
    std::function<void(frmPrint*)> before = {}; // what the user did earlier, changing nothing
};

// Types the last character of the box again over itself (or another one).
void retypeLast(QWidget* box, QLineEdit* edit, char c)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(edit->selectedText().size(), 1);
    QTest::keyClick(box, c);
}

void colourAgain(ScriptedColourChooser& colours, QPushButton* button, QLabel* label)
{
    // The scripted chooser's queued reply is the colour the label already shows, so the dialog
    // answers with the current value.
    colours.replies.enqueue(colourOf(label->text()));
    ClickBox(button);
}

const QList<KinCase>& kinCases()
{
    using C = ScriptedColourChooser;
    using F = ScriptedFileChooser;
    // Built once; the data function and the test look cases up by index into this same list.
    static const QList<KinCase> cases{
        {"size typed again over itself", {}, "font",
         [](frmPrint* w, C&, F&) { retypeLast(w->cboTitleFontSize, w->cboTitleFontSize->lineEdit(), '8'); }, false},
        {"another size typed", {}, "font",
         [](frmPrint* w, C&, F&) { retypeLast(w->cboTitleFontSize, w->cboTitleFontSize->lineEdit(), '6'); }, true},
        {"Enter on the size shown, after another layout was chosen", {}, "font",
         [](frmPrint* w, C&, F&) {
             // After "18" was picked on the built-in and the stored layout then chosen, Return on
             // the size now shown must not count the earlier pick as a change.
             w->cboTitleFontSize->setFocus();
             QTest::keyClick(w->cboTitleFontSize, Qt::Key_Return);
         },
         false,
         [](frmPrint* w) {
             pickFromList(w->cboTitleFontSize, QStringLiteral("18"));
             clickLayout(w, kStored);
             ClickDesignerToolbar(w, QStringLiteral("font"));
         }},
        {"Down to the next size", {}, "font",
         [](frmPrint* w, C&, F&) {
             pickFromList(w->cboTitleFontSize, QStringLiteral("18"));
             w->cboTitleFontSize->setFocus();
             QTest::keyClick(w->cboTitleFontSize, Qt::Key_Down);
             QCOMPARE(w->cboTitleFontSize->currentText(), QStringLiteral("20"));
         },
         true},
        {"field order typed again over itself", {}, "fields",
         [](frmPrint* w, C&, F&) { retypeLast(w->txtFieldOrder, w->txtFieldOrder, '9'); }, false},
        {"wrap slider's End, PageUp and Right at its end", {}, "font",
         [](frmPrint* w, C&, F&) {
             // Moved to its end by code before the keys, so none of the three keys can move it
             // further.
             w->sldWrap->setValue(w->sldWrap->maximum()); // by code: no change
             w->sldWrap->setFocus();
             for (Qt::Key key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_Right})
                 QTest::keyClick(w->sldWrap, key);
             QCOMPARE(w->sldWrap->value(), w->sldWrap->maximum());
         },
         false},
        {"wrap slider moved by a key", {}, "font",
         [](frmPrint* w, C&, F&) {
             w->sldWrap->setFocus();
             // Left lowers the value from wherever it stands, so this case expects a prompt.
             QTest::keyClick(w->sldWrap, Qt::Key_Left);
         },
         true},
        {"the title colour chosen again", kStored, "font",
         [](frmPrint* w, C& c, F&) { colourAgain(c, w->cmdTitleFontColour, w->lblTitleColour); }, false},
        {"the subject colour chosen again", kStored, "font",
         [](frmPrint* w, C& c, F&) { colourAgain(c, w->cmdSubjectFontColour, w->lblSubjectColour); }, false},
        {"the body colour chosen again", kStored, "font",
         [](frmPrint* w, C& c, F&) { colourAgain(c, w->cmdFontColour, w->lblColor); }, false},
        {"the highlight colour chosen again", kStored, "font",
         [](frmPrint* w, C& c, F&) { colourAgain(c, w->cmdPrefixColour, w->lblPrefixColour); }, false},
        {"the logo shown chosen again", kStored, "picture",
         [](frmPrint* w, C&, F& f) {
             // The path answered is the file the stored layout already names as its logo.
             f.answer(app().imagesFolder + QStringLiteral("Stud logo.png"));
             ClickBox(w->cmdLogo);
         },
         false},
        {"the background shown chosen again", kStored, "background",
         [](frmPrint* w, C&, F& f) {
             // Meadow.jpg is the stored layout's background, so the chooser gives back the current
             // one.
             f.answer(app().imagesFolder + QStringLiteral("Meadow.jpg"));
             ClickBox(w->cmdChangeBk);
         },
         false},
        {"no logo removed", kPlain, "picture", [](frmPrint* w, C&, F&) { ClickBox(w->cmddeleteLogo); }, false},
        {"the logo removed", kStored, "picture", [](frmPrint* w, C&, F&) { ClickBox(w->cmddeleteLogo); }, true},
        {"browsing back to no background", kPlain, "background",
         [](frmPrint* w, C&, F&) { ClickBox(w->cmdBrowsePrevious); }, false},
        {"All with every field ticked", kStored, "fields",
         [](frmPrint* w, C&, F&) { ClickBox(w->cmdSelectAll); }, false},
        {"Clear with no field ticked", kPlain, "fields",
         [](frmPrint* w, C&, F&) { ClickBox(w->cmdSelectNone); }, false},
        {"Clear with every field ticked", kStored, "fields",
         [](frmPrint* w, C&, F&) { ClickBox(w->cmdSelectNone); }, true},
    };
    return cases;
}

} // namespace

void tst_LayoutChanges::actionsThatLeaveEveryValueAskNothing_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < kinCases().size(); ++i)
        QTest::newRow(kinCases().at(i).name) << i;
}

void tst_LayoutChanges::actionsThatLeaveEveryValueAskNothing()
{
    QFETCH(int, index);
    const KinCase& c = kinCases().at(index);
    // Both scripted choosers are installed before the designer opens, so any dialog the action
    // raises is answered from their queues.
    ScriptedColourChooser& colours = ScriptedColourChooser::install();
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    if (!c.layout.isEmpty())
        clickLayout(w, c.layout);
    ClickDesignerToolbar(w, QLatin1String(c.panel));
    if (c.before)
        c.before(w);
    // Snapshot of all control values after any earlier steps, compared after the action for cases
    // that must change nothing.
    const PrintSettings before = w->controlValues();
    c.act(w, colours, files);
    // A QVERIFY inside a helper such as pickFromList or retypeLast only returns from that helper;
    // this stops the row so no later check runs on a failed setup.
    if (QTest::currentTestFailed())
        return;
    // Every queued reply was taken, which proves the action really opened the colour or file
    // dialog it was meant to.
    QVERIFY(colours.replies.isEmpty() && files.replies.isEmpty());
    if (!c.asks)
        QVERIFY(w->controlValues() == before); // the action indeed changed nothing
    if (c.asks)
        m_env->prompt().answer(Prompt::Answer::No);
    w->close();
    QVERIFY(!frmPrint::isLoaded());
    // Exactly one box when a value changed, none otherwise.
    QCOMPARE(m_env->prompt().shown.size(), c.asks ? 1 : 0);
}

// QTEST_MAIN builds the application and runs each private slot in turn, with init before and
// cleanup after every test function.
QTEST_MAIN(tst_LayoutChanges)
#include "tst_layoutchanges.moc"
