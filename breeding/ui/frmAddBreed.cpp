/*
 * Builds and runs the mating editor window. The constructor places every label, list, date box,
 * count box and button at twip positions, gives each list its fill callback and registers the
 * boxes with shownRow under their table columns. load sets the parent and sex captions from the
 * user settings and picks add or edit mode from app().editMode. Every write path runs
 * findValidateBoxErrors first, then inserts a new row or rewrites the row whose id sits in the
 * hidden txtID. Making individual records stores the mating first and then writes the young; a
 * large litter gets a stoppable progress window, and m_making keeps the window from closing
 * meanwhile.
 */
#include "breeding/ui/frmAddBreed.h"

#include "breeding/Litter.h"
#include "breeding/Mating.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/SessionEnd.h"
#include "core/ui/HeldNames.h"
#include "core/ui/ListFill.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/HerdWindows.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QStyle>

namespace {

// Shared tooltip for both parent lists.
const QString kParentTip =
    QStringLiteral("Tip: To find an animal quickly click the  drop down button and start typing the name");

// Label of the given twip box; the height defaults to 255 twips, a single text line at the 8-point
// face.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
              int height = 255)
{
    return named(new QLabel(text), name, parent, left, top, width, height);
}

// One-line box 315 twips tall; an empty tip leaves the box without a tooltip.
QLineEdit* textBox(QWidget* parent, const QString& name, int left, int top, int width, const QString& tip = {})
{
    auto* t = named(new QLineEdit, name, parent, left, top, width, 315);
    t->setToolTip(tip);
    return t;
}

// Editable list 3000 twips wide. NoInsert keeps typed text from being added as a new item, so the
// list holds only what its fill callback put there.
SelfFillingComboBox* listBox(QWidget* parent, const QString& name, int left, int top, const QString& tip = {})
{
    auto* c = named(new SelfFillingComboBox, name, parent, left, top, 3000, 315);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(tip);
    return c;
}

// Starts checked, so the parent lists first offer only current stock; the fill callbacks read this
// box each time they run.
QCheckBox* currentStockBox(QWidget* parent, const QString& name, int left, int top)
{
    auto* c = named(new QCheckBox, name, parent, left, top, 480, 315);
    c->setIcon(c->style()->standardIcon(QStyle::SP_DirHomeIcon));
    c->setToolTip(QStringLiteral("List only Current Stock"));
    c->setChecked(true);
    return c;
}

// Push button 375 twips tall, 1215 wide unless a width is given.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 1215)
{
    return named(new QPushButton(text), name, parent, left, top, width, 375);
}

} // namespace

frmAddBreed::frmAddBreed()
{
    setObjectName(QStringLiteral("frmAddBreed"));
    // Fixed-size window with a title bar and a close button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8); // the twip sizes are made for an 8-point face
    setFont(small);
    // The window is 7095 by 7200 twips, turned into pixels for the fixed size.
    setFixedSize(TwipsToPixelRect(0, 0, 7095, 7200).size());
    setWindowTitle(QStringLiteral("Add Mating"));

    lblBreed = label(this, QStringLiteral("lblBreed"), QStringLiteral("* Breed:"), 240, 270, 1500);
    cboBreed = listBox(this, QStringLiteral("cboBreed"), 1800, 240);
    // The father and mother captions stay empty here; load writes them from the user's own words.
    lblFather = label(this, QStringLiteral("lblFather"), QString(), 240, 690, 1500);
    cboFather = listBox(this, QStringLiteral("cboFather"), 1800, 660, kParentTip);
    optMaleCStock = currentStockBox(this, QStringLiteral("optMaleCStock"), 4920, 660);
    lblMother = label(this, QStringLiteral("lblMother"), QString(), 240, 1110, 1500);
    cboMother = listBox(this, QStringLiteral("cboMother"), 1800, 1080, kParentTip);
    optFemaleCStock = currentStockBox(this, QStringLiteral("optFemaleCStock"), 4920, 1080);
    lblMustFill = label(this, QStringLiteral("lblMustFill"), QStringLiteral("* Must be filled in"), 1800, 1470, 2500);

    fmeDates = named(new QGroupBox(QStringLiteral("Enter Date Mated or Born")), QStringLiteral("fmeDates"), this, 120,
                     1800, 6855, 1800);
    lblMated = label(fmeDates, QStringLiteral("lblMated"), QStringLiteral("* Date Mated:"), 120, 390, 1200);
    txtMated = textBox(fmeDates, QStringLiteral("txtMated"), 1320, 360, 1500,
                       QStringLiteral("What date did you put this animal with a mate"));
    lblBorn = label(fmeDates, QStringLiteral("lblBorn"), QStringLiteral("Date Born:"), 120, 870, 1200);
    TxtBorn = textBox(fmeDates, QStringLiteral("TxtBorn"), 1320, 840, 1500);
    // Tall, top-aligned area for the several lines of predicted dates that CalcExtraInfo writes.
    lblNestInfo = label(fmeDates, QStringLiteral("lblNestInfo"), QString(), 3000, 300, 3750, 1400);
    lblNestInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    fmeResults = named(new QGroupBox(QStringLiteral("Results")), QStringLiteral("fmeResults"), this, 120, 3720, 6855,
                       2700);
    chkMatingUnsuccessful = named(new QCheckBox(QStringLiteral("Not Pregnant")),
                                  QStringLiteral("chkMatingUnsuccessful"), fmeResults, 120, 330, 1500, 255);
    chkMatingUnsuccessful->setToolTip(QStringLiteral("Check if no pregrancy occurred"));
    lblUnsuccessful = label(fmeResults, QStringLiteral("lblUnsuccessful"), QStringLiteral("Unsuccessful"), 1700, 330,
                            1500);
    lblSuccessful = label(fmeResults, QStringLiteral("lblSuccessful"), QStringLiteral("Live Births"), 120, 720, 1500);
    QFont bold = lblSuccessful->font();
    bold.setBold(true);
    lblSuccessful->setFont(bold);
    lblMales = label(fmeResults, QStringLiteral("lblMales"), QString(), 120, 1080, 1200);
    txtBoarNum = textBox(fmeResults, QStringLiteral("txtBoarNum"), 1320, 1050, 700,
                         QStringLiteral("How many males were born?"));
    lblFemales = label(fmeResults, QStringLiteral("lblFemales"), QString(), 2200, 1080, 1200);
    txtSowNum = textBox(fmeResults, QStringLiteral("txtSowNum"), 3400, 1050, 700,
                        QStringLiteral("how many females were born?"));
    lblStillborn = label(fmeResults, QStringLiteral("lblStillborn"), QStringLiteral("Stillborn:"), 120, 1500, 1200);
    txtStillborn = textBox(fmeResults, QStringLiteral("txtStillborn"), 1320, 1470, 700,
                           QStringLiteral("how many were born dead?"));
    lblUndefined = label(fmeResults, QStringLiteral("lblUndefined"), QStringLiteral("Undefined:"), 2200, 1500, 1200);
    txtUndefinedNum = textBox(fmeResults, QStringLiteral("txtUndefinedNum"), 3400, 1470, 700);
    cmdMakeLitter = button(fmeResults, QStringLiteral("cmdMakeLitter"), QStringLiteral("Make Individual Records"), 4350,
                           1050, 2350);
    lblNotes = label(fmeResults, QStringLiteral("lblNotes"), QStringLiteral("Notes"), 120, 2010, 1200);
    txtColour = textBox(fmeResults, QStringLiteral("txtColour"), 1320, 1980, 5380,
                        QStringLiteral("Enter any details of offspring features eg. colour or coat"));

    // Save and Update share one spot; ShowMode makes exactly one of them visible.
    cmdSave = button(this, QStringLiteral("cmdSave"), QStringLiteral("Save"), 2400, 6600);
    cmdUpdate = button(this, QStringLiteral("cmdUpdate"), QStringLiteral("Update"), 2400, 6600);
    cmdDelete = button(this, QStringLiteral("cmdDelete"), QStringLiteral("Delete"), 3720, 6600);
    cmdExit = button(this, QStringLiteral("cmdExit"), QStringLiteral("Close"), 5040, 6600);
    cmdUpdate->hide();
    cmdDelete->hide();
    // Hidden holder of the stored row's id, read as a number by Update, Delete and the litter
    // path.
    txtID = textBox(this, QStringLiteral("txtID"), 240, 6600, 900);
    txtID->hide();

    // The parent callbacks read the current-stock boxes when they run, so ticking or clearing a
    // box changes what the next fill lists; unticked means no stock clause at all.
    cboBreed->fill = [this] { FillComboFromTable(Schema::tree, QStringLiteral("Breed"), cboBreed, false); };
    cboFather->fill = [this] {
        FillAnimalComboBySex(cboFather, QStringLiteral("male"),
                             optMaleCStock->isChecked() ? kCurrentStockClause : QString());
    };
    cboMother->fill = [this] {
        FillAnimalComboBySex(cboMother, QStringLiteral("female"),
                             optFemaleCStock->isChecked() ? kCurrentStockClause : QString());
    };
    HoldAnimalNamed(cboFather);
    HoldAnimalNamed(cboMother);
    // Any change to either date rebuilds the predicted-dates text at once.
    connect(txtMated, &QLineEdit::textChanged, this, [this] { CalcExtraInfo(); });
    connect(TxtBorn, &QLineEdit::textChanged, this, [this] { CalcExtraInfo(); });
    // Ticking Not Pregnant hides the litter counts and the make-records button; unticking shows
    // them again.
    connect(chkMatingUnsuccessful, &QCheckBox::toggled, this, [this](bool on) { HideLitterOptions(on); });
    // Each box is tied to its column names so Update can tell which columns the user changed. The
    // parents use addName, the rest add; txtMated stands for both Mated and Due.
    shownRow.add(cboBreed, {"Breed"});
    shownRow.addName(cboFather, {"Boar"});
    shownRow.addName(cboMother, {"Sow"});
    shownRow.add(txtMated, {"Mated", "Due"});
    shownRow.add(TxtBorn, {"Born"});
    shownRow.add(txtBoarNum, {"NumBoars"});
    shownRow.add(txtSowNum, {"NumSows"});
    shownRow.add(txtStillborn, {"Stillborn"});
    shownRow.add(txtUndefinedNum, {"numUndefined"});
    shownRow.add(txtColour, {"Colour"});
    shownRow.add(chkMatingUnsuccessful, {"Unsuccessful"});

    connect(cmdSave, &QPushButton::clicked, this, &frmAddBreed::cmdSave_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAddBreed::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAddBreed::cmdDelete_Click);
    connect(cmdMakeLitter, &QPushButton::clicked, this, &frmAddBreed::cmdMakeLitter_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { UnloadForm(this); });
}

// Runs on loading, so the captions follow the user settings current at that time.
void frmAddBreed::load()
{
    const User& u = CurrentUserSettings();
    lblFather->setText(QStringLiteral("* ") + u.Father);
    lblMother->setText(QStringLiteral("* ") + u.Mother);
    // The user's word for a male gets a plain "s": "Boar" reads "Boars".
    lblMales->setText(u.Male + QStringLiteral("s"));
    lblFemales->setText(u.Female + QStringLiteral("s"));
    // The opener sets app().editMode before loading; true shows Update and Delete, false shows
    // Save.
    ShowMode(app().editMode);
}

// m_edit is what cmdMakeLitter_Click reads to choose between updating the stored row and inserting
// a new one.
void frmAddBreed::ShowMode(bool edit)
{
    m_edit = edit;
    setWindowTitle(edit ? QStringLiteral("Edit Mating") : QStringLiteral("Add Mating"));
    cmdSave->setVisible(!edit);
    cmdUpdate->setVisible(edit);
    cmdDelete->setVisible(edit);
}

// Centres only on the first show, so a window the user moved stays where it is when shown again.
void frmAddBreed::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

// While the young are being written the close is refused. Any other close resets editMode, so the
// next opening starts in add mode unless the opener sets it again.
void frmAddBreed::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(mode);
    if (m_making) {
        event->ignore(); // the young are being written
        return;
    }
    app().editMode = false;
}

// Copies the boxes as raw text; parsing and checking are left to MatingErrors and the write calls.
MatingInput frmAddBreed::input() const
{
    MatingInput in;
    in.breed = cboBreed->currentText();
    in.sire = cboFather->currentText();
    in.dam = cboMother->currentText();
    in.mated = txtMated->text();
    in.born = TxtBorn->text();
    in.males = txtBoarNum->text();
    in.females = txtSowNum->text();
    in.stillborn = txtStillborn->text();
    in.undefined = txtUndefinedNum->text();
    in.notes = txtColour->text();
    in.unsuccessful = chkMatingUnsuccessful->isChecked();
    return in;
}

// A parent name that TakePresentNames rejects ends the checks with true and no further message
// here. MatingErrors may rewrite in.mated, and the box is updated to match even when there are
// errors. A gestation of 0 only warns and still returns false, since the save can go on without
// predictions.
bool frmAddBreed::findValidateBoxErrors()
{
    if (!TakePresentNames({cboFather, cboMother}))
        return true;
    MatingInput in = input();
    const QString message = MatingErrors(in, CurrentUserSettings());
    if (in.mated != txtMated->text())
        txtMated->setText(in.mated);
    if (!message.isEmpty()) {
        MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Incomplete record."));
        return true;
    }
    if (CurrentUserSettings().Gestation == 0)
        MsgBox(QStringLiteral("You haven't entered a Gestation period on the User Details Form\r"
                              "The program cannot predict any births."),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Warning"));
    return false;
}

// The log line is written only after the insert succeeded; on an AppError the error is reported
// and 0 returned, which callers read as nothing saved.
qint64 frmAddBreed::SaveBreedRecord()
{
    const MatingInput in = input();
    qint64 id = 0;
    try {
        id = InsertMating(in, CurrentUserSettings().Gestation);
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Save Mating error "));
        return 0;
    }
    WriteSaveLog(MatingLogLine(in, CurrentUserSettings().Gestation, CurrentUserSettings(), false));
    return id;
}

// noteTyped runs before anything else so the typed values are compared against the row as shown.
// An empty or non-numeric txtID parses as 0 through toLongLong.
bool frmAddBreed::UpdateBreedRecord()
{
    shownRow.noteTyped();
    if (!TakeStoredRow(Schema::breeding, txtID->text().trimmed().toLongLong(), QStringLiteral("mating record")) ||
        findValidateBoxErrors())
        return false;
    const MatingInput in = input();
    try {
        // Only the columns shownRow reports are passed, so fields the user left alone are written
        // back untouched.
        UpdateMating(txtID->text().trimmed().toLongLong(), in, CurrentUserSettings().Gestation, shownRow.columns());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Update Mating error "));
        return false;
    }
    WriteSaveLog(MatingLogLine(in, CurrentUserSettings().Gestation, CurrentUserSettings(), true));
    return true;
}

// Hides or shows the counts, their labels, the make-records button and the predicted-dates text;
// the notes box and the checkbox itself stay.
void frmAddBreed::HideLitterOptions(bool hide)
{
    for (QWidget* w : {static_cast<QWidget*>(txtBoarNum), static_cast<QWidget*>(txtSowNum),
                       static_cast<QWidget*>(txtStillborn), static_cast<QWidget*>(txtUndefinedNum),
                       static_cast<QWidget*>(lblMales), static_cast<QWidget*>(lblFemales),
                       static_cast<QWidget*>(lblStillborn), static_cast<QWidget*>(lblUndefined),
                       static_cast<QWidget*>(lblSuccessful), static_cast<QWidget*>(cmdMakeLitter),
                       static_cast<QWidget*>(lblNestInfo)})
        w->setVisible(!hide);
}

void frmAddBreed::CalcExtraInfo()
{
    lblNestInfo->setText(PredictedDatesText(txtMated->text(), TxtBorn->text(), CurrentUserSettings()));
}

// Empties the boxes the next entry needs; the current-stock boxes and the Not Pregnant tick keep
// their state.
void frmAddBreed::clearForm()
{
    for (QComboBox* box : {static_cast<QComboBox*>(cboBreed), static_cast<QComboBox*>(cboFather),
                           static_cast<QComboBox*>(cboMother)})
        box->setEditText(QString());
    for (QLineEdit* box : {txtMated, TxtBorn, txtBoarNum, txtSowNum, txtColour})
        box->clear();
}

// The order is checks, insert, show the Breeding page, then ask. The window is unloaded before the
// next one is asked for, and editMode is reset first so the new window loads in add mode.
void frmAddBreed::cmdSave_Click()
{
    if (findValidateBoxErrors())
        return;
    if (SaveBreedRecord() == 0)
        return;
    ShowTreeTab(QStringLiteral("Breeding"));
    const bool another = AskToAddAnother(QStringLiteral("Do you want to add another breeding event?"),
                                         QStringLiteral("Add Breeding Event"));
    UnloadForm(this);
    if (another) {
        app().editMode = false;
        frmAddBreed* next = instance();
        next->clearForm();
        next->show();
    }
}

void frmAddBreed::cmdUpdate_Click()
{
    // Failing checks keep the window open with what was typed.
    if (!UpdateBreedRecord())
        return;
    // The main window may not be loaded; only when it is does it redisplay its current animal.
    if (MainView* main = MainView::loaded())
        main->showCurrentAnimal();
    ShowTreeTab(QStringLiteral("Breeding"));
    UnloadForm(this);
}

// Only a Yes answer deletes. On an AppError the window stays open with the record shown.
void frmAddBreed::cmdDelete_Click()
{
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this breeding record from the schedule?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) != Prompt::Answer::Yes)
        return;
    try {
        DeleteMating(txtID->text().trimmed().toLongLong());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Delete Mating error "));
        return;
    }
    ShowTreeTab(QStringLiteral("Breeding"));
    UnloadForm(this);
}

// The mating must pass the checks and have a date born before any young are made. An unsaved
// mating is inserted first and the window switches to edit mode, so a failed or stopped litter can
// be retried without a second mating row.
void frmAddBreed::cmdMakeLitter_Click()
{
    if (m_making)
        return; // the young of the last click are still being written
    if (findValidateBoxErrors())
        return;
    // An empty or unreadable date gives an invalid QDate and stops here.
    const QDate born = TypedDate(TxtBorn->text());
    if (!born.isValid()) {
        MsgBox(QStringLiteral("Please enter a Date Born"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("Error"));
        return;
    }
    LitterInput in;
    in.breed = cboBreed->currentText();
    in.sire = cboFather->currentText();
    in.dam = cboMother->currentText();
    in.born = born;
    in.males = txtBoarNum->text();
    in.females = txtSowNum->text();
    in.undefined = txtUndefinedNum->text();
    if (m_edit) {
        if (!UpdateBreedRecord())
            return;
    } else {
        const qint64 id = SaveBreedRecord();
        if (id == 0)
            return;
        // The mating is stored now: a further click or Update changes this row instead of adding one.
        txtID->setText(QString::number(id));
        ShowMode(true);
    }
    // The suggested litter name comes from the date born and both parents. An empty answer stops,
    // with the mating already stored.
    const QString litter =
        InputBox(QStringLiteral("Please enter a temporary name for the litter or click OK to use this one -"),
                 QStringLiteral("Enter Litter Name"),
                 DefaultLitterName(born, cboMother->currentText(), cboFather->currentText()));
    if (litter.isEmpty()) {
        MsgBox(QStringLiteral("you must give your litter a name"));
        return;
    }
    const LitterResult made = makeYoung(in, litter);
    // A failed or stopped run kept none of the young, so the window stays open on the stored
    // mating.
    if (made.failed || made.stopped) {
        // Nothing of the litter was kept: the window stays, ready to try again. The mating is saved.
        ShowTreeTab(QStringLiteral("Breeding"));
        return;
    }
    const User& u = CurrentUserSettings();
    // A run that created nothing, because every count was empty or zero, asks for the counts; the
    // window still closes.
    if (made.created > 0)
        MsgBox(CountText(made.created) +
               QStringLiteral(" records created. When you are ready to give your babies names you can access these "
                              "records from the Births page."));
    else
        MsgBox(QStringLiteral("Please enter the number of new ") + u.Male + QStringLiteral("s and ") + u.Female +
                   QStringLiteral("s born."),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("No Records Created"));
    if (MainView* main = MainView::loaded())
        main->resetSearch();
    ShowTreeTab(QStringLiteral("Breeding"));
    UnloadForm(this);
}

// The three counts are added first: 600 males, 500 females and no undefined give 1100, which
// reaches kLitterWithProgress (1000) and gets the progress window; 999 or fewer are written
// directly with no window.
LitterResult frmAddBreed::makeYoung(const LitterInput& in, const QString& litterName)
{
    const int total = LitterCount(in.males) + LitterCount(in.females) + LitterCount(in.undefined);
    if (total < kLitterWithProgress)
        return MakeLitterRecords(in, litterName);

    // A large litter shows how far it has got and can be stopped; the other windows wait for it.
    m_making = true;
    auto* dialog = new QProgressDialog(this);
    dialog->setObjectName(QStringLiteral("dlgLitter"));
    dialog->setWindowTitle(QStringLiteral("Make Individual Records"));
    dialog->setWindowModality(Qt::ApplicationModal);
    // Without these the dialog would hide or reset on reaching its maximum before makeYoung
    // deletes it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // A zero minimum duration shows the dialog at once rather than after Qt's usual delay.
    dialog->setMinimumDuration(0);
    dialog->setCancelButtonText(QStringLiteral("Stop"));
    dialog->setRange(0, total);
    dialog->setValue(0);
    dialog->setMinimumWidth(320);
    bool stop = false;
    // Both Stop and a close or Escape (rejected) set the flag. The lambdas hold stop by reference,
    // which stays valid because the dialog and its connections are deleted before this function
    // returns.
    connect(dialog, &QProgressDialog::canceled, this, [&stop] { stop = true; });
    connect(dialog, &QDialog::rejected, this, [&stop] { stop = true; });
    const auto text = [](int done, int all) {
        return CountText(done) + QStringLiteral(" of ") + CountText(all) + QStringLiteral(" records");
    };
    dialog->setLabelText(text(0, total));
    dialog->show();
    // Lets the dialog paint before the first record is written.
    QCoreApplication::processEvents();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The callback's return value asks MakeLitterRecords to go on: false once Stop was pressed or
    // the session is ending.
    const LitterResult made = MakeLitterRecords(in, litterName, [&](int done, int all) {
        // Events run a few dozen times a second: the window repaints and Stop is heard, while the
        // writing is not slowed by repainting.
        if (sinceEvents.elapsed() >= 30 || done == all) {
            dialog->setMaximum(all); // young whose names were taken are not written
            dialog->setValue(done);
            dialog->setLabelText(text(done, all));
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !stop && !SessionEnding();
    });
    // Deleting the dialog also removes the connections that refer to the local stop flag; clearing
    // m_making then lets the window close again.
    delete dialog;
    m_making = false;
    return made;
}

// When closeToReopen returns false nothing is shown; otherwise the single instance is brought to
// the front.
void ShowMatingEditor()
{
    if (!frmAddBreed::closeToReopen())
        return;
    frmAddBreed* w = frmAddBreed::instance();
    ShowInFront(w);
}
