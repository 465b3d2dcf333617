#include "core/Numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0)
        return std::nearbyint(value); // the default rounding mode rounds halves to even
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

std::optional<double> ReadNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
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
    double d = QLocale().toDouble(text, &ok);
    if (!ok)
        d = QLocale::c().toDouble(text, &ok);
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
    if (zero == QLatin1String("0") && locale.decimalPoint() == QLatin1String(".") &&
        locale.negativeSign() == QLatin1String("-"))
        return plain;
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) {
        if (c >= u'0' && c <= u'9') {
            // The locale's digits follow its zero in one run (a digit may take two UTF-16 units).
            QString digit = zero;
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
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

namespace {
// Whole pounds and ounces are 16-bit values: outside -32768..32767 they give the fall-back 0.
constexpr int kWholeMin = std::numeric_limits<qint16>::min();
constexpr int kWholeMax = std::numeric_limits<qint16>::max();
} // namespace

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
    const double fraction = weight.mid(dot).trimmed().toDouble(&ok); // ".75" reads as 0.75
    if (!ok || !std::isfinite(fraction))
        return 0;
    const double ounces = RoundHalfEven(fraction * 16.0);
    if (ounces < kWholeMin || ounces > kWholeMax)
        return 0;
    return int(ounces);
}

double OuncesToPounds(const QVariant& ounces)
{
    const auto value = ReadNumber(ounces);
    return value ? RoundHalfEven(*value / 16.0, 2) : 0.0;
}
