/*
 * Builds and runs the contact editor, and refreshes the sale editor's buyer list when the editor
 * closes. boxes() turns the boxes into a Contact. Save inserts it. Update loads the stored
 * contact, keeps the stored value for each field the user left alone, and replaces the row. Delete
 * removes the row named by the hidden txtID. A successful Save or Update ends in finishStore;
 * ShowContact fills the boxes and records in shownRow what Update later compares against.
 */
#include "herd/ui/frmContacts.h"

#include "breeding/ui/HerdWidgets.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/HerdData.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Schema.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "herd/Contacts.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QApplication>

namespace {

// Error-report prefix shared by Save and Update.
const QString kContext = QStringLiteral("Contacts: Error saving contact ");

// Places a caption to the left of a box: 30 lower than the box's top so the texts line up, 1150
// wide and 255 high, at left 120 unless another left is given.
QLabel* label(QWidget* parent, const QString& text, int top, int left = 120)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(TwipsToPixelRect(left, top + 30, 1150, 255));
    return l;
}

} // namespace

frmContacts::frmContacts()
{
    setObjectName(QStringLiteral("frmContacts"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(TwipsToPixelRect(0, 0, 9690, 4800).size());

    lblInfo = named(new QLabel(QStringLiteral("Fields marked * must be filled in")), QStringLiteral("lblInfo"), this,
                    120, 4380, 4000, 255);
    // Each line edit sits 1200 to the right of its caption and is 315 high.
    const auto line = [this](const QString& name, const QString& caption, int left, int top, int width) {
        label(this, caption, top, left);
        return named(new QLineEdit, name, this, left + 1200, top, width, 315);
    };
    txtName = line(QStringLiteral("txtName"), QStringLiteral("* Name:"), 120, 150, 3300);
    label(this, QStringLiteral("Address:"), 555);
    txtAddress = named(new MemoBox, QStringLiteral("txtAddress"), this, 1320, 555, 3300, 975);
    txtCity = line(QStringLiteral("txtCity"), QStringLiteral("City:"), 120, 1620, 3300);
    txtState = line(QStringLiteral("txtState"), QStringLiteral("State:"), 120, 2025, 3300);
    txtCountry = line(QStringLiteral("txtCountry"), QStringLiteral("Country:"), 120, 2430, 3300);
    txtPostcode = line(QStringLiteral("txtPostcode"), QStringLiteral("Postcode:"), 120, 2835, 3300);
    txtPhone = line(QStringLiteral("txtPhone"), QStringLiteral("Phone:"), 4800, 150, 2600);
    txtEmail = line(QStringLiteral("txtEmail"), QStringLiteral("E-mail:"), 4800, 555, 2600);
    label(this, QStringLiteral("Category:"), 960, 4800);
    cboCategory = named(new SelfFillingComboBox, QStringLiteral("cboCategory"), this, 6000, 960, 2600, 315);
    cboCategory->setEditable(true);
    cboCategory->setInsertPolicy(QComboBox::NoInsert);
    cboCategory->setToolTip(QStringLiteral("Example: Supplier, Breeder, Buyer, Club Member ..."));
    cboCategory->fill = [this] {
        FillComboFromTable(QStringLiteral("contacts"), QStringLiteral("Category"), cboCategory, false);
    };
    label(this, QStringLiteral("Notes:"), 1365, 4800);
    txtNotes = named(new MemoBox, QStringLiteral("txtNotes"), this, 6000, 1365, 2600, 2200);
    txtID = named(new QLineEdit, QStringLiteral("txtID"), this, 120, 3300, 600, 315);
    txtID->hide();

    // Update lies over Save; the way of opening shows one of them.
    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), this, 8700, 150, 780, 330);
    cmdUpdate =
        named(new QPushButton(QStringLiteral("Update")), QStringLiteral("cmdUpdate"), this, 8700, 135, 780, 360);
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), this, 8700, 570, 780, 360);
    cmdSave->hide();
    cmdUpdate->raise();
    // A new contact has no row to delete.
    cmdDelete->setEnabled(false);
    // Delete follows txtID: it becomes usable once an id is written and is disabled again if the
    // id becomes blank.
    connect(txtID, &QLineEdit::textChanged, this,
            [this](const QString& id) { cmdDelete->setEnabled(!id.trimmed().isEmpty()); });

    // Maps each box to its contacts column. Update asks shownRow, box by box, whether the user
    // changed it.
    shownRow.add(txtName, {"name"});
    shownRow.add(txtAddress, {"address"});
    shownRow.add(txtCity, {"city"});
    shownRow.add(txtState, {"state"});
    shownRow.add(txtCountry, {"country"});
    shownRow.add(txtPostcode, {"postcode"});
    shownRow.add(txtPhone, {"phone"});
    shownRow.add(txtEmail, {"email"});
    shownRow.add(cboCategory, {"category"});
    shownRow.add(txtNotes, {"notes"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
}

// Fills the country with the current user's country, or leaves it empty when no user is set.
void frmContacts::load()
{
    txtCountry->setText(app().currentUser ? app().currentUser->Country : QString());
}

void frmContacts::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

// Fills every box and txtID from the stored contact, then take() records these values. take()
// comes last; boxes filled after it would not be part of the recorded row.
void frmContacts::ShowContact(qint64 id, const Contact& c)
{
    txtID->setText(QString::number(id));
    txtName->setText(c.name);
    txtAddress->setText(c.address);
    txtCity->setText(c.city);
    txtState->setText(c.state);
    txtCountry->setText(c.country);
    txtPostcode->setText(c.postcode);
    txtNotes->setText(c.notes);
    txtPhone->setText(c.phone);
    txtEmail->setText(c.email);
    cboCategory->setEditText(c.category);
    shownRow.take();
}

Contact frmContacts::boxes() const
{
    Contact c;
    c.name = txtName->text();
    c.address = txtAddress->text();
    c.city = txtCity->text();
    c.state = txtState->text();
    c.country = txtCountry->text();
    c.postcode = txtPostcode->text();
    c.phone = txtPhone->text();
    c.email = txtEmail->text();
    c.category = cboCategory->currentText();
    c.notes = txtNotes->text();
    return c;
}

// An empty name stops both Save and Update with a message. The text is not trimmed, so spaces
// alone count as a name.
bool frmContacts::nameGiven()
{
    if (!txtName->text().isEmpty())
        return true;
    MsgBox(QStringLiteral("Please enter the name of the contact."), Prompt::Buttons::Ok, Prompt::Icon::Information,
           QStringLiteral("Error"));
    return false;
}

// A failed insert reports the error and leaves the window open with the typed values.
void frmContacts::cmdSave_Click()
{
    if (!nameGiven())
        return;
    const Contact c = boxes();
    try {
        InsertContact(c);
    } catch (const AppError& e) {
        ReportError(e, kContext, QStringLiteral("Error"));
        return;
    }
    finishStore(c);
}

void frmContacts::cmdUpdate_Click()
{
    shownRow.noteTyped();
    const qint64 id = RecordId(txtID->text());
    // A false TakeStoredRow or a missing name stops before anything is read or written.
    if (!TakeStoredRow(Schema::contacts, id, QStringLiteral("contact")) || !nameGiven())
        return;
    Contact c = boxes();
    try {
        // The fields the user left alone keep what is stored now.
        const Contact stored = LoadContact(id);
        // Example: the user edits only Phone, while the stored City has changed since the window
        // opened. The City box is unchanged, so City takes the newer stored value and only Phone
        // carries the user's edit.
        const auto keep = [this](const QWidget* box, QString& value, const QString& storedValue) {
            if (shownRow.unchanged(box))
                value = storedValue;
        };
        keep(txtName, c.name, stored.name);
        keep(txtAddress, c.address, stored.address);
        keep(txtCity, c.city, stored.city);
        keep(txtState, c.state, stored.state);
        keep(txtCountry, c.country, stored.country);
        keep(txtPostcode, c.postcode, stored.postcode);
        keep(txtPhone, c.phone, stored.phone);
        keep(txtEmail, c.email, stored.email);
        keep(cboCategory, c.category, stored.category);
        keep(txtNotes, c.notes, stored.notes);
        // ReplaceContact receives the merged contact, so every keep call must run before it.
        ReplaceContact(id, c);
    } catch (const AppError& e) {
        ReportError(e, kContext, QStringLiteral("Error"));
        return;
    }
    finishStore(c);
}

// Unload comes first, so the window closes even when the reload throws. The reload's error is
// swallowed, so the log line is always written.
void frmContacts::finishStore(const Contact& stored)
{
    unload();
    try {
        ShowTreeTab(QStringLiteral("Contacts"));
    } catch (const AppError&) {
        // The contact is stored; only the page's reload failed.
    }
    WriteSaveLog(ContactSaveLogLine(stored));
}

// Deletes the row in txtID straight away. A failed delete reports the error and keeps the window
// open; a failed reload is ignored, and no save log line is written.
void frmContacts::cmdDelete_Click()
{
    try {
        DeleteContact(RecordId(txtID->text()));
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Contacts: Error deleting contact "), QStringLiteral("Error"));
        return;
    }
    try {
        ShowTreeTab(QStringLiteral("Contacts"));
    } catch (const AppError&) {
    }
    unload();
}

// Runs on every close: refreshes any open sale editor's buyers and clears editMode.
void frmContacts::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    Q_UNUSED(mode);
    RefillBuyerList();
    app().editMode = false;
}

// Finds each top-level window named frmAddSold and refills its cboBuyer from the contacts. When no
// such window is open, nothing happens.
void RefillBuyerList()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->objectName() != QLatin1String("frmAddSold"))
            continue;
        if (auto* buyers = w->findChild<QComboBox*>(QStringLiteral("cboBuyer"))) {
            const QString typed = buyers->currentText(); // the buyer shown stays
            FillContactsCombo(buyers);
            buyers->setEditText(typed);
        }
    }
}
