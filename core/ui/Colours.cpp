/*
 * Measures how far apart two colours are in lightness and uses that to choose the text colours and
 * palettes that keep text readable. Contrast turns each colour into relative luminance through the
 * sRGB curve and weights, then takes the ratio of the two. ReadableOn keeps a colour that already
 * clears kReadableContrast on every given background. Otherwise it steps the colour's HSL
 * lightness towards white or black until it clears a slightly higher target. Each palette setter
 * copies the widget's palette, sets roles in the Active, Inactive and Disabled groups, and sets
 * the palette back; those that give a background also turn on autoFillBackground.
 */
#include "core/ui/Colours.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double channel(double c)
{
    // Converts a gamma-encoded channel in 0..1 to linear light: a straight line below 0.04045, a
    // power curve above it. For example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    // The weights add up to 1, so white has luminance 1 and black has 0.
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double leastContrast(const QColor& colour, std::initializer_list<QColor> backgrounds)
{
    // Starts at 21, the largest ratio Contrast can return, so an empty list of backgrounds counts
    // as readable.
    double least = 21;
    for (const QColor& b : backgrounds)
        least = std::min(least, Contrast(colour, b));
    return least;
}

void setForAllGroups(QPalette& palette, QPalette::ColorRole role, const QColor& colour)
{
    // Setting all three groups keeps the colour the same when the window loses focus or the widget
    // is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, colour);
}

// Black on a light background, white on a dark one.
QColor textOn(const QColor& background)
{
    // A tie goes to black.
    return Contrast(background, Qt::black) >= Contrast(background, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

double Contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The +0.05 keeps the divisor above zero. Black and white give 1.05 / 0.05 = 21, and two equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& colour, std::initializer_list<QColor> backgrounds)
{
    if (leastContrast(colour, backgrounds) >= kReadableContrast)
        return colour;
    // This line is reached only with at least one background, because an empty list already
    // returned above.
    double darkest = 1;
    for (const QColor& b : backgrounds)
        darkest = std::min(darkest, luminance(b));
    // Text on a dark background goes lighter, on a light one darker, in small steps of lightness,
    // to a little past the floor: small text is smoothed a shade fainter than its colour.
    constexpr double kChangedContrast = kReadableContrast + 0.3;
    // A background whose luminance is under 0.18 counts as dark, and the text is made lighter on
    // it.
    const bool lighten = darkest < 0.18;
    const QColor hsl = colour.toHsl();
    for (int step = 1; step <= 100; ++step) {
        // Lightness moves by 0.01 per step and is clamped to 0..1, so 100 steps reach either end
        // from any start. For example, from 0.40 going lighter, the tries are 0.41, 0.42 and so
        // on.
        const double l = std::clamp(hsl.lightnessF() + (lighten ? step : -step) * 0.01, 0.0, 1.0);
        const QColor tried = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), l);
        if (leastContrast(tried, backgrounds) >= kChangedContrast)
            return tried.toRgb();
    }
    // Reached when even full lightness or full darkness misses the target, for example against
    // both a dark and a light background.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

void SetBackgroundColour(QWidget* w, const QColor& background)
{
    QPalette palette = w->palette();
    for (const auto role : {QPalette::Window, QPalette::Button})
        setForAllGroups(palette, role, background);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
        setForAllGroups(palette, role, textOn(background));
    w->setPalette(palette);
    // Without autoFillBackground the widget does not paint its Window role, and the parent's
    // background shows through.
    w->setAutoFillBackground(true);
}

void SetBoxColours(QWidget* w)
{
    QPalette palette = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Each group takes that group's own box colours, so a disabled box stays in disabled
        // colours.
        palette.setColor(group, QPalette::Window, palette.color(group, QPalette::Base));
        palette.setColor(group, QPalette::WindowText, palette.color(group, QPalette::Text));
    }
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

void SetShadedBoxColours(QWidget* w)
{
    QPalette palette = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = palette.color(group, QPalette::Base).toRgb();
        const QColor text = palette.color(group, QPalette::Text).toRgb();
        // Moves the box background 6% of the way towards the text colour in integer arithmetic.
        // For example, base 255 and text 0 give 255 + (-1530 / 100) = 255 - 15 = 240.
        const auto mix = [](int b, int t) { return b + (t - b) * 6 / 100; };
        palette.setColor(group, QPalette::Window,
                         QColor(mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue())));
        palette.setColor(group, QPalette::WindowText, text);
    }
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    // The colour is checked against one background only: the colour of the role the widget paints
    // behind itself.
    const QColor readable = ReadableOn(colour, {palette.color(w->backgroundRole())});
    setForAllGroups(palette, w->foregroundRole(), readable);
    w->setPalette(palette);
}

void SetBoxBackground(QWidget* box, const QColor& background)
{
    QPalette palette = box->palette();
    setForAllGroups(palette, QPalette::Base, background);
    setForAllGroups(palette, QPalette::Text,
                    textOn(background));
    box->setPalette(palette);
    // An editable combo box draws its typed text in its line edit, so the line edit gets the same
    // Base and Text colours.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->setPalette(palette);
}
