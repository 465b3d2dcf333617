#include "core/OutsideText.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QChar cp1252(unsigned b)
{
    return (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
}

// A file that is mostly UTF-8 with a few 8-bit letters (one line typed in another editor): each
// whole UTF-8 sequence is read as UTF-8, each other byte as Windows-1252, so neither kind is spoiled.
QString decodeMixed(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    const auto at = [&bytes, n](qsizetype p) { return p < n ? static_cast<unsigned char>(bytes[p]) : 0u; };
    const auto follows = [](unsigned b, unsigned low = 0x80, unsigned high = 0xBF) { return b >= low && b <= high; };
    for (qsizetype p = 0; p < n;) {
        const unsigned b = at(p);
        char32_t code = 0;
        qsizetype length = 0;
        if (b < 0x80) {
            code = b;
            length = 1;
        } else if (b >= 0xC2 && b <= 0xDF && follows(at(p + 1))) {
            code = ((b & 0x1F) << 6) | (at(p + 1) & 0x3F);
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF &&
                   follows(at(p + 1), b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) && follows(at(p + 2))) {
            code = ((b & 0x0F) << 12) | ((at(p + 1) & 0x3F) << 6) | (at(p + 2) & 0x3F);
            length = 3;
        } else if (b >= 0xF0 && b <= 0xF4 &&
                   follows(at(p + 1), b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) && follows(at(p + 2)) &&
                   follows(at(p + 3))) {
            code = ((b & 0x07) << 18) | ((at(p + 1) & 0x3F) << 12) | ((at(p + 2) & 0x3F) << 6) | (at(p + 3) & 0x3F);
            length = 4;
        }
        if (length == 0) {
            out += cp1252(b);
            ++p;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        p += length;
    }
    return out;
}

QString decode(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

// UTF-16 without a mark: most of the first characters are Latin letters, digits and commas, whose
// other byte is zero. One zero byte (a stray NUL in UTF-8) does not make a file UTF-16.
std::optional<QStringDecoder::Encoding> unmarkedUtf16(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 512) / 2;
    if (pairs == 0)
        return std::nullopt;
    qsizetype zeroSecond = 0; // "N\0": low byte first
    qsizetype zeroFirst = 0;  // "\0N": high byte first
    for (qsizetype p = 0; p < pairs; ++p) {
        const bool first = bytes[2 * p] == 0;
        const bool second = bytes[2 * p + 1] == 0;
        if (second && !first)
            ++zeroSecond;
        else if (first && !second)
            ++zeroFirst;
    }
    if (2 * zeroSecond > pairs)
        return QStringDecoder::Utf16LE;
    if (2 * zeroFirst > pairs)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

} // namespace

QString DecodeOutsideText(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    if (all.startsWith("\xFF\xFE"))
        return decode(QStringDecoder::Utf16LE, all.sliced(2));
    if (all.startsWith("\xFE\xFF"))
        return decode(QStringDecoder::Utf16BE, all.sliced(2));
    const bool marked = all.startsWith("\xEF\xBB\xBF");
    const QByteArrayView data = marked ? all.sliced(3) : all;
    if (const auto utf16 = marked ? std::nullopt : unmarkedUtf16(data))
        return decode(*utf16, data);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return decodeMixed(data);
}

QString OutsideTextDecoder::feed(QByteArrayView bytes)
{
    m_pending.append(bytes);
    return take(false);
}

QString OutsideTextDecoder::finish()
{
    return take(true);
}

QString OutsideTextDecoder::take(bool last)
{
    constexpr qsizetype kLooked = 1024; // the first bytes decide the kind, as a whole file's do
    constexpr qsizetype kLongestLine = 1 << 20;
    if (m_kind == Kind::Undecided) {
        if (m_pending.size() < kLooked && !last)
            return {};
        const QByteArrayView all(m_pending);
        qsizetype mark = 0;
        if (all.startsWith("\xFF\xFE")) {
            m_kind = Kind::Utf16LE;
            mark = 2;
        } else if (all.startsWith("\xFE\xFF")) {
            m_kind = Kind::Utf16BE;
            mark = 2;
        } else if (all.startsWith("\xEF\xBB\xBF")) {
            m_kind = Kind::Mixed;
            mark = 3;
        } else if (const auto utf16 = unmarkedUtf16(all)) {
            m_kind = *utf16 == QStringDecoder::Utf16LE ? Kind::Utf16LE : Kind::Utf16BE;
        } else {
            m_kind = Kind::Mixed;
        }
        m_pending.remove(0, mark);
    }
    if (m_kind != Kind::Mixed) {
        // Whole pairs of bytes; a letter of two units is given only once both are in.
        qsizetype whole = m_pending.size() - (m_pending.size() % 2);
        QString text = decode(m_kind == Kind::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                              QByteArrayView(m_pending).first(whole));
        m_pending.remove(0, whole);
        text.prepend(m_utf16Tail);
        m_utf16Tail.clear();
        if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
            m_utf16Tail = text.back();
            text.chop(1);
        }
        if (last && !m_pending.isEmpty()) {
            text += decodeMixed(m_pending); // an odd last byte, as a whole file's would be
            m_pending.clear();
        }
        return text;
    }
    // A line end byte is never part of a longer letter: the text is cut after the last one.
    qsizetype cut = m_pending.size();
    if (!last) {
        cut = std::max(m_pending.lastIndexOf('\n'), m_pending.lastIndexOf('\r')) + 1;
        if (cut == 0 && m_pending.size() > kLongestLine) {
            cut = m_pending.size();
            while (cut > 0 && static_cast<unsigned char>(m_pending[cut - 1]) >= 0x80)
                --cut;
        }
    }
    const QString text = decodeMixed(QByteArrayView(m_pending).first(cut));
    m_pending.remove(0, cut);
    return text;
}
