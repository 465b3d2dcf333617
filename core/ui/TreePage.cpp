#include "core/ui/TreePage.h"

#include "core/ControlPlaces.h"
#include "core/ui/CutTexts.h"
#include "core/ui/PlatformUi.h"

#include <QTreeWidget>

TreePage::TreePage(const QString& frameName, Background background, QWidget* parent) : QFrame(parent)
{
    setProperty("Tag", QStringLiteral("hide"));
    setFrameShape(QFrame::NoFrame);
    if (background == Background::White) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }
    PlaceControl(this, frameName);
}

void PlaceControl(QWidget* control, const QString& name)
{
    control->setObjectName(name);
    const auto& design = MainLayout::Design();
    const auto it = design.constFind(name);
    if (it != design.constEnd())
        control->setGeometry(TextFitted(control, TwipsToPixels(*it).normalized()));
}

QTreeWidget* NewListView(QWidget* parent, const QString& name, QTreeWidget* list)
{
    if (!list)
        list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QString()}); // the page names its columns
    CutTextsInMiddle(list);
    PlaceControl(list, name);
    return list;
}
