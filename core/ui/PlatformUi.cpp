/*
 * Loads a picture file into a label at the size it is shown, and fits windows, labels and buttons
 * to their titles and texts. The measures cross between twips and pixels through the platform's
 * twips-per-pixel factors, and they use the picture's own size when its file gives one. TextFitted
 * does the sizing for text controls; FitToText applies it to a control's present geometry.
 */
#include "core/ui/PlatformUi.h"

#include "core/Platform.h"
#include "core/ScreenPicture.h"
#include "core/ui/CutTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>

bool FitPictureToImage(QLabel* control, const QString& path, int& maximum, bool visible)
{
    if (!control)
        return false;
    // Zero asks for the control's present height, turned from pixels into twips.
    if (maximum == 0)
        maximum = PixelsToTwips(control->height(), TwipsPerPixelY());
    // Emptied and hidden first, so that every early return leaves the control blank and out of
    // sight.
    control->clear();
    control->hide();
    if (path.size() <= 2)
        return false;
    // The size from the file's header first, then the picture read at the size it is shown.
    const QSize own = PictureSize(path);
    int fitted = maximum;
    // FitPictureSize may lower fitted. The caller sees the new value only when the picture loads.
    const QSize twips = own.isValid() ? FitPictureSize(own, fitted) : QSize();
    // Without a readable header size, the control's present size is used. expandedTo keeps a tiny
    // twip size from rounding to zero pixels.
    const QSize shown = twips.isValid()
                            ? QSize(TwipsToPixels(twips.width(), TwipsPerPixelX()),
                                    TwipsToPixels(twips.height(), TwipsPerPixelY())).expandedTo(QSize(1, 1))
                            : control->size();
    // The picture is read at device pixels, for example 100×50 at a ratio of 2 reads 200×100.
    // setDevicePixelRatio below then makes it draw at 100×50 logical pixels.
    const ScreenPicture picture = ShowPictureAt(path, shown * control->devicePixelRatioF(), Qt::IgnoreAspectRatio);
    if (picture.image.isNull()) {
        if (picture.fault != PictureFault::None && picture.fault != PictureFault::NotFound) {
            // The box names the file instead of staying blank where the caller shows it.
            control->setWordWrap(true);
            control->setAlignment(Qt::AlignCenter);
            control->setText(PictureFaultCaption(path));
        }
        // The control stays hidden even when it holds the caption.
        return false;
    }
    maximum = fitted;
    QImage image = picture.image;
    image.setDevicePixelRatio(control->devicePixelRatioF());
    control->setScaledContents(true);
    control->resize(shown);
    control->setPixmap(QPixmap::fromImage(image));
    control->setVisible(visible);
    return true;
}

void SetFormTopmost(QWidget* window, bool onTop)
{
    if (!window)
        return;
    const QRect geometry = window->geometry();
    const bool noActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
    // Qt hides a widget whose window flags change, so the geometry saved above is put back before
    // it is shown again.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window
    window->setGeometry(geometry);
    // Set only for this show, so bringing the window back does not take the focus; the caller's
    // setting is restored after.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
}

QRect TextFitted(const QWidget* control, const QRect& place)
{
    QSize need = place.size();
    bool keepRight = false;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return place;
        if (label->wordWrap())
            need.setHeight(label->heightForWidth(place.width()));
        else
            need = label->sizeHint();
        keepRight = (label->alignment() & Qt::AlignRight) != 0;
    } else if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control)) {
        if (static_cast<const QAbstractButton*>(control)->text().isEmpty())
            return place;
        // The indicator may be taller than the text; only the text has to fit.
        need = QSize(control->sizeHint().width(), control->fontMetrics().height());
    } else {
        return place;
    }
    QRect out = place;
    // Right-aligned, a place 100 wide needing 140 gets left = right + 1 − 140, which moves it 40
    // left and keeps its right edge.
    if (need.width() > place.width() && !HoldsNameCaption(control)) { // a name caption is cut to its place
        if (keepRight)
            out.setLeft(place.right() + 1 - need.width());
        else
            out.setWidth(need.width());
    }
    if (need.height() > place.height()) {
        // Grown about its middle, the text stays on the line of the box beside it.
        out.moveTop(place.top() - (need.height() - place.height()) / 2);
        out.setHeight(need.height());
    }
    return out;
}

void FitToText(QWidget* control)
{
    if (control)
        control->setGeometry(TextFitted(control, control->geometry()));
}

int WidthForTitle(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The margin grows with the font's line height, so a larger title font gets a wider bar too.
    return metrics.horizontalAdvance(title) + 6 * metrics.height() + 48;
}

QString LabelLineBreaks(QString text)
{
    // CR LF must go first; replacing bare CRs first would turn each CR LF into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
