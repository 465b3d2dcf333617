/*
 * Builds the Family Tree page: a strip with the print button, depth buttons, help line and details
 * box, laid over a pedigree view. Loading, a depth toggle or a details change all lead to draw.
 * draw passes the current animal's stored name, the chosen depth and the details flag to
 * pedigree::showPedigree, with the page's window as container.
 */
#include "pedigree/ui/FamilyTreePage.h"

#include "core/ui/Colours.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/ui/MainView.h"
#include "pedigree/Ancestors.h"
#include "pedigree/ui/PedigreeView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {

void setBackColour(QWidget* w, const QColor& colour)
{
    SetBackgroundColour(w, colour);
}

} // namespace

FamilyTreePage::FamilyTreePage(QWidget* parent) : TreePage(QStringLiteral("fmeTree"), Background::White, parent)
{
    picTree = new QFrame(this);
    PlaceControl(picTree, QStringLiteral("picTree"));
    setBackColour(picTree, Qt::white);

    cmdPrintTree = new QToolButton(picTree);
    cmdPrintTree->setObjectName(QStringLiteral("cmdPrintTree"));
    cmdPrintTree->setGeometry(TwipsToPixelRect(75, 60, 360, 390));
    cmdPrintTree->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/preview.png")));
    cmdPrintTree->setToolTip(QStringLiteral("Print Pedigree"));
    cmdPrintTree->setAutoRaise(true);

    // Eight entries let a button be looked up by its depth; only indices 4 and 7 are filled.
    optGen = QVector<QPushButton*>(8, nullptr);
    // A QButtonGroup is exclusive by default, so checking one depth unchecks the other.
    auto* group = new QButtonGroup(this);
    const struct {
        int index, left;
        QColor colour;
        const char* tip;
    } depths[] = {{4, 435, QColor(0x80, 0xFF, 0xFF), "Show 5 generation pedigree"},
                  {7, 780, QColor(0xFF, 0xFF, 0x80), "Show 7 generation pedigree"}};
    for (const auto& d : depths) {
        auto* button = new QPushButton(CountText(d.index), picTree);
        button->setObjectName(QStringLiteral("optGen"));
        button->setProperty("index", d.index);
        button->setCheckable(true);
        button->setGeometry(TwipsToPixelRect(d.left, 60, 360, 390));
        button->setToolTip(QString::fromLatin1(d.tip));
        setBackColour(button, d.colour);
        group->addButton(button);
        optGen[d.index] = button;
    }
    // The button is checked before the toggled signals are connected below, so building the page
    // draws nothing.
    optGen[4]->setChecked(true);

    lblHelpMe = new QLabel(picTree);
    lblHelpMe->setObjectName(QStringLiteral("lblHelpMe"));
    lblHelpMe->setGeometry(TwipsToPixelRect(1245, 30, 5430, 195));
    {
        SetTextColour(lblHelpMe, QColor(0x00, 0x00, 0x80));
    }
    chkShowDetails = new QCheckBox(QStringLiteral("Show pedigree details (no pop ups)"), picTree);
    chkShowDetails->setObjectName(QStringLiteral("chkShowDetails"));
    chkShowDetails->setGeometry(TwipsToPixelRect(1245, 240, 2850, 225));
    // Wide enough for its caption in the desktop's font.
    chkShowDetails->resize(std::max(chkShowDetails->width(), chkShowDetails->sizeHint().width()),
                           std::max(chkShowDetails->height(), chkShowDetails->sizeHint().height()));

    // The view is created after the strip and so stacked above it; raise puts the strip back on
    // top.
    pedigree1 = new pedigree(this);
    PlaceControl(pedigree1, QStringLiteral("pedigree1"));
    picTree->raise();

    for (int index : {4, 7}) {
        // A switch of depth toggles both buttons, but only the one turned on redraws, so each
        // switch draws once.
        connect(optGen[index], &QPushButton::toggled, this, [this, index](bool on) {
            if (on)
                optGen_Click(index);
        });
    }
    connect(chkShowDetails, &QCheckBox::toggled, this, [this] { chkShowDetails_Click(); });
    connect(cmdPrintTree, &QToolButton::clicked, this, [this] { cmdPrintTree_Click(); });
}

void FamilyTreePage::LoadTree()
{
    // When a main view is found, the view takes the page's width and keeps its own height.
    if (MainView* main = MainView::of(this))
        pedigree1->resize(main->pageWidth(), pedigree1->height());
    HelpMe(QStringLiteral("Mouse over to view details. Double-click to edit or add parents."));
    // The depth is read from the buttons, so a reload keeps the last chosen layout.
    draw(optGen[4]->isChecked() ? 4 : 7);
}

void FamilyTreePage::HelpMe(const QString& text)
{
    lblHelpMe->setText(text);
}

void FamilyTreePage::optGen_Click(int index)
{
    // Any other index is ignored.
    if (index == 4 || index == 7)
        draw(index);
}

void FamilyTreePage::chkShowDetails_Click()
{
    // Without a main view the page redraws itself directly.
    if (MainView* main = MainView::of(this))
        main->showCurrentAnimal();
    else
        LoadTree();
}

void FamilyTreePage::cmdPrintTree_Click()
{
    if (MainView* main = MainView::of(this))
        main->run(MainView::Command::PrintCertificate);
}

void FamilyTreePage::draw(int generations)
{
    // This is only an initial value; showPedigree sets it to 62 or 254 through the reference.
    int lastSlot = 254;
    const QString name = app().currentAnimal ? app().currentAnimal->dbName : QString();
    // noPopups is 1 while details are shown, which stops hover cards. With 0 and a window named
    // frmTree, the boxes show names only.
    pedigree1->showPedigree(name, pedigreeNames, lastSlot, window(), generations,
                            chkShowDetails->isChecked() ? 1 : 0);
}
