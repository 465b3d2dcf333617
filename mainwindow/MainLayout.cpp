#include "mainwindow/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace MainLayout {

namespace {

// The window's client area, kept with the controls' places (it is no control).
const QString kClientArea = QStringLiteral("clientArea");
// The letter index: its top ("#"), each letter's size and the room under the last one.
constexpr double kLettersTop = 3345;
constexpr double kLetterSize = 195;
constexpr double kLettersFoot = 100;

// Setters of a size that refuse a negative value, as a control refuses one.
void setWidth(TwipGeometry& g, const QString& name, double w)
{
    if (w >= 0)
        g[name].width = w;
}
void setHeight(TwipGeometry& g, const QString& name, double h)
{
    if (h >= 0)
        g[name].height = h;
}
double bottom(const TwipRect& r)
{
    return r.top + r.height;
}
double right(const TwipRect& r)
{
    return r.left + r.width;
}

void layoutIndividual(TwipGeometry& g)
{
    const TwipRect f = g.value(QStringLiteral("fmeIndividual"));
    setHeight(g, QStringLiteral("shpGrey"), f.height);

    // The line keeps X1 and runs level across the page at three quarters of its height.
    TwipRect& line = g[QStringLiteral("lneThumbnails")];
    const double x1 = line.left;
    const double y1 = 0.75 * f.height;
    line = {x1, y1, f.width - x1, 0};

    g[QStringLiteral("lblPicDirections")].top = y1 + 45;
    for (int i = 1; i <= 9; ++i) {
        g[ControlName(QStringLiteral("imgCavy"), i)].top = y1 + 350;
        g[ControlName(QStringLiteral("lblpicNum"), i)].top = y1 + 350;
    }
    setHeight(g, QStringLiteral("shpPicBorder"), 0.33 * f.height);
    setWidth(g, QStringLiteral("shpPicBorder"), 0.33 * f.width);
}

void layoutJournal(TwipGeometry& g, double W, double H)
{
    setWidth(g, QStringLiteral("lstJournal"), 0.22 * W);
    // Its share of the height only while the list's bottom edge, with the scroll bar along it, stays
    // inside the window.
    const double room =
        H - g.value(QStringLiteral("fmeJournal")).top - g.value(QStringLiteral("lstJournal")).top - kBottomMargin;
    setHeight(g, QStringLiteral("lstJournal"), std::min(0.85 * H, room));
    g[QStringLiteral("txtJournal")].left = right(g.value(QStringLiteral("lstJournal"))) + 100;
}

void layoutHealth(TwipGeometry& g, double W, double H)
{
    setWidth(g, QStringLiteral("lstWeight"), 0.22 * W);
    setHeight(g, QStringLiteral("lstWeight"), 0.4 * H);

    g[QStringLiteral("lstVaccination")].left = 0.23 * W;
    setWidth(g, QStringLiteral("lstVaccination"), 0.42 * W);
    setHeight(g, QStringLiteral("lstVaccination"), H - kHeightReserve);

    // Each button of a row starts where the one before it ends; the row's title follows.
    const auto row = [&g](const QString& anchor, const QStringList& buttons, const QString& title) {
        double left = g.value(anchor).left;
        for (const QString& b : buttons) {
            g[b].left = left;
            left += g.value(b).width;
        }
        g[title].left = left + 100;
    };
    row(QStringLiteral("lstVaccination"),
        {QStringLiteral("cmdAddVaccination"), QStringLiteral("cmdTreatmentPrint"), QStringLiteral("cmdDeleteAllVaccs")},
        QStringLiteral("lblVacTitle"));
    // The weights' title keeps to the room left of the treatments' buttons: a long unit wraps there
    // instead of lying over them.
    setWidth(g, QStringLiteral("lblWeightTitle"),
             g.value(QStringLiteral("lstVaccination")).left - 100 - g.value(QStringLiteral("lblWeightTitle")).left);

    g[QStringLiteral("txtHealth")].left = 0.666 * W;
    setWidth(g, QStringLiteral("txtHealth"), 0.3 * W);
    setHeight(g, QStringLiteral("txtHealth"), H - kHeightReserve);
    row(QStringLiteral("txtHealth"), {QStringLiteral("cmdAddHealth"), QStringLiteral("cmdHealth_Print")},
        QStringLiteral("lblHealthNotes"));

    const TwipRect weights = g.value(QStringLiteral("lstWeight"));
    g[QStringLiteral("picChart")].top = bottom(weights) + 500;
    setWidth(g, QStringLiteral("picChart"), weights.width);
    setHeight(g, QStringLiteral("picChart"), 0.65 * g.value(QStringLiteral("picChart")).width);

    const TwipRect chart = g.value(QStringLiteral("picChart"));
    g[QStringLiteral("lblWeightChart")].top = chart.top - g.value(QStringLiteral("cmdShowWeightGraph")).height + 100;
    g[ControlName(QStringLiteral("imgTip"), 2)].top = bottom(chart) + 40;
    g[QStringLiteral("lblWeightTip")].top = bottom(chart) + 40;
    setWidth(g, QStringLiteral("lblWeightTip"),
             std::min(Design().value(QStringLiteral("lblWeightTip")).width,
                      g.value(QStringLiteral("lstVaccination")).left - 100 - g.value(QStringLiteral("lblWeightTip")).left));
}

void layoutDescendants(TwipGeometry& g, double W)
{
    const double listHeight = (g.value(QStringLiteral("fmeDescendants")).height - kHeightReserve) / 2;
    // The five columns share the width left of the search pane's strip: the last one, and the
    // print button under it, show whole.
    const double across = std::max(W - kPaneVisibleStrip, 0.0);
    double x = 0; // always a whole number of twips
    for (int i = 0; i < 5; ++i) {
        const QString upper = ControlName(QStringLiteral("lstDescendants"), i);
        const QString lower = ControlName(QStringLiteral("lstDescendants"), i + 5);
        const QString lowerTitle = ControlName(QStringLiteral("lblDescendTitle"), i + 5);
        for (const QString& name : {upper, ControlName(QStringLiteral("lblDescendTitle"), i), lower, lowerTitle}) {
            g[name].left = x;
            setWidth(g, name, 0.2 * across);
        }
        setHeight(g, upper, listHeight);
        setHeight(g, lower, listHeight);
        g[lowerTitle].top = bottom(g.value(upper));
        g[lower].top = bottom(g.value(lowerTitle));
        x = std::nearbyint(x + 0.2 * across);
    }
    g[QStringLiteral("lblDisplayParents")].top =
        bottom(g.value(ControlName(QStringLiteral("lstDescendants"), 6))) + 50;
}

// The letter index ("#" then "A" to "Z") within the pane's height: the design's column where it
// fits, else the letters closer together, in a second or third column to the left when even that
// would put them on one another.
void layoutLetters(TwipGeometry& g)
{
    constexpr int kLetters = 27;
    constexpr double kDesignStep = 214.8;  // "A" to "Z" from 3555 to 8925
    constexpr double kColumnsLeft[] = {465, 270, 75};
    const double room = g.value(QStringLiteral("fmeSearch")).height - kLettersFoot - kLettersTop - kLetterSize;
    if (room >= 5580) {
        for (int i = 0; i < kLetters; ++i) {
            const QString name = ControlName(QStringLiteral("lblLetter"), i);
            g[name] = Design().value(name);
        }
        return;
    }
    int columns = 1;
    while (columns < 3 && (kLetters + columns - 1) / columns - 1 > std::max(0.0, room) / kLetterSize)
        ++columns;
    const int rows = (kLetters + columns - 1) / columns;
    const double step = std::max(0.0, std::min(kDesignStep, room / std::max(1, rows - 1)));
    // Reading order: the left column first, "#" at its top.
    for (int k = 0; k < kLetters; ++k) {
        const int column = k / rows;
        const int index = k == 0 ? 26 : k - 1;
        g[ControlName(QStringLiteral("lblLetter"), index)] = {kColumnsLeft[columns - 1 - column],
                                                              std::nearbyint(kLettersTop + (k % rows) * step), kLetterSize,
                                                              kLetterSize};
    }
}

// The search pane reaches down as far as the pages, but not past the window's client area, so that
// the end of its list and its last letters stay in sight in a window shorter than the design; never
// shorter than the letters need in three columns.
double searchPaneHeight(const TwipGeometry& g)
{
    double height = g.value(QStringLiteral("fmeIndividual")).height;
    if (g.contains(kClientArea))
        height = std::min(height, g.value(kClientArea).height - g.value(QStringLiteral("fmeSearch")).top);
    constexpr double kThreeColumns = kLettersTop + 9 * kLetterSize + kLettersFoot; // nine letters each
    return std::max(height, kThreeColumns);
}

void layoutSearchPane(TwipGeometry& g, bool recentMode)
{
    if (recentMode) {
        g[QStringLiteral("fmeSearch")].height = kRecentPaneHeight;
    } else {
        g[QStringLiteral("fmeSearch")].height = searchPaneHeight(g);
        const TwipRect list = g.value(QStringLiteral("searchList"));
        setHeight(g, QStringLiteral("searchList"), g.value(QStringLiteral("fmeSearch")).height - list.top - 100);
        layoutLetters(g);
    }
    g[QStringLiteral("cmdSearchBtn")].height = g.value(QStringLiteral("searchList")).height;
}

} // namespace

const QStringList& PageFrames()
{
    static const QStringList names = {
        QStringLiteral("fmeIndividual"), QStringLiteral("fmeJournal"),     QStringLiteral("fmeHealth"),
        QStringLiteral("fmeTree"),       QStringLiteral("fmeDescendants"), QStringLiteral("fmeBreeding"),
        QStringLiteral("fmeLitters"),    QStringLiteral("fmeSoldStock"),   QStringLiteral("fmeShows"),
        QStringLiteral("fmeContacts"),   QStringLiteral("fmeExpenditure"), QStringLiteral("fmeReminders"),
        QStringLiteral("fmeMainInfo")};
    return names;
}

const QStringList& ListViews()
{
    static const QStringList names = {
        QStringLiteral("lstExpend"),  QStringLiteral("lstMating"),  QStringLiteral("lstVaccination"),
        QStringLiteral("lstWeight"),  QStringLiteral("lstJournal"), QStringLiteral("lstContacts"),
        QStringLiteral("lstSold"),    QStringLiteral("lstReminders"), QStringLiteral("lstShows"),
        QStringLiteral("lstLitters")};
    return names;
}

const QStringList& RoomFollowers()
{
    static const QStringList names = [] {
        QStringList all = ListViews();
        all << QStringLiteral("shpGrey") << QStringLiteral("lneThumbnails") << QStringLiteral("pedigree1")
            << QStringLiteral("picTree") << QStringLiteral("txtHealth");
        for (int i = 0; i < 10; ++i)
            all << ControlName(QStringLiteral("lstDescendants"), i);
        return all;
    }();
    return names;
}

void resizeFrames(TwipGeometry& g, const WindowTwips& size, bool recentMode)
{
    const double W = size.innerWidth;
    const double H = size.innerHeight;
    g[kClientArea] = {0, 0, W, H};
    // The strip ends left of the search pane's strip, so that its scroll arrows, shown when the
    // captions do not fit, can be seen and clicked.
    setWidth(g, QStringLiteral("TabStrip1"),
             std::max(W - kPaneVisibleStrip - g.value(QStringLiteral("TabStrip1")).left, 0.0));
    setHeight(g, QStringLiteral("TabStrip1"), size.outerHeight);
    for (const QString& frame : PageFrames()) {
        setWidth(g, frame, W);
        setHeight(g, frame, 0.9 * H);
    }
    for (const QString& list : ListViews()) {
        setWidth(g, list, W - kWidthMargin);
        setHeight(g, list, H - kHeightReserve);
    }
    layoutIndividual(g);
    layoutJournal(g, W, H);
    layoutHealth(g, W, H);
    layoutDescendants(g, W);
    layoutSearchPane(g, recentMode);
}

void resizeWindow(TwipGeometry& g, const WindowTwips& size, bool recentMode)
{
    resizeFrames(g, size, recentMode);
    const TwipRect home = g.value(QStringLiteral("fmeMainInfo"));
    const double h = std::nearbyint(home.height);
    const double w = std::nearbyint(home.width);
    setWidth(g, QStringLiteral("webLocal"), 0.95 * w);
    setHeight(g, QStringLiteral("webLocal"), h);
    setWidth(g, QStringLiteral("pedigree1"), w);
    setHeight(g, QStringLiteral("pedigree1"), h);
    setWidth(g, QStringLiteral("picTree"), w);
}

void showSearchOptions(TwipGeometry& g, bool search)
{
    const double paneHeight = search ? searchPaneHeight(g) : kRecentPaneHeight;
    g[QStringLiteral("fmeSearch")].height = paneHeight;
    g[QStringLiteral("cmdSearchBtn")].height = paneHeight;
    if (search) {
        setHeight(g, QStringLiteral("searchList"), paneHeight - g.value(QStringLiteral("searchList")).top - 100);
        layoutLetters(g);
    }
}

double searchPaneHiddenLeft(double innerWidth)
{
    return innerWidth - kPaneVisibleStrip;
}

double searchPaneTarget(double innerWidth, double paneWidth)
{
    return std::nearbyint(innerWidth - paneWidth);
}

double searchPaneSlideStep(double left, double target)
{
    return left > target ? left - kPaneSlideStep : left;
}

double searchPaneClosedLeft(double outerWidth)
{
    return outerWidth;
}

} // namespace MainLayout
