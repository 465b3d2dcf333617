// The main window's search pane: its controls, its two modes and its place at the right edge.
#include "mainwindow/ui/frmTree.h"

#include "mainwindow/ui/TreePage.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The pin: upright when the pane is kept open, lying down when it hides itself.
QPixmap pinPicture(bool pinned)
{
    QPixmap pm(29, 29);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (!pinned) {
        p.translate(14.5, 14.5);
        p.rotate(90);
        p.translate(-14.5, -14.5);
    }
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(QPointF(14.5, 16), QPointF(14.5, 26)); // the needle
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(9.5, 4, 10, 8));
    p.drawRect(QRectF(6.5, 12, 16, 4));
    return pm;
}

QLabel* titleLabel(const QString& text, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QComboBox* fieldBox(QWidget* parent, const QString& name, const QString& text, const QString& toolTip)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setEditText(text);
    box->setToolTip(toolTip);
    PlaceControl(box, name);
    return box;
}

} // namespace

void frmTree::buildSearchPane(QWidget* client)
{
    fmeSearch = new QFrame(client);
    fmeSearch->setFrameShape(QFrame::NoFrame);
    fmeSearch->setAutoFillBackground(true);
    PlaceControl(fmeSearch, QStringLiteral("fmeSearch"));

    shpSearchTitle = new QFrame(fmeSearch);
    shpSearchTitle->setAutoFillBackground(true);
    QPalette title = shpSearchTitle->palette();
    title.setColor(QPalette::Window, QColor(0, 84, 147));
    shpSearchTitle->setPalette(title);
    PlaceControl(shpSearchTitle, QStringLiteral("shpSearchTitle"));

    lblSearch = titleLabel(QStringLiteral("Search"), fmeSearch, true);
    PlaceControl(lblSearch, QStringLiteral("lblSearch"));
    lblRecent = titleLabel(QStringLiteral("Show Recent"), fmeSearch, false);
    PlaceControl(lblRecent, QStringLiteral("lblRecent"));

    cmdSearchBtn = new QLabel(fmeSearch);
    cmdSearchBtn->setAutoFillBackground(true);
    QPalette strip = cmdSearchBtn->palette();
    strip.setColor(QPalette::Window, strip.color(QPalette::Active, QPalette::Highlight));
    cmdSearchBtn->setPalette(strip);
    PlaceControl(cmdSearchBtn, QStringLiteral("cmdSearchBtn"));

    cmdSearchButton = new QPushButton(QStringLiteral("<"), fmeSearch);
    PlaceControl(cmdSearchButton, QStringLiteral("cmdSearchButton"));
    connect(cmdSearchButton, &QPushButton::clicked, this, [this] { ShowSearch(); });

    imgPin = new QLabel(fmeSearch);
    PlaceControl(imgPin, QStringLiteral("imgPin"));
    imgPinned = new QLabel(client);
    imgPinned->setObjectName(QStringLiteral("imgPinned"));
    imgPinned->setPixmap(pinPicture(true));
    imgPinned->hide();
    imgUnpinned = new QLabel(client);
    imgUnpinned->setObjectName(QStringLiteral("imgUnpinned"));
    imgUnpinned->setPixmap(pinPicture(false));
    imgUnpinned->hide();

    cboSearch = fieldBox(fmeSearch, QStringLiteral("cboSearch"), QStringLiteral("Status"),
                         QStringLiteral("Primary Search Criteria"));
    cboBreed = fieldBox(fmeSearch, QStringLiteral("cboBreed"), QStringLiteral("My current stock"),
                        QStringLiteral("Primary Search Field"));
    cboSearch2 = fieldBox(fmeSearch, QStringLiteral("cboSearch2"), QString(),
                          QStringLiteral("Secondary Search Criteria"));

    lblResultsFound = new QLabel(fmeSearch);
    lblResultsFound->setWordWrap(true);
    lblResultsFound->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceControl(lblResultsFound, QStringLiteral("lblResultsFound"));

    searchList = new QListWidget(fmeSearch);
    PlaceControl(searchList, QStringLiteral("searchList"));
    connect(searchList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            searchList_Click();
    });

    lstRecent = new QListWidget(fmeSearch);
    PlaceControl(lstRecent, QStringLiteral("lstRecent"));
    lstRecent->hide();
}

QString frmTree::searchListText() const
{
    const QListWidgetItem* item = searchList->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void frmTree::searchList_Click()
{
    RunTabProcess(searchListText());
}

void frmTree::cboBreed_Click()
{
    // The search itself is not built yet: the box only shows the criterion.
}

bool frmTree::recentMode() const
{
    return lblSearch->text() == QLatin1String("Recent");
}

void frmTree::ShowSearchOptions(bool search)
{
    for (QWidget* w : {static_cast<QWidget*>(cboSearch), static_cast<QWidget*>(cboSearch2),
                       static_cast<QWidget*>(cboBreed)})
        w->setVisible(search);
    lstRecent->setVisible(!search);
    MainLayout::showSearchOptions(m_geometry, search);
    applyGeometry();
    lblRecent->setText(search ? QStringLiteral("Show Recent") : QStringLiteral("Show Search"));
    lblSearch->setText(search ? QStringLiteral("Search") : QStringLiteral("Recent"));
}

void frmTree::HideSearch()
{
    TwipRect pane = m_geometry.value(QStringLiteral("fmeSearch"));
    pane.left = MainLayout::searchPaneHiddenLeft(windowTwips().innerWidth);
    setTwips(QStringLiteral("fmeSearch"), pane);
    imgPin->hide();
}

void frmTree::ShowSearch()
{
    imgPin->show();
    TwipRect pane = m_geometry.value(QStringLiteral("fmeSearch"));
    const double target = MainLayout::searchPaneTarget(windowTwips().innerWidth, pane.width);
    if (pane.left >= target) {
        pane.left = MainLayout::slideSearchPane(pane.left, target);
        setTwips(QStringLiteral("fmeSearch"), pane);
    } else if (!searchPinned) {
        HideSearch();
    }
}

void frmTree::ShowRecentList(const QStringList& names)
{
    ShowSearch();
    lstRecent->clear();
    for (const QString& name : names) {
        if (!name.isEmpty())
            lstRecent->addItem(name);
    }
    lblResultsFound->setText(QStringLiteral("List of records accessed recently."));
}
