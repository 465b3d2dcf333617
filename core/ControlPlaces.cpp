/*
 * Builds, once, a table of the main window's control positions in twips and the container each
 * control stands in, and converts twip rectangles to pixels. makeDesign fills a Places value
 * through its operator[], which files each name under the current `within` before returning its
 * geometry slot, so every assignment after `within` changes lands in that container. designPlaces
 * keeps the result in a local static built on first use, and Design and Container read its two
 * hashes. A name assigned twice keeps its last geometry and its last container.
 */
#include "core/ControlPlaces.h"

#include <cmath>

QRect TwipsToPixels(const TwipRect& r)
{
    // std::nearbyint rounds in the current rounding mode; in the default mode halves go to even,
    // so 7.5 pixels becomes 8 and 6.5 becomes 6.
    const auto px = [](double twips) { return int(std::nearbyint(twips / kTwipsPerPixel)); };
    const int left = px(r.left);
    const int top = px(r.top);
    // Width and height come from the rounded right and bottom edges less the rounded left and top,
    // not from rounding the size itself, so a control ending at a twip value and a neighbour
    // starting there round that edge alike and share a pixel edge.
    return QRect(left, top, px(r.left + r.width) - left, px(r.top + r.height) - top);
}

QString ControlName(const QString& name, int index)
{
    // For example, ("lstDescendants", 5) gives "lstDescendants(5)", the key form TwipGeometry uses
    // for array controls.
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

namespace MainLayout {

namespace {

// The design places, each with the container it stands in.
struct Places {
    TwipGeometry geometry;
    // Maps each name to the value `within` had when the name was last indexed.
    QHash<QString, QString> containers;
    QString within; // the container of the places that follow; empty: the window's client area
    // Indexing records the container even when the caller only reads, so indexing a name again
    // moves it to the current container.
    TwipRect& operator[](const QString& name)
    {
        containers.insert(name, within);
        return geometry[name];
    }
};

Places makeDesign()
{
    // `within` starts empty, so the first block is filed under the client area.
    Places g;
    // The window's client area.
    g[QStringLiteral("Toolbar1")] = {0, 0, 15360, 840};
    g[QStringLiteral("TabStrip1")] = {15, 1140, 15480, 8040};
    g[QStringLiteral("fmeIndividual")] = {-15, 1545, 15345, 8685};
    g[QStringLiteral("fmeJournal")] = {45, 1455, 15330, 7725};
    g[QStringLiteral("fmeHealth")] = {30, 1455, 15330, 8715};
    g[QStringLiteral("fmeTree")] = {75, 1515, 15330, 8685};
    g[QStringLiteral("fmeDescendants")] = {0, 1545, 15420, 8655};
    g[QStringLiteral("fmeBreeding")] = {60, 1455, 15330, 8700};
    g[QStringLiteral("fmeLitters")] = {60, 1455, 15330, 7725};
    g[QStringLiteral("fmeSoldStock")] = {45, 1455, 15330, 7725};
    g[QStringLiteral("fmeShows")] = {45, 1455, 15390, 7725};
    g[QStringLiteral("fmeContacts")] = {0, 1455, 15330, 8850};
    g[QStringLiteral("fmeExpenditure")] = {60, 1455, 15330, 7725};
    g[QStringLiteral("fmeReminders")] = {15, 1455, 15330, 7725};
    g[QStringLiteral("fmeMainInfo")] = {45, 1455, 15330, 7725};
    g[QStringLiteral("fmeSearch")] = {15450, 855, 5580, 9225};
    g[QStringLiteral("lblSubjectAnimal")] = {1920, 885, 10380, 270};

    // The record pages' lists, each in its page.
    const std::pair<const char*, const char*> lists[] = {
        {"lstExpend", "fmeExpenditure"}, {"lstMating", "fmeBreeding"}, {"lstContacts", "fmeContacts"},
        {"lstSold", "fmeSoldStock"},     {"lstReminders", "fmeReminders"}, {"lstShows", "fmeShows"}};
    // Every list gets the same rectangle, which is relative to its own page.
    for (const auto& [name, page] : lists) {
        g.within = QString::fromLatin1(page);
        g[QString::fromLatin1(name)] = {0, 1275, 15225, 6360};
    }
    g.within = QStringLiteral("fmeLitters");
    g[QStringLiteral("lstLitters")] = {0, 1275, 15195, 6360};

    // Journal page.
    g.within = QStringLiteral("fmeJournal");
    g[QStringLiteral("lstJournal")] = {120, 690, 3930, 6750};
    g[QStringLiteral("txtJournal")] = {5295, 690, 9810, 5145};

    // Health page.
    g.within = QStringLiteral("fmeHealth");
    g[QStringLiteral("lstWeight")] = {60, 645, 3930, 2745};
    g[QStringLiteral("lstVaccination")] = {4320, 645, 6375, 6840};
    g[QStringLiteral("txtHealth")] = {10860, 645, 3990, 6780};
    g[QStringLiteral("picChart")] = {105, 3915, 3840, 3225};
    g[QStringLiteral("cmdShowWeightGraph")] = {540, 165, 360, 390};
    g[QStringLiteral("cmdAddVaccination")] = {4320, 165, 360, 390};
    g[QStringLiteral("cmdTreatmentPrint")] = {4680, 165, 360, 390};
    g[QStringLiteral("cmdDeleteAllVaccs")] = {5040, 165, 360, 390};
    g[QStringLiteral("lblVacTitle")] = {5500, 330, 2400, 195};
    g[QStringLiteral("cmdAddHealth")] = {10860, 165, 360, 390};
    g[QStringLiteral("cmdHealth_Print")] = {11220, 165, 360, 390};
    g[QStringLiteral("lblHealthNotes")] = {11680, 330, 2400, 195};
    g[QStringLiteral("lblWeightChart")] = {120, 3615, 1125, 195};
    g[ControlName(QStringLiteral("imgTip"), 2)] = {105, 7200, 360, 360};
    g[QStringLiteral("lblWeightTip")] = {525, 7200, 3075, 750}; // three lines when narrowed
    g[QStringLiteral("lblWeightTitle")] = {1360, 165, 2600, 390};

    // Individual page.
    g.within = QStringLiteral("fmeIndividual");
    g[QStringLiteral("shpGrey")] = {15, 105, 4290, 7530};
    g[ControlName(QStringLiteral("imgCavy"), 0)] = {4935, 345, 5505, 5505};
    g[QStringLiteral("shpPicBorder")] = {4935, 345, 5505, 5505};
    // End points (4605, 6255) and (15375, 6255) give a width of X2 − X1 = 10770 and a height of 0.
    g[QStringLiteral("lneThumbnails")] = {4605, 6255, 15375 - 4605, 0};
    g[QStringLiteral("lblPicDirections")] = {4590, 6300, 7980, 225};
    const double thumbLefts[9] = {4560, 5715, 6870, 8040, 9195, 10350, 11490, 12630, 13725};
    // Indexes 1 to 9 are the thumbnails; imgCavy(0) above is the large picture. Each lblpicNum(i)
    // sits on its thumbnail's top-left corner.
    for (int i = 1; i <= 9; ++i) {
        g[ControlName(QStringLiteral("imgCavy"), i)] = {thumbLefts[i - 1], 6570, 1005, 1005};
        g[ControlName(QStringLiteral("lblpicNum"), i)] = {thumbLefts[i - 1], 6570, 225, 225};
    }

    // Descendants page: two rows of five lists, each under its title.
    g.within = QStringLiteral("fmeDescendants");
    // Columns are 3000 twips apart and 2955 wide, leaving a 45-twip gap: for i = 2, left is 6000.
    // The top row takes indexes 0 to 4 and the bottom row 5 to 9.
    for (int i = 0; i < 5; ++i) {
        const double left = i * 3000.0;
        g[ControlName(QStringLiteral("lblDescendTitle"), i)] = {left, 735, 2955, 315};
        g[ControlName(QStringLiteral("lstDescendants"), i)] = {left, 1020, 2955, 3195};
        g[ControlName(QStringLiteral("lblDescendTitle"), i + 5)] = {left, 4215, 2955, 315};
        g[ControlName(QStringLiteral("lstDescendants"), i + 5)] = {left, 4500, 2955, 2820};
    }
    g[QStringLiteral("lblDisplayParents")] = {285, 7380, 5640, 195};

    // Family Tree page.
    g.within = QStringLiteral("fmeTree");
    g[QStringLiteral("picTree")] = {0, 105, 15285, 540};
    g[QStringLiteral("pedigree1")] = {0, 645, 15285, 8640};

    // Home page.
    g.within = QStringLiteral("fmeMainInfo");
    g[QStringLiteral("webLocal")] = {15, 120, 14640, 7560};

    // Search pane.
    g.within = QStringLiteral("fmeSearch");
    g[QStringLiteral("shpSearchTitle")] = {0, -15, 5655, 315};
    g[QStringLiteral("lblSearch")] = {600, 60, 750, 165};
    g[QStringLiteral("lblRecent")] = {3915, 45, 975, 195};
    g[QStringLiteral("cmdSearchBtn")] = {0, 285, 75, 8895};
    g[QStringLiteral("cmdSearchButton")] = {90, 5640, 180, 1020};
    g[QStringLiteral("imgPin")] = {45, 1890, 435, 435};
    g[QStringLiteral("cboSearch")] = {660, 435, 3450, 315};
    g[QStringLiteral("cboBreed")] = {660, 855, 3450, 315};
    g[QStringLiteral("cboSearch2")] = {660, 1290, 3450, 315};
    g[QStringLiteral("lblFind")] = {285, 495, 300, 195};
    g[QStringLiteral("lblIs")] = {480, 930, 105, 195};
    g[QStringLiteral("lblAnd")] = {330, 1350, 270, 195};
    g[ControlName(QStringLiteral("optContains"), 0)] = {660, 1710, 540, 210};
    g[ControlName(QStringLiteral("optContains"), 1)] = {1290, 1710, 1725, 210};
    g[QStringLiteral("cboBreed2")] = {660, 1995, 3450, 315};
    g[QStringLiteral("lblFilterTitle")] = {105, 2460, 495, 240};
    g[QStringLiteral("optCurrentStock")] = {675, 2415, 330, 315};
    g[QStringLiteral("lblFilter")] = {1080, 2460, 1290, 270};
    g[QStringLiteral("cmdFix")] = {5145, 420, 330, 300};
    g[QStringLiteral("cmdPrintList")] = {5145, 720, 330, 300};
    g[QStringLiteral("cmdReset")] = {5145, 1035, 330, 300};
    g[QStringLiteral("lblResultsFound")] = {660, 2760, 4860, 660};
    g[QStringLiteral("searchList")] = {675, 3405, 4830, 5715};
    g[QStringLiteral("lstRecent")] = {435, 390, 5040, 2010};
    g[QStringLiteral("cmdCloseSearch")] = {5265, 75, 195, 195};
    g[QStringLiteral("fmeDivider")] = {0, -210, 15, 7530};
    // The letter index: "A" to "Z" evenly from 3555 to 8925, "#" above them.
    for (int i = 0; i < 26; ++i)
        g[ControlName(QStringLiteral("lblLetter"), i)] = {465, std::nearbyint(3555 + i * (8925 - 3555) / 25.0), 195, 195};
    // The letters above are 214.8 twips apart before rounding, so lblLetter(1) sits at 3770. Index
    // 26, "#", sits 210 twips above lblLetter(0) at 3555.
    g[ControlName(QStringLiteral("lblLetter"), 26)] = {465, 3345, 195, 195};

    // The browsing arrows in the header strip, left of the result line.
    g.within.clear();
    // `within` was cleared just before, so these three belong to the client area even though they
    // follow the search pane's entries.
    g[QStringLiteral("lblBrowse")] = {240, 885, 1035, 270};
    g[QStringLiteral("imgPrevious")] = {1275, 885, 225, 255};
    g[QStringLiteral("imgNext")] = {1545, 885, 225, 255};
    return g;
}

const Places& designPlaces()
{
    // Built on the first call; C++ makes this initialisation happen once even if several threads
    // make that first call.
    static const Places places = makeDesign();
    return places;
}

} // namespace

const TwipGeometry& Design()
{
    return designPlaces().geometry;
}

QString Container(const QString& name)
{
    // A name not in the design also gives empty text, the same as a client-area control.
    return designPlaces().containers.value(name);
}

} // namespace MainLayout
