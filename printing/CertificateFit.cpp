#include "printing/CertificateFit.h"

#include "core/LineBreaks.h"
#include "core/OwnFile.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "printing/CertificatePage.h"
#include "printing/PageRenderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using K = PageItemKind;
const QString kEllipsis = QStringLiteral("\u2026");
// WordWrap ends each line it makes with the blank that ended it: such a break is the page's own,
// not the user's, and goes when the text is broken again at its width.
const QString kSoftBreak = QStringLiteral(" \r\n");
constexpr double kStep = 0.5;       // points
// Paper twips kept between a fitted text and what limits it: a blank's width beside it; under it
// a little, for a printer's rounding of a line's foot (the line's own height keeps a word's foot
// off the next line's top).
constexpr double kGapBeside = 60;
constexpr double kGapUnder = 10;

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

// The line without the blanks that end it.
QString visibleText(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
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
    // From the top of one line to the top of the next.
    double lineSpacing() const { return m_regular.lineSpacing(); }
    // From the top of the first line to the foot of the last.
    double height(qsizetype lines) const
    {
        return lines <= 0 ? 0 : (lines - 1) * m_regular.lineSpacing() + m_regular.height();
    }
    // Each line broken again where it is wider than room; with wholeWords at blanks only, a word
    // wider than room standing alone on its line.
    QStringList broken(const QStringList& lines, double room, bool wholeWords = false) const
    {
        static const QRegularExpression pieces(QStringLiteral("\\s*\\S+\\s*"));
        QStringList out;
        for (int i = 0; i < lines.size(); ++i) {
            const auto measure = [this, i](const QString& t) { return width(t, i); };
            if (!wholeWords) {
                out << BreakToWidth(lines[i], room, measure);
                continue;
            }
            QString line;
            for (auto it = pieces.globalMatch(lines[i]); it.hasNext();) {
                const QString piece = it.next().captured();
                if (!line.isEmpty() && measure(visibleText(line + piece)) > room) {
                    out << line;
                    line.clear();
                }
                line += piece;
            }
            out << (line.isEmpty() ? lines[i] : line);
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

// The line without the blanks that end it: they print nothing.
QString visiblePart(const QString& line)
{
    return visibleText(line);
}

// Lines up to the last one that prints something: blank lines after it take no room.
qsizetype linesThatShow(const QStringList& lines)
{
    qsizetype n = lines.size();
    while (n > 0 && visiblePart(lines.at(n - 1)).isEmpty())
        --n;
    return n;
}

double widestShown(const LabelText& text, const QStringList& lines)
{
    double w = 0;
    for (int i = 0; i < lines.size(); ++i)
        w = std::max(w, text.width(visiblePart(lines[i]), i));
    return w;
}

QSizeF extentOf(const LabelText& text, const QStringList& lines)
{
    return {widestShown(text, lines), text.height(linesThatShow(lines))};
}

// The line cut at a word, or inside a word when no word fits, so that it ends in "…" within room.
QString cutLine(const LabelText& text, const QString& line, int index, double room)
{
    const auto fits = [&](const QString& piece) { return text.width(piece + kEllipsis, index) <= room; };
    for (qsizetype blank = line.lastIndexOf(QLatin1Char(' ')); blank > 0; blank = line.lastIndexOf(QLatin1Char(' '), blank - 1)) {
        const QString piece = visiblePart(line.left(blank));
        if (!piece.trimmed().isEmpty() && fits(piece))
            return piece + kEllipsis;
    }
    // The most whole letters that fit, found by halving.
    const QList<qsizetype> ends = LetterEnds(line);
    qsizetype keep = 0;
    for (qsizetype hi = ends.size(); keep < hi;) {
        const qsizetype mid = (keep + hi + 1) / 2;
        if (fits(line.left(ends[mid - 1])))
            keep = mid;
        else
            hi = mid - 1;
    }
    return line.left(keep > 0 ? ends[keep - 1] : 0) + kEllipsis;
}

qsizetype lettersIn(const QString& text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.isSpace() ? 0 : 1;
    return n;
}

// Characters of the text that the lines do not print, blanks not counted: the "…" put in are not
// the text's own.
int charactersLeftOut(const QString& text, const QStringList& lines, int ellipses)
{
    qsizetype printed = -ellipses;
    for (const QString& line : lines)
        printed += lettersIn(line);
    return int(std::max<qsizetype>(0, lettersIn(text) - printed));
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
    case K::Details: return QStringLiteral("the breeder's details");
    case K::Organisation: return QStringLiteral("the organisation line");
    case K::Signed: return QStringLiteral("the signature line");
    case K::BreedCertificate: return QStringLiteral("the free text line");
    default: break;
    }
    if (item.kind == K::Box && !item.tag.isEmpty())
        return DecodeQuote(item.tag); // the animal's name
    const QStringList lines = captionLines(item.text);
    return lines.isEmpty() ? item.controlName() : lines.first().trimmed();
}

// The order in which texts claim their room: the pedigree's boxes and headings first (they share
// theirs), then the breeder's block, the title lines and the free lines; the notes last, in what
// is left. A text gives way to those before it.
int claimRank(K kind)
{
    switch (kind) {
    case K::Box:
    case K::Heading: return 0;
    case K::Details: return 1;
    case K::BoldTitle: return 2;
    case K::Name: return 3;
    case K::BreedCertificate: return 4;
    case K::Organisation: return 5;
    case K::Signed: return 6;
    default: return 7;
    }
}

// Whether a text printed in rect stays within area and clear of every obstacle: a blank's width
// beside them, nothing over them.
bool isClear(const QRectF& rect, const QVector<QRectF>& obstacles, const QRectF& area)
{
    constexpr double slack = 0.5;
    if (rect.left() < area.left() - slack || rect.top() < area.top() - slack || rect.right() > area.right() + slack
        || rect.bottom() > area.bottom() + slack)
        return false;
    for (const QRectF& o : obstacles)
        if (overlaps(rect.left(), rect.right(), o.left() - kGapBeside, o.right() + kGapBeside)
            && overlaps(rect.top(), rect.bottom(), o.top() - kGapUnder, o.bottom() + kGapUnder))
            return false;
    return true;
}

// How far down from top a text standing at left may reach: to the first obstacle under it that
// covers left, or the area's foot.
double floorUnder(double left, double top, const QVector<QRectF>& obstacles, const QRectF& area)
{
    double bottom = area.bottom();
    for (const QRectF& o : obstacles)
        if (o.top() > top && o.left() - kGapBeside <= left && left < o.right() + kGapBeside)
            bottom = std::min(bottom, o.top() - kGapUnder);
    return bottom;
}

// The width free from left across to the first obstacle that stands in the band from top to
// bottom (none where one covers left itself), at most to the area's right edge.
double roomAcross(double left, double top, double bottom, const QVector<QRectF>& obstacles, const QRectF& area)
{
    double right = area.right();
    for (const QRectF& o : obstacles)
        if (overlaps(top, std::max(bottom, top + 1), o.top() - kGapUnder, o.bottom() + kGapUnder) && o.right() + kGapBeside > left)
            right = std::min(right, o.left() - kGapBeside);
    return std::max(0.0, right - left);
}

// Where a text the page puts at `at` stands clear of the lines beside it: moved right out of the
// blank kept beside any line that ends on its left within a blank's width of it.
double clearOfLinesOnTheLeft(QPointF at, double height, const QVector<QRectF>& lines)
{
    double x = at.x();
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF& o : lines)
            if (o.left() < at.x() && x < o.right() + kGapBeside
                && overlaps(at.y(), at.y() + height, o.top() - kGapUnder, o.bottom() + kGapUnder)) {
                x = o.right() + kGapBeside;
                moved = true;
            }
    }
    return x;
}

// Where a text is placed and what it must keep clear of.
struct Place {
    QPointF at;                 // the top left corner of its first line
    QVector<QRectF> obstacles;
    QRectF area;                // what it may cover at most
    double widest = 0;          // the width it is broken at, at most (0: as wide as there is room)
};

// The text's lines as the page gives them.
QStringList ownLines(const QString& caption)
{
    return captionLines(caption);
}

// The text with the page's own breaks taken out, broken again at blanks as wide as the room beside
// it is, over the height the lines then take; a word wider than that room stands alone on its line.
QStringList linesAcross(const LabelText& text, const QString& caption, const Place& place, double* brokenAt = nullptr)
{
    const QStringList lines = captionLines(QString(caption).replace(kSoftBreak, QStringLiteral(" ")));
    const double floor = floorUnder(place.at.x(), place.at.y(), place.obstacles, place.area);
    const auto widthFor = [&](double height) {
        const double bottom = std::min(place.at.y() + height, std::max(floor, place.at.y() + text.height(1)));
        const double w = roomAcross(place.at.x(), place.at.y(), bottom, place.obstacles, place.area);
        return place.widest > 0 ? std::min(w, place.widest) : w;
    };
    double width = widthFor(text.height(1));
    // Never narrower than a word that the first line's room holds: such a word is not broken to
    // get round what lies lower down (the text is set smaller, or cut, instead).
    double wholeWord = 0;
    for (int i = 0; i < lines.size(); ++i)
        for (const QString& word : lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (const double w = text.width(word, i); w <= width)
                wholeWord = std::max(wholeWord, w);
    QStringList broken = text.broken(lines, width, true);
    for (;;) {
        const double narrower = std::max(wholeWord, widthFor(text.height(linesThatShow(broken))));
        if (narrower >= width - 0.5) {
            if (brokenAt)
                *brokenAt = width;
            return broken;
        }
        width = narrower;
        broken = text.broken(lines, width, true);
    }
}

// Sets the text smaller in steps of half a point until its lines stand clear, first as the page
// breaks them (when ownFirst), then broken again across the room at blanks only: a word is set
// smaller rather than broken. At the smallest size the lines that do not stand clear are left out,
// a word wider than its room is cut, and the last line kept ends in "…" when text was left out.
FittedLabel fitText(LabelText& text, const QString& caption, const Place& place, bool ownFirst, int& ellipses)
{
    const double nominal = text.nominal();
    const double smallest = std::min(nominal, kSmallestTextSize);
    ellipses = 0;
    FittedLabel fitted;
    const auto clear = [&](const QStringList& lines) {
        return isClear(QRectF(place.at, extentOf(text, lines)), place.obstacles, place.area);
    };
    for (int pass = ownFirst ? 0 : 1; pass < 2; ++pass) {
        for (double size = nominal;; size = std::max(smallest, size - kStep)) {
            text.setSize(size);
            const QStringList lines = pass == 0 ? ownLines(caption) : linesAcross(text, caption, place);
            if (clear(lines)) {
                fitted.lines = lines;
                fitted.sizeShare = nominal > 0 ? size / nominal : 1;
                fitted.linePitch = text.lineSpacing();
                return fitted;
            }
            if (size <= smallest)
                break;
        }
    }
    // At the smallest size: as many lines as stand clear; a line wider than the room (one letter
    // wider than a narrow room) cut first.
    double width = 0;
    QStringList lines = linesAcross(text, caption, place, &width);
    lines = lines.mid(0, linesThatShow(lines));
    QVector<bool> cut(lines.size(), false);
    for (int i = 0; i < lines.size(); ++i) {
        if (text.width(visiblePart(lines[i]), i) > width) {
            lines[i] = cutLine(text, visiblePart(lines[i]), i, width);
            cut[i] = true;
        }
    }
    // The widest of the first lines, measured once.
    QVector<double> widest(lines.size() + 1, 0.0);
    for (int i = 0; i < lines.size(); ++i)
        widest[i + 1] = std::max(widest[i], text.width(visiblePart(lines[i]), i));
    // A line cut to nothing but "…" is not printed, nor anything after it.
    qsizetype most = lines.size();
    for (int i = 0; i < lines.size(); ++i)
        if (cut[i] && lettersIn(lines[i]) <= 1) {
            most = i;
            break;
        }
    for (qsizetype keep = most; keep >= 0; --keep) {
        QStringList kept = lines.mid(0, keep);
        const int last = int(keep) - 1;
        double w = widest[keep];
        if (keep > 0 && keep < lines.size() && !cut[last]) {
            const QString whole = visiblePart(kept.last()) + kEllipsis;
            kept.last() = text.width(whole, last) <= width ? whole : cutLine(text, kept.last(), last, width);
            w = std::max(widest[last], text.width(kept.last(), last));
            if (lettersIn(kept.last()) <= 1)
                continue; // no room for a letter and the mark
        }
        const QRectF rect(place.at, QSizeF(w, text.height(linesThatShow(kept))));
        if (keep == 0 || isClear(rect, place.obstacles, place.area)) {
            fitted.lines = kept;
            ellipses = int(std::count(cut.begin(), cut.begin() + keep, true));
            if (keep > 0 && keep < lines.size() && !cut[last])
                ++ellipses;
            break;
        }
    }
    fitted.sizeShare = nominal > 0 ? text.size() / nominal : 1;
    fitted.linePitch = text.lineSpacing();
    return fitted;
}

// Where a connector picture puts ink, as parts of its width and height: the picture is read once
// at a fixed size and cut into bands of rows, each band's inked runs a rectangle, bands alike
// joined. A line drawn anywhere in the picture is found where it is, not where a bracket usually
// has it.
QVector<QRectF> connectorInk(const QString& file)
{
    static QMutex guard;
    static QHash<QString, QVector<QRectF>> known;
    const QMutexLocker lock(&guard);
    if (const auto it = known.constFind(file); it != known.constEnd())
        return *it;
    constexpr int kWide = 300, kHigh = 1000, kBand = 5;
    QVector<QRectF> ink;
    QSvgRenderer svg;
    if (LoadOwnSvg(svg, file)) {
        QImage picture(kWide, kHigh, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            svg.render(&painter, QRectF(0, 0, kWide, kHigh));
        }
        QVector<std::pair<int, int>> open; // the runs of the band before, and where they began
        QVector<int> openTop;
        const auto close = [&](int bottom) {
            for (int i = 0; i < open.size(); ++i)
                ink << QRectF(double(open[i].first) / kWide, double(openTop[i]) / kHigh,
                              double(open[i].second - open[i].first) / kWide, double(bottom - openTop[i]) / kHigh);
            open.clear();
            openTop.clear();
        };
        for (int top = 0; top < kHigh; top += kBand) {
            QVector<bool> inked(kWide, false);
            for (int y = top; y < std::min(kHigh, top + kBand); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = 0; x < kWide; ++x)
                    inked[x] = inked[x] || qAlpha(row[x]) > 24;
            }
            QVector<std::pair<int, int>> runs;
            for (int x = 0; x < kWide; ++x)
                if (inked[x]) {
                    const int from = x;
                    while (x < kWide && inked[x])
                        ++x;
                    runs << std::pair{from, x};
                }
            if (runs != open) {
                close(top);
                open = runs;
                openTop.fill(top, runs.size());
            }
        }
        close(kHigh);
    }
    known.insert(file, ink);
    return ink;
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

// The notes as far as their room can show them even at the smallest size, and a line more so that
// the cut is seen: measuring lines past those (ten thousand of them) changes nothing but the time.
QString heldNotes(const PedigreePageParameters& p, const PageItem& item, const QRectF& room)
{
    LabelText smallest(p, item);
    smallest.setSize(std::min(smallest.nominal(), kSmallestTextSize));
    const qsizetype lines = qsizetype(room.height() / std::max(1.0, smallest.lineSpacing())) + 2;
    const QString& text = item.text;
    // No more letters than the room holds of the narrowest, and no more lines of the text's own
    // (a soft break of the page's wrapping is no line: the text is broken again across the room).
    const double narrowest = std::max(1.0, smallest.width(QStringLiteral("i"), 0));
    qsizetype letters = std::min<qsizetype>(text.size(), 2 * lines * (qsizetype(room.width() / narrowest) + 2));
    qsizetype hardBreaks = 0;
    for (qsizetype i = 0; i < letters; ++i) {
        const QChar c = text.at(i);
        const bool lineEnd = c == QLatin1Char('\n') ? !(i >= 2 && text.mid(i - 2, 3) == kSoftBreak)
                                                     : c == QLatin1Char('\r') && (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'));
        if (lineEnd && ++hardBreaks >= lines) {
            letters = i + 1;
            break;
        }
    }
    if (letters >= text.size())
        return text;
    if (letters > 0 && text.at(letters - 1).isHighSurrogate())
        --letters;
    return text.left(letters);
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

    // Every drawn label on the page with its lines as the page gives them, at its own size. One that
    // lies wholly off the page (moved to 20000 by the generation table or by Hide) is not printed,
    // whatever blank edge puts paper where it would land; one dragged partly off the page is
    // moved onto it and fitted there like any other.
    const QRectF pageArea(0, 0, pageRight, pageBottom);
    QVector<Label> labels;
    QHash<int, QPointF> ownPlace; // paper twips, by the label's place in page order
    QVector<PageItem>& items = p.page->items();
    for (int i = 0; i < items.size(); ++i) {
        PageItem& it = items[i];
        if (!IsDrawnLabel(it, p.showNotes))
            continue;
        const LabelText text(p, it);
        // Of the notes, what the page can hold: their place is all that is measured here.
        QStringList lines = captionLines(it.kind == K::Notes ? heldNotes(p, it, pageArea) : it.text);
        if (it.kind == K::Details)
            lines = text.broken(lines, it.Width * fx); // the width the page gives it
        QRectF extent(QPointF(it.Left * fx, it.Top * fy), extentOf(text, lines));
        if (!extent.intersects(pageArea) && !pageArea.contains(extent.topLeft()))
            continue;
        ownPlace.insert(i, extent.topLeft());
        extent.moveTo(std::clamp(extent.left(), 0.0, pageRight), std::clamp(extent.top(), 0.0, pageBottom));
        FittedLabel fitted;
        fitted.lines = lines;
        fit.labels.insert(i, fitted);
        labels << Label{i, &it, extent};
    }
    const auto isText = [](const Label& l) { return !l.extent.isEmpty(); };
    // The connector lines drawn on the page, where the picture draws them: no text runs through one.
    QVector<QRectF> connectors;
    if (!p.connectorFile.isEmpty()) {
        const QVector<QRectF> ink = connectorInk(p.connectorFile);
        for (int k = 0; k < CertificatePage::kConnectorCount; ++k) {
            const PageItem& c = p.page->connector(k);
            const QRectF drawn(c.Left * fx, c.Top * fy, c.Width * fx, c.Height * fy);
            if (!c.visible || !drawn.intersects(pageArea))
                continue;
            for (const QRectF& part : ink)
                connectors << QRectF(drawn.left() + part.left() * drawn.width(), drawn.top() + part.top() * drawn.height(),
                                     std::max(1.0, part.width() * drawn.width()), std::max(1.0, part.height() * drawn.height()));
        }
    }
    const auto place = [&](Label& l, const FittedLabel& fitted, LabelText& text, int ellipses) {
        FittedLabel f = fitted;
        f.shiftRight = (l.extent.left() - ownPlace.value(l.index).x()) / fx;
        f.shiftDown = (l.extent.top() - ownPlace.value(l.index).y()) / fy;
        f.leftOut = charactersLeftOut(l.item->text, f.lines, ellipses);
        if (f.leftOut > 0) {
            fit.leftOut += f.leftOut;
            fit.cutParts << partName(*l.item) + QStringLiteral(": %1 characters").arg(f.leftOut);
        }
        fit.labels[l.index] = f;
        l.extent.setSize(extentOf(text, f.lines));
    };

    // Each text in the order it claims its room (by place across, then down, within a rank): it
    // keeps clear of all that the texts before it print and of the texts of its own rank as the
    // page gives them, and leaves free the start of every text after it. First as the page breaks
    // its lines, set smaller step by step; then broken again across the room it has (the
    // breeder's block no wider than its own); what does not fit even so is cut.
    QVector<Label*> order;
    for (Label& l : labels)
        if (isText(l) && l.item->kind != K::Notes)
            order << &l;
    std::stable_sort(order.begin(), order.end(), [](const Label* a, const Label* b) {
        const int ra = claimRank(a->item->kind), rb = claimRank(b->item->kind);
        if (ra != rb)
            return ra < rb;
        if (a->extent.left() != b->extent.left())
            return a->extent.left() < b->extent.left();
        return a->extent.top() < b->extent.top();
    });
    QHash<const Label*, double> firstLine; // the height of a line at the smallest size
    for (const Label* l : std::as_const(order)) {
        LabelText text(p, *l->item);
        text.setSize(std::min(text.nominal(), kSmallestTextSize));
        firstLine.insert(l, text.height(1));
    }
    QSet<const Label*> done;
    for (Label* l : std::as_const(order)) {
        const int rank = claimRank(l->item->kind);
        Place room;
        room.obstacles = connectors;
        room.at = l->extent.topLeft();
        room.area = pageArea;
        room.widest = l->item->kind == K::Details ? l->item->Width * fx : 0;
        QVector<Label*> later; // the texts still to come, of whose place only the start is kept free
        for (Label& b : labels) {
            if (&b == l || !isText(b) || b.item->kind == K::Notes)
                continue;
            if (done.contains(&b) || claimRank(b.item->kind) == rank)
                room.obstacles << b.extent;
            else
                later << &b;
        }
        const QVector<QRectF> placed = room.obstacles;
        const auto startOf = [&](const Label* b) { return QRectF(b->extent.topLeft(), QSizeF(1, firstLine.value(b))); };
        for (const Label* b : std::as_const(later))
            room.obstacles << startOf(b);
        room.at.setX(clearOfLinesOnTheLeft(room.at, firstLine.value(l), connectors));
        LabelText text(p, *l->item);
        int ellipses = 0;
        const bool ownFirst = l->item->kind != K::Details;
        FittedLabel fitted = fitText(text, l->item->text, room, ownFirst, ellipses);
        // A text that would be cut where a text after it starts takes the room down to the page's
        // foot when that text can move down below it and still print whole there: the organisation
        // line's second line moves the signature line down rather than be cut.
        if (charactersLeftOut(l->item->text, fitted.lines, ellipses) > 0 && !later.isEmpty()) {
            Place free = room;
            free.obstacles = placed;
            LabelText freeText(p, *l->item);
            int freeEllipses = 0;
            const FittedLabel whole = fitText(freeText, l->item->text, free, ownFirst, freeEllipses);
            if (charactersLeftOut(l->item->text, whole.lines, freeEllipses) == 0) {
                const QRectF taken(free.at, extentOf(freeText, whole.lines));
                // The texts in its way start under it; each of them must then print whole.
                const double under = taken.bottom() + 2 * kGapUnder;
                QHash<const Label*, QRectF> starts;
                for (const Label* b : std::as_const(later))
                    starts.insert(b, isClear(startOf(b), {taken}, pageArea) ? startOf(b) : startOf(b).translated(0, under - b->extent.top()));
                bool fits = false;
                for (const Label* b : std::as_const(later)) {
                    if (starts.value(b) == startOf(b))
                        continue;
                    Place below;
                    below.at = starts.value(b).topLeft();
                    below.area = pageArea;
                    below.widest = b->item->kind == K::Details ? b->item->Width * fx : 0;
                    below.obstacles = placed;
                    below.obstacles << taken;
                    for (const Label* c : std::as_const(later))
                        if (c != b)
                            below.obstacles << starts.value(c);
                    LabelText belowText(p, *b->item);
                    int belowEllipses = 0;
                    const FittedLabel f = fitText(belowText, b->item->text, below, b->item->kind != K::Details, belowEllipses);
                    fits = charactersLeftOut(b->item->text, f.lines, belowEllipses) == 0;
                    if (!fits)
                        break;
                }
                if (fits) {
                    for (Label* b : std::as_const(later))
                        b->extent.moveTop(starts.value(b).top());
                    fitted = whole;
                    ellipses = freeEllipses;
                    text.setSize(freeText.size());
                }
            }
        }
        // The subject's box stands beside the connector to its parents, which on a small page
        // leaves it less room than a date or a breed takes even at the smallest size: rather than
        // cut, the box moves left into the free room before it, no further than it needs (where
        // no place holds it whole, to the one that leaves out least).
        const bool subject = l->item->kind == K::Box && l->item->index == 0;
        if (int least = charactersLeftOut(l->item->text, fitted.lines, ellipses); subject && least > 0) {
            Place moved = room;
            for (double x = room.at.x() - kGapBeside / 2; least > 0 && x >= pageArea.left() + kGapBeside; x -= kGapBeside / 2) {
                moved.at.setX(x);
                int movedEllipses = 0;
                LabelText movedText(p, *l->item);
                const FittedLabel f = fitText(movedText, l->item->text, moved, true, movedEllipses);
                if (const int out = charactersLeftOut(l->item->text, f.lines, movedEllipses); out < least) {
                    least = out;
                    room.at = moved.at;
                    fitted = f;
                    ellipses = movedEllipses;
                    text.setSize(movedText.size());
                }
            }
        }
        l->extent.moveLeft(room.at.x());
        place(*l, fitted, text, ellipses);
        done.insert(l);
    }

    // The notes take what is free of their area: from their top down to the first text under
    // them and across their width up to the first text beside them, whichever leaves more room.
    for (Label& l : labels) {
        if (l.item->kind != K::Notes)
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
        Place room;
        room.obstacles = connectors;
        room.at = QPointF(left, top);
        room.area = QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
        LabelText text(p, *l.item);
        int ellipses = 0;
        FittedLabel fitted = fitText(text, heldNotes(p, *l.item, room.area), room, false, ellipses);
        l.extent.moveTop(top);
        place(l, fitted, text, ellipses);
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
