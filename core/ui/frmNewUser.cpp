/*
 * Builds and runs a five-page setup wizard for the open data file: an introduction, personal
 * details, animal details, twelve custom field names and a save page, all stacked in one cell of a
 * fixed-size window with only one shown at a time. Each page's Next button hides every page and
 * shows the following one, while the help panels on three pages change as the mouse enters a box
 * or a list gets the focus or drops down. load fills the lists, copies the current user's settings
 * into the boxes through setBoxValues and keeps a snapshot in m_loaded; boxValues reads the boxes
 * back. Saving checks the day counts, fills defaults and writes to the file name kept by load, and
 * closing the window or leaving the herd asks to save when the boxes differ from the snapshot.
 * m_filling keeps the country warning quiet while the code itself fills the boxes.
 */
#include "core/ui/frmNewUser.h"

#include "core/ui/Colours.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SpeciesPresets.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/UserSettings.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WidgetPrompt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kWizardTitle = QStringLiteral("Program Setup Wizard");
const QString kSaveSettingsQuestion =
    QStringLiteral("Do you want to save your settings before closing the Program Setup Wizard?");

// "Page 1 of 4" in the desktop's digits; index counts from 0.
QString pageText(int index)
{
    // The count of 4 covers the pages after the introduction, which shows no page number:
    // cmdNext_Click(0) opens the personal page with pageText(0), "Page 1 of 4", and the save page
    // shows "Page 4 of 4".
    return QStringLiteral("Page ") + CountText(index + 1) + QStringLiteral(" of ") + CountText(4);
}

const QString kCrLf = QStringLiteral("\r\n");
// Introduction, personal, animal, custom field and save pages; the save page alone has no Next
// button, so cmdNext holds kPages - 1 = 4 buttons.
constexpr int kPages = 5;

// Labels break lines with LF; the texts are written with CR LF.
QString shown(QString text)
{
    // For example "a\r\nb" becomes "a\nb"; a lone CR or LF is left as it is.
    return text.replace(kCrLf, QStringLiteral("\n"));
}

QString arrayName(const QString& name, int index)
{
    // Gives widgets of a repeated kind names in the form of a control array, e.g. ("cmdNext", 2)
    // gives "cmdNext(2)".
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// The picture at the side of every page: a green band with paw prints.
QPixmap sidePicture()
{
    // Painted on the first call only; every later call returns the cached pixmap, so all five
    // pages share one drawing.
    static QPixmap picture;
    if (!picture.isNull())
        return picture;
    QPixmap pm(120, 360);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, pm.height());
    band.setColorAt(0, QColor(0x2f, 0x5d, 0x3a));
    band.setColorAt(1, QColor(0x9c, 0xc5, 0x8f));
    p.fillRect(pm.rect(), band);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    // Each print is one pad ellipse with four smaller toe ellipses placed above it at fixed
    // offsets from its centre.
    const QPointF paws[] = {{38, 60}, {78, 120}, {40, 185}, {80, 250}};
    for (const QPointF& c : paws) {
        p.drawEllipse(c, 13, 11);
        p.drawEllipse(c + QPointF(-14, -16), 5, 6);
        p.drawEllipse(c + QPointF(-5, -22), 5, 6);
        p.drawEllipse(c + QPointF(6, -22), 5, 6);
        p.drawEllipse(c + QPointF(15, -16), 5, 6);
    }
    QFont f = p.font();
    f.setPointSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, pm.height() - 50, pm.width(), 30), Qt::AlignCenter, QStringLiteral("Brevalon"));
    p.end();
    picture = pm;
    return picture;
}

void makeRed(QLabel* label)
{
    SetTextColour(label, Qt::red);
}

QLabel* newLabel(const QString& name, const QString& text, QWidget* parent, bool red = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text, so a caption or help text is never taken as rich text, whatever characters it
    // holds.
    label->setTextFormat(Qt::PlainText);
    if (red)
        makeRed(label);
    return label;
}

QLineEdit* newBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

SetupComboBox* newCombo(const QString& name, QWidget* parent)
{
    auto* box = new SetupComboBox(parent);
    box->setObjectName(name);
    // Editable so a species or weight measure of one's own can be typed; NoInsert keeps what is
    // typed out of the list itself.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(15);
    return box;
}

QLineEdit* newDayBox(const QString& name, QWidget* parent)
{
    QLineEdit* box = newBox(name, parent);
    box->setMaximumWidth(60);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// The help title and text of a page, in a panel at its right.
QFrame* helpPanel(QWidget* parent, QLabel*& title, const QString& titleName, QLabel*& text, const QString& textName)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    // The fixed width keeps the page's layout steady as help texts of different lengths replace
    // one another.
    panel->setFixedWidth(230);
    SetBackgroundColour(panel, QColor(0xfb, 0xf8, 0xe8));
    // title and text are reference parameters: the caller's label pointers are set here, which is
    // how the build functions get lblPersonalHelpTitle and the other help labels.
    title = newLabel(titleName, QString(), panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    text = newLabel(textName, QString(), panel);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(title);
    // Stretch factor 1 gives the text label the panel's spare height, so a long help text grows
    // down from the top.
    layout->addWidget(text, 1);
    return panel;
}

// Shows the text in an editable list box; an entry of the list when one has exactly that text.
void setComboText(QComboBox* box, const QString& text)
{
    // findText gives -1 when no entry matches, and setCurrentIndex(-1) clears the selection;
    // setEditText comes second because changing the index rewrites the edit text, so the reverse
    // order would lose a text that is not in the list. Example: "Rabbits" with no such entry
    // selects nothing yet shows "Rabbits".
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

void setYellow(QWidget* box)
{
    SetBoxBackground(box, Qt::yellow);
}

} // namespace

void SetupComboBox::showPopup()
{
    // The signal goes out before the list opens, so the help panel already shows the list's help
    // as its entries appear.
    Q_EMIT droppedDown();
    QComboBox::showPopup();
}

void SetupComboBox::focusInEvent(QFocusEvent* event)
{
    // Base handling first, so the box already has the focus when gotFocus is handled.
    QComboBox::focusInEvent(event);
    Q_EMIT gotFocus();
}

frmNewUser::frmNewUser()
{
    setObjectName(QStringLiteral("frmNewUser"));
    KeepAcrossHerds(this); // stays while its own herd reopens; asks and closes as the herd is left
    ::AskBeforeHerdLeft(this, [this] { return AskBeforeHerdLeft(); });
    setWindowTitle(kWizardTitle);
    // Only a title bar and close button are asked for; with setFixedSize below, the window offers
    // no way to resize or maximise it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // newPage stores each page and Next button by index, so both vectors must have their sizes
    // before any build function runs.
    fmeMyDetails.resize(kPages);
    cmdNext.resize(kPages - 1);
    // The order matters: each build function lays out the Next button newPage made for its page,
    // and the tab order set further down uses boxes from several pages.
    buildIntroPage();
    buildPersonalPage();
    buildAnimalPage();
    buildCustomFieldPage();
    buildSavePage();
    // Red labels name exactly the boxes the program needs (those the set-up check marks yellow).
    const QStringList required = RequiredSetupBoxes();
    // Runs after every page is built, so each labelled row exists; only labels with a buddy are
    // checked, which leaves help texts and unit labels as they are.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() && required.contains(label->buddy()->objectName()))
            makeRed(label);
    }

    // Both start hidden because the introduction shows neither; cmdNext_Click and showBox show
    // them once a numbered page opens, and load hides them again.
    lblPage = newLabel(QStringLiteral("lblPage"), pageText(0), this);
    lblRed = newLabel(QStringLiteral("lblRed"), QStringLiteral("* Red fields must be filled in"), this, true);
    lblPage->hide();
    lblRed->hide();

    auto* layout = new QGridLayout(this);
    for (QGroupBox* page : fmeMyDetails)
        layout->addWidget(page, 0, 0, 1, 2); // all pages at the same place
    layout->addWidget(lblRed, 1, 0, Qt::AlignLeft);
    layout->addWidget(lblPage, 1, 1, Qt::AlignRight);
    // Row 0 takes all spare height, so the bottom row stays one label high.
    layout->setRowStretch(0, 1);

    // Room for the largest page, whichever is shown.
    QSize size(0, 0);
    // Sizing to the largest size hint of all five pages keeps the window one size whichever page
    // is shown; pages of 500x300 and 460x380 give 500x380 before margins.
    for (QGroupBox* page : fmeMyDetails)
        size = size.expandedTo(page->sizeHint());
    const QMargins m = layout->contentsMargins();
    // The bottom row holds lblRed and lblPage: one label high plus the grid's spacing above it.
    const int bottom = lblRed->sizeHint().height() + layout->verticalSpacing();
    setFixedSize(size.width() + m.left() + m.right(), size.height() + bottom + m.top() + m.bottom());

    // Each page's Next button comes after its boxes.
    setTabOrder(cmdUseDefault, cmdNext[1]);
    setTabOrder(cboWeightMeasure, cmdNext[2]);
    setTabOrder(txtCustomName[12], cmdNext[3]);

    for (int k = 0; k < cmdNext.size(); ++k)
        connect(cmdNext[k], &QPushButton::clicked, this, [this, k] { cmdNext_Click(k); });
    connect(cmdStartOver, &QPushButton::clicked, this, &frmNewUser::cmdStartOver_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmNewUser::cmdSave_Click);
    connect(cmdUseDefault, &QPushButton::clicked, this, &frmNewUser::cmdUseDefault_Click);
    // Only a choice from the list applies a preset; a typed species is saved as typed.
    connect(cboAnimal, &QComboBox::activated, this, [this] { cboAnimal_Click(); });
    // editTextChanged also fires when the code clears or fills the list, which is why
    // cboCountry_Change checks m_filling.
    connect(cboCountry, &QComboBox::editTextChanged, this, [this] { cboCountry_Change(); });
    // eventFilter skips combo boxes, so the lists show their help through these signals instead;
    // the weight list shows its help only when dropped down.
    connect(cboCountry, &SetupComboBox::gotFocus, this, [this] { showHelp(cboCountry); });
    connect(cboAnimal, &SetupComboBox::gotFocus, this, [this] { showHelp(cboAnimal); });
    connect(cboAnimal, &SetupComboBox::droppedDown, this, [this] { showHelp(cboAnimal); });
    connect(cboWeightMeasure, &SetupComboBox::droppedDown, this, [this] { showHelp(cboWeightMeasure); });
}

QGroupBox* frmNewUser::newPage(int index, const QString& caption, QWidget*& content)
{
    auto* page = new QGroupBox(caption, this);
    // Names follow arrayName, e.g. page 3 is "fmeMyDetails(3)" and its picture "imgSide(3)".
    page->setObjectName(arrayName(QStringLiteral("fmeMyDetails"), index));
    auto* picture = new QLabel(page);
    picture->setObjectName(arrayName(QStringLiteral("imgSide"), index));
    picture->setPixmap(sidePicture());
    picture->setAlignment(Qt::AlignTop);
    // content is an out parameter: the caller lays out its own controls in this widget, beside the
    // picture.
    content = new QWidget(page);
    auto* row = new QHBoxLayout(page);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addSpacing(6);
    row->addWidget(content, 1);
    fmeMyDetails[index] = page;
    // The last page gets no button, matching cmdNext's kPages - 1 slots.
    if (index < kPages - 1) {
        // Parented to content but not yet placed; each build function adds cmdNext[index] to its
        // own layout.
        auto* next = new QPushButton(QStringLiteral("Next  >"), content);
        next->setObjectName(arrayName(QStringLiteral("cmdNext"), index));
        next->setToolTip(QStringLiteral("Next page"));
        next->setDefault(false);
        cmdNext[index] = next;
    }
    return page;
}

void frmNewUser::buildIntroPage()
{
    QWidget* content = nullptr;
    newPage(0, QStringLiteral("Program Setup"), content);
    lblIntroSettings = newLabel(QStringLiteral("lblIntroSettings"), QString(), content);
    lblIntroSettings->setWordWrap(true);
    lblIntroSettings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblIntroSettings->setMinimumWidth(420);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(lblIntroSettings, 1);
    layout->addWidget(cmdNext[0], 0, Qt::AlignRight);
}

void frmNewUser::buildPersonalPage()
{
    QWidget* content = nullptr;
    newPage(1, QStringLiteral("Personal Details"), content);
    txtStud = newBox(QStringLiteral("txtStud"), content);
    txtBreeder = newBox(QStringLiteral("txtBreeder"), content);
    txtStudNum = newBox(QStringLiteral("txtStudNum"), content);
    txtEmail = newBox(QStringLiteral("txtEmail"), content);
    txtPhoneNum = newBox(QStringLiteral("txtPhoneNum"), content);
    cboCountry = newCombo(QStringLiteral("cboCountry"), content);
    txtOrganisation = newBox(QStringLiteral("txtOrganisation"), content);

    auto* grid = new QGridLayout();
    // Each call adds a label and its box as a row below those already in the grid and makes the
    // box the label's buddy, which the constructor uses to turn the labels of required boxes red;
    // it returns the label so a caller can add to it, as the country row does with a tooltip.
    const auto row = [&](const QString& name, const QString& caption, QWidget* box) {
        QLabel* label = newLabel(name, caption, content);
        label->setBuddy(box);
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
        return label;
    };
    row(QStringLiteral("lblStud"), QStringLiteral("Business / Farm Name:"), txtStud);
    row(QStringLiteral("lblBreeder"), QStringLiteral("Owner / Breeder's Name:"), txtBreeder);
    row(QStringLiteral("lblStudNum"), QStringLiteral("Stud / Farm Number:"), txtStudNum);
    row(QStringLiteral("lblEmail"), QStringLiteral("E-mail Address:"), txtEmail);
    row(QStringLiteral("lblPhoneNum"), QStringLiteral("Phone Number:"), txtPhoneNum);
    row(QStringLiteral("lblCountry"), QStringLiteral("Country:"), cboCountry)
        ->setToolTip(QStringLiteral("Where do you live"));
    row(QStringLiteral("lblOrganisation"), QStringLiteral("Registration Association:"), txtOrganisation);

    lblPedigreeInfo = newLabel(QStringLiteral("lblPedigreeInfo"),
                               QStringLiteral("Enter the details as you would like them to appear in the top corner of "
                                              "your pedigree certificate"),
                               content);
    lblPedigreeInfo->setWordWrap(true);
    txtCustomDetail = new QPlainTextEdit(content);
    txtCustomDetail->setObjectName(QStringLiteral("txtCustomDetail"));
    txtCustomDetail->setFixedHeight(70);
    // Tab moves to the next control instead of typing a tab into the corner text.
    txtCustomDetail->setTabChangesFocus(true);
    cmdUseDefault = new QPushButton(QStringLiteral("Use Default"), content);
    cmdUseDefault->setObjectName(QStringLiteral("cmdUseDefault"));

    // Sets lblPersonalHelpTitle and lblPersonalHelp through helpPanel's reference parameters.
    QFrame* help = helpPanel(content, lblPersonalHelpTitle, QStringLiteral("lblPersonalHelpTitle"), lblPersonalHelp,
                             QStringLiteral("lblPersonalHelp"));

    auto* corner = new QHBoxLayout();
    corner->addWidget(txtCustomDetail, 1);
    corner->addWidget(cmdUseDefault, 0, Qt::AlignTop);
    auto* left = new QVBoxLayout();
    left->addLayout(grid);
    left->addSpacing(8);
    left->addWidget(lblPedigreeInfo);
    left->addLayout(corner);
    left->addStretch(1);
    auto* top = new QHBoxLayout();
    top->addLayout(left, 1);
    top->addWidget(help);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(top, 1);
    layout->addWidget(cmdNext[1], 0, Qt::AlignRight);

    // Help texts separate lines with CR LF; showHelp passes them through shown before setting the
    // label.
    setHelp(txtBreeder, lblPersonalHelpTitle, lblPersonalHelp, QStringLiteral("Breeder's Name"),
            QStringLiteral("Enter the name of the person who is in charge of the breeding establishment. This name will "
                           "appear on printouts."));
    // The null title leaves the title label showing whatever it showed before, since showHelp sets
    // the title only when it is not null.
    setHelp(txtCustomDetail, lblPersonalHelpTitle, lblPersonalHelp, QString(),
            QStringLiteral("Enter your details here so they can appear on your pedigree. ") +
                QStringLiteral("You can click the default button to use information you have already supplied or edit "
                               "it with your own ") +
                QStringLiteral("information such as your home address or website."));
    setHelp(txtEmail, lblPersonalHelpTitle, lblPersonalHelp, QStringLiteral("E-mail Address"),
            QStringLiteral("If you want your email address to appear on your pedigrees and printouts enter it here."));
    setHelp(txtPhoneNum, lblPersonalHelpTitle, lblPersonalHelp, QStringLiteral("Phone Number"),
            QStringLiteral("Enter your full phone number here or leave it blank if you don't want it to appear on your "
                           "printouts."));
    setHelp(txtStud, lblPersonalHelpTitle, lblPersonalHelp, QStringLiteral("Stud Name"),
            QStringLiteral("Enter your Stud name or Breeding establishment name here. ") + kCrLf +
                QStringLiteral("If you don't want to display a Stud name on your pedigree just leave this box blank. ") +
                QStringLiteral("The program will use the Animal name as the main title on pedigrees."));
    setHelp(txtStudNum, lblPersonalHelpTitle, lblPersonalHelp, QStringLiteral("Stud Number"),
            QStringLiteral("If you have a Stud number enter it here. The Stud number can be a combination of letters and "
                           "numbers."));
    setHelp(txtOrganisation, lblPersonalHelpTitle, lblPersonalHelp, QStringLiteral("Registration Association"),
            QStringLiteral("If your animals are registered with an association you may enter the name of the "
                           "association here.") +
                kCrLf + QStringLiteral("The association name will appear on your pedigrees and printouts."));
    setHelp(cboCountry, lblPersonalHelpTitle, lblPersonalHelp, QStringLiteral("Country"),
            QStringLiteral("It is very important to set the country correctly. This setting adjusts spelling and date "
                           "formats. ") +
                QStringLiteral("If your country is not listed, choose one which has the same date format as yours. ") +
                kCrLf + kCrLf + QStringLiteral("Examples of date format - ") + kCrLf +
                QStringLiteral("Day/Month/Year (UK, Australia)") + kCrLf + QStringLiteral("Month/Day/Year (USA)"));
}

void frmNewUser::buildAnimalPage()
{
    QWidget* content = nullptr;
    newPage(2, QStringLiteral("Animal Details"), content);
    cboAnimal = newCombo(QStringLiteral("cboAnimal"), content);
    txtMale = newBox(QStringLiteral("txtMale"), content);
    txtFemale = newBox(QStringLiteral("txtFemale"), content);
    txtFather = newBox(QStringLiteral("txtFather"), content);
    txtMother = newBox(QStringLiteral("txtMother"), content);
    txtGestation = newDayBox(QStringLiteral("txtGestation"), content);
    txtNestBox = newDayBox(QStringLiteral("txtNestBox"), content);
    txtRebreed = newDayBox(QStringLiteral("txtRebreed"), content);
    txtWean = newDayBox(QStringLiteral("txtWean"), content);
    txtTag = newDayBox(QStringLiteral("txtTag"), content);
    cboWeightMeasure = newCombo(QStringLiteral("cboWeightMeasure"), content);

    auto* grid = new QGridLayout();
    grid->setColumnStretch(2, 1);
    // With a unit, the box stands in column 1 and a unit label named after the row (e.g.
    // "lblGestationUnit") in column 2; without one the box spans both columns. Column 2 takes the
    // spare width.
    const auto row = [&](const QString& name, const QString& caption, QWidget* box, const QString& unit = {}) {
        const int r = grid->rowCount();
        QLabel* label = newLabel(name, caption, content);
        label->setBuddy(box);
        grid->addWidget(label, r, 0);
        if (unit.isEmpty()) {
            grid->addWidget(box, r, 1, 1, 2);
        } else {
            grid->addWidget(box, r, 1);
            grid->addWidget(newLabel(name + QStringLiteral("Unit"), unit, content), r, 2);
        }
    };
    row(QStringLiteral("lblAnimal"), QStringLiteral("Animal Type:"), cboAnimal);
    row(QStringLiteral("lblMale"), QStringLiteral("Male of species:"), txtMale);
    row(QStringLiteral("lblFemale"), QStringLiteral("Female of species:"), txtFemale);
    row(QStringLiteral("lblFather"), QStringLiteral("Male parent:"), txtFather);
    row(QStringLiteral("lblMother"), QStringLiteral("Female parent:"), txtMother);
    row(QStringLiteral("lblGestation"), QStringLiteral("Gestation Period:"), txtGestation, QStringLiteral("days"));
    row(QStringLiteral("lblNestBox"), QStringLiteral("Prepare bed / nest:"), txtNestBox,
        QStringLiteral("days after mating"));
    row(QStringLiteral("lblRebreed"), QStringLiteral("Mother can be rebred:"), txtRebreed,
        QStringLiteral("days after birth"));
    row(QStringLiteral("lblWean"), QStringLiteral("Wean offspring:"), txtWean, QStringLiteral("days after birth"));
    row(QStringLiteral("lblTag"), QStringLiteral("Band / Tag:"), txtTag, QStringLiteral("days after birth"));

    QLabel* heading = newLabel(QStringLiteral("lblWeightHeading"), QStringLiteral("Weight Measure"), content);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* weight = new QHBoxLayout();
    QLabel* weightLabel =
        newLabel(QStringLiteral("lblWeightMeasure"), QStringLiteral("I measure my animal's weight in"), content);
    weightLabel->setBuddy(cboWeightMeasure);
    weight->addWidget(weightLabel);
    weight->addWidget(cboWeightMeasure, 1);

    QFrame* help = helpPanel(content, lblAnimalHelpTitle, QStringLiteral("lblAnimalHelpTitle"), lblAnimalHelp,
                             QStringLiteral("lblAnimalHelp"));
    auto* left = new QVBoxLayout();
    left->addLayout(grid);
    left->addSpacing(8);
    left->addWidget(heading);
    left->addLayout(weight);
    left->addStretch(1);
    auto* top = new QHBoxLayout();
    top->addLayout(left, 1);
    top->addWidget(help);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(top, 1);
    layout->addWidget(cmdNext[2], 0, Qt::AlignRight);

    // %1 is filled with each name box's own word, e.g. "Male" for txtMale.
    const QString noSpecialName = QStringLiteral("If there is no special name just leave it as '%1'.");
    const QString leaveAtZero = QStringLiteral("If this doesn't really apply to your animal just leave it at 0.");
    // Every box on this page reports to the animal page's help panel.
    const auto animalHelp = [&](QWidget* box, const QString& title, const QString& text) {
        setHelp(box, lblAnimalHelpTitle, lblAnimalHelp, title, text);
    };
    // cboAnimal is a combo box, so this help shows through its gotFocus and droppedDown signals,
    // not on mouse entry.
    animalHelp(cboAnimal, QStringLiteral("Animal"),
               QStringLiteral("Choose your animal from the list. Listed animals will display species specific "
                              "information throughout the program. ") +
                   kCrLf +
                   QStringLiteral("If your animal isn't there just type it in. You can manually enter details about "
                                  "your species in the boxes below."));
    animalHelp(txtMale, QStringLiteral("Male"),
               QStringLiteral("What is the name of the male of the species eg. Boar, Dog, Buck?") + kCrLf +
                   noSpecialName.arg(QStringLiteral("Male")));
    animalHelp(txtFemale, QStringLiteral("Female"),
               QStringLiteral("What is the name of the female of the species eg. Sow, Bitch, Doe?") + kCrLf +
                   noSpecialName.arg(QStringLiteral("Female")));
    animalHelp(txtFather, QStringLiteral("Father"),
               QStringLiteral("Is there a special name for the father in the species eg. Sire?") + kCrLf +
                   noSpecialName.arg(QStringLiteral("Father")));
    animalHelp(txtMother, QStringLiteral("Mother"),
               QStringLiteral("Is there a special name for the mother in the species eg. Dam?") + kCrLf +
                   noSpecialName.arg(QStringLiteral("Mother")));
    animalHelp(txtGestation, QStringLiteral("Gestation Period"),
               QStringLiteral("How many days between mating (conception) and birth?"));
    animalHelp(txtNestBox, QStringLiteral("Nestling"),
               QStringLiteral("How long after a successful mating should you prepare a nesting box for the mother?") +
                   kCrLf + leaveAtZero);
    animalHelp(txtRebreed, QStringLiteral("Rebreed Mother"),
               QStringLiteral("How long after a successful mating can you rebreed the mother?") + kCrLf + leaveAtZero);
    animalHelp(txtWean, QStringLiteral("Wean Offspring"),
               QStringLiteral("How old do offspring need to be before they are weaned off their mother?") + kCrLf +
                   leaveAtZero);
    animalHelp(txtTag, QStringLiteral("Band/Tag Offspring"),
               QStringLiteral("How long after birth do you need to band, tag or register your babies?") + kCrLf +
                   leaveAtZero);
    animalHelp(cboWeightMeasure, QStringLiteral("Weight Measure"),
               QStringLiteral("The program can store your animal's weight on the Health page. ") +
                   QStringLiteral("Choose your measure of weight from the list or type one in.") + kCrLf + kCrLf +
                   QStringLiteral("Note: You will be allowed decimal places for metric weight types. ") +
                   QStringLiteral("For example: If you choose 'kilograms' you can still enter 2.34 (kg)."));
}

void frmNewUser::buildCustomFieldPage()
{
    QWidget* content = nullptr;
    newPage(3, QStringLiteral("Custom Fields"), content);
    // Thirteen slots so that txtCustomName[n] matches "Field n" for n from 1 to 12; slot 0 stays
    // null and every loop over the boxes starts at 1.
    txtCustomName.resize(13);
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(4);
    int r = 0;
    for (int n = 1; n <= 12; ++n) {
        // A separator row goes in before field 7, so fields 1 to 6 fill grid rows 0 to 5, the line
        // row 6 and fields 7 to 12 rows 7 to 12, matching the help text's split of fields that
        // appear on pedigrees.
        if (n == 7) {
            auto* line = new QFrame(content);
            line->setObjectName(QStringLiteral("linCustomFields"));
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            grid->addWidget(line, r++, 0, 1, 2);
        }
        txtCustomName[n] = newBox(QStringLiteral("txtCustomName%1").arg(n), content);
        grid->addWidget(newLabel(QStringLiteral("lblCustomName%1").arg(n), QStringLiteral("Field %1:").arg(n), content),
                        r, 0);
        grid->addWidget(txtCustomName[n], r++, 1);
    }
    QFrame* help = helpPanel(content, lblCustomFieldHelpTitle, QStringLiteral("lblCustomFieldHelpTitle"),
                             lblCustomFieldHelp, QStringLiteral("lblCustomFieldHelp"));
    auto* left = new QVBoxLayout();
    left->addLayout(grid);
    left->addStretch(1);
    auto* top = new QHBoxLayout();
    top->addLayout(left, 1);
    top->addWidget(help);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(top, 1);
    layout->addWidget(cmdNext[3], 0, Qt::AlignRight);
}

void frmNewUser::buildSavePage()
{
    QWidget* content = nullptr;
    newPage(4, QStringLiteral("Save"), content);
    // The save page has no help panel and no Next button; its own Start and Save buttons close the
    // wizard's path.
    chkAutoUpdate = new QCheckBox(QStringLiteral("Notify me automatically when free updates available."), content);
    chkAutoUpdate->setObjectName(QStringLiteral("chkAutoUpdate"));
    chkAutoUpdate->setToolTip(QStringLiteral("Display notifications of program updates when I'm online"));
    lblNetWarning = newLabel(QStringLiteral("lblNetWarning"), QString(), content);
    lblNetWarning->setWordWrap(true);
    QLabel* done = newLabel(QStringLiteral("lblSetupDone"),
                            QStringLiteral("The program setup for your database file is completed. You can edit these "
                                           "settings at any time by clicking the MY SETTINGS button on the program "
                                           "toolbar. Click SAVE to store your settings."),
                            content);
    done->setWordWrap(true);
    cmdStartOver = new QPushButton(QStringLiteral("< Start"), content);
    cmdStartOver->setObjectName(QStringLiteral("cmdStartOver"));
    cmdStartOver->setToolTip(QStringLiteral("Go back to first page"));
    cmdSave = new QPushButton(QStringLiteral("Save"), content);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(cmdStartOver);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(chkAutoUpdate);
    layout->addWidget(lblNetWarning);
    layout->addSpacing(16);
    layout->addWidget(done);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void frmNewUser::setHelp(QWidget* box, QLabel* titleLabel, QLabel* textLabel, const QString& title,
                         const QString& text)
{
    // One entry per box, so a second setHelp on the same box replaces the first; the event filter
    // is what brings the box's mouse entry to eventFilter.
    m_help.insert(box, Help{titleLabel, textLabel, title, text});
    box->installEventFilter(this);
}

void frmNewUser::showHelp(QObject* box)
{
    // A widget with no help entry leaves both labels as they are.
    const auto it = m_help.constFind(box);
    if (it == m_help.constEnd())
        return;
    if (!it->title.isNull())
        it->titleLabel->setText(it->title);
    // The stored text keeps its CR LF and is converted at each showing.
    it->textLabel->setText(shown(it->text));
}

bool frmNewUser::eventFilter(QObject* watched, QEvent* event)
{
    // The lists show their help when they get the focus or drop down, the other boxes on the mouse.
    if (event->type() == QEvent::Enter && !qobject_cast<QComboBox*>(watched))
        showHelp(watched);
    // The event always passes on to Form::eventFilter, so showing help never keeps an event from a
    // box.
    return Form::eventFilter(watched, event);
}

void frmNewUser::load()
{
    // m_filling stays true until the boxes hold the user's settings, so clearing and refilling the
    // country list below raises no "Please choose a country" warning.
    m_filling = true;
    // Kept so that saving, species changes and the leave-herd question act only on the file these
    // settings were loaded for, even when another file has been opened since.
    m_fileName = app().dataFileName;
    CentreOnScreen(this);
    SetFormTopmost(this, true);

    // Each load starts on the introduction with no page number or red-field note, whatever page
    // was left open before.
    HideFrames();
    fmeMyDetails[0]->show();
    cmdNext[0]->setFocus();
    lblPage->hide();
    lblRed->hide();

    const QString helpText = QStringLiteral("When you move your mouse over input boxes ") +
                             QStringLiteral("or click on lists you will see tips here to help you set up your program "
                                            "correctly.");
    // The two help panels go back to their opening text on each load, as a box's help may have
    // replaced it.
    lblPersonalHelpTitle->setText(QStringLiteral("Help?"));
    lblAnimalHelpTitle->setText(QStringLiteral("Help?"));
    lblPersonalHelp->setText(helpText);
    lblAnimalHelp->setText(helpText);

    lblIntroSettings->setText(shown(
        QStringLiteral("Let's enter some information to ") + LocalWord(QStringLiteral("personalise")) +
        QStringLiteral(" this database file for your needs.") + kCrLf +
        QStringLiteral("Each file can have it's own seperate setup to suit the animal of choice. You can create as many "
                       "files as you like for ") +
        QStringLiteral("any species of animal and open them when required with the Brevalon program.") + kCrLf + kCrLf +
        QStringLiteral("When you click the NEXT button below you may find that some details do not appy to your animal "
                       "or aren't necessary. Just leave these boxes blank.") +
        QStringLiteral("The minimum information required for the program to run is the five boxes with red labels.") +
        kCrLf + kCrLf + QStringLiteral("Click the NEXT button to continue.")));

    lblNetWarning->setText(shown(
        QStringLiteral("Automatic update checks will only activate when there is an Internet connection. Use it to keep "
                       "your program running smoothly.") +
        kCrLf +
        QStringLiteral("Depending on your system setup, firewalls and security settings this feature may not work as "
                       "intended. ") +
        QStringLiteral("If you experience any connection problems or delays in program startup return to this page and "
                       "uncheck this option.")));

    lblCustomFieldHelpTitle->setText(QStringLiteral("Custom Fields"));
    lblCustomFieldHelp->setText(shown(
        QStringLiteral("The program is ready to store information on the following aspects of each animal:") + kCrLf +
        kCrLf +
        QStringLiteral("Name, Callname, Pre-title, Post-title, Colour, Breed, Sex, Date of birth, Father, Mother, Cage "
                       "number, Tag/Registration number") +
        kCrLf + kCrLf + QStringLiteral("If there are other aspects that you would like to store just enter them in the boxes. ") +
        kCrLf +
        QStringLiteral("You don't need to put a field name in every box but make sure your first field appears in the "
                       "Field 1 box. ") +
        kCrLf + kCrLf + QStringLiteral("Fields 7 to 12 do not appear on pedigrees.")));

    // The lists are filled before setBoxValues, so setComboText can select an entry matching the
    // saved text.
    LoadCountries();
    LoadAnimals();
    LoadWeightMeasures();

    // Without a current user, a default-constructed User supplies the values.
    const User none;
    setBoxValues(SetupValuesFromUser(app().currentUser ? *app().currentUser : none));
    // The snapshot is read back from the boxes rather than copied from the values, so it equals
    // what boxValues gives while nothing has changed, CR LF in the pedigree corner included.
    m_loaded = boxValues();
    m_filling = false;
}

void frmNewUser::HideFrames()
{
    for (QGroupBox* page : fmeMyDetails)
        page->hide();
}

void frmNewUser::cmdNext_Click(int index)
{
    // An index out of range is ignored; cmdNext[3], the last button, opens the save page at index
    // 4.
    if (index < 0 || index >= cmdNext.size())
        return;
    HideFrames();
    lblRed->show();
    lblPage->show();
    fmeMyDetails[index + 1]->show();
    lblPage->setText(pageText(index));
    // The first box of the new page takes the keys.
    QWidget* const first[] = {txtStud, cboAnimal, txtCustomName[1], cmdSave};
    first[index]->setFocus();
}

SetupValues frmNewUser::onlyDayCount(const SetupValues& values, const QLineEdit* box) const
{
    // A copy of values with all five day counts cleared except the one belonging to box, so
    // DayCountProblems can be asked about that box alone; a box not in the list leaves all five
    // cleared.
    SetupValues one = values;
    for (QString* count : {&one.gestation, &one.nestBox, &one.rebreed, &one.wean, &one.tag})
        count->clear();
    const std::pair<const QLineEdit*, QString*> boxes[] = {{txtGestation, &one.gestation}, {txtNestBox, &one.nestBox},
                                                           {txtRebreed, &one.rebreed},     {txtWean, &one.wean},
                                                           {txtTag, &one.tag}};
    for (const auto& [b, count] : boxes) {
        if (b == box)
            *count = b->text();
    }
    return one;
}

void frmNewUser::showBox(QWidget* box)
{
    // Starts at 1 because the introduction holds no boxes; the page number is index - 1 since
    // pageText counts from the personal page. Example: a day box on the animal page, index 2,
    // shows "Page 2 of 4". A box on no page changes nothing.
    for (int index = 1; index < fmeMyDetails.size(); ++index) {
        if (!fmeMyDetails[index]->isAncestorOf(box))
            continue;
        HideFrames();
        lblRed->show();
        lblPage->show();
        fmeMyDetails[index]->show();
        lblPage->setText(pageText(index - 1));
        box->setFocus(Qt::OtherFocusReason);
        // Selecting the whole text lets a refused value be typed over at once.
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->selectAll();
        return;
    }
}

void frmNewUser::cmdStartOver_Click()
{
    // Returns to the personal page, "Page 1 of 4", not to the introduction; the page and red-field
    // labels stay shown.
    HideFrames();
    fmeMyDetails[1]->show();
    lblPage->setText(pageText(0));
}

void frmNewUser::cmdUseDefault_Click()
{
    // Replaces whatever the corner text holds with a label built from the phone, stud number and
    // email boxes as they are now.
    txtCustomDetail->setPlainText(GetPedigreeLabel());
}

QString frmNewUser::GetPedigreeLabel() const
{
    return ::GetPedigreeLabel(txtPhoneNum->text(), txtStudNum->text(), txtEmail->text());
}

void frmNewUser::LoadCountries()
{
    cboCountry->clear();
    cboCountry->addItems(CountryNames());
}

void frmNewUser::LoadAnimals()
{
    cboAnimal->clear();
    cboAnimal->addItems(SpeciesNames());
}

void frmNewUser::LoadWeightMeasures()
{
    cboWeightMeasure->addItems(WeightMeasures());
}

bool frmNewUser::AssignAnimal_checkFilled() const
{
    // Any text in any of the twelve boxes counts; slot 0 is never read.
    for (int n = 1; n <= 12; ++n) {
        if (!txtCustomName[n]->text().isEmpty())
            return true;
    }
    return false;
}

void frmNewUser::AssignAnimal_fillBoxes(const SpeciesPreset& preset)
{
    // Eight boxes take the preset's values; txtTag is not set here and keeps its text.
    txtMale->setText(preset.male);
    txtFemale->setText(preset.female);
    txtFather->setText(preset.father);
    txtMother->setText(preset.mother);
    txtGestation->setText(preset.gestation);
    txtNestBox->setText(preset.nestBox);
    txtRebreed->setText(preset.rebreed);
    txtWean->setText(preset.wean);
    for (int n = 1; n <= 12; ++n)
        txtCustomName[n]->setText(preset.customNames.value(n - 1));
}

void frmNewUser::cboAnimal_Click()
{
    // Removing custom fields acts on the open file: only on the one these settings belong to.
    if (app().dataFileName != m_fileName || !app().dbMain)
        return;
    const QString species = cboAnimal->currentText();
    // The second argument tells ChangeSpecies whether any custom field box already has text; with
    // no preset returned, nothing here changes.
    const std::optional<SpeciesPreset> preset = ChangeSpecies(species, AssignAnimal_checkFilled());
    if (!preset)
        return;
    AssignAnimal_fillBoxes(*preset);
    // Choosing the kClearSpeciesChoice entry fills the boxes from its preset, then leaves the
    // species box empty instead of showing that entry's text.
    if (species == kClearSpeciesChoice)
        setComboText(cboAnimal, QString());
}

void frmNewUser::cboCountry_Change()
{
    // Warns only when the user empties the country box: not while the code fills boxes, not for
    // any non-empty text, and not again while the message is already open.
    if (m_filling || m_warning || !cboCountry->currentText().isEmpty())
        return;
    // m_warning stays set across MsgBox so that text changes delivered while the message is open
    // do not stack further messages.
    m_warning = true;
    MsgBox(QStringLiteral("Please choose a country"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
           QStringLiteral("Error"));
    m_warning = false;
}

SetupValues frmNewUser::boxValues() const
{
    SetupValues v;
    v.stud = txtStud->text();
    v.breeder = txtBreeder->text();
    v.email = txtEmail->text();
    v.phone = txtPhoneNum->text();
    v.studNum = txtStudNum->text();
    v.animal = cboAnimal->currentText();
    v.male = txtMale->text();
    v.female = txtFemale->text();
    v.father = txtFather->text();
    v.mother = txtMother->text();
    v.gestation = txtGestation->text();
    v.nestBox = txtNestBox->text();
    v.rebreed = txtRebreed->text();
    v.wean = txtWean->text();
    v.tag = txtTag->text();
    v.country = cboCountry->currentText();
    // QPlainTextEdit gives LF line ends; they become CR LF, the form setBoxValues expects back,
    // e.g. "Farm\nPhone" becomes "Farm\r\nPhone".
    v.customDetail = txtCustomDetail->toPlainText().replace(QLatin1Char('\n'), kCrLf);
    for (int n = 1; n <= 12; ++n)
        v.customNames[n - 1] = txtCustomName[n]->text();
    v.organisation = txtOrganisation->text();
    v.weightMeasure = cboWeightMeasure->currentText();
    v.autoUpdate = chkAutoUpdate->isChecked();
    return v;
}

void frmNewUser::setBoxValues(const SetupValues& v)
{
    // The caller's m_filling is put back at the end, so a call from load leaves it true and one
    // from saveSettings leaves it false.
    const bool filling = m_filling;
    m_filling = true;
    txtStud->setText(v.stud);
    txtBreeder->setText(v.breeder);
    txtEmail->setText(v.email);
    txtPhoneNum->setText(v.phone);
    txtStudNum->setText(v.studNum);
    setComboText(cboAnimal, v.animal);
    txtMale->setText(v.male);
    txtFemale->setText(v.female);
    txtFather->setText(v.father);
    txtMother->setText(v.mother);
    txtGestation->setText(v.gestation);
    txtNestBox->setText(v.nestBox);
    txtRebreed->setText(v.rebreed);
    txtWean->setText(v.wean);
    txtTag->setText(v.tag);
    setComboText(cboCountry, v.country);
    // The pedigree corner is kept with CR LF line ends in the file.
    QString corner = v.customDetail;
    txtCustomDetail->setPlainText(corner.replace(kCrLf, QStringLiteral("\n")));
    for (int n = 1; n <= 12; ++n)
        txtCustomName[n]->setText(v.customNames.value(n - 1));
    txtOrganisation->setText(v.organisation);
    setComboText(cboWeightMeasure, v.weightMeasure);
    chkAutoUpdate->setChecked(v.autoUpdate);
    m_filling = filling;
}

void frmNewUser::MarkMissingBoxes(const QStringList& boxNames)
{
    for (const QString& name : boxNames) {
        // A name matching no child is passed over; a box found turns yellow and nothing here turns
        // it back.
        if (QWidget* box = findChild<QWidget*>(name))
            setYellow(box);
    }
}

bool frmNewUser::saveSettings()
{
    SetupValues values = boxValues();
    // An empty text means the day counts are accepted; otherwise the whole text is shown in one
    // message.
    if (const QString problems = DayCountProblems(values); !problems.isEmpty()) {
        MsgBox(problems, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
        // The first box refused is shown on its page, ready to be put right.
        for (QLineEdit* box : {txtGestation, txtNestBox, txtRebreed, txtWean, txtTag}) {
            if (!DayCountProblems(onlyDayCount(values, box)).isEmpty()) {
                showBox(box);
                break;
            }
        }
        return false;
    }
    // values goes through FillDefaultSettings before saving and the boxes are refilled from the
    // result, so they show what is written.
    FillDefaultSettings(values);
    setBoxValues(values);
    try {
        SaveSettingsToFile(values, m_fileName);
    } catch (const AppError& e) {
        // Nothing was written; the boxes stay for another try.
        ReportError(e, QStringLiteral("Save Settings Error "));
        return false;
    }
    return true;
}

void frmNewUser::cmdSave_Click()
{
    if (!saveSettings())
        return;
    // processEvents may run code that closes and deletes this window; the QPointer turns null if
    // so, and the method stops before touching members.
    const QPointer<frmNewUser> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return; // closed meanwhile, its settings saved
    // Set before unload so queryUnload asks nothing and can show the first-run message.
    m_saved = true;
    unload();
    // The user's settings are loaded again only after the window has been unloaded.
    LoadUserSettings();
}

void frmNewUser::Discard()
{
    // Cleared first so queryUnload treats this close as unsaved.
    m_saved = false;
    unload();
}

bool frmNewUser::AskBeforeHerdLeft()
{
    // Returns true, letting the herd go without asking, when the window is hidden, another file is
    // open than the one loaded, no database is open, or the boxes still equal the snapshot.
    if (!isVisible() || m_fileName != app().dataFileName || !app().dbMain || boxValues() == m_loaded)
        return true;
    // The window comes to the front and an AskingAbout for it lives until the method returns,
    // across the question.
    BringForward(this);
    const AskingAbout about(this);
    const Prompt::Answer answer =
        MsgBox(kSaveSettingsQuestion, Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, kWizardTitle);
    // Cancel, or Yes with a save that fails, keeps the herd open: false is returned and the window
    // stays with its boxes.
    if (answer == Prompt::Answer::Cancel || (answer == Prompt::Answer::Yes && !saveSettings()))
        return false;
    if (answer == Prompt::Answer::Yes)
        LoadUserSettings();
    // After No, or Yes with the settings saved and reloaded, the window closes through Discard.
    Discard();
    return true;
}

void frmNewUser::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    // Closed by the user or after Save; not when the program ends or its data file went away.
    if (mode != UnloadMode::User && !m_saved)
        return;
    // The window's close box with something unsaved: changed boxes, or settings the program lacks.
    const bool lacking = app().currentUser && !MissingSetupBoxes(*app().currentUser).isEmpty();
    // The AskingAbout lives until return, across both the save question and the first-run message.
    const AskingAbout about(this);
    // Asks only when the user closes the window without having saved, and either the boxes differ
    // from the snapshot or the current user still lacks a required setup box; opening and closing
    // at once for such a user still asks.
    if (mode == UnloadMode::User && !m_saved && (lacking || !(boxValues() == m_loaded))) {
        const Prompt::Answer answer =
            MsgBox(kSaveSettingsQuestion, Prompt::Buttons::YesNoCancel, Prompt::Icon::Question, kWizardTitle);
        if (answer == Prompt::Answer::Cancel || (answer == Prompt::Answer::Yes && !saveSettings())) {
            // Ignoring the close event keeps the window open after Cancel or a failed save.
            event->ignore();
            return;
        }
        if (answer == Prompt::Answer::Yes) {
            // Marks the close as saved so the first-run message below appears.
            m_saved = true;
            LoadUserSettings();
        }
    }
    // The message comes only on the program's first run and only after the settings were saved.
    if (!app().firstRun || !m_saved)
        return;
    // Without a current user the message names no animal.
    const QString animal = app().currentUser ? app().currentUser->Animaltype : QString();
    MsgBox(QStringLiteral("You can now start adding your data.") + kCrLf +
               QStringLiteral("Click on the ADD button to add a new ") + animal + QStringLiteral(".") + kCrLf +
               QStringLiteral("When you save the record the name will appear on the Search Results List on the "
                              "right.") +
               kCrLf +
               QStringLiteral("Choose a name from the Search List and view or add various details by clicking on the "
                              "tabs above."),
           Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Setup Completed"));
}
