#include "core/ui/PlatformUi.h"

#include "core/Platform.h"

#include <QLabel>
#include <QPixmap>

bool FitPictureToImage(QLabel* control, const QString& path, int& maximum, bool visible)
{
    if (!control)
        return false;
    if (maximum == 0)
        maximum = PixelsToTwips(control->height(), TwipsPerPixelY());
    control->clear();
    control->hide();
    if (path.size() <= 2)
        return false;
    const QImage picture = LoadPicture(path);
    if (picture.isNull())
        return false;
    const QSize twips = FitPictureSize(picture.size(), maximum);
    if (!twips.isValid())
        return false;
    control->setScaledContents(true);
    control->resize(TwipsToPixels(twips.width(), TwipsPerPixelX()), TwipsToPixels(twips.height(), TwipsPerPixelY()));
    control->setPixmap(QPixmap::fromImage(picture));
    control->setVisible(visible);
    return true;
}

void SetFormTopmost(QWidget* window, bool onTop)
{
    if (!window)
        return;
    const QRect geometry = window->geometry();
    const bool noActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window
    window->setGeometry(geometry);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
}
