/*
 * Shows the current animal's large pedigree picture, its nine thumbnails, a bold title, a details
 * block and wrapped notes. loadPage runs loadPhotos, which fits thumbnails 2 to 9 to slots 1 to 8
 * and thumbnail 1 to slot 0, and then loadnotes, whose call to resizePicture restores those fitted
 * sizes and lays out the large view, its label and the notes again through getPicAndText. Presses
 * and keys on labels 0 to 9 pass through eventFilter to imgCavy_MouseDown, which sets
 * selectedThumbnail and the hidden txtPicture, and to imgCavy_Click, which shows a slot in the
 * large view or opens the shown file. The picture menu's handlers act on selectedThumbnail under
 * the animal's present name and then reload the page.
 */
#include "records/ui/IndividualPage.h"

#include "core/ui/Colours.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/DesktopOpener.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"
#include "core/ui/EventHook.h"
#include "core/ui/PlatformUi.h"
#include "records/Coefficient.h"
#include "records/PictureFiles.h"
#include "records/ui/frmAddNotes.h"
#include "records/ui/frmPictures.h"

#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <cmath>

namespace {

// Index in imgCavy of a hidden label whose size is the box every thumbnail is fitted into; imgCavy
// gets 21 entries so this index exists, and entries 10 to 19 stay null.
constexpr int kThumbnailModel = 20;

// The slot getters and the menu handlers test this, so with no record chosen, or a record with an
// empty name, they read no picture and change nothing.
bool hasAnimal()
{
    return app().currentAnimal && !app().currentAnimal->name.isEmpty();
}

// A label shows CR LF and a lone CR as line breaks, as the system's labels do.
QString labelText(const QString& text)
{
    return LabelLineBreaks(text);
}

// The file of a slot (0 to 8) of the current animal: shownFile while the animal keeps its name,
// else the file a rename made elsewhere carried to its present name.
QString slotFileNow(const QString& presentName, int slot, const QString& shownFile)
{
    // The same name means no rename happened, so the path the page last read is still the slot's
    // file.
    if (presentName == app().currentAnimal->name)
        return shownFile;
    // A slot outside 0 to 9 gives an empty path rather than reading any files.
    if (slot < 0 || slot > 9)
        return QString();
    // A fresh Animal carrying only the present name has its picture slots read again, so the path
    // follows the files to where the rename put them.
    Animal files;
    files.name = presentName;
    ReadPictureSlots(files);
    return files.pictureField(slot);
}

// Showing the Individual tab again reloads this page; an AppError from that is swallowed so the
// picturesChanged signal below is still emitted.
void reloadPage()
{
    try {
        ShowTreeTab(QStringLiteral("Individual"));
    } catch (const AppError&) {
    }
    // The picture manager and the print designer show the files as they are now.
    Q_EMIT appEvents().picturesChanged();
}

} // namespace

IndividualPage::IndividualPage(QWidget* parent) : TreePage(QStringLiteral("fmeIndividual"), Background::White, parent)
{
    shpGrey = new QFrame(this);
    SetShadedBoxColours(shpGrey);
    PlaceControl(shpGrey, QStringLiteral("shpGrey"));

    QFont title(QStringLiteral("Times New Roman"));
    title.setStyleHint(QFont::Serif);
    title.setPointSize(14);
    title.setBold(true);
    lblBoldTitle = named(new QLabel, QStringLiteral("lblBoldTitle"), this, 135, 615, 4185, 600);
    lblBoldTitle->setFont(title);
    lblBoldTitle->setTextFormat(Qt::PlainText);
    lblBoldTitle->setWordWrap(true);
    lblBoldTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QFont arial(QStringLiteral("Arial"));
    arial.setStyleHint(QFont::SansSerif);
    arial.setPointSize(9);
    lblDetails = named(new QLabel, QStringLiteral("lblDetails"), this, 135, 1215, 4020, 6300);
    lblDetails->setFont(arial);
    lblDetails->setTextFormat(Qt::PlainText);
    lblDetails->setWordWrap(true);
    lblDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdAddNotes = named(new QToolButton, QStringLiteral("cmdAddNotes"), this, 3855, 165, 360, 390);
    cmdAddNotes->setToolTip(QStringLiteral("Add Notes"));
    cmdAddNotes->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdAddNotes->setAutoRaise(true);

    shpPicBorder = new QFrame(this);
    shpPicBorder->setFrameShape(QFrame::Box);
    PlaceControl(shpPicBorder, QStringLiteral("shpPicBorder"));

    lneThumbnails = new QFrame(this);
    lneThumbnails->setFrameShape(QFrame::HLine);
    PlaceControl(lneThumbnails, QStringLiteral("lneThumbnails"));

    lblPicDirections = new QLabel(
        QStringLiteral("Right click on a blank box below to add a photo. Click on the photo to view it. "), this);
    PlaceControl(lblPicDirections, QStringLiteral("lblPicDirections"));

    // imgCavy needs kThumbnailModel + 1 entries to hold the model at index 20; lblpicNum and
    // m_thumbSizes are indexed 1 to 9, and their entry 0 is never filled.
    imgCavy.resize(kThumbnailModel + 1);
    lblpicNum.resize(10);
    m_thumbSizes.resize(10);
    for (int i = 0; i <= 9; ++i) {
        imgCavy[i] = new QLabel(this);
        imgCavy[i]->setScaledContents(true);
        imgCavy[i]->setCursor(Qt::PointingHandCursor);
        imgCavy[i]->installEventFilter(this);
        // Only the thumbnails get a box frame, so an empty slot still shows as a box to
        // right-click; the large view has none.
        if (i > 0)
            imgCavy[i]->setFrameShape(QFrame::Box);
        // The keyboard reaches every picture: Enter or Space as a click, the Menu key as a right click.
        imgCavy[i]->setFocusPolicy(Qt::TabFocus);
        ShowFocusFrame(imgCavy[i]);
        PlaceControl(imgCavy[i], ControlName(QStringLiteral("imgCavy"), i));
        if (i > 0) {
            // Thumbnail 1 is captioned "Pedigree" because it shows slot 0; thumbnails 2 to 9 are
            // captioned with CountText of 1 to 8.
            lblpicNum[i] = new QLabel(i == 1 ? QStringLiteral("Pedigree") : CountText(i - 1), this);
            // The caption lies on top of its thumbnail, so it lets mouse presses through to the
            // label underneath, which the event filter watches.
            lblpicNum[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
            PlaceControl(lblpicNum[i], ControlName(QStringLiteral("lblpicNum"), i));
            // The design size is the starting fitted size, so resizePicture has a valid size for
            // every thumbnail before any picture is loaded.
            m_thumbSizes[i] = imgCavy[i]->size();
        }
    }
    imgCavy[0]->setToolTip(QStringLiteral("Click to open in picture viewer"));
    // The large view starts hidden; getPicAndText also hides it whenever no picture can be shown.
    imgCavy[0]->hide();
    // Only this label's size is used: getThumbnail reads its width in twips as the fitting limit
    // and its size as the blank box.
    imgCavy[kThumbnailModel] =
        named(new QLabel, ControlName(QStringLiteral("imgCavy"), kThumbnailModel), this, 0, 0, 1005, 1005);
    imgCavy[kThumbnailModel]->hide();

    QFont times(QStringLiteral("Times New Roman"));
    times.setStyleHint(QFont::Serif);
    times.setPointSize(10);
    lblPicLabel = named(new QLabel, QStringLiteral("lblPicLabel"), this, 4935, 345, 4230, 330);
    lblPicLabel->setFont(times);
    lblPicLabel->setTextFormat(Qt::PlainText);
    lblNotes = named(new QLabel, QStringLiteral("lblNotes"), this, 5970, 300, 7755, 195);
    lblNotes->setTextFormat(Qt::PlainText);
    lblNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The hidden line edit carries the selected thumbnail's file path, which the menu handlers
    // pass to slotFileNow as the shown file.
    txtPicture = named(new QLineEdit, QStringLiteral("txtPicture"), this, 0, 0, 600, 300);
    txtPicture->hide();

    // The title, details and button lie on the grey panel; the captions on their thumbnails.
    for (QWidget* w : {static_cast<QWidget*>(lblBoldTitle), static_cast<QWidget*>(lblDetails),
                       static_cast<QWidget*>(cmdAddNotes)})
        w->raise();
    for (int i = 1; i <= 9; ++i)
        lblpicNum[i]->raise();

    connect(cmdAddNotes, &QToolButton::clicked, this, [this] { cmdAddNotes_Click(); });
}

// A null menu still clears the pointer, so a right press then shows no menu.
void IndividualPage::setPictureMenu(QMenu* menu)
{
    mnuPictureOptions = menu;
    if (!menu)
        return;
    const std::pair<const char*, void (IndividualPage::*)()> items[] = {
        {"mnuAddPic", &IndividualPage::mnuAddPic_Click},
        {"mnuDeletePic", &IndividualPage::mnuDeletePic_Click},
        {"mnuSwapPicture", &IndividualPage::mnuSwapPicture_Click},
    };
    // Actions are matched by object name; an action named otherwise is left unconnected, and so is
    // a listed name that the menu lacks.
    for (QAction* action : menu->actions()) {
        for (const auto& [name, handler] : items) {
            if (action->objectName() == QLatin1String(name))
                connect(action, &QAction::triggered, this, handler);
        }
    }
}

QString IndividualPage::slotPath(int slot) const
{
    return hasAnimal() ? app().currentAnimal->pictureField(slot) : QString();
}

QString IndividualPage::slotLabel(int slot) const
{
    return hasAnimal() ? app().currentAnimal->picLabelField(slot) : QString();
}

int IndividualPage::twipsWide(const QWidget* w) const
{
    // The pixel width is converted with the horizontal twips-per-pixel and rounded to a whole
    // twip.
    return int(std::nearbyint(PixelsToTwips(w->width(), TwipsPerPixelX())));
}

int IndividualPage::twipsHigh(const QWidget* w) const
{
    return int(std::nearbyint(PixelsToTwips(w->height(), TwipsPerPixelY())));
}

void IndividualPage::loadPage()
{
    loadPhotos();
    loadnotes();
}

void IndividualPage::loadPhotos()
{
    // The pedigree picture's thumbnail last, just before its large view: the picture decoded for
    // the one is still kept for the other.
    for (int i = 2; i <= 9; ++i)
        getThumbnail(i, slotPath(i - 1));
    getThumbnail(1, slotPath(0));
    getPicAndText(slotPath(0), slotLabel(0));
}

void IndividualPage::getThumbnail(int index, const QString& fileName)
{
    QLabel* thumb = imgCavy[index];
    // The fitting limit is the model box's width in twips; the model's pixel size is the box that
    // a blank or very thin thumbnail takes.
    int maximum = twipsWide(imgCavy[kThumbnailModel]);
    const QSize box = imgCavy[kThumbnailModel]->size();
    if (!FitPictureToImage(thumb, fileName, maximum, true)) {
        // An empty slot, or a file that is no picture, is a blank box to put a picture in.
        thumb->resize(box);
    } else if (thumb->width() < box.width() / 4 || thumb->height() < box.height() / 4) {
        // A very wide or tall picture would leave a line too thin to click: the box keeps its
        // size and shows the picture in its middle.
        thumb->setScaledContents(false);
        thumb->setAlignment(Qt::AlignCenter);
        thumb->resize(box);
    }
    // The fitted size is kept so that resizePicture can put it back after the window's layout has
    // resized the thumbnail.
    m_thumbSizes[index] = thumb->size();
    thumb->show();
}

void IndividualPage::getPicAndText(const QString& pictureName, const QString& pictureLabel)
{
    QLabel* view = imgCavy[0];
    // A limit of zero or less means no picture will be shown; the && below then skips
    // FitPictureToImage.
    int limit = PickByPictureShape(pictureName, twipsWide(shpPicBorder), twipsHigh(shpPicBorder));
    const bool shown = limit > 0 && FitPictureToImage(view, pictureName, limit, true);
    if (!shown) {
        view->clear();
        view->hide();
    }
    // The viewer opened by a click on the large view uses this path, so it stays empty whenever
    // nothing is shown.
    m_shownPicture = shown ? pictureName : QString();

    lblPicLabel->setText(pictureLabel);
    // The 50-twip gap is turned into pixels with the vertical twips-per-pixel, and is used both
    // below the picture and below its label.
    const int gap = TwipsToPixels(50, TwipsPerPixelY());
    lblPicLabel->move(view->x(), view->y() + view->height() + gap);
    // With no picture the notes go up to 300 twips from the top instead of following the label.
    const int notesTop = shown ? lblPicLabel->y() + lblPicLabel->height() + gap : TwipsToPixels(300, TwipsPerPixelY());
    lblNotes->move(lblNotes->x(), notesTop);
}

void IndividualPage::loadnotes()
{
    const std::shared_ptr<Animal> animal = hasAnimal() ? app().currentAnimal : nullptr;
    // The details begin with the awards text; the coefficient text is appended further down.
    QString details = animal ? animal->Get_Awards(false) : QString();

    // The large view is cleared before resizePicture fits the pedigree picture into it again.
    imgCavy[0]->clear();
    resizePicture();

    QString notes;
    if (animal) {
        // The notes wrap at one character per 150 twips of the window's frame width: a 15000-twip
        // wide window gives 100 characters.
        const double twips = PixelsToTwips(window()->frameGeometry().width(), TwipsPerPixelX());
        try {
            notes = WordWrap(animal->Notes, int(std::nearbyint(twips / 150)));
        } catch (const AppError&) {
            // If wrapping fails the notes are shown unwrapped rather than not at all.
            notes = animal->Notes;
        }
    }
    lblNotes->setText(labelText(notes));
    lblNotes->adjustSize();
    // The label is never narrower than 7755 twips, even when the notes are short or empty.
    lblNotes->resize(qMax(lblNotes->width(), TwipsToPixels(7755, TwipsPerPixelX())), lblNotes->height());

    QString title = animal ? animal->TitleName : QString();
    // A call name of one character or none adds nothing; a longer one gives a title such as "Title
    // (Name)".
    if (animal && animal->CallName.size() > 1)
        title += QStringLiteral(" (") + animal->CallName + QLatin1Char(')');
    lblBoldTitle->setText(title);

    if (animal) {
        try {
            // The lone CR becomes a line break through labelText; if the coefficient lookup fails,
            // only the awards text is shown.
            details += QLatin1Char('\r') + GetCoiText(animal->dbName);
        } catch (const AppError&) {
            // the details stand without the coefficient
        }
    }
    lblDetails->setText(labelText(details));
}

void IndividualPage::resizePicture()
{
    // The window's layout gives every thumbnail its design box; each keeps its picture's shape.
    for (int i = 1; i <= 9; ++i) {
        // An invalid size leaves the thumbnail at whatever size the layout gave it.
        if (m_thumbSizes[i].isValid())
            imgCavy[i]->resize(m_thumbSizes[i]);
    }
    getPicAndText(slotPath(0), slotLabel(0));
}

void IndividualPage::fillTxtPicture()
{
    // Thumbnail i shows slot i - 1, so nothing is written while no thumbnail has been pressed.
    if (selectedThumbnail >= 1 && selectedThumbnail <= 9)
        txtPicture->setText(slotPath(selectedThumbnail - 1));
}

bool IndividualPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // The index is the label's place in imgCavy; the size model at 20 and every other widget fall
    // through to TreePage.
    const int index = label ? int(imgCavy.indexOf(label)) : -1;
    if (index >= 0 && index <= 9) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad flag is masked out, so the keypad Enter counts as an unmodified Enter.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            // For keys, the press is treated as if made at the label's centre, which is where the
            // menu opens.
            const QPoint middle = imgCavy[index]->mapToGlobal(imgCavy[index]->rect().center());
            if (mods == Qt::NoModifier &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
                // A press followed by a click, as a left mouse press and release would give, so
                // the key both selects the thumbnail and shows it.
                imgCavy_MouseDown(index, Qt::LeftButton, middle);
                imgCavy_Click(index);
                return true;
            }
            if ((mods == Qt::NoModifier && key->key() == Qt::Key_Menu) ||
                (mods == Qt::ShiftModifier && key->key() == Qt::Key_F10)) {
                imgCavy_MouseDown(index, Qt::RightButton, middle);
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            imgCavy_MouseDown(index, mouse->button(), mouse->globalPosition().toPoint());
            // Every mouse press on these labels is handled here and goes no further.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A release counts as a click only inside the label, so moving off before letting go
            // cancels it; the release is consumed either way.
            if (mouse->button() == Qt::LeftButton && imgCavy[index]->rect().contains(mouse->position().toPoint()))
                imgCavy_Click(index);
            return true;
        }
    }
    return TreePage::eventFilter(watched, event);
}

void IndividualPage::imgCavy_MouseDown(int index, Qt::MouseButton button, const QPoint& globalPos)
{
    // A press on the large view (index 0) leaves the selected thumbnail as it was.
    if (index < 1 || index > 9)
        return;
    selectedThumbnail = index;
    fillTxtPicture();
    if (button == Qt::RightButton && mnuPictureOptions)
        mnuPictureOptions->popup(globalPos);
}

void IndividualPage::imgCavy_Click(int index)
{
    // This runs for every index, so a click on the large view also refreshes the path from the
    // selected thumbnail.
    fillTxtPicture();
    if (index == 0) {
        // The viewer gets the picture the large view shows, whichever thumbnail was pressed last.
        const QString path = m_shownPicture;
        if (path.isEmpty())
            return;
        // Whether the file exists is checked before opening, so that the log tells a missing file
        // apart from a failure to open it.
        const bool there = QFileInfo(path).isFile();
        if (!OpenFileForUser(path))
            WriteErrorLog(there ? QStringLiteral("Open picture viewer Error 0 - No program opened ") + path
                                : QStringLiteral("Open picture viewer Error 53 - File not found: ") + path);
        return;
    }
    if (index < 1 || index > 9)
        return;
    // The thumbnail's slot is shown in the large view, and its path becomes the selected path.
    const QString path = slotPath(index - 1);
    getPicAndText(path, slotLabel(index - 1));
    txtPicture->setText(path);
}

void IndividualPage::mnuAddPic_Click()
{
    if (!hasAnimal() || selectedThumbnail < 1 || selectedThumbnail > 9)
        return;
    // The page's own animal names the file, whatever another window is editing, under its
    // present name.
    const std::optional<QString> name = CurrentAnimalPresentName();
    if (!name)
        return;
    // The slot's file under the present name is handed over as the picture being replaced.
    const QString previous = slotFileNow(*name, selectedThumbnail - 1, txtPicture->text());
    const QString path = ChooseAndChangePicture(window(), *name, selectedThumbnail - 1, previous);
    // An empty path means no picture was set, so the page is not reloaded.
    if (path.isEmpty())
        return;
    txtPicture->setText(path);
    reloadPage();
}

void IndividualPage::mnuDeletePic_Click()
{
    if (!hasAnimal())
        return;
    const std::optional<QString> name = CurrentAnimalPresentName();
    if (!name)
        return;
    // The file is looked up under the present name, as in mnuAddPic_Click.
    const QString file = slotFileNow(*name, selectedThumbnail - 1, txtPicture->text());
    QString cause;
    // On failure the cause is shown and the page is left as it was.
    if (!RemovePicture(file, &cause)) {
        ShowPictureFailure(QStringLiteral("The picture ") + QFileInfo(file).fileName() + QStringLiteral(" was not deleted: "), cause);
        return;
    }
    reloadPage();
}

void IndividualPage::mnuSwapPicture_Click()
{
    if (!hasAnimal())
        return;
    const std::optional<QString> name = CurrentAnimalPresentName();
    if (!name)
        return;
    QString cause;
    // The selected slot's file is swapped with the pedigree slot's file; the page is reloaded
    // whether or not the swap succeeded.
    if (!SwapPictures(*name, slotFileNow(*name, selectedThumbnail - 1, txtPicture->text()),
                      slotFileNow(*name, 0, app().currentAnimal->picture), &cause))
        ShowPictureFailure(QStringLiteral("The pictures were not swapped: "), cause);
    reloadPage();
}

void IndividualPage::cmdAddNotes_Click()
{
    // With no record chosen, a message is shown and no editor opens.
    if (!hasAnimal()) {
        MsgBox(QStringLiteral("Please choose a record from the list to add notes to."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    ShowNotesEditor();
}
