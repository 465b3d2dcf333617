/*
 * Text helpers for quote storage, list-column shortening, word wrapping, checking and showing
 * names, trimming and prefix stripping, regional words, LIKE patterns, case-folded keys and
 * file-name cutting. Most of them depend only on their arguments. LocalWord and GetSexWord read
 * the current user, which may be absent, and StripTitlePrefix reads app().titleList.
 */
#include "core/TextUtils.h"

#include <algorithm>

#include "core/LineBreaks.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/User.h"

#include <QFile>
#include <QTextBoundaryFinder>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString userCountry()
{
    const auto& user = app().currentUser;
    return user ? user->Country : QString();
}
} // namespace

QString EncodeQuote(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1Char('$'));
    return out;
}

QString DecodeQuote(const QString& text)
{
    if (!text.contains(QLatin1Char('$')))
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) != QLatin1Char('$'))
            continue;
        // "$25" keeps its "$", "it$s" becomes "it's", and a "$" at the very end becomes "'".
        const bool digitFollows = i + 1 < out.size() && isAsciiDigit(out.at(i + 1));
        if (!digitFollows)
            out[i] = QLatin1Char('\'');
    }
    return out;
}

QString ShortText(const QString& text, int maximum)
{
    QString out = text;
    // Each CR LF is replaced before decoding and before the length check, so it counts as two
    // characters. For example, "abcdefgh" with a maximum of 5 gives "abc...".
    out.replace(kCrLf, QStringLiteral("  "));
    out = DecodeQuote(out);
    if (out.size() <= maximum)
        return out;
    if (maximum < 2)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    return out.left(maximum - 2) + QStringLiteral("...");
}

QString WordWrap(const QString& input, int width)
{
    if (width < 0)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    // With width 10 the limit is 11.
    const qsizetype limit = qsizetype(width) + 1; // width characters and the blank that ends the line

    // Blanks only: other white space at the ends stays.
    qsizetype from = 0, to = input.size();
    while (from < to && input.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && input.at(to - 1) == QLatin1Char(' '))
        --to;
    const QString text = input.mid(from, to - from);

    // The text is read from pos on, never copied: ten thousand lines of notes wrap in one pass.
    qsizetype pos = 0;
    // The value -2 means not yet searched, so the first call searches; -1 means none is left, so
    // no further search is made. The lambda searches again only when the cached position has
    // fallen behind pos, and it counts the character itself. For "ab cd" at pos 0 it gives 3 for
    // the blank.
    qsizetype nextSpace = -2, nextCr = -2; // where each is next found; -1 none, found again once passed
    const auto ahead = [&](QChar c, qsizetype& next) { // 1-based from pos, 0 when absent
        if (next != -1 && next < pos)
            next = text.indexOf(c, pos);
        return next < 0 ? 0 : next - pos + 1;
    };
    QString out;
    QString line;
    for (;;) {
        const qsizetype space = ahead(QLatin1Char(' '), nextSpace);
        const qsizetype cr = ahead(QLatin1Char('\r'), nextCr);
        // A CR goes out together with the pending line and the text before it, but only when all
        // of it fits within the limit.
        if (cr > 0 && cr + line.size() <= limit) {
            out += line;
            out += QStringView(text).mid(pos, cr);
            line.clear();
            pos += cr; // a line feed after the CR stays at the start of what is left
            continue;
        }
        if (space == 0)
            break;
        // The word and its blank fit the current line, so they join it.
        if (space + line.size() <= limit) {
            line += QStringView(text).mid(pos, space);
            pos += space;
            continue;
        }
        // The word does not fit here but would fit an empty line. The pending line is flushed and
        // the loop tries the same word again.
        if (space <= limit) {
            out += line + kCrLf;
            line.clear();
            continue;
        }
        // A word longer than a line: the pending words go first, then the word in pieces of at most a
        // line, cut between whole letters.
        if (!line.isEmpty()) {
            out += line + kCrLf;
            line.clear();
        }
        // A last piece of exactly a line's length keeps its blank, as every full line does.
        qsizetype take = space;
        // Here space is greater than limit. When space equals limit + 1, the word is exactly limit
        // letters long and goes out whole with its blank: with width 4, "abcde " gives "abcde "
        // and CR LF. Longer words are cut to the first piece that BreakToWidth gives for the word
        // without its blank.
        if (space - 1 > limit) {
            const auto length = [](const QString& t) { return double(t.size()); };
            take = BreakToWidth(text.mid(pos, space - 1), double(limit), length).first().size();
        }
        out += QStringView(text).mid(pos, take);
        out += kCrLf;
        pos += take;
    }
    const QStringView rest = QStringView(text).mid(pos);
    // What is left holds no blank and no CR that fits. The pending line takes a line of its own
    // only when it and the rest together would pass the limit.
    if (!line.isEmpty())
        out += line.size() + rest.size() > limit ? line + kCrLf : line;
    out += rest;
    out += kCrLf;
    return out;
}

QString NameControlProblem(const QString& name)
{
    // The checks run character by character, so the first offending character decides which
    // problem is reported.
    for (const QChar c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return QStringLiteral("line break");
        if (c == QLatin1Char('\t'))
            return QStringLiteral("tab");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("control character");
        if (IsDirectionControl(c))
            return QStringLiteral("direction control character");
    }
    // Half of a UTF-16 pair has no UTF-8 form: stored, it would come back as another character.
    if (!QStringView(name).isValidUtf16())
        return QStringLiteral("character that cannot be stored");
    return {};
}

bool IsDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString ShownName(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        // Codes below 0x20 map to the block starting at U+2400, so a tab (0x09) shows as U+2409
        // and DEL shows as U+2421. Other controls are shown as four hexadecimal digits in upper
        // case.
        if (c.unicode() < 0x20)
            shown += QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            shown += QChar(0x2421);
        else if (c.category() == QChar::Other_Control || IsDirectionControl(c))
            shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString NameProblemText(const QString& problem)
{
    return QStringLiteral("Sorry you have a ") + problem + QStringLiteral(" in the name.");
}

QString TrimControlChars(const QString& text)
{
    qsizetype from = 0, to = text.size();
    // Blanks, tabs, CR, LF and NUL all count, since each has a code of 32 or less.
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}

QString StripNumericPrefix(const QString& text)
{
    // "12_Bella" gives "Bella", and "123" gives empty text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('_') && !isAsciiDigit(c))
            return text.mid(i);
    }
    return {};
}

QString StripTitlePrefix(const QString& name)
{
    // Titles are tried in list order and the first one that leads the name wins. remove then drops
    // every occurrence of it, so with the title "Dr", "Dr Dr Who" becomes "Who".
    for (const QString& title : app().titleList) {
        if (title.isEmpty())
            continue;
        const QString lead = title + QLatin1Char(' ');
        if (name.startsWith(lead, Qt::CaseSensitive)) {
            QString out = name;
            out.remove(lead, Qt::CaseSensitive);
            return out;
        }
    }
    return name;
}

QString LocalWord(const QString& word)
{
    // Without a user, or with any country other than exactly "United States", the non-US spellings
    // are used.
    const bool us = userCountry() == QLatin1String("United States");
    if (word == QLatin1String("Colour"))
        return us ? QStringLiteral("Color") : QStringLiteral("Colour");
    if (word == QLatin1String("DateFormat"))
        return us ? QStringLiteral("mm/dd/yyyy") : QStringLiteral("dd/mm/yyyy");
    if (word == QLatin1String("personalise"))
        return us ? QStringLiteral("personalize") : QStringLiteral("personalise");
    return {};
}

QString GetSexWord(const QString& sex)
{
    // The comparison ignores case. With no user, "male" and "female" give empty text instead of
    // "undefined".
    const QString lower = sex.toLower();
    const auto& user = app().currentUser;
    if (lower == QLatin1String("male"))
        return user ? user->Male : QString();
    if (lower == QLatin1String("female"))
        return user ? user->Female : QString();
    return QStringLiteral("undefined");
}

QString DeceasedSuffix(bool deceased)
{
    return deceased ? QStringLiteral(" (Deceased) ") : QString();
}

QString LikeContainsPattern(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 2);
    for (const QChar c : value) {
        // The backslash is escaped as well because it is the ESCAPE character, so "50%" becomes
        // "%50\%%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString NoCaseKey(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // Only A to Z are shifted by 32; "É" and every other non-ASCII letter are left as they
        // are.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

QString CutToFileNameBytes(const QString& text, qsizetype bytes)
{
    // When the whole text fits, it is returned at once without measuring each letter.
    if (QFile::encodeName(text).size() <= bytes)
        return text;
    // Letter by letter from the start: the cut falls on the last boundary that still fits.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype used = 0;
    qsizetype from = 0;
    // The encoded bytes are summed one letter at a time, and the loop stops at the first letter
    // that would pass the limit, so fits always ends on a letter boundary.
    while (letters.toNextBoundary() > 0) {
        const qsizetype to = letters.position();
        used += QFile::encodeName(text.mid(from, to - from)).size();
        if (used > bytes)
            break;
        fits = to;
        from = to;
    }
    return text.left(fits);
}

QString SuggestedFileName(const QString& title, qsizetype bytes)
{
    static const QString special = QStringLiteral("/\\:*?\"<>|");
    QString name = title.trimmed();
    for (QChar& c : name) {
        // Characters below 0x20, DEL and the nine special characters each become "_", so the name
        // keeps its length in characters.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || special.contains(c))
            c = QLatin1Char('_');
    }
    // Only the first character is replaced, so "..x" becomes "_.x".
    if (name.startsWith(QLatin1Char('~')) || name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    // The result is trimmed again because the cut can leave a blank at the end.
    return CutToFileNameBytes(name, bytes).trimmed();
}

QString FirstFewLines(const QStringList& lines, qsizetype shown, qsizetype total)
{
    if (total < 0)
        total = lines.size();
    // mid clamps, so a shown value larger than the list simply takes every line.
    QString text = lines.mid(0, shown).join(QStringLiteral("\r\n"));
    const qsizetype listed = std::min(shown, lines.size());
    // For example, 12 lines with shown set to 5 give five lines followed by "... and 7 more.".
    if (total > listed)
        text += QStringLiteral("\r\n... and %1 more.").arg(total - listed);
    return text;
}
