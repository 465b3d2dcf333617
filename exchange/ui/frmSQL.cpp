/*
 * Provides the "Fix Data" window, which runs bulk repairs on the open data file from six tabs:
 * find and replace, status change, duplicate names, title separation and joining, custom field
 * swap and delete, and a support SQL statement. The constructor lays every frame out at one twip
 * position, and each tab's data key leads through frameOfKey to the one frame left visible. Each
 * Go handler sets m_busy, calls a fix function that returns a FixOutcome, shows its text in
 * lblResult, refreshes the main search list and then reports done, refused or failed. The SQL
 * statement runs on a worker thread while the other buttons are held disabled, and sqlEnded then
 * keeps or drops its change. Opening another data file abandons a running statement and closes the
 * window unless a handler is still busy.
 */
#include "exchange/ui/frmSQL.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/DropDownComboBox.h"
#include "core/ui/ListFill.h"
#include "core/ui/LongWork.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "exchange/Backup.h"
#include "exchange/FixData.h"

#include <QApplication>
#include <QButtonGroup>
#include <QScopeGuard>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Shown by refreshSearchList in lblResult while the main view's search is rebuilt.
const QString kRefreshing = QStringLiteral("Refreshing data - please wait.");

// The count text is followed by the singular only for exactly 1. A count of 0 or 2 gives "records
// changed.".
QString rowsChangedText(int rows)
{
    return CountText(rows) + (rows == 1 ? QStringLiteral(" record changed.") : QStringLiteral(" records changed."));
}

// Asked before a Run SQL statement. Yes makes a backup first, No runs without one, and Cancel ends
// the click.
QString backupQuestion()
{
    return QStringLiteral("It is recomended you make a backup copy of your database before making bulk changes. "
                          "\r\nWould you like to make a backup copy now?");
}

// Creates a QLabel and lets named() place it in parent at the given twip position and size,
// returning it so callers can set wrapping or font.
QLabel* label(const QString& text, const QString& name, QWidget* parent, int left, int top, int width, int height)
{
    return named(new QLabel(text), name, parent, left, top, width, height);
}

} // namespace

frmSQL::frmSQL()
{
    setObjectName(QStringLiteral("frmSQL"));
    setWindowTitle(QStringLiteral("Fix Data"));
    // A fixed-size window with only a title and a close button, so the twip layout below is never
    // stretched.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8); // the twip places are made for an 8-point face
    setFont(small);
    // The whole window is 9840 by 5340 twips, converted to pixels. Only the size of that rectangle
    // is used.
    setFixedSize(TwipsToPixelRect(0, 0, 9840, 5340).size());

    // Each tab keeps a key in its data, and frameOfKey maps that key to a frame, so a caption can
    // change without breaking the mapping.
    tabstripSQL = named(new QTabBar, QStringLiteral("tabstripSQL"), this, 120, 120, 9600, 375);
    tabstripSQL->setExpanding(false);
    tabstripSQL->setDrawBase(false);
    const std::pair<const char*, const char*> tabs[] = {{"Find And Replace", "replace"}, {"Change Status", "status"},
                                                        {"Remove Duplicates", "duplicates"}, {"Separate Titles", "titles"},
                                                        {"Fields", "fields"},           {"Run SQL", "sql"}};
    // addTab returns the new tab's index, which is used at once to attach the key to the same tab.
    for (const auto& [caption, key] : tabs)
        tabstripSQL->setTabData(tabstripSQL->addTab(QString::fromLatin1(caption)), QString::fromLatin1(key));

    // Every frame gets the same place and size (120, 540, 9600 x 3780), so the frames overlap.
    // Only the one left visible after HideFrames is seen.
    const auto frame = [this](const QString& caption, const QString& name) {
        return named(new QGroupBox(caption), name, this, 120, 540, 9600, 3780);
    };

    // Find And Replace.
    fmeReplace = frame(QStringLiteral("Find And Replace"), QStringLiteral("fmeReplace"));
    label(QStringLiteral("Tab"), QStringLiteral("lblTable"), fmeReplace, 240, 480, 900, 255);
    label(QStringLiteral("Field"), QStringLiteral("lblField"), fmeReplace, 240, 960, 900, 255);
    label(QStringLiteral("Replace"), QStringLiteral("lblReplace"), fmeReplace, 240, 1440, 900, 255);
    label(QStringLiteral("With"), QStringLiteral("lblWith"), fmeReplace, 240, 1920, 900, 255);
    cboTable = named(new DropDownComboBox, QStringLiteral("cboTable"), fmeReplace, 1200, 420, 3000, 330);
    cboField = named(new DropDownComboBox, QStringLiteral("cboField"), fmeReplace, 1200, 900, 3000, 330);
    cboReplaceWhat = named(new DropDownComboBox, QStringLiteral("cboReplaceWhat"), fmeReplace, 1200, 1380, 8160, 330);
    cboReplaceWith = named(new DropDownComboBox, QStringLiteral("cboReplaceWith"), fmeReplace, 1200, 1860, 8160, 330);
    // Both boxes accept typed text. NoInsert keeps typed text out of the item list, and with no
    // completer, text is never finished for the user.
    for (DropDownComboBox* box : {cboReplaceWhat, cboReplaceWith}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr); // what is typed is what is stored
    }
    // The hints are only the starting edit text. The drop-down lambda below writes them back after
    // each refill.
    cboReplaceWhat->setEditText(kReplaceWhatHint);
    cboReplaceWith->setEditText(kReplaceWithHint);
    cmdGo = named(new QPushButton(QStringLiteral("Go")), QStringLiteral("cmdGo"), fmeReplace, 8160, 2460, 1200, 375);

    // Change Status.
    fmeStatus = frame(QStringLiteral("Status"), QStringLiteral("fmeStatus"));
    cmdCheckSex = named(new QPushButton(QStringLiteral("Check Sex")), QStringLiteral("cmdCheckSex"), fmeStatus, 240, 480,
                        1800, 375);
    label(QStringLiteral("Make all records"), QStringLiteral("lblMakeAll"), fmeStatus, 240, 1260, 1560, 255);
    cboFunctions = named(new DropDownComboBox, QStringLiteral("cboFunctions"), fmeStatus, 1860, 1200, 3000, 330);
    cmdOtherFunctions = named(new QPushButton(QStringLiteral("Go")), QStringLiteral("cmdOtherFunctions"), fmeStatus,
                              5040, 1180, 1200, 375);

    // Remove Duplicates.
    fmeDuplicates = frame(QStringLiteral("Duplicate Names"), QStringLiteral("fmeDuplicates"));
    // The group makes the two options exclusive, and its ids 0 and 1 match the indices in
    // optFindDuplicates.
    auto* duplicateChoice = new QButtonGroup(this);
    const std::pair<const char*, const char*> options[] = {
        {"Find duplicates and number them", "Allows you to choose which record to keep"},
        {"Find duplicates and automatically delete them",
         "Deletes all duplicates automatically. This may delete the record with all the details"}};
    // The options sit 420 twips apart, at tops 480 and 900.
    for (int i = 0; i < 2; ++i) {
        auto* option = named(new QRadioButton(QString::fromLatin1(options[i].first)),
                             QStringLiteral("optFindDuplicates(%1)").arg(i), fmeDuplicates, 240, 480 + 420 * i, 5400, 300);
        option->setToolTip(QString::fromLatin1(options[i].second));
        duplicateChoice->addButton(option, i);
        optFindDuplicates << option;
    }
    // Numbering is the default, so deleting automatically must always be chosen on purpose.
    optFindDuplicates[0]->setChecked(true);
    cmdNumberDuplicates = named(new QPushButton(QStringLiteral("Go")), QStringLiteral("cmdNumberDuplicates"),
                                fmeDuplicates, 240, 1440, 1200, 375);

    // Separate Titles.
    fmeTitles = frame(QStringLiteral(" Separate Titles"), QStringLiteral("fmeTitles"));
    lblSeparateHelp = label(QString(), QStringLiteral("lblSeparateHelp"), fmeTitles, 240, 300, 9120, 1260);
    txtPrefix = named(new QLineEdit, QStringLiteral("txtPrefix"), fmeTitles, 240, 1680, 7560, 330);
    cmdSaveTitleList = named(new QPushButton(QStringLiteral("Save List")), QStringLiteral("cmdSaveTitleList"), fmeTitles,
                             7920, 1660, 1440, 375);
    cmdSeparate = named(new QPushButton(QStringLiteral("Separate")), QStringLiteral("cmdSeparate"), fmeTitles, 240, 2160,
                        1440, 375);
    lblRejoinHelp = label(QString(), QStringLiteral("lblRejoinHelp"), fmeTitles, 240, 2820, 7560, 480);
    cmdRejoin = named(new QPushButton(QStringLiteral("Join")), QStringLiteral("cmdRejoin"), fmeTitles, 7920, 2820, 1440,
                      375);
    // Both help texts are long, so they wrap and start at the top left of their areas.
    for (QLabel* help : {lblSeparateHelp, lblRejoinHelp}) {
        help->setWordWrap(true);
        help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // Fields.
    fmeFields = frame(QStringLiteral("Custom Fields"), QStringLiteral("fmeFields"));
    QFont bold = font();
    bold.setBold(true);
    label(QStringLiteral("Custom Fields"), QStringLiteral("lblCustomFields"), fmeFields, 240, 360, 3000, 255)->setFont(bold);
    label(QStringLiteral("Swap"), QStringLiteral("lblSwap"), fmeFields, 240, 780, 1200, 255);
    // Two side-by-side lists, at left 1500 and 4260, hold the two positions to swap.
    for (int i = 0; i < 2; ++i)
        cboCustomSwap << named(new QComboBox, QStringLiteral("cboCustomSwap(%1)").arg(i), fmeFields, 1500 + 2760 * i, 740,
                               2640, 330);
    cmdSwapCustomField = named(new QPushButton(QStringLiteral("Go")), QStringLiteral("cmdSwapCustomField"), fmeFields,
                               8160, 720, 1200, 375);
    QLabel* swapHelp = label(QStringLiteral("Change the order of fields eg. move a non-pedigree (7-12) to a pedigree "
                                            "field position (1-6)"),
                             QStringLiteral("lblSwapHelp"), fmeFields, 1500, 1140, 7860, 480);
    swapHelp->setWordWrap(true);
    swapHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label(QStringLiteral("Delete"), QStringLiteral("lblDelete"), fmeFields, 240, 1860, 3000, 255)->setFont(bold);
    label(QStringLiteral("Custom Field"), QStringLiteral("lblCustomField"), fmeFields, 240, 2280, 1200, 255);
    cboDeleteCustomField = named(new QComboBox, QStringLiteral("cboDeleteCustomField"), fmeFields, 1500, 2240, 5400, 330);
    cmdDeleteCustomField = named(new QPushButton(QStringLiteral("Go")), QStringLiteral("cmdDeleteCustomField"), fmeFields,
                                 8160, 2220, 1200, 375);
    label(QStringLiteral("Delete a custom field name and data"), QStringLiteral("lblDeleteHelp"), fmeFields, 1500, 2640,
          7860, 255);

    // Run SQL.
    fmeSQL = frame(QStringLiteral("Run SQL"), QStringLiteral("fmeSQL"));
    lblSQL = label(QString(), QStringLiteral("lblSQL"), fmeSQL, 240, 360, 9120, 720);
    lblSQL->setWordWrap(true);
    lblSQL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtSQL = named(new QPlainTextEdit, QStringLiteral("txtSQL"), fmeSQL, 240, 1140, 9120, 1860);
    cmdSQL = named(new QPushButton(QStringLiteral("Go")), QStringLiteral("cmdSQL"), fmeSQL, 8160, 3120, 1200, 375);
    // Stop is enabled only while a statement runs: cmdSQL_Click enables it and sqlEnded disables
    // it again.
    cmdStopSQL =
        named(new QPushButton(QStringLiteral("Stop")), QStringLiteral("cmdStopSQL"), fmeSQL, 6840, 3120, 1200, 375);
    cmdStopSQL->setToolTip(QStringLiteral("Stop the statement that is running; it then changes nothing"));
    cmdStopSQL->setEnabled(false);

    // lblResult is a direct child of the window, not of a frame, so it shows under every tab.
    // HideFrames hides only group boxes.
    lblResult = label(QStringLiteral("Choose a function to make changes to records in the current database."),
                      QStringLiteral("lblResult"), this, 120, 4440, 9600, 720);
    lblResult->setWordWrap(true);
    lblResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Any change of tab, by click or by keyboard, shows that tab's frame.
    connect(tabstripSQL, &QTabBar::currentChanged, this, [this] { tabstripSQL_Click(); });
    // The table and field lists are filled only when they drop down, so they are built from the
    // current lists each time.
    connect(cboTable, &DropDownComboBox::dropDown, this, [this] { fillTableCombo(); });
    connect(cboField, &DropDownComboBox::dropDown, this, [this] { fillFieldCombo(); });
    // Clears the box first and fills it only when both a table and a field are chosen, from that
    // table's column. The hint is written back last, so the edit field still shows it after the
    // list is replaced.
    const auto values = [this](QComboBox* box, const QString& hint) {
        const QString table = cboTable->currentData().toString();
        const QString column = cboField->currentData().toString();
        SetComboItems(box, {});
        try {
            if (!table.isEmpty() && !column.isEmpty())
                FillComboFromTable(table, column, box, false);
        } catch (const AppError&) {
            // A list that cannot be read stays empty: the value can still be typed.
        }
        box->setEditText(hint);
    };
    connect(cboReplaceWhat, &DropDownComboBox::dropDown, this, [this, values] { values(cboReplaceWhat, kReplaceWhatHint); });
    connect(cboReplaceWith, &DropDownComboBox::dropDown, this, [this, values] { values(cboReplaceWith, kReplaceWithHint); });
    // The captions are re-read on each drop-down. cmdOtherFunctions_Click later uses the chosen
    // index to pick from the same StatusChoices list.
    connect(cboFunctions, &DropDownComboBox::dropDown, this, [this] {
        QStringList captions;
        for (const StatusChoice& c : StatusChoices())
            captions << c.caption;
        SetComboItems(cboFunctions, captions);
        lblResult->clear();
    });
    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(cmdOtherFunctions, &QPushButton::clicked, this, [this] { cmdOtherFunctions_Click(); });
    connect(cmdCheckSex, &QPushButton::clicked, this, [this] { cmdCheckSex_Click(); });
    connect(cmdNumberDuplicates, &QPushButton::clicked, this, [this] { cmdNumberDuplicates_Click(); });
    connect(cmdSQL, &QPushButton::clicked, this, [this] { cmdSQL_Click(); });
    connect(cmdStopSQL, &QPushButton::clicked, this, [this] { cmdStopSQL_Click(); });
    connect(cmdSwapCustomField, &QPushButton::clicked, this, [this] { cmdSwapCustomField_Click(); });
    connect(cmdDeleteCustomField, &QPushButton::clicked, this, [this] { cmdDeleteCustomField_Click(); });
    connect(cmdSaveTitleList, &QPushButton::clicked, this, [this] { cmdSaveTitleList_Click(); });
    connect(cmdSeparate, &QPushButton::clicked, this, [this] { cmdSeparate_Click(); });
    connect(cmdRejoin, &QPushButton::clicked, this, [this] { cmdRejoin_Click(); });

    // The window works on the open data file: another file's opening closes it.
    connect(&appEvents(), &AppEvents::dataFileOpened, this, [this](const QString& path) {
        // The same file reported again changes nothing.
        if (path == m_fileName)
            return;
        abandonSql(); // a statement still running on the file before keeps nothing
        // abandonSql clears m_busy when it ends a statement, so a window that was busy only with
        // SQL still closes. Any other running handler keeps it open.
        if (!m_busy)
            UnloadForm(this);
    });
}

// Stores the file name that the dataFileOpened handler compares against, and starts on the Find
// And Replace frame.
void frmSQL::load()
{
    m_fileName = app().dataFileName;
    HideFrames();
    fmeReplace->setVisible(true);
    lblSeparateHelp->setText(
        QStringLiteral("This function will seperate titles from the beginning of names in old versions and store them "
                       "in the prefix field. Before running make sure that all your titles to be separated are listed "
                       "in the box below exactly as they appear in the name. (including the same upper/lower case). "
                       "Enter a comma between titles. Do not leave spaces before or after titles.\r\nTitles listed "
                       "here will still appear in red on pedigrees along with those stored in the Prefix field."));
    lblRejoinHelp->setText(QStringLiteral(
        "This function will join all choices in your prefix drop down list ot the beginning of the name."));
    lblSQL->setText(QStringLiteral("To fix a particular problem you may be asked to enter an SQL string by program "
                                   "support.\r\nCopy and paste the text from your email into the box below and click "
                                   "go. Do not use this function unless required."));
    // Without a current user the title list starts empty.
    txtPrefix->setText(app().currentUser ? app().currentUser->Prefix : QString());
    fillCustomFieldList(cboDeleteCustomField);
    fillCustomFieldList(cboCustomSwap[0]);
    fillCustomFieldList(cboCustomSwap[1]);
}

// Centres the window only the first time it is shown, so a window the user has moved stays where
// they put it when shown again.
void frmSQL::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

// An unknown key gives nullptr, and tabstripSQL_Click then leaves every frame hidden.
QGroupBox* frmSQL::frameOfKey(const QString& key) const
{
    const std::pair<const char*, QGroupBox*> frames[] = {{"replace", fmeReplace},   {"status", fmeStatus},
                                                         {"duplicates", fmeDuplicates}, {"titles", fmeTitles},
                                                         {"fields", fmeFields},     {"sql", fmeSQL}};
    for (const auto& [k, frame] : frames) {
        if (key == QLatin1String(k))
            return frame;
    }
    return nullptr;
}

void frmSQL::tabstripSQL_Click()
{
    HideFrames();
    if (QGroupBox* frame = frameOfKey(tabstripSQL->tabData(tabstripSQL->currentIndex()).toString()))
        frame->setVisible(true);
}

// Only direct group box children are hidden, which are the six frames built in the constructor.
void frmSQL::HideFrames()
{
    for (QGroupBox* frame : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        frame->setVisible(false);
}

// Captions go in first, then each item gets its table name as data. Both loops walk FixTables in
// the same order, so index i matches in both.
void frmSQL::fillTableCombo()
{
    lblResult->clear();
    QStringList captions;
    for (const FixTable& t : FixTables())
        captions << t.caption;
    SetComboItems(cboTable, captions);
    for (int i = 0; i < FixTables().size(); ++i)
        cboTable->setItemData(i, FixTables().at(i).table);
    // A new table asks for a new field.
    SetComboItems(cboField, {});
}

void frmSQL::fillFieldCombo()
{
    lblResult->clear();
    // Each field caption carries its column name as item data. cmdGo_Click and the values lambda
    // read that data, not the caption.
    const QList<FixField> fields = FixFields(cboTable->currentData().toString());
    QStringList captions;
    for (const FixField& f : fields)
        captions << f.caption;
    SetComboItems(cboField, captions);
    for (int i = 0; i < fields.size(); ++i)
        cboField->setItemData(i, fields.at(i).column);
}

// repaint draws the text at once, because the long work that often follows on the UI thread would
// otherwise delay it.
void frmSQL::showResult(const QString& text)
{
    lblResult->setText(text);
    lblResult->repaint();
}

// The BusyWork spans the whole search reset, and the label says the data is refreshing meanwhile.
void frmSQL::refreshSearchList()
{
    const BusyWork busy; // the search of a whole herd
    showResult(kRefreshing);
    MainView::instance()->resetSearch();
}

// A refused outcome shows only its text. Any other failure adds the detail after " - " when there
// is one, then says nothing was changed. For example, text "A" and detail "B" give "A - B", then a
// blank line, then "Nothing was changed.".
void frmSQL::reportNotDone(const FixOutcome& outcome, const QString& title)
{
    if (outcome.kind == FixOutcome::Kind::Refused) {
        MsgBox(outcome.text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, title);
        return;
    }
    const QString what = outcome.detail.isEmpty() ? outcome.text : outcome.text + QStringLiteral(" - ") + outcome.detail;
    MsgBox(what + QStringLiteral("\r\n\r\nNothing was changed."), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, title);
}

// std::exchange sets m_busy and returns its old value, so a second click while a tool runs returns
// at once. The scope guard clears the flag on every way out.
void frmSQL::cmdGo_Click()
{
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    FixOutcome outcome;
    {
        const BusyWork busy;
        outcome = FindAndReplace(cboTable->currentData().toString(), cboField->currentData().toString(),
                                 cboReplaceWhat->currentText(), cboReplaceWith->currentText());
        showResult(outcome.text);
        // The list is refreshed whether or not the replace succeeded.
        refreshSearchList();
    }
    const QString title = QStringLiteral("Find And Replace");
    if (outcome.done())
        MsgBox(QStringLiteral("Operation completed\r\n") + rowsChangedText(outcome.rows), Prompt::Buttons::Ok,
               Prompt::Icon::None, title);
    else
        reportNotDone(outcome, title);
}

void frmSQL::cmdOtherFunctions_Click()
{
    // The index is -1 when nothing has been chosen.
    const int choice = cboFunctions->currentIndex();
    // Checked before m_busy is set, so this early return needs no guard.
    if (choice < 0 || choice >= StatusChoices().size()) {
        showResult(QStringLiteral("Choose the status to give every record from the list first."));
        return;
    }
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    FixOutcome outcome;
    {
        const BusyWork busy;
        outcome = SetStatusOfAll(StatusChoices().at(choice));
        showResult(outcome.text);
        refreshSearchList();
    }
    const QString title = QStringLiteral("Change Status");
    if (outcome.done())
        MsgBox(QStringLiteral("Operation completed\r\n") + rowsChangedText(outcome.rows), Prompt::Buttons::Ok,
               Prompt::Icon::None, title);
    else
        reportNotDone(outcome, title);
}

// The sex check does not refresh the search list afterwards.
void frmSQL::cmdCheckSex_Click()
{
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    FixOutcome outcome;
    {
        const BusyWork busy;
        outcome = CheckParentsSex();
    }
    const QString title = QStringLiteral("Fix Sex Field");
    if (outcome.done())
        MsgBox(QStringLiteral("Operation Completed"), Prompt::Buttons::Ok, Prompt::Icon::Information, title);
    else
        reportNotDone(outcome, title);
}

void frmSQL::cmdNumberDuplicates_Click()
{
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    showResult(QStringLiteral("Searching - please wait"));
    // Automatic deletion is chosen when the first, numbering, option is not checked.
    const bool deleteThem = !optFindDuplicates[0]->isChecked();
    // Answering No returns here with the guard clearing m_busy, and "Searching" stays in the
    // label.
    if (deleteThem &&
        MsgBox(QStringLiteral("This choice will only leave one record for each name. "
                              "This may delete duplicates containing important details. "
                              "It is better to use the other option so you can select which copies to delete later on. "
                              "\r\nAre you sure you want to do this?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Warning")) != Prompt::Answer::Yes)
        return;
    FixOutcome outcome;
    {
        // The bar shows one past the records done, capped at the total. For example, done 4 of 10
        // shows "Record 5 of 10", and done 10 of 10 shows "Record 10 of 10".
        WorkProgress progress(this, QStringLiteral("Find duplicates"), QStringLiteral("dlgDuplicatesProgress"));
        progress.setText([](qint64 done, qint64 total) {
            return QStringLiteral("Record ") + CountText(std::min(done + 1, total)) + QStringLiteral(" of ") +
                   CountText(total);
        });
        // MarkDuplicates reports each step through progress.step and gets back its boolean answer.
        outcome = MarkDuplicates(deleteThem, [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
        showResult(outcome.text);
        // The lists follow the change before anything else runs.
        if (outcome.kind != FixOutcome::Kind::Stopped)
            refreshSearchList();
    }
    // A stopped search shows only its text in the label, with no box and no refresh.
    if (outcome.kind == FixOutcome::Kind::Stopped)
        return;
    // When numbering found rows, their text gets a box of its own first, followed by a short
    // completion box. Otherwise the completion box carries the text.
    if (outcome.done() && !deleteThem && outcome.rows > 0)
        MsgBox(outcome.text);
    const QString title = QStringLiteral("Find duplicates");
    if (!outcome.done())
        reportNotDone(outcome, title);
    else if (!deleteThem && outcome.rows > 0)
        MsgBox(QStringLiteral("Operation completed"), Prompt::Buttons::Ok, Prompt::Icon::None, title);
    else
        MsgBox(QStringLiteral("Operation completed\r\n") + outcome.text, Prompt::Buttons::Ok, Prompt::Icon::None, title);
}

void frmSQL::cmdSQL_Click()
{
    if (std::exchange(m_busy, true))
        return;
    // Not const, because the guard is dismissed once the worker starts.
    auto idle = qScopeGuard([this] { m_busy = false; });
    const QString text = txtSQL->toPlainText();
    // Text made only of spaces counts as empty.
    if (text.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter an SQL string."));
        refreshSearchList();
        return;
    }
    const Prompt::Answer backup = MsgBox(backupQuestion(), Prompt::Buttons::YesNoCancel, Prompt::Icon::None,
                                         QStringLiteral("Warning"));
    if (backup == Prompt::Answer::Cancel)
        return;
    // The backup runs under a wait cursor that is restored as soon as it returns.
    if (backup == Prompt::Answer::Yes) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        BackupDatabase(true);
        QApplication::restoreOverrideCursor();
    }
    // The statement runs off the UI thread on a connection of its own: the window answers, and
    // Stop ends it, meanwhile.
    auto statement = std::make_shared<SupportStatement>();
    auto run = std::make_shared<SqlRunOutcome>();
    // m_statement marks the current statement. sqlEnded compares against it to ignore one that was
    // abandoned.
    m_statement = statement;
    // The other tools wait for the statement: their buttons say so by being disabled.
    m_heldButtons.clear();
    // Only buttons enabled at this moment are recorded, so a button that was already disabled
    // stays disabled when they are given back.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button != cmdStopSQL && button->isEnabled()) {
            button->setEnabled(false);
            m_heldButtons << button;
        }
    }
    cmdStopSQL->setEnabled(true);
    showResult(QStringLiteral("Running the statement - click Stop to end it."));
    QThread* worker = QThread::create([statement, run, text] { *run = statement->run(text); });
    m_sqlWorker = worker;
    // The thread object deletes itself once it has finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this as the context, the slot runs on the window's thread, not the worker's, so it may
    // touch the widgets.
    connect(worker, &QThread::finished, this, [this, statement, run] { sqlEnded(statement, *run); });
    // m_busy stays true after this click returns. sqlEnded or abandonSql clears it.
    idle.dismiss(); // busy until the statement has ended
    worker->start();
}

void frmSQL::cmdStopSQL_Click()
{
    // With no statement running this does nothing.
    if (m_statement)
        m_statement->stop();
}

void frmSQL::sqlEnded(const std::shared_ptr<SupportStatement>& statement, const SqlRunOutcome& run)
{
    // After abandonSql, m_statement is null or a newer statement, so a late finish of the old one
    // ends here. abandonSql has already cleared m_busy.
    if (statement != m_statement)
        return; // abandoned
    m_statement.reset();
    // Null entries are skipped, and the rest get back the enabled state they had before the run.
    for (QPushButton* button : std::as_const(m_heldButtons)) {
        if (button)
            button->setEnabled(true);
    }
    m_heldButtons.clear();
    cmdStopSQL->setEnabled(false);
    // Placed after the buttons are restored, this guard clears m_busy on every return below.
    const auto idle = qScopeGuard([this] { m_busy = false; });
    FixOutcome outcome = run.outcome;
    bool structureKept = false;
    // A structure change is asked about only when the statement succeeded. Answering anything but
    // Yes drops the whole change.
    if (outcome.done() && run.structureChanged) {
        // Another change of structure is kept only when the user says so.
        if (MsgBox(QStringLiteral("The statement changed the structure of the data file (its tables, columns, indexes, "
                                  "views or triggers).\r\nBrevalon relies on that structure. Keep this change?"),
                   Prompt::Buttons::YesNo, Prompt::Icon::Exclamation, QStringLiteral("Warning"), 2) !=
            Prompt::Answer::Yes) {
            statement->drop();
            MsgBox(QStringLiteral("The change was not kept: nothing was changed."));
            refreshSearchList();
            return;
        }
        structureKept = true;
    }
    // keep can itself fail. A write error is reported as a file error and ends here, while any
    // other failure replaces the outcome so the messages below report it.
    if (outcome.done()) {
        const FixOutcome kept = statement->keep();
        if (kept.writeError) {
            // Said as every write the file refused is said: no SQLite words for it.
            ReportError(AppError(kept.writeError, kept.text), QString());
            refreshSearchList();
            return;
        }
        if (!kept.done())
            outcome = kept;
    } else {
        // A failed or stopped statement has its change dropped.
        statement->drop();
    }
    if (outcome.done()) {
        QString text = QStringLiteral("Operation completed");
        if (structureKept)
            text += QStringLiteral("\r\nThe structure of the data file was changed.");
        // The row count is added when data changed, unless the structure was kept and no rows
        // changed. For example, a kept structure with 0 rows gives just the two lines above.
        if (run.changesData && (!structureKept || outcome.rows > 0))
            text += QStringLiteral("\r\n") + rowsChangedText(outcome.rows);
        if (run.restLeftOut)
            text += QStringLiteral("\r\nOnly the first statement was run: the text after it was left out.");
        MsgBox(text);
    } else if (outcome.kind == FixOutcome::Kind::Refused) {
        MsgBox(outcome.text);
    } else if (run.stopped) {
        MsgBox(QStringLiteral("The statement was stopped. Nothing was changed."), Prompt::Buttons::Ok,
               Prompt::Icon::Information);
    } else {
        MsgBox(outcome.text + QStringLiteral("\r\n\r\nNothing was changed."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Error"));
        // Met on a connection of its own, the damage is still the open herd's.
        if (run.damageMet && app().dbMain)
            app().dbMain->failed(outcome.text);
    }
    refreshSearchList();
}

// Takes the statement, so a later sqlEnded sees it as abandoned, and tells it to stop. It then
// waits up to 10 seconds for the worker before dropping the change.
void frmSQL::abandonSql()
{
    const std::shared_ptr<SupportStatement> statement = std::exchange(m_statement, nullptr);
    if (!statement)
        return;
    statement->stop();
    // The statement notices the stop within moments; should it not, its change is dropped when the
    // worker lets go of it.
    if (!m_sqlWorker || m_sqlWorker->wait(10000))
        statement->drop();
    // Cleared here because sqlEnded will ignore this statement and never clear it.
    m_busy = false;
}

// Closing is never refused: a running statement is abandoned first.
void frmSQL::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    Q_UNUSED(mode);
    abandonSql();
}

// The delete list puts "All Custom Fields" at index 0, so its index n is field n. The swap lists
// hold field n at index n-1, which is why the swap adds 1. Without a current user the twelve
// entries are empty.
void frmSQL::fillCustomFieldList(QComboBox* box)
{
    QStringList names;
    if (box == cboDeleteCustomField)
        names << QStringLiteral("All Custom Fields");
    // The names as typed, as the record editor shows them; the commands go by position.
    for (int n = 1; n <= 12; ++n)
        names << (app().currentUser ? DecodeQuote(app().currentUser->customName(n)) : QString());
    SetComboItems(box, names);
}

void frmSQL::cmdSwapCustomField_Click()
{
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    FixOutcome outcome;
    {
        const BusyWork busy;
        // Both positions are list index plus 1, which gives field numbers 1 to 12.
        outcome = SwapCustomFieldPositions(cboCustomSwap[0]->currentIndex() + 1, cboCustomSwap[1]->currentIndex() + 1);
    }
    if (!outcome.done()) {
        reportNotDone(outcome, QStringLiteral("Swap Custom Fields"));
        return;
    }
    // The lists show the names in their new places.
    const int first = cboCustomSwap[0]->currentIndex();
    const int second = cboCustomSwap[1]->currentIndex();
    fillCustomFieldList(cboDeleteCustomField);
    fillCustomFieldList(cboCustomSwap[0]);
    fillCustomFieldList(cboCustomSwap[1]);
    cboCustomSwap[0]->setCurrentIndex(first);
    cboCustomSwap[1]->setCurrentIndex(second);
    MsgBox(outcome.text, Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Close Database Connection"));
}

void frmSQL::cmdDeleteCustomField_Click()
{
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    // Index 0 means all custom fields, and index n means field n.
    const int position = cboDeleteCustomField->currentIndex();
    std::optional<FixOutcome> outcome;
    if (position >= 0) {
        const QString name = DecodeQuote(cboDeleteCustomField->currentText());
        // For example, position 3 with an empty name asks about "custom field 3 and its data".
        const QString what = position == 0 ? QStringLiteral("all custom fields, their names and their data")
                             : name.isEmpty()
                                 ? QStringLiteral("custom field %1 and its data").arg(position)
                                 : QStringLiteral("the custom field \"") + name + QStringLiteral("\" and its data");
        if (MsgBox(QStringLiteral("This will delete ") + what + QStringLiteral(" from every record. ") +
                       QStringLiteral("\r\nAre you sure you want to do this?"),
                   Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Warning")) == Prompt::Answer::Yes)
            outcome = RemoveCustomFieldAt(position);
    }
    // The list is refilled whether the user answered Yes or No.
    fillCustomFieldList(cboDeleteCustomField);
    // With nothing chosen or the question declined, no box is shown.
    if (!outcome)
        return;
    if (outcome->done())
        MsgBox(outcome->text);
    else
        reportNotDone(*outcome, QStringLiteral("Delete Custom Field"));
}

// Saves the title list as typed in txtPrefix. This tool does not use the m_busy guard.
void frmSQL::cmdSaveTitleList_Click()
{
    const FixOutcome outcome = SaveTitleList(txtPrefix->text());
    if (outcome.done())
        MsgBox(outcome.text, Prompt::Buttons::Ok, Prompt::Icon::Information);
    else
        MsgBox(outcome.text);
}

namespace {

// Separate and Join Titles go through every animal of the herd, under a bar with Stop.
FixOutcome underTitleProgress(QWidget* parent, const QString& title,
                              const std::function<FixOutcome(const std::function<bool(qint64, qint64)>&)>& work,
                              const std::function<void()>& followChange)
{
    // The bar's text is the title throughout. Counts move the bar but are not written out.
    WorkProgress progress(parent, title, QStringLiteral("dlgTitlesProgress"));
    progress.setText([title](qint64, qint64) { return title; });
    // The work gets a callback that forwards each step to the bar and returns the bar's answer.
    const FixOutcome outcome = work([&progress](qint64 done, qint64 total) { return progress.step(done, total); });
    // The lists follow the change before the windows told of it do.
    if (outcome.kind != FixOutcome::Kind::Stopped)
        followChange();
    return outcome;
}

} // namespace

void frmSQL::cmdSeparate_Click()
{
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    const QString titles = txtPrefix->text();
    // The generic lambda adapts SeparateTitles to the work signature. The titles are read once,
    // before the work starts.
    const FixOutcome outcome = underTitleProgress(
        this, QStringLiteral("Separate Titles"), [&titles](const auto& progress) { return SeparateTitles(titles, progress); },
        [this] { refreshSearchList(); });
    if (outcome.kind == FixOutcome::Kind::Stopped) {
        showResult(outcome.text);
        return;
    }
    if (outcome.done())
        MsgBox(outcome.text, Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Operation Completed"));
    else
        reportNotDone(outcome, QStringLiteral("Separate Titles"));
}

void frmSQL::cmdRejoin_Click()
{
    if (std::exchange(m_busy, true))
        return;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    // JoinTitles already has the work signature, so it is passed directly.
    const FixOutcome outcome =
        underTitleProgress(this, QStringLiteral("Join Titles"), JoinTitles, [this] { refreshSearchList(); });
    if (outcome.kind == FixOutcome::Kind::Stopped) {
        showResult(outcome.text);
        return;
    }
    if (outcome.done())
        MsgBox(outcome.text, Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Operation Completed"));
    else
        reportNotDone(outcome, QStringLiteral("Join Titles"));
}

// Uses the form's single instance, built on first use, and brings it to the front.
void ShowRepairWindow()
{
    frmSQL* w = frmSQL::instance();
    ShowInFront(w);
}
