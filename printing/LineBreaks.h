#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Breaks a line into pieces no wider than room, at a blank where it can (the blank ends its piece)
// and inside a word where it must, so that no text runs past the edge it is given. width measures
// a text in the unit of room. A line that fits, or a single character, stays whole.
QStringList BreakToWidth(const QString& line, double room, const std::function<double(const QString&)>& width);
