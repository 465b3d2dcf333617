#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <functional>

class CertificatePage;
class PrintSettings;
class PrintTarget;

// One font of the page: face, size in points, bold, italic and colour text.
struct PageFont {
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    QString colour = QStringLiteral("0");
};

// Everything one pedigree page is drawn from.
struct PedigreePageParameters {
    PrintTarget* target = nullptr;
    CertificatePage* page = nullptr;
    int orientation = 1;  // 0 portrait, 1 landscape, 2 half page
    double scaleX = 0.9;  // the share of the target the page covers, from the blank edge
    double scaleY = 0.9;
    PageFont body;
    PageFont title;
    PageFont subject;
    int border = 0;       // 1 draws the border (with a background only)
    int shadow = 0;       // 1 draws the picture's shadow
    double zoom = 1.3;    // text sizes are divided by it: 1.3 on paper, the zoom on the preview
    double pictureSize = 1; // picture and logo size factor (picture size % / 100)
    QString connectorFile; // the connector picture; "" for none
    int showNotes = 0;    // 1 prints the notes line
    bool highlight = false; // titled names (red on the page) in the highlight colour
    QString highlightColour;
    // From the layout: the background and logo file names in the images folder, the logo size in
    // percent and the picture option (0 the animal's picture, 1 the logo, 2 none).
    QString background;
    QString logo;
    double logoSize = 100;
    int pictureOption = 0;
    // The current animal's pedigree picture (a full path, "" for none).
    QString animalPicture;
    // The paper the texts are fitted for, in twips; empty: the target's own size. A preview gives
    // the printer's paper, so that it shows the lines the printout will have.
    QSizeF paper;
    // Sets the program's printer to the page's orientation (also for a preview).
    std::function<void(QPageLayout::Orientation)> setPrinterOrientation;
};

// The page scale of a blank edge in whole percent at each side: 0 gives 1.0, 5 0.9, 12 0.76 ... 45
// 0.1; anything else 0.9.
double PageScaleForMargin(const QString& margin);

// The parameters of a layout as the designer shows it, for the target and page given; the caller
// adds the zoom, show-notes choice, animal picture and printer callback.
PedigreePageParameters PageParametersFromLayout(const PrintSettings& layout);

// The connector picture of a connector name: the user's copy in appDataFolder "Connectors/", else
// the one shipped with the program; "" for an empty name. The name is reduced to a file name.
QString ConnectorFile(const QString& connectorName);

// A background or logo name reduced to a file name in imagesFolder; "" when nothing is left.
QString ImagesFolderFile(const QString& name);

// The page geometry of one drawing: a point (x, y) of the certificate page lands on the target at
// (x * factorX + offsetX, y * factorY + offsetY), in twips.
struct PageGeometry {
    double scaleX = 1, scaleY = 1;
    double factorX = 1, factorY = 1;
    double offsetX = 0, offsetY = 0;
};

// The geometry of a page drawn on a target of that size (twips) at the orientation code and blank
// edge scales given (a half page takes half the scale down the paper).
PageGeometry PageGeometryFor(const QSizeF& target, int orientation, double scaleX, double scaleY);

// Holds the blank edge's scales down so that the page stays clear of the paper's unprintable
// strips (margins, twips, on paper of that size in twips); a printer that prints to its edges
// leaves them as they are.
void KeepPageInside(PedigreePageParameters& p, QSizeF paper, const QMarginsF& margins);

// Draws one pedigree page, kept inside what the target can print, and ends the document. Returns
// the geometry used.
PageGeometry PrintPedigreePage(const PedigreePageParameters& p);
