#include "printing/ListPrinter.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/LineBreaks.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEllipsis = QStringLiteral(".. ");

double pixelsPerTwip(const QPaintDevice& device)
{
    return device.logicalDpiX() / 1440.0;
}

// Writes lines of text down the page in twips, a new page when the next line does not fit.
class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter)
        : m_device(device), m_painter(painter), m_k(pixelsPerTwip(device)),
          m_pageWidth(int(std::lround(device.width() / m_k))), m_pageHeight(int(std::lround(device.height() / m_k))),
          m_metrics(QFont(), &device)
    {
    }

    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }
    int y() const { return m_y; }
    void setY(int y) { m_y = y; }

    void setFont(int size, bool bold, bool italic)
    {
        QFont font = ListPrintFont(size);
        font.setBold(bold);
        font.setItalic(italic);
        m_painter.setFont(font);
        m_metrics = QFontMetricsF(font, &m_device);
        // Rounded up: a line rounded down to whole twips would reach into the next by a hair.
        m_lineHeight = int(std::ceil(m_metrics.height() / m_k));
    }
    int lineHeight() const { return m_lineHeight; }
    int textWidth(const QString& text) const { return int(std::lround(m_metrics.horizontalAdvance(text) / m_k)); }

    // Starts a new page first when a line at y would run past the bottom; returns the y to print at.
    int fit(int y)
    {
        if (y > 0 && y + m_lineHeight > m_pageHeight) {
            m_device.newPage();
            return 0;
        }
        return y;
    }
    void newPage()
    {
        m_device.newPage();
        m_y = 0;
    }
    // Prints text with its top at (x, y) without moving on.
    void drawAt(int x, int y, const QString& text)
    {
        if (!text.isEmpty())
            m_painter.drawText(QPointF(x * m_k, y * m_k + m_metrics.ascent()), text);
    }
    // Prints a line at x and moves to the next line.
    void printLine(int x, const QString& text)
    {
        m_y = fit(m_y);
        drawAt(x, m_y, text);
        m_y += m_lineHeight;
    }
    // A line one screen pixel (15 twips) thick.
    void rule(int x1, int x2, int y)
    {
        const QPen previous = m_painter.pen();
        m_painter.setPen(QPen(previous.color(), 15 * m_k));
        m_painter.drawLine(QPointF(x1 * m_k, y * m_k), QPointF(x2 * m_k, y * m_k));
        m_painter.setPen(previous);
    }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    double m_k;
    int m_pageWidth;
    int m_pageHeight;
    QFontMetricsF m_metrics;
    int m_lineHeight = 0;
    int m_y = 0;
};

// The wrapped text, one printed line per line of the wrap, at x. Every line break of the text
// (CR LF, LF or CR) starts a new line, as the page shows it.
void printWrapped(PageWriter& out, const QString& text, int wrapWidth, int x)
{
    QString paragraphs = text;
    paragraphs.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const auto width = [&out](const QString& t) { return double(out.textWidth(t)); };
    for (const QString& paragraph : paragraphs.split(QLatin1Char('\n'))) {
        QString rest = WordWrap(paragraph, wrapWidth);
        while (rest.size() >= 2) {
            const qsizetype end = rest.indexOf(kCrLf);
            if (end < 0)
                throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
            // A line the paper cannot hold at this font is broken again, so that no text runs off
            // the page's edge.
            for (const QString& piece : BreakToWidth(rest.left(end), out.pageWidth() - x, width))
                out.printLine(x, piece);
            rest.remove(0, end + 2);
        }
    }
}

// The x of each printed column: the first printed one at the left edge, the others where the
// screen has them, in proportion to the page.
QVector<int> columnPositions(const PrintList& list, int pageWidth)
{
    QVector<int> xs(list.columns.size(), -1);
    bool first = true;
    for (int c = 0; c < list.columns.size(); ++c) {
        const PrintColumn& column = list.columns[c];
        if (column.width == 0)
            continue;
        if (first || list.width <= 0)
            xs[c] = kListLeft;
        else
            xs[c] = int(std::floor(double(column.left) / list.width * pageWidth));
        first = false;
    }
    return xs;
}

// Moves printed columns right, in their order across the paper, until each is clear of the one
// before it by that one's heading (in bold) and room text and the gap between columns. No column
// that starts on the paper is pushed off it: where the paper cannot give every column its room,
// the widest needs are held down alike and those columns wrap.
void keepRoom(PageWriter& out, const PrintList& list, const QMap<int, QString>& room, int fontSize, int pageRight,
              QVector<int>& xs)
{
    QVector<int> order;
    for (int c = 0; c < xs.size(); ++c)
        if (xs[c] >= 0)
            order << c;
    std::stable_sort(order.begin(), order.end(), [&xs](int a, int b) { return xs[a] < xs[b]; });
    QVector<int> needs(xs.size(), 0);
    out.setFont(fontSize, true, false);
    for (int c : order)
        needs[c] = out.textWidth(list.columns[c].caption) + kColumnGap;
    const int narrowest = out.textWidth(QStringLiteral("W"));
    out.setFont(fontSize, false, false);
    for (int c : order)
        needs[c] = std::max(needs[c], out.textWidth(room.value(c)) + kColumnGap);
    const auto pushed = [&](int cap) {
        QVector<int> moved = xs;
        for (int i = 1; i < order.size(); ++i)
            moved[order[i]] = std::max(moved[order[i]], moved[order[i - 1]] + std::min(needs[order[i - 1]], cap));
        return moved;
    };
    // Every column that starts on the paper keeps its own room there, or at least a letter's.
    const auto fits = [&](const QVector<int>& moved, int cap) {
        for (int c : std::as_const(order))
            if (xs[c] < pageRight && moved[c] + std::max(narrowest, std::min(needs[c], cap) - kColumnGap) > pageRight)
                return false;
        return true;
    };
    int cap = *std::max_element(needs.begin(), needs.end());
    if (!fits(pushed(cap), cap)) {
        int low = narrowest + kColumnGap;
        while (low < cap) {
            const int mid = (low + cap + 1) / 2;
            if (fits(pushed(mid), mid))
                low = mid;
            else
                cap = mid - 1;
        }
        cap = low;
    }
    xs = pushed(cap);
}

// The longest line of each column's cells, or its longest word (run of letters without a blank),
// heading and cells, by the number of characters: the list font is of fixed pitch.
QVector<QString> longestPieces(const PrintList& list, bool words)
{
    QVector<QString> longest(list.columns.size());
    const auto note = [&longest, words](int c, const QString& text) {
        QString pieces = text;
        pieces.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (words)
            pieces.replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const QString& piece : pieces.split(QLatin1Char(words ? ' ' : '\n'), Qt::SkipEmptyParts))
            if (piece.size() > longest[c].size())
                longest[c] = piece;
    };
    for (int c = 0; c < list.columns.size(); ++c)
        note(c, list.columns[c].caption);
    for (const QStringList& row : list.rows)
        for (int c = 0; c < row.size() && c < longest.size(); ++c)
            note(c, row[c]);
    return longest;
}

// Each printed column's need for one measure: its longest line (or word) in the list font, its
// heading's in bold, without the gap after it.
QVector<int> piecesNeed(PageWriter& out, const PrintList& list, int fontSize, const QVector<int>& order, bool words)
{
    const QVector<QString> longest = longestPieces(list, words);
    QVector<int> need(list.columns.size(), 0);
    out.setFont(fontSize, true, false); // headings print bold
    for (int c : order)
        for (const QString& word : list.columns[c].caption.split(QLatin1Char(words ? ' ' : '\n'), Qt::SkipEmptyParts))
            need[c] = std::max(need[c], out.textWidth(word));
    out.setFont(fontSize, false, false);
    for (int c : order)
        need[c] = std::max(need[c], out.textWidth(longest[c]));
    return need;
}

// keepWordsWhole for one measure of the columns before the last; the last, which runs to the
// paper's right margin, is given its longest word in every measure. Columns move right of where
// the screen has them as far as their neighbours need, and back left where the paper's edge asks
// for it, never left of the first column. False when no such layout holds them all.
bool keepWhole(PageWriter& out, const PrintList& list, int fontSize, int pageRight, QVector<int>& xs, bool words)
{
    QVector<int> order;
    for (int c = 0; c < xs.size(); ++c)
        if (xs[c] >= 0 && xs[c] < pageRight)
            order << c;
    std::stable_sort(order.begin(), order.end(), [&xs](int a, int b) { return xs[a] < xs[b]; });
    if (order.size() < 2)
        return true;
    const QVector<int> need = piecesNeed(out, list, fontSize, order, words);
    const QVector<int> lastNeed = words ? need : piecesNeed(out, list, fontSize, {order.last()}, true);
    QVector<int> pushed = xs;
    for (int i = 1; i < order.size(); ++i)
        pushed[order[i]] = std::max(pushed[order[i]], pushed[order[i - 1]] + need[order[i - 1]] + kColumnGap);
    // Back from the right margin: each column as far right as the one after it still allows.
    const int narrowest = out.textWidth(QStringLiteral("W"));
    int limit = pageRight - std::max(narrowest, lastNeed[order.last()]);
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        const int c = order[i];
        pushed[c] = std::min(pushed[c], limit);
        if (i > 0)
            limit = pushed[c] - need[order[i - 1]] - kColumnGap;
    }
    if (pushed[order.first()] < xs[order.first()])
        return false;
    xs = pushed;
    return true;
}

// Moves printed columns, in their order across the paper, so that each holds its cells on one
// line, or else at least its longest word (a date, a name) whole, with the gap after it, the last
// column its longest word in both, as long as every printed column still starts on the paper;
// otherwise the columns stay where the screen has them and a word too long for its column is broken.
void keepWordsWhole(PageWriter& out, const PrintList& list, int fontSize, int pageRight, QVector<int>& xs)
{
    for (bool words : {false, true})
        if (keepWhole(out, list, fontSize, pageRight, xs, words))
            return;
}

// The right edge of each printed column's text: a gap before the next column across the paper, the
// last one at the paper's right margin. A column that starts past that margin is not printed (a
// column dragged off the page); one that starts too close to the one before it moves right, and is
// not printed when that leaves it no room on the paper.
QVector<int> columnRights(QVector<int>& xs, int pageRight, int narrowest)
{
    QVector<int> order;
    for (int c = 0; c < xs.size(); ++c) {
        if (xs[c] >= pageRight)
            xs[c] = -1;
        if (xs[c] >= 0)
            order << c;
    }
    std::stable_sort(order.begin(), order.end(), [&xs](int a, int b) { return xs[a] < xs[b]; });
    for (int i = 1; i < order.size(); ++i)
        xs[order[i]] = std::max(xs[order[i]], xs[order[i - 1]] + narrowest + kColumnGap);
    while (order.size() > 1 && xs[order.last()] + narrowest > pageRight)
        xs[order.takeLast()] = -1;
    QVector<int> rights(xs.size(), -1);
    for (int i = 0; i < order.size(); ++i)
        rights[order[i]] = i + 1 < order.size() ? xs[order[i + 1]] - kColumnGap : std::max(pageRight, xs[order[i]] + narrowest);
    return rights;
}

// The width of a piece of a line without the blanks that end it: they print nothing.
int shownWidth(const PageWriter& out, const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return out.textWidth(text.left(end));
}

// A cell's lines in its column: at its own line breaks, then at a blank where the column is too
// narrow for the line, inside a word where a word alone is wider than the column.
QStringList cellLines(const PageWriter& out, const QString& text, int room)
{
    QString cell = text;
    cell.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The blank that ends a piece takes no room.
    const auto width = [&out](const QString& t) { return double(shownWidth(out, t)); };
    QStringList lines;
    for (const QString& line : cell.split(QLatin1Char('\n')))
        lines << BreakToWidth(line, room, width);
    while (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// One row of cells: each printed column's text at its x, wrapped within its column, all starting
// on the same line; the next row starts under the row's longest cell. A row that fits on a page
// is never split: it starts on the next page when the rest of this one cannot hold it. A row taller
// than a page runs on over the next, its first line printed again at the top as a heading.
void printCells(PageWriter& out, const QVector<int>& xs, const QVector<int>& rights, const QStringList& texts)
{
    QVector<QStringList> lines(xs.size());
    qsizetype count = 0;
    bool any = false;
    for (int c = 0; c < xs.size(); ++c) {
        if (xs[c] < 0)
            continue;
        any = true;
        lines[c] = cellLines(out, c < texts.size() ? texts[c] : QString(), rights[c] - xs[c]);
        count = std::max(count, lines[c].size());
    }
    if (!any)
        return;
    count = std::max<qsizetype>(count, 1);
    const auto printLineOf = [&](qsizetype n, int y) {
        for (int c = 0; c < xs.size(); ++c)
            if (xs[c] >= 0 && n < lines[c].size())
                out.drawAt(xs[c], y, lines[c][n]);
    };
    const qint64 height = qint64(count) * out.lineHeight();
    if (out.y() > 0 && out.y() + height > out.pageHeight() && height <= out.pageHeight())
        out.newPage();
    for (qsizetype n = 0; n < count; ++n) {
        int y0 = out.fit(out.y());
        if (n > 0 && y0 < out.y()) {
            printLineOf(0, y0);
            y0 += out.lineHeight();
        }
        printLineOf(n, y0);
        out.setY(y0 + out.lineHeight());
    }
}

// A heading line centred on the paper, broken as the cells are where the paper is too narrow for
// it, each piece centred.
void printCentred(PageWriter& out, const QString& text)
{
    const int room = out.pageWidth() - 2 * kListLeft;
    const auto width = [&out](const QString& t) { return double(shownWidth(out, t)); };
    for (const QString& piece : BreakToWidth(text, room, width))
        out.printLine(std::max(kListLeft, out.pageWidth() / 2 - shownWidth(out, piece) / 2), piece);
}

struct PrintStopped {};

void printDocument(PageWriter& out, const ListPrintJob& job)
{
    const QString stud = app().currentUser ? app().currentUser->Stud : QString();
    out.setFont(14, true, true);
    out.setY(kStudTop);
    printCentred(out, stud);
    out.printLine(0, QString());

    out.setFont(10, false, false);
    if (job.showTitle) {
        const QString animal = app().currentAnimal ? app().currentAnimal->name : QString();
        const QString line =
            ListTitleLine(job.title, job.omitAnimalName, animal, FormatShortDate(app().clock().today()));
        printCentred(out, line);
        out.printLine(0, QString());
        out.printLine(0, QString());
    }

    if (!job.prefaceText.isEmpty()) {
        out.setFont(job.fontSize, false, false);
        printWrapped(out, job.prefaceText, job.wrapWidth, kListLeft);
    }
    if (!job.bodyText.isEmpty()) {
        // At the job's size, the size its columns were fitted to: the title's size would push the
        // last of them off the paper.
        out.setFont(job.fontSize, false, false);
        printWrapped(out, job.bodyText, job.wrapWidth, kBodyLeft);
        return;
    }
    if (!job.list)
        return;

    const PrintList& list = *job.list;
    const int pageRight = out.pageWidth() - kListLeft;
    QVector<int> xs = columnPositions(list, out.pageWidth());
    if (job.columnRoom)
        keepRoom(out, list, *job.columnRoom, job.fontSize, pageRight, xs);
    keepWordsWhole(out, list, job.fontSize, pageRight, xs);
    out.setFont(job.fontSize, true, false);
    const QVector<int> rights = columnRights(xs, pageRight, out.textWidth(QStringLiteral("W")));
    QStringList captions;
    QStringList offPaper;
    int unnamedOff = 0;
    for (int c = 0; c < list.columns.size(); ++c) {
        captions << list.columns[c].caption;
        if (list.columns[c].width > 0 && xs[c] < 0) {
            if (list.columns[c].caption.trimmed().isEmpty())
                ++unnamedOff;
            else
                offPaper << list.columns[c].caption.trimmed();
        }
    }
    if (unnamedOff > 0)
        offPaper << (unnamedOff == 1 ? QStringLiteral("1 without a heading") : QStringLiteral("%1 without a heading").arg(unnamedOff));
    printCells(out, xs, rights, captions);
    out.rule(kListLeft, out.pageWidth() - kRuleRightGap, out.y());
    out.setFont(job.fontSize, false, false);
    const qsizetype total = list.rows.size();
    for (qsizetype i = 0; i < total; ++i) {
        if (job.progress && !job.progress(i, total))
            throw PrintStopped();
        printCells(out, xs, rights, list.rows[i]);
    }
    QString foot = job.footText;
    if (!offPaper.isEmpty()) {
        if (!foot.isEmpty())
            foot += kCrLf;
        foot += QStringLiteral("Columns past the paper's edge, not printed: ") + offPaper.join(QStringLiteral(", "));
    }
    if (!foot.isEmpty()) {
        out.printLine(0, QString());
        printWrapped(out, foot, job.wrapWidth, kListLeft);
    }
}

} // namespace

QString ListTitleLine(const QString& title, bool omitAnimalName, const QString& animalName, const QString& date)
{
    if (omitAnimalName)
        return title + QLatin1Char(' ') + date;
    return title + QStringLiteral(":   ") + animalName + QLatin1Char(' ') + date;
}

QFont ListPrintFont(int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize > 0 ? pointSize : 1);
    return font;
}

bool PrintListOn(QPagedPaintDevice& device, const ListPrintJob& job)
{
    device.setPageOrientation(job.orientation);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setPen(Qt::black);
    PageWriter out(device, painter);
    try {
        printDocument(out, job);
    } catch (const AppError&) {
        // What has been printed so far goes out as it is.
    } catch (const PrintStopped&) {
        if (job.abandon)
            job.abandon();
    }
    painter.end();
    return true;
}

int ListTextWidth(const QString& text, int fontSize, QPaintDevice& device)
{
    const QFontMetricsF metrics(ListPrintFont(fontSize), &device);
    return int(std::lround(metrics.horizontalAdvance(text) / pixelsPerTwip(device)));
}

QString FitTextToPrintWidth(QString& text, int width, const QString& filler, int fontSize, QPaintDevice& device)
{
    const QFontMetricsF metrics(ListPrintFont(fontSize), &device);
    const double k = pixelsPerTwip(device);
    auto w = [&](const QString& t) { return metrics.horizontalAdvance(t) / k; };
    const double limit = w(kEllipsis) + width;
    try {
        if (limit > w(text)) {
            if (filler.isEmpty() || w(filler) <= 0)
                throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
            while (w(text) <= limit)
                text += filler;
            return text;
        }
        while (w(text) >= limit) {
            if (text.isEmpty())
                throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
            const QList<qsizetype> ends = LetterEnds(text);
            text.truncate(ends.size() > 1 ? ends.at(ends.size() - 2) : 0); // a whole letter
        }
        text += kEllipsis;
        return text;
    } catch (const AppError& e) {
        MsgBox(QString::number(e.number()) + QStringLiteral("\r\n") + e.description(), Prompt::Buttons::Ok,
               Prompt::Icon::Critical, kProgramTitle);
        WriteErrorLog(e.logText(QStringLiteral("Extend Function Error ")));
        return {};
    }
}
