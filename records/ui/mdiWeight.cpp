/*
 * Builds the weight graphs window: an MDI area fills it, and addGraph puts one captioned chart per
 * title into that area and tiles them all again. placeOver fits the window to the main window's
 * frame, leaving a band at the top. graphs returns the chart widgets in the order their
 * sub-windows were made.
 */
#include "records/ui/mdiWeight.h"

#include "core/ui/CutTexts.h"
#include "core/Platform.h"
#include "core/ui/PlatformUi.h"

#include <QMdiSubWindow>
#include <QVBoxLayout>

FrmWeightGraph::FrmWeightGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmWeightGraph"));
    setWindowTitle(QStringLiteral("Weight Graph"));
    resize(TwipsToPixelRect(0, 0, 3540, 3150).size());
    lblWeightTitle = new QLabel(QStringLiteral("Weight Gain"), this);
    lblWeightTitle->setObjectName(QStringLiteral("lblWeightTitle"));
    picChart = new WeightChartView(this);
    picChart->setObjectName(QStringLiteral("picChart"));
    picChart->setFrameShape(QFrame::NoFrame);
    picChart->setMinimumSize(TwipsToPixelRect(0, 0, 1500, 1200).size());
    // The chart's background takes the window's button colour.
    QPalette light = picChart->palette();
    light.setColor(QPalette::Window, palette().color(QPalette::Button));
    picChart->setPalette(light);
    // The graph takes what the window gives it once the graphs are tiled; it is drawn for its size.
    auto* layout = new QVBoxLayout(this);
    // The rect carries left, top, right and bottom margins in twips, read back through x, y, width
    // and height.
    const QRect margins = TwipsToPixelRect(105, 75, 90, 105);
    layout->setContentsMargins(margins.x(), margins.y(), margins.width(), margins.height());
    layout->setSpacing(TwipsToPixels(15, TwipsPerPixelY()));
    layout->addWidget(lblWeightTitle);
    layout->addWidget(picChart, 1);
}

mdiWeight::mdiWeight()
{
    setObjectName(QStringLiteral("mdiWeight"));
    setWindowTitle(QStringLiteral("Weight Graphs"));
    area = new QMdiArea(this);
    area->setObjectName(QStringLiteral("area"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
}

void mdiWeight::placeOver(const QWidget* mainWindow)
{
    if (!mainWindow)
        return;
    const QRect outer = mainWindow->frameGeometry();
    const int below = TwipsToPixels(400, TwipsPerPixelY());
    // The window is as wide as the main frame and shorter by the band, but never under 100 pixels
    // tall.
    resize(outer.width(), qMax(outer.height() - below, 100));
    move(outer.left(), outer.top() + below);
}

FrmWeightGraph* mdiWeight::addGraph(const QString& title)
{
    auto* graph = new FrmWeightGraph;
    graph->setWindowTitle(title);
    QMdiSubWindow* sub = area->addSubWindow(graph);
    // A closed sub-window is deleted, so graphs() no longer lists it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    SetNameTitle(sub, title); // litter mates' names differ at their ends
    sub->show();
    // The area is tiled after every addition, so each graph shares the area evenly.
    area->tileSubWindows();
    return graph;
}

QList<FrmWeightGraph*> mdiWeight::graphs() const
{
    QList<FrmWeightGraph*> out;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        // Sub-windows holding anything other than a FrmWeightGraph are skipped.
        if (auto* g = qobject_cast<FrmWeightGraph*>(sub->widget()))
            out << g;
    }
    return out;
}
