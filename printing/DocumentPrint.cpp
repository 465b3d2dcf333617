#include "printing/DocumentPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

bool PrintDocumentOn(QPagedPaintDevice& device, const QTextDocument& document)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Laid out in the screen's units and scaled onto the device, so that sizes given in pixels
    // print at the size the page shows.
    constexpr double kScreenDpi = 96.0;
    const double sx = device.logicalDpiX() / kScreenDpi;
    const double sy = device.logicalDpiY() / kScreenDpi;
    // A copy beside the original, so that its pictures come from where the page shows them from.
    const std::unique_ptr<QTextDocument> pages(document.clone(document.parent()));
    QTextFrameFormat frame = pages->rootFrame()->frameFormat();
    frame.setMargin(kScreenDpi / 2); // half an inch round the text of every page
    pages->rootFrame()->setFrameFormat(frame);
    const QSizeF page(device.width() / sx, device.height() / sy);
    pages->setPageSize(page);
    painter.scale(sx, sy);
    const int count = pages->pageCount();
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        if (i > 0 && !device.newPage()) {
            ok = false;
            break;
        }
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(QPointF(0, i * page.height()), page);
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(context.clip);
        pages->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return ok;
}
