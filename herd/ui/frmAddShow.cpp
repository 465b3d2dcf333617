/*
 * Builds and runs the show result editor, a fixed-size window for one show result. boxes() gathers
 * the typed values into a ShowResult, and findValidateBoxErrors checks them before Save inserts a
 * row or Update rewrites one; Delete removes the row named by the hidden txtID. load reads the
 * app-wide editMode to pick Save, or Update and Delete, and queryUnload clears editMode again.
 * shownRow pairs each box with its shows column, and Update passes only shownRow.columns() on.
 * Each stored change reloads the Shows page through reloadPage.
 */
#include "herd/ui/frmAddShow.h"

#include "breeding/ui/HerdWidgets.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/HerdData.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/ui/HeldNames.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListPick.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "core/Utilities.h"
#include "core/ui/HerdWindows.h"
#include "herd/Shows.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/ShowAnimalOnForm.h"

#include <QPointer>

namespace {

// Reloads the Shows tree tab after a change. An AppError from the reload is dropped, so a change
// that was stored is never reported as failed.
void reloadPage()
{
    try {
        ShowTreeTab(QStringLiteral("Shows"));
    } catch (const AppError&) {
        // The change is stored; only the page's reload failed.
    }
}

} // namespace

// Lays out the controls, wires the self-filling lists and the buttons, and registers the boxes
// with shownRow under their shows columns.
frmAddShow::frmAddShow()
{
    setObjectName(QStringLiteral("frmAddShow"));
    setWindowTitle(QStringLiteral("Add Show Result"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The whole window uses an 8-point font, set before any child is made so the children inherit
    // it.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(TwipsToPixelRect(0, 0, 7800, 5400).size());

    // Each caption sits 30 units below its box's top so the two texts line up. Captions start at
    // left 120 and boxes at left 1680.
    const auto caption = [this](const QString& text, int top) {
        named(new QLabel(text), QString(), this, 120, top + 30, 1500, 255);
    };
    // Editable combo boxes that never add typed text as an item, so a new show, class or judge can
    // be typed without growing the list.
    const auto combo = [this](const QString& name, int top, int width) {
        auto* box = named(new SelfFillingComboBox, name, this, 1680, top, width, 315);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    const auto line = [this](const QString& name, int top) {
        return named(new QLineEdit, name, this, 1680, top, 1500, 315);
    };
    caption(QStringLiteral("* Name:"), 150);
    searchList = combo(QStringLiteral("searchList"), 150, 3600);
    searchList->setToolTip(
        QStringLiteral("Tip: To find an animal quickly click the  drop down button and start typing the name"));
    optNameCStock = named(new QCheckBox(QStringLiteral("List only Current Stock")), QStringLiteral("optNameCStock"),
                          this, 1680, 500, 3000, 255);
    caption(QStringLiteral("* Show:"), 840);
    cboShow = combo(QStringLiteral("cboShow"), 840, 3600);
    caption(QStringLiteral("* Date:"), 1245);
    txtDate = line(QStringLiteral("txtDate"), 1245);
    caption(QStringLiteral("Class:"), 1650);
    cboClass = combo(QStringLiteral("cboClass"), 1650, 2400);
    caption(QStringLiteral("Number of entries"), 2055);
    txtCompetitorNumber = line(QStringLiteral("txtCompetitorNumber"), 2055);
    caption(QStringLiteral("Place:"), 2460);
    txtPlace = line(QStringLiteral("txtPlace"), 2460);
    caption(QStringLiteral("Points:"), 2865);
    txtPoints = line(QStringLiteral("txtPoints"), 2865);
    caption(QStringLiteral("Judge:"), 3270);
    cboJudge = combo(QStringLiteral("cboJudge"), 3270, 3600);
    caption(QStringLiteral("Awards:"), 3675);
    txtAwards = named(new MemoBox, QStringLiteral("txtAwards"), this, 1680, 3675, 3600, 1100);
    named(new QLabel(QStringLiteral("* Must be filled in")), QStringLiteral("lblMustFill"), this, 120, 4950, 3000, 255);
    txtID = named(new QLineEdit, QStringLiteral("txtID"), this, 120, 4500, 600, 315);
    txtID->hide();

    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), this, 6400, 150, 1100, 360);
    cmdUpdate =
        named(new QPushButton(QStringLiteral("Update")), QStringLiteral("cmdUpdate"), this, 6400, 150, 1100, 360);
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), this, 6400, 600, 1100, 360);
    cmdExit = named(new QPushButton(QStringLiteral("Close")), QStringLiteral("cmdExit"), this, 6400, 1050, 1100, 360);

    // The list is rebuilt on each fill and reads the current-stock box at that moment: checked
    // lists current stock only, unchecked lists all records.
    searchList->fill = [this] {
        FillSearchList(this, QString(), optNameCStock->isChecked() ? kMyCurrentStock : kAllRecords, QString(),
                       QString(), false, false);
    };
    // Show, class and judge offer the values found in the matching column of the shows table.
    const auto fromShows = [](SelfFillingComboBox* box, const QString& column) {
        box->fill = [box, column] { FillComboFromTable(QStringLiteral("shows"), column, box, false); };
    };
    fromShows(cboShow, QStringLiteral("show"));
    fromShows(cboClass, QStringLiteral("class"));
    fromShows(cboJudge, QStringLiteral("judge"));

    // Update and Delete act on the row the editor was opened with: without one there is nothing to act on.
    connect(txtID, &QLineEdit::textChanged, this, [this](const QString& id) {
        cmdUpdate->setEnabled(!id.trimmed().isEmpty());
        cmdDelete->setEnabled(!id.trimmed().isEmpty());
    });
    // Both buttons start disabled because txtID starts empty, and textChanged fires only once
    // something sets it.
    cmdUpdate->setEnabled(false);
    cmdDelete->setEnabled(false);
    HoldAnimalNamed(searchList);
    // Picking an animal from the list runs searchList_Click.
    OnListPick(searchList, [this](const QString&) { searchList_Click(); });
    // The animal box is added by name and the others by their shows column. These pairs decide
    // what shownRow.columns() hands to UpdateShowResult.
    shownRow.addName(searchList, {"name"});
    shownRow.add(cboShow, {"show"});
    shownRow.add(txtDate, {"showDate"});
    shownRow.add(cboClass, {"class"});
    shownRow.add(txtCompetitorNumber, {"competitorNum"});
    shownRow.add(txtPlace, {"place"});
    shownRow.add(txtPoints, {"points"});
    shownRow.add(cboJudge, {"judge"});
    shownRow.add(txtAwards, {"awards"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    // Close only unloads the window; nothing is stored.
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

// Save and Update share one place, so exactly one of them is shown. A new result gets Save; an
// opened result gets Update and Delete.
void frmAddShow::load()
{
    const bool edit = app().editMode;
    cmdSave->setVisible(!edit);
    cmdUpdate->setVisible(edit);
    cmdDelete->setVisible(edit);
    if (edit)
        setWindowTitle(QStringLiteral("Edit Show Information"));
    FillAnimalNameCombo(searchList, QString());
}

// Centres the window on its first show only. m_centred keeps later shows where the user left the
// window.
void frmAddShow::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

// Copies each box's text as it stands, untrimmed. The combo boxes give their typed text.
ShowResult frmAddShow::boxes() const
{
    ShowResult s;
    s.name = searchList->currentText();
    s.show = cboShow->currentText();
    s.date = txtDate->text();
    s.className = cboClass->currentText();
    s.entries = txtCompetitorNumber->text();
    s.place = txtPlace->text();
    s.points = txtPoints->text();
    s.judge = cboJudge->currentText();
    s.awards = txtAwards->text();
    return s;
}

// True means there are problems. A false TakePresentNames ends the check at once with no message
// from here. Otherwise ShowProblems judges the result against the local date format, and any text
// it returns is shown in one box.
bool frmAddShow::findValidateBoxErrors()
{
    if (!TakePresentNames({searchList}))
        return true;
    const QString message = ShowProblems(boxes(), LocalWord(QStringLiteral("DateFormat")));
    if (message.isEmpty())
        return false;
    MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Incomplete record."));
    return true;
}

void frmAddShow::cmdSave_Click()
{
    if (findValidateBoxErrors())
        return;
    const ShowResult s = boxes();
    try {
        InsertShowResult(s);
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Shows: Error saving show result "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(ShowSaveLogLine(s));
    // On No, the page is reloaded and then the window unloads. On Yes, the window unloads, the
    // page reloads, and the editor is fetched again through instance(), brought to the front and
    // has its animal box emptied.
    if (!AskToAddAnother(QStringLiteral("Do you want to add another show event?"), QStringLiteral("Add Show Event"))) {
        reloadPage();
        unload();
        return;
    }
    unload();
    reloadPage();
    frmAddShow* next = frmAddShow::instance();
    ShowInFront(next);
    next->clearForm();
}

// noteTyped runs before anything reads shownRow. A false TakeStoredRow or any box problem stops
// before anything is written.
void frmAddShow::cmdUpdate_Click()
{
    shownRow.noteTyped();
    if (!TakeStoredRow(Schema::shows, RecordId(txtID->text()), QStringLiteral("show result")) ||
        findValidateBoxErrors())
        return;
    const ShowResult s = boxes();
    try {
        UpdateShowResult(RecordId(txtID->text()), s, shownRow.columns());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Shows: Error updating show result "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(ShowSaveLogLine(s));
    unload();
    reloadPage();
}

// Any answer but Yes leaves the row alone. After a delete, the log line names the animal still
// shown in the box.
void frmAddShow::cmdDelete_Click()
{
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this show record from the database?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Show Record?")) != Prompt::Answer::Yes)
        return;
    try {
        DeleteShowResult(RecordId(txtID->text()));
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Shows: Error deleting show result "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(QStringLiteral("Delete Show: ") + searchList->currentText());
    reloadPage();
    unload();
}

void frmAddShow::searchList_Click()
{
    // The box leaving focus with the result's own animal in it "picks" that animal again: the
    // result's values stay.
    if (cmdUpdate->isVisible() && shownRow.unchanged(searchList))
        return;
    // If no stored name lies behind the box's text, nothing happens.
    const QString stored = SelectedAnimalName(searchList);
    if (stored.isEmpty())
        return;
    searchList->setEditText(DecodeQuote(searchList->currentText()));
    // The QPointer becomes null if this window is deleted during showAnimal. The boxes are filled
    // only while both the window and a current animal exist.
    QPointer<frmAddShow> self(this);
    MainView::instance()->showAnimal(stored);
    if (self && app().currentAnimal)
        ShowAnimalOnForm(this, *app().currentAnimal);
}

// Empties only the animal box; every other box keeps its text.
void frmAddShow::clearForm()
{
    searchList->setEditText(QString());
}

// Clears editMode whatever the close reason, so the next editor opened reads false unless
// something sets it again.
void frmAddShow::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    Q_UNUSED(mode);
    app().editMode = false;
}
