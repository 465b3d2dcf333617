#include "printing/ui/frmCertificate.h"

#include "core/ui/PlatformUi.h"
#include "core/ui/WindowPlace.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "printing/CertificateFit.h"
#include "printing/CertificatePage.h"
#include "printing/PageRenderer.h"
#include "printing/PrintTarget.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kTwipsPerPixel = frmCertificate::kTwipsPerPixel;

int px(int twips)
{
    return twips / kTwipsPerPixel;
}

QRect pixelRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), std::max(1, px(width)), std::max(1, px(height)));
}

// The free text line is empty until the user types one, and an empty label has no width: it
// takes clicks on one line of this size instead, shown on this page only by a dotted frame.
constexpr int kEmptyLineWidth = 2400;
constexpr int kEmptyLineHeight = 240;

bool blankFreeLine(const PageItem& it)
{
    return it.kind == PageItemKind::BreedCertificate && it.text.trimmed().isEmpty();
}

// Where an item takes the mouse, in twips.
QRect mouseArea(const PageItem& it)
{
    if (blankFreeLine(it))
        return QRect(it.Left, it.Top, std::max(it.Width, kEmptyLineWidth), std::max(it.Height, kEmptyLineHeight));
    return QRect(it.Left, it.Top, it.Width, it.Height);
}

QString shownText(const QString& pageText)
{
    return LabelLineBreaks(pageText);
}

} // namespace

CertificateCanvas::CertificateCanvas(frmCertificate* page) : QWidget(page), m_form(page)
{
    setObjectName(QStringLiteral("pageCanvas"));
    setFixedSize(CertificatePage::kClientWidth / kTwipsPerPixel, CertificatePage::kClientHeight / kTwipsPerPixel);
}

void CertificateCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, m_form->m_image);
    if (const CertificatePage* p = m_form->page()) {
        const PageItem& line = p->item(PageItemKind::BreedCertificate);
        if (line.visible && blankFreeLine(line)) {
            const QRect area = mouseArea(line);
            painter.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(pixelRect(area.left(), area.top(), area.width(), area.height()).adjusted(0, 0, -1, -1));
        }
    }
    if (m_form->m_dragging >= 0 && m_form->m_outline.isValid()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_form->m_outline.adjusted(0, 0, -1, -1));
    }
}

void CertificateCanvas::mousePressEvent(QMouseEvent* event)
{
    m_form->pressAt(event->position().toPoint(), event->button(), event->globalPosition().toPoint());
}

void CertificateCanvas::mouseMoveEvent(QMouseEvent* event)
{
    m_form->moveTo(event->position().toPoint());
}

void CertificateCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    m_form->releaseAt(event->position().toPoint());
}

frmCertificate::frmCertificate() : Form(frmPrint::loaded())
{
    setObjectName(QStringLiteral("frmCertificate"));
    setWindowTitle(QStringLiteral("Drag objects to reposition, right click to edit text."));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setWidgetResizable(false);
    canvas = new CertificateCanvas(this);
    scroller->setWidget(canvas);
    column->addWidget(scroller);

    const auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, canvas);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(pixelRect(13695, top, 720, 645));
        return b;
    };
    cmdUpdate = button("cmdUpdate", QStringLiteral("Update"), 360);
    cmdTips = button("cmdTips", QStringLiteral("Tips"), 1065);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdTips, &QPushButton::clicked, this, [this] { cmdTips_Click(); });

    mnuOptions = new QMenu(QStringLiteral("options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuEdit = mnuOptions->addAction(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuHide = mnuOptions->addAction(QStringLiteral("&Hide"));
    mnuHide->setObjectName(QStringLiteral("mnuHide"));
    connect(mnuEdit, &QAction::triggered, this, [this] { mnuEdit_Click(); });
    connect(mnuHide, &QAction::triggered, this, [this] { mnuHide_Click(); });

    // The page at its design size; a smaller screen scrolls it.
    QSize size = canvas->size() + QSize(2 * scroller->frameWidth(), 2 * scroller->frameWidth());
    resize(size.boundedTo(ClientRoom(AvailableArea(this), FrameMargins(this))));
}

frmCertificate::~frmCertificate() = default;

CertificatePage* frmCertificate::page() const
{
    frmPrint* designer = frmPrint::loaded();
    return designer ? designer->certificatePage() : nullptr;
}

void frmCertificate::refreshPage()
{
    m_image = QImage(CertificatePage::Width / kTwipsPerPixel, CertificatePage::Height / kTwipsPerPixel,
                     QImage::Format_RGB32);
    m_image.fill(Qt::white);
    CertificatePage* p = page();
    if (p && app().currentPrintSettings) {
        // The page as it prints on the current printer's paper, at the layout's orientation and
        // blank edge, stretched back onto the page's own places: texts show at the size they print.
        PedigreePageParameters params = PageParametersFromLayout(*app().currentPrintSettings);
        QSizeF paper = QSizeF(CurrentPrinterPaper().sizePoints()) * 20;
        if ((paper.width() > paper.height()) != (params.orientation == 1))
            paper.transpose();
        const PageGeometry g = PageGeometryFor(paper, params.orientation, params.scaleX, params.scaleY);
        PagePictureTarget target(m_image, paper,
                                 QRectF(g.offsetX, g.offsetY, CertificatePage::Width * g.factorX,
                                        CertificatePage::Height * g.factorY));
        params.target = &target;
        params.page = p;
        params.zoom = kPaperZoom;
        params.showNotes = displayOptions().showNotes ? 1 : 0;
        params.animalPicture = app().currentAnimal ? app().currentAnimal->picture : QString();
        PrintPedigreePage(params);
    }
    canvas->update();
}

bool frmCertificate::takesMouse(const PageItem& item)
{
    switch (item.kind) {
    case PageItemKind::BrothersSisters:
    case PageItemKind::Shape:
    case PageItemKind::Background:
        return false;
    default:
        return item.visible;
    }
}

bool frmCertificate::hasMenu(const PageItem& item)
{
    return takesMouse(item) && item.kind != PageItemKind::Picture && item.kind != PageItemKind::Details;
}

int frmCertificate::itemAt(const QPoint& twips) const
{
    const CertificatePage* p = page();
    if (!p)
        return -1;
    const QVector<PageItem>& items = p->items();
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        const PageItem& it = items[i];
        if (takesMouse(it) && mouseArea(it).contains(twips))
            return i;
    }
    return -1;
}

void frmCertificate::pressAt(const QPoint& pixel, Qt::MouseButton button, const QPoint& global)
{
    const QPoint twips = pixel * kTwipsPerPixel;
    const int at = itemAt(twips);
    if (at < 0)
        return;
    const PageItem& it = page()->items()[at];
    grabX = twips.x() - it.Left;
    grabY = twips.y() - it.Top;
    if (it.kind == PageItemKind::Connector)
        CurrentControl = at;
    if (button == Qt::RightButton && hasMenu(it)) {
        CurrentControl = at;
        mnuEdit->setEnabled(it.isLabel()); // a connector has no text
        mnuOptions->popup(global);
        return;
    }
    m_dragging = at;
    const QRect area = mouseArea(it);
    m_outline = pixelRect(area.left(), area.top(), area.width(), area.height());
    canvas->update();
}

void frmCertificate::moveTo(const QPoint& pixel)
{
    if (m_dragging < 0)
        return;
    m_outline.moveTopLeft(pixel - QPoint(px(grabX), px(grabY)));
    canvas->update();
}

void frmCertificate::releaseAt(const QPoint& pixel)
{
    const int source = m_dragging;
    m_dragging = -1;
    m_outline = QRect();
    canvas->update();
    CertificatePage* p = page();
    if (source < 0 || !p || source >= p->items().size())
        return;
    // The buttons take no drop, and there is nothing to drop on beyond the page.
    if (!canvas->rect().contains(pixel) || cmdUpdate->geometry().contains(pixel) || cmdTips->geometry().contains(pixel))
        return;
    // On the background the item goes to the pointer less its grab point; on an item T the pointer
    // lies at X - T.Left in T's own units, so T.Left + that - grabX lands in the same place. Only the
    // position changes, never the size.
    const QPoint twips = pixel * kTwipsPerPixel;
    PageItem& moved = p->items()[source];
    const QPoint to(twips.x() - grabX, twips.y() - grabY);
    if (to == QPoint(moved.Left, moved.Top))
        return; // let go where it was picked up
    moved.Left = to.x();
    moved.Top = to.y();
    noteChange();
    refreshPage();
}

void frmCertificate::mnuEdit_Click()
{
    CertificatePage* p = page();
    if (!p || CurrentControl < 0 || CurrentControl >= p->items().size() || !p->items()[CurrentControl].isLabel())
        return;
    const QString text = p->items()[CurrentControl].text;
    frmAddText* editor = frmAddText::instance();
    editor->txtAddText->setPlainText(shownText(text));
    ShowInFront(editor);
}

void frmCertificate::mnuHide_Click()
{
    CertificatePage* p = page();
    if (!p || CurrentControl < 0 || CurrentControl >= p->items().size())
        return;
    // Off the right edge: still loaded, no longer on the page or the printout.
    if (p->items()[CurrentControl].Left == CertificatePage::hidePosition)
        return;
    p->items()[CurrentControl].Left = CertificatePage::hidePosition;
    noteChange();
    refreshPage();
}

void frmCertificate::cmdTips_Click()
{
    MsgBox(GetLayoutTips(), Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Drag And Drop Tips"));
}

void frmCertificate::noteChange()
{
    frmPrint* designer = frmPrint::loaded();
    if (!designer)
        return;
    // The page is the designer's: its layout holds the change from now on, whichever window
    // closes first.
    designer->markLayoutChanged();
}

void frmCertificate::cmdUpdate_Click()
{
    hide();
    if (frmPrint* designer = frmPrint::loaded())
        designer->RefreshPreview();
}

void frmCertificate::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    event->accept();
    if (mode == UnloadMode::User && !AskAboutChildWindows(this)) {
        event->ignore(); // the text editor keeps what was typed
        return;
    }
    m_closing = true;
    if (mode == UnloadMode::User) {
        const Prompt::Answer a = MsgBox(QStringLiteral("Do you want to update your pedigree with any changes?"),
                                        Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Update Preview"));
        if (a == Prompt::Answer::Yes) {
            cmdUpdate_Click(); // the preview shows the page, which stays the designer's
        } else if (frmPrint* designer = frmPrint::loaded()) {
            // The page and what was done on it go; the next drawing builds it afresh. The layout
            // stays marked only if something was dragged, hidden or retyped here or a panel
            // changed it: the page open alone marked nothing.
            designer->KillHiddenForms();
        }
    }
    frmAddText::unload();
}

frmAddText::frmAddText() : Form(frmCertificate::loaded())
{
    setObjectName(QStringLiteral("frmAddText"));
    setWindowTitle(QStringLiteral("Enter Text"));
    setFixedSize(5220 / kTwipsPerPixel, 3150 / kTwipsPerPixel);
    lblDirections = new QLabel(this);
    lblDirections->setObjectName(QStringLiteral("lblDirections"));
    // Up to the Save button: the desktop's font is wider than the one the editor was laid out for.
    lblDirections->setGeometry(pixelRect(90, 45, 4320, 420));
    lblDirections->setText(shownText(QStringLiteral("Edit text below. Click Save to update printout.\r\n"
                                                    "Changes won't be saved to the database.")));
    txtAddText = new QPlainTextEdit(this);
    txtAddText->setObjectName(QStringLiteral("txtAddText"));
    txtAddText->setGeometry(pixelRect(60, 510, 5070, 2520));
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(pixelRect(4455, 75, 690, 345));
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

void frmAddText::cmdSave_Click()
{
    frmCertificate* form = frmCertificate::loaded();
    CertificatePage* p = form ? form->page() : nullptr;
    const int current = form ? form->CurrentControl : -1;
    if (p && current >= 0 && current < p->items().size() && p->items()[current].isLabel()) {
        QString text = txtAddText->toPlainText();
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const QString before = p->items()[current].text;
        CertificatePage::setText(p->items()[current], text);
        if (p->items()[current].text != before)
            form->noteChange();
        form->refreshPage();
    }
    UnloadForm(this);
}

void frmAddText::queryUnload(QCloseEvent* event, UnloadMode)
{
    event->accept();
    if (frmCertificate* form = frmCertificate::loaded())
        form->CurrentControl = -1;
}

void ShowCertificateEditor()
{
    frmCertificate* w = frmCertificate::instance();
    w->refreshPage();
    ShowInFront(w);
}

void UnloadCertificateEditor()
{
    frmCertificate* w = frmCertificate::loaded();
    if (w && !w->m_closing)
        UnloadForm(w);
    frmAddText::unload();
}
