#pragma once

#include <QHash>
#include <QRect>
#include <QString>

// Where the controls of the main window and its pages stand, in twips (1440 per inch, 15 per pixel
// at 96 dpi): the pages place their controls from it, the main window's layout moves them. Every
// control's position is relative to its container: the window's client area, a page frame or the
// search pane.

constexpr double kTwipsPerPixel = 15.0;

// A control's left, top, width and height in twips. A line control keeps its end points here:
// left/top is (X1, Y1) and width/height is (X2 - X1, Y2 - Y1).
struct TwipRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipRect&) const = default;
};

// Control name -> geometry. A control of an array is named with its index: "lstDescendants(5)".
using TwipGeometry = QHash<QString, TwipRect>;

// Pixels of a rectangle in twips; the edges are rounded, so neighbouring controls stay adjacent.
QRect TwipsToPixels(const TwipRect& r);
inline double PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// "name(index)", the name of one control of an array.
QString ControlName(const QString& name, int index);

namespace MainLayout {

// Where every control the layout reads or moves stands when the window opens.
const TwipGeometry& Design();
// The container that a control of Design() stands in: the name of a page frame or of the search pane,
// or empty text for the window's client area. Names repeat across pages ("lblFilter"), so a control
// is looked for only among its container's children.
QString Container(const QString& name);

} // namespace MainLayout
