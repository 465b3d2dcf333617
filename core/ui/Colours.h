#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

class QWidget;

// Colours come in pairs: a widget given a background of its own is given the text colour that
// reads on it, and a coloured text (a red warning, a blue income) is made light or dark enough to
// read on the background it stands on, so that every value reads on a light and on a dark desktop.

// The contrast of two colours, from 1 (the same) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b);

// The least contrast of body text on its background.
constexpr double kReadableContrast = 4.5;

// colour as it is when it reads on every one of backgrounds, else lightened (on dark backgrounds)
// or darkened (on light ones) until it does, keeping its hue.
QColor ReadableOn(const QColor& colour, std::initializer_list<QColor> backgrounds);

// Gives w a background of its own and the text that reads on it: black on a light background,
// white on a dark one. The window role is painted (a frame, a label, a page), and the buttons on
// it take the same pair.
void SetBackgroundColour(QWidget* w, const QColor& background);

// The desktop's colours for a page that stands apart from the window round it: the background of
// boxes and lists and their text (white and black on a light desktop).
void SetBoxColours(QWidget* w);

// The same, a shade towards the text: a panel that stands apart on a page of box colours.
void SetShadedBoxColours(QWidget* w);

// w's text in colour, made to read on the background w stands on.
void SetTextColour(QWidget* w, const QColor& colour);

// A box (a line edit, an editable list box) of background: its typed text reads on it.
void SetBoxBackground(QWidget* box, const QColor& background);
