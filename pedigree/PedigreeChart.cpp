/*
 * Computes the twip geometry of the chart's 391 rects. The constructor sets the design sizes, and
 * makeFourGen or makeSevenGen sets absolute places through placeGeneration. moveBy and the two
 * resets then shift every rect together. Slots are numbered by generation, so generation g holds
 * slots 2^g-1 to 2^(g+1)-2, and bracket k joins the pair 2k+1 and 2k+2 one generation to the right
 * of slot k. The free functions hand out the background picture's path, copying the shipped
 * picture into a newly made images folder, and the connector resource.
 */
#include "pedigree/PedigreeChart.h"

#include "core/DurableFiles.h"
#include "core/AppState.h"
#include "core/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

constexpr int kBoxOffset = 300;    // a box stands this far right of its column
constexpr int kBracketOffset = 50; // a bracket starts this far below its sire's box

constexpr std::array<int, 7> kHeadingWidths{690, 1185, 1680, 2265, 1800, 2160, 2160};
constexpr int kHeadingHeight = 195;

int firstSlotOf(int generation)
{
    // Generation 0 is slot 0 alone, generation 1 starts at 1 and generation 3 at 7. Generation 8
    // would start at 255, one past the last box.
    return (1 << generation) - 1;
}

} // namespace

PedigreeChart::PedigreeChart() : m_elements(kElements)
{
    photo() = {45, 105, 2670, 225};
    frame() = {0, 75, 2775, 795};
    box(0) = {60, 480, 2655, 0};
    for (int b = 0; b < kBrackets; ++b)
        bracket(b).width = b == 0 ? 165 : b == 1 ? 195 : 150;
    for (int h = 0; h < kHeadings; ++h)
        heading(h) = {0, 0, kHeadingWidths[h], kHeadingHeight};
}

int PedigreeChart::headingOfSlot(int slot)
{
    // Steps up until the next generation starts past the slot. For slot 5, firstSlotOf(2)=3 <= 5
    // and firstSlotOf(3)=7 > 5, so it is generation 2 and heading 1. Slot 0 stays at generation 0
    // and gives -1.
    int generation = 0;
    while (firstSlotOf(generation + 1) <= slot)
        ++generation;
    return generation - 1;
}

void PedigreeChart::placeGeneration(int g, const Generation& gen, int columnLeft, int extraHeight)
{
    // nearbyint rounds in the current rounding mode, which is half to even by default, so 6530/4 =
    // 1632.5 gives 1632.
    const int step = int(std::nearbyint(double(gen.stepNumerator) / gen.stepDenominator));
    const int first = firstSlotOf(g);
    const int last = firstSlotOf(g + 1) - 1;
    for (int slot = first; slot <= last; ++slot) {
        box(slot).left = columnLeft + kBoxOffset;
        box(slot).top = gen.firstTop + (slot - first) * step;
    }
    // Heights are read back from the boxes just placed.
    const int gap = box(last).top - box(last - 1).top;
    // Brackets firstSlotOf(g-1) to first-1 are exactly those whose boxes 2b+1 and 2b+2 lie in
    // generation g. For g = 1 that is bracket 0, which joins slots 1 and 2.
    for (int b = firstSlotOf(g - 1); b < first; ++b) {
        bracket(b).top = box(2 * b + 1).top + kBracketOffset;
        // The bracket spans from 50 below the upper box to 50 below the lower one, plus any extra
        // height.
        bracket(b).height = gap + kBracketOffset + extraHeight;
        bracket(b).left = columnLeft;
    }
}

void PedigreeChart::makeFourGen()
{
    static const std::array<Generation, 4> gens{{
        {2000, 2500, 1},
        {1320, 6530, 4},
        {1100, 6150, 8},
        {950, 6050, 16},
    }};
    // Each generation goes one column further right (kGenLefts[g]), leaving column 0 to the
    // subject panel.
    for (int g = 4; g >= 1; --g)
        placeGeneration(g, gens[g - 1], kGenLefts[g], 0);

    frame().left = kGenLefts[0];
    photo().left = kGenLefts[0] + 60;
    box(0).left = kGenLefts[0] + 85;

    static constexpr std::array<int, 4> headingTops{1750, 1005, 780, 675};
    for (int h = 0; h < 4; ++h) {
        heading(h).top = headingTops[h];
        heading(h).left = kGenLefts[h + 1];
    }

    // Generations 1 to 4 use brackets 0 to 14 and slots 1 to 30, so everything after them is
    // parked.
    for (int b = 15; b < kBrackets; ++b)
        bracket(b).left = kHidePosition;
    for (int slot = 31; slot < kBoxes; ++slot)
        box(slot).left = kHidePosition;
    for (int h = 4; h < kHeadings; ++h)
        heading(h).left = kHidePosition;
}

void PedigreeChart::makeSevenGen()
{
    // The numerators of generations 4 to 6 are chosen so the last box lands about 50 below the
    // stated value. For generation 4 the step is round(24605/15) = 1640, so its 16th box lands at
    // 1395 + 15*1640 = 25995.
    static const std::array<Generation, 7> gens{{
        {7245, 10395, 1},
        {3630, 19635, 3},
        {2235, 22905, 7},
        {1395, 25950 + kBracketOffset - 1395, 15},
        {1050, 26505 + kBracketOffset - 1050, 31},
        {915, 26760 + kBracketOffset - 915, 63},
        {795, 26135, 127},
    }};
    // Generation g uses column g-1, and only generation 7's brackets get 50 of extra height. The
    // subject panel's lefts are not set here, so they stay as they stand.
    for (int g = 7; g >= 1; --g)
        placeGeneration(g, gens[g - 1], kGenLefts[g - 1], g == 7 ? 50 : 0);

    static constexpr std::array<int, 7> headingTops{6900, 3300, 1920, 1095, 795, 645, 525};
    for (int h = 0; h < kHeadings; ++h)
        heading(h).top = headingTops[h];
    for (int h = 0; h < kHeadings; ++h)
        heading(h).left = kGenLefts[h];
}

void PedigreeChart::moveBy(int dx, int dy)
{
    for (ChartRect& r : m_elements) {
        r.left += dx;
        r.top += dy;
    }
}

void PedigreeChart::resetVertical()
{
    // The direction is chosen once: a frame top at or below 50 moves the chart down in steps of
    // 500, and any other top moves it up. A top of 1075 goes to 575 and then to 75.
    const int step = frame().top <= 50 ? 500 : -500;
    while (!(frame().top > 0 && frame().top < 501))
        moveBy(0, step);
}

void PedigreeChart::resetHorizontal()
{
    // The same rule applies to the subject box's left and its 0..788 window. A left of 1085 takes
    // one step back to 585, which already lies in range.
    const int step = box(0).left <= 500 ? 500 : -500;
    while (!(box(0).left > -1 && box(0).left < 789))
        moveBy(step, 0);
}

// The pictures are resources of a static library: they are registered on first use.
static void initPedigreeResources()
{
    Q_INIT_RESOURCE(pedigree);
}

QString PedigreeBackgroundFile()
{
    initPedigreeResources();
    // The folder is joined to the file name with no separator added. An empty setting gives an
    // empty path.
    const QString folder = app().imagesFolder;
    if (folder.isEmpty())
        return {};
    // A copy is made only when the folder itself is missing. An exception from making the folder
    // or copying ends the attempt, and the path is returned either way.
    if (!QFileInfo::exists(folder)) {
        try {
            EnsureFolder(folder);
            CopyFileDurably(QStringLiteral(":/pedigree/background - Blue tree.jpg"),
                            folder + QStringLiteral("background - Blue tree.jpg"));
            QFile::setPermissions(folder + QStringLiteral("background - Blue tree.jpg"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        } catch (...) {
            // No folder: the chart goes without its picture.
        }
    }
    return folder + QStringLiteral("background - Blue tree.jpg");
}

QString ConnectorPictureResource()
{
    initPedigreeResources();
    return QStringLiteral(":/pedigree/straight.svg");
}

void RemoveEmptyConnectorFolders()
{
    // Each folder is tried only when its setting is non-empty.
    if (!app().appDataFolder.isEmpty())
        RemoveFolder(app().appDataFolder + QStringLiteral("Connectors"));
    if (!app().dataFolder.isEmpty())
        RemoveFolder(app().dataFolder + QStringLiteral("Connectors"));
}
