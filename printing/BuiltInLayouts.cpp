/*
 * Turns a fixed table of thirteen built-in print layouts into the designer's settings. The table
 * order is the list order, so a layout's list index is its table index. Names are collected once
 * and looked up by exact text. BuiltInLayout adds the values every built-in shares to a row's own
 * ones. BuiltInLayoutWrap reads a row's line length separately, and ResetLayout starts from row 0.
 */
#include "printing/BuiltInLayouts.h"

#include "printing/DisplayOptions.h"

namespace {

struct Entry {
    const char* name;
    int orientation;
    int generation;
    int fontSize; // body and subject
    int picSize;
    const char* fieldChoices;
    int wrap; // -1: left as it is
};

// Short form for the two outermost detailed generations; the "3g" portrait page writes both in
// full.
constexpr const char* kShared = "10000111111111100000000000000000000000000000011";
constexpr const char* kFullForm = "10000111111111100000000000000000000000000000000";

// The array's size is kBuiltInLayoutCount, so adding a row means raising that count. Row 0,
// "Default", is also the base for ResetLayout.
constexpr Entry kEntries[kBuiltInLayoutCount] = {
    {"Default", 1, Generations::Four, 9, 100, kShared, 40},
    {"Individual (landscape)", 1, Generations::Individual, 9, 200, kShared, -1},
    {"Individual (portrait)", 0, Generations::Individual, 9, 200, kShared, -1},
    {"1g pedigree (landscape)", 1, Generations::One, 12, 100, kShared, -1},
    {"1g pedigree (portrait)", 0, Generations::One, 12, 100, kShared, -1},
    {"2g pedigree (landscape)", 1, Generations::Two, 12, 100, kShared, -1},
    {"2g pedigree (portrait)", 0, Generations::Two, 12, 100, kShared, -1},
    {"3g pedigree (landscape)", 1, Generations::Three, 9, 100, kShared, -1},
    {"3g pedigree (portrait)", 0, Generations::Three, 9, 150, kFullForm, -1},
    {"4g pedigree (landscape)", 1, Generations::Four, 9, 100, kShared, 40},
    {"4g pedigree (portrait)", 0, Generations::Four, 9, 150, kShared, 25},
    {"5g pedigree (landscape)", 1, Generations::Five, 9, 100, kShared, 30},
    {"5g pedigree (portrait)", 0, Generations::Five, 9, 150, kShared, 20},
};

} // namespace

const QStringList& BuiltInLayoutNames()
{
    // Built on the first call only, a static local initialised once; every later call returns this
    // same list.
    static const QStringList names = [] {
        QStringList n;
        for (const Entry& e : kEntries)
            n << QLatin1String(e.name);
        return n;
    }();
    return names;
}

int BuiltInLayoutIndex(const QString& name)
{
    // An absent name gives -1, and so does one that differs only in case: "default" gives -1.
    return int(BuiltInLayoutNames().indexOf(name)); // exact: letter case counts
}

PrintSettings BuiltInLayout(int index)
{
    // A bad index is clamped rather than rejected: -1 gives "Default" and 20 gives row 12.
    const Entry& e = kEntries[qBound(0, index, kBuiltInLayoutCount - 1)];
    PrintSettings s;
    s.Orientation = e.orientation;
    s.Margin = 5;
    // Stored as text; fontconfig finds the nearest face on screen and paper.
    s.TitleFontName = s.subjectFontName = s.FontName = QStringLiteral("Arial");
    s.titlefontSize = 18;
    s.subjectfontSize = e.fontSize;
    s.fontSize = e.fontSize;
    s.TitleFontColour = QStringLiteral("128");
    s.subjectFontColour = s.FontColour = QStringLiteral("&H80000012");
    s.highlightChampions = 1;
    s.ChampionColour = QStringLiteral("255");
    s.showBorder = 1;
    s.whichgraphic = 0;
    s.showShadow = 0;
    s.picsize = e.picSize;
    s.LineColour = QStringLiteral("Straight Space");
    s.picLeft = 0;
    s.picTop = 0;
    s.logoSize = 100;
    s.generationChoice = e.generation;
    s.FieldChoices = QLatin1String(e.fieldChoices);
    s.fieldOrder = kDefaultFieldOrder;
    s.computeWrapLength();
    return s;
}

int BuiltInLayoutWrap(int index)
{
    // Unlike BuiltInLayout, an index out of range is not clamped but gives -1; index 11 gives 30.
    return index >= 0 && index < kBuiltInLayoutCount ? kEntries[index].wrap : -1;
}

PrintSettings ResetLayout()
{
    PrintSettings s = BuiltInLayout(0);
    // Only the field choices differ from "Default" chosen from the list, which keeps kShared.
    s.FieldChoices = kDefaultFieldChoices;
    return s;
}
