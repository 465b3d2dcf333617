#include "printing/BuiltInLayouts.h"

const QStringList& BuiltInLayoutNames()
{
    static const QStringList names{
        QStringLiteral("Default"),
        QStringLiteral("Individual (landscape)"),
        QStringLiteral("Individual (portrait)"),
        QStringLiteral("1g pedigree (landscape)"),
        QStringLiteral("1g pedigree (portrait)"),
        QStringLiteral("2g pedigree (landscape)"),
        QStringLiteral("2g pedigree (portrait)"),
        QStringLiteral("3g pedigree (landscape)"),
        QStringLiteral("3g pedigree (portrait)"),
        QStringLiteral("4g pedigree (landscape)"),
        QStringLiteral("4g pedigree (portrait)"),
        QStringLiteral("5g pedigree (landscape)"),
        QStringLiteral("5g pedigree (portrait)"),
    };
    return names;
}

PrintSettings ResetLayout()
{
    PrintSettings s;
    s.Orientation = 1;
    s.Margin = 5;
    s.TitleFontName = s.subjectFontName = s.FontName = QStringLiteral("Arial");
    s.titlefontSize = 18;
    s.subjectfontSize = 9;
    s.fontSize = 9;
    s.TitleFontColour = QStringLiteral("128");
    s.subjectFontColour = s.FontColour = QStringLiteral("&H80000012");
    s.highlightChampions = 1;
    s.ChampionColour = QStringLiteral("255");
    s.showBorder = 1;
    s.whichgraphic = 0;
    s.showShadow = 0;
    s.picsize = 100;
    s.LineColour = QStringLiteral("Straight Space");
    s.logoSize = 100;
    s.generationChoice = Generations::Four;
    s.FieldChoices = kDefaultFieldChoices;
    s.fieldOrder = kDefaultFieldOrder;
    s.computeWrapLength();
    return s;
}
