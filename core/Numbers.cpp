/*
 * Rounds halves to even, reads numbers from variants and stored text, and writes numbers in the
 * locale's digits. Splits decimal-pound weights into pounds and ounces. Parses what the user types
 * into number boxes. ReadTypedNumber first has plainForm turn the typed text into a plain ASCII
 * number with its count of kept decimals. It then checks the box's decimals and range, and on any
 * refusal puts NumberBoxTakes's message into the result.
 */
#include "core/Numbers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

double RoundHalfEven(double value, int decimals)
{
    // NaN and infinities come back unchanged.
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0)
        return std::nearbyint(value); // the default rounding mode rounds halves to even
    const double scale = std::pow(10.0, decimals);
    // Scale, round, scale back: 0.125 to two decimals is 12.5, which rounds to 12, giving 0.12.
    return std::nearbyint(value * scale) / scale;
}

std::optional<double> ReadNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Numeric variants convert directly; any other type is read from its text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toDouble();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Text the desktop locale refuses is tried again in the C form.
    double d = QLocale().toDouble(text, &ok);
    if (!ok)
        d = QLocale::c().toDouble(text, &ok);
    // A text such as "inf" parses but is refused here.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> ReadStoredNumber(const QString& text)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString LocaleNumberText(const QString& plain, const QLocale& locale)
{
    const QString zero = locale.zeroDigit();
    // A locale already writing ASCII digits, "." and "-" needs no mapping.
    if (zero == QLatin1String("0") && locale.decimalPoint() == QLatin1String(".") &&
        locale.negativeSign() == QLatin1String("-"))
        return plain;
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) {
        if (c >= u'0' && c <= u'9') {
            // The locale's digits follow its zero in one run (a digit may take two UTF-16 units).
            QString digit = zero;
            // The digit's offset is added to the last unit of the locale's zero: with zero U+0660,
            // '7' becomes U+0667.
            digit.back() = QChar(digit.back().unicode() + (c.unicode() - u'0'));
            out += digit;
        } else if (c == u'.') {
            out += locale.decimalPoint();
        } else if (c == u'-') {
            out += locale.negativeSign();
        } else {
            out += c;
        }
    }
    return out;
}

QString CountText(qint64 value)
{
    return LocaleNumberText(QString::number(value), QLocale());
}

QString NumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == 0)
        value = 0; // no "-0"
    // 'f': the shortest digits that read back, never an exponent ("1000000", not "1E+06").
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

namespace {
// Whole pounds and ounces are 16-bit values: outside -32768..32767 they give the fall-back 0.
constexpr int kWholeMin = std::numeric_limits<qint16>::min();
constexpr int kWholeMax = std::numeric_limits<qint16>::max();
} // namespace

// "3.75" gives 3 and "-2.5" gives -2; "40000.5" is past 16 bits and gives 0.
int WeightWholePart(const QString& weight)
{
    const qsizetype dot = weight.indexOf(QLatin1Char('.'));
    const QString whole = (dot >= 0 ? weight.left(dot) : weight).trimmed();
    bool ok = false;
    const int value = whole.toInt(&ok);
    if (!ok || value < kWholeMin || value > kWholeMax)
        return 0;
    return value;
}

int WeightOunces(const QString& weight)
{
    const qsizetype dot = weight.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    bool ok = false;
    // The text from the dot keeps the dot, so "3.75" reads ".75"; "3." reads "." and fails, giving
    // 0.
    const double fraction = weight.mid(dot).trimmed().toDouble(&ok); // ".75" reads as 0.75
    if (!ok || !std::isfinite(fraction))
        return 0;
    // "3.75" gives 0.75 × 16 = 12; "3.03125" gives 0.5, which rounds to 0.
    const double ounces = RoundHalfEven(fraction * 16.0);
    if (ounces < kWholeMin || ounces > kWholeMax)
        return 0;
    return int(ounces);
}

double OuncesToPounds(const QVariant& ounces)
{
    const auto value = ReadNumber(ounces);
    // 12 ounces give 0.75; 10 ounces give 0.625, which rounds half-even to 0.62.
    return value ? RoundHalfEven(*value / 16.0, 2) : 0.0;
}

namespace {

// A decimal digit's value: ASCII, Arabic-Indic, Eastern Arabic-Indic or the desktop's own; -1 else.
int digitValue(QChar c, QChar zero)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    for (const char16_t first : {char16_t(0x0660), char16_t(0x06F0), zero.unicode()}) {
        // The category check keeps a desktop zero that does not start a run of decimal digits from
        // matching.
        if (u >= first && u < first + 10 && c.category() == QChar::Number_DecimalDigit)
            return u - first;
    }
    return -1;
}

bool isBidiMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

bool isSpaceMark(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

// Digit runs split at marks: a grouping is right when the first run has 1 to 3 digits and the
// others 3 (or 2 before a last 3, as the Indian grouping writes them).
bool groupsRight(const QList<int>& runs)
{
    // Runs {1,3,3} (1,234,567) and {1,2,2,3} (1,23,45,678) pass; {1,4} and {4,3} fail. A single
    // run has no grouping to check.
    if (runs.size() < 2)
        return true;
    if (runs.first() < 1 || runs.first() > 3 || runs.last() != 3)
        return false;
    const int middle = runs.size() > 2 ? runs.at(1) : 3;
    if (middle != 2 && middle != 3)
        return false;
    for (qsizetype i = 1; i + 1 < runs.size(); ++i) {
        if (runs.at(i) != middle)
            return false;
    }
    return true;
}

struct PlainNumber {
    QString text; // ASCII: "-1234.5"
    int decimals = 0;
};

// The typed text in ASCII, or nothing when it is not a number in the desktop's form or the plain one.
std::optional<PlainNumber> plainForm(const QString& typed, const QLocale& locale)
{
    // Directional marks are dropped first, so text pasted with them still reads.
    QString text;
    for (const QChar c : typed) {
        if (!isBidiMark(c))
            text += c;
    }
    text = text.trimmed();
    bool negative = false;
    const QString minus = [&] {
        QString m;
        for (const QChar c : locale.negativeSign()) {
            if (!isBidiMark(c))
                m += c;
        }
        return m;
    }();
    // The locale's minus is tried first, then ASCII hyphen or U+2212; a leading "+" is dropped.
    // Negative values are refused later by the box's range alone.
    if (!minus.isEmpty() && text.startsWith(minus)) {
        negative = true;
        text.remove(0, minus.size());
    } else if (text.startsWith(u'-') || text.startsWith(QChar(0x2212))) {
        negative = true;
        text.remove(0, 1);
    } else if (text.startsWith(u'+')) {
        text.remove(0, 1);
    }
    if (text.isEmpty())
        return std::nullopt;

    const QString zeroText = locale.zeroDigit();
    // A zero, decimal mark or grouping mark longer than one unit falls back to '0', '.' or no
    // grouping.
    const QChar zero = zeroText.size() == 1 ? zeroText.at(0) : QChar(u'0');
    const QString pointText = locale.decimalPoint();
    const QChar point = pointText.size() == 1 ? pointText.at(0) : QChar(u'.');
    const QString groupText = locale.groupSeparator();
    const QChar group = groupText.size() == 1 ? groupText.at(0) : QChar();
    const bool spaceGroups = isSpaceMark(group);
    // The desktop's decimal mark, and the Arabic one, which is never anything else.
    const auto isPoint = [&](QChar c) { return c == point || c == QChar(0x066B); };

    // Digit runs and the marks between them.
    QList<int> runs{0};
    QString marks;
    QString digits;
    // Each digit goes into digits as ASCII and counts toward the current run; each mark starts a
    // new run.
    for (const QChar c : text) {
        const int d = digitValue(c, zero);
        if (d >= 0) {
            digits += QChar(u'0' + d);
            ++runs.last();
            continue;
        }
        // A mark is refused when its run is empty, unless it is the first mark and a decimal one:
        // ".5" passes, "1,,2" and "1.,2" do not.
        const bool decimalMark = isPoint(c) || c == u'.';
        const bool isMark = decimalMark || c == group || (spaceGroups && isSpaceMark(c));
        // An exponent, a letter, another blank, two marks side by side; ".5" is fine.
        if (!isMark || (runs.last() == 0 && !(marks.isEmpty() && decimalMark)))
            return std::nullopt;
        marks += c;
        runs << 0;
    }
    // The text must end in a digit or a decimal mark: "5." passes, "." and "1," do not.
    if (digits.isEmpty() || (runs.last() == 0 && !isPoint(marks.back()) && marks.back() != u'.'))
        return std::nullopt;

    // Which mark is the decimal one: the desktop's decimal mark, else a "." that is not a grouping.
    qsizetype decimalAt = -1; // index into marks
    const auto isGroup = [&](QChar c) { return c == group || (spaceGroups && isSpaceMark(c)); };
    // Two desktop decimal marks that are not grouping marks refuse the text.
    for (qsizetype i = 0; i < marks.size(); ++i) {
        if (isPoint(marks.at(i)) && !isGroup(marks.at(i))) {
            if (decimalAt >= 0)
                return std::nullopt;
            decimalAt = i;
        }
    }
    // With "." grouping and "," decimal, "1.500" has runs {1,3}, rightly grouped, so it stays
    // 1500. "1.5" has runs {1,1}, not a grouping, and its single final "." becomes the decimal
    // mark. "1.5.0" is refused.
    if (decimalAt < 0 && marks.contains(u'.')) {
        // "." is the desktop's grouping mark here (German): a right grouping reads as one, else a
        // single "." at the end is the decimal mark.
        const bool allGroups = std::all_of(marks.cbegin(), marks.cend(), isGroup);
        if (!(allGroups && group == u'.' && groupsRight(runs) && runs.last() != 0)) {
            if (marks.count(u'.') != 1 || marks.back() != u'.')
                return std::nullopt;
            decimalAt = marks.size() - 1;
        }
    }
    // The decimal mark must be the last mark: "1.5,000" is refused in an English locale.
    if (decimalAt >= 0 && decimalAt != marks.size() - 1)
        return std::nullopt; // a mark after the decimal one
    // For "1,234.5", runs {1,3,1} with the decimal mark at index 1 give whole runs {1,3}.
    const QList<int> wholeRuns = decimalAt >= 0 ? runs.mid(0, decimalAt + 1) : runs;
    for (qsizetype i = 0; i < (decimalAt >= 0 ? decimalAt : marks.size()); ++i) {
        if (!isGroup(marks.at(i)))
            return std::nullopt;
    }
    if (!groupsRight(wholeRuns))
        return std::nullopt;

    PlainNumber plain;
    int wholeDigits = 0;
    for (const int r : wholeRuns)
        wholeDigits += r;
    QString fraction = digits.mid(wholeDigits);
    // Trailing zeros are dropped before counting, so "2.50" has one decimal and "2.0" has none.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    plain.decimals = int(fraction.size());
    // No whole digits writes "0": ".5" becomes "0.5".
    plain.text = (negative ? QStringLiteral("-") : QString()) + (wholeDigits ? digits.left(wholeDigits) : QStringLiteral("0"));
    if (!fraction.isEmpty())
        plain.text += u'.' + fraction;
    return plain;
}

} // namespace

QString NumberBoxTakes(const NumberBox& box, const QLocale& locale)
{
    // Bounds use the locale's grouping, as in "32,767".
    const auto bound = [&](double v) { return locale.toString(v, 'f', QLocale::FloatingPointShortest); };
    QString what = box.decimals > 0 ? QStringLiteral("a number") : QStringLiteral("a whole number");
    what += QStringLiteral(" from ") + bound(box.least) + QStringLiteral(" to ") + bound(box.most);
    // The decimals phrase appears only for 1 to 14 decimals; kAnyDecimals states no limit.
    if (box.decimals > 0 && box.decimals < kAnyDecimals)
        what += QStringLiteral(" with at most ") + locale.toString(box.decimals) +
                (box.decimals == 1 ? QStringLiteral(" decimal") : QStringLiteral(" decimals"));
    return QStringLiteral("The box \"") + box.name + QStringLiteral("\" takes ") + what + QLatin1Char('.');
}

TypedNumber ReadTypedNumber(const QString& text, const NumberBox& box, const QLocale& locale)
{
    TypedNumber out;
    const auto refuse = [&] {
        out.problem = NumberBoxTakes(box, locale);
        return out;
    };
    // A box holding only blanks is marked empty and still gets the message.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace() || isBidiMark(c); })) {
        out.empty = true;
        return refuse();
    }
    const auto plain = plainForm(text, locale);
    // A whole-number box refuses "2.5" but takes "2.0", whose trailing zero was dropped.
    if (!plain || (plain->decimals > box.decimals && box.decimals < kAnyDecimals))
        return refuse();
    bool ok = false;
    // plainForm gave ASCII, so the C locale reads it whatever the desktop.
    const double value = QLocale::c().toDouble(plain->text, &ok);
    if (!ok || !std::isfinite(value) || value < box.least || value > box.most)
        return refuse();
    out.value = value == 0 ? 0.0 : value; // no "-0"
    return out;
}

NumberBox YearBox()
{
    // Whole numbers named "Year", from 1 to 9998.
    return NumberBox{QStringLiteral("Year"), 1, 9998, 0};
}

std::optional<int> ReadYear(const QString& text)
{
    const TypedNumber n = ReadTypedNumber(text, YearBox());
    // The box takes whole numbers only, so the cast loses nothing.
    return n.value ? std::optional<int>(int(*n.value)) : std::nullopt;
}
