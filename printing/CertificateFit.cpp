#include "printing/CertificateFit.h"

#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "printing/CertificatePage.h"
#include "printing/LineBreaks.h"
#include "printing/PageRenderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using K = PageItemKind;
const QString kEllipsis = QStringLiteral("\u2026");
// WordWrap ends each line it makes with the blank that ended it: such a break is the page's own,
// not the user's, and goes when the text is broken again at its width.
const QString kSoftBreak = QStringLiteral(" \r\n");
constexpr double kStep = 0.5;       // points
// Paper twips kept between a fitted text and what limits it: a blank's width beside it; under it
// none, the line's own height keeps a word's foot off the next line's top.
constexpr double kGapBeside = 60;
constexpr double kGapUnder = 0;
constexpr double kUnlimited = std::numeric_limits<double>::max() / 4;
// A text counts as beside a label, not under it, when it starts this far right of the label's
// start (certificate twips): the second title line starts 15 twips right of the first.
constexpr double kBeside = 300;

// The text as the renderer cuts it into lines: at each carriage return, line feeds dropped; a
// caption that ends with a carriage return has no empty line after it. A line feed without a
// carriage return (notes typed in this program) breaks the line as well.
QStringList captionLines(const QString& caption)
{
    if (caption.isEmpty())
        return {};
    QString text = caption;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            text[i] = QLatin1Char('\r');
    QStringList lines = text.split(QLatin1Char('\r'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line.remove(QLatin1Char('\n'));
    return lines;
}

// The size and weight of one label's lines, measured as on paper: a dot of the measuring device is
// a twip.
class LabelText {
public:
    LabelText(const PedigreePageParameters& p, const PageItem& item) : m_p(p), m_item(item), m_font(LabelFont(p, item))
    {
        static QImage device = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            image.setDotsPerMeterX(56693); // 1440 dpi
            image.setDotsPerMeterY(56693);
            return image;
        }();
        m_device = &device;
        setSize(nominal());
    }

    double nominal() const { return m_font.size / kPaperZoom; }
    double size() const { return m_size; }
    void setSize(double points)
    {
        m_size = points;
        m_regular = metrics(false);
        m_bold = metrics(true);
    }
    double width(const QString& line, int index) const
    {
        return (LabelLineBold(m_p, m_item, index) ? m_bold : m_regular).horizontalAdvance(line);
    }
    // From the top of the first line to the foot of the last.
    double height(qsizetype lines) const
    {
        return lines <= 0 ? 0 : (lines - 1) * m_regular.lineSpacing() + m_regular.height();
    }
    double widest(const QStringList& lines) const
    {
        double w = 0;
        for (int i = 0; i < lines.size(); ++i)
            w = std::max(w, width(lines[i], i));
        return w;
    }
    // Each line broken again where it is wider than room.
    QStringList broken(const QStringList& lines, double room) const
    {
        QStringList out;
        for (int i = 0; i < lines.size(); ++i) {
            const auto measure = [this, i](const QString& t) { return width(t, i); };
            out << BreakToWidth(lines[i], room, measure);
        }
        return out;
    }

private:
    QFontMetricsF metrics(bool bold) const
    {
        QFont font(m_font.name);
        font.setPointSizeF(m_size > 0 ? m_size : 1);
        font.setBold(bold);
        font.setItalic(m_font.italic);
        return QFontMetricsF(font, m_device);
    }

    const PedigreePageParameters& m_p;
    const PageItem& m_item;
    const PageFont& m_font;
    QPaintDevice* m_device = nullptr;
    double m_size = 0;
    QFontMetricsF m_regular{QFont()};
    QFontMetricsF m_bold{QFont()};
};

struct Label {
    int index = 0;
    PageItem* item = nullptr;
    QRectF extent; // paper twips from the page's corner, as printed
};

bool fitsIn(const LabelText& text, const QStringList& lines, const QSizeF& room)
{
    return text.widest(lines) <= room.width() + 0.5 && text.height(lines.size()) <= room.height() + 0.5;
}

// The line cut at a word, or inside a word when no word fits, so that it ends in "…" within room.
QString cutLine(const LabelText& text, const QString& line, int index, double room)
{
    const auto fits = [&](const QString& piece) { return text.width(piece + kEllipsis, index) <= room; };
    for (qsizetype blank = line.lastIndexOf(QLatin1Char(' ')); blank > 0; blank = line.lastIndexOf(QLatin1Char(' '), blank - 1)) {
        const QString piece = line.left(blank).trimmed();
        if (!piece.isEmpty() && fits(piece))
            return piece + kEllipsis;
    }
    qsizetype keep = line.size();
    while (keep > 0 && !fits(line.left(keep)))
        --keep;
    return line.left(keep) + kEllipsis;
}

// Lines that do not fit even at the smallest size: too wide ones cut, and those past the room's
// height dropped with "…" at the end of the last one kept.
QStringList cutToFit(const LabelText& text, QStringList lines, const QSizeF& room)
{
    for (int i = 0; i < lines.size(); ++i)
        if (text.width(lines[i], i) > room.width())
            lines[i] = cutLine(text, lines[i], i, room.width());
    qsizetype keep = lines.size();
    while (keep > 1 && text.height(keep) > room.height())
        --keep;
    if (keep < lines.size()) {
        lines = lines.mid(0, keep);
        QString& last = lines.last();
        if (!last.endsWith(kEllipsis)) {
            const QString whole = last.trimmed() + kEllipsis;
            last = text.width(whole, int(keep) - 1) <= room.width() ? whole : cutLine(text, last, int(keep) - 1, room.width());
        }
    }
    return lines;
}

// Characters of the text that the lines do not print (blanks at breaks not counted).
int charactersLeftOut(const QString& text, const QStringList& lines)
{
    QString all = text;
    all.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString printed = lines.join(QLatin1Char(' '));
    printed.remove(kEllipsis);
    return int(std::max<qsizetype>(0, all.simplified().size() - printed.simplified().size()));
}

// The lines of a label at its present size: as the page gives them, or with the page's own breaks
// taken out and broken again at the room's width.
using Layout = std::function<QStringList(const LabelText&)>;

// Sets the text smaller in steps until it fits the room, trying each layout in turn from the
// text's own size; at the smallest size the last layout is cut to fit.
FittedLabel shrinkToFit(LabelText& text, const QVector<Layout>& layouts, const QSizeF& room)
{
    const double nominal = text.nominal();
    const double smallest = std::min(nominal, kSmallestTextSize);
    FittedLabel fitted;
    for (const Layout& layout : layouts) {
        for (double size = nominal;; size = std::max(smallest, size - kStep)) {
            text.setSize(size);
            const QStringList lines = layout(text);
            if (fitsIn(text, lines, room)) {
                fitted.lines = lines;
                fitted.sizeShare = nominal > 0 ? size / nominal : 1;
                return fitted;
            }
            if (size <= smallest)
                break;
        }
    }
    fitted.lines = cutToFit(text, layouts.last()(text), room);
    fitted.sizeShare = nominal > 0 ? text.size() / nominal : 1;
    return fitted;
}

bool overlaps(double a1, double a2, double b1, double b2)
{
    return b1 < a2 && a1 < b2;
}

QString partName(const PageItem& item)
{
    switch (item.kind) {
    case K::Notes: return QStringLiteral("Notes / Awards");
    case K::BoldTitle: return QStringLiteral("the title");
    case K::Name: return QStringLiteral("the line under the title");
    default: break;
    }
    if (item.kind == K::Box && !item.tag.isEmpty())
        return DecodeQuote(item.tag); // the animal's name
    const QStringList lines = captionLines(item.text);
    return lines.isEmpty() ? item.controlName() : lines.first().trimmed();
}

} // namespace

const PageFont& LabelFont(const PedigreePageParameters& p, const PageItem& item)
{
    if (item.kind == K::BoldTitle)
        return p.title;
    if (item.kind == K::Box && item.index == 0)
        return p.subject;
    return p.body;
}

bool LabelLineBold(const PedigreePageParameters& p, const PageItem& item, int line)
{
    if (item.kind == K::Notes)
        return false;
    const bool box = item.kind == K::Box;
    if (box && item.index > 0 && line == 0)
        return true; // the name line of every ancestor
    if (item.kind == K::BoldTitle || box)
        return LabelFont(p, item).bold;
    return true;
}

bool IsDrawnLabel(const PageItem& item, int showNotes)
{
    // Two labels of the page are kept only for the order of the positions text.
    if (!item.isLabel() || item.kind == K::BrothersSisters || item.kind == K::TitleName)
        return false;
    return item.kind == K::Notes ? showNotes == 1 : item.visible;
}

CertificateFit FitCertificateTexts(const PedigreePageParameters& p, QSizeF paper)
{
    CertificateFit fit;
    if (!p.page)
        return fit;
    const bool landscape = p.orientation == 1;
    if ((paper.width() > paper.height()) != landscape)
        paper.transpose();
    const double scaleY = p.orientation == 0 || p.orientation == 1 ? p.scaleY : p.scaleY / 2;
    const double fx = p.scaleX * paper.width() / CertificatePage::Width;
    const double fy = scaleY * paper.height() / CertificatePage::Height;
    const double pageRight = CertificatePage::Width * fx;
    const double pageBottom = CertificatePage::Height * fy;

    // Every drawn label with its lines as the page gives them, at its own size.
    QVector<Label> labels;
    QVector<PageItem>& items = p.page->items();
    for (int i = 0; i < items.size(); ++i) {
        PageItem& it = items[i];
        if (!IsDrawnLabel(it, p.showNotes))
            continue;
        const LabelText text(p, it);
        QStringList lines = captionLines(it.text);
        if (it.kind == K::Details)
            lines = text.broken(lines, it.Width * fx); // the width the page gives it
        FittedLabel fitted;
        fitted.lines = lines;
        fit.labels.insert(i, fitted);
        const QPointF at(it.Left * fx, it.Top * fy);
        labels << Label{i, &it, QRectF(at, QSizeF(text.widest(lines), text.height(lines.size())))};
    }
    const auto isText = [](const Label& l) { return !l.extent.isEmpty(); };
    // A label the layout puts off the page (at 20000) is not on the paper to fit.
    const QRectF pageArea(0, 0, pageRight, pageBottom);
    const auto onPage = [&pageArea](const Label& l) { return pageArea.contains(l.extent.topLeft()); };

    // The room of a label up to the nearest other text to its right (beside it) and below it (under
    // it), the notes aside: they give way to the rest.
    const auto roomOf = [&](const Label& a) {
        double right = pageRight, bottom = pageBottom;
        for (const Label& b : std::as_const(labels)) {
            if (&b == &a || !isText(b) || b.item->kind == K::Notes)
                continue;
            if (b.extent.left() > a.extent.left() + kBeside * fx && overlaps(a.extent.top(), a.extent.bottom(), b.extent.top(), b.extent.bottom()))
                right = std::min(right, b.extent.left() - kGapBeside);
            if (b.extent.top() > a.extent.top() + 1 && overlaps(a.extent.left(), a.extent.right(), b.extent.left(), b.extent.right()))
                bottom = std::min(bottom, b.extent.top() - kGapUnder);
        }
        return QSizeF(std::max(0.0, right - a.extent.left()), std::max(0.0, bottom - a.extent.top()));
    };
    const auto place = [&](Label& l, const FittedLabel& fitted, LabelText& text) {
        FittedLabel f = fitted;
        f.leftOut = charactersLeftOut(l.item->text, f.lines);
        if (f.leftOut > 0) {
            fit.leftOut += f.leftOut;
            fit.cutParts << partName(*l.item) + QStringLiteral(": %1 characters").arg(f.leftOut);
        }
        fit.labels[l.index] = f;
        l.extent.setSize(QSizeF(text.widest(f.lines), text.height(f.lines.size())));
    };

    // The title lines keep clear of what stands beside them; the pedigree boxes of what stands
    // beside and under them. A box that does not fit even at the smallest size takes its name on
    // fewer lines (as wide as its room) before its text is cut.
    for (Label& l : labels) {
        const K kind = l.item->kind;
        if (!isText(l) || !onPage(l) || (kind != K::BoldTitle && kind != K::Name && kind != K::Box))
            continue;
        QSizeF room = roomOf(l);
        if (kind != K::Box)
            room.setHeight(kUnlimited);
        LabelText text(p, *l.item);
        const QString caption = l.item->text;
        QVector<Layout> layouts{[caption](const LabelText&) { return captionLines(caption); }};
        if (kind == K::Box) {
            const double width = room.width();
            layouts << [caption, width](const LabelText& t) {
                return t.broken(captionLines(QString(caption).replace(kSoftBreak, QStringLiteral(" "))), width);
            };
        }
        place(l, shrinkToFit(text, layouts, room), text);
    }

    // The notes take what is free of their area: from their top down to the first text under
    // them and across their width up to the first text beside them, whichever leaves more room.
    for (Label& l : labels) {
        if (l.item->kind != K::Notes || !onPage(l))
            continue;
        double top = l.extent.top();
        const double left = l.extent.left();
        double right = std::min(pageRight, left + l.item->Width * fx);
        double bottom = pageBottom;
        for (bool changed = true; changed;) {
            changed = false;
            for (const Label& b : std::as_const(labels)) {
                const QRectF& e = b.extent;
                if (&b == &l || !isText(b) || !overlaps(left, right, e.left(), e.right()) || !overlaps(top, bottom, e.top(), e.bottom()))
                    continue;
                const double besideRight = e.left() - kGapBeside;
                const bool beside = besideRight > left + l.item->Width * fx / 3;
                if (e.top() <= top + 1) {
                    // Reaching into the area from above: the notes stop short of it or go under it.
                    if (beside)
                        right = besideRight;
                    else
                        top = e.bottom() + kGapUnder;
                } else if (beside && (besideRight - left) * (bottom - top) > (right - left) * (e.top() - kGapUnder - top)) {
                    right = besideRight;
                } else {
                    bottom = e.top() - kGapUnder;
                }
                changed = true;
            }
        }
        const QSizeF room(std::max(0.0, right - left), std::max(0.0, bottom - top));
        LabelText text(p, *l.item);
        const QString caption = QString(l.item->text).replace(kSoftBreak, QStringLiteral(" "));
        const QVector<Layout> layouts{
            [caption, room](const LabelText& t) { return t.broken(captionLines(caption), room.width()); }};
        FittedLabel fitted = shrinkToFit(text, layouts, room);
        fitted.shiftDown = (top - l.extent.top()) / fy;
        l.extent.moveTop(top);
        place(l, fitted, text);
    }
    return fit;
}

bool ConfirmLeftOut(const CertificateFit& fit)
{
    if (fit.leftOut <= 0)
        return true;
    const QString text = QStringLiteral("Not everything fits on this certificate, even in %1 point type. Left out:\r\n")
                             .arg(kSmallestTextSize)
                         + fit.cutParts.join(QStringLiteral("\r\n"))
                         + QStringLiteral("\r\n\r\nPrint anyway? Cancel prints nothing.");
    return MsgBox(text, Prompt::Buttons::OkCancel, Prompt::Icon::Exclamation, QStringLiteral("Print")) == Prompt::Answer::Ok;
}
