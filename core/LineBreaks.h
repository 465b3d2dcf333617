#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The one rule of where a line may break: breaks a line into pieces no wider than room, at a blank
// where it can (the blank ends its piece) and inside a word where it must, always between whole
// letters (grapheme clusters: a combining mark or a vowel sign never starts a piece), so that no
// text runs past the edge it is given. width measures a text in the unit of room. A line that
// fits, or a single letter, stays whole.
QStringList BreakToWidth(const QString& line, double room, const std::function<double(const QString&)>& width);

// The text with a place to break (a zero-width space) between the pieces of each word wider than
// room (BreakToWidth), so that a box that wraps at blanks wraps such a word too rather than cut it
// at its edge. Blanks, line ends and words that fit stay as they are.
QString BreakLongWords(const QString& text, double room, const std::function<double(const QString&)>& width);

// The positions in text after each whole letter (grapheme cluster), in order, the last being its
// length: the places where a line may be cut inside a word.
QList<qsizetype> LetterEnds(const QString& text);
