/*
 * Draws the page renderer's output on a printer, a preview picture or a page-design picture. Every
 * length comes in as twips and is turned into device units only while painting. PainterTarget owns
 * one QPainter, which is begun on the first drawing call and takes any shown transform at that
 * moment; a refused begin is remembered, and later calls then draw nothing. PagedTarget switches
 * its device to a full-page layout and keeps the unprintable strips, while the two picture targets
 * fix their picture at 96 dpi. Each derived destructor and each EndDoc end the painter.
 */
#include "printing/PrintTarget.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QSvgRenderer>
#include <algorithm>

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;
// 3780 dots a metre gives a logical resolution of 96 dpi (3780 × 0.0254 ≈ 96.01).
constexpr int kDotsPerMeterAt96Dpi = 3780;
} // namespace

QFont PrintTarget::currentFont() const
{
    QFont font(FontName);
    if (FontSize > 0)
        font.setPointSizeF(FontSize);
    font.setBold(FontBold);
    font.setItalic(FontItalic);
    return font;
}

QPainter& PainterTarget::painter()
{
    // Begins only once; after a refused begin, m_failed stops further attempts and callers see an
    // inactive painter.
    if (!m_painter.isActive() && !m_failed) {
        if (!m_painter.begin(&m_device)) {
            m_failed = true;
            return m_painter;
        }
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Applied only at begin, so a shown transform set after the first drawing call has no
        // effect.
        m_painter.setWorldTransform(m_shown);
    }
    return m_painter;
}

void PainterTarget::endPainting()
{
    if (m_painter.isActive())
        m_painter.end();
}

double PainterTarget::dpiX() const
{
    return m_device.logicalDpiX();
}

double PainterTarget::dpiY() const
{
    return m_device.logicalDpiY();
}

QRectF PainterTarget::toDevice(const QRectF& twips) const
{
    const double sx = dpiX() / kTwipsPerInch;
    const double sy = dpiY() / kTwipsPerInch;
    return QRectF(twips.x() * sx, twips.y() * sy, twips.width() * sx, twips.height() * sy);
}

double PainterTarget::TextWidth(const QString& text) const
{
    const QFontMetricsF metrics(QFont(currentFont(), &m_device), &m_device);
    // Converts pixels back to twips: 96 pixels at 96 dpi give 1440 twips.
    return metrics.horizontalAdvance(text) * kTwipsPerInch / dpiX();
}

void PainterTarget::PaintPicture(const QImage& picture, const QRectF& rect)
{
    QPainter& p = painter();
    if (!picture.isNull() && p.isActive())
        p.drawImage(toDevice(rect), picture);
}

void PainterTarget::PaintSvg(QSvgRenderer& picture, const QRectF& rect)
{
    if (!picture.isValid() || !painter().isActive())
        return;
    picture.setAspectRatioMode(Qt::IgnoreAspectRatio);
    picture.render(&painter(), toDevice(rect));
}

void PainterTarget::Box(const QRectF& rect, const QColor& colour)
{
    QPainter& p = painter();
    if (!p.isActive())
        return;
    p.save();
    QPen pen(colour);
    // Uses one device pixel per 96 dpi, at least 1: 6.25 at 600 dpi, so the outline keeps its
    // on-screen thickness on paper.
    pen.setWidthF(std::max(1.0, dpiX() / 96.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(toDevice(rect));
    p.restore();
}

void PainterTarget::FilledBox(const QRectF& rect)
{
    QPainter& p = painter();
    if (p.isActive())
        p.fillRect(toDevice(rect), ForeColor);
}

void PainterTarget::PrintLine(const QString& text)
{
    QPainter& p = painter();
    const QFont font(currentFont(), &m_device);
    const QFontMetricsF metrics(font, &m_device);
    if (!text.isEmpty() && p.isActive()) {
        p.setFont(font);
        p.setPen(ForeColor);
        // drawText takes the baseline, so the ascent is added to put the top of the text at
        // CurrentY.
        p.drawText(QPointF(CurrentX * dpiX() / kTwipsPerInch, CurrentY * dpiY() / kTwipsPerInch + metrics.ascent()), text);
    }
    // The position moves even for empty text or an inactive painter; a 16-pixel line spacing at 96
    // dpi adds 240 twips.
    CurrentX = 0;
    CurrentY += metrics.lineSpacing() * kTwipsPerInch / dpiY();
}

PagedTarget::PagedTarget(QPagedPaintDevice& device) : PainterTarget(device), m_paged(device)
{
    QPageLayout layout = device.pageLayout();
    // A printer's layout holds what it cannot print as its least margins.
    const double toTwips = layout.fullRect().width() > 0
                               ? layout.fullRect(QPageLayout::Point).width() / layout.fullRect().width() * kTwipsPerPoint
                               : 0;
    const QMarginsF least = layout.minimumMargins();
    m_hardware = QMarginsF(least.left() * toTwips, least.top() * toTwips, least.right() * toTwips, least.bottom() * toTwips);
    // Full-page mode with no margins puts the painter's origin at the paper's corner, matching the
    // twips origin; this must happen before the painter begins.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF());
    device.setPageLayout(layout);
}

PagedTarget::~PagedTarget()
{
    endPainting();
}

double PagedTarget::Width() const
{
    return m_paged.pageLayout().fullRect(QPageLayout::Point).width() * kTwipsPerPoint;
}

double PagedTarget::Height() const
{
    return m_paged.pageLayout().fullRect(QPageLayout::Point).height() * kTwipsPerPoint;
}

double PagedTarget::PictureDpi() const
{
    return std::min(300.0, double(m_paged.logicalDpiX()));
}

bool PagedTarget::EndDoc()
{
    painter(); // a page is sent even when nothing was drawn on it
    endPainting();
    return true;
}

PreviewTarget::PreviewTarget(QImage& picture) : PainterTarget(picture), m_picture(picture)
{
    m_picture.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    m_picture.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
}

PreviewTarget::~PreviewTarget()
{
    endPainting();
}

double PreviewTarget::Width() const
{
    return m_picture.width() * kTwipsPerInch / 96.0;
}

double PreviewTarget::Height() const
{
    return m_picture.height() * kTwipsPerInch / 96.0;
}

bool PreviewTarget::EndDoc()
{
    endPainting();
    return false;
}

PagePictureTarget::PagePictureTarget(QImage& picture, const QSizeF& paper, const QRectF& pageArea)
    : PainterTarget(picture), m_paper(paper)
{
    picture.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    picture.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    // Paper pixels at 96 dpi onto the picture's pixels.
    constexpr double kTwipsPerPixel = kTwipsPerInch / 96.0;
    QTransform shown;
    if (pageArea.width() > 0 && pageArea.height() > 0) {
        // Scales and shifts device pixels so the page area's corner lands on the picture's origin;
        // a 12000-twip-wide area on an 800-pixel-wide picture gives a scale of 1.
        shown.scale(picture.width() * kTwipsPerPixel / pageArea.width(), picture.height() * kTwipsPerPixel / pageArea.height());
        shown.translate(-pageArea.x() / kTwipsPerPixel, -pageArea.y() / kTwipsPerPixel);
    }
    setShownTransform(shown);
}

PagePictureTarget::~PagePictureTarget()
{
    endPainting();
}

bool PagePictureTarget::EndDoc()
{
    endPainting();
    return false;
}
