#pragma once

#include <QMarginsF>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QSvgRenderer;

// What the page renderer draws on: the printer (any paged device) or the designer's preview
// picture. Every length is in twips (1440 per inch) from the target's top left corner; a target
// turns them into its device's units only when it paints.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;

    // "PreviewPicture" for the preview, "Printer" for a paged device.
    virtual QString name() const = 0;
    // The outer size: the paper at its present orientation, or the preview picture.
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // The strips along the paper's edges that the device cannot print on, in twips.
    virtual QMarginsF HardwareMargins() const { return {}; }

    // The text position and style of the next printed line.
    double CurrentX = 0;
    double CurrentY = 0;
    QString FontName;
    double FontSize = 12;
    bool FontBold = false;
    bool FontItalic = false;
    QColor ForeColor = Qt::black;

    // A picture stretched into the rectangle.
    virtual void PaintPicture(const QImage& picture, const QRectF& rect) = 0;
    // A vector picture stretched into the rectangle, ignoring its own proportions.
    virtual void PaintSvg(QSvgRenderer& picture, const QRectF& rect) = 0;
    // A box outline in the colour.
    virtual void Box(const QRectF& rect, const QColor& colour) = 0;
    // A box filled with ForeColor.
    virtual void FilledBox(const QRectF& rect) = 0;
    // Prints the text with its top at the text position, then moves the position to the left edge
    // and one line lower (by the line height of the present font on this device).
    virtual void PrintLine(const QString& text) = 0;
    // Ends the document. False where there is no document to end (the preview).
    virtual bool EndDoc() = 0;
    // The printed width of a text in the present font, in twips.
    virtual double TextWidth(const QString& text) const = 0;
    // The resolution a picture is painted at: its printed size at this many dots per inch is all
    // of it the target can show.
    virtual double PictureDpi() const = 0;

    // The present font for this target's device.
    QFont currentFont() const;
};

// The drawing of both targets, on a QPainter over a paint device.
class PainterTarget : public PrintTarget {
public:
    void PaintPicture(const QImage& picture, const QRectF& rect) override;
    void PaintSvg(QSvgRenderer& picture, const QRectF& rect) override;
    void Box(const QRectF& rect, const QColor& colour) override;
    void FilledBox(const QRectF& rect) override;
    void PrintLine(const QString& text) override;
    double TextWidth(const QString& text) const override;
    // True once the device refused to be painted on (a file that cannot be written, a printer
    // that refused): nothing was drawn.
    bool failed() const { return m_failed; }

protected:
    explicit PainterTarget(QPaintDevice& device) : m_device(device) {}
    // A transform from the device's own units onto what it shows, applied when painting begins.
    void setShownTransform(const QTransform& transform) { m_shown = transform; }
    // The painter, begun on first use (a paged device takes its orientation before that).
    QPainter& painter();
    bool painting() const { return m_painter.isActive(); }
    void endPainting();

private:
    QRectF toDevice(const QRectF& twips) const;
    double dpiX() const;
    double dpiY() const;

    QPaintDevice& m_device;
    QPainter m_painter;
    QTransform m_shown;
    bool m_failed = false;
};

// A printer or PDF writer. The page fills the whole paper: origin at the paper's corner.
class PagedTarget : public PainterTarget {
public:
    explicit PagedTarget(QPagedPaintDevice& device);
    ~PagedTarget() override;

    QString name() const override { return QStringLiteral("Printer"); }
    double Width() const override;
    double Height() const override;
    QMarginsF HardwareMargins() const override { return m_hardware; }
    bool EndDoc() override;
    // 300 dpi: more is lost on paper and only makes the file bigger.
    double PictureDpi() const override;

private:
    QPagedPaintDevice& m_paged;
    QMarginsF m_hardware;
};

// The designer's preview picture, drawn at 96 dpi (15 twips a pixel).
class PreviewTarget : public PainterTarget {
public:
    explicit PreviewTarget(QImage& picture);
    ~PreviewTarget() override;

    QString name() const override { return QStringLiteral("PreviewPicture"); }
    double Width() const override;
    double Height() const override;
    // Finishes the drawing; there is no document, so the answer is false.
    bool EndDoc() override;
    double PictureDpi() const override { return 96.0; }

private:
    QImage& m_picture;
};

// The certificate page as it prints, drawn back onto the page's own design area: the target is the
// paper, and the part of it the page covers (at the layout's orientation and blank edge) is
// stretched onto the picture, which shows the page's outer size at 15 twips a pixel. So texts show
// at the size they print, against the page's own places.
class PagePictureTarget : public PainterTarget {
public:
    // paper: its size in twips; pageArea: the part of it the page covers, in twips.
    PagePictureTarget(QImage& picture, const QSizeF& paper, const QRectF& pageArea);
    ~PagePictureTarget() override;

    QString name() const override { return QStringLiteral("PagePicture"); }
    double Width() const override { return m_paper.width(); }
    double Height() const override { return m_paper.height(); }
    bool EndDoc() override;
    double PictureDpi() const override { return 96.0; }

private:
    QSizeF m_paper;
};
