// The designer's option panels 1 to 5: the lists they fill and what their controls do.

#include "printing/ui/frmPrint.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/ScreenPicture.h"
#include "core/Prompt.h"
#include "core/Utilities.h"
#include "core/ui/ColourChooser.h"
#include "core/ui/FileChooser.h"
#include "printing/Colours.h"
#include "printing/LayoutPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace {

// Refills a list and keeps the text the box showed.
void refill(QComboBox* box, const QStringList& items)
{
    // Clearing an editable box also blanks its text, so the shown text is saved first and put back
    // after the new items are added.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// The chosen file's name, reduced to a file name.
QString chosenName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A chosen file that cannot be read as a picture is said so and not taken.
bool isPicture(const QString& path)
{
    // Refused before it is read: a pipe would make the reading wait for ever.
    try {
        // A path that is not a regular file throws an AppError; its description, plus the hint on
        // file kinds, is what the user sees.
        CheckRegularFile(path, QStringLiteral("The file ") + QDir::toNativeSeparators(path) +
                                   QStringLiteral(" is not a picture that can be shown."));
    } catch (const AppError& e) {
        MsgBox(e.description() + QStringLiteral("\r\nPlease choose a picture file (.bmp, .gif, .jpg or .png)."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Choose Image"));
        return false;
    }
    // Read small: a camera's photo is a picture too, though it cannot be held whole.
    const ScreenPicture picture = ReadPictureAt(path, QSize(64, 64));
    // The picture is read at a small size, so only a null image counts as unreadable.
    if (!picture.image.isNull())
        return true;
    // The true reason: a picture too large to show, or of a kind the program cannot read, is no
    // matter of choosing another kind of file.
    const bool notPicture = picture.fault == PictureFault::NotPicture || picture.fault == PictureFault::None;
    MsgBox(notPicture ? chosenName(path) + QStringLiteral(" is not a picture that can be shown.\r\n"
                                                          "Please choose a picture file (.bmp, .gif, .jpg or .png).")
                      : PictureFaultText(path, picture.fault),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Choose Image"));
    return false;
}

} // namespace

void frmPrint::connectOptionPanels()
{
    // A pick from a list, or a typed text confirmed by Enter or by leaving the box.
    const auto onPick = [this](QComboBox* box, std::function<void()> run) {
        connect(box, &QComboBox::activated, this, [run] { run(); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [box, run] {
            // The modified flag is cleared before running, so Enter followed by leaving the box
            // runs the action once, not twice. Text put in by code leaves the flag unset and runs
            // nothing.
            if (!box->lineEdit()->isModified())
                return;
            box->lineEdit()->setModified(false);
            if (!box->currentText().isEmpty())
                run();
        });
    };
    const auto refresh = [this] { RefreshPreview(); };

    // Toggling one button in a group fires for the button switched off and the one switched on.
    // Only the "on" signal reacts, so a change runs its handler once.
    for (int i = 0; i < optGenerations.size(); ++i)
        connect(optGenerations[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optGenerations_Click();
        });
    for (int i = 0; i < optportrait.size(); ++i)
        connect(optportrait[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optportrait_Click();
        });
    connect(cboMargin, &DropDownCombo::dropDown, this, [this] { LoadMarginChoices(); });
    // A margin that fails the number check leaves the sketch and preview as they are.
    onPick(cboMargin, [this] {
        if (numberAccepted(cboMargin))
            cboMargin_Click();
    });

    // Default sizes are 12 for the title, 10 for the subject and 8 for the body text.
    const struct {
        DropDownCombo* font;
        DropDownCombo* size;
        const char* defaultSize;
    } fonts[] = {{cboTitleFont, cboTitleFontSize, "12"}, {cboSubjectFont, cboSubjectFontSize, "10"},
                 {cboFont, cboFontSize, "8"}};
    for (const auto& f : fonts) {
        DropDownCombo* font = f.font;
        DropDownCombo* size = f.size;
        connect(font, &DropDownCombo::dropDown, this, [this, font] { LoadFonts(font); });
        connect(size, &DropDownCombo::dropDown, this, [this, size] { LoadFontSizes(size); });
        onPick(font, refresh);
        onPick(size, [this, size] {
            if (fontSizeAccepted(size))
                RefreshPreview();
        });
        // Left empty, a box takes its default again, without a redraw.
        const QString defaultSize = QLatin1String(f.defaultSize);
        // These connections are made after onPick's, so an emptied box skips the action first and
        // only then takes its default back, without a redraw.
        connect(font->lineEdit(), &QLineEdit::editingFinished, this, [font] {
            if (font->currentText().isEmpty())
                font->setEditText(QStringLiteral("Arial"));
        });
        connect(size->lineEdit(), &QLineEdit::editingFinished, this, [size, defaultSize] {
            if (size->currentText().isEmpty())
                size->setEditText(defaultSize);
        });
    }
    for (QCheckBox* box : {chkTitleBold, chkTitleItalic, chkSubjectBold, chkSubjectItalic, chkBodyBold, chkBodyItalic,
                           chkShadow, chkAddBorder})
        connect(box, &QCheckBox::toggled, this, refresh);
    const QList<QPair<QPushButton*, QLabel*>> colours{{cmdTitleFontColour, lblTitleColour},
                                                      {cmdSubjectFontColour, lblSubjectColour},
                                                      {cmdFontColour, lblColor},
                                                      {cmdPrefixColour, lblPrefixColour}};
    // Structured bindings are copied into init-captures because the lambda cannot capture them
    // directly.
    for (const auto& [button, label] : colours)
        connect(button, &QPushButton::clicked, this, [this, button = button, label = label] { chooseColour(button, label); });
    connect(chkChampions, &QCheckBox::toggled, this, [this] { chkChampions_Click(); });

    for (int i = 0; i < optPicture.size(); ++i)
        connect(optPicture[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RefreshPreview();
        });
    for (DropDownCombo* box : {cboPicSize, cboLogoSize}) {
        connect(box, &DropDownCombo::dropDown, this, [this, box] { LoadPicSize(box); });
        onPick(box, [this, box] {
            if (numberAccepted(box))
                RefreshPreview();
        });
    }
    connect(cmdLogo, &QPushButton::clicked, this, [this] { cmdLogo_Click(); });
    connect(cmddeleteLogo, &QPushButton::clicked, this, [this] { cmddeleteLogo_Click(); });
    connect(txtLogo, &QLineEdit::textChanged, this, [this](const QString& name) {
        imgLogo->setToolTip(name.isEmpty() ? QStringLiteral("Logo preview") : name);
    });

    // The background list is filled when it opens, from the .jpg files of the images folder,
    // leaving out the list's first entry.
    connect(cboBackground, &DropDownCombo::dropDown, this, [this] {
        GetFileList(app().imagesFolder, QStringLiteral("*.jpg"));
        refill(cboBackground, app().fileList.mid(1));
    });
    onPick(cboBackground, [this] {
        // The background is written into the current settings only when such settings exist; the
        // preview is redrawn either way.
        if (app().currentPrintSettings)
            app().currentPrintSettings->background = cboBackground->currentText();
        RefreshPreview();
    });
    connect(cmdChangeBk, &QPushButton::clicked, this, [this] { cmdChangeBk_Click(); });
    connect(cmdBrowseNext, &QPushButton::clicked, this, [this] { browseBackground(true); });
    connect(cmdBrowsePrevious, &QPushButton::clicked, this, [this] { browseBackground(false); });
    connect(cboBracket, &DropDownCombo::dropDown, this, [this] { LoadConnectors(); });
    onPick(cboBracket, refresh);
}

void frmPrint::LoadFonts(QComboBox* cboToLoad)
{
    refill(cboToLoad, QFontDatabase::families());
}

void frmPrint::LoadFontSizes(QComboBox* Sizelist)
{
    QStringList sizes;
    for (const int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 48, 72})
        sizes << CountText(size);
    refill(Sizelist, sizes);
}

void frmPrint::LoadPicSize(QComboBox* box)
{
    QStringList sizes;
    // This gives 50 sizes, 10 to 500 in steps of 10. Unlike refill, the box then shows 100 instead
    // of its earlier text.
    for (int s = 10; s <= 500; s += 10)
        sizes << CountText(s);
    box->clear();
    box->addItems(sizes);
    box->setEditText(CountText(100));
}

void frmPrint::LoadMarginChoices()
{
    cboMargin->clear();
    // This gives six choices, 0 to 25 in steps of 5, and the box then shows 5 rather than what it
    // held.
    for (int m = 0; m <= 25; m += 5)
        cboMargin->addItem(CountText(m));
    cboMargin->setEditText(CountText(5));
}

void frmPrint::LoadConnectors()
{
    const QString folder = app().appDataFolder + QStringLiteral("Connectors/");
    EnsureFolder(folder);
    GetFileList(folder, QStringLiteral("*.svg"));
    QStringList names;
    for (const QString& file : app().fileList.mid(1)) {
        QString name = file;
        // For example, "Curly.svg" is listed as "Curly".
        name.replace(QStringLiteral(".svg"), QString()); // as named; another letter case stays
        names << name;
    }
    refill(cboBracket, names);
}

void frmPrint::optGenerations_Click()
{
    // Choosing generations leaves position mode, so the next drawing builds the page afresh.
    endPositionMode();
    // The page takes the places of the chosen generations, not the layout's stored ones.
    lblObjectPositions->clear();
    RefreshPreview();
}

void frmPrint::optportrait_Click()
{
    endPositionMode();
    // Landscape and half page both use the wide sketch. Only landscape sets the landscape
    // orientation; half page prints portrait.
    if (optportrait[1]->isChecked()) {
        m_backdrop = QSize(645, 510);
        m_orientation = QPageLayout::Landscape;
    } else if (optportrait[0]->isChecked()) {
        m_backdrop = QSize(510, 645);
        m_orientation = QPageLayout::Portrait;
    } else {
        m_backdrop = QSize(645, 510);
        m_orientation = QPageLayout::Portrait;
    }
    picCertBackdrop->resize(TwipsToPixels(m_backdrop.width(), 15), TwipsToPixels(m_backdrop.height(), 15));
    resizeCanvas();
    // Changing orientation resizes the canvas and then goes through the margin path, which
    // reassigns the values and redraws both the sketch and the preview.
    cboMargin_Click();
}

void frmPrint::cboMargin_Click()
{
    // The print values are assigned before the sketch and the preview are drawn.
    AsignPrintValues();
    DisplayMarginPreview();
    RefreshPreview();
}

void frmPrint::chkChampions_Click()
{
    // The prefix colour button can only be used while champions are marked.
    cmdPrefixColour->setEnabled(chkChampions->isChecked());
    AsignPrintValues();
    DisplayMarginPreview();
    RefreshPreview();
}

void frmPrint::chooseColour(QPushButton* button, QLabel* label)
{
    // The dialog opens on the colour the button currently shows.
    const std::optional<QColor> chosen = colourChooser().chooseColour(this, button->palette().color(QPalette::Button));
    if (!chosen)
        return; // a cancelled dialog changes nothing
    // The number packs blue, green and red, with red in the lowest byte. Pure red (255, 0, 0)
    // gives 255; pure blue gives 16711680.
    const quint32 number = quint32(chosen->blue()) * 65536u + quint32(chosen->green()) * 256u + quint32(chosen->red());
    if (ColourNumber(label->text()) != number) // the colour shown, chosen again, is no change
        changedTemplate = true;
    setColourText(label, button, QString::number(number));
    RefreshPreview();
}

QString frmPrint::changeLogo()
{
    const QString chosen = fileChooser().openFile(this, QStringLiteral("Choose Image"), app().imagesFolder, PictureFileFilter());
    // An empty path means the dialog was cancelled. A file that is not a picture has already been
    // reported by isPicture.
    if (chosen.isEmpty() || !isPicture(chosen))
        return {};
    return CopyIntoImagesFolder(chosen);
}

void frmPrint::cmdLogo_Click()
{
    const QString name = changeLogo();
    if (name.isEmpty())
        return;
    // The layout is marked changed only when the copied name differs from the one shown, so
    // choosing the same logo again is no change.
    if (name != txtLogo->text())
        changedTemplate = true;
    txtLogo->setText(name);
    showLogoPreview(name, 864);
    RefreshPreview();
}

void frmPrint::cmddeleteLogo_Click()
{
    // The logo box and its preview both go to the blank logo, and the preview is redrawn without
    // it.
    txtLogo->setText(kBlankLogo);
    showLogoPreview(kBlankLogo, 864);
    RefreshPreview();
}

void frmPrint::cmdChangeBk_Click()
{
    const QString chosen = fileChooser().openFile(this, QStringLiteral("Choose Image"), app().imagesFolder, PictureFileFilter());
    if (chosen.isEmpty() || !isPicture(chosen))
        return;
    // Another picture of that name in the folder is replaced only when the user agrees, as for a logo.
    const QString destination = app().imagesFolder + chosenName(chosen);
    // The canonical path of a missing destination is empty, so this is true only when the chosen
    // file already is the one in the images folder. Such a choice skips the "copied" message.
    const bool alreadyThere = QFileInfo(destination).canonicalFilePath() == QFileInfo(chosen).canonicalFilePath();
    const QString name = CopyIntoImagesFolder(chosen);
    if (name.isEmpty())
        return;
    // As with a logo, the background counts as a change only when the name differs from the one
    // shown.
    if (name != cboBackground->currentText())
        changedTemplate = true;
    cboBackground->setEditText(name);
    if (!alreadyThere)
        MsgBox(QStringLiteral("Your picture choice has been copied to your 'images' folder:") + QLatin1Char('\r')
                   + destination,
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("File Copied"));
    RefreshPreview();
}

void frmPrint::browseBackground(bool next)
{
    QPushButton* self = next ? cmdBrowseNext : cmdBrowsePrevious;
    // Next enables Previous. The pressed button stays disabled while the list is read and the
    // preview redrawn, and is enabled again at the end.
    if (next)
        cmdBrowsePrevious->setEnabled(true);
    self->setEnabled(false);
    GetFileList(app().imagesFolder, QStringLiteral("*.jpg"));
    // The index wraps between 0 and n. With 4 list entries, n is 3: Next from 3 goes to 0, and
    // Previous from 0 goes to 3.
    const int n = int(app().fileList.size()) - 1;
    if (next)
        backgroundIndex = backgroundIndex >= n ? 0 : backgroundIndex + 1;
    else
        backgroundIndex = backgroundIndex <= 0 ? n : backgroundIndex - 1;
    // value() gives an empty name when the list has no entry at that index.
    const QString name = app().fileList.value(backgroundIndex);
    cboBackground->setEditText(name);
    lblBackgroundText->setText(name);
    // Only Next writes the name into the current settings; Previous only shows it in the box, the
    // label and the preview.
    if (next && app().currentPrintSettings)
        app().currentPrintSettings->background = name;
    RefreshPreview();
    self->setEnabled(true);
}
