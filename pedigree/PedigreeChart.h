#pragma once

#include <QString>
#include <QVector>
#include <array>

// The geometry of the pedigree chart in twips, free of widgets. The chart is made of 391 elements,
// always in this order: the subject's photo, the subject's frame, the boxes of slots 0 to 254, the
// brackets 0 to 126 (bracket k joins the boxes of slots 2k+1 and 2k+2) and the generation headings
// 0 to 6 (heading g-1 belongs to ancestor generation g). Moving the chart moves all of them, parked
// ones included.
struct ChartRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ChartRect&) const = default;
};

class PedigreeChart {
public:
    static constexpr int kBoxes = 255;
    static constexpr int kBrackets = 127;
    static constexpr int kHeadings = 7;
    static constexpr int kElements = 2 + kBoxes + kBrackets + kHeadings;
    // Where the five-generation layout parks what it does not use.
    static constexpr int kHidePosition = -5000;
    // The column lefts: a box stands 300 right of its column, a bracket and a heading on it.
    static constexpr std::array<int, 7> kGenLefts{0, 3045, 6315, 9450, 12550, 15750, 18915};

    // The design places.
    PedigreeChart();

    ChartRect& photo() { return m_elements[0]; }
    ChartRect& frame() { return m_elements[1]; }
    ChartRect& box(int slot) { return m_elements[2 + slot]; }
    ChartRect& bracket(int index) { return m_elements[2 + kBoxes + index]; }
    ChartRect& heading(int index) { return m_elements[2 + kBoxes + kBrackets + index]; }
    const ChartRect& photo() const { return m_elements[0]; }
    const ChartRect& frame() const { return m_elements[1]; }
    const ChartRect& box(int slot) const { return m_elements[2 + slot]; }
    const ChartRect& bracket(int index) const { return m_elements[2 + kBoxes + index]; }
    const ChartRect& heading(int index) const { return m_elements[2 + kBoxes + kBrackets + index]; }
    const QVector<ChartRect>& elements() const { return m_elements; }

    // The five-generation layout (slots 1 to 30 in four columns right of the subject panel, the
    // rest parked at kHidePosition) and the seven-generation layout (slots 1 to 254 in seven
    // columns). Absolute places; bring the chart home first.
    void makeFourGen();
    void makeSevenGen();
    // 4 gives the five-generation layout and 62 as last slot; any other value the seven-generation
    // layout and 254.
    static bool isFourGen(int generations) { return generations == 4; }
    static int lastSlotFor(int generations) { return isFourGen(generations) ? 62 : 254; }

    // Every element moves by the same amount.
    void moveBy(int dx, int dy);
    // Home: the frame's top in 1..500 and the subject box's left in 0..788, reached in 500-twip
    // steps whose direction is chosen once from where the chart stands.
    void resetVertical();
    void resetHorizontal();

    // The box of a slot's heading and bracket: slots 1-2 give bracket 0 and heading 0, 253-254
    // bracket 126 and heading 6.
    static int bracketOfSlot(int slot) { return (slot + (slot % 2)) / 2 - 1; }
    static int headingOfSlot(int slot);

private:
    struct Generation {
        int firstTop;
        int stepNumerator; // the step is this over stepDenominator, rounded half to even
        int stepDenominator;
    };
    // Places generation g's boxes in the column whose left is columnLeft, then the brackets that
    // join them; extraHeight is added to the brackets' height beyond the step + 50.
    void placeGeneration(int g, const Generation& gen, int columnLeft, int extraHeight);

    QVector<ChartRect> m_elements;
};

// The chart's background picture: "background - Blue tree.jpg" in imagesFolder. The first time the
// folder is made the shipped picture is copied into it; a user's file is never replaced, and a
// picture the user deleted stays away.
QString PedigreeBackgroundFile();
// The connector picture that ships with the program (an SVG).
QString ConnectorPictureResource();
// Removes empty "Connectors" folders from the application-data and data folders; a folder that
// holds the user's copies stays.
void RemoveEmptyConnectorFolders();
