/*
 * The notes and awards editor loads the id, name and stored notes of the animal current at load
 * and keeps them for that animal. On Save, the animal is followed through a rename or found
 * deleted, notes over the length limit need an OK, and the notes are written only when an animal
 * is held and the text changed. The window then closes and shows the Individual page. Activation
 * also refreshes the shown name.
 */
#include "records/ui/frmAddNotes.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Utilities.h"
#include "core/ui/PlatformUi.h"

namespace {

// Only notes longer than this draw the warning; exactly 1000 characters do not.
constexpr int kNotesWarningLength = 1000;

// An AppError from switching the page is swallowed, so neither loading nor saving stops on it.
void showIndividualPage()
{
    try {
        ShowTreeTab(QStringLiteral("Individual"));
    } catch (const AppError&) {
    }
}

} // namespace

frmAddNotes::frmAddNotes()
{
    setObjectName(QStringLiteral("frmAddNotes"));
    setWindowTitle(QStringLiteral("Add Notes / Awards"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixelRect(0, 0, 8805, 5745).size());

    lblAddNotesDirections = named(new QLabel, QStringLiteral("lblAddNotesDirections"), this, 90, 165, 7620, 240);
    lblAddNotesDirections->setTextFormat(Qt::PlainText);
    txtNotes = named(new QPlainTextEdit, QStringLiteral("txtNotes"), this, 75, 630, 8655, 5025);
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNotes->setToolTip(QStringLiteral("Enter anything you like about this animal - Notes , awards  etc."));
    cmdSaveNotes =
        named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSaveNotes"), this, 7920, 120, 735, 360);

    connect(cmdSaveNotes, &QPushButton::clicked, this, [this] { cmdSaveNotes_Click(); });
}

void frmAddNotes::load()
{
    CentreOverMainWindow(this);
    const auto animal = app().currentAnimal;
    // An animal with an empty name counts as none: the id is 0 and the box starts empty.
    const bool chosen = animal && !animal->name.isEmpty();
    m_animalId = chosen ? animal->ID : 0;
    m_animalName = chosen ? animal->name : QString();
    showName();
    txtNotes->setPlainText(chosen ? animal->Notes : QString());
    // This text is what Save compares against to decide whether to write.
    m_shownNotes = txtNotes->toPlainText();
    showIndividualPage();
}

void frmAddNotes::showName()
{
    lblAddNotesDirections->setText(QStringLiteral("Add or Edit awards and notes relating to ") + m_animalName +
                                   QStringLiteral(" below. Click save when done."));
    FitToText(lblAddNotesDirections);
}

void frmAddNotes::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // A deleted animal keeps its name here: Save says so.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FollowHeldName(m_animalId, m_animalName))
        showName();
}

void frmAddNotes::cmdSaveNotes_Click()
{
    // Deleted while the window was open: the notes stay in the box, written nowhere.
    if (!FollowHeldName(m_animalId, m_animalName)) {
        SayAnimalDeleted(m_animalName);
        return;
    }
    // The label now shows the name FollowHeldName found.
    showName();
    const QString notes = txtNotes->toPlainText();
    // For example, 1500 characters draws the message; Cancel returns with nothing written and the
    // window still open.
    if (notes.size() > kNotesWarningLength &&
        MsgBox(QStringLiteral("Your notes have a total of ") + CountText(notes.size()) +
                   QStringLiteral(" characters.\rIf you have a small monitor you may wish to shorten your notes to "
                                  "less than 1000 characters to fit everything in."),
               Prompt::Buttons::OkCancel, Prompt::Icon::Exclamation, QStringLiteral("Warning")) != Prompt::Answer::Ok)
        return;
    // Without an animal, or with unchanged text, nothing is written, but the window still closes.
    if (m_animalId != 0 && notes != m_shownNotes) {
        Animal target;
        target.ID = m_animalId;
        target.name = m_animalName;
        target.updateField(Animal::TextField::Notes, notes); // reports its own failure
    }
    UnloadForm(this);
    showIndividualPage();
}

void frmAddNotes::queryUnload(QCloseEvent*, UnloadMode)
{
    // Any close clears editMode for the next editor.
    app().editMode = false;
}

void ShowNotesEditor()
{
    frmAddNotes* w = frmAddNotes::instance();
    ShowInFront(w);
}
