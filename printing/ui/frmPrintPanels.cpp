// The designer's option panels: their controls, the copy between controls and layout record, and
// the Fields panel.

#include "printing/ui/frmPrint.h"

#include "core/ui/Colours.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/ScreenPicture.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/BuiltInLayouts.h"
#include "printing/Colours.h"
#include "printing/PageRenderer.h"

#include <limits>
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Layout sizes are written in twips and become screen pixels at 15 twips a pixel. For example, 645
// twips is 43 pixels.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kCustomCaptionWidth = 66; // the caption column of the Fields grid, in pixels

int pixels(double twips)
{
    // Half-even rounding sends a twips value that lands exactly halfway to the even pixel. 127.5
    // twips is 8.5 and becomes 8, while 142.5 twips is 9.5 and becomes 10.
    return int(RoundHalfEven(twips / kTwipsPerPixel));
}

// A failing step of Setprintsettings: logged, then the next step runs.
struct StepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The number is written in the desktop locale with no thousands mark and up to 15 significant
// digits, so 1000 shows as "1000" and 12.0 as "12". That is text the number boxes and their
// validators take back unchanged.
QString numberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// The number of a size, edge or position box, read by the one reader of numbers; the stored
// settings hold doubles, so any value it reads is kept.
std::optional<double> typedValue(const QString& text)
{
    // The bounds are the whole double range, so the reader's range check rejects no finite value.
    // Only text that does not read as a number gives an empty optional.
    const double most = std::numeric_limits<double>::max();
    return ReadTypedNumber(text, NumberBox{QString(), -most, most, kAnyDecimals}).value;
}

// The boxes of the page and picture panels as the one reader names them: a page loses at most
// 45 % at each edge, and a picture or logo is drawn at 1 % to 999 % of its size.
constexpr int kMostBlankEdge = 45;
// The blank-edge box takes whole numbers from 0 to kMostBlankEdge. Its name is the caption shown
// in its messages.
NumberBox blankEdgeBox()
{
    return NumberBox{QStringLiteral("Blank edge %"), 0, kMostBlankEdge, 0};
}
// The picture and logo boxes take 1 to 999 with up to two decimals. The given name heads the
// reader's message for that box.
NumberBox percentBox(const QString& name)
{
    return NumberBox{name, 1, 999, 2};
}

// A size or edge box's number; an empty or unreadable text reads as the box's default.
double boxNumber(const QComboBox* box, double fallback)
{
    // Empty or unreadable text gives the fallback, so a cleared box reads as its default and never
    // as 0.
    return typedValue(box->currentText()).value_or(fallback);
}

// A font size: above 0, else the box's default.
double boxSize(const QComboBox* box, double fallback)
{
    // A readable size of 0 or below, such as "0" or "-3", also falls back. A font is therefore
    // never built with a size that is not positive.
    const double size = boxNumber(box, fallback);
    return size > 0 ? size : fallback;
}

// Rounds half to even, so "4.5" gives 4 and "5.5" gives 6. Unreadable text gives the rounded
// fallback.
int boxWhole(const QComboBox* box, double fallback)
{
    return int(RoundHalfEven(boxNumber(box, fallback)));
}

// An empty or unreadable hidden position box reads as 0.
int lineWhole(const QLineEdit* box)
{
    return int(RoundHalfEven(typedValue(box->text()).value_or(0)));
}

// The stored settings keep check states as 1 or 0, not as bools.
int checkValue(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

// The on-screen colour of a system colour number: the desktop palette's matching role.
QColor screenColour(quint32 number)
{
    // A number without kSystemColourFlag is a plain colour and goes to PaperColour. With the flag,
    // only the low byte picks a desktop palette role, and any low byte not listed below falls to
    // WindowText.
    if (!(number & kSystemColourFlag))
        return PaperColour(number);
    const QPalette pal = QApplication::palette();
    switch (number & 0xFF) {
    case 0x05: return pal.color(QPalette::Base);
    case 0x08: return pal.color(QPalette::Text);
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x0F: return pal.color(QPalette::Button);
    case 0x10: return pal.color(QPalette::Mid);
    case 0x11: return pal.color(QPalette::PlaceholderText);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x14: return pal.color(QPalette::Light);
    case 0x15: return pal.color(QPalette::Dark);
    default: return pal.color(QPalette::WindowText);
    }
}

// The box accepts up to three digits and also accepts empty text. With decimals, an optional '.',
// ',' or Arabic decimal mark can follow, then up to two digits, so "12,5" passes and "1000" does
// not. The validator is parented to the box, so the box owns it.
void setNumbersOnly(QComboBox* box, bool decimals)
{
    // The desktop's digits and decimal mark too (Arabic-Indic), as the one reader takes them.
    const QString pattern = decimals ? QStringLiteral("\\d{0,3}([.,\\x{066B}]\\d{0,2})?") : QStringLiteral("\\d{0,3}");
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption), box));
}

} // namespace

// Keeps the text as it stands before dropDown is emitted, because its handlers may refill the list
// and put another text in the box. The pick that follows is then compared with what the user saw.
void DropDownCombo::showPopup()
{
    // Before the list is filled: filling may put another text in the box (the blank edge's "5").
    m_textBeforeAction = currentText();
    Q_EMIT dropDown();
    QComboBox::showPopup();
}

// Reports whether the text differs from the kept text, then keeps the current text. A second pick
// of the same entry therefore counts as no change.
bool DropDownCombo::pickChangedText()
{
    const bool changed = currentText() != m_textBeforeAction;
    m_textBeforeAction = currentText();
    return changed;
}

// Keys (arrows, Enter) and the wheel pick an entry without the list.
void DropDownCombo::keyPressEvent(QKeyEvent* event)
{
    // While the list is open the kept text is the one from showPopup, and keys only move in the
    // list. Outside the list, a key picks directly, so the current text becomes the one to compare
    // against.
    if (!view()->isVisible())
        m_textBeforeAction = currentText();
    QComboBox::keyPressEvent(event);
}

// Wheel steps work like keys: with the list closed they pick an entry, so the text before the step
// is kept first.
void DropDownCombo::wheelEvent(QWheelEvent* event)
{
    if (!view()->isVisible())
        m_textBeforeAction = currentText();
    QComboBox::wheelEvent(event);
}

// ---- building the panels ----------------------------------------------------------------------

namespace {

// Editable boxes with NoInsert, so typed text stays in the edit field and is never added to the
// list. The minimum contents length of 3 sizes the box for three characters.
DropDownCombo* combo(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* c = new DropDownCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setEditText(text);
    c->setToolTip(tip);
    c->setMinimumContentsLength(3);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption, const QString& tip = {})
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setToolTip(tip);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    return b;
}

// The object name is optional; most captions are found only through their fields, so they get
// none.
QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, const QString& tip = {})
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setToolTip(tip);
    return o;
}

// Every panel builder adds through this cast, so each frame handed to a builder must already carry
// a QVBoxLayout.
QVBoxLayout* column(QGroupBox* frame)
{
    return static_cast<QVBoxLayout*>(frame->layout());
}

} // namespace

void frmPrint::buildGenerationsPanel(QGroupBox* frame)
{
    // The index of an option is the stored generation choice, not its caption. The option at index
    // 0 reads "3", and index 4 is the individual view, so picking "3" stores 0.
    static const char* const captions[6] = {"3", "4", "5", "1", "0 (Individual)", "2"};
    optGenerations.resize(6);
    for (int i = 0; i < 6; ++i)
        optGenerations[i] = option(frame, QStringLiteral("optGenerations_%1").arg(i), QLatin1String(captions[i]));
    optGenerations[3]->setToolTip(QStringLiteral("Choose the number of generations for your pedigree"));
    // Shown in caption order 0 (Individual), 1, 2, 3, 4, 5, which differs from the index order
    // that GetGenerationNumber returns.
    for (int i : {4, 3, 5, 0, 1, 2})
        column(frame)->addWidget(optGenerations[i]);
    lblGenerationOptions = label(frame,
                                 QStringLiteral("Note:When displaying a five generation pedigree only the animal name "
                                                "(no fields) will appear in the fifth column."),
                                 "lblGenerationOptions");
    lblGenerationOptions->setWordWrap(true);
    column(frame)->addSpacing(8);
    column(frame)->addWidget(lblGenerationOptions);
}

void frmPrint::buildPagePanel(QGroupBox* frame)
{
    // The index is the stored orientation: 0 Portrait, 1 Landscape, 2 Half Page. GetOrientation
    // and Setprintsettings both use these numbers.
    optportrait.resize(3);
    optportrait[0] = option(frame, QStringLiteral("optportrait_0"), QStringLiteral("Portrait"), QStringLiteral("Portrait"));
    optportrait[1] = option(frame, QStringLiteral("optportrait_1"), QStringLiteral("Landscape"), QStringLiteral("Landscape"));
    optportrait[2] = option(frame, QStringLiteral("optportrait_2"), QStringLiteral("Half Page"), QStringLiteral("Portrait"));
    optportrait[1]->setChecked(true);
    for (QRadioButton* o : std::as_const(optportrait))
        column(frame)->addWidget(o);

    auto* margin = new QGroupBox(QStringLiteral("Margin"), frame);
    margin->setObjectName(QStringLiteral("fmeMargin"));
    auto* grid = new QGridLayout(margin);
    // Starts at 5 % and takes whole digits only, as the blank-edge reader allows no decimals.
    cboMargin = combo(margin, "cboMargin", CountText(5), QStringLiteral("Percentage of white space at edge of page"));
    setNumbersOnly(cboMargin, false);
    cboMargin->setFixedWidth(60);
    grid->addWidget(label(margin, QStringLiteral("Blank edge %")), 0, 0);
    grid->addWidget(cboMargin, 0, 1);
    auto* sketch = new QWidget(margin);
    sketch->setObjectName(QStringLiteral("sketchArea"));
    // A square of 43 pixels (645 twips) plus a 2-pixel rim on each side. The white backdrop inside
    // is 43 by 34 pixels and stands for the page.
    sketch->setFixedSize(pixels(645) + 4, pixels(645) + 4);
    picCertBackdrop = new QFrame(sketch);
    picCertBackdrop->setObjectName(QStringLiteral("picCertBackdrop"));
    picCertBackdrop->setFrameShape(QFrame::Box);
    picCertBackdrop->setAutoFillBackground(true);
    SetBackgroundColour(picCertBackdrop, Qt::white);
    picCertBackdrop->setGeometry(2, 2, pixels(645), pixels(510));
    picCertDemo = new QFrame(sketch);
    picCertDemo->setObjectName(QStringLiteral("picCertDemo"));
    picCertDemo->setAutoFillBackground(true);
    QPalette printed = picCertDemo->palette();
    // The demo frame's fill marks the printed area. DisplayMarginPreview later sizes and centres
    // it on the backdrop from the margin.
    printed.setColor(QPalette::Window, QColor(150, 170, 200));
    picCertDemo->setPalette(printed);
    grid->addWidget(sketch, 1, 0, 1, 2, Qt::AlignHCenter);
    column(frame)->addWidget(margin);
}

void frmPrint::buildFontPanel(QGroupBox* frame)
{
    // Pointers to the designer's member fields let one loop build the Title, Subject and Body
    // groups alike and fill the members as it goes.
    struct Group {
        const char* caption;
        DropDownCombo** font;
        const char* fontName;
        DropDownCombo** size;
        const char* sizeName;
        const char* sizeText;
        QCheckBox** bold;
        const char* boldName;
        QCheckBox** italic;
        const char* italicName;
        QPushButton** colour;
        const char* colourName;
        const char* colourTip;
        QLabel** colourLabel;
        const char* labelName;
        const char* labelText;
    };
    // Each hidden colour label starts with a colour text, which is the value controlValues stores;
    // the buttons show a face only once setColourText runs.
    const Group groups[] = {
        {"Title", &cboTitleFont, "cboTitleFont", &cboTitleFontSize, "cboTitleFontSize", "12", &chkTitleBold,
         "chkTitleBold", &chkTitleItalic, "chkTitleItalic", &cmdTitleFontColour, "cmdTitleFontColour",
         "Choose title font color", &lblTitleColour, "lblTitleColour", "&H00000080&"},
        {"Subject", &cboSubjectFont, "cboSubjectFont", &cboSubjectFontSize, "cboSubjectFontSize", "8",
         &chkSubjectBold, "chkSubjectBold", &chkSubjectItalic, "chkSubjectItalic", &cmdSubjectFontColour,
         "cmdSubjectFontColour", "Choose font color for main animal", &lblSubjectColour, "lblSubjectColour",
         "&H00000080&"},
        {"Body", &cboFont, "cboFont", &cboFontSize, "cboFontSize", "8", &chkBodyBold, "chkBodyBold", &chkBodyItalic,
         "chkBodyItalic", &cmdFontColour, "cmdFontColour", "Choose font color for pedigree body", &lblColor,
         "lblColor", "&H80000012&"},
    };
    for (const Group& g : groups) {
        auto* box = new QGroupBox(QLatin1String(g.caption), frame);
        box->setObjectName(QStringLiteral("fme") + QLatin1String(g.caption));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(2);
        grid->setHorizontalSpacing(3);
        *g.font = combo(box, g.fontName, QStringLiteral("Arial"));
        *g.size = combo(box, g.sizeName, QLatin1String(g.sizeText));
        // Only the body size takes decimals. Title and subject sizes are whole, matching
        // controlValues, which rounds them to int.
        setNumbersOnly(*g.size, *g.size == cboFontSize);
        *g.bold = check(box, g.boldName, QStringLiteral("B"));
        *g.italic = check(box, g.italicName, QStringLiteral("I"));
        *g.colour = button(box, g.colourName, QString(), QLatin1String(g.colourTip));
        (*g.colour)->setFixedSize(22, 20);
        *g.colourLabel = label(box, QLatin1String(g.labelText), g.labelName);
        (*g.colourLabel)->hide();
        // Row 0 holds the font name across columns 1 to 5; row 1 holds size, bold, italic and
        // colour. The stretch on column 5 keeps the small controls to the left.
        grid->addWidget(label(box, QStringLiteral("Font:")), 0, 0);
        (*g.size)->setFixedWidth(48);
        grid->addWidget(*g.font, 0, 1, 1, 5);
        grid->addWidget(label(box, QStringLiteral("Size:")), 1, 0);
        grid->addWidget(*g.size, 1, 1);
        grid->addWidget(*g.bold, 1, 2);
        grid->addWidget(*g.italic, 1, 3);
        grid->addWidget(*g.colour, 1, 4);
        grid->setColumnStretch(5, 1);
        column(frame)->addWidget(box);
    }
    auto* highlight = new QHBoxLayout;
    chkChampions = check(frame, "chkChampions", QStringLiteral("Highlight Prefixed"));
    cmdPrefixColour = button(frame, "cmdPrefixColour", QString(), QStringLiteral("Choose font color for animals with prefixes"));
    cmdPrefixColour->setFixedSize(22, 20);
    // Hidden holder for the prefix highlight colour text, read into ChampionColour by
    // controlValues.
    lblPrefixColour = label(frame, QStringLiteral("255"), "lblPrefixColour");
    lblPrefixColour->hide();
    highlight->addWidget(chkChampions, 1);
    highlight->addWidget(cmdPrefixColour);
    column(frame)->addLayout(highlight);

    auto* wrap = new QHBoxLayout;
    sldWrap = new QSlider(Qt::Horizontal, frame);
    sldWrap->setObjectName(QStringLiteral("sldWrap"));
    // The slider's value is the wrap width itself; sldWrap_Change copies it into the display
    // options.
    sldWrap->setRange(0, kWrapWidthMaximum);
    sldWrap->setValue(kDefaultWrapWidth);
    sldWrap->setToolTip(QStringLiteral("Adjust length of lines of text"));
    wrap->addWidget(label(frame, QStringLiteral("Wrap:")));
    wrap->addWidget(sldWrap, 1);
    column(frame)->addLayout(wrap);
}

void frmPrint::buildPicturePanel(QGroupBox* frame)
{
    optPicture.resize(3);
    static const char* const captions[3] = {"Picture", "Logo", "None"};
    auto* options = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optPicture[i] = option(frame, QStringLiteral("optPicture_%1").arg(i), QLatin1String(captions[i]));
        options->addWidget(optPicture[i]);
    }
    optPicture[0]->setChecked(true);
    column(frame)->addLayout(options);
    auto* size = new QHBoxLayout;
    cboPicSize = combo(frame, "cboPicSize", CountText(100), QStringLiteral("Size of picture"));
    setNumbersOnly(cboPicSize, true);
    cboPicSize->setFixedWidth(60);
    size->addWidget(label(frame, QStringLiteral("Picture size %")));
    size->addWidget(cboPicSize);
    column(frame)->addLayout(size);
    chkShadow = check(frame, "chkShadow", QStringLiteral("Picture Shadow"), QStringLiteral("Shadow behind picture"));
    column(frame)->addWidget(chkShadow);
    cmdAddPhoto = button(frame, "cmdAddPhoto", QStringLiteral("Change"));
    // Nothing happens when the composition root has set no picture manager, or when no current
    // animal name is given.
    connect(cmdAddPhoto, &QPushButton::clicked, this, [] {
        // The picture manager sits in records/, above printing: the composition root hands it over.
        const auto& show = mainCommandHooks().showPictureManager;
        if (!show)
            return;
        if (const std::optional<QString> name = CurrentAnimalPresentName())
            show(*name); // said so when the animal was deleted meanwhile
    });
    column(frame)->addWidget(cmdAddPhoto, 0, Qt::AlignLeft);
    QLabel* note = label(frame, QStringLiteral("Note: To add a picture go to the first tab on the main form and right "
                                               "click on the Pedigree picture box at the bottom."));
    note->setWordWrap(true);
    column(frame)->addWidget(note);

    auto* logo = new QGroupBox(QStringLiteral("Logo"), frame);
    logo->setObjectName(QStringLiteral("fmeLogo"));
    auto* logoColumn = new QVBoxLayout(logo);
    imgLogo = new QLabel(logo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setToolTip(QStringLiteral("Logo preview"));
    // A square of 58 pixels, since 864 twips is 57.6 pixels, which rounds to 58.
    imgLogo->setFixedSize(pixels(864), pixels(864));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    txtLogo = new QLineEdit(logo);
    txtLogo->setObjectName(QStringLiteral("txtLogo"));
    // Hidden holder of the logo file name. controlValues stores its text as the layout's logo.
    txtLogo->hide();
    cmdLogo = button(logo, "cmdLogo", QStringLiteral("Change"), QStringLiteral("Choose a new logo"));
    cmddeleteLogo = button(logo, "cmddeleteLogo", QStringLiteral("x"), QStringLiteral("Remove this logo"));
    cmddeleteLogo->setFixedWidth(28);
    cmdLogo->setMinimumWidth(60);
    cboLogoSize = combo(logo, "cboLogoSize", CountText(100), QStringLiteral("Size of logo"));
    setNumbersOnly(cboLogoSize, true);
    cboLogoSize->setFixedWidth(60);
    auto* top = new QHBoxLayout;
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdLogo);
    buttons->addWidget(cmddeleteLogo);
    buttons->addStretch();
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    top->addLayout(buttons);
    top->addStretch();
    auto* logoSize = new QHBoxLayout;
    logoSize->addWidget(label(logo, QStringLiteral("Logo size %")));
    logoSize->addWidget(cboLogoSize);
    logoSize->addStretch();
    logoColumn->addLayout(top);
    logoColumn->addLayout(logoSize);
    column(frame)->addWidget(logo);

    // Hidden holders for the picture position as text. lineWhole reads them back as whole numbers,
    // with 0 for empty text.
    txtpicLeft = new QLineEdit(QStringLiteral("0"), frame);
    txtpicLeft->setObjectName(QStringLiteral("txtpicLeft"));
    txtpicLeft->hide();
    txtPicTop = new QLineEdit(QStringLiteral("0"), frame);
    txtPicTop->setObjectName(QStringLiteral("txtPicTop"));
    txtPicTop->hide();
}

void frmPrint::buildBackgroundPanel(QGroupBox* frame)
{
    cboBackground = combo(frame, "cboBackground", QString(), QStringLiteral("Choose an existing background"));
    // A read-only edit field, so only listed backgrounds can be chosen and no name can be typed.
    cboBackground->lineEdit()->setReadOnly(true);
    column(frame)->addWidget(cboBackground);
    cmdChangeBk = button(frame, "cmdChangeBk", QStringLiteral("Add Background"), QStringLiteral("Choose a new background"));
    column(frame)->addWidget(cmdChangeBk);

    auto* browse = new QGroupBox(QStringLiteral("Browse"), frame);
    browse->setObjectName(QStringLiteral("fmeBrowse"));
    auto* row = new QGridLayout(browse);
    const QString tip = QStringLiteral("Click this button repeatedly to preview all your backgrounds");
    cmdBrowsePrevious = button(browse, "cmdBrowsePrevious", QStringLiteral("<<"), tip);
    cmdBrowseNext = button(browse, "cmdBrowseNext", QStringLiteral(">>"), tip);
    lblBackgroundText = label(browse, QString(), "lblBackgroundText");
    lblBackgroundText->setWordWrap(true);
    row->addWidget(cmdBrowsePrevious, 0, 0);
    row->addWidget(cmdBrowseNext, 0, 1);
    row->addWidget(lblBackgroundText, 1, 0, 1, 2);
    column(frame)->addWidget(browse);

    auto* connectors = new QGroupBox(QStringLiteral("Connectors"), frame);
    connectors->setObjectName(QStringLiteral("fmeConnectors"));
    auto* list = new QVBoxLayout(connectors);
    cboBracket = combo(connectors, "cboBracket", QStringLiteral("Basic"),
                       QStringLiteral("Choose a style of bracket to connect your pedigree generations"));
    cboBracket->lineEdit()->setReadOnly(true);
    list->addWidget(cboBracket);
    column(frame)->addWidget(connectors);
    chkAddBorder = check(frame, "chkAddBorder", QStringLiteral("Add Border"));
    column(frame)->addWidget(chkAddBorder);
}

void frmPrint::buildFieldsPanel(QGroupBox* frame)
{
    QLabel* instruction = label(frame, QStringLiteral("Show or hide information on your pedigree by checking and "
                                                      "unchecking the boxes below."));
    instruction->setWordWrap(true);
    column(frame)->addWidget(instruction);

    auto* gridHost = new QWidget(frame);
    gridHost->setObjectName(QStringLiteral("fieldGrid"));
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    grid->addWidget(label(gridHost, QStringLiteral("Gen:")), 0, 0);
    // The header row numbers the generation columns 0 to kPrintColumnCount - 1; grid column 0
    // holds the row captions.
    for (int c = 0; c < kPrintColumnCount; ++c)
        grid->addWidget(label(gridHost, CountText(c)), 0, c + 1, Qt::AlignHCenter);

    // Box i belongs to field row i / kPrintColumnCount and generation column i % kPrintColumnCount
    // for the field rows. Indices past the field rows hold the extra options placed further down.
    // loadFieldFrame and cmdSelect count on this order.
    chkPrint.resize(kPrintOptionCount);
    for (int i = 0; i < kPrintOptionCount; ++i) {
        chkPrint[i] = new QCheckBox(gridHost);
        chkPrint[i]->setObjectName(QStringLiteral("chkPrint_%1").arg(i));
    }
    lblColourField = label(gridHost, QStringLiteral("Colour:"), "lblColourField");
    for (int field = 0; field < kPrintFieldCount; ++field) {
        QLabel* caption = nullptr;
        if (field == 0)
            caption = label(gridHost, QStringLiteral("Breed:"));
        else if (field == 1)
            caption = lblColourField;
        else if (field == 2)
            caption = label(gridHost, QStringLiteral("Reg/Tag:"));
        else {
            // Field 3 is custom field 1, so lblCustField is filled from index 1 upward, and its
            // index matches the custom number that loadFieldFrame uses.
            const int n = field - 2;
            caption = label(gridHost, QStringLiteral("Custom %1:").arg(n),
                            qPrintable(QStringLiteral("lblCustField_%1").arg(n)));
            caption->hide();
            lblCustField[size_t(n)] = caption;
        }
        grid->addWidget(caption, field + 1, 0);
        for (int c = 0; c < kPrintColumnCount; ++c) {
            QCheckBox* box = chkPrint[field * kPrintColumnCount + c];
            // Only Breed, Colour and Reg/Tag rows show at first. A custom row's caption and boxes
            // appear once loadFieldFrame finds a name for it.
            box->setVisible(field < 3);
            grid->addWidget(box, field + 1, c + 1, Qt::AlignHCenter);
        }
    }
    QLabel* hideTitles = label(gridHost, QStringLiteral("Hide Field Titles:"));
    hideTitles->setWordWrap(true);
    grid->addWidget(hideTitles, kPrintFieldCount + 1, 0, 1, 4);
    // The two one-line options sit in grid columns 4 and 5, under generation columns 3 and 4, on
    // the row after the last field.
    grid->addWidget(chkPrint[kOneLineColumn3Option], kPrintFieldCount + 1, 4, Qt::AlignHCenter);
    grid->addWidget(chkPrint[kOneLineColumn4Option], kPrintFieldCount + 1, 5, Qt::AlignHCenter);
    grid->setColumnStretch(0, 1);
    column(frame)->addWidget(gridHost);

    auto* order = new QHBoxLayout;
    // Starts from kDefaultFieldOrder. Changes to it go through txtFieldOrder_Change and
    // CheckFieldOrderText.
    txtFieldOrder = new QLineEdit(kDefaultFieldOrder, frame);
    txtFieldOrder->setObjectName(QStringLiteral("txtFieldOrder"));
    order->addWidget(label(frame, QStringLiteral("Field Order:")));
    order->addWidget(txtFieldOrder, 1);
    column(frame)->addLayout(order);

    auto* buttons = new QHBoxLayout;
    cmdSelectAll = button(frame, "cmdSelectAll", QStringLiteral("All"), QStringLiteral("Show all available pedigree information"));
    cmdSelectNone = button(frame, "cmdSelectNone", QStringLiteral("Clear"), QStringLiteral("Hide all pedigree information"));
    buttons->addWidget(cmdSelectAll);
    buttons->addWidget(cmdSelectNone);
    column(frame)->addLayout(buttons);
    chkShowNotes = check(frame, "chkShowNotes", QStringLiteral("Show Notes"),
                         QStringLiteral("Display the contents of this animal's notes field"));
    column(frame)->addWidget(chkShowNotes);
}

void frmPrint::connectPanels()
{
    // Each box passes its own index, but the handler refreshes from all boxes and ignores toggles
    // made while NoUpdate is set.
    for (int i = 0; i < kPrintOptionCount; ++i)
        connect(chkPrint[i], &QCheckBox::toggled, this, [this, i] { chkPrint_Click(i); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelect(1); });
    connect(cmdSelectNone, &QPushButton::clicked, this, [this] { cmdSelect(0); });
    connect(txtFieldOrder, &QLineEdit::textChanged, this, [this] { txtFieldOrder_Change(); });
    connect(chkShowNotes, &QCheckBox::toggled, this, [this] { chkShowNotes_Click(); });
    connect(sldWrap, &QSlider::valueChanged, this, [this] { sldWrap_Change(); });
    connectOptionPanels();

    // What the user changes on the panels is a change of the layout; what code sets is not, so
    // only user-only signals count, and only when a value then differs from the one shown before.
    // The buttons that open a dialog count only once something else is chosen in it (their
    // handlers); Change shows the animal's pictures, which the layout does not hold.
    const QList<QAbstractButton*> dialogButtons{cmdTitleFontColour, cmdSubjectFontColour, cmdFontColour,
                                                cmdPrefixColour,    cmdLogo,              cmdChangeBk,
                                                cmdAddPhoto};
    // A button's work may leave every value as it was (All with every box ticked, no logo removed).
    const auto valuesWhenPressed = std::make_shared<PrintSettings>();
    // Panel 0 is left out of this marking. Each other panel's buttons and combo boxes are found by
    // walking its children, so controls added to a panel later are covered as well.
    for (int i = 1; i < kPanelCount; ++i) {
        QGroupBox* frame = fmePrintOption[size_t(i)];
        for (QAbstractButton* b : frame->findChildren<QAbstractButton*>()) {
            if (dialogButtons.contains(b))
                continue;
            if (!b->isCheckable()) {
                // All plain buttons share one snapshot: pressed saves the values and clicked
                // compares against them. A click whose work leaves every value equal therefore
                // marks nothing.
                connect(b, &QAbstractButton::pressed, this, [this, valuesWhenPressed] { *valuesWhenPressed = controlValues(); });
                connect(b, &QAbstractButton::clicked, this, [this, valuesWhenPressed] {
                    if (controlValues() != *valuesWhenPressed)
                        changedTemplate = true;
                });
                continue;
            }
            // An option already chosen, clicked again, stays as it was: no change.
            connect(b, &QAbstractButton::pressed, this, [b] { b->setProperty("checkedWhenPressed", b->isChecked()); });
            connect(b, &QAbstractButton::clicked, this, [this, b](bool checked) {
                if (checked != b->property("checkedWhenPressed").toBool())
                    changedTemplate = true;
            });
        }
        // The entry already shown, picked again, is no change.
        for (DropDownCombo* c : frame->findChildren<DropDownCombo*>()) {
            // activated comes only from user picks. pickChangedText compares against the text kept
            // before the list opened or the key was pressed.
            connect(c, &QComboBox::activated, this, [this, c] {
                if (c->pickChangedText())
                    changedTemplate = true;
            });
            // Typing into the combo's edit field is checked in the same way as the field order
            // box.
            markTypedChanges(c->lineEdit());
        }
    }
    markTypedChanges(txtFieldOrder);
    // End at the end, PageUp at the top: the action leaves the value. When the signal comes, the
    // value is still the one before the action.
    connect(sldWrap, &QSlider::actionTriggered, this, [this] {
        // The signal arrives before the value moves, so sliderPosition already holds the target.
        // End pressed at the end gives equal values and marks nothing.
        if (sldWrap->sliderPosition() != sldWrap->value())
            changedTemplate = true;
    });
}

void frmPrint::markTypedChanges(QLineEdit* box)
{
    // A character typed over itself leaves the text. textEdited comes before textChanged, so the
    // text kept at each change is the one before the edit.
    box->setProperty("textBeforeEdit", box->text());
    // The handler for textChanged runs after the one for textEdited on each user edit. textEdited
    // therefore still sees the text before the edit, while code-made changes only update the kept
    // text.
    connect(box, &QLineEdit::textChanged, this, [box](const QString& text) { box->setProperty("textBeforeEdit", text); });
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
        if (text != box->property("textBeforeEdit").toString())
            changedTemplate = true;
    });
}

// ---- controls and layout record ---------------------------------------------------------------

void frmPrint::setColourText(QLabel* label, QPushButton* button, const QString& colour)
{
    // The label takes the text even when it cannot be read. The throw then leaves the button's
    // face and colourNumber as they were, and Setprintsettings logs it as a failed step.
    label->setText(colour);
    const std::optional<quint32> number = ColourNumber(colour);
    if (!number)
        throw StepError("Type mismatch");
    const QColor face = screenColour(*number);
    // The parsed number is kept on the button alongside the face drawn from screenColour.
    button->setProperty("colourNumber", QVariant::fromValue(*number));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(dark); }")
                              .arg(face.name()));
}

void frmPrint::showLogoPreview(const QString& name, int twips)
{
    // Cleared first, so a missing or unreadable file leaves an empty preview instead of the
    // previous logo.
    imgLogo->clear();
    const QString file = ImagesFolderFile(name);
    // For example, the 855 twips passed by Setprintsettings gives a 57-pixel square. An empty file
    // name skips loading and leaves the preview blank.
    const int side = pixels(twips);
    const QImage logo = file.isEmpty() ? QImage() : ShowPictureAt(file, QSize(side, side)).image;
    if (!logo.isNull())
        imgLogo->setPixmap(QPixmap::fromImage(logo));
    imgLogo->show();
}

PrintSettings frmPrint::controlValues() const
{
    // Builds a full record from the controls alone, using each box's default where its text cannot
    // be read. The hidden labels supply the colour texts and txtLogo supplies the logo name.
    PrintSettings s;
    s.Orientation = GetOrientation();
    s.Margin = boxWhole(cboMargin, 5);
    s.fontSize = boxSize(cboFontSize, 8);
    s.FontName = cboFont->currentText();
    s.FontColour = lblColor->text();
    s.FontBold = checkValue(chkBodyBold);
    s.FontItalic = checkValue(chkBodyItalic);
    s.highlightChampions = checkValue(chkChampions);
    s.ChampionColour = lblPrefixColour->text();
    s.computeWrapLength();
    // Title and subject sizes are whole numbers in the record, so a typed 11.5 is stored as 12.
    // The subject's fallback is 10 even though its box starts at 8.
    s.titlefontSize = int(RoundHalfEven(boxSize(cboTitleFontSize, 12)));
    s.TitleFontName = cboTitleFont->currentText();
    s.TitleFontColour = lblTitleColour->text();
    s.titleFontBold = checkValue(chkTitleBold);
    s.titlefontitalic = checkValue(chkTitleItalic);
    s.subjectfontSize = int(RoundHalfEven(boxSize(cboSubjectFontSize, 10)));
    s.subjectFontName = cboSubjectFont->currentText();
    s.subjectFontColour = lblSubjectColour->text();
    s.subjectFontBold = checkValue(chkSubjectBold);
    s.subjectfontitalic = checkValue(chkSubjectItalic);
    s.showBorder = checkValue(chkAddBorder);
    s.whichgraphic = GetPictureOption();
    s.logo = txtLogo->text();
    s.logoSize = boxNumber(cboLogoSize, 100);
    s.showShadow = checkValue(chkShadow);
    s.picsize = boxNumber(cboPicSize, 100);
    s.LineColour = cboBracket->currentText();
    s.picLeft = lineWhole(txtpicLeft);
    s.picTop = lineWhole(txtPicTop);
    s.background = cboBackground->currentText();
    s.generationChoice = GetGenerationNumber();
    // Field choices come from the display options, not from the check boxes. UpdateFieldSettings
    // must have copied the boxes there for a tick to reach the record.
    s.FieldChoices = displayOptions().fieldChoices();
    s.fieldOrder = txtFieldOrder->text();
    s.name = lblname->text();
    return s;
}

void frmPrint::AsignPrintValues()
{
    // Replaces the shared current settings with a new record. fontSizeAccepted and numberAccepted
    // read this record as the values the preview was last drawn with.
    app().currentPrintSettings = std::make_shared<PrintSettings>(controlValues());
}

void frmPrint::Setprintsettings(const PrintSettings& v, int intShowNotes)
{
    // Each control is set on its own. A throw from one step is logged with its message and the
    // next step still runs, so one bad value does not stop the rest of the layout loading.
    const auto step = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& e) {
            WriteErrorLog(QStringLiteral("Set Print Settings Error") + QStringLiteral("  ") + QString::fromUtf8(e.what()));
        }
    };
    // An orientation, picture or generation number outside the options' range is logged as a
    // failed step, and the option already chosen stays.
    const auto choose = [](const QVector<QRadioButton*>& options, int index) {
        if (index < 0 || index >= options.size())
            throw StepError("Subscript out of range");
        options[index]->setChecked(true);
    };
    const auto tick = [](QCheckBox* box, int value) { box->setChecked(value != 0); };

    // Set while the controls are filled, so handlers that test NoUpdate skip their preview refresh
    // for each of the many changes.
    NoUpdate = true;
    step([&] { choose(optportrait, v.Orientation); });
    step([&] { cboMargin->setEditText(numberText(v.Margin)); });
    step([&] { cboFontSize->setEditText(numberText(v.fontSize)); });
    step([&] { cboFont->setEditText(v.FontName); });
    step([&] { setColourText(lblColor, cmdFontColour, v.FontColour); });
    step([&] { tick(chkBodyBold, v.FontBold); });
    step([&] { tick(chkBodyItalic, v.FontItalic); });
    step([&] { tick(chkChampions, v.highlightChampions); });
    step([&] { setColourText(lblPrefixColour, cmdPrefixColour, v.ChampionColour); });
    step([&] { cboTitleFontSize->setEditText(numberText(v.titlefontSize)); });
    step([&] { cboTitleFont->setEditText(v.TitleFontName); });
    step([&] { setColourText(lblTitleColour, cmdTitleFontColour, v.TitleFontColour); });
    step([&] { tick(chkTitleBold, v.titleFontBold); });
    step([&] { tick(chkTitleItalic, v.titlefontitalic); });
    step([&] { cboSubjectFontSize->setEditText(numberText(v.subjectfontSize)); });
    step([&] { cboSubjectFont->setEditText(v.subjectFontName); });
    step([&] { setColourText(lblSubjectColour, cmdSubjectFontColour, v.subjectFontColour); });
    step([&] { tick(chkSubjectBold, v.subjectFontBold); });
    step([&] { tick(chkSubjectItalic, v.subjectfontitalic); });
    step([&] { tick(chkAddBorder, v.showBorder); });
    step([&] { choose(optPicture, v.whichgraphic); });
    step([&] { tick(chkShadow, v.showShadow); });
    step([&] { cboPicSize->setEditText(numberText(v.picsize)); });
    step([&] { txtpicLeft->setText(numberText(v.picLeft)); });
    step([&] { txtPicTop->setText(numberText(v.picTop)); });
    step([&] { cboBracket->setEditText(v.LineColour); });
    step([&] { cboBackground->setEditText(v.background); });
    step([&] {
        txtLogo->setText(v.logo);
        showLogoPreview(v.logo, 855);
    });
    step([&] { cboLogoSize->setEditText(numberText(v.logoSize)); });
    step([&] { choose(optGenerations, v.generationChoice); });
    step([&] { chkShowNotes->setChecked(intShowNotes != 0); });
    NoUpdate = false;
    // A reference into the live display options: each readable digit is written straight in, so
    // the preview uses the layout's field choices.
    std::array<int, kPrintOptionCount>& options = displayOptions().printOptions;
    for (int i = 0; i < kPrintOptionCount; ++i) {
        step([&] {
            // Each character of FieldChoices is one option. For example, "10" sets options 0 and 1
            // to 1 and 0. A string shorter than kPrintOptionCount logs one failed step for each
            // missing option and leaves those options as they were.
            if (i >= v.FieldChoices.size() || !v.FieldChoices.at(i).isDigit())
                throw StepError("Invalid procedure call or argument");
            options[size_t(i)] = v.FieldChoices.at(i).digitValue();
        });
    }
    step([&] { lblObjectPositions->setText(v.objectPositions); });
    step([&] { txtFieldOrder->setText(v.fieldOrder); });
    NoUpdate = false;
    // A control already showing the value raises no change: the options follow the panels here.
    keepPanelOptions();
}

bool frmPrint::fontSizeAccepted(QComboBox* box)
{
    // Any readable size above 0 is accepted, decimals included.
    const std::optional<double> size = typedValue(box->currentText());
    if (size && *size > 0)
        return true;
    MsgBox(QStringLiteral("The font size must be a number greater than 0."), Prompt::Buttons::Ok,
           Prompt::Icon::Exclamation, QStringLiteral("Font Size"));
    // The size the preview was drawn with comes back.
    const PrintSettings& last = *app().currentPrintSettings;
    // The box's identity picks which stored size to put back, and the body size box is the
    // fallback case.
    const double previous = box == cboTitleFontSize     ? last.titlefontSize
                            : box == cboSubjectFontSize ? last.subjectfontSize
                                                        : last.fontSize;
    box->setEditText(numberText(previous));
    return false;
}

NumberBox frmPrint::numberBoxOf(const QComboBox* box) const
{
    // The margin box uses the blank-edge rules. Any other box uses the percent rules, named for
    // the logo when it is cboLogoSize and for the picture otherwise.
    if (box == cboMargin)
        return blankEdgeBox();
    return percentBox(box == cboLogoSize ? QStringLiteral("Logo size %") : QStringLiteral("Picture size %"));
}

bool frmPrint::numberAccepted(QComboBox* box)
{
    const NumberBox kind = numberBoxOf(box);
    const TypedNumber typed = ReadTypedNumber(box->currentText(), kind);
    // Empty text passes as well, because boxNumber then reads the box's default.
    if (typed.value || typed.empty)
        return true;
    MsgBox(typed.problem, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, kind.name);
    // The value the preview was drawn with comes back.
    const PrintSettings& last = *app().currentPrintSettings;
    box->setEditText(numberText(box == cboMargin ? last.Margin : box == cboLogoSize ? last.logoSize : last.picsize));
    // Focus and selection return to the box, so the user can type over the restored value straight
    // away.
    box->setFocus(Qt::OtherFocusReason);
    box->lineEdit()->selectAll();
    return false;
}

bool frmPrint::numberBoxesAccepted()
{
    // Checks stop at the first rejected box, so at most one message is shown per call.
    for (QComboBox* box : {cboMargin, cboPicSize, cboLogoSize}) {
        if (!numberAccepted(box))
            return false;
    }
    return true;
}

DisplayOptions frmPrint::panelOptions() const
{
    // A copy of the current display options, with field order, notes and wrap width taken from
    // their controls.
    DisplayOptions options = displayOptions();
    options.fieldOrder = txtFieldOrder->text();
    options.showNotes = chkShowNotes->isChecked();
    options.wrapWidth = sldWrap->value();
    return options;
}

void frmPrint::keepPanelOptions()
{
    displayOptions() = panelOptions();
}

void frmPrint::GetCustomDetails(const QString& recordName)
{
    try {
        // With no database, or one that is not open, the designer keeps its values and nothing is
        // reported.
        Database* db = app().dbMain.get();
        if (!db || !db->isOpen())
            return;
        const QList<QSqlRecord> rows = db->query(
            QStringLiteral("SELECT * FROM print WHERE name = ? ORDER BY id LIMIT 1"), {EncodeQuote(recordName)});
        if (rows.isEmpty())
            return;
        const QSqlRecord& row = rows.first();
        // Older files may leave these Null; any other Null leaves the designer as it is.
        static const QStringList withDefaults{QStringLiteral("background"), QStringLiteral("logo"),
                                              QStringLiteral("logoSize"), QStringLiteral("highlightChampions"),
                                              QStringLiteral("championColour"), QStringLiteral("fieldOrder"),
                                              QStringLiteral("objectPositions"), QStringLiteral("name"),
                                              QStringLiteral("id")};
        // One Null in any column outside the list stops the load completely, so a partial record
        // never reaches the controls.
        for (int i = 0; i < row.count(); ++i)
            if (row.isNull(i) && !withDefaults.contains(row.fieldName(i), Qt::CaseInsensitive))
                return;
        PrintSettings s = PrintSettings::fromRecord(row);
        // Body font and logo sizes are rounded half to even before display, so 8.5 shows as 8.
        s.fontSize = RoundHalfEven(s.fontSize);
        s.logoSize = RoundHalfEven(s.logoSize);
        // Show Notes is always unticked by a load from the database.
        Setprintsettings(s, 0);
    } catch (const AppError&) {
        // The designer keeps its values.
    }
}

int frmPrint::GetOrientation() const
{
    // Landscape (1) is returned whenever neither Portrait nor Half Page is checked.
    if (optportrait[0]->isChecked())
        return 0;
    if (optportrait[2]->isChecked())
        return 2;
    return 1;
}

int frmPrint::GetPictureOption() const
{
    // The index of the first checked option, or 0 if none is checked.
    for (int i = 0; i < optPicture.size(); ++i)
        if (optPicture[i]->isChecked())
            return i;
    return 0;
}

int frmPrint::GetGenerationNumber() const
{
    for (int i = 0; i < optGenerations.size(); ++i)
        if (optGenerations[i]->isChecked())
            return i;
    return 0;
}

double frmPrint::GetMargin()
{
    // The page scale comes from the whole-number margin passed as text. The margin sketch is
    // redrawn on each call.
    const double scale = PageScaleForMargin(QString::number(boxWhole(cboMargin, 5)));
    DisplayMarginPreview();
    return scale;
}

QString frmPrint::GetBracketStyle(const QString& cboBracketChoice) const
{
    // Backslashes become slashes, so only the last path part is kept. "a\\b\\Basic" gives "Basic"
    // and the path appDataFolder + "Connectors/Basic.svg". An empty name, "." or ".." gives an
    // empty string.
    const QString name = QFileInfo(QString(cboBracketChoice).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return app().appDataFolder + QStringLiteral("Connectors/") + name + QStringLiteral(".svg");
}

void frmPrint::DisplayMarginPreview()
{
    const int m = boxWhole(cboMargin, 5);
    // The printed share is what is left after the margin on both sides. For a margin of 5 this is
    // 0.9, so the 43 by 34 backdrop gives a 39 by 31 demo placed at 4,4. A margin of 50 or more
    // gives 0 and hides the demo.
    const double share = std::max(0, 100 - 2 * m) / 100.0;
    const QRect paper = picCertBackdrop->geometry();
    const int w = int(RoundHalfEven(paper.width() * share));
    const int h = int(RoundHalfEven(paper.height() * share));
    picCertDemo->setGeometry(paper.left() + paper.width() / 2 - w / 2, paper.top() + paper.height() / 2 - h / 2, w, h);
}

// ---- Fields panel ------------------------------------------------------------------------------

void frmPrint::loadFieldFrame()
{
    // The colour caption uses the local word for colour, so it follows the user's language.
    lblColourField->setText(LocalWord(QStringLiteral("Colour")) + QLatin1Char(':'));
    const User* user = app().currentUser.get();
    // Only custom names 1 to 6 are looked at. With no current user, no custom row is shown.
    for (int n = 1; n <= 6 && user; ++n) {
        const QString name = DecodeQuote(user->customName(n));
        // A name shorter than two characters leaves its row hidden.
        if (name.size() < 2)
            continue;
        QLabel* caption = lblCustField[size_t(n)];
        // A long name is shortened on the panel; its tool tip gives it whole.
        caption->setText(caption->fontMetrics().elidedText(name + QLatin1Char(':'), Qt::ElideRight, kCustomCaptionWidth));
        caption->setToolTip(name);
        caption->show();
        // For custom field n the row is n + 2, and the loop shows that row's boxes, (n + 2) * 5 to
        // (n + 2) * 5 + 4.
        for (int i = (n + 2) * 5; i <= (n + 2) * 5 + 4; ++i)
            chkPrint[i]->show();
    }
    // Setting the boxes toggles them. With NoUpdate set, chkPrint_Click does nothing for each
    // toggle.
    NoUpdate = true;
    const DisplayOptions& options = displayOptions();
    for (int i = 0; i < kPrintOptionCount; ++i)
        chkPrint[i]->setChecked(options.printOptions[size_t(i)] == 1);
    NoUpdate = false;
}

void frmPrint::UpdateFieldSettings()
{
    // Writes 1 or 0 for every box, the extra options past the field rows included.
    std::array<int, kPrintOptionCount>& options = displayOptions().printOptions;
    for (int i = 0; i < kPrintOptionCount; ++i)
        options[size_t(i)] = chkPrint[i]->isChecked() ? 1 : 0;
}

void frmPrint::checkFieldCount()
{
    // The count is checked against the boxes as shown, not against the stored options, and the
    // orientation is passed along.
    std::array<int, kPrintOptionCount> boxes{};
    for (int i = 0; i < kPrintOptionCount; ++i)
        boxes[size_t(i)] = chkPrint[i]->isChecked() ? 1 : 0;
    ::checkFieldCount(boxes, GetOrientation());
}

void frmPrint::chkPrint_Click(int)
{
    // Toggles made by code under NoUpdate neither end position mode nor redraw.
    if (NoUpdate)
        return;
    // Position mode ends before the options are stored and the preview is drawn again.
    endPositionMode();
    UpdateFieldSettings();
    RefreshPreview();
}

void frmPrint::cmdSelect(int value)
{
    NoUpdate = true;
    // Only the field-row boxes change; the extra options after them keep their state. NoUpdate
    // holds back per-box refreshes, so the preview is drawn once.
    for (int i = 0; i < kPrintFieldCount * kPrintColumnCount; ++i)
        chkPrint[i]->setChecked(value == 1);
    NoUpdate = false;
    UpdateFieldSettings();
    RefreshPreview();
}

void frmPrint::txtFieldOrder_Change()
{
    // The text is stored before the check, so even text the check rejects is in the display
    // options until it is replaced.
    displayOptions().fieldOrder = txtFieldOrder->text();
    const FieldOrderCheck checked = CheckFieldOrderText(txtFieldOrder->text());
    if (!checked.refresh) {
        if (checked.text != txtFieldOrder->text())
            txtFieldOrder->setText(checked.text); // runs this check again on the shortened text
        return;
    }
    // Under NoUpdate the new order is stored without drawing.
    if (!NoUpdate)
        RefreshPreview();
}

void frmPrint::chkShowNotes_Click()
{
    // The flag is stored even under NoUpdate; only the refresh is held back.
    displayOptions().showNotes = chkShowNotes->isChecked();
    if (NoUpdate)
        return;
    UpdateFieldSettings();
    RefreshPreview();
}

void frmPrint::sldWrap_Change()
{
    // The new width goes into the display options, and AsignPrintValues rebuilds the current
    // settings before the preview is drawn.
    displayOptions().wrapWidth = sldWrap->value();
    endPositionMode();
    AsignPrintValues();
    RefreshPreview();
}

// ---- reset state -------------------------------------------------------------------------------

void frmPrint::resetForm()
{
    // LoadHiddenForms runs with NoUpdate set. Setprintsettings then fills every control from
    // ResetLayout, with Show Notes unticked.
    NoUpdate = true;
    LoadHiddenForms();
    Setprintsettings(ResetLayout(), 0);
    // The reset layout's object positions are cleared from the label as well.
    lblObjectPositions->clear();
    for (QPushButton* b : {cmdFontColour, cmdSubjectFontColour, cmdTitleFontColour}) {
        // A throwaway label takes the colour text, so the hidden colour labels keep the texts
        // loaded from the reset layout while the three buttons get this face.
        QLabel scratch;
        setColourText(&scratch, b, QStringLiteral("&H8000000F"));
    }
    // Sets the slider back to the default width and copies it into the display options.
    sldWrap->setValue(kDefaultWrapWidth);
    displayOptions().wrapWidth = sldWrap->value();
    cboBracket->setEditText(QStringLiteral("Straight Space"));
    resizeCanvas();
    // Zoom returns to 1 after the canvas is resized; the margin sketch is redrawn to match the
    // reset margin.
    m_zoomFactor = 1.0;
    DisplayMarginPreview();
    // The print options are reset before loadFieldFrame ticks the field boxes from them.
    ResetPrintOptions();
    loadFieldFrame();
    NoUpdate = false;
}
