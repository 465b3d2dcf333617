/*
 * Manages the picture slots of one animal in a window that is not modal. ShowPictureManager stores
 * the requested name in a function-local static. The window's load reads that name through
 * holdAnimal, which looks up the animal's tree id and reads its slot files; a window that is
 * already open switches animals through setAnimal. Each button first calls followAnimal, so a
 * rename or deletion made elsewhere is taken into account. It then changes the files, reads the
 * slots again, redraws the Individual page and emits picturesChanged. ChooseAndChangePicture asks
 * for the file and label with no use of the window, so it takes its own parent.
 */
#include "records/ui/frmPictures.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/ScreenPicture.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"
#include "core/ui/FileChooser.h"
#include "core/ui/PlatformUi.h"
#include "records/PictureFiles.h"

#include <QButtonGroup>
#include <QDir>

namespace {

// The name of the animal a new window shows; set just before the window loads.
QString& requestedAnimal()
{
    // There is one name for the window, and load reads it. ShowPictureManager therefore sets it
    // before instance() can create and load the window.
    static QString name;
    return name;
}

const QString kLabelPrompt =
    QStringLiteral("If you want to you can enter a description below for your picture.\r\n\r\n"
                   "Rules: No name needed, just a description - don't use characters [ ] ( ) \\ / : * ? < > | \"");

// A failure to redraw the Individual page is swallowed: the picture files have already changed by
// then, so the caller carries on.
void reloadIndividualPage()
{
    try {
        ShowTreeTab(QStringLiteral("Individual"));
    } catch (const AppError&) {
    }
}

} // namespace

frmPictures::frmPictures()
{
    setObjectName(QStringLiteral("frmPictures"));
    setWindowTitle(QStringLiteral("Pictures"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // The fixed size is given in twips and converted to pixels.
    setFixedSize(TwipsToPixelRect(0, 0, 6060, 3900).size());

    Label1 = named(new QLabel(QStringLiteral("Choose a picture to change / remove")), QStringLiteral("Label1"), this,
                   135, 195, 3105, 270);
    // The group makes the nine buttons exclusive, and its ids equal the slot numbers.
    auto* group = new QButtonGroup(this);
    optPicture.resize(9);
    optPicture[0] = named(new QRadioButton(QStringLiteral("Pedigree")), QStringLiteral("optPicture(0)"), this, 60, 825,
                          1200, 210);
    const int tops1[] = {1140, 1470, 1770, 2070};
    const int tops2[] = {1140, 1440, 1740, 2040};
    // Slots 1 to 4 form a left column, with slot 1 set 15 twips further right. Slots 5 to 8 form a
    // column at 1035 twips. For example, slot 6 takes its top from tops2[1], which is 1440.
    for (int i = 1; i <= 8; ++i) {
        const int left = i <= 4 ? (i == 1 ? 225 : 210) : 1035;
        const int top = i <= 4 ? tops1[i - 1] : tops2[i - 5];
        optPicture[i] = named(new QRadioButton(CountText(i)), QStringLiteral("optPicture(%1)").arg(i), this, left,
                              top, 435, 210);
    }
    for (int i = 0; i <= 8; ++i) {
        group->addButton(optPicture[i], i);
        connect(optPicture[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // The button being unchecked also emits toggled(false), which is ignored, so a new
            // choice runs optPicture_Click once.
            if (on)
                optPicture_Click(i);
        });
    }
    Label6 = named(new QLabel(QStringLiteral("( displays on pedigree )")), QStringLiteral("Label6"), this, 1260, 780,
                   2400, 210);
    imgPictureThumb = named(new QLabel, QStringLiteral("imgPictureThumb"), this, 1860, 1170, 1050, 765);
    imgPictureThumb->setScaledContents(true);
    lblPicLabel = named(new QLabel, QStringLiteral("lblPicLabel"), this, 1860, 2130, 4005, 240);
    cmdPicture = named(new QPushButton(QStringLiteral("Change")), QStringLiteral("cmdPicture"), this, 345, 2445, 2900, 315);
    cmdPicture->setToolTip(QStringLiteral("Choose a picture of your animal if you have one"));
    cmdDeletePic =
        named(new QPushButton(QStringLiteral("Remove")), QStringLiteral("cmdDeletePic"), this, 345, 2880, 2900, 315);
    cmdDeletePic->setToolTip(QStringLiteral("Remove the picture from this record"));
    cmdSwap = named(new QPushButton(QStringLiteral("Swap with pedigree picture")), QStringLiteral("cmdSwap"), this, 345,
                    3315, 2900, 315);
    txtPicture = named(new QLineEdit, QStringLiteral("txtPicture"), this, 0, 0, 600, 300);
    txtPicture->hide();

    connect(cmdPicture, &QPushButton::clicked, this, &frmPictures::cmdPicture_Click);
    connect(cmdDeletePic, &QPushButton::clicked, this, &frmPictures::cmdDeletePic_Click);
    connect(cmdSwap, &QPushButton::clicked, this, &frmPictures::cmdSwap_Click);
    // A picture filed, removed or swapped in another window: the slots as they are now.
    connect(&appEvents(), &AppEvents::picturesChanged, this, [this] {
        // This window's own refreshFrmPrint also ends here, so after each button the slots are
        // read once more and the chosen slot is redrawn.
        ReadPictureSlots(m_animal);
        optPicture_Click(selectedSlot);
    });
}

void frmPictures::load()
{
    // The name comes from ShowPictureManager, which sets it just before the window is created.
    holdAnimal(requestedAnimal());
}

void frmPictures::holdAnimal(const QString& name)
{
    // The Animal is reset first, so no picture field of the previously held animal survives.
    m_animal = Animal();
    m_animal.name = name;
    try {
        // Only the id follows the animal through a rename. When the lookup fails, 0 is kept.
        m_animalId = HoldAnimal(EncodeQuote(name)).id;
    } catch (const AppError&) {
        m_animalId = 0;
    }
    ReadPictureSlots(m_animal);
    // The window always starts on slot 0 for a newly held animal.
    loadSettings();
}

bool frmPictures::takePresentName()
{
    QString name = m_animal.name;
    // FollowHeldName writes the present name into name and returns false when the animal no longer
    // exists.
    if (!FollowHeldName(m_animalId, name))
        return false;
    if (name != m_animal.name) {
        // The rename carried the files along: the slots are read again under the new name.
        m_animal.name = name;
        ReadPictureSlots(m_animal);
        optPicture_Click(selectedSlot);
    }
    return true;
}

bool frmPictures::followAnimal()
{
    if (takePresentName())
        return true;
    SayAnimalDeleted(m_animal.name);
    return false;
}

void frmPictures::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // A deletion meanwhile is said when a button is used.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        takePresentName();
}

void frmPictures::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // The window is centred only on its first show; later shows keep wherever the user moved it.
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

void frmPictures::setAnimal(const QString& name)
{
    holdAnimal(name);
}

void frmPictures::loadSettings()
{
    selectedSlot = 0;
    // Checking a button that is already checked emits no toggled signal, so the display is
    // refreshed directly. Otherwise, the check runs optPicture_Click through the connection.
    if (optPicture[0]->isChecked())
        optPicture_Click(0);
    else
        optPicture[0]->setChecked(true);
}

void frmPictures::optPicture_Click(int index)
{
    selectedSlot = index;
    const QString number = CountText(index);
    cmdPicture->setText(index == 0 ? QStringLiteral("Change main picture ") : QStringLiteral("Change picture ") + number);
    cmdDeletePic->setText(index == 0 ? QStringLiteral("Remove main picture ")
                                     : QStringLiteral("Remove picture ") + number);
    cmdSwap->setText(QStringLiteral("Swap picture ") + number + QStringLiteral(" with pedigree"));
    // The slot's file path, which txtPicture keeps as the file that Remove, Swap and Change act
    // on.
    const QString path = m_animal.pictureField(index);
    int maximum = 928;
    // Back to its design box, where a picture that cannot be shown says so.
    imgPictureThumb->setGeometry(TwipsToPixelRect(1860, 1170, 1050, 765));
    // When the picture cannot be fitted but the label holds text, the label is shown so that the
    // text can be read.
    if (!FitPictureToImage(imgPictureThumb, path, maximum, true) && !imgPictureThumb->text().isEmpty())
        imgPictureThumb->show();
    lblPicLabel->setText(m_animal.picLabelField(index));
    txtPicture->setText(path);
}

void frmPictures::cmdPicture_Click()
{
    changePicture(selectedSlot);
    // The change is announced even when the user cancelled the choice.
    refreshFrmPrint();
}

void frmPictures::changePicture(int picIndex)
{
    // The animal's present name is taken first, so the copied file is named after it.
    if (!followAnimal())
        return;
    // The current file is passed so that it can be replaced. An empty result means nothing
    // changed, so the display stays as it is.
    const QString path = ChooseAndChangePicture(this, m_animal.name, picIndex, txtPicture->text());
    if (path.isEmpty())
        return;
    txtPicture->setText(path);
    reloadPictures();
    optPicture_Click(picIndex);
}

void frmPictures::cmdDeletePic_Click()
{
    if (!followAnimal())
        return;
    QString cause;
    // The stored path is removed. When the cause is empty, ShowPictureFailure shows no box, and
    // the display is left untouched either way.
    if (!RemovePicture(txtPicture->text(), &cause)) {
        ShowPictureFailure(QStringLiteral("The picture ") + QFileInfo(txtPicture->text()).fileName() +
                               QStringLiteral(" was not deleted: "),
                           cause);
        return;
    }
    txtPicture->clear();
    imgPictureThumb->clear();
    imgPictureThumb->hide();
    reloadPictures();
    optPicture_Click(selectedSlot);
    refreshFrmPrint();
}

void frmPictures::cmdSwap_Click()
{
    if (!followAnimal())
        return;
    QString cause;
    // The slot's file is exchanged with the pedigree picture. Whether this succeeds or fails, the
    // slots are read again and the choice returns to slot 0.
    if (!SwapPictures(m_animal.name, txtPicture->text(), m_animal.picture, &cause))
        ShowPictureFailure(QStringLiteral("The pictures were not swapped: "), cause);
    reloadPictures();
    loadSettings();
    refreshFrmPrint();
}

void frmPictures::refreshFrmPrint()
{
    // Every receiver of picturesChanged reacts to this, including this window's own connection.
    Q_EMIT appEvents().picturesChanged();
}

void frmPictures::reloadPictures()
{
    ReadPictureSlots(m_animal);
    reloadIndividualPage();
}

QString ChooseAndChangePicture(QWidget* parent, const QString& animalName, int slot, const QString& previousFile)
{
    // An empty name or a slot outside 0 to 8 returns "" with no box.
    if (animalName.isEmpty() || slot < 0 || slot > 8)
        return {};
    const auto notAdded = [](const QString& why) {
        MsgBox(why + QStringLiteral("\r\nThe picture was not added."), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("Pictures"));
    };
    const auto copyFailed = [&notAdded](const QString& error) {
        notAdded(QStringLiteral("The picture could not be copied into the folder ") +
                 QDir::toNativeSeparators(PictureFolder()) + QStringLiteral(": ") + error);
    };
    try {
        // The folder must exist before the dialog opens in it. A failure to create it is reported
        // as a failed copy.
        EnsureFolder(PictureFolder());
    } catch (const AppError& e) {
        copyFailed(e.description());
        return {};
    }
    const QString chosen =
        fileChooser().openFile(parent, QStringLiteral("Choose picture"), PictureFolder(),
                               QStringLiteral("Compatable picture files (") + PictureFilePatterns() + QLatin1Char(')'));
    if (chosen.isEmpty())
        return {};
    const QString notPicture = QStringLiteral("The file ") + QDir::toNativeSeparators(chosen) +
                               QStringLiteral(" does not hold a picture that can be read.");
    // Refused before it is read: a pipe would make the reading wait for ever.
    try {
        // A file that is not regular is refused with the same text as an unreadable picture.
        CheckRegularFile(chosen, notPicture);
    } catch (const AppError& e) {
        notAdded(e.description());
        return {};
    }
    // NotPicture uses this function's own wording; every other fault takes its text from
    // PictureFaultText.
    if (const PictureFault fault = PictureFileFault(chosen); fault != PictureFault::None) {
        notAdded(fault == PictureFault::NotPicture ? notPicture : PictureFaultText(chosen, fault));
        return {};
    }
    // A label the file name cannot hold is asked for again; the chosen picture stays chosen.
    QString label;
    PictureChangeResult result;
    // The label prompt keeps offering the last label typed. It repeats on BadLabel, and on TooLong
    // only when a label was typed: when the name is too long with no label at all, no shorter
    // label can help, so the error falls through to the switch.
    for (;;) {
        label = InputBox(kLabelPrompt, QStringLiteral("Enter label"), label);
        result = ChangePicture(animalName, slot, chosen, label, previousFile);
        if (result.change == PictureChange::BadLabel) {
            MsgBox(QStringLiteral("The label cannot hold any of the characters [ ] ( ) \\ / : * ? < > | \" or a line "
                                  "break. Please enter another label."),
                   Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Enter label"));
            continue;
        }
        if (result.change == PictureChange::TooLong && !label.isEmpty()) {
            MsgBox(QStringLiteral("The file name ") + PictureFileName(animalName, slot, label) +
                       QStringLiteral(" is longer than the system allows (255 bytes). Choose a shorter label."),
                   Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Enter label"));
            continue;
        }
        break;
    }
    // Every outcome except Changed returns "". Each one other than Unchanged and BadLabel explains
    // itself in a box first.
    switch (result.change) {
    case PictureChange::BadLabel:
        return {};
    case PictureChange::TooLong:
        notAdded(QStringLiteral("The file name ") + PictureFileName(animalName, slot, label) +
                 QStringLiteral(" is longer than the system allows (255 bytes)."));
        return {};
    case PictureChange::BadName:
        notAdded(QStringLiteral("The name ") + animalName + QStringLiteral(" cannot be used in a file name."));
        return {};
    case PictureChange::NameTaken:
        notAdded(QStringLiteral("Another picture in the my pics folder already has the name ") +
                 PictureFileName(animalName, slot, label) + QLatin1Char('.'));
        return {};
    case PictureChange::Refused:
        notAdded(result.error);
        return {};
    case PictureChange::Failed:
        copyFailed(result.error);
        return {};
    case PictureChange::Unchanged:
        return {};
    case PictureChange::Changed:
        break;
    }
    // Only a Changed result gives the caller the new file path.
    return result.path;
}

void ShowPictureFailure(const QString& what, const QString& cause)
{
    if (cause.isEmpty())
        return; // nothing was asked
    MsgBox(what + cause, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Pictures"));
}

void ShowPictureManager(const QString& animalName)
{
    requestedAnimal() = animalName;
    // The window is checked before instance() is called. A window created now loads the requested
    // name itself, whereas one that was already open is switched only when it shows another
    // animal.
    const bool wasLoaded = frmPictures::isLoaded();
    frmPictures* w = frmPictures::instance();
    if (wasLoaded && w->animal().name != animalName)
        w->setAnimal(animalName);
    ShowInFront(w);
}
