#include "pedigree/ui/PedigreeView.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/ui/Form.h"
#include "core/ui/MainCommandHooks.h"
#include "core/ui/MainView.h"
#include "pedigree/PopupCard.h"
#include "pedigree/ui/frmPopup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>
#include <QDateTime>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSvgRenderer>

namespace {

const QColor kPanelColour(0x24, 0x55, 0x73);

QFont arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QRect pixels(const ChartRect& r)
{
    return TwipsToPixelRect(r.left, r.top, r.width, r.height);
}

int twipsX(int px)
{
    return PixelsToTwips(px, TwipsPerPixelX());
}

int twipsY(int px)
{
    return PixelsToTwips(px, TwipsPerPixelY());
}

template <class T>
T* child(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

void PedigreeBracket::setPicture(QSvgRenderer* picture)
{
    m_picture = picture;
    update();
}

void PedigreeBracket::paintEvent(QPaintEvent*)
{
    if (!m_picture || !m_picture->isValid())
        return;
    QPainter painter(this);
    m_picture->render(&painter, QRectF(rect())); // stretched to the bracket, as the picture asks
}

void PedigreeSubjectFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int border = 5;
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
    painter.fillRect(rect().adjusted(border, border, -border, -border), kPanelColour);
}

pedigree::pedigree(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pedigree"));

    imgBackground = child(new QLabel(this), QStringLiteral("imgBackground"));
    imgBackground->setScaledContents(true);
    imgBackground->move(0, TwipsToPixels(-45, TwipsPerPixelY()));

    shpSubjectAnimal = child(new PedigreeSubjectFrame(this), QStringLiteral("shpSubjectAnimal"));
    shpSubjectAnimal->hide();
    imgPopup = child(new QLabel(this), QStringLiteral("imgPopup"));
    imgPopup->setScaledContents(true);
    imgPopup->hide();

    for (int b = 0; b < PedigreeChart::kBrackets; ++b) {
        auto* picture = child(new PedigreeBracket(this), QStringLiteral("bracket"));
        picture->setProperty("index", b);
        picture->hide();
        bracket << picture;
    }

    static const QStringList headings{
        QStringLiteral("Parents"),          QStringLiteral("Grandparents"),       QStringLiteral("Great Grandparents"),
        QStringLiteral("G G Grandparents"), QStringLiteral("G G G Grandparents"), QStringLiteral("G G G G Grandparents"),
        QStringLiteral("G G G G G Grandparents")};
    for (int h = 0; h < PedigreeChart::kHeadings; ++h) {
        auto* heading = child(new QLabel(headings[h], this), QStringLiteral("lblAnimal"));
        heading->setProperty("index", h);
        QFont f = font();
        f.setPointSizeF(8.25);
        f.setBold(true);
        heading->setFont(f);
        heading->hide();
        lblAnimal << heading;
    }

    for (int slot = 0; slot < PedigreeChart::kBoxes; ++slot) {
        auto* box = child(new QLabel(this), QStringLiteral("lblCavy"));
        box->setProperty("index", slot);
        box->setTextFormat(Qt::PlainText);
        box->setCursor(Qt::PointingHandCursor);
        if (slot == 0) {
            box->setFont(arial(8.25));
            box->setWordWrap(true);
            box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            box->setAutoFillBackground(true);
            QPalette pal = box->palette();
            pal.setColor(QPalette::Window, kPanelColour);
            pal.setColor(QPalette::WindowText, Qt::white);
            box->setPalette(pal);
        } else {
            box->setFont(arial(6.75));
            box->hide();
        }
        lblCavy << box;
    }

    imgExplore = child(new QFrame(this), QStringLiteral("imgExplore"));
    imgExplore->setGeometry(TwipsToPixelRect(4560, 6150, 1350, 1275));
    hScrollPedigree = child(new QScrollBar(Qt::Horizontal, imgExplore), QStringLiteral("hScrollPedigree"));
    hScrollPedigree->setGeometry(TwipsToPixelRect(0, 315, 1290, 930));
    hScrollPedigree->setRange(0, 15000);
    hScrollPedigree->setSingleStep(1000);
    hScrollPedigree->setPageStep(1000);
    vScrollPedigree = child(new QScrollBar(Qt::Vertical, imgExplore), QStringLiteral("vScrollPedigree"));
    vScrollPedigree->setGeometry(TwipsToPixelRect(225, 315, 825, 930));
    vScrollPedigree->setRange(0, 15000);
    vScrollPedigree->setSingleStep(500);
    vScrollPedigree->setPageStep(500);
    cmdScroll = child(new QPushButton(QStringLiteral("Top"), imgExplore), QStringLiteral("cmdScroll"));
    cmdScroll->setGeometry(TwipsToPixelRect(225, 585, 825, 450));
    lblExplore = child(new QLabel(QStringLiteral("Explore"), imgExplore), QStringLiteral("lblExplore"));
    lblExplore->setGeometry(TwipsToPixelRect(30, 60, 1260, 210));
    lblExplore->setAlignment(Qt::AlignCenter);
    lblExplore->setFont(arial(8.25));
    lblExplore->setAutoFillBackground(true);
    lblExplore->setCursor(Qt::PointingHandCursor);
    {
        QPalette pal = lblExplore->palette();
        pal.setColor(QPalette::Window, kPanelColour);
        pal.setColor(QPalette::WindowText, Qt::white);
        lblExplore->setPalette(pal);
    }
    imgExplore->raise();

    tmrShowPopup = new QTimer(this);
    tmrShowPopup->setObjectName(QStringLiteral("tmrShowPopup"));
    tmrShowPopup->setSingleShot(true);
    tmrShowPopup->setInterval(1);

    pedFamily = QStringList(PedigreeChart::kBoxes);
    sizeHeadings();
    placeChart();

    imgBackground->setMouseTracking(true);
    imgBackground->installEventFilter(this);
    for (QLabel* box : std::as_const(lblCavy)) {
        box->setMouseTracking(true);
        box->installEventFilter(this);
    }
    connect(tmrShowPopup, &QTimer::timeout, this, [this] { tmrShowPopup_Timer(); });
    // Another window raised over the chart's window leaves the page as well: the card never floats
    // over it, where it could not be closed.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (frmPopup::isLoaded() && focus != window()->windowHandle() && focus != frmPopup::loaded()->windowHandle())
            closeCard();
    });
    connect(vScrollPedigree, &QScrollBar::valueChanged, this, [this] { vScrollPedigree_Change(); });
    connect(hScrollPedigree, &QScrollBar::valueChanged, this, [this] { hScrollPedigree_Change(); });
    connect(cmdScroll, &QPushButton::clicked, this, [this] { cmdScroll_Click(); });
}

bool pedigree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgBackground) {
        if (event->type() == QEvent::MouseMove)
            imgBackground_MouseMove();
        return QWidget::eventFilter(watched, event);
    }
    const int index = lblCavy.indexOf(qobject_cast<QLabel*>(watched));
    if (index >= 0) {
        if (event->type() == QEvent::MouseMove)
            lblCavy_MouseMove(index);
        else if (event->type() == QEvent::MouseButtonDblClick)
            lblCavy_DblClick(index);
    }
    return QWidget::eventFilter(watched, event);
}

void pedigree::lblCavy_MouseMove(int index)
{
    if (noPopups != 0) {
        tmrShowPopup->stop();
        return;
    }
    frmPopup::SetPopupAnimal(lblCavy[index]->property("Tag").toString());
    tmrShowPopup->start(); // re-armed at every move
}

void pedigree::tmrShowPopup_Timer()
{
    try {
        const QPoint pointer = QCursor::pos();
        const QScreen* where = screen();
        const int cursorX = CursorTwips(pointer.x(), where ? where->logicalDotsPerInchX() : 96);
        const int cursorY = CursorTwips(pointer.y(), where ? where->logicalDotsPerInchY() : 96);
        QWidget* main = MainView::loaded() ? MainView::loaded()->window() : window();
        const QSize mainPixels = main->frameGeometry().size();
        const QSize mainTwips(PixelsToTwips(mainPixels.width(), TwipsPerPixelX()),
                              PixelsToTwips(mainPixels.height(), TwipsPerPixelY()));
        frmPopup* card = frmPopup::instance(); // laid out from its record when it loads
        const PopupCardLayout& layout = card->cardLayout();
        const QPoint at = PlacePopupCard({cursorX, cursorY}, mainTwips, {layout.width, layout.height});
        card->move(TwipsToPixels(at.x(), TwipsPerPixelX()), TwipsToPixels(at.y(), TwipsPerPixelY()));
        card->show();
    } catch (...) {
        // No card this time; nothing is reported.
    }
    tmrShowPopup->stop();
}

void pedigree::imgBackground_MouseMove()
{
    if (frmPopup::isLoaded())
        UnloadForm(frmPopup::loaded());
}

void pedigree::closeCard()
{
    tmrShowPopup->stop();
    if (frmPopup::isLoaded())
        UnloadForm(frmPopup::loaded());
}

void pedigree::hideEvent(QHideEvent* event)
{
    // A page drawn again is hidden and shown at once: only a page still hidden afterwards was left.
    QMetaObject::invokeMethod(
        this, [this] {
            if (!isVisible())
                closeCard();
        },
        Qt::QueuedConnection);
    QWidget::hideEvent(event);
}

void pedigree::lblCavy_DblClick(int index)
{
    // The editor sits in records/, above pedigree: the composition root hands it over.
    if (const auto& edit = mainCommandHooks().editAnimalFromPedigree)
        edit([this, index] { return DecodeQuote(lblCavy[index]->property("Tag").toString()); });
}

namespace {

// A tenth of the bar's new value, as a whole number of twips (halves to even).
int tenth(int value)
{
    return int(std::nearbyint(value / 10.0));
}

} // namespace

void pedigree::vScrollPedigree_Change()
{
    const int v = vScrollPedigree->value();
    int d = 0;
    if (v >= lastVScroll)
        d = -tenth(v);
    else if (v == 0)
        resetVertical();
    else
        d = tenth(v);
    if (d != 0)
        moveChart(0, d);
    lastVScroll = vScrollPedigree->value();
}

void pedigree::hScrollPedigree_Change()
{
    const int v = hScrollPedigree->value();
    int d = 0;
    if (v >= lastHScroll)
        d = -tenth(v);
    else if (v == 0)
        resetHorizontal(); // sets both bars to 0: the vertical bar's change brings the chart home too
    else
        d = tenth(v);
    if (d != 0)
        moveChart(d, 0);
    lastHScroll = hScrollPedigree->value();
}

void pedigree::cmdScroll_Click()
{
    resetHorizontal();
    resetVertical();
}

pedigree::~pedigree() = default;

void pedigree::showPedigree(const QString& name, QStringList& names, int& maxSlot, QWidget* container,
                            int generations, int noPopupsValue)
{
    Q_UNUSED(names);
    containerName = container ? container->objectName() : QString();
    noPopups = noPopupsValue;
    if (container) {
        // The host window's outer size; the view clips what lies beyond its own area.
        imgBackground->resize(container->isWindow() ? container->frameGeometry().size() : container->size());
    }
    loadBackground();
    LoadPedBrackets();
    ClearPedTree();
    sizeHeadings();
    // The chart is placed once, when it is complete.
    m_placeLater = true;
    const auto placeNow = qScopeGuard([this] {
        m_placeLater = false;
        placeChart();
    });
    if (!app().currentAnimal || app().currentAnimal->name.isEmpty()) {
        hideUnused();
        return;
    }
    if (PedigreeChart::isFourGen(generations))
        makeFourGen();
    else
        makeSevenGen();
    maxSlot = PedigreeChart::lastSlotFor(generations);
    FillPedFamilyArray(name, pedFamily, maxSlot, QString(), QString());
    fillPedTreeBoxes();
    FillPedFamily();
    hideUnused();
    ClearBlanks();
}

void pedigree::loadBackground()
{
    const QString file = PedigreeBackgroundFile();
    if (file.isEmpty())
        return;
    // The picture is decoded again only when the file changed.
    const QFileInfo info(file);
    const QString stamp = file + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                          QString::number(info.lastModified().toMSecsSinceEpoch());
    if (info.exists() && stamp == m_backgroundStamp)
        return;
    const QImage picture = LoadPicture(file);
    if (picture.isNull())
        return;
    imgBackground->setPixmap(QPixmap::fromImage(picture));
    m_backgroundStamp = stamp;
}

void pedigree::LoadPedBrackets()
{
    if (!m_connector)
        m_connector = std::make_unique<QSvgRenderer>(ConnectorPictureResource());
    for (PedigreeBracket* b : std::as_const(bracket))
        b->setPicture(m_connector.get());
    RemoveEmptyConnectorFolders();
}

void pedigree::ClearPedTree()
{
    // Only marked unused here: hideUnused hides what the new chart leaves unused.
    m_boxUsed.fill(false, PedigreeChart::kBoxes);
    m_bracketUsed.fill(false, PedigreeChart::kBrackets);
    m_headingUsed.fill(false, PedigreeChart::kHeadings);
    for (int slot = 0; slot < PedigreeChart::kBoxes; ++slot) {
        if (lblCavy[slot]->frameShape() != QFrame::NoFrame)
            lblCavy[slot]->setFrameShape(QFrame::NoFrame);
        ChartRect& r = m_chart.box(slot);
        r.width = slot == 0 ? r.width : 0; // the subject's box keeps its design width
        r.height = 0;
    }
}

void pedigree::hideUnused()
{
    for (int slot = 0; slot < PedigreeChart::kBoxes; ++slot) {
        if (m_boxUsed.value(slot))
            continue;
        lblCavy[slot]->clear();
        if (slot != 0)
            lblCavy[slot]->hide();
        sizeBox(slot);
    }
    for (int b = 0; b < PedigreeChart::kBrackets; ++b) {
        if (!m_bracketUsed.value(b))
            bracket[b]->hide();
    }
    for (int h = 0; h < PedigreeChart::kHeadings; ++h) {
        if (!m_headingUsed.value(h))
            lblAnimal[h]->hide();
    }
}

void pedigree::makeFourGen()
{
    resetHorizontal();
    resetVertical();
    imgExplore->hide();
    m_chart.makeFourGen();
}

void pedigree::makeSevenGen()
{
    resetHorizontal();
    resetVertical();
    imgExplore->show();
    m_chart.makeSevenGen();
}

void pedigree::moveChart(int dx, int dy)
{
    m_chart.moveBy(dx, dy);
    placeChart();
}

void pedigree::resetVertical()
{
    m_chart.resetVertical();
    placeChart();
}

void pedigree::resetHorizontal()
{
    m_chart.resetHorizontal();
    placeChart();
    vScrollPedigree->setValue(0);
    hScrollPedigree->setValue(0);
}

void pedigree::sizeBox(int slot)
{
    QLabel* box = lblCavy[slot];
    ChartRect& r = m_chart.box(slot);
    if (slot == 0) {
        const int width = TwipsToPixels(r.width, TwipsPerPixelX());
        r.height = box->text().isEmpty() ? 0 : twipsY(box->heightForWidth(width));
    } else if (box->text().isEmpty()) {
        r.width = 0;
        r.height = 0;
    } else {
        if (m_boxSizes.size() > 4096)
            m_boxSizes.clear();
        const QString key = box->text() + QLatin1Char('\n') + QString::number(box->frameWidth());
        auto size = m_boxSizes.constFind(key);
        if (size == m_boxSizes.cend())
            size = m_boxSizes.insert(key, box->sizeHint());
        r.width = twipsX(size->width());
        r.height = twipsY(size->height());
    }
}

void pedigree::sizeHeadings()
{
    // The design widths were made for another face; the desktop's font may be wider.
    for (const QLabel* heading : std::as_const(lblAnimal)) {
        // The ink of a bold last letter may reach beyond its advance. Kept by caption, as the boxes.
        const QString key = QStringLiteral("heading\n") + heading->text();
        auto known = m_boxSizes.constFind(key);
        if (known == m_boxSizes.cend()) {
            const QRect ink = heading->fontMetrics().boundingRect(heading->text());
            known = m_boxSizes.insert(key, heading->sizeHint().expandedTo(QSize(ink.right() + 1, ink.height())));
        }
        const QSize size = *known;
        ChartRect& r = m_chart.heading(heading->property("index").toInt());
        r.width = twipsX(size.width());
        r.height = twipsY(size.height());
    }
}

void pedigree::placeChart()
{
    if (m_placeLater)
        return;
    imgPopup->setGeometry(pixels(m_chart.photo()));
    shpSubjectAnimal->setGeometry(pixels(m_chart.frame()));
    for (int slot = 0; slot < PedigreeChart::kBoxes; ++slot)
        lblCavy[slot]->setGeometry(pixels(m_chart.box(slot)));
    for (int b = 0; b < PedigreeChart::kBrackets; ++b)
        bracket[b]->setGeometry(pixels(m_chart.bracket(b)));
    for (int h = 0; h < PedigreeChart::kHeadings; ++h)
        lblAnimal[h]->setGeometry(pixels(m_chart.heading(h)));
}
