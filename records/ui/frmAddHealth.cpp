#include "records/ui/frmAddHealth.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Prompt.h"
#include "core/Utilities.h"
#include "core/ui/PlatformUi.h"

frmAddHealth::frmAddHealth()
{
    setObjectName(QStringLiteral("frmAddHealth"));
    setWindowTitle(QStringLiteral("Health Notes"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixelRect(0, 0, 8805, 5745).size());

    lblAddHealthDirections = named(new QLabel, QStringLiteral("lblAddHealthDirections"), this, 90, 165, 7620, 240);
    lblAddHealthDirections->setTextFormat(Qt::PlainText);
    txtHealth = named(new QPlainTextEdit, QStringLiteral("txtHealth"), this, 75, 630, 8655, 5025);
    txtHealth->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), this, 7920, 120, 735, 360);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

void frmAddHealth::load()
{
    CentreOverMainWindow(this);
    const auto animal = app().currentAnimal;
    const bool chosen = animal && !animal->name.isEmpty();
    m_animalId = chosen ? animal->ID : 0;
    m_animalName = chosen ? animal->name : QString();
    showName();
    // The stored notes, never the page's placeholder.
    txtHealth->setPlainText(chosen ? animal->Health : QString());
    m_shownHealth = txtHealth->toPlainText();
}

void frmAddHealth::showName()
{
    lblAddHealthDirections->setText(QStringLiteral("Add or Edit health notes relating to ") + m_animalName +
                                    QStringLiteral(" below. Click save when done."));
    FitToText(lblAddHealthDirections);
}

void frmAddHealth::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // A deleted animal keeps its name here: Save says so.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FollowHeldName(m_animalId, m_animalName))
        showName();
}

void frmAddHealth::cmdSave_Click()
{
    if (m_animalId == 0) {
        // Opened from the menu with no animal: the typed notes stay in the box, written nowhere.
        MsgBox(QStringLiteral("Please choose a record from the list to add a health record to."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    // Deleted while the window was open: the notes stay in the box, written nowhere.
    if (!FollowHeldName(m_animalId, m_animalName)) {
        SayAnimalDeleted(m_animalName);
        return;
    }
    showName();
    // Unedited, the notes are not written: a change made meanwhile by another window stays.
    if (txtHealth->toPlainText() != m_shownHealth) {
        Animal target;
        target.ID = m_animalId;
        target.name = m_animalName;
        target.updateField(Animal::TextField::Health, txtHealth->toPlainText()); // reports its own failure
    }
    UnloadForm(this);
    try {
        ShowTreeTab(QStringLiteral("Health"));
    } catch (const AppError&) {
    }
}

void frmAddHealth::queryUnload(QCloseEvent*, UnloadMode)
{
    app().editMode = false;
}

void ShowHealthEditor()
{
    frmAddHealth* w = frmAddHealth::instance();
    ShowInFront(w);
}
