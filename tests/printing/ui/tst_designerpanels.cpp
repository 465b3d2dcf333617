/*
 * Drives the print designer window through its panels by mouse and keyboard, and checks what
 * reaches its controls, the stored print table, the drawn preview page and the prompts shown. Each
 * test starts from the state init builds: a fresh TestEnv, a new data file with an emptied print
 * table, a user with two custom field names, and Bella with her sire and dam as the current
 * animal. cleanup closes the designer before the environment is dropped. The helpers in the
 * anonymous namespace store layout rows, pick list entries and read painted pixels. Scripted
 * colour and file choosers and the environment's prompt take their answers before the click that
 * asks, and with no answer queued they act as cancelled.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/BuiltInLayouts.h"
#include "printing/CertificatePage.h"
#include "printing/Colours.h"
#include "printing/PageRenderer.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/frmPictures.h"
#include "support/DataFiles.h"
#include "support/DesignerClicks.h"
#include "support/Herd.h"
#include "support/ScriptedColourChooser.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

namespace {

// Reads the whole error log as UTF-8, or returns an empty string when the file cannot be opened,
// so a count of entries then comes out as zero instead of stopping the test.
QString errorLog()
{
    // The folder and file name are joined with no separator, here and in the bracket style check,
    // so appDataFolder has to end with one.
    QFile log(app().appDataFolder + QStringLiteral("Errors.txt"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// A stored layout row with every column given; the named columns are left Null.
void storeLayout(const QString& name, const QVariantMap& changes = {}, const QStringList& nulls = {})
{
    // Every column has a non-Null default, so a test that nulls or changes one column sees only
    // that column's effect; for example Orientation 0 and Generationchoice 5 are what
    // storedRowsReachTheControls expects back.
    QVariantMap row{{"Orientation", 0},          {"Margin", 10},
                    {"FontSize", 11},            {"FontName", "DejaVu Serif"},
                    {"FontColour", "32768"},     {"FontBold", 1},
                    {"FontItalic", 0},           {"SubjectFontSize", 14},
                    {"SubjectFontName", "DejaVu Sans"}, {"SubjectFontColour", "16711680"},
                    {"SubjectFontBold", 0},      {"SubjectFontItalic", 1},
                    {"TitleFontSize", 20},       {"TitleFontName", "DejaVu Sans Mono"},
                    {"TitleFontColour", "128"},  {"TitleFontBold", 1},
                    {"TitleFontItalic", 1},      {"ShowBorder", 0},
                    {"WhichGraphic", 2},         {"ShowShadow", 1},
                    {"PicSize", 150},            {"LineColour", "Basic"},
                    {"Generationchoice", 5},     {"FieldChoices", "11111000001111100000111110000011111000001111111"},
                    {"picLeft", 30},             {"picTop", 40},
                    {"objectPositions", ""},     {"name", name},
                    {"background", "Meadow.jpg"}, {"logo", "Stud logo.gif"},
                    {"highlightChampions", 0},   {"championColour", "65280"},
                    {"logoSize", 120},           {"fieldOrder", "321"}};
    // A change replaces the default of the same key; a key not among the defaults becomes an extra
    // column in the statement.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        row[it.key()] = it.value();
    // Nulls are applied after the changes, so a column that is both changed and listed here ends
    // up Null.
    for (const QString& n : nulls)
        row[n] = QVariant();
    // QMap keeps its keys sorted, and keys() and values() follow that same order, so the column
    // list, the placeholders and the bound values line up one to one.
    QStringList marks(row.size(), QStringLiteral("?"));
    // The values are bound by position, so names holding quotes or '$' go in exactly as given.
    app().dbMain->exec(QStringLiteral("INSERT INTO print (%1) VALUES (%2)")
                           .arg(row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       row.values());
}

// Opens the list of a combo box and picks the entry with that text by mouse.
void pickFromList(QComboBox* box, const QString& text)
{
    // Opening the list through showPopup also runs whatever fills the list on opening, and
    // QTRY_VERIFY keeps the event loop turning until the view is really shown.
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    // findText matches the whole text exactly by default, so "1" does not find "10"; a missing
    // entry fails with its text in the message. A failing check here only leaves this helper, and
    // the calling test goes on with the failure already recorded.
    const int row = box->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    const QModelIndex index = box->model()->index(row, 0);
    // Long lists such as the fifty picture sizes may hold the entry off screen, so it is scrolled
    // into view before its rectangle is used for the click.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    // Waiting for the view to close means the box has taken the pick before the caller checks the
    // settings or the redraw count.
    QTRY_VERIFY(!view->isVisible());
}

// Opens a list and closes it without a pick.
void openAndClose(QComboBox* box)
{
    // Used where only the filling of a list on opening matters: the popup is hidden with nothing
    // picked, so no entry is chosen by mouse.
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    box->hidePopup();
}

// Clicks the layout list entry at that row.
void clickLayout(frmPrint* w, int row)
{
    // A real click on the row's rectangle goes the way a user's click does, including a click on
    // the row already current, which changes no selection and yet applies that layout.
    QListWidgetItem* item = w->lstPresets->item(row);
    QVERIFY(item);
    w->lstPresets->scrollToItem(item);
    QTest::mouseClick(w->lstPresets->viewport(), Qt::LeftButton, {}, w->lstPresets->visualItemRect(item).center());
}

// The colour a user sees in the middle of a colour button.
QColor buttonFace(QPushButton* button)
{
    // Samples the rendered button rather than a property, so the check covers what is actually
    // painted at the centre.
    return button->grab().toImage().pixelColor(button->rect().center());
}

// Row texts of a list widget in order, used to compare whole layout lists at once.
QStringList listTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test function in declaration order, calls init before and
// cleanup after each one, and feeds a function from its _data twin once per row.
class tst_DesignerPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The settings path is redirected before the UI hooks are installed, so nothing the designer
    // reads or writes through QSettings reaches the real user settings.
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        InstallUiHooks();
    }
    void init();
    void cleanup();

    void storedRowsReachTheControls_data();
    void storedRowsReachTheControls();
    void controlsToRecordAndBack();
    void failingStepsAreLoggedAndPassed();
    void valueFunctions();
    void sizeAndEdgeBoxesReadTheirNumbers_data();
    void sizeAndEdgeBoxesReadTheirNumbers();
    void listsInTheDesktopsDigits();
    void fieldsPanelBoxes();
    void fieldOrderBox();
    void wrapSliderBreaksCaptions();
    void panelChangeAsksOnClosing();
    void cancelledDialogsAskNothingOnClosing();
    void panelsFitAt1024x768();
    void listsFillWhenOpened();
    void pageAndGenerationOptions();
    void coloursAndHighlight();
    void pictureAndLogo();
    void backgrounds();
    void layoutListAndBuiltIns();
    void leavingAChangedStoredLayout();
    void layoutCommands();
    void cancelledNameKeepsTheChange();
    void savedPositionsComeBack();
    void highlightButtonShowsTheLayoutsColour();
    void fontSizeOfNothingIsRefused_data();
    void fontSizeOfNothingIsRefused();
    void logoThatIsNoPictureIsRefused();
    void pictureDialogsListEveryPictureType();

private:
    // Returns the designer once drawn, or null; every test checks the pointer before using it.
    frmPrint* open();

    // Lives as long as the test object, so the one settings folder serves every test function and
    // is deleted with the object.
    QTemporaryDir m_settings;
    // Made anew in init and dropped in cleanup, so prompts, answers and the home folder never
    // carry from one test into the next.
    std::unique_ptr<TestEnv> m_env;
};

void tst_DesignerPanels::init()
{
    m_env = std::make_unique<TestEnv>();
    // No system printers are reported and any printer chosen before is forgotten, so page sizes
    // and the landscape start do not depend on the machine running the tests.
    readSystemPrinters = [] { return SystemPrinters{}; };
    ForgetCurrentPrinter();
    NewDataFile();
    // These tests count on the layouts they store being the only ones: no working row.
    app().dbMain->exec(QStringLiteral("DELETE FROM print"));
    // Custom name 1 has a single character, so its row stays hidden; name 2 holds a '$', which the
    // fields panel shows as an apostrophe.
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->setCustomName(1, QStringLiteral("W"));          // too short: its row stays hidden
    u->setCustomName(2, QStringLiteral("Ear$s")); // stored as the settings store "'"
    app().currentUser = u;
    // Bella's long colour gives the wrap slider something to break, and her customField2 value
    // puts the second custom field on the page.
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"},
                                        {"colour", "Dark chocolate agouti with a broad white blaze and socks"},
                                        {"breed", "Rex"}, {"customField2", "A1"}});
    AddAnimal(QStringLiteral("Maximus"), {{"sex", "male"}, {"colour", "Black"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    // A failed lookup of Bella fails the test here, before any designer is opened.
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
}

void tst_DesignerPanels::cleanup()
{
    // The designer is closed while the environment still stands, since closing a changed designer
    // asks through the environment's prompt.
    CloseDesigner();
    m_env.reset();
}

frmPrint* tst_DesignerPanels::open()
{
    return OpenDesignerDrawn();
}

void tst_DesignerPanels::storedRowsReachTheControls_data()
{
    // changes and nulls go to storeLayout; control is a widget's object name and shown is the text
    // it must show after the row is applied.
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QStringList>("nulls");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    // Stored sizes round half to even: 9.5 goes up to 10 and 8.5 goes down to 8, which plain
    // rounding of halves upward would not give.
    QTest::newRow("half up to even") << QVariantMap{{"FontSize", 9.5}} << QStringList() << "cboFontSize" << "10";
    QTest::newRow("half down to even") << QVariantMap{{"FontSize", 8.5}} << QStringList() << "cboFontSize" << "8";
    // Null columns fall back: logo size to 100, field order to 123456789 and background to an
    // empty box.
    QTest::newRow("logo size Null") << QVariantMap() << QStringList{"logoSize"} << "cboLogoSize" << "100";
    QTest::newRow("field order Null") << QVariantMap() << QStringList{"fieldOrder"} << "txtFieldOrder" << "123456789";
    QTest::newRow("background Null") << QVariantMap() << QStringList{"background"} << "cboBackground" << "";
}

void tst_DesignerPanels::storedRowsReachTheControls()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QStringList, nulls);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    // The layout is stored before opening, and opening chooses without applying, so the row
    // reaches the controls only through GetCustomDetails.
    storeLayout(QStringLiteral("Show ring"), changes, nulls);
    frmPrint* w = open();
    QVERIFY(w);
    // Checked before applying, so the checks after it prove that applying cleared both the box and
    // the display option.
    w->chkShowNotes->setChecked(true);
    w->GetCustomDetails(QStringLiteral("Show ring"));
    QWidget* c = w->findChild<QWidget*>(control);
    QVERIFY(c);
    // The control is a combo box or a line edit; qobject_cast tells which before the matching
    // static cast.
    const QString text = qobject_cast<QComboBox*>(c) ? static_cast<QComboBox*>(c)->currentText()
                                                      : static_cast<QLineEdit*>(c)->text();
    QCOMPARE(text, shown);
    QVERIFY(!w->chkShowNotes->isChecked()); // applying any layout clears it
    QVERIFY(!displayOptions().showNotes);
    // 0 and 5 are the storeLayout defaults for Orientation and Generationchoice, left untouched by
    // every data row.
    QCOMPARE(w->GetOrientation(), 0);
    QCOMPARE(w->GetGenerationNumber(), 5);

    // A row that is not there changes nothing.
    w->GetCustomDetails(QStringLiteral("Nobody's"));
    QCOMPARE(w->GetOrientation(), 0);
}

void tst_DesignerPanels::controlsToRecordAndBack()
{
    frmPrint* w = open();
    QVERIFY(w);
    // Starts from the reset layout and sets each field to a value unlike its default, so a field
    // that does not round-trip shows up.
    PrintSettings in = ResetLayout();
    in.Orientation = 2;
    in.Margin = 15;
    in.fontSize = 11;
    in.FontName = QStringLiteral("DejaVu Serif");
    in.FontColour = QStringLiteral("32768");
    in.FontBold = 1;
    in.titlefontSize = 24;
    in.titlefontitalic = 1;
    in.subjectfontSize = 16;
    in.subjectFontColour = QStringLiteral("&H80000012");
    in.highlightChampions = 0;
    in.ChampionColour = QStringLiteral("65280");
    in.showBorder = 0;
    in.whichgraphic = 1;
    in.showShadow = 1;
    in.picsize = 250;
    in.LineColour = QStringLiteral("Basic");
    in.picLeft = 12;
    in.picTop = 34;
    in.background = QStringLiteral("Meadow.jpg");
    in.logo = QStringLiteral("O'Neil's logo.gif");
    in.logoSize = 70;
    in.generationChoice = Generations::Two;
    in.FieldChoices = QStringLiteral("11111000001111100000111110000011111000001111110");
    in.fieldOrder = QStringLiteral("987");
    // wrapLength is part of the comparison, so it is derived from the other fields before they go
    // to the controls.
    in.computeWrapLength();
    // Setprintsettings pushes the values into the controls and AsignPrintValues reads the controls
    // back into currentPrintSettings; the two together form the round trip under test.
    w->Setprintsettings(in);
    w->AsignPrintValues();
    PrintSettings out = *app().currentPrintSettings;
    // The name does not round-trip from the input; it comes back as "lblName", which is checked
    // and then cleared so the lists below leave it out.
    QCOMPARE(out.name, QStringLiteral("lblName"));
    out.name.clear();
    // The two lists must name the same fields in the same order; a mismatch is reported by its
    // index with both values.
    const QVariantList a{in.Orientation, in.Margin, in.fontSize, in.FontName, in.FontColour, in.FontBold,
                         in.FontItalic, in.titlefontSize, in.TitleFontName, in.TitleFontColour, in.titleFontBold,
                         in.titlefontitalic, in.subjectfontSize, in.subjectFontName, in.subjectFontColour,
                         in.subjectFontBold, in.subjectfontitalic, in.wrapLength, in.highlightChampions,
                         in.ChampionColour, in.showBorder, in.whichgraphic, in.showShadow, in.picsize,
                         in.LineColour, in.picLeft, in.picTop, in.background, in.logo, in.logoSize,
                         in.generationChoice, in.FieldChoices, in.fieldOrder};
    const QVariantList b{out.Orientation, out.Margin, out.fontSize, out.FontName, out.FontColour, out.FontBold,
                         out.FontItalic, out.titlefontSize, out.TitleFontName, out.TitleFontColour, out.titleFontBold,
                         out.titlefontitalic, out.subjectfontSize, out.subjectFontName, out.subjectFontColour,
                         out.subjectFontBold, out.subjectfontitalic, out.wrapLength, out.highlightChampions,
                         out.ChampionColour, out.showBorder, out.whichgraphic, out.showShadow, out.picsize,
                         out.LineColour, out.picLeft, out.picTop, out.background, out.logo, out.logoSize,
                         out.generationChoice, out.FieldChoices, out.fieldOrder};
    for (int i = 0; i < a.size(); ++i)
        QVERIFY2(a[i] == b[i], qPrintable(QStringLiteral("value %1: %2 / %3").arg(i).arg(a[i].toString(), b[i].toString())));
    // No positions were given, so none may appear after the round trip.
    QVERIFY(out.objectPositions.isEmpty());
    // The colour buttons show the colour of their text.
    QCOMPARE(w->cmdFontColour->property("colourNumber").toUInt(), 32768u);

    // Emptied size and edge boxes read as their defaults.
    for (QComboBox* box : {w->cboFontSize, w->cboTitleFontSize, w->cboSubjectFontSize, w->cboPicSize,
                           w->cboLogoSize, w->cboMargin})
        box->setEditText(QString());
    w->AsignPrintValues();
    const PrintSettings& empty = *app().currentPrintSettings;
    QCOMPARE(empty.fontSize, 8.0);
    QCOMPARE(empty.titlefontSize, 12);
    QCOMPARE(empty.subjectfontSize, 10);
    QCOMPARE(empty.picsize, 100.0);
    QCOMPARE(empty.logoSize, 100.0);
    QCOMPARE(empty.Margin, 5);
    // And they take no letters.
    w->mnuFontOptions->trigger();
    w->cboFontSize->setFocus();
    QTest::keyClicks(w->cboFontSize, QStringLiteral("1x2"));
    QCOMPARE(w->cboFontSize->currentText(), QStringLiteral("12"));
}

void tst_DesignerPanels::failingStepsAreLoggedAndPassed()
{
    frmPrint* w = open();
    QVERIFY(w);
    // Option 41 is set first so that the copy taken next holds it, and the loop at the end proves
    // options from 40 on are left alone.
    w->chkPrint[41]->setChecked(true);
    w->UpdateFieldSettings();
    // A copy, so later changes to the display options do not alter this snapshot.
    const auto before = displayOptions().printOptions;
    PrintSettings in = ResetLayout();
    // Orientation 7 and the colour text are values the designer cannot use; the 40-character field
    // string is shorter than the full set of options.
    in.Orientation = 7;                       // no such option
    in.TitleFontColour = QStringLiteral("deep red");
    in.titlefontSize = 26;
    in.generationChoice = Generations::Five;
    in.FieldChoices = QString(40, QLatin1Char('1'));
    w->Setprintsettings(in);
    const QString log = errorLog();
    // The exact count of nine entries pins the number of steps that fail and are logged, so a step
    // that newly fails or stops failing changes it.
    QVERIFY2(log.count(QStringLiteral("Set Print Settings Error  ")) == 2 + 7, qPrintable(log));
    // A failing step does not stop the ones after it: the colour text and title size still reach
    // their controls.
    QCOMPARE(w->lblTitleColour->text(), QStringLiteral("deep red"));
    QCOMPARE(w->cboTitleFontSize->currentText(), QStringLiteral("26"));
    // Orientation stays at 1, the landscape it had on opening, since 7 is no option.
    QCOMPARE(w->GetOrientation(), 1); // as it was
    QCOMPARE(w->GetGenerationNumber(), int(Generations::Five));
    const auto& after = displayOptions().printOptions;
    // The 40 characters given set the first 40 options; every option after them keeps its earlier
    // value.
    for (int i = 0; i < 40; ++i)
        QCOMPARE(after[size_t(i)], 1);
    for (int i = 40; i < kPrintOptionCount; ++i)
        QCOMPARE(after[size_t(i)], before[size_t(i)]);
    // NoUpdate is clear again once the failing steps are done.
    QVERIFY(!w->NoUpdate);
}

void tst_DesignerPanels::valueFunctions()
{
    frmPrint* w = open();
    QVERIFY(w);
    // Each blank edge maps to the scale (100 − 2 × edge) / 100, for example 12 gives 0.76 and 45
    // gives 0.1; an empty box reads as 5 and so gives 0.9. QCOMPARE compares these doubles
    // fuzzily.
    const QList<QPair<QString, double>> margins{{"0", 1.0},  {"5", 0.9},  {"10", 0.8}, {"12", 0.76}, {"15", 0.7},
                                                {"20", 0.6}, {"25", 0.5}, {"30", 0.4}, {"45", 0.1}, {"", 0.9}};
    for (const auto& [text, scale] : margins) {
        w->cboMargin->setEditText(text);
        QCOMPARE(w->GetMargin(), scale);
    }
    // Auto-exclusive radio buttons cannot all be unchecked, so it is turned off first; with none
    // checked the generation number reads 0.
    for (QRadioButton* o : std::as_const(w->optGenerations)) {
        o->setAutoExclusive(false);
        o->setChecked(false);
    }
    QCOMPARE(w->GetGenerationNumber(), 0);
    // An empty style gives an empty string, not a bare folder path.
    QCOMPARE(w->GetBracketStyle(QString()), QString());
    QCOMPARE(w->GetBracketStyle(QStringLiteral("Straight Space")),
             app().appDataFolder + QStringLiteral("Connectors/Straight Space.svg"));
    // Only the last part of the given name is kept, so the result always stays inside the
    // Connectors folder.
    QCOMPARE(w->GetBracketStyle(QStringLiteral("../../etc/passwd")),
             app().appDataFolder + QStringLiteral("Connectors/passwd.svg"));
}

// A size or blank edge typed in the designer is read by the one reader of numbers: what it cannot use
// is refused naming the box and the box shows the value drawn again; what it takes is what the page
// is drawn and printed with.
void tst_DesignerPanels::sizeAndEdgeBoxesReadTheirNumbers_data()
{
    // desktop is the locale the designer runs under; refusal names the box in the expected
    // message, and an empty refusal means the number is taken.
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // the box's name in the message; empty: taken
    // A comma is no decimal separator on a UK desktop, so 1,5 is refused there while a German
    // desktop reads it as 1.5.
    QTest::newRow("UK picture size 1,5") << "en_GB" << "cboPicSize" << "1,5" << "Picture size %";
    QTest::newRow("UK logo size 2,5") << "en_GB" << "cboLogoSize" << "2,5" << "Logo size %";
    QTest::newRow("German picture size 1,5") << "de_DE" << "cboPicSize" << "1,5" << "";
    // 0 is refused as a picture size and 60 as a blank edge, while 12 is taken, in Western or
    // Arabic-Indic digits.
    QTest::newRow("picture size 0") << "en_GB" << "cboPicSize" << "0" << "Picture size %";
    QTest::newRow("blank edge 12") << "en_GB" << "cboMargin" << "12" << "";
    QTest::newRow("blank edge 60") << "en_GB" << "cboMargin" << "60" << "Blank edge %";
    QTest::newRow("Arabic blank edge 12") << "ar_EG" << "cboMargin" << QString::fromUtf8("١٢") << "";
}

void tst_DesignerPanels::sizeAndEdgeBoxesReadTheirNumbers()
{
    QFETCH(QString, desktop);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    // The locale object lasts to the end of the function and is set up before the designer opens,
    // so the designer reads numbers under it.
    const DesktopLocale desktopLocale(desktop);
    frmPrint* w = open();
    QVERIFY(w);
    auto* combo = w->findChild<QComboBox*>(box);
    QVERIFY(combo);
    const QString before = combo->currentText();
    (box == "cboMargin" ? w->mnuPageLayout : w->mnuPictureAndLogo)->trigger();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    // Key_unknown with the character as text lets any character through, digits of other scripts
    // included.
    for (const QChar c : typed) // the desktop's own digits too, which keyClicks cannot type
        QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(combo->currentText(), typed);
    // Return is what makes the box read its number.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    const PrintSettings& drawn = *app().currentPrintSettings;
    // A refusal gives exactly one message naming the box, puts back the text shown before typing
    // and keeps focus in the box for another try.
    if (!refusal.isEmpty()) {
        QCOMPARE(m_env->prompt().messages().size(), 1);
        QVERIFY2(m_env->prompt().messages().first().contains("The box \"" + refusal + "\" takes"),
                 qPrintable(m_env->prompt().messages().first()));
        QCOMPARE(combo->currentText(), before);
        QCOMPARE(w->focusWidget(), combo);
        return;
    }
    QVERIFY2(m_env->prompt().messages().isEmpty(), qPrintable(m_env->prompt().messages().join('\n')));
    if (box == "cboMargin") {
        // A blank edge of 12 gives the scale 0.76, and the sketch width is the backdrop width
        // times that, rounded half to even: a 500-pixel backdrop gives 380.
        QCOMPARE(drawn.Margin, 12);
        // The sketch and the page agree: 12 % blank at each edge.
        QCOMPARE(w->picCertDemo->width(), int(RoundHalfEven(w->picCertBackdrop->width() * 0.76)));
        QCOMPARE(w->pageParameters().scaleX, 0.76);
    } else {
        // 1,5 read under the German desktop is the size 1.5.
        QCOMPARE(drawn.picsize, 1.5);
    }
}

// On an Arabic desktop the lists of sizes and blank edges read in the desktop's digits, as typed
// numbers are shown there.
void tst_DesignerPanels::listsInTheDesktopsDigits()
{
    // Under an Arabic desktop each list is filled by opening it, must hold more than three
    // entries, and neither its entries nor its shown text may contain an ASCII digit.
    const DesktopLocale arabic(QStringLiteral("ar_EG"));
    frmPrint* w = open();
    QVERIFY(w);
    for (QComboBox* box : {static_cast<QComboBox*>(w->cboMargin), static_cast<QComboBox*>(w->cboPicSize),
                           static_cast<QComboBox*>(w->cboLogoSize), static_cast<QComboBox*>(w->cboFontSize)}) {
        box->showPopup();
        box->hidePopup();
        QVERIFY2(box->count() > 3, qPrintable(box->objectName()));
        for (int i = 0; i < box->count(); ++i) {
            const QString item = box->itemText(i);
            QVERIFY2(std::none_of(item.cbegin(), item.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }),
                     qPrintable(box->objectName() + ": " + item));
        }
        const QString shown = box->currentText();
        QVERIFY2(std::none_of(shown.cbegin(), shown.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }),
                 qPrintable(box->objectName() + ": " + shown));
    }
}

void tst_DesignerPanels::fieldsPanelBoxes()
{
    frmPrint* w = open();
    QVERIFY(w);
    // Counts previewDrawn signals, so each check of drawn.count() pins the number of redraws a
    // step causes.
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    w->mnuAddRemoveFields->trigger();
    // Custom rows show for names of two or more characters only.
    QVERIFY(!w->lblCustField[1]->isVisible());
    QVERIFY(!w->chkPrint[15]->isVisible());
    QVERIFY(w->lblCustField[2]->isVisible());
    QCOMPARE(w->lblCustField[2]->text(), QStringLiteral("Ear's:"));
    QVERIFY(w->chkPrint[20]->isVisible() && w->chkPrint[24]->isVisible());
    QCOMPARE(w->lblColourField->text(), QStringLiteral("Colour:"));
    // The reset state: breed for the animal, colour and tag everywhere, short form for column 4.
    for (int i = 0; i < kPrintOptionCount; ++i)
        QCOMPARE(w->chkPrint[i]->isChecked(), kDefaultFieldChoices.at(i) == QLatin1Char('1'));

    // A click clears position mode, takes the box into the options and redraws once.
    positionMode = 1;
    ClickBox(w->chkPrint[20]);
    QCOMPARE(positionMode, 0);
    QCOMPARE(displayOptions().printOptions[20], 1);
    QCOMPARE(drawn.count(), 1);
    // Box 20 brings the second custom field onto the subject box, so Bella's box now carries its
    // label.
    QVERIFY(w->certificatePage()->box(0).text.contains(QStringLiteral("Ear's")));

    // All then Clear: every field box, hidden rows included; the short forms stay; one redraw each.
    ClickBox(w->chkPrint[45]);
    drawn.clear();
    positionMode = 1;
    ClickBox(w->cmdSelectAll);
    QCOMPARE(drawn.count(), 1);
    // Unlike a single box, All leaves position mode as it was.
    QCOMPARE(positionMode, 1);
    for (int i = 0; i < 45; ++i)
        QVERIFY(w->chkPrint[i]->isChecked());
    ClickBox(w->cmdSelectNone);
    QCOMPARE(drawn.count(), 2);
    for (int i = 0; i < 45; ++i)
        QCOMPARE(displayOptions().printOptions[size_t(i)], 0);
    QCOMPARE(displayOptions().printOptions[45], 1);
    QCOMPARE(displayOptions().printOptions[46], 1);

    // Crowded on a landscape page: no hint on a click, only when asked for.
    ClickBox(w->chkPrint[45]);
    ClickBox(w->chkPrint[46]);
    for (int i : {4, 9, 14})
        ClickBox(w->chkPrint[i]);
    QVERIFY(m_env->prompt().shown.isEmpty());
    w->checkFieldCount();
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QCOMPARE(m_env->prompt().shown.first().box.title, QStringLiteral("Hint"));
}

void tst_DesignerPanels::fieldOrderBox()
{
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuAddRemoveFields->trigger();
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    w->txtFieldOrder->setFocus();
    // The cursor goes to the end with nothing selected, so the typed 1 is appended to 123456789,
    // refused with the message, and the box goes back to the nine digits with one redraw.
    w->txtFieldOrder->end(false);
    QTest::keyClick(w->txtFieldOrder, Qt::Key_1);
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Error|Please enter only numeric values 1 to 9 in the order you want your "
                                        "fields to appear.\r\nNote: Only items checked in the fied boxes will "
                                        "appear for each generation.")});
    QCOMPARE(w->txtFieldOrder->text(), QStringLiteral("123456789"));
    QCOMPARE(drawn.count(), 1);

    // Emptied: the message, the box stays empty and the page shows the names alone.
    m_env->prompt().shown.clear();
    w->txtFieldOrder->selectAll();
    QTest::keyClick(w->txtFieldOrder, Qt::Key_Backspace);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QCOMPARE(w->txtFieldOrder->text(), QString());
    // With the order emptied the subject box carries Bella's name but neither the breed nor the
    // colour.
    w->RefreshPreview();
    QVERIFY(w->certificatePage()->box(0).text.contains(QStringLiteral("Bella")));
    QVERIFY(!w->certificatePage()->box(0).text.contains(QStringLiteral("Rex")));
    QVERIFY(!w->certificatePage()->box(0).text.contains(QStringLiteral("Dark")));

    // A shorter order puts the details in that order.
    QTest::keyClicks(w->txtFieldOrder, QStringLiteral("21"));
    const QString subject = w->certificatePage()->box(0).text;
    QVERIFY2(subject.indexOf(QStringLiteral("Rex")) > subject.indexOf(QStringLiteral("Dark")), qPrintable(subject));
}

void tst_DesignerPanels::wrapSliderBreaksCaptions()
{
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuFontOptions->trigger();
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    positionMode = 1;
    // Moving the slider by code still turns position mode off and redraws at least once.
    w->sldWrap->setValue(30);
    QCOMPARE(positionMode, 0);
    QVERIFY(drawn.count() >= 1);
    // The long colour must break into more than two lines, each at most 31 characters, one more
    // than the slider value; the wrap width is 30 afterwards.
    const QStringList lines = w->certificatePage()->box(0).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 2);
    for (const QString& line : lines)
        QVERIFY2(line.size() <= 31, qPrintable(line));
    QCOMPARE(displayOptions().wrapWidth, 30);
}

void tst_DesignerPanels::panelChangeAsksOnClosing()
{
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuAddRemoveFields->trigger();
    // A value set by code is no change to the layout; only the user's click on box 3 marks one.
    w->sldWrap->setValue(20); // set by code: no change of the layout
    QVERIFY(!w->changedTemplate);
    ClickBox(w->chkPrint[3]);
    QVERIFY(w->changedTemplate);
    // No is queued before closing, so the one question is answered and nothing is stored.
    m_env->prompt().answer(Prompt::Answer::No);
    w->close();
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Save Layout|Do you want to save your changes as a new layout?")});
}

void tst_DesignerPanels::cancelledDialogsAskNothingOnClosing()
{
    // The choosers are installed before opening; with no reply queued every dialog acts as
    // cancelled.
    ScriptedColourChooser& colours = ScriptedColourChooser::install();
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    const QList<QPair<QAction*, QAbstractButton*>> dialogs{
        {w->mnuFontOptions, w->cmdTitleFontColour}, {w->mnuFontOptions, w->cmdSubjectFontColour},
        {w->mnuFontOptions, w->cmdFontColour},      {w->mnuFontOptions, w->cmdPrefixColour},
        {w->mnuPictureAndLogo, w->cmdLogo},         {w->mnuBackground, w->cmdChangeBk}};
    // Each dialog is opened from its own panel and cancelled, and none of them may mark the layout
    // changed.
    for (const auto& [menu, button] : dialogs) {
        menu->trigger();
        ClickBox(button);
        QVERIFY2(!w->changedTemplate, qPrintable(button->objectName()));
    }
    // Four colour dialogs and two file dialogs were asked, and closing then raises no question at
    // all.
    QCOMPARE(colours.asked, 4);
    QCOMPARE(files.asked.size(), 2);
    w->close();
    QVERIFY(!frmPrint::isLoaded());
    QCOMPARE(m_env->prompt().messages(), QStringList{});

    // A colour actually chosen is a change.
    w = open();
    QVERIFY(w);
    w->mnuFontOptions->trigger();
    // With a colour queued the dialog returns it, which marks a change, so closing asks to save.
    colours.replies.enqueue(QColor(0, 128, 0));
    ClickBox(w->cmdFontColour);
    QVERIFY(w->changedTemplate);
    m_env->prompt().answer(Prompt::Answer::No);
    w->close();
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Save Layout|Do you want to save your changes as a new layout?")});
}

void tst_DesignerPanels::panelsFitAt1024x768()
{
    frmPrint* w = open();
    QVERIFY(w);
    // A long custom name is set after opening and loadFieldFrame rebuilds the field rows, so the
    // fields panel carries the long label.
    app().currentUser->setCustomName(3, QStringLiteral("Show results and championship points"));
    w->loadFieldFrame();
    // Every panel is then shown at 1000 by 700, and none may cut off or overlap text nor leave a
    // visible frame below its minimum height.
    w->resize(1000, 700);
    const QList<QAction*> panels{w->mnuTremplates, w->mnuGenNumber, w->mnuPageLayout, w->mnuFontOptions,
                                 w->mnuPictureAndLogo, w->mnuBackground, w->mnuAddRemoveFields};
    for (QAction* a : panels) {
        a->trigger();
        // Pending layout events are run so the sizes measured are the settled ones.
        QCoreApplication::processEvents();
        QVERIFY2(CutOffTexts(w).isEmpty(), qPrintable(CutOffTexts(w).join(QLatin1Char('\n'))));
        QVERIFY2(OverlappingTexts(w).isEmpty(), qPrintable(OverlappingTexts(w).join(QLatin1Char('\n'))));
        for (QGroupBox* frame : w->fmePrintOption) {
            if (!frame->isVisible())
                continue;
            QVERIFY2(frame->minimumSizeHint().height() <= frame->height(), qPrintable(a->text()));
        }
    }
}

void tst_DesignerPanels::listsFillWhenOpened()
{
    frmPrint* w = open();
    QVERIFY(w);
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    w->mnuPageLayout->trigger();
    // The list fills on opening and the text typed beforehand gives way: 15 becomes 5 with six
    // entries, and 250 becomes 100 with fifty; none of this redraws.
    w->cboMargin->setEditText(QStringLiteral("15"));
    openAndClose(w->cboMargin);
    QCOMPARE(w->cboMargin->currentText(), QStringLiteral("5"));
    QCOMPARE(w->cboMargin->count(), 6);
    w->mnuPictureAndLogo->trigger();
    w->cboPicSize->setEditText(QStringLiteral("250"));
    openAndClose(w->cboPicSize);
    QCOMPARE(w->cboPicSize->currentText(), QStringLiteral("100"));
    QCOMPARE(w->cboPicSize->count(), 50);
    QCOMPARE(drawn.count(), 0); // nothing is drawn until a pick

    w->mnuFontOptions->trigger();
    openAndClose(w->cboFontSize);
    QStringList sizes;
    for (int i = 0; i < w->cboFontSize->count(); ++i)
        sizes << w->cboFontSize->itemText(i);
    // The full list of body font sizes in order, fixed entry by entry.
    QCOMPARE(sizes.join(QLatin1Char(',')), QStringLiteral("5,6,7,8,9,10,11,12,14,16,18,20,22,24,28,32,48,72"));
    openAndClose(w->cboTitleFont);
    // The font list holds one entry per installed family, while the shown text stays Arial whether
    // or not that family is installed.
    QCOMPARE(w->cboTitleFont->count(), int(QFontDatabase::families().size()));
    QCOMPARE(w->cboTitleFont->currentText(), QStringLiteral("Arial")); // kept as text
    QCOMPARE(drawn.count(), 0);
    // A pick from the list is what redraws, and the picked size reaches the settings.
    pickFromList(w->cboFontSize, QStringLiteral("14"));
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(app().currentPrintSettings->fontSize, 14.0);

    // An emptied font or size box takes its default when left, without a redraw.
    const QList<QPair<QComboBox*, QString>> defaults{{w->cboTitleFont, "Arial"}, {w->cboTitleFontSize, "12"},
                                                     {w->cboSubjectFont, "Arial"}, {w->cboSubjectFontSize, "10"},
                                                     {w->cboFont, "Arial"}, {w->cboFontSize, "8"}};
    drawn.clear();
    for (const auto& [box, text] : defaults) {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        // Moving focus to the slider is what leaves the box, and the default must appear with no
        // redraw.
        w->sldWrap->setFocus();
        QCOMPARE(box->currentText(), text);
    }
    QCOMPARE(drawn.count(), 0);

    w->mnuBackground->trigger();
    openAndClose(w->cboBracket);
    QStringList connectors;
    for (int i = 0; i < w->cboBracket->count(); ++i)
        connectors << w->cboBracket->itemText(i);
    // Exactly two connector styles are listed; picking Basic sets the line colour to it and marks
    // the layout changed.
    QCOMPARE(connectors, (QStringList{"Basic", "Straight Space"}));
    pickFromList(w->cboBracket, QStringLiteral("Basic"));
    QCOMPARE(app().currentPrintSettings->LineColour, QStringLiteral("Basic"));
    QVERIFY(w->changedTemplate);
}

void tst_DesignerPanels::pageAndGenerationOptions()
{
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuPageLayout->trigger();
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    // The designer opens on a landscape sketch, whose size is kept to compare the other
    // orientations against.
    const QSize landscape = w->picCertBackdrop->size();
    QVERIFY(landscape.width() > landscape.height());

    positionMode = 1;
    // Portrait turns off position mode, transposes the sketch, turns printer page and canvas
    // upright and redraws once.
    ClickBox(w->optportrait[0]);
    QCOMPARE(positionMode, 0);
    QCOMPARE(w->picCertBackdrop->size(), landscape.transposed());
    QVERIFY(w->printerPageTwips().width() < w->printerPageTwips().height());
    QVERIFY(w->canvasTwips().width() < w->canvasTwips().height());
    QCOMPARE(app().currentPrintSettings->Orientation, 0);
    QCOMPARE(drawn.count(), 1);

    // Option 2 keeps the landscape sketch on portrait paper; option 1 turns the paper to
    // landscape.
    ClickBox(w->optportrait[2]); // half page: a landscape sketch on portrait paper
    QCOMPARE(w->picCertBackdrop->size(), landscape);
    QVERIFY(w->printerPageTwips().width() < w->printerPageTwips().height());
    ClickBox(w->optportrait[1]);
    QVERIFY(w->printerPageTwips().width() > w->printerPageTwips().height());

    // An edge of 0 gives the scale 1.0, so the page fills the backdrop; 25 gives 0.5, so its width
    // is half the backdrop's rounded up, as a 501-pixel backdrop gives 251, centred within two
    // pixels.
    pickFromList(w->cboMargin, QStringLiteral("0"));
    QCOMPARE(w->picCertDemo->geometry(), w->picCertBackdrop->geometry());
    pickFromList(w->cboMargin, QStringLiteral("25"));
    QCOMPARE(w->picCertDemo->width(), (w->picCertBackdrop->width() + 1) / 2);
    QVERIFY((w->picCertDemo->geometry().center() - w->picCertBackdrop->geometry().center()).manhattanLength() <= 2);
    QCOMPARE(app().currentPrintSettings->Margin, 25);

    // A generation click draws the page at the places of the chosen generations.
    w->lblObjectPositions->setText(QStringLiteral("1,1,2,2,3,3,"));
    w->mnuGenNumber->trigger();
    positionMode = 1;
    ClickBox(w->optGenerations[Generations::Two]);
    QCOMPARE(positionMode, 0);
    QCOMPARE(w->lblObjectPositions->text(), QString());
    QCOMPARE(app().currentPrintSettings->generationChoice, int(Generations::Two));
    QVERIFY(w->certificatePage()->box(1).visible);
    QVERIFY(!w->certificatePage()->box(7).visible);
    QVERIFY(w->certificatePage()->item(PageItemKind::Connector, 0).Left != 1);
}

void tst_DesignerPanels::coloursAndHighlight()
{
    ScriptedColourChooser& colours = ScriptedColourChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuFontOptions->trigger();
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    // Pure blue comes back as 16711680, which is 255 × 65536, so blue takes the highest of the
    // three colour bytes; red and green sit lower, as 255 and 65280 show below.
    colours.replies.enqueue(QColor(0, 0, 255));
    ClickBox(w->cmdTitleFontColour);
    QCOMPARE(w->lblTitleColour->text(), QStringLiteral("16711680"));
    QCOMPARE(w->cmdTitleFontColour->property("colourNumber").toUInt(), 16711680u);
    QCOMPARE(app().currentPrintSettings->TitleFontColour, QStringLiteral("16711680"));
    QCOMPARE(drawn.count(), 1);
    // No reply is queued, so the second dialog is cancelled: body colour text and redraw count
    // stay as they were.
    ClickBox(w->cmdFontColour); // cancelled: nothing changes
    QCOMPARE(colours.asked, 2);
    QCOMPARE(w->lblColor->text(), QStringLiteral("&H80000012"));
    QCOMPARE(drawn.count(), 1);

    QVERIFY(w->cmdPrefixColour->isEnabled());
    // Highlighting is on at opening, as the enabled button shows, so the click turns it off and
    // disables the colour button.
    ClickBox(w->chkChampions);
    QVERIFY(!w->cmdPrefixColour->isEnabled());
    QCOMPARE(app().currentPrintSettings->highlightChampions, 0);
    ClickBox(w->chkTitleBold);
    QCOMPARE(app().currentPrintSettings->titleFontBold, 1);
}

void tst_DesignerPanels::pictureAndLogo()
{
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuPictureAndLogo->trigger();
    // "Change" opens the animal's picture manager beside the designer.
    ClickBox(w->cmdAddPhoto);
    QVERIFY(frmPictures::loaded() && frmPictures::loaded()->isVisible());
    QCOMPARE(frmPictures::loaded()->animal().name, app().currentAnimal->name);
    frmPictures::unload();
    // Option 2 hides the picture; option 0 shows its place again though Bella has no picture.
    ClickBox(w->optPicture[2]);
    QVERIFY(!w->certificatePage()->item(PageItemKind::Picture).visible);
    ClickBox(w->optPicture[0]); // no picture for this animal: the place stays, empty
    QVERIFY(w->certificatePage()->item(PageItemKind::Picture).visible);

    // A logo from elsewhere is copied into the images folder.
    const QString elsewhere = m_env->home() + QStringLiteral("/Stud logo.png");
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(elsewhere));
    files.answer(elsewhere);
    ClickBox(w->cmdLogo);
    // The chooser's record is '|'-separated: the first three sections are the kind of dialog, its
    // title and the folder it starts in, and the fourth holds the file filter.
    QCOMPARE(files.asked.value(0).section(QLatin1Char('|'), 0, 2),
             QStringLiteral("open|Choose Image|") + app().imagesFolder);
    QCOMPARE(w->txtLogo->text(), QStringLiteral("Stud logo.png"));
    QVERIFY(QFile::exists(app().imagesFolder + QStringLiteral("Stud logo.png")));
    QVERIFY(!w->imgLogo->pixmap().isNull());
    QCOMPARE(w->imgLogo->toolTip(), QStringLiteral("Stud logo.png"));
    // Option 1 selects the logo, whose name then reaches the settings.
    ClickBox(w->optPicture[1]);
    QCOMPARE(app().currentPrintSettings->logo, QStringLiteral("Stud logo.png"));

    // Another file of that name: replaced only after Yes.
    QImage blue(40, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(elsewhere));
    files.answer(elsewhere);
    m_env->prompt().answer(Prompt::Answer::No);
    ClickBox(w->cmdLogo);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QCOMPARE(QImage(app().imagesFolder + QStringLiteral("Stud logo.png")).pixelColor(1, 1), QColor(Qt::red));
    files.answer(elsewhere);
    m_env->prompt().answer(Prompt::Answer::Yes);
    ClickBox(w->cmdLogo);
    QCOMPARE(QImage(app().imagesFolder + QStringLiteral("Stud logo.png")).pixelColor(1, 1), QColor(Qt::blue));
    // The preview with the logo drawn is kept to prove deleting the logo changes the page.
    const QImage withLogo = w->PreviewPicture->pixmap().toImage();

    ClickBox(w->cmddeleteLogo);
    QCOMPARE(w->txtLogo->text(), QStringLiteral("Blank Logo.gif"));
    QCOMPARE(app().currentPrintSettings->logo, QStringLiteral("Blank Logo.gif"));
    QVERIFY(w->PreviewPicture->pixmap().toImage() != withLogo);
    // A cancelled dialog changes nothing.
    ClickBox(w->cmdLogo);
    QCOMPARE(w->txtLogo->text(), QStringLiteral("Blank Logo.gif"));
}

void tst_DesignerPanels::backgrounds()
{
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuBackground->trigger();
    // Three shipped backgrounds; browsing starts after the first.
    const QStringList seen = [&] {
        QStringList names;
        for (int i = 0; i < 4; ++i) {
            ClickBox(w->cmdBrowseNext);
            names << w->cboBackground->currentText();
        }
        return names;
    }();
    QCOMPARE(seen, (QStringList{"Meadow.jpg", "Parchment.jpg", "", "Blue border.jpg"}));
    QCOMPARE(w->lblBackgroundText->text(), QStringLiteral("Blue border.jpg"));
    QCOMPARE(app().currentPrintSettings->background, QStringLiteral("Blue border.jpg"));
    openAndClose(w->cboBackground);
    // The list holds the three backgrounds; the blank logo in the same folder is not offered.
    QCOMPARE(w->cboBackground->count(), 3); // "Blank Logo.gif" is no background

    // A new background is copied once, with a message.
    const QString elsewhere = m_env->home() + QStringLiteral("/Show hall.jpg");
    QImage hall(60, 40, QImage::Format_RGB32);
    hall.fill(Qt::darkGreen);
    QVERIFY(hall.save(elsewhere));
    files.answer(elsewhere);
    // A picture from outside is copied with one message that gives the full copied path after a
    // carriage return; picking the copy itself again adds no message.
    ClickBox(w->cmdChangeBk);
    const QString copied = app().imagesFolder + QStringLiteral("Show hall.jpg");
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("File Copied|Your picture choice has been copied to your 'images' folder:\r") + copied});
    QVERIFY(QFile::exists(copied));
    QCOMPARE(app().currentPrintSettings->background, QStringLiteral("Show hall.jpg"));
    files.answer(copied);
    ClickBox(w->cmdChangeBk);
    QCOMPARE(m_env->prompt().shown.size(), 1);

    // Another picture of that name asks before it replaces the one there, as a logo does: No keeps
    // the old picture and the background chosen before; Yes replaces it.
    const QString other = m_env->home() + QStringLiteral("/other/Show hall.jpg");
    QDir().mkpath(QFileInfo(other).absolutePath());
    QImage red(60, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(other));
    // The box is set to Meadow so that after No it can be seen to keep the background chosen
    // before.
    w->cboBackground->setEditText(QStringLiteral("Meadow.jpg"));
    // The copied file's bytes are kept so No can be shown to leave the file exactly as it was.
    const QByteArray old = [&] {
        QFile f(copied);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    m_env->prompt().shown.clear();
    m_env->prompt().answer(Prompt::Answer::No);
    files.answer(other);
    ClickBox(w->cmdChangeBk);
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Replace Picture|A picture named Show hall.jpg is already in your 'images' folder.\r\n"
                         "Do you want to replace it?"});
    QCOMPARE(w->cboBackground->currentText(), QStringLiteral("Meadow.jpg"));
    QFile kept(copied);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    kept.close();
    m_env->prompt().answer(Prompt::Answer::Yes);
    files.answer(other);
    ClickBox(w->cmdChangeBk);
    QCOMPARE(w->cboBackground->currentText(), QStringLiteral("Show hall.jpg"));
    // After Yes the red picture has replaced the green one, as the strongly red centre pixel
    // shows.
    QCOMPARE(QImage(copied).pixelColor(30, 20).red() > 200, true);
}

void tst_DesignerPanels::layoutListAndBuiltIns()
{
    // Four stored layouts, listed after the built-ins in the order they were stored, not sorted;
    // "O$Neil$s" is listed as "O'Neil's".
    storeLayout(QStringLiteral("Zeta"));
    storeLayout(QStringLiteral("Default"), {{"Generationchoice", 2}});
    storeLayout(QStringLiteral("O$Neil$s"));
    storeLayout(QStringLiteral("Crowded"),
                {{"Orientation", 1}, {"FieldChoices", "11111111111111100000000000000000000000000000000"}});
    frmPrint* w = open();
    QVERIFY(w);
    QCOMPARE(listTexts(w->lstPresets), BuiltInLayoutNames() + QStringList({"Zeta", "Default", "O'Neil's", "Crowded"}));
    // Opened: "Default" chosen but not applied.
    QCOMPARE(w->lstPresets->currentRow(), 0);
    QCOMPARE(displayOptions().fieldChoices(), kDefaultFieldChoices);
    QCOMPARE(w->sldWrap->value(), 45);
    for (QPushButton* b : {w->cmdFontColour, w->cmdSubjectFontColour, w->cmdTitleFontColour})
        QCOMPARE(b->property("colourNumber").toUInt(), kButtonFaceColour);
    QCOMPARE(w->lblColor->text(), QStringLiteral("&H80000012"));
    // A click on the entry already chosen applies it.
    clickLayout(w, 0);
    QCOMPARE(displayOptions().fieldChoices().right(2), QStringLiteral("11"));
    QCOMPARE(w->sldWrap->value(), 40);

    // row is the list row clicked; the others are what the controls must show after applying it:
    // last two field choices, wrap, generation, orientation, body and subject size text and
    // picture size text.
    struct Case {
        int row;
        QString lastDigits;
        int wrap;
        int generation;
        int orientation;
        QString bodySize;
        QString picSize;
    };
    const QList<Case> cases{
        {8, "00", 40, Generations::Three, 0, "9", "150"},     // 3g portrait: full form, wrap as it was
        {0, "11", 40, Generations::Four, 1, "9", "100"},      // Default
        {4, "11", 40, Generations::One, 0, "12", "100"},      // 1g portrait: wrap left as it is
        {12, "11", 20, Generations::Five, 0, "9", "150"},     // 5g portrait
        {10, "11", 25, Generations::Four, 0, "9", "150"},
        {1, "11", 25, Generations::Individual, 1, "9", "200"},
        {14, "11", 40, Generations::Four, 1, "9", "100"},     // a stored "Default" applies the built-in
    };
    // Checked once before the loop; every layout applied must clear it.
    w->chkShowNotes->setChecked(true);
    for (const Case& c : cases) {
        clickLayout(w, c.row);
        const QString tag = w->lstPresets->item(c.row)->text();
        QCOMPARE(displayOptions().fieldChoices().right(2), c.lastDigits);
        // Whichever layout is applied, only the last two choices change; the first 45 stay as the
        // defaults.
        QCOMPARE(displayOptions().fieldChoices().left(45), kDefaultFieldChoices.left(45));
        QVERIFY2(w->sldWrap->value() == c.wrap, qPrintable(tag + QStringLiteral(" %1 row %2").arg(w->sldWrap->value()).arg(w->lstPresets->currentRow())));
        QCOMPARE(w->GetGenerationNumber(), c.generation);
        QCOMPARE(w->GetOrientation(), c.orientation);
        QCOMPARE(w->cboFontSize->currentText(), c.bodySize);
        QCOMPARE(w->cboSubjectFontSize->currentText(), c.bodySize);
        QCOMPARE(w->cboPicSize->currentText(), c.picSize);
        QVERIFY(!w->chkShowNotes->isChecked());
        QCOMPARE(app().currentPrintSettings->generationChoice, c.generation);
        // Applying a layout never marks it changed.
        QVERIFY(!w->changedTemplate);
    }
    // The colour buttons show their colours once a layout is applied.
    QCOMPARE(w->cmdTitleFontColour->property("colourNumber").toUInt(), 128u);
    // "5g" entries are built-ins, never stored layouts.
    clickLayout(w, 11);
    QCOMPARE(w->getLayoutName(), QString());
    clickLayout(w, 13);
    QCOMPARE(w->getLayoutName(), QStringLiteral("Zeta"));
    QCOMPARE(w->cboFont->currentText(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w->GetGenerationNumber(), int(Generations::Two));
    QVERIFY(m_env->prompt().shown.isEmpty());
    // Applying a layout that crowds a landscape page gives the hint.
    clickLayout(w, 16);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QCOMPARE(m_env->prompt().shown.first().box.title, QStringLiteral("Hint"));
}

void tst_DesignerPanels::leavingAChangedStoredLayout()
{
    // Alpha holds the default field choices and Beta the storeLayout ones; they sit at rows 13 and
    // 14, after the built-ins.
    storeLayout(QStringLiteral("Alpha"), {{"FieldChoices", kDefaultFieldChoices}});
    storeLayout(QStringLiteral("Beta"));
    frmPrint* w = open();
    QVERIFY(w);
    clickLayout(w, 13);
    // The toolbar's Templates only shows the list: leaving Alpha then asks nothing.
    ClickDesignerToolbar(w, QStringLiteral("templates"));
    clickLayout(w, 14);
    QVERIFY(m_env->prompt().shown.isEmpty());
    clickLayout(w, 13);
    w->mnuAddRemoveFields->trigger();
    ClickBox(w->chkPrint[1]);
    QVERIFY(w->changedTemplate);
    // Yes stores the values being left, before the new entry is applied.
    m_env->prompt().answer(Prompt::Answer::Yes);
    clickLayout(w, 14);
    QCOMPARE(m_env->prompt().messages(), QStringList{QStringLiteral("Save Changes|Do you want to save changes to Alpha?\r\n")});
    QCOMPARE(PrintSettings::load(QStringLiteral("Alpha"))->FieldChoices.at(1), QLatin1Char('1'));
    QCOMPARE(w->getLayoutName(), QStringLiteral("Beta"));
    QVERIFY(!w->changedTemplate);

    // To a built-in: no question, the change mark stays.
    ClickBox(w->chkPrint[2]);
    m_env->prompt().shown.clear();
    clickLayout(w, 5);
    QVERIFY(m_env->prompt().shown.isEmpty());
    QVERIFY(w->changedTemplate);
    // From a built-in to a stored one: nothing to offer.
    clickLayout(w, 13);
    QVERIFY(m_env->prompt().shown.isEmpty());
    // No keeps the row and clears the mark.
    w->changedTemplate = true;
    m_env->prompt().answer(Prompt::Answer::No);
    clickLayout(w, 14);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QVERIFY(!w->changedTemplate);
}

void tst_DesignerPanels::layoutCommands()
{
    storeLayout(QStringLiteral("Alpha"));
    frmPrint* w = open();
    QVERIFY(w);
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    // Rename and Delete need a stored layout.
    w->mnuRename->trigger();
    w->mnuDelete->trigger();
    QCOMPARE(m_env->prompt().messages(),
             (QStringList{"Brevalon|Please select a layout from the list to rename.",
                          "Brevalon|Please select a layout from the list to delete."}));
    QCOMPARE(StoredLayoutNames(), QStringList{"Alpha"});

    // Save on a built-in asks for a name; the list is rebuilt with "Default" chosen, not applied.
    clickLayout(w, 5);
    const QImage preview = w->PreviewPicture->pixmap().toImage();
    m_env->prompt().shown.clear();
    m_env->prompt().answerInput(QStringLiteral("Two up"));
    const int before = drawn.count();
    w->mnuSave->trigger();
    QVERIFY(m_env->prompt().shown.value(0).isInput);
    QCOMPARE(StoredLayoutNames(), (QStringList{"Alpha", "Two up"}));
    QCOMPARE(listTexts(w->lstPresets).mid(13), (QStringList{"Alpha", "Two up"}));
    QCOMPARE(w->lstPresets->currentRow(), 0);
    QCOMPARE(drawn.count(), before);
    QCOMPARE(w->PreviewPicture->pixmap().toImage(), preview);
    QCOMPARE(w->GetGenerationNumber(), int(Generations::Two));
    QVERIFY(w->printSaved);

    // Rename cancelled keeps the row; given a name, the copy replaces it.
    clickLayout(w, 14);
    m_env->prompt().cancelInput();
    w->mnuRename->trigger();
    QCOMPARE(StoredLayoutNames(), (QStringList{"Alpha", "Two up"}));
    clickLayout(w, 14);
    m_env->prompt().answerInput(QStringLiteral("Two across"));
    w->mnuRename->trigger();
    QCOMPARE(StoredLayoutNames(), (QStringList{"Alpha", "Two across"}));
    QCOMPARE(PrintSettings::load(QStringLiteral("Two across"))->generationChoice, int(Generations::Two));

    // Delete answered No keeps the row; Yes removes it and rebuilds the list.
    clickLayout(w, 13);
    m_env->prompt().shown.clear();
    m_env->prompt().answer(Prompt::Answer::No);
    w->mnuDelete->trigger();
    QCOMPARE(m_env->prompt().messages(), QStringList{"Delete Layout|Remove Alpha layout from this database?"});
    QCOMPARE(StoredLayoutNames(), (QStringList{"Alpha", "Two across"}));
    m_env->prompt().answer(Prompt::Answer::Yes);
    w->mnuDelete->trigger();
    QCOMPARE(StoredLayoutNames(), QStringList{"Two across"});
    QCOMPARE(listTexts(w->lstPresets).mid(13), QStringList{"Two across"});
    QCOMPARE(w->lstPresets->currentRow(), 0);
}

void tst_DesignerPanels::cancelledNameKeepsTheChange()
{
    frmPrint* w = open();
    QVERIFY(w);
    // The toolbar's Save on a built-in asks for a name; Cancel stores nothing and keeps the change.
    w->mnuFontOptions->trigger();
    ClickBox(w->chkBodyBold);
    m_env->prompt().cancelInput();
    ClickDesignerToolbar(w, QStringLiteral("save"));
    QVERIFY(StoredLayoutNames().isEmpty());
    QVERIFY(w->changedTemplate);
    // Closing still asks; Yes asks for the name.
    m_env->prompt().shown.clear();
    m_env->prompt().answer(Prompt::Answer::Yes);
    m_env->prompt().answerInput(QStringLiteral("Bold body"));
    w->close();
    QCOMPARE(m_env->prompt().messages().value(0), QStringLiteral("Save Layout|Do you want to save your changes as a new layout?"));
    QCOMPARE(m_env->prompt().shown.value(1).box.text, QStringLiteral("Please enter a name for your print settings?"));
    QCOMPARE(PrintSettings::load(QStringLiteral("Bold body"))->FontBold, 1);
}

void tst_DesignerPanels::savedPositionsComeBack()
{
    frmPrint* w = open();
    QVERIFY(w);
    // Row 5 lays the page out for two generations, and Save As stores those positions with the
    // layout.
    clickLayout(w, 5); // two generations: the page at that generation's places
    const QString twoUp = w->certificatePage()->GetControlPositions();
    m_env->prompt().answerInput(QStringLiteral("Two up"));
    w->mnuSaveAs->trigger();
    QCOMPARE(PrintSettings::load(QStringLiteral("Two up"))->objectPositions, twoUp);
    // Row 0 moves the boxes elsewhere; row 13, the new stored layout, brings the saved positions
    // back into the label and onto the page.
    clickLayout(w, 0);
    QVERIFY(w->certificatePage()->GetControlPositions() != twoUp);
    clickLayout(w, 13);
    QCOMPARE(w->lblObjectPositions->text(), twoUp);
    QCOMPARE(w->certificatePage()->GetControlPositions(), twoUp);
}

void tst_DesignerPanels::highlightButtonShowsTheLayoutsColour()
{
    storeLayout(QStringLiteral("Green stars"), {{"highlightChampions", 1}, {"championColour", "65280"}});
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuFontOptions->trigger();
    // The prefix colour opens as 255, painted pure red; Green stars sets 65280, painted pure
    // green, and the first row brings red back.
    QCOMPARE(w->lblPrefixColour->text(), QStringLiteral("255"));
    QCOMPARE(buttonFace(w->cmdPrefixColour), QColor(255, 0, 0));
    clickLayout(w, 13);
    QCOMPARE(w->lblPrefixColour->text(), QStringLiteral("65280"));
    QCOMPARE(buttonFace(w->cmdPrefixColour), QColor(0, 255, 0));
    clickLayout(w, 0);
    QCOMPARE(buttonFace(w->cmdPrefixColour), QColor(255, 0, 0));
}

void tst_DesignerPanels::fontSizeOfNothingIsRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // Zero, zero written twice and a lone point give no size above 0, and each is refused with the
    // same message.
    QTest::newRow("body 0") << "cboFontSize" << "0";
    QTest::newRow("body, no number") << "cboFontSize" << ".";
    QTest::newRow("title 0") << "cboTitleFontSize" << "0";
    QTest::newRow("subject 00") << "cboSubjectFontSize" << "00";
}

void tst_DesignerPanels::fontSizeOfNothingIsRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuFontOptions->trigger();
    auto* size = w->findChild<QComboBox*>(box);
    QVERIFY(size);
    const QString before = size->currentText();
    const QImage preview = w->PreviewPicture->pixmap().toImage();
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    size->setFocus();
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), typed);
    QCOMPARE(size->currentText(), typed);
    // Return makes the box read the text; refused, it shows the size it had before with no redraw.
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Font Size|The font size must be a number greater than 0.")});
    QCOMPARE(size->currentText(), before);
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(w->PreviewPicture->pixmap().toImage(), preview);
    // Drawing again gives the same pixels, so the size in use is the one the box shows again.
    w->RefreshPreview(); // the size drawn is the one the box shows again
    QCOMPARE(w->PreviewPicture->pixmap().toImage(), preview);
}

void tst_DesignerPanels::logoThatIsNoPictureIsRefused()
{
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    w->mnuPictureAndLogo->trigger();
    // The logo option is chosen first, and the logo name, the images folder listing and the
    // preview are kept to prove the refusal touches none of them.
    ClickBox(w->optPicture[1]);
    const QString logo = w->txtLogo->text();
    const QStringList images = QDir(app().imagesFolder).entryList(QDir::Files | QDir::Hidden);
    const QImage preview = w->PreviewPicture->pixmap().toImage();

    // A text file under a picture's name, so its ending alone cannot get it accepted.
    const QString notes = m_env->home() + QStringLiteral("/Stud logo.gif");
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Hillside Stud, founded 1998\n");
    file.close();
    files.answer(notes);
    // The mark is cleared so the check after the click proves the refusal marks no change.
    w->changedTemplate = false;
    ClickBox(w->cmdLogo);
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Choose Image|Stud logo.gif is not a picture that can be shown.\r\n"
                                        "Please choose a picture file (.bmp, .gif, .jpg or .png).")});
    QCOMPARE(w->txtLogo->text(), logo);
    QCOMPARE(QDir(app().imagesFolder).entryList(QDir::Files | QDir::Hidden), images);
    QCOMPARE(w->PreviewPicture->pixmap().toImage(), preview);
    QVERIFY(!w->changedTemplate);

    // The same for a background.
    w->mnuBackground->trigger();
    const QString background = w->cboBackground->currentText();
    files.answer(notes);
    ClickBox(w->cmdChangeBk);
    // The background dialog gives a second message of its own and keeps both the background chosen
    // and the folder as they were.
    QCOMPARE(m_env->prompt().messages().size(), 2);
    QCOMPARE(w->cboBackground->currentText(), background);
    QCOMPARE(QDir(app().imagesFolder).entryList(QDir::Files | QDir::Hidden), images);
}

// The logo and background dialogs offer every kind of picture the program reads, in either case
// of the name's ending, and a PNG the dialog showed is taken.
void tst_DesignerPanels::pictureDialogsListEveryPictureType()
{
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    const QString png = m_env->home() + QStringLiteral("/Rosette.png");
    QImage rosette(30, 30, QImage::Format_RGB32);
    rosette.fill(Qt::blue);
    QVERIFY(rosette.save(png));

    w->mnuPictureAndLogo->trigger();
    // The logo dialog takes the PNG and the background dialog is cancelled, giving two records
    // whose filters are checked below.
    files.answer(png);
    ClickBox(w->cmdLogo);
    QCOMPARE(w->txtLogo->text(), QStringLiteral("Rosette.png"));
    w->mnuBackground->trigger();
    files.cancel();
    ClickBox(w->cmdChangeBk);
    QCOMPARE(files.asked.size(), 2);
    for (const QString& asked : std::as_const(files.asked)) {
        // Everything from the fourth '|'-section on is the filter line: the picture patterns in
        // brackets, then the any-file entry.
        const QString filter = asked.section(QLatin1Char('|'), 3);
        QVERIFY2(filter.startsWith(QStringLiteral("Picture files (")) && filter.endsWith(QStringLiteral(");;All Files (*)")),
                 qPrintable(filter));
        // The line reads as a person writes it; the chooser matches it in any letter case, as a
        // desktop's dialog that matches names exactly gets it.
        QVERIFY2(filter.contains(QStringLiteral(" *.png ")) && !filter.contains(QLatin1Char('[')), qPrintable(filter));
        // AnyCaseFilter rewrites the patterns to match either case; the text between the first
        // brackets is split into single patterns.
        const QStringList patterns =
            AnyCaseFilter(filter).section(QLatin1Char('('), 1, 1).section(QLatin1Char(')'), 0, 0).split(QLatin1Char(' '));
        const auto listed = [&](const QString& name) {
            return std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString& p) {
                // Matching is case-sensitive, so only the any-case rewrite lets a name such as
                // a.PNG match.
                return QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(name).hasMatch();
            });
        };
        for (const char* name : {"a.png", "a.PNG", "a.jpg", "a.JPG", "a.jpeg", "a.Jpeg", "a.bmp", "a.gif"})
            QVERIFY2(listed(QLatin1String(name)), qPrintable(filter));
        // Every format QImageReader can read must be listed in both lower and upper case.
        for (const QByteArray& format : QImageReader::supportedImageFormats()) {
            const QString suffix = QString::fromLatin1(format);
            QVERIFY2(listed(QStringLiteral("a.") + suffix.toLower()) && listed(QStringLiteral("a.") + suffix.toUpper()),
                     qPrintable(filter));
        }
    }
    QVERIFY(m_env->prompt().shown.isEmpty());
}

// QTEST_MAIN makes the application object and runs the tests; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_DesignerPanels)
#include "tst_designerpanels.moc"
