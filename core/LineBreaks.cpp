#include "core/LineBreaks.h"

#include <QTextBoundaryFinder>

QList<qsizetype> LetterEnds(const QString& text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    while (letters.toNextBoundary() > 0)
        ends << letters.position();
    return ends;
}

QStringList BreakToWidth(const QString& line, double room, const std::function<double(const QString&)>& width)
{
    QStringList pieces;
    const QList<qsizetype> ends = LetterEnds(line);
    qsizetype start = 0; // where the rest begins
    qsizetype first = 0; // the index in ends of the rest's first letter's end
    while (ends.size() - first > 1) {
        const auto piece = [&](qsizetype k) { return line.mid(start, ends[k] - start); };
        // The most letters that fit, at least one: found by doubling a count that fits and then
        // halving, so that a long text is measured a few times, in short pieces.
        qsizetype fit = first;
        qsizetype over = -1;
        for (qsizetype step = 16; first + step - 1 < ends.size() - 1; step *= 2) {
            if (width(piece(first + step - 1)) > room) {
                over = first + step - 1;
                break;
            }
            fit = first + step - 1;
        }
        if (over < 0) {
            if (width(piece(ends.size() - 1)) <= room)
                break;
            over = ends.size() - 1;
        }
        while (fit + 1 < over) {
            const qsizetype mid = (fit + over) / 2;
            if (width(piece(mid)) <= room)
                fit = mid;
            else
                over = mid;
        }
        // Back to the last blank within the piece that ends a letter.
        qsizetype cut = fit;
        for (qsizetype k = fit; k > first; --k) {
            if (line.at(ends[k - 1]) == QLatin1Char(' ') && ends[k - 1] + 1 == ends[k]) {
                cut = k;
                break;
            }
        }
        pieces << piece(cut);
        start = ends[cut];
        first = cut + 1;
    }
    pieces << line.mid(start);
    return pieces;
}

QString BreakLongWords(const QString& text, double room, const std::function<double(const QString&)>& width)
{
    const QChar breakHere(0x200B); // zero-width space
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace() && text.at(end) != breakHere)
            ++end;
        const QString word = text.mid(start, end - start);
        out += word.isEmpty() || width(word) <= room ? word : BreakToWidth(word, room, width).join(breakHere);
        if (end < text.size())
            out += text.at(end++);
        start = end;
    }
    return out;
}
