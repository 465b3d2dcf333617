#include "printing/DocumentPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace {

// One laid-out line of the document, in the document's units.
struct Line {
    double top = 0;
    double bottom = 0;
    bool title = false; // all of its text bold: a title that belongs with the line after it
};

bool allBold(const QTextBlock& block, const QTextLine& line)
{
    const int from = block.position() + line.textStart();
    const int to = from + line.textLength();
    bool any = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        const QString text = fragment.text().mid(start - fragment.position(), end - start);
        if (text.trimmed().isEmpty() || text.trimmed() == QChar(QChar::ObjectReplacementCharacter))
            continue;
        if (fragment.charFormat().fontWeight() < QFont::Bold)
            return false;
        any = true;
    }
    return any;
}

QVector<Line> linesOf(QTextDocument& document)
{
    QVector<Line> lines;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        if (!text || !block.isVisible())
            continue;
        const QRectF at = layout->blockBoundingRect(block);
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double top = at.top() - text->boundingRect().top() + line.y();
            lines << Line{top, top + line.height(), allBold(block, line)};
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.top < b.top; });
    return lines;
}

// Where the page that starts at top ends: before the first line that would run past its foot, and
// before a title that would stand last on it with what it heads on the next page. Lines side by
// side (cells of a table) may overlap in height: the end moves up until no line runs across it.
double pageEnd(const QVector<Line>& lines, double top, double room)
{
    double end = top + room;
    for (bool moved = true; moved;) {
        moved = false;
        for (const Line& line : lines) {
            if (line.top > top && line.top < end && line.bottom > end) {
                end = line.top;
                moved = true;
            }
        }
        // The last line that ends on this page: a title, with a line after it on the next page,
        // goes there too.
        const Line* last = nullptr;
        bool more = false;
        for (const Line& line : lines) {
            if (line.top >= end)
                more = true;
            else if (line.top > top && line.bottom <= end && (!last || line.bottom >= last->bottom))
                last = &line;
        }
        if (last && last->title && more) {
            end = last->top;
            moved = true;
        }
    }
    return end;
}

} // namespace

bool PrintDocumentOn(QPagedPaintDevice& device, const QTextDocument& document)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Laid out in the screen's units and scaled onto the device, so that sizes given in pixels
    // print at the size the page shows.
    constexpr double kScreenDpi = 96.0;
    constexpr double kMargin = kScreenDpi / 2; // half an inch round the text of every page
    const double sx = device.logicalDpiX() / kScreenDpi;
    const double sy = device.logicalDpiY() / kScreenDpi;
    // A copy beside the original, so that its pictures come from where the page shows them from.
    // Laid out as one long page and cut into pages here, so that no line is cut through and no
    // title stands alone at a page's foot.
    const std::unique_ptr<QTextDocument> pages(document.clone(document.parent()));
    QTextFrameFormat frame = pages->rootFrame()->frameFormat();
    frame.setMargin(kMargin);
    pages->rootFrame()->setFrameFormat(frame);
    const QSizeF page(device.width() / sx, device.height() / sy);
    pages->setPageSize(QSizeF(page.width(), -1));
    const double room = std::max(page.height() - 2 * kMargin, 1.0);
    const QVector<Line> lines = linesOf(*pages);
    const double foot = pages->size().height() - kMargin;
    painter.scale(sx, sy);
    bool ok = true;
    double top = kMargin;
    for (int i = 0; ok && (i == 0 || top < foot - 0.5); ++i) {
        if (i > 0 && !device.newPage()) {
            ok = false;
            break;
        }
        double end = pageEnd(lines, top, room);
        if (end <= top + 0.5)
            end = top + room; // a line taller than a page is cut where the page ends
        painter.save();
        painter.translate(0, kMargin - top);
        const double from = i == 0 ? 0 : top;
        painter.setClipRect(QRectF(0, from, page.width(), end - from));
        // The lines to draw: those of this page only. A line that touches the page's edge from
        // the next would be drawn, clipped: its text would still be in the file.
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, from + 0.5, page.width(), end - from - 1);
        context.palette.setColor(QPalette::Text, Qt::black);
        pages->documentLayout()->draw(&painter, context);
        painter.restore();
        top = end;
    }
    painter.end();
    return ok;
}
