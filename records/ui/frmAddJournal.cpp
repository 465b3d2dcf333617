/*
 * The journal editor adds an entry for the animal current at load, or updates or deletes the entry
 * whose id the hidden box holds. load reads editMode and the animal once, then shows either Save
 * or Update and Delete. Save and Update check the fields and look the animal up again by id, so a
 * deleted animal stops the write and a renamed one is logged under its present name. Every write
 * goes through write(), which reports a failure and leaves the window open. A successful action
 * ends in finish(), which closes the window, shows the Journal page and clears editMode.
 */
#include "records/ui/frmAddJournal.h"

#include "core/ui/Colours.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/ui/PlatformUi.h"
#include "core/Utilities.h"
#include "records/Journal.h"
#include "records/ui/CaptionLayout.h"

#include <algorithm>

namespace {
// Save without an animal and JournalAnimalChosen both show this message.
const QString kNoAnimalForJournal = QStringLiteral("Please choose a record from the list to add a journal entry.");
} // namespace

frmAddJournal::frmAddJournal()
{
    setObjectName(QStringLiteral("frmAddJournal"));
    setWindowTitle(QStringLiteral("Add Journal Entry"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixelRect(0, 0, 6945, 4965).size());

    lblAddJournalDirections =
        named(new QLabel, QStringLiteral("lblAddJournalDirections"), this, 255, 105, 5670, 600);
    lblAddJournalDirections->setWordWrap(true);
    Label6 = named(new QLabel(QStringLiteral("* Date:")), QStringLiteral("Label6"), this, 225, 795, 495, 195);
    SetTextColour(Label6, Qt::red);
    txtJournalDate = named(new QLineEdit, QStringLiteral("txtJournalDate"), this, 840, 765, 1695, 285);
    Label1 = named(new QLabel(QStringLiteral("* Entrry")), QStringLiteral("Label1"), this, 210, 1245, 510, 195);
    SetTextColour(Label1, Qt::red);
    txtJournal = named(new QPlainTextEdit, QStringLiteral("txtJournal"), this, 840, 1215, 5910, 3600);
    txtJournal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), this, 6060, 195, 795, 390);
    cmdUpdate =
        named(new QPushButton(QStringLiteral("Update")), QStringLiteral("cmdUpdate"), this, 6060, 195, 795, 390);
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), this, 6060, 705, 795, 345);
    // The hidden id box starts at "-1" and is emptied for a new entry; Update and Delete read it
    // with toLongLong, which gives 0 for empty or non-numeric text.
    txtJournalID = named(new QLineEdit(QStringLiteral("-1")), QStringLiteral("txtJournalID"), this, 0, 0, 100, 100);
    txtJournalID->hide();
    // Both boxes start clear of the wider caption; the entry box keeps its right edge.
    const int left = std::max(RightOfCaption(Label6), RightOfCaption(Label1));
    StartBoxAt(txtJournalDate, left, false);
    StartBoxAt(txtJournal, left, true);

    // Each box is tied to its journal column, so that Update can write only the columns whose
    // boxes the user changed.
    shownRow.add(txtJournalDate, {"journalDate"});
    shownRow.add(txtJournal, {"journalNote"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
}

void frmAddJournal::load()
{
    CentreOverMainWindow(this);
    // The animal and the mode are read only here; later changes to the current animal or to
    // editMode do not reach an open window.
    const auto& animal = app().currentAnimal;
    m_animalId = animal ? animal->ID : 0;
    m_animalName = animal ? animal->name : QString();
    const bool edit = app().editMode;
    m_editing = edit;
    showName();
    cmdUpdate->setVisible(edit);
    cmdDelete->setVisible(edit);
    cmdSave->setVisible(!edit);
    // In edit mode the boxes are left as they are; a new entry starts with today's date, empty
    // text and an empty id.
    if (!edit) {
        txtJournalDate->setText(FormatShortDate(app().clock().today()));
        txtJournal->clear();
        txtJournalID->clear();
    }
}

void frmAddJournal::showName()
{
    lblAddJournalDirections->setText(QStringLiteral("Add or Edit journal notes relating to ") + m_animalName +
                                     QStringLiteral(" below. Click save when done."));
    setWindowTitle((m_editing ? QStringLiteral("Edit Journal entry - ") : QStringLiteral("New Journal Entry - ")) +
                   m_animalName);
}

void frmAddJournal::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // The check runs only when the window becomes active and holds an animal id.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_animalId <= 0)
        return;
    try {
        // A deleted animal keeps its name here: Save says so.
        const HeldAnimal present = HoldAnimalById(m_animalId);
        // An id of 0 means the animal was deleted, so the old name stays; a rename elsewhere, such
        // as "Bella" to "Bella II", shows the new name on return.
        if (present.id != 0 && DecodeQuote(present.storedName) != m_animalName) {
            m_animalName = DecodeQuote(present.storedName);
            showName();
        }
    } catch (const AppError&) {
        // No herd to ask: the name stays as shown.
    }
}

bool frmAddJournal::Validate()
{
    QString message;
    // Both checks run, so a single message lists every problem: empty text together with an
    // unparsable date gives two lines.
    if (txtJournal->toPlainText().isEmpty())
        message += QStringLiteral("Please enter some text for the journal record.\r\n");
    if (!ParseShortDate(txtJournalDate->text()).isValid())
        message += QStringLiteral("Please enter the journal date in a valid format\r\n");
    if (message.isEmpty())
        return true;
    MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    return false;
}

// Only AppError is caught here; any other exception passes to the caller.
bool frmAddJournal::write(const char* context, const std::function<void()>& statement)
{
    try {
        statement();
        return true;
    } catch (const AppError& e) {
        ReportError(e, QString::fromLatin1(context), QStringLiteral("Error"));
        return false;
    }
}

void frmAddJournal::finish()
{
    UnloadForm(this);
    ShowTreeTab(QStringLiteral("Journal"));
    app().editMode = false;
}

void frmAddJournal::cmdSave_Click()
{
    if (!Validate())
        return;
    // Validate runs first, so problems in the fields are reported before the missing animal.
    if (m_animalId <= 0) { // an entry is never stored without its animal
        MsgBox(kNoAnimalForJournal, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    if (!takePresentName())
        return;
    const QString dateText = txtJournalDate->text();
    const QString note = txtJournal->toPlainText();
    // The date parses here because Validate has just accepted the same text.
    if (!write("Save Journal error ", [&] { AddJournalEntry(m_animalId, ParseShortDate(dateText), note); }))
        return;
    WriteSaveLog(QStringLiteral("Save Journal: ") + m_animalName + QStringLiteral(", Date - ") + dateText +
                 QStringLiteral(" Entry - ") + note);
    finish();
}

bool frmAddJournal::takePresentName()
{
    // With no animal there is nothing to look up.
    if (m_animalId <= 0)
        return true;
    HeldAnimal present;
    // A failed lookup is reported under the save's context and stops the save.
    if (!write("Save Journal error ", [&] { present = HoldAnimalById(m_animalId); }))
        return false;
    if (present.id == 0) {
        SayAnimalDeleted(m_animalName);
        return false;
    }
    // Quoting in the stored name is decoded before the name is used in the log.
    m_animalName = DecodeQuote(present.storedName); // the log names the animal as it is now
    return true;
}

void frmAddJournal::cmdUpdate_Click()
{
    // Typed fields are noted first; then the stored row is read by the hidden id, and the checks
    // run in order, stopping at the first that fails.
    shownRow.noteTyped();
    if (!TakeStoredRow(Schema::journal, txtJournalID->text().toLongLong(), QStringLiteral("journal entry")) ||
        !Validate() || !takePresentName())
        return;
    const QString dateText = txtJournalDate->text();
    const QString note = txtJournal->toPlainText();
    const qint64 id = txtJournalID->text().toLongLong();
    // Only the columns the user changed are passed, so a change another window made to the other
    // column survives.
    const WrittenColumns written = shownRow.columns();
    if (!write("Update Journal error ", [&] { UpdateJournalEntry(id, ParseShortDate(dateText), note, written); }))
        return;
    WriteSaveLog(QStringLiteral("Save Journal: ") + m_animalName + QStringLiteral(", Date - ") + dateText +
                 QStringLiteral(" , Entry - ") + note);
    finish();
}

void frmAddJournal::cmdDelete_Click()
{
    // If the delete fails, the window stays open.
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this journal entry?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) == Prompt::Answer::Yes) {
        const qint64 id = txtJournalID->text().toLongLong();
        if (!write("Delete Journal error ", [&] { DeleteJournalEntry(id); }))
            return;
    }
    // This is also reached on No, so the window closes and the entry is left as it was.
    finish();
}

void frmAddJournal::queryUnload(QCloseEvent*, UnloadMode)
{
    // Any close clears editMode, so the next editor opened does not inherit edit mode.
    app().editMode = false;
}

bool JournalAnimalChosen()
{
    const auto& animal = app().currentAnimal;
    // An animal counts as chosen only with a non-empty name and a positive id.
    if (animal && !animal->name.isEmpty() && animal->ID > 0)
        return true;
    MsgBox(kNoAnimalForJournal, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    return false;
}

void ShowJournalEditor()
{
    if (!JournalAnimalChosen())
        return;
    // Nothing is shown when closeToReopen returns false.
    if (!frmAddJournal::closeToReopen())
        return;
    frmAddJournal* w = frmAddJournal::instance();
    ShowInFront(w);
}
