/*
 * Shows a pedigree chart partly as widgets and partly as painting. showPedigree drives each
 * redraw: background picture, connector SVG, cleared box state, heading sizes and a PedigreeChart
 * layout, then boxes filled from the ancestor array and one placeChart at the end. The subject's
 * photo, frame and caption are real widgets. Brackets, headings and ancestor boxes are painted by
 * PedigreeCanvas from m_chart's twip rects, and boxAt maps canvas mouse events back to slots.
 * Hovering a box arms a one-shot timer that places the popup card, and the Explore bars move every
 * chart rect by tenths of their value.
 */
#include "pedigree/ui/PedigreeView.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/OwnFile.h"
#include "core/Platform.h"
#include "core/ScreenPicture.h"
#include "core/TextUtils.h"
#include "core/ui/EventHook.h"
#include "core/ui/Form.h"
#include "core/ui/MainCommandHooks.h"
#include "core/ui/MainView.h"
#include "pedigree/PopupCard.h"
#include "pedigree/ui/frmPopup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QDateTime>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QStyle>
#include <QSvgRenderer>

namespace {

// Fills the subject frame's inside and the backgrounds of the subject caption and the Explore
// label.
const QColor kPanelColour(0x24, 0x55, 0x73);

QFont arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    // The sans-serif hint lets font matching fall back when Arial is not installed.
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
    // Names the widget and hands it back, so creating and naming fit in one expression.
    w->setObjectName(name);
    return w;
}

} // namespace

PedigreeCanvas::PedigreeCanvas(pedigree* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("chartCanvas"));
    // Mouse tracking delivers moves without a button held; the view's event filter handles them.
    setMouseTracking(true);
}

void PedigreeCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the damaged rect is passed on, and paintChart skips items outside it.
    m_view->paintChart(painter, event->rect());
}

void PedigreeSubjectFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
    // The outer kBorder pixels keep the highlight colour as a border.
    painter.fillRect(rect().adjusted(kBorder, kBorder, -kBorder, -kBorder), kPanelColour);
}

pedigree::pedigree(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pedigree"));

    // Children are stacked in creation order: background, subject frame and photo below the
    // canvas, and the subject caption and Explore panel above it.
    imgBackground = child(new QLabel(this), QStringLiteral("imgBackground"));
    imgBackground->setScaledContents(true);
    // The background starts 45 twips above the view's top edge.
    imgBackground->move(0, TwipsToPixels(-45, TwipsPerPixelY()));

    shpSubjectAnimal = child(new PedigreeSubjectFrame(this), QStringLiteral("shpSubjectAnimal"));
    shpSubjectAnimal->hide();
    imgPopup = child(new QLabel(this), QStringLiteral("imgPopup"));
    imgPopup->setScaledContents(true);
    imgPopup->hide();

    m_headings = QStringList{
        QStringLiteral("Parents"),          QStringLiteral("Grandparents"),       QStringLiteral("Great Grandparents"),
        QStringLiteral("G G Grandparents"), QStringLiteral("G G G Grandparents"), QStringLiteral("G G G G Grandparents"),
        QStringLiteral("G G G G G Grandparents")};
    m_headingFont = font();
    m_headingFont.setPointSizeF(8.25);
    m_headingFont.setBold(true);
    m_boxFont = arial(6.75);
    m_boxes.resize(PedigreeChart::kBoxes);
    m_bracketShown.fill(false, PedigreeChart::kBrackets);
    m_headingShown.fill(false, PedigreeChart::kHeadings);
    // Never shown: they lay a caption out as the painted text is, for its size.
    m_headingMeasure = new QLabel(this);
    m_headingMeasure->setFont(m_headingFont);
    m_headingMeasure->hide();
    m_boxMeasure = new QLabel(this);
    m_boxMeasure->setTextFormat(Qt::PlainText);
    m_boxMeasure->setFont(m_boxFont);
    m_boxMeasure->hide();

    chartCanvas = new PedigreeCanvas(this);

    lblCavy0 = child(new QLabel(this), QStringLiteral("lblCavy"));
    lblCavy0->setProperty("index", 0);
    lblCavy0->setTextFormat(Qt::PlainText);
    lblCavy0->setCursor(Qt::PointingHandCursor);
    lblCavy0->setFont(arial(8.25));
    lblCavy0->setWordWrap(true);
    lblCavy0->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCavy0->setAutoFillBackground(true);
    {
        QPalette pal = lblCavy0->palette();
        pal.setColor(QPalette::Window, kPanelColour);
        pal.setColor(QPalette::WindowText, Qt::white);
        lblCavy0->setPalette(pal);
    }

    imgExplore = child(new QFrame(this), QStringLiteral("imgExplore"));
    imgExplore->setGeometry(TwipsToPixelRect(4560, 6150, 1350, 1275));
    hScrollPedigree = child(new QScrollBar(Qt::Horizontal, imgExplore), QStringLiteral("hScrollPedigree"));
    hScrollPedigree->setGeometry(TwipsToPixelRect(0, 315, 1290, 930));
    // Both bars run from 0 to 15000, and each change moves the chart by a tenth of the new value.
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
    // With a single shot at 1 ms and a restart at every move, the card appears on the loop pass
    // after the last move.
    tmrShowPopup->setInterval(1);

    // Holds 255 empty names, one per slot, before any chart is drawn.
    pedFamily = QStringList(PedigreeChart::kBoxes);
    // Sizes the headings and places the widgets from the design geometry, so the view has a layout
    // before its first showPedigree.
    sizeHeadings();
    placeChart();

    imgBackground->setMouseTracking(true);
    imgBackground->installEventFilter(this);
    chartCanvas->installEventFilter(this);
    lblCavy0->setMouseTracking(true);
    lblCavy0->installEventFilter(this);
    // The box is reached by Tab only; the key filter below lets Enter or Space open it.
    lblCavy0->setFocusPolicy(Qt::TabFocus);
    ShowFocusFrame(lblCavy0);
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
    // The background's own moves close the card, and the event still goes on to the base filter.
    if (watched == imgBackground) {
        if (event->type() == QEvent::MouseMove)
            imgBackground_MouseMove();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == chartCanvas) {
        if (event->type() == QEvent::MouseMove) {
            // Points are mapped into the view's coordinates, in which all chart rects are given.
            canvasMouseMove(chartCanvas->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            const int slot = boxAt(chartCanvas->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
            // Slot 0 is the caption label, which gets its own events, so only ancestors count
            // here.
            if (slot > 0)
                lblCavy_DblClick(slot);
        }
    } else if (watched == lblCavy0) {
        if (event->type() == QEvent::MouseMove)
            lblCavy_MouseMove(0);
        else if (event->type() == QEvent::MouseButtonDblClick)
            lblCavy_DblClick(0);
        else if (event->type() == QEvent::KeyPress) {
            // The subject's box reached by Tab: Enter or Space opens it as a double click does.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keypad Enter carries the keypad modifier, which is masked out; any other modifier
            // leaves the key to the label.
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
                lblCavy_DblClick(0);
                // The key is consumed so the label does not handle it too.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void pedigree::canvasMouseMove(const QPoint& at)
{
    const int slot = boxAt(at);
    const bool overBox = slot > 0;
    // The cursor is changed only when its state differs, not at every move.
    if (overBox != (chartCanvas->cursor().shape() == Qt::PointingHandCursor)) {
        if (overBox)
            chartCanvas->setCursor(Qt::PointingHandCursor);
        else
            chartCanvas->unsetCursor();
    }
    if (overBox) {
        // A box under the pointer arms the card even where a bracket or heading overlaps it.
        lblCavy_MouseMove(slot);
        return;
    }
    // The canvas lies over the background: what the pointer would have met without it.
    for (int h = 0; h < PedigreeChart::kHeadings; ++h) {
        if (m_headingShown[h] && headingRect(h).contains(at))
            return;
    }
    for (int b = 0; b < PedigreeChart::kBrackets; ++b) {
        if (m_bracketShown[b] && bracketRect(b).contains(at))
            return;
    }
    for (const QWidget* below : {static_cast<const QWidget*>(imgPopup), static_cast<const QWidget*>(shpSubjectAnimal)}) {
        if (!below->isHidden() && below->geometry().contains(at))
            return;
    }
    // Only a point that meets none of the items above counts as background, which closes the card.
    // Headings, brackets, photo and frame leave the card open.
    if (!imgBackground->isHidden() && imgBackground->geometry().contains(at))
        imgBackground_MouseMove();
}

void pedigree::resizeEvent(QResizeEvent* event)
{
    // The canvas always covers the whole view at its origin, so view and canvas coordinates agree.
    chartCanvas->resize(size());
    QWidget::resizeEvent(event);
}

QString pedigree::boxText(int slot) const
{
    // Slot 0's state lives in the caption label and the other slots' in m_boxes; the methods below
    // follow the same split.
    return slot == 0 ? lblCavy0->text() : m_boxes.at(slot).text;
}

QString pedigree::boxTag(int slot) const
{
    return slot == 0 ? lblCavy0->property("Tag").toString() : m_boxes.at(slot).tag;
}

bool pedigree::boxShown(int slot) const
{
    return slot == 0 ? !lblCavy0->isHidden() : m_boxes.at(slot).shown;
}

QColor pedigree::boxColour(int slot) const
{
    // This is the label's text colour, which the constructor sets to white.
    if (slot == 0)
        return lblCavy0->palette().color(QPalette::WindowText);
    return m_boxes.at(slot).red ? QColor(Qt::red) : QColor(Qt::black);
}

QRect pedigree::boxRect(int slot) const
{
    return pixels(m_chart.box(slot));
}

bool pedigree::bracketShown(int index) const
{
    return m_bracketShown.at(index);
}

QRect pedigree::bracketRect(int index) const
{
    return pixels(m_chart.bracket(index));
}

bool pedigree::headingShown(int index) const
{
    return m_headingShown.at(index);
}

QString pedigree::headingText(int index) const
{
    return m_headings.at(index);
}

QRect pedigree::headingRect(int index) const
{
    return pixels(m_chart.heading(index));
}

int pedigree::boxAt(const QPoint& pos) const
{
    // The search runs from slot 254 down, and the first shown box containing the point wins. Slot
    // 0 is never returned, and -1 means no box.
    for (int slot = PedigreeChart::kBoxes - 1; slot > 0; --slot) {
        if (m_boxes[slot].shown && boxRect(slot).contains(pos))
            return slot;
    }
    return -1;
}

const QImage& pedigree::connectorPicture(const QSize& size, qreal ratio)
{
    // The brackets of a layout keep their sizes from animal to animal. Drawn at the screen's own
    // resolution, as the picture rendered straight onto the chart would be.
    if (ratio != m_connectorRatio || m_connectorPictures.size() > 512) {
        // A new device ratio makes every stored image stale, and more than 512 sizes empty the
        // cache.
        m_connectorPictures.clear();
        m_connectorRatio = ratio;
    }
    // Images are keyed by logical size alone, which is why a ratio change clears them.
    auto known = m_connectorPictures.constFind(size);
    if (known == m_connectorPictures.cend()) {
        // The image is made in device pixels, so a 150-wide bracket at ratio 2 is rendered 300
        // pixels wide.
        QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        m_connector->render(&painter, QRectF(QPointF(), size)); // stretched, as the picture asks
        painter.end();
        known = m_connectorPictures.insert(size, picture);
    }
    // The reference stays valid only until the next call, which may insert or clear. paintChart
    // draws the image at once.
    return *known;
}

void pedigree::paintChart(QPainter& painter, const QRect& area)
{
    // Drawn as the labels and pictures they replace were, in the order they were stacked (brackets,
    // headings, boxes), each text clipped to its own rect.
    if (m_connector && m_connector->isValid()) {
        // A kept picture lands on whole device pixels only at a whole scale.
        const qreal ratio = chartCanvas->devicePixelRatioF();
        // At a ratio of 1.5 every bracket is rendered straight onto the chart at each paint,
        // clipped to its rect. At 2.0 the cached image is used.
        const bool kept = ratio == std::round(ratio);
        for (int b = 0; b < PedigreeChart::kBrackets; ++b) {
            const QRect r = bracketRect(b);
            if (!m_bracketShown[b] || r.isEmpty() || !r.intersects(area))
                continue;
            if (kept) {
                painter.drawImage(r.topLeft(), connectorPicture(r.size(), ratio));
            } else {
                painter.setClipRect(r);
                painter.translate(r.topLeft());
                m_connector->render(&painter, QRectF(QPointF(), r.size())); // stretched, as the picture asks
                // Undoes the translate before the next bracket. The clip stays until drawText sets
                // its own.
                painter.resetTransform();
            }
        }
    }
    const auto drawText = [&](const QRect& r, const QString& text, const QPalette& palette) {
        // Right-to-left text gets its own direction and a mirrored AlignLeft, so it starts at the
        // right edge.
        const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const Qt::Alignment align(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs);
        const int flags = QStyle::visualAlignment(direction, align) |
                          (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        painter.setClipRect(r);
        style()->drawItemText(&painter, r, flags, palette, true, text, QPalette::WindowText);
    };
    const QPalette inherited = chartCanvas->palette(); // the headings' colour
    painter.setFont(m_headingFont);
    for (int h = 0; h < PedigreeChart::kHeadings; ++h) {
        const QRect r = headingRect(h);
        if (m_headingShown[h] && !r.isEmpty() && r.intersects(area))
            drawText(r, m_headings[h], inherited);
    }
    QPalette red = inherited;
    red.setColor(QPalette::WindowText, Qt::red);
    QPalette boxBlack = inherited;
    boxBlack.setColor(QPalette::WindowText, Qt::black);
    painter.setFont(m_boxFont);
    for (int slot = 1; slot < PedigreeChart::kBoxes; ++slot) {
        const Box& box = m_boxes[slot];
        const QRect r = boxRect(slot);
        // Empty texts, such as blank captions emptied by ClearBlanks, paint nothing.
        if (box.shown && !box.text.isEmpty() && !r.isEmpty() && r.intersects(area))
            drawText(r, box.text, box.red ? red : boxBlack);
    }
    // Turns clipping off so the painter ends without the last text's clip.
    painter.setClipping(false);
}

void pedigree::lblCavy_MouseMove(int index)
{
    // With pop-ups off, a card already armed is cancelled.
    if (noPopups != 0) {
        tmrShowPopup->stop();
        return;
    }
    // The card's animal is set at each move; the card appears only when the timer fires.
    frmPopup::SetPopupAnimal(boxTag(index));
    tmrShowPopup->start(); // re-armed at every move
}

void pedigree::tmrShowPopup_Timer()
{
    try {
        const QPoint pointer = QCursor::pos();
        const QScreen* where = screen();
        // The global pointer position is converted at the screen's logical resolution, or at 96
        // when there is no screen.
        const int cursorX = CursorTwips(pointer.x(), where ? where->logicalDotsPerInchX() : 96);
        const int cursorY = CursorTwips(pointer.y(), where ? where->logicalDotsPerInchY() : 96);
        // The main view's window supplies the size that picks the side, or this view's own window
        // when no main view is loaded.
        QWidget* main = MainView::loaded() ? MainView::loaded()->window() : window();
        // frameGeometry includes the window frame, so the outer size is compared.
        const QSize mainPixels = main->frameGeometry().size();
        const QSize mainTwips(PixelsToTwips(mainPixels.width(), TwipsPerPixelX()),
                              PixelsToTwips(mainPixels.height(), TwipsPerPixelY()));
        // The card's own layout gives the size that PlacePopupCard subtracts on the left or top
        // side.
        frmPopup* card = frmPopup::instance(); // laid out from its record when it loads
        const PopupCardLayout& layout = card->cardLayout();
        const QPoint at = PlacePopupCard({cursorX, cursorY}, mainTwips, {layout.width, layout.height});
        card->move(TwipsToPixels(at.x(), TwipsPerPixelX()), TwipsToPixels(at.y(), TwipsPerPixelY()));
        card->show();
    } catch (...) {
        // No card this time; nothing is reported.
    }
    // The timer is stopped whether the card showed or not.
    tmrShowPopup->stop();
}

void pedigree::imgBackground_MouseMove()
{
    if (frmPopup::isLoaded())
        UnloadForm(frmPopup::loaded());
}

void pedigree::closeCard()
{
    // Stopping first keeps a card already armed from appearing after the close.
    tmrShowPopup->stop();
    if (frmPopup::isLoaded())
        UnloadForm(frmPopup::loaded());
}

void pedigree::hideEvent(QHideEvent* event)
{
    // A page drawn again is hidden and shown at once: only a page still hidden afterwards was left.
    QMetaObject::invokeMethod(
        this, [this] {
            // The check runs once queued events have run, so a hide followed at once by a show
            // keeps the card.
            if (!isVisible())
                closeCard();
        },
        Qt::QueuedConnection);
    QWidget::hideEvent(event);
}

// With no hook installed a double click does nothing. The name is handed over as a function and
// decoded only when called.
void pedigree::lblCavy_DblClick(int index)
{
    // The editor sits in records/, above pedigree: the composition root hands it over.
    if (const auto& edit = mainCommandHooks().editAnimalFromPedigree)
        edit([this, index] { return DecodeQuote(boxTag(index)); });
}

namespace {

// A tenth of the bar's new value, as a whole number of twips (halves to even).
int tenth(int value)
{
    // 500 gives 50, 15 gives 2 and 25 also gives 2.
    return int(std::nearbyint(value / 10.0));
}

} // namespace

void pedigree::vScrollPedigree_Change()
{
    const int v = vScrollPedigree->value();
    int d = 0;
    // A value that rises or stays shifts the chart by minus a tenth of the new value, so 0 to 500
    // moves it up 50. A falling value shifts by plus a tenth, so 1000 to 500 moves it down 50. A
    // fall to 0 brings the chart home instead.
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
    // Horizontal goes first because it also sets both bars to 0.
    resetHorizontal();
    resetVertical();
}

pedigree::~pedigree() = default;

void pedigree::showPedigree(const QString& name, QStringList& names, int& maxSlot, QWidget* container,
                            int generations, int noPopupsValue)
{
    // names is not read; the array filled is the view's own pedFamily.
    Q_UNUSED(names);
    containerName = container ? container->objectName() : QString();
    noPopups = noPopupsValue;
    // The background is sized before loadBackground, which decodes the picture at the label's
    // pixel size.
    if (container) {
        // The host window's outer size; the view clips what lies beyond its own area.
        imgBackground->resize(container->isWindow() ? container->frameGeometry().size() : container->size());
    }
    loadBackground();
    // Makes the connector renderer once. ClearPedTree next drops every box, bracket and heading
    // flag.
    LoadPedBrackets();
    ClearPedTree();
    sizeHeadings();
    // The chart is placed once, when it is complete.
    m_placeLater = true;
    // The guard runs on every return, the early one too. So the widgets and canvas are placed once
    // per call, although the resets and fills below ask for placement many times.
    const auto placeNow = qScopeGuard([this] {
        m_placeLater = false;
        placeChart();
    });
    // With no animal, or a nameless one, the boxes stay cleared, the caption is emptied and the
    // previous layout's rects remain.
    if (!app().currentAnimal || app().currentAnimal->name.isEmpty()) {
        hideUnused();
        return;
    }
    // Any value but 4 selects the seven-generation layout.
    if (PedigreeChart::isFourGen(generations))
        makeFourGen();
    else
        makeSevenGen();
    maxSlot = PedigreeChart::lastSlotFor(generations);
    // Called with empty sire and dam, this fills pedFamily's names up to maxSlot.
    FillPedFamilyArray(name, pedFamily, maxSlot, QString(), QString());
    fillPedTreeBoxes();
    // This runs after fillPedTreeBoxes has set the subject caption, so the sibling block is
    // appended to it.
    FillPedFamily();
    hideUnused();
    // This runs last, so captions left as only dots are emptied after the siblings were appended.
    ClearBlanks();
}

void pedigree::loadBackground()
{
    const QString file = PedigreeBackgroundFile();
    if (file.isEmpty())
        return;
    // The picture is decoded again only when the file or the size it is shown at changed; it is
    // read at that size, never whole.
    const QFileInfo info(file);
    const QSize shown = imgBackground->size() * imgBackground->devicePixelRatioF();
    // The stamp has the form path|bytes|modified ms|WxH in device pixels. A 1000x700 label at
    // ratio 2 ends in 2000x1400.
    const QString stamp = file + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                          QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
                          QString::number(shown.width()) + QLatin1Char('x') + QString::number(shown.height());
    // A missing file never matches, so it is tried again each time. A null picture keeps the old
    // pixmap and stamp.
    if (info.exists() && stamp == m_backgroundStamp)
        return;
    const QImage picture = ShowPictureAt(file, shown, Qt::IgnoreAspectRatio).image;
    if (picture.isNull())
        return;
    imgBackground->setPixmap(QPixmap::fromImage(picture));
    m_backgroundStamp = stamp;
}

void pedigree::LoadPedBrackets()
{
    if (!m_connector) {
        m_connector = std::make_unique<QSvgRenderer>();
        LoadOwnSvg(*m_connector, ConnectorPictureResource());
    }
    // This runs at every showPedigree, not only when the renderer is made.
    RemoveEmptyConnectorFolders();
}

void pedigree::ClearPedTree()
{
    // The subject's box is only marked unused here: hideUnused empties it if the new chart leaves it so.
    m_subjectUsed = false;
    // Box{} leaves every ancestor unshown with empty text. Lefts and tops stay until the next
    // layout overwrites them.
    m_boxes.fill(Box{}, PedigreeChart::kBoxes);
    m_bracketShown.fill(false, PedigreeChart::kBrackets);
    m_headingShown.fill(false, PedigreeChart::kHeadings);
    for (int slot = 0; slot < PedigreeChart::kBoxes; ++slot) {
        ChartRect& r = m_chart.box(slot);
        r.width = slot == 0 ? r.width : 0; // the subject's box keeps its design width
        r.height = 0;
    }
}

void pedigree::hideUnused()
{
    if (!m_subjectUsed) {
        lblCavy0->clear();
        sizeBox(0);
    }
}

void pedigree::makeFourGen()
{
    // Both layouts set absolute places, so the chart is brought home first.
    resetHorizontal();
    resetVertical();
    // The Explore scroll panel is shown only with seven generations.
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
    // Each move places the widgets again and repaints the canvas, unless placement is deferred.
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
    // Setting the bars to 0 can run their change handlers, whose 0 branch resets again.
    vScrollPedigree->setValue(0);
    hScrollPedigree->setValue(0);
}

void pedigree::sizeBox(int slot)
{
    ChartRect& r = m_chart.box(slot);
    if (slot == 0) {
        const int width = subjectTextPlace().width();
        // The subject box keeps its width; its height follows the label's wrapped text at the
        // width it actually gets.
        r.height = lblCavy0->text().isEmpty() ? 0 : twipsY(lblCavy0->heightForWidth(width));
        return;
    }
    const QString& text = m_boxes[slot].text;
    if (text.isEmpty()) {
        r.width = 0;
        r.height = 0;
        return;
    }
    // The size cache, which headings share under keys starting "heading\n", is emptied beyond 4096
    // entries.
    if (m_boxSizes.size() > 4096)
        m_boxSizes.clear();
    auto size = m_boxSizes.constFind(text);
    if (size == m_boxSizes.cend()) {
        m_boxMeasure->setText(text);
        // The text is measured by the hidden plain-text label in the box font and then converted
        // to twips.
        size = m_boxSizes.insert(text, m_boxMeasure->sizeHint());
    }
    r.width = twipsX(size->width());
    r.height = twipsY(size->height());
}

void pedigree::sizeHeadings()
{
    // The design widths were made for another face; the desktop's font may be wider.
    for (int h = 0; h < PedigreeChart::kHeadings; ++h) {
        // The ink of a bold last letter may reach beyond its advance. Kept by caption, as the boxes.
        const QString key = QStringLiteral("heading\n") + m_headings[h];
        auto known = m_boxSizes.constFind(key);
        if (known == m_boxSizes.cend()) {
            m_headingMeasure->setText(m_headings[h]);
            const QRect ink = m_headingMeasure->fontMetrics().boundingRect(m_headings[h]);
            // Takes the larger of sizeHint and the ink, which is ink.right()+1 wide and as high as
            // the ink.
            known = m_boxSizes.insert(key, m_headingMeasure->sizeHint().expandedTo(QSize(ink.right() + 1, ink.height())));
        }
        const QSize size = *known;
        ChartRect& r = m_chart.heading(h);
        r.width = twipsX(size.width());
        r.height = twipsY(size.height());
    }
}

void pedigree::placeChart()
{
    // While showPedigree fills the chart this returns at once, and its guard calls it again at the
    // end.
    if (m_placeLater)
        return;
    imgPopup->setGeometry(pixels(m_chart.photo()));
    shpSubjectAnimal->setGeometry(pixels(m_chart.frame()));
    lblCavy0->setGeometry(subjectTextPlace());
    updateCanvas();
}

QRect pedigree::subjectTextPlace() const
{
    QRect place = pixels(m_chart.box(0));
    // Clear of the border by a pixel, so that no letter touches it.
    const QRect panel = pixels(m_chart.frame()).adjusted(PedigreeSubjectFrame::kBorder + 1, 0,
                                                         -(PedigreeSubjectFrame::kBorder + 1), 0);
    // Only left and right are clamped to the frame's inside, less the border and a pixel; top and
    // height come from box(0).
    place.setLeft(std::max(place.left(), panel.left()));
    place.setRight(std::min(place.right(), panel.right()));
    return place;
}

void pedigree::updateCanvas()
{
    // Only where something was or is painted: the whole area would repaint the background and every
    // control over it. Every shown rect is kept, also beyond the canvas: a chart drawn while the page
    // was hidden (its canvas not sized yet) must still be wiped where it shows after a resize.
    QVector<QRect> painted;
    const auto add = [&](bool shown, const QRect& r) {
        if (shown && !r.isEmpty())
            painted << r;
    };
    for (int b = 0; b < PedigreeChart::kBrackets; ++b)
        add(m_bracketShown[b], bracketRect(b));
    for (int h = 0; h < PedigreeChart::kHeadings; ++h)
        add(m_headingShown[h], headingRect(h));
    for (int slot = 1; slot < PedigreeChart::kBoxes; ++slot)
        add(m_boxes[slot].shown && !m_boxes[slot].text.isEmpty(), boxRect(slot));
    // The rects of a column (one left) close above each other are repainted as one strip: a region of
    // hundreds of rects costs more to build and to clip to than the background between them.
    QVector<QRect> strips = m_painted + painted;
    // The old rects from the last update are included so that places left behind are wiped.
    // Sorting by left, then top, puts each column's rects next to each other.
    std::sort(strips.begin(), strips.end(), [](const QRect& a, const QRect& b) {
        return a.left() != b.left() ? a.left() < b.left() : a.top() < b.top();
    });
    constexpr int kStripGap = 24;
    QRegion dirty;
    for (qsizetype i = 0; i < strips.size();) {
        QRect strip = strips[i++];
        // Two rects at left 100, one ending at row 19 and the next starting at row 40, join
        // because 40 <= 19 + 24.
        while (i < strips.size() && strips[i].left() == strip.left() && strips[i].top() <= strip.bottom() + kStripGap)
            strip |= strips[i++];
        dirty += strip;
    }
    // These are kept for the next update, which wipes them if they moved.
    m_painted = painted;
    chartCanvas->update(dirty);
}
