/*
 * Builds and runs the sale editor window. The constructor places captions, lists, date boxes, a
 * notes memo, a hidden id box and the buttons, gives each list its fill callback and ties the
 * boxes to sale columns through shownRow. Whether a stored sale is shown is decided by a non-empty
 * txtID, while app().editMode only sets the caption and buttons at load. Save inserts, or updates
 * when a sale is shown; Update rewrites the changed columns. After each write the window is
 * unloaded and reloadPage refreshes the Sold Stock page. Picking an animal in searchList shows it
 * in the main window and copies its details into the boxes.
 */
#include "breeding/ui/frmAddSold.h"

#include "core/ui/Colours.h"
#include "breeding/Sales.h"
#include "breeding/ui/HerdWidgets.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/HerdData.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/ui/HeldNames.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListPick.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/HerdWindows.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/ShowAnimalOnForm.h"

#include <QPointer>

namespace {

// Shared left edge of every box. Captions start at 120 and are kBoxLeft - 180 = 1620 wide, so they
// end at 1740, 60 twips short of the boxes.
constexpr int kBoxLeft = 1800;

// sold: the stored name of the animal sold. The main window goes on with it as its current animal,
// also when the sale took it out of the result list (it left the current stock).
void reloadPage(const QString& sold)
{
    // A failed page reload is swallowed so the stored sale is not reported as an error.
    try {
        ShowTreeTab(QStringLiteral("Sold Stock"));
    } catch (const AppError&) {
        // The sale is stored; only the page's reload failed.
    }
    const auto& current = app().currentAnimal;
    // Moves the main window to the sold animal only when a name was given, the main window exists
    // and it holds no named current animal.
    if (!sold.isEmpty() && (!current || current->name.isEmpty()) && MainView::instance())
        MainView::instance()->showAnimal(sold);
}

// Dark red for the captions of required fields.
void makeRed(QLabel* label)
{
    SetTextColour(label, QColor(192, 0, 0));
}

} // namespace

frmAddSold::frmAddSold()
{
    setObjectName(QStringLiteral("frmAddSold"));
    setWindowTitle(QStringLiteral("Add Sold Stock"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8); // the twip sizes are made for an 8-point face
    setFont(small);
    setFixedSize(TwipsToPixelRect(0, 0, 7455, 6600).size());

    // The caption sits 30 twips below its box's top so its text lines up with the box's text.
    const auto caption = [this](const QString& name, const QString& text, int top) {
        return named(new QLabel(text), name, this, 120, top + 30, kBoxLeft - 180, 255);
    };
    // Editable lists with NoInsert, so typing never adds items; 3600 twips wide unless told
    // otherwise.
    const auto combo = [this](const QString& name, int top, int width = 3600) {
        auto* box = named(new SelfFillingComboBox, name, this, kBoxLeft, top, width, 315);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    const auto line = [this](const QString& name, int top) {
        return named(new QLineEdit, name, this, kBoxLeft, top, 1500, 315);
    };
    lblName = caption(QStringLiteral("lblName"), QStringLiteral("* Name:"), 150);
    makeRed(lblName);
    searchList = combo(QStringLiteral("searchList"), 150);
    searchList->setToolTip(
        QStringLiteral("Tip: To find an animal quickly click the  drop down button and start typing the name"));
    // Starts checked, so the name list first offers only current stock.
    optNameCStock = named(new QCheckBox(QStringLiteral("List only Current Stock")), QStringLiteral("optNameCStock"),
                          this, kBoxLeft, 500, 3000, 255);
    optNameCStock->setChecked(true);
    caption(QStringLiteral("lblDOB"), QStringLiteral("Date of birth:"), 840);
    txtDOB = line(QStringLiteral("txtDOB"), 840);
    txtDOB->setToolTip(QStringLiteral("When was this animal born?"));
    caption(QStringLiteral("lblBreed"), QStringLiteral("Breed:"), 1245);
    cboBreed = combo(QStringLiteral("cboBreed"), 1245);
    lblColour = caption(QStringLiteral("lblColour"), QString(), 1650);
    cboColour = combo(QStringLiteral("cboColour"), 1650);
    caption(QStringLiteral("lblFather"), QStringLiteral("Father:"), 2055);
    cboFather = combo(QStringLiteral("cboFather"), 2055);
    caption(QStringLiteral("lblMother"), QStringLiteral("Mother:"), 2460);
    cboMother = combo(QStringLiteral("cboMother"), 2460);
    caption(QStringLiteral("lblDateSold"), QStringLiteral("Date Sold"), 2865);
    txtDateSold = line(QStringLiteral("txtDateSold"), 2865);
    caption(QStringLiteral("lblBuyer"), QStringLiteral("Buyer:"), 3270);
    cboBuyer = combo(QStringLiteral("cboBuyer"), 3270, 3600);
    cmdAddContact = named(new QPushButton(QStringLiteral("Add Contact")), QStringLiteral("cmdAddContact"), this, 5520,
                          3240, 1335, 375);
    auto* notes = new QLabel(QStringLiteral("Notes on this purchase:"));
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    named(notes, QStringLiteral("lblPurchaseNotes"), this, 120, 3705, kBoxLeft - 180, 600);
    txtPurchaseNotes = named(new MemoBox, QStringLiteral("txtPurchaseNotes"), this, kBoxLeft, 3675, 5055, 1300);
    lblMustFill = named(new QLabel(QStringLiteral("* Must be filled in")), QStringLiteral("lblMustFill"), this, 120,
                        5160, 1800, 255);
    makeRed(lblMustFill);
    txtID = named(new QLineEdit, QStringLiteral("txtID"), this, 120, 5600, 600, 315);
    txtID->hide();

    const auto button = [this](const QString& name, const QString& text, int left) {
        return named(new QPushButton(text), name, this, left, 5925, 1215, 375);
    };
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("Save"), 1800);
    cmdUpdate = button(QStringLiteral("cmdUpdate"), QStringLiteral("Update"), 3090);
    cmdUpdate->setToolTip(QStringLiteral("Save changes"));
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("Delete"), 4380);
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("Close"), 5670);
    cmdUpdate->hide();
    cmdDelete->hide();

    // Reads the checkbox each time it runs: current stock when ticked, all records otherwise.
    searchList->fill = [this] {
        FillSearchList(this, QString(), optNameCStock->isChecked() ? kMyCurrentStock : kAllRecords, QString(),
                       QString(), false, false);
    };
    cboBreed->fill = [this] { FillComboFromTable(Schema::tree, QStringLiteral("Breed"), cboBreed, false); };
    cboColour->fill = [this] { FillComboFromTable(Schema::tree, QStringLiteral("Colour"), cboColour, false); };
    cboFather->fill = [this] { FillAnimalComboBySex(cboFather, QStringLiteral("male")); };
    cboMother->fill = [this] { FillAnimalComboBySex(cboMother, QStringLiteral("female")); };
    cboBuyer->fill = [this] { FillContactsCombo(cboBuyer); };

    for (QComboBox* box : {searchList, cboFather, cboMother})
        HoldAnimalNamed(box);
    // Picking a name from the list runs searchList_Click.
    OnListPick(searchList, [this](const QString&) { searchList_Click(); });
    connect(cmdAddContact, &QPushButton::clicked, this, [this] { cmdAddContact_Click(); });
    // The animal sold is stored as Offspring, the parents as Sire and Dam, and the notes memo goes
    // to the Address column.
    shownRow.addName(searchList, {"Offspring"});
    shownRow.addName(cboFather, {"Sire"});
    shownRow.addName(cboMother, {"Dam"});
    shownRow.add(txtDOB, {"DOB"});
    shownRow.add(cboBreed, {"Breed"});
    shownRow.add(cboColour, {"Colour"});
    shownRow.add(txtDateSold, {"DateSold"});
    shownRow.add(cboBuyer, {"SoldTo"});
    shownRow.add(txtPurchaseNotes, {"Address"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [] { unload(); });
}

// Edit mode only changes the caption and shows Update and Delete; the boxes are filled by the
// opener.
void frmAddSold::load()
{
    if (app().editMode) {
        setWindowTitle(QStringLiteral("Edit Sale Information"));
        ShowEditButtons(true);
    }
    lblColour->setText(LocalWord(QStringLiteral("Colour")) + QLatin1Char(':'));
    FillAnimalNameCombo(searchList, QString());
}

void frmAddSold::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

// The close is always accepted; it resets editMode so the next opening starts in add mode unless
// the opener sets it again.
void frmAddSold::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    Q_UNUSED(mode);
    app().editMode = false;
}

void frmAddSold::ShowEditButtons(bool edit)
{
    cmdUpdate->setVisible(edit);
    cmdDelete->setVisible(edit);
}

// Any non-blank text in the hidden id box means a stored sale is shown.
bool frmAddSold::editing() const
{
    return !txtID->text().trimmed().isEmpty();
}

SaleInput frmAddSold::boxes() const
{
    SaleInput s;
    s.dam = cboMother->currentText();
    s.offspring = searchList->currentText();
    s.dob = txtDOB->text();
    s.breed = cboBreed->currentText();
    s.colour = cboColour->currentText();
    s.dateSold = txtDateSold->text();
    s.buyer = cboBuyer->currentText();
    s.sire = cboFather->currentText();
    s.notes = txtPurchaseNotes->text();
    return s;
}

// SaleErrors may rewrite the sale date and buyer, and the boxes are updated to match even when
// there are errors. True means the checks failed and their message was shown.
bool frmAddSold::findValidateBoxErrors()
{
    if (!TakePresentNames({searchList, cboFather, cboMother}))
        return true;
    SaleInput s = boxes();
    const QString message = SaleErrors(s, LocalWord(QStringLiteral("DateFormat")));
    if (s.dateSold != txtDateSold->text())
        txtDateSold->setText(s.dateSold);
    if (s.buyer != cboBuyer->currentText())
        cboBuyer->setEditText(s.buyer);
    if (message.isEmpty())
        return false;
    MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Incomplete record."));
    return true;
}

// NotePurchase runs only after the insert succeeded; an AppError is reported and gives false.
bool frmAddSold::SaveSoldRecord()
{
    const SaleInput s = boxes();
    try {
        InsertSale(s);
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Save Sold error "), QStringLiteral("Error"));
        return false;
    }
    NotePurchase(s);
    return true;
}

// With no more to add, the page reloads while this window is still open, then it unloads. With
// another, this window unloads first, editMode is reset and a fresh editor is opened and cleared.
void frmAddSold::cmdSave_Click()
{
    if (editing()) {
        cmdUpdate_Click(); // the sale shown is changed, never copied
        return;
    }
    if (findValidateBoxErrors() || !SaveSoldRecord())
        return;
    const QString sold = SelectedAnimalName(searchList);
    const bool another =
        AskToAddAnother(QStringLiteral("Do you want to add another sale event?"), QStringLiteral("Add Sale Event"));
    if (!another) {
        reloadPage(sold);
        unload();
        return;
    }
    unload();
    reloadPage(sold);
    app().editMode = false;
    if (frmAddSold* next = ShowSaleEditor())
        next->clearForm();
}

// noteTyped runs before the checks so the changed columns are measured against the sale as it was
// shown; a failed check or write leaves the window open.
void frmAddSold::cmdUpdate_Click()
{
    shownRow.noteTyped();
    if (!TakeStoredRow(Schema::soldstock, RecordId(txtID->text()), QStringLiteral("sale record")) ||
        findValidateBoxErrors())
        return;
    const SaleInput s = boxes();
    try {
        UpdateSale(RecordId(txtID->text()), s, shownRow.columns());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Update Sold error "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(SaleLogLine(s));
    const QString sold = SelectedAnimalName(searchList);
    unload();
    reloadPage(sold);
}

// Only a Yes answer deletes. The page reloads with no name, so the main window keeps its current
// animal.
void frmAddSold::cmdDelete_Click()
{
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this sale record from the schedule?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) != Prompt::Answer::Yes)
        return;
    try {
        DeleteSale(RecordId(txtID->text()));
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Delete Sold error "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(QStringLiteral("Delete Sold: ") + searchList->currentText());
    reloadPage(QString());
    unload();
}

void frmAddSold::cmdAddContact_Click()
{
    MainView::instance()->run(MainView::Command::AddContact);
}

// With a stored sale shown, re-picking its own animal is ignored, so the sale's stored values are
// not replaced by the animal's record.
void frmAddSold::searchList_Click()
{
    // The box leaving focus with the sale's own animal in it "picks" that animal again: the sale's
    // values stay.
    if (editing() && shownRow.unchanged(searchList))
        return;
    // A name that SelectedAnimalName cannot map to a stored animal is ignored.
    const QString stored = SelectedAnimalName(searchList);
    if (stored.isEmpty())
        return;
    searchList->setEditText(DecodeQuote(searchList->currentText()));
    // showAnimal can lead to this window being destroyed; the QPointer then becomes null and the
    // copy into the boxes is skipped.
    QPointer<frmAddSold> self(this);
    MainView::instance()->showAnimal(stored);
    if (self && app().currentAnimal) {
        ShowAnimalOnForm(this, *app().currentAnimal);
        // No sale date on the animal's record reads "Unknown" here, as on its pages.
        if (app().currentAnimal->DateSold.isEmpty())
            txtDateSold->setText(QStringLiteral("Unknown"));
    }
}

// Clears the lists and both dates; the notes memo, the hidden id and the current-stock box keep
// their contents.
void frmAddSold::clearForm()
{
    for (QComboBox* box : {static_cast<QComboBox*>(cboBreed), static_cast<QComboBox*>(cboFather),
                           static_cast<QComboBox*>(cboMother), static_cast<QComboBox*>(searchList),
                           static_cast<QComboBox*>(cboColour), static_cast<QComboBox*>(cboBuyer)})
        box->setEditText(QString());
    txtDOB->clear();
    txtDateSold->clear();
}

// Returns null when closeToReopen refuses. A non-empty caption replaces the window title before it
// is shown.
frmAddSold* ShowSaleEditor(const QString& caption)
{
    if (!frmAddSold::closeToReopen())
        return nullptr;
    frmAddSold* w = frmAddSold::instance();
    if (!caption.isEmpty())
        w->setWindowTitle(caption);
    ShowInFront(w);
    return w;
}
