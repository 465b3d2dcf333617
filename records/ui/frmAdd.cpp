/*
 * The animal editor window, which either adds a new record or edits a stored one, as chosen by the
 * two OptUpdate buttons. The constructor lays out every control in twips. load picks the mode from
 * app().editMode and snapshots the field texts, and holdsChanges compares against that snapshot so
 * ConfirmLoad knows whether to ask before another animal is loaded. SaveRecord refreshes names
 * changed elsewhere, validates every field, writes through trackEdit and decides which animal the
 * main window shows next. queryUnload asks about unsaved work, then refreshMainWindow applies the
 * collected edits.
 */
#include "records/ui/frmAdd.h"

#include "core/ui/Colours.h"
#include "core/ui/CutTexts.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/PictureRenames.h"
#include "core/Prompt.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/HeldNames.h"
#include "core/ui/ListFill.h"
#include "core/ui/WindowPlace.h"
#include "core/ui/ListPick.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "core/ui/ShownRow.h"
#include "core/ui/WindowKeys.h"
#include "core/ui/HerdWindows.h"
#include "records/AnimalEditor.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/ShowAnimalOnForm.h"
#include "records/ui/frmPictures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <utility>

namespace {

const QString kAddCaption = QStringLiteral("Add New Record");
const QString kEditCaption = QStringLiteral("Edit Record");
const QString kUnknown = QStringLiteral("Unknown");
const QString kCurrentStockTip = QStringLiteral("List only Current Stock");
const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

QString currentAnimalName()
{
    // Empty when no animal is current.
    return app().currentAnimal ? app().currentAnimal->name : QString();
}

// The old platform's key codes for the four keys the parent and sex boxes let through; every
// other key gets a code that is none of them.
QRect twips(int left, int top, int width, int height)
{
    // Positions and sizes are given in twips and turned into pixels here. The sizes assume the
    // 8-point font the constructor sets.
    return TwipsToPixelRect(left, top, width, height);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
              int height = 255)
{
    // named gives each control its object name, parent and twip geometry. ShowAnimalOnForm finds
    // controls by these names, so renaming one cuts it off from the record.
    auto* l = named(new QLabel(text), name, parent, left, top, width, height);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int left, int top, int width, const QString& tip = {})
{
    auto* t = named(new QLineEdit, name, parent, left, top, width, 315);
    t->setToolTip(tip);
    return t;
}

SelfFillingComboBox* listBox(QWidget* parent, const QString& name, int left, int top, int width,
                             const QString& tip = {})
{
    // Editable with NoInsert: typed text stays as the box's text but is never added to the list as
    // an entry.
    auto* c = named(new SelfFillingComboBox, name, parent, left, top, width, 315);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(tip);
    return c;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    const QString& tip)
{
    auto* c = named(new QCheckBox(text), name, parent, left, top, width, 255);
    c->setToolTip(tip);
    return c;
}

// The small check box with a picture beside a list: ticked, the list offers the current stock only.
QCheckBox* currentStockBox(QWidget* parent, const QString& name, int left, int top)
{
    auto* c = named(new QCheckBox, name, parent, left, top, 480, 315);
    c->setIcon(c->style()->standardIcon(QStyle::SP_DirHomeIcon));
    c->setToolTip(kCurrentStockTip);
    return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    const QString& tip = {})
{
    auto* b = named(new QPushButton(text), name, parent, left, top, width, 345);
    b->setToolTip(tip);
    return b;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                 int height)
{
    return named(new QGroupBox(caption), name, parent, left, top, width, height);
}

void setRed(QLabel* l)
{
    SetTextColour(l, QColor(192, 0, 0));
}

// Adds entries to an editable box without changing the text it shows.
void addItemsKeepingText(QComboBox* box, const QStringList& items)
{
    // Blocking signals stops currentTextChanged from marking the record unsaved. setCurrentIndex
    // moves to the matching entry, or to -1 when there is none, which would change the shown text,
    // so the text is written back afterwards.
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->addItems(items);
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

} // namespace

frmAdd::frmAdd()
{
    setObjectName(QStringLiteral("frmAdd"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    // Widths and heights below are twips scaled for this 8-point face.
    small.setPointSize(8); // the twip sizes are made for an 8-point face
    setFont(small);
    setFixedSize(twips(0, 0, 10245, 7215).size());

    // The negative offsets put the frame's top and left border outside the window, so only its
    // lower part shows as a band under the title.
    Frame3 = frame(this, QStringLiteral("Frame3"), QString(), -15, -90, 10335, 795);
    lblAddTitle = label(Frame3, QStringLiteral("lblAddTitle"), QString(), 720, 300, 3000, 345);
    QFont bold = lblAddTitle->font();
    bold.setBold(true);
    bold.setPointSize(10);
    lblAddTitle->setFont(bold);
    Image1 = named(new QLabel, QStringLiteral("Image1"), Frame3, 150, 225, 480, 480);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(Image1->size()));
    // Index 0 makes a new record or one similar to the loaded one; index 1 edits the loaded one.
    // editing() reads index 1 throughout.
    OptUpdate = {named(new QRadioButton(QStringLiteral("Create new record or similar to this one")),
                       QStringLiteral("OptUpdate(0)"), Frame3, 3840, 210, 3700, 255),
                 named(new QRadioButton(QStringLiteral("Edit this record")), QStringLiteral("OptUpdate(1)"), Frame3,
                       3840, 480, 3700, 255)};
    OptUpdate[0]->setToolTip(
        QStringLiteral("Use this option to quickly create new records by keeping details and changing the name"));
    OptUpdate[1]->setToolTip(
        QStringLiteral("Change any details on this record including the name without creating a duplicate"));
    // The group makes the two options exclusive. Only the option being turned on calls
    // OptUpdate_Click, so each switch runs it once rather than twice.
    auto* modes = new QButtonGroup(this);
    for (int i = 0; i < OptUpdate.size(); ++i) {
        modes->addButton(OptUpdate[i], i);
        connect(OptUpdate[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptUpdate_Click(i);
        });
    }
    cmdDelete = button(Frame3, QStringLiteral("cmdDelete"), QStringLiteral("Delete"), 7800, 285, 1050,
                       QStringLiteral("Remove this animal from your database"));
    cmdSave = button(Frame3, QStringLiteral("cmdSave"), QStringLiteral("Save"), 9000, 285, 1110,
                     QStringLiteral("Save this record"));
    // Delete appears only in edit mode; load and OptUpdate_Click show or hide it.
    cmdDelete->hide();
    connect(cmdDelete, &QPushButton::clicked, this, &frmAdd::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmAdd::cmdSave_Click);

    // The frames must exist before the connections below, which take the boxes they create.
    buildStatusFrame();
    buildNameFrame();
    buildDetailsFrame();
    buildCustomFrames();

    // A change of these marks the record unsaved; the other fields do not.
    const auto changed = [this] { recordSaved = false; };
    connect(txtName, &QLineEdit::textChanged, this, changed);
    connect(txtDOB, &QLineEdit::textChanged, this, changed);
    // These signals also fire when the window itself writes the fields. load and searchList_Click
    // therefore set recordSaved themselves after their writes.
    for (QComboBox* box : {static_cast<QComboBox*>(searchList), cboSex, static_cast<QComboBox*>(cboBreed),
                           static_cast<QComboBox*>(cboColour), static_cast<QComboBox*>(cboFather),
                           static_cast<QComboBox*>(cboMother)})
        connect(box, &QComboBox::currentTextChanged, this, changed);
    HoldAnimalNamed(cboFather);
    HoldAnimalNamed(cboMother);
}

void frmAdd::buildStatusFrame()
{
    // The sold and deceased date boxes and their labels start hidden and follow their check boxes
    // through chkSold_Click and chkDeceased_Click.
    Frame2 = frame(this, QStringLiteral("Frame2"), QStringLiteral("Status"), 90, 720, 10100, 1170);
    chkSold = checkBox(Frame2, QStringLiteral("chkSold"), QStringLiteral("Sold"), 240, 330, 900,
                       QStringLiteral("Has your animal been sold or given away?"));
    lblDateSold = label(Frame2, QStringLiteral("lblDateSold"), QStringLiteral("Date:"), 1170, 330, 500);
    txtDateSold = textBox(Frame2, QStringLiteral("txtDateSold"), 1680, 300, 1300, QStringLiteral("Enter the date of death"));
    chkDeceased = checkBox(Frame2, QStringLiteral("chkDeceased"), QStringLiteral("Deceased"), 3330, 330, 1150,
                           QStringLiteral("Is your animal dead?"));
    lblDeceasedDate = label(Frame2, QStringLiteral("lblDeceasedDate"), QStringLiteral("Date:"), 4500, 330, 500);
    txtDateDeceased = textBox(Frame2, QStringLiteral("txtDateDeceased"), 5010, 300, 1300,
                              QStringLiteral("Enter the date of death"));
    chkBreeder = checkBox(Frame2, QStringLiteral("chkBreeder"), QStringLiteral("I am the breeder"), 240, 750, 2000,
                          QStringLiteral("Did you breed this animal?"));
    chkOwner = checkBox(Frame2, QStringLiteral("chkOwner"), QStringLiteral("I am the owner"), 2400, 750, 2000,
                        QStringLiteral("Do you currently own this animal?"));
    chkLeased = checkBox(Frame2, QStringLiteral("chkLeased"), QStringLiteral("Leased"), 4560, 750, 1300,
                         QStringLiteral("Is the animal leased or borrowed from another breeder?"));
    Label6 = label(Frame2, QStringLiteral("Label6"), QStringLiteral("You may choose more than one box"), 6900, 750,
                   3000);
    for (QWidget* w : {static_cast<QWidget*>(lblDateSold), static_cast<QWidget*>(txtDateSold),
                       static_cast<QWidget*>(lblDeceasedDate), static_cast<QWidget*>(txtDateDeceased)})
        w->hide();
    connect(chkSold, &QCheckBox::toggled, this, &frmAdd::chkSold_Click);
    connect(chkDeceased, &QCheckBox::toggled, this, &frmAdd::chkDeceased_Click);
    // The event filter empties a date box that shows Unknown when it is clicked.
    for (QLineEdit* date : {txtDateSold, txtDateDeceased})
        date->installEventFilter(this);
}

void frmAdd::buildNameFrame()
{
    fmeName = frame(this, QStringLiteral("fmeName"), QStringLiteral("Identification"), 90, 1935, 5760, 2400);
    Label1 = label(fmeName, QStringLiteral("Label1"), QStringLiteral("* Name:"), 120, 360, 1050);
    setRed(Label1);
    // txtName and searchList take the same place. Only one is shown at a time: txtName for a new
    // record, searchList while editing.
    txtName = textBox(fmeName, QStringLiteral("txtName"), 1200, 330, 3900);
    searchList = listBox(fmeName, QStringLiteral("searchList"), 1200, 330, 3900,
                         QStringLiteral("Tip: To find an animal quickly click the  drop down button and start typing the name"));
    searchList->fill = [this] { fillNameList(); };
    // A pick from the list loads that animal, also when it is the one shown; changes not yet
    // saved are asked about first.
    OnListPick(searchList, [this](const QString& picked) {
        // ConfirmLoad may save the present record first. Refusing it keeps that record on screen
        // and drops the pick.
        if (!ConfirmLoad())
            return;
        // ConfirmLoad puts the typed text back into the box, so the picked name is written again
        // before it is loaded.
        searchList->setEditText(picked);
        searchList_Click();
    });
    // textEdited fires only on the user's own typing, not on setEditText, so m_typedName holds
    // what the user typed in the box.
    connect(searchList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { m_typedName = text; });
    optNameCStock = currentStockBox(fmeName, QStringLiteral("optNameCStock"), 5160, 330);

    Label2 = label(fmeName, QStringLiteral("Label2"), QStringLiteral("Call Name:"), 120, 780, 1050);
    txtCallName = textBox(fmeName, QStringLiteral("txtCallName"), 1200, 750, 3900,
                          QStringLiteral("(optional) informal or short name "));

    Label8 = label(fmeName, QStringLiteral("Label8"), QStringLiteral("Prefix Title:"), 120, 1200, 1050);
    cboPrefix = listBox(fmeName, QStringLiteral("cboPrefix"), 1200, 1170, 1650);
    cboPrefix->fill = [this] { FillComboFromTable(QStringLiteral("tree"), QStringLiteral("Prefix"), cboPrefix, false); };
    Label10 = label(fmeName, QStringLiteral("Label10"), QStringLiteral("Suffix Title:"), 2970, 1200, 1000);
    cboSuffix = listBox(fmeName, QStringLiteral("cboSuffix"), 3990, 1170, 1650);
    cboSuffix->fill = [this] { FillComboFromTable(QStringLiteral("tree"), QStringLiteral("Suffix"), cboSuffix, false); };

    Label7 = label(fmeName, QStringLiteral("Label7"), QStringLiteral("Cage No:"), 120, 1620, 1050);
    txtCage = textBox(fmeName, QStringLiteral("txtCage"), 1200, 1590, 1650,
                      QStringLiteral("If you don't label your cages leave this blank"));
    Label9 = label(fmeName, QStringLiteral("Label9"), QStringLiteral("Tag / Reg:"), 2970, 1620, 1000);
    txtTag = textBox(fmeName, QStringLiteral("txtTag"), 3990, 1590, 1650,
                     QStringLiteral("If your animals don't have tags leave this blank"));
    // Holds the loaded record's id, which SaveRecord reads when editing. Only this window's txtID
    // gets the animal's id from ShowAnimalOnForm.
    txtID = textBox(fmeName, QStringLiteral("txtID"), 120, 1980, 600);
    txtID->hide();
    cmdAddPhoto = button(fmeName, QStringLiteral("cmdAddPhoto"), QStringLiteral("Photos"), 3990, 1980, 1650);
    connect(cmdAddPhoto, &QPushButton::clicked, this, &frmAdd::cmdAddPhoto_Click);
}

void frmAdd::buildDetailsFrame()
{
    Frame1 = frame(this, QStringLiteral("Frame1"), QStringLiteral("Details"), 90, 4410, 5745, 2760);
    Label4 = label(Frame1, QStringLiteral("Label4"), QStringLiteral("* Sex:"), 120, 360, 1050);
    setRed(Label4);
    // A plain combo box rather than a self-filling one: load adds its three entries.
    cboSex = named(new QComboBox, QStringLiteral("cboSex"), Frame1, 1200, 330, 1900, 315);
    cboSex->setEditable(true);
    cboSex->setInsertPolicy(QComboBox::NoInsert);
    cboSex->setToolTip(QStringLiteral("Choose your animal's sex"));
    warnOnTyping(cboSex, QStringLiteral("You must not type the sex in this box - choose a sex from the list"));

    Label3 = label(Frame1, QStringLiteral("Label3"), QStringLiteral("Breed:"), 120, 750, 1050);
    cboBreed = listBox(Frame1, QStringLiteral("cboBreed"), 1200, 720, 3000,
                       QStringLiteral("Choose a breed or type in a new one"));
    cboBreed->fill = [this] { FillComboFromTable(QStringLiteral("tree"), QStringLiteral("Breed"), cboBreed, false); };
    lblColour = label(Frame1, QStringLiteral("lblColour"), QStringLiteral("Colour:"), 120, 1140, 1050);
    cboColour = listBox(Frame1, QStringLiteral("cboColour"), 1200, 1110, 3000,
                        QStringLiteral("Choose a colour or type in a new one"));
    cboColour->fill = [this] { FillComboFromTable(QStringLiteral("tree"), QStringLiteral("Colour"), cboColour, false); };
    lblDOB = label(Frame1, QStringLiteral("lblDOB"), QStringLiteral("DOB:"), 120, 1530, 1050);
    txtDOB = textBox(Frame1, QStringLiteral("txtDOB"), 1200, 1500, 1300,
                     QStringLiteral("Enter the date of birth or click Estimate to calculate"));
    txtDOB->installEventFilter(this);
    cmdEstimate = button(Frame1, QStringLiteral("cmdEstimate"), QStringLiteral("Estimate"), 2550, 1485, 720,
                         QStringLiteral("Calculate approximate DOB from estimated age"));
    connect(cmdEstimate, &QPushButton::clicked, this, &frmAdd::cmdEstimate_Click);

    const QString createTip = QStringLiteral("Create a parent so you can choose it from the list");
    // Empty here; load sets the parent captions from the user's settings.
    lblFather = label(Frame1, QStringLiteral("lblFather"), QString(), 120, 1920, 1050);
    cboFather = listBox(Frame1, QStringLiteral("cboFather"), 1200, 1890, 3000,
                        QStringLiteral("Choose a Father's name from the list or leave as UNKNOWN"));
    optFatherCStock = currentStockBox(Frame1, QStringLiteral("optFatherCStock"), 4230, 1890);
    cmdMakeFather = button(Frame1, QStringLiteral("cmdMakeFather"), QStringLiteral("Create"), 4740, 1875, 900, createTip);
    lblMother = label(Frame1, QStringLiteral("lblMother"), QString(), 120, 2310, 1050);
    cboMother = listBox(Frame1, QStringLiteral("cboMother"), 1200, 2280, 3000,
                        QStringLiteral("Choose a Mother's name from the list or leave as UNKNOWN"));
    optMotherCStock = currentStockBox(Frame1, QStringLiteral("optMotherCStock"), 4230, 2280);
    cmdMakeMother = button(Frame1, QStringLiteral("cmdMakeMother"), QStringLiteral("Create"), 4740, 2265, 900, createTip);
    // The father's list offers males and the mother's females, each limited to current stock while
    // the box beside it is ticked.
    cboFather->fill = [this] { fillParentList(cboFather, QStringLiteral("male"), optFatherCStock); };
    cboMother->fill = [this] { fillParentList(cboMother, QStringLiteral("female"), optMotherCStock); };
    const QString parentWarning = QStringLiteral(
        "You must not type names in this box - If a name isn't on the list then create a parent record first");
    warnOnTyping(cboFather, parentWarning);
    warnOnTyping(cboMother, parentWarning);
    connect(cmdMakeFather, &QPushButton::clicked, this, [this] { MakeParent(QStringLiteral("Father")); });
    connect(cmdMakeMother, &QPushButton::clicked, this, [this] { MakeParent(QStringLiteral("Mother")); });

    // The casts give the initializer list a single element type; every box starts out showing
    // Unknown.
    for (QWidget* w : {static_cast<QWidget*>(cboBreed), static_cast<QWidget*>(cboColour),
                       static_cast<QWidget*>(cboFather), static_cast<QWidget*>(cboMother)})
        static_cast<QComboBox*>(w)->setEditText(kUnknown);
    txtDOB->setText(kUnknown);
    buildEstimateFrame();
}

void frmAdd::buildEstimateFrame()
{
    fmeEstimate = frame(Frame1, QStringLiteral("fmeEstimate"), QString(), 3285, 1350, 2310, 495);
    const QStringList names{QStringLiteral("Label5"), QStringLiteral("lblMonths"), QStringLiteral("lblWeeks")};
    const QStringList captions{QStringLiteral("Yr"), QStringLiteral("Mth"), QStringLiteral("Wk")};
    QVector<QLabel*> labels;
    // Three age boxes for years, months and weeks, 750 twips apart: box i starts at 60 + 750·i, so
    // the weeks box is at 1560, with its caption 405 twips to the right at 1965.
    for (int i = 0; i < 3; ++i) {
        auto* age = textBox(fmeEstimate, QStringLiteral("txtAge(%1)").arg(i), 60 + i * 750, 120, 390);
        // Every box starts at 0, and txtAge_Change puts 0 back in an emptied box, so EstimateDOB
        // always gets some text from each box.
        age->setText(QStringLiteral("0"));
        age->setAlignment(Qt::AlignCenter);
        txtAge << age;
        labels << label(fmeEstimate, names.at(i), captions.at(i), 465 + i * 750, 150, 330);
        connect(age, &QLineEdit::textChanged, this, [this, i] { txtAge_Change(i); });
        // Problems with the age are reported only once the box is left, through txtAge_Left.
        connect(age, &QLineEdit::editingFinished, this, &frmAdd::txtAge_Left);
    }
    Label5 = labels.at(0);
    lblMonths = labels.at(1);
    lblWeeks = labels.at(2);
    fmeEstimate->hide();
}

void frmAdd::buildCustomFrames()
{
    Frame4 = frame(this, QStringLiteral("Frame4"), QStringLiteral("Custom Fields (pedigree)"), 5940, 1920, 4245, 2445);
    Frame5 = frame(this, QStringLiteral("Frame5"), QStringLiteral("Custom Fields (private)"), 5925, 4425, 4245, 2730);
    // Size 13 so fields are indexed 1 to 12, matching the CustomField column numbers; index 0
    // stays null and is never used.
    lblCustomName.resize(13);
    cboCustomField.resize(13);
    const QString tip = QStringLiteral("Enter an additional field so you can store another aspect of your animal");
    for (int n = 1; n <= 12; ++n) {
        QGroupBox* holder = n <= 6 ? Frame4 : Frame5;
        // Fields 1 to 6 go in Frame4 and 7 to 12 in Frame5, 345 twips apart. Field 9 is the third
        // row of Frame5, at top 315 + 2·345 = 1005.
        const int top = 315 + ((n - 1) % 6) * 345;
        lblCustomName[n] = label(holder, QStringLiteral("lblCustomName") + QString::number(n), QString(), 120,
                                 top + 30, 1680);
        cboCustomField[n] = listBox(holder, QStringLiteral("cboCustomField") + QString::number(n), 1830, top, 2280,
                                    n == 1 || n == 7 ? tip : QString());
        // Hidden until load finds a name for the field in the user's settings.
        cboCustomField[n]->hide();
        const QString column = QStringLiteral("CustomField") + QString::number(n);
        SelfFillingComboBox* box = cboCustomField[n];
        // box and column are captured by value, so each filler reads its own column, from
        // CustomField1 to CustomField12.
        box->fill = [box, column] { FillComboFromTable(QStringLiteral("tree"), column, box, false); };
    }
    // The two info labels cover the rows of their frames; ShowCustomFieldInfo shows or hides both
    // together.
    lblCustomFieldInfo = {label(Frame4, QStringLiteral("lblCustomFieldInfo(0)"), QString(), 180, 330, 3900, 1900),
                          label(Frame5, QStringLiteral("lblCustomFieldInfo(1)"), QString(), 180, 330, 3900, 1900)};
    for (QLabel* info : lblCustomFieldInfo) {
        info->setWordWrap(true);
        info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont f = info->font();
        f.setPointSize(10);
        info->setFont(f);
        info->hide();
    }
}

// ---- Load ------------------------------------------------------------------------------------

void frmAdd::load()
{
    // Sets the parent captions, then either edit mode with the current animal loaded, or an empty
    // add mode. It ends by marking the record saved and taking the snapshot.
    const User& u = CurrentUserSettings();
    lblFather->setText(DecodeQuote(u.Father) + QStringLiteral(":"));
    lblMother->setText(DecodeQuote(u.Mother) + QStringLiteral(":"));
    ShowCustomFieldInfo();

    if (app().editMode) {
        recordInDatabase = true;
        searchList->show();
        txtName->hide();
        txtName->clear();
        cmdDelete->show();
        setWindowTitle(kEditCaption);
        OptUpdate[1]->setChecked(true);
        // From here oldName holds the stored name. SaveRecord treats any other text in searchList
        // as a rename.
        const QString name = currentAnimalName();
        searchList->setEditText(name);
        oldName = name;
        searchList_Click();
        SetFirstBox(this, searchList);
    } else {
        // With no loaded id, takeLoadedAnimal and takeStoredRecord do nothing for a new record.
        m_loadedId = 0;
        recordInDatabase = false;
        searchList->hide();
        searchList->clear();
        searchList->clearEditText();
        txtName->show();
        cmdDelete->hide();
        setWindowTitle(kAddCaption);
        OptUpdate[0]->setChecked(true);
        SetFirstBox(this, txtName);
    }

    for (int n = 1; n <= 12; ++n) {
        const QString name = u.customName(n);
        // Only custom fields with a name get a caption and a visible box.
        if (!name.isEmpty()) {
            lblCustomName[n]->setText(DecodeQuote(name));
            cboCustomField[n]->show();
        }
    }
    // Done after the captions have their texts, because it measures their size hints.
    fitCustomFieldColumns();
    lblColour->setText(LocalWord(QStringLiteral("Colour")) + QStringLiteral(":"));
    // The sex entries use the user's own words for male and female. SaveRecord maps them back to
    // the fixed words male, female and undefined.
    addItemsKeepingText(cboSex, {u.Male, u.Female, QStringLiteral("undefined")});
    recordSaved = true;
    // The snapshot comes after every write in load, so a freshly loaded window holds no changes.
    takeSnapshot();
}

QList<QWidget*> frmAdd::fieldControls() const
{
    // The order is shared by fieldTexts, m_shown and takeStoredRecord, which pair texts by index.
    // Index 0 is searchList and index 1 is txtName, followed by 18 more controls and then the 12
    // custom boxes: 32 in all.
    QList<QWidget*> controls{searchList, txtName,  txtCallName, cboPrefix,   cboSuffix,       txtCage,
                             txtTag,     cboSex,   cboBreed,    cboColour,   txtDOB,          cboFather,
                             cboMother,  txtDateSold, txtDateDeceased, chkSold, chkDeceased, chkBreeder,
                             chkOwner,   chkLeased};
    for (int n = 1; n <= 12; ++n)
        controls << cboCustomField[n];
    return controls;
}

QStringList frmAdd::fieldTexts(const QString& nameBoxText) const
{
    QStringList texts;
    for (const QWidget* w : fieldControls())
        texts << FieldText(w);
    // Index 0 takes the given text rather than the box's own. For holdsChanges that is
    // m_typedName, so a name merely picked in the list but not yet loaded does not count as a
    // change.
    texts[0] = nameBoxText;
    return texts;
}

bool frmAdd::takeStoredRecord(Animal& stored)
{
    // Only an edit of a loaded record reloads the stored row; add mode and unloaded records go
    // straight on.
    if (m_loadedId <= 0 || !OptUpdate[1]->isChecked())
        return true;
    try {
        // A false result means no row has that id any more, and the save stops after the user is
        // told.
        if (!stored.LoadById(m_loadedId)) {
            SayAnimalDeleted(oldName);
            return false;
        }
    } catch (const AppError&) {
        return true; // no data file: the write itself says so
    }
    // What the user changed since the load stays; every other field shows what is stored now,
    // which a bulk change or another window may have written meanwhile.
    const QList<QWidget*> controls = fieldControls();
    // A field counts as changed when its text differs from the snapshot. Example: the breed was
    // Rex at load, the user typed Satin, and another window stored Lop. Satin is written back over
    // Lop, while an untouched colour keeps the newly stored value.
    const QStringList typed = fieldTexts(searchList->currentText());
    const QStringList loaded = m_shown;
    ShowAnimalOnForm(this, stored);
    for (int i = 0; i < controls.size(); ++i) {
        // The second test skips a write, and the change handling it would run, when the stored
        // value already equals what was typed.
        if (typed.at(i) != loaded.value(i) && FieldText(controls.at(i)) != typed.at(i))
            SetFieldText(controls.at(i), typed.at(i));
    }
    // txtName takes the stored name unless the user changed it since the load.
    if (txtName->text() == loaded.value(1))
        txtName->setText(stored.name);
    return true;
}

void frmAdd::takeSnapshot()
{
    // Resetting m_typedName to the box's text means holdsChanges starts from no change.
    m_typedName = searchList->currentText();
    m_shown = fieldTexts(m_typedName);
}

bool frmAdd::holdsChanges() const
{
    return fieldTexts(m_typedName) != m_shown;
}

// Returns true when another animal may be loaded. Yes saves with the window kept open and No
// discards; Cancel, or closing the box, keeps the present record.
bool frmAdd::ConfirmLoad()
{
    if (!holdsChanges())
        return true;
    // When editing, the question names the stored record; otherwise it names the typed name, or
    // "this record" when there is none.
    QString name = editing() ? oldName : txtName->text();
    if (name.isEmpty())
        name = txtName->text().isEmpty() ? QStringLiteral("this record") : txtName->text();
    const Prompt::Answer answer = MsgBox(QStringLiteral("Save changes to ") + name + QStringLiteral("?"),
                                         Prompt::Buttons::YesNoCancel, Prompt::Icon::Question,
                                         QStringLiteral("Save changes?"));
    // The name box shows what was typed into it again, not the pick that led here.
    if (searchList->currentText() != m_typedName)
        searchList->setEditText(m_typedName);
    if (answer == Prompt::Answer::No)
        return true;
    if (answer != Prompt::Answer::Yes)
        return false;
    // m_keepOpen makes SaveRecord return SavedKeptOpen instead of closing the window, because
    // another animal is loaded next.
    m_keepOpen = true;
    const SaveResult saved = SaveRecord(false);
    m_keepOpen = false;
    // A failed save keeps the present record on screen.
    return saved != SaveResult::NotSaved;
}

void frmAdd::fitCustomFieldColumns()
{
    // A long field name ("Grand Champion Number") widens its frame's caption column; the boxes
    // beside it give up that width and keep their right edge.
    for (int first : {1, 7}) {
        // Starts from the first caption's laid-out width, so a caption column never becomes
        // narrower than that.
        int captionWidth = lblCustomName[first]->width();
        for (int n = first; n < first + 6; ++n)
            captionWidth = std::max(captionWidth, lblCustomName[n]->sizeHint().width());
        for (int n = first; n < first + 6; ++n) {
            QLabel* caption = lblCustomName[n];
            caption->resize(captionWidth, caption->height());
            QComboBox* box = cboCustomField[n];
            const int right = box->geometry().right();
            // Each box keeps at least 61 pixels. With a right edge at 300 and a caption ending at
            // 280, the left edge is min(283, 240) = 240, so the box overlaps the caption rather
            // than vanishing.
            const int left = std::min(caption->geometry().right() + 3, right - 60);
            box->setGeometry(left, box->y(), right - left + 1, box->height());
        }
    }
}

void frmAdd::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // Centred only on the first show, so a window the user has moved keeps its place when shown
    // again.
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

void frmAdd::ShowCustomFieldInfo()
{
    const bool shown = CustomFieldHintShown(CurrentUserSettings());
    // Only the first info label gets the hint text, but both are shown or hidden together.
    if (shown)
        lblCustomFieldInfo[0]->setText(CustomFieldHintText(CurrentUserSettings().Animaltype));
    for (QLabel* info : lblCustomFieldInfo)
        info->setVisible(shown);
}

void frmAdd::OptUpdate_Click(int index)
{
    // The name box the mode shows is the box typed first; the keyboard follows it out of the one
    // that goes (Add Similar opens in edit mode and turns to a new record at once).
    QWidget* shownName = index == 1 ? static_cast<QWidget*>(searchList) : txtName;
    QWidget* goneName = index == 1 ? static_cast<QWidget*>(txtName) : searchList;
    const QWidget* focus = focusWidget();
    // Focus anywhere inside the box that goes, such as the combo's own line edit, counts.
    const bool focusGoes = focus && (focus == goneName || goneName->isAncestorOf(focus));
    SetFirstBox(this, shownName);
    if (index == 1) {
        // saveAsEdit records the mode; SaveRecord sets it again from the options before writing.
        saveAsEdit = true;
        // The name list fills when it drops down; here it is only emptied.
        searchList->clear();
        searchList->clearEditText();
        searchList->show();
        txtName->hide();
        cmdDelete->show();
        setWindowTitle(kEditCaption);
        SetNameCaption(lblAddTitle, QString(), currentAnimalName());
    } else {
        saveAsEdit = false;
        // Add mode empties the name, so a record made similar to the loaded one needs a new name.
        // The other fields keep their values.
        txtName->clear();
        searchList->clearEditText();
        searchList->hide();
        txtName->show();
        cmdDelete->hide();
        setWindowTitle(kAddCaption);
    }
    if (focusGoes)
        shownName->setFocus(Qt::OtherFocusReason);
}

bool frmAdd::editing() const
{
    return OptUpdate[1]->isChecked();
}

void frmAdd::editAnimal(const QString& name)
{
    // Switching modes empties searchList, so the name is written after the switch.
    if (!editing())
        OptUpdate[1]->setChecked(true);
    searchList->setEditText(name);
    searchList_Click();
}

void frmAdd::searchList_Click()
{
    const QString text = searchList->currentText();
    // An empty box loads nothing and leaves the window as it is.
    if (text.isEmpty())
        return;
    Animal animal;
    animal.SetCurrentAnimal(text);
    txtName->setText(animal.name);
    SetNameCaption(lblAddTitle, QString(), animal.name);
    oldName = animal.name;
    // An empty name means no animal was found. m_loadedId 0 then turns takeLoadedAnimal and
    // takeStoredRecord off.
    m_loadedId = animal.name.isEmpty() ? 0 : animal.ID;
    ShowAnimalOnForm(this, animal);
    // Writing the fields counts as a change even where a text stays the same.
    recordSaved = false;
    takeSnapshot();
}

// ---- Lists -----------------------------------------------------------------------------------

void frmAdd::fillNameList()
{
    // Runs inside the drop-down, which keeps the box's text and its signals quiet.
    FillSearchList(this, QString(), optNameCStock->isChecked() ? kMyCurrentStock : kAllRecords, QString(), QString(),
                   false, false);
}

void frmAdd::fillParentList(SelfFillingComboBox* box, const QString& sex, const QCheckBox* currentStock)
{
    // The stock box is read when the list drops down, so ticking it takes effect on the next
    // opening.
    FillAnimalComboBySex(box, sex, currentStock->isChecked() ? kCurrentStockClause : QString());
}

// ---- Controls --------------------------------------------------------------------------------

void frmAdd::warnOnTyping(QComboBox* box, const QString& warning)
{
    // A warning only: the typed or pasted text still goes in.
    WarnOnTyping(box, [warning] {
        // The message is only a warning; the typed text still goes into the box.
        MsgBox(warning, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Warning"));
    });
}

bool frmAdd::eventFilter(QObject* watched, QEvent* event)
{
    // A press in a date box that shows Unknown empties it so a date can be typed. The event still
    // goes on to the base filter and the box itself.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == txtDOB || watched == txtDateSold || watched == txtDateDeceased)) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (box->text() == kUnknown)
            box->clear();
    }
    return Form::eventFilter(watched, event);
}

void frmAdd::chkSold_Click()
{
    const bool sold = chkSold->isChecked();
    txtDateSold->setVisible(sold);
    lblDateSold->setVisible(sold);
    // A sold animal is no longer owned, so ticking Sold clears Owner. Unticking it leaves Owner as
    // it is.
    if (sold)
        chkOwner->setChecked(false);
}

void frmAdd::chkDeceased_Click()
{
    const bool deceased = chkDeceased->isChecked();
    txtDateDeceased->setVisible(deceased);
    lblDeceasedDate->setVisible(deceased);
}

bool frmAdd::ValidateDateBox(QLineEdit* box)
{
    QString text = box->text();
    // ValidateDateText may rewrite the text. The box is written only when the text changed, so an
    // unchanged box emits no textChanged.
    const bool valid = ValidateDateText(text);
    if (text != box->text())
        box->setText(text);
    return valid;
}

void frmAdd::showNoDateAsUnknown()
{
    for (QLineEdit* box : {txtDOB, txtDateSold, txtDateDeceased}) {
        // Empty boxes stay empty; the others are shown through DateOrUnknown.
        if (!box->text().isEmpty())
            box->setText(DateOrUnknown(box->text()));
    }
}

// Returns NotSaved, SavedKeptOpen (a similar record or another load follows) or SavedClosing (the
// window unloads). promptForSimilar is true only from the Save button and from closing the window.
frmAdd::SaveResult frmAdd::SaveRecord(bool promptForSimilar)
{
    const User& u = CurrentUserSettings();
    const QString animalWord = DecodeQuote(u.Animaltype);

    // Parents renamed elsewhere while the window was open are stored under their present names,
    // and so is the record itself.
    Animal stored;
    // Any of these can stop the save before anything is checked: a parent or the edited record
    // deleted meanwhile, or a stored row that has gone.
    if (!TakePresentNames({cboFather, cboMother}) || !takeLoadedAnimal() || !takeStoredRecord(stored))
        return SaveResult::NotSaved;

    // A new text in the name box of a loaded record is a rename.
    bool rename = false;
    // Only in edit mode with a loaded name; a new record is never a rename.
    if (editing() && !oldName.isEmpty() && searchList->currentText() != oldName) {
        const QString newName = searchList->currentText();
        if (MsgBox(QStringLiteral("Are you sure you want to rename ") + oldName + QStringLiteral(" to ") + newName +
                       QStringLiteral("?"),
                   Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("Replace Record?")) != Prompt::Answer::Ok)
            return SaveResult::NotSaved;
        // txtName carries the new name into record.name below.
        txtName->setText(newName);
        rename = true;
    }

    // The record is built apart, on the stored one when it is edited: what the window does not
    // show (its pictures) is its own, never the current animal's.
    Animal record = stored.ID > 0 ? stored : Animal();
    // txtName first, falling back to searchList's text when it is empty.
    record.name = !txtName->text().isEmpty() ? txtName->text() : searchList->currentText();
    record.dbName = EncodeQuote(record.name);

    QString message;
    try {
        // Names link the tables: a rename to another animal's name is refused as well. A change
        // of letter case only is the same animal.
        const bool newName = !editing() || (rename && record.name.toLower() != oldName.toLower());
        // Renaming Bella to bella skips the check; renaming Bella to Rosie checks Rosie.
        if (newName && NameExistsInTable(record.dbName, QStringLiteral("tree")))
            message = QStringLiteral("A record already exists for this ") + animalWord;
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Save animal error "));
        return SaveResult::NotSaved;
    }
    // Problems are collected into one message, so the user sees all of them in a single box.
    if (record.name.isEmpty())
        message += kCr + QStringLiteral("You must give your new ") + animalWord + QStringLiteral(" a name.");
    const QString illegal = checkIllegalChr(record.name);
    if (!illegal.isEmpty())
        message += kCr + NameProblemText(illegal) + kCrLf +
                   QStringLiteral("You cannot have any of the characters   \\ / : ? < > | \" or a numeric value for the ") +
                   animalWord + QStringLiteral("'s name.") + kCrLf +
                   QStringLiteral("If you want to use just a number add the character  #  in front to make it "
                                  "non-numeric eg.  #1234");
    // The other texts are stored as typed and shown again: the same characters are refused in them.
    QList<QPair<QString, QString>> texts{{QStringLiteral("call name"), txtCallName->text()},
                                         {LocalWord(QStringLiteral("Colour")).toLower(), cboColour->currentText()},
                                         {QStringLiteral("breed"), cboBreed->currentText()},
                                         {DecodeQuote(u.Father).toLower(), cboFather->currentText()},
                                         {DecodeQuote(u.Mother).toLower(), cboMother->currentText()},
                                         {QStringLiteral("cage"), txtCage->text()},
                                         {QStringLiteral("tag"), txtTag->text()},
                                         {QStringLiteral("prefix"), cboPrefix->currentText()},
                                         {QStringLiteral("suffix"), cboSuffix->currentText()}};
    for (int n = 1; n <= 12; ++n)
        texts.append({DecodeQuote(u.customName(n)), cboCustomField[n]->currentText()});
    for (const auto& [field, text] : texts) {
        const QString problem = NameControlProblem(text);
        if (!problem.isEmpty())
            message += kCr + QStringLiteral("Sorry you have a ") + problem + QStringLiteral(" in the ") + field +
                       QLatin1Char('.');
    }
    const QString dateFormat = LocalWord(QStringLiteral("DateFormat"));
    // The dates as typed, shown again when the record cannot be written.
    const QStringList typedDates{txtDOB->text(), txtDateSold->text(), txtDateDeceased->text()};
    // ValidateDateBox may rewrite the box, so the checks run after the typed dates were kept.
    if (!ValidateDateBox(txtDOB))
        message += kCr + QStringLiteral("You must enter the date of birth in date format  - ( ") + dateFormat +
                   QStringLiteral(" ) or leave it blank");
    // A sale or death date is checked only while its box is ticked; otherwise any text in it is
    // stored unchecked.
    if (chkSold->isChecked() && !ValidateDateBox(txtDateSold))
        message += kCr + QStringLiteral("Please enter Date sold in a date format  - ( ") + dateFormat +
                   QStringLiteral(" )  or leave it blank.");
    if (chkDeceased->isChecked() && !ValidateDateBox(txtDateDeceased))
        message += kCr + QStringLiteral("Please enter Date deceased in a date format  - ( ") + dateFormat +
                   QStringLiteral(" )  or leave it blank.");
    // Typing in the sex box only brings a warning, so the text must equal one of the three entries
    // exactly to pass.
    const QString sex = cboSex->currentText();
    if (sex == u.Male)
        record.Sex = QStringLiteral("male");
    else if (sex == u.Female)
        record.Sex = QStringLiteral("female");
    else if (sex == QLatin1String("undefined"))
        record.Sex = QStringLiteral("undefined");
    else
        message += kCr + QStringLiteral("Please choose your animal's sex.");
    if (!message.isEmpty()) {
        // Shown before the message, so a date left empty by validation reads Unknown while the
        // user looks.
        showNoDateAsUnknown();
        MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Incomplete record"));
        return SaveResult::NotSaved;
    }

    // SpeciesSex keeps the user's own word, while Sex holds the fixed word.
    record.SpeciesSex = sex;
    record.CallName = txtCallName->text();
    record.Colour = cboColour->currentText();
    record.Breed = cboBreed->currentText();
    record.DOB = txtDOB->text();
    record.PS = cboFather->currentText();
    record.PD = cboMother->currentText();
    record.Cage = txtCage->text();
    record.Tag = txtTag->text();
    // Anything other than unchecked, a partial check included, counts as set.
    record.Deceased = chkDeceased->checkState() != Qt::Unchecked;
    record.DateDeceased = txtDateDeceased->text();
    record.Sold = chkSold->checkState() != Qt::Unchecked;
    for (int n = 1; n <= 12; ++n)
        record.customField(n) = cboCustomField[n]->currentText();
    record.DateSold = txtDateSold->text();
    record.Breeder = chkBreeder->checkState() != Qt::Unchecked;
    record.Owner = chkOwner->checkState() != Qt::Unchecked;
    record.Leased = chkLeased->checkState() != Qt::Unchecked;
    // Prefix and suffix are quote-encoded like dbName; the other texts are stored as typed.
    record.Prefix = EncodeQuote(cboPrefix->currentText());
    record.Suffix = EncodeQuote(cboSuffix->currentText());
    // In add mode the ID stays that of a fresh Animal.
    if (editing())
        record.ID = txtID->text().trimmed().toLongLong();

    // Rename when the name changed while editing; CopyTreatments when a new record is made from a
    // loaded one; None for a blank new record.
    NameCarry carry = NameCarry::None;
    if (rename)
        carry = NameCarry::Rename;
    else if (!oldName.isEmpty() && OptUpdate[0]->isChecked())
        carry = NameCarry::CopyTreatments;
    saveAsEdit = !OptUpdate[0]->isChecked();

    // The current animal is not replaced here: the main window reads it again when it follows the
    // change, so that its pages never show one animal's record under another's.
    const bool wasCurrent = app().currentAnimal && saveAsEdit && app().currentAnimal->ID == record.ID;
    // The error count is compared after the save to tell whether the failure was already reported
    // to the user.
    const quint64 toldBefore = ReportedErrorCount();
    // Pictures of another animal under the new name would show as this one's: asked about first.
    bool asideRefused = false;
    if (carry == NameCarry::Rename) {
        // The picture files of the old name are planned against the new one. Any file already in
        // the way needs a Yes before the rename goes on.
        const PictureRenamePlan pictures = PlanPictureRenames(oldName, record.name);
        asideRefused = !pictures.inTheWay.isEmpty() &&
                       MsgBox(PicturesInTheWayQuestion(pictures, oldName, record.name), Prompt::Buttons::YesNo,
                              Prompt::Icon::Question, QStringLiteral("Rename Pictures")) != Prompt::Answer::Yes;
    }
    // trackEdit is given both encoded names, old and new, and whether this is a rename.
    const bool saved = !asideRefused && trackEdit({EncodeQuote(oldName), record.dbName}, carry == NameCarry::Rename,
                                                  [&] { return SaveEditedAnimal(record, saveAsEdit, oldName, carry); });
    if (!saved) {
        // The dates go back to what was typed, since validation may have rewritten them.
        txtDOB->setText(typedDates[0]);
        txtDateSold->setText(typedDates[1]);
        txtDateDeceased->setText(typedDates[2]);
        if (asideRefused) {
            recordSaved = false;
            return SaveResult::NotSaved;
        }
        // A data file moved away while open, a write the disk refused, or any failure already told
        // with its cause: what was typed is not at fault.
        if (ReportedErrorCount() == toldBefore &&
            (!app().dbMain ||
             (app().dbMain->stillAtPath() && app().dbMain->lastWriteError() != ErrorNumber::CannotWrite)))
            MsgBox(QStringLiteral("An error has occured with the information you have supplied."), Prompt::Buttons::Ok,
                   Prompt::Icon::Exclamation, QStringLiteral("Error creating record."));
        // A failed save leaves the record unsaved, so closing the window asks again.
        recordSaved = false;
        return SaveResult::NotSaved;
    }
    showNoDateAsUnknown();

    // The animal to show at the close keeps up with its own rename (the Family Tree's subject).
    if (carry == NameCarry::Rename && CurrentAnimalOnClose == oldName)
        CurrentAnimalOnClose = record.name;
    // A new record, or the current animal itself, is the one the main window shows after the close.
    if (CurrentAnimalOnClose.isEmpty() && (!saveAsEdit || wasCurrent))
        CurrentAnimalOnClose = record.name;
    // Only the Save button in add mode offers another similar record.
    const bool asksForSimilar = promptForSimilar && windowTitle() == kAddCaption && !editing();
    if (MainView* main = MainView::loaded()) {
        // When the window closes right after the save, its closing searches the main window's own
        // criteria at once: the breed's list would never be seen.
        if (asksForSimilar)
            FillSearchList(main->window(), QStringLiteral("Breed"), cboBreed->currentText(), QString(), QString(), false, false);
        // Outside the Family Tree page, the saved record is always the animal shown after the
        // close.
        if (main->selectedTabKey() != QLatin1String("Family Tree"))
            CurrentAnimalOnClose = record.name;
    }

    if (asksForSimilar &&
        AskToAddAnother(QStringLiteral("Do you want to add another record with similar details?"),
                        QStringLiteral("Add Record"))) {
        searchList->clearEditText();
        // Only the identifying fields and the date of birth are cleared; breed, parents, sex and
        // the rest carry over to the next record.
        for (QLineEdit* box : {txtName, txtCallName, txtTag, txtCage, txtDOB})
            box->clear();
        txtName->setFocus(Qt::OtherFocusReason); // the next name is typed straight away
        recordSaved = true;
        recordInDatabase = true;
        // The fresh snapshot means the cleared form holds no unsaved changes.
        takeSnapshot();
        return SaveResult::SavedKeptOpen;
    }
    recordSaved = true;
    recordInDatabase = true;
    if (m_keepOpen) { // another animal is loaded next
        takeSnapshot();
        return SaveResult::SavedKeptOpen;
    }
    // Closing runs queryUnload, which asks nothing because recordSaved is set.
    unloadWindow();
    return SaveResult::SavedClosing;
}

void frmAdd::MakeParent(const QString& relation)
{
    // Creates a bare record holding only a name and sex, so the parent can be chosen at once and
    // filled in later.
    const QString answer = InputBox(QStringLiteral("You can create a ") + relation +
                                        QStringLiteral("'s record and fill in the details later. ") +
                                        QStringLiteral("Please enter the ") + relation + QStringLiteral("'s name:"),
                                    QStringLiteral("Quick Create - ") + relation);
    // Cancelling, or entering no name, creates nothing.
    if (answer.isEmpty())
        return;
    Animal parent;
    parent.name = answer;
    const bool father = relation == QLatin1String("Father");
    parent.Sex = father ? QStringLiteral("male") : QStringLiteral("female");
    SelfFillingComboBox* box = father ? cboFather : cboMother;
    try {
        // The list is refilled first so the new name shows among the parents; a failed fill still
        // leaves the name in the box.
        fillParentList(box, parent.Sex, father ? optFatherCStock : optMotherCStock);
    } catch (const AppError&) {
        // The list stays as it was; the name is still put into the box.
    }
    box->setEditText(answer);

    bool exists = false;
    try {
        // A duplicate is refused with the name already in the box, so the existing record is
        // picked.
        exists = NameExistsInTable(EncodeQuote(parent.name), QStringLiteral("tree"));
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Save animal error "));
        return;
    }
    if (exists) {
        MsgBox(QStringLiteral("A record already exists for ") + answer + QStringLiteral(", please choose it from the list."),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Found Duplicate"));
        return;
    }
    // The change count taken before the save is sent with the announcement of the new name.
    const qint64 changesBefore = DataChangeCount();
    if (trackEdit({EncodeQuote(parent.name)}, false, [&] { return parent.save(false, QString(), true); }))
        Q_EMIT appEvents().animalRenamedOrDeleted({EncodeQuote(parent.name)}, changesBefore);
    else
        MsgBox(QStringLiteral("Parent record failed to save"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("Error"));
}

void frmAdd::cmdEstimate_Click()
{
    fmeEstimate->show();
}

void frmAdd::txtAge_Change(int index)
{
    // value() gives null for an index outside the three boxes.
    QLineEdit* changed = txtAge.value(index);
    if (!changed)
        return;
    if (changed->text().isEmpty()) {
        changed->setText(QStringLiteral("0")); // which comes back here with the new text
        return;
    }
    const AgeEstimate estimate =
        EstimateDOB(txtAge[0]->text(), txtAge[1]->text(), txtAge[2]->text(), app().clock().today());
    // An age that gives no date leaves DOB empty.
    txtDOB->setText(estimate.dob ? FormatShortDate(*estimate.dob) : QString());
}

void frmAdd::txtAge_Left()
{
    // Said once the user leaves the box, not at each key ("-" on the way to "-3" is not yet wrong).
    const AgeEstimate estimate =
        EstimateDOB(txtAge[0]->text(), txtAge[1]->text(), txtAge[2]->text(), app().clock().today());
    // The flag stops a second message while the first one is still open.
    if (!estimate.problem.isEmpty() && !m_ageProblemShown) {
        m_ageProblemShown = true;
        MsgBox(estimate.problem, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Estimate"));
        m_ageProblemShown = false;
    }
}

void frmAdd::cmdAddPhoto_Click()
{
    // The pictures of the record loaded for editing, under its stored name: an unsaved new name
    // in the name box is carried to the picture files when the record is saved.
    if (editing() && !oldName.isEmpty()) {
        // takeLoadedAnimal brings oldName up to date after a rename elsewhere and refuses when the
        // record was deleted.
        if (takeLoadedAnimal())
            ShowPictureManager(oldName);
    } else {
        // Outside edit mode the pictures are those of the current animal, if there is one.
        ShowPictureManager(app().currentAnimal ? app().currentAnimal->name : QString());
    }
}

void frmAdd::cmdSave_Click()
{
    // Passing true lets a save in add mode offer another similar record.
    SaveRecord(true);
}

void frmAdd::cmdDelete_Click()
{
    // The record the window shows, which need not be the current animal (a pedigree box, the
    // cage list, the Births page, the window's own list).
    if (m_loadedId > 0 && !oldName.isEmpty()) {
        // It also picks up a rename made elsewhere, so the question names the record as it is
        // stored now.
        if (!takeLoadedAnimal())
            return; // deleted meanwhile: the window stays with what it shows
        const QString name = oldName;
        const qint64 id = m_loadedId;
        if (MsgBox(QStringLiteral("Are you sure you want to permanently remove ") + name +
                       QStringLiteral(" from the database?"),
                   Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) == Prompt::Answer::Yes) {
            // The id and name are copied before the question, so the delete targets exactly the
            // record shown.
            const bool deleted = trackEdit({EncodeQuote(name)}, false, [&] {
                Animal doomed;
                doomed.ID = id;
                doomed.name = name;
                if (!doomed.Delete())
                    return false;
                // The main window's selected row is that animal only when it is the current one.
                if (app().currentAnimal && app().currentAnimal->ID == id)
                    appEvents().removeSelectedSearchResult();
                return true;
            });
            if (!deleted)
                return; // said already; the record is still there and the window shows it
        }
    }
    // Also reached with nothing loaded, or after No: the window closes without asking to save.
    recordSaved = true;
    unloadWindow();
}

bool frmAdd::takeLoadedAnimal()
{
    // Returns false only when the edited record has been deleted. It updates oldName and the shown
    // names when the record was renamed elsewhere.
    if (m_loadedId <= 0 || oldName.isEmpty())
        return true;
    HeldAnimal present;
    try {
        present = HoldAnimalById(m_loadedId);
    } catch (const AppError&) {
        return true; // no data file: the write itself says so
    }
    const bool editing = OptUpdate[1]->isChecked();
    if (present.id == 0) {
        if (!editing) {
            // A new record made from one deleted meanwhile: its details are on screen, its
            // treatments are gone with it.
            oldName.clear();
            m_loadedId = 0;
            return true;
        }
        SayAnimalDeleted(oldName);
        return false;
    }
    const QString name = DecodeQuote(present.storedName);
    if (name == oldName)
        return true;
    // The name boxes are updated only while editing and only where they still show the old name,
    // so a name the user typed is kept.
    if (editing) {
        if (searchList->currentText() == oldName)
            searchList->setEditText(name);
        if (txtName->text() == oldName)
            txtName->setText(name);
    }
    // The title and the animal to show at the close follow the rename as well.
    if (WholeText(lblAddTitle) == oldName)
        SetNameCaption(lblAddTitle, QString(), name);
    if (CurrentAnimalOnClose == oldName)
        CurrentAnimalOnClose = name;
    oldName = name;
    return true;
}

void frmAdd::unloadWindow()
{
    // m_unloading is set while queryUnload runs, so a save made from there does not unload the
    // window a second time.
    if (!m_unloading)
        UnloadForm(this);
}

// ---- Closing ---------------------------------------------------------------------------------

void frmAdd::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    // Set first, so any SaveRecord called below leaves the unloading to this close.
    m_unloading = true;
    // Asks only when the record is unsaved and the question was not already answered as the herd
    // was left.
    if (!recordSaved && !AnsweredOnTheWayOut(this) && // answered already as the herd was left
        MsgBox(QStringLiteral("Do you want to save changes to this record?"), Prompt::Buttons::YesNo,
               Prompt::Icon::None, QStringLiteral("Save changes?")) == Prompt::Answer::Yes) {
        // A save that did not happen keeps the user's input on screen. The program's own closing
        // (another data file, the end) goes on all the same.
        if (SaveRecord(true) != SaveResult::SavedClosing && mode == UnloadMode::User) {
            // The close is cancelled and the window stays open with its input.
            m_unloading = false;
            event->ignore();
            return;
        }
    }
    oldName.clear();
    // Edit mode is cleared so the next opening starts in add mode unless it is set again.
    app().editMode = false;
    refreshMainWindow();
}

void frmAdd::removeAnimalFromList(const QString& name)
{
    if (MainView* main = MainView::loaded())
        RemoveSearchEntries(main->resultList(), name);
}

void frmAdd::refreshMainWindow()
{
    MainView* main = MainView::loaded();
    if (!main)
        return;
    // The edits collected by trackEdit are handed over once and then dropped.
    main->refreshAfterEdit(m_edits); // the main window's own search again, as far as it changed
    m_edits.clear();
    // With no animal chosen by the save, the current animal is the one shown again.
    if (CurrentAnimalOnClose.isEmpty())
        CurrentAnimalOnClose = currentAnimalName();

    // A name that no record has (nothing current, or the animal just deleted) is not put back.
    bool exists = false;
    try {
        exists = NameExistsInTable(EncodeQuote(CurrentAnimalOnClose), QStringLiteral("tree"));
    } catch (const AppError&) {
    }
    {
        // The entry moves to the top without the entry below it being shown on the way: the page
        // is shown once, below.
        const QSignalBlocker quiet(exists ? main->resultList() : nullptr);
        removeAnimalFromList(CurrentAnimalOnClose);
        if (exists)
            PutSearchEntryFirst(main->resultList(), CurrentAnimalOnClose);
    }
    if (exists)
        main->showAnimal(main->resultList()->item(0)->text());

    // After an edit from the Births page, its litter search is run again so its list shows the
    // change.
    if (pageToRefresh == QLatin1String("Births")) {
        if (auto* option = main->window()->findChild<QAbstractButton*>(QStringLiteral("optLitterSearch(1)"))) {
            if (option->isChecked())
                Q_EMIT option->toggled(true); // selected already: its list is built again all the same
            else
                option->setChecked(true);
        }
    }
}
