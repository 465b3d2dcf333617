#pragma once

#include "core/Platform.h"

#include <QString>
#include <QWidget>

class QLabel;

// Loads the picture file into the picture control, sized in twips with its proportions kept (see
// FitPictureSize); the control stretches the picture to its size. maximum 0 stands for the
// control's current height; the maximum used is given back. Shown afterwards when visible is true.
// The picture is read at the size the control shows it (ShowPictureAt), never whole. A path of two
// characters or fewer, or a missing file, gives false and leaves the control hidden and empty; a
// file that cannot be shown gives false, is said once (SayPictureFault), and leaves the control
// hidden holding the file's name (PictureFaultCaption), for a caller that keeps the box on show.
bool FitPictureToImage(QLabel* control, const QString& path, int& maximum, bool visible);

// Puts the window in the top-most layer (or takes it out), keeping its position and size; the
// window is shown without being activated.
void SetFormTopmost(QWidget* window, bool onTop);

// The place in pixels that a control needs to show its text whole with its font: a label, option
// button or check box too narrow (or too low) for its text is made wider (or higher); a label
// aligned right keeps its right edge, the others their left. Twip designs are made for one face:
// the desktop's fonts may be wider. Other controls, and texts that fit, keep the place given.
QRect TextFitted(const QWidget* control, const QRect& place);
// Gives a control the place it needs for its present text (see TextFitted).
void FitToText(QWidget* control);
// The width a window needs for its title to read whole in the title bar: the title in the title
// bar's font (bold, as most window managers draw it) beside the bar's icon and buttons.
int WidthForTitle(const QString& title);
// The text as a label shows its lines: CR LF and a bare CR (the stored texts' line ends) become LF.
QString LabelLineBreaks(QString text);

// Gives a control its parent, its name and its design place in twips; returns it.
template <class T>
T* named(T* w, const QString& name, QWidget* parent, int left, int top, int width, int height)
{
    w->setParent(parent);
    w->setObjectName(name);
    w->setGeometry(TextFitted(w, TwipsToPixelRect(left, top, width, height)));
    return w;
}
