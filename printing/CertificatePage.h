#pragma once

#include "printing/DisplayOptions.h"
#include "printing/PrintSettings.h"

#include <QString>
#include <QVector>

class Animal;
class User;

// The certificate page: one pedigree page as a set of positioned items in integer twips on a
// landscape design area of 14640 x 10170. The page renderer copies its visible items onto paper or
// the preview, scaled from the page's outer size. The items keep one fixed order, the order in
// which the positions text is written and read and in which labels are drawn.

enum class PageItemKind {
    Connector,        // bracket(k): joins the parents of ancestor slot k
    Heading,          // lblAnimal(g): generation headings
    Box,              // lblCavy(slot): ancestor boxes, 0 the subject
    Organisation,     // lblOrganisation
    Name,             // lblname: the second title line
    Details,          // lblDetails: the breeder block
    BoldTitle,        // lblBoldTitle
    BrothersSisters,  // lblBrothersSisters(15): never filled or drawn
    Picture,          // imgCavy(0): the animal picture or the logo
    Notes,            // lblNotes
    TitleName,        // lblTitleName: never filled or drawn
    Signed,           // lblSigned
    Shape,            // Shape1: never drawn
    Background,       // imgBackground: never drawn
    BreedCertificate, // lblBreedCertificate: a free text line
};

struct PageItem {
    PageItemKind kind = PageItemKind::Box;
    int index = 0; // the control array index
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    QString text;
    QString tag;             // a box's animal name as stored
    quint32 colour = 0;      // the text colour number (255 is the red of a titled name)
    QString fontName = QStringLiteral("Liberation Sans");
    double fontSize = 8;
    bool bold = false;
    bool italic = false;
    bool visible = true;

    bool isLabel() const;
    // Labels that size themselves to their text (all but the headings and the two wrapping ones).
    bool autoSizes() const;
    // lblDetails and lblNotes keep their width and wrap.
    bool wraps() const;
    // The control's name, as the page names it ("lblCavy", "bracket" ...).
    QString controlName() const;
};

class CertificatePage {
public:
    static constexpr int kClientWidth = 14640;
    static constexpr int kClientHeight = 10170;
    // The outer size the renderer divides by: the client area with a 60-twip frame on each side
    // and a 285-twip caption.
    static constexpr int Width = 14760;
    static constexpr int Height = 10575;
    static constexpr int kItemCount = 112;
    static constexpr int hidePosition = 20000;
    static constexpr int kBoxCount = 63;
    static constexpr int kConnectorCount = 31;
    static constexpr int kHeadingCount = 6;

    // What a build reads besides the current animal and the user's settings.
    struct Inputs {
        int generationChoice = Generations::Four;
        DisplayOptions options;  // a copy: the page reads no option while it is drawn
        QString objectPositions; // the layout's stored positions, applied on a first build
    };

    // The page in its design state (nothing filled), with the program's display options.
    CertificatePage();

    Inputs inputs;

    QVector<PageItem>& items() { return m_items; }
    const QVector<PageItem>& items() const { return m_items; }
    PageItem& item(PageItemKind kind, int index = 0);
    const PageItem& item(PageItemKind kind, int index = 0) const;
    PageItem& box(int slot) { return item(PageItemKind::Box, slot); }
    PageItem& connector(int k) { return item(PageItemKind::Connector, k); }
    PageItem& heading(int g) { return item(PageItemKind::Heading, g); }
    const PageItem& box(int slot) const { return item(PageItemKind::Box, slot); }
    const PageItem& connector(int k) const { return item(PageItemKind::Connector, k); }
    const PageItem& heading(int g) const { return item(PageItemKind::Heading, g); }

    // Builds the page for app().currentAnimal with the user's settings: texts, picture box,
    // generation columns and pedigree boxes, then, on a first build, the stored positions. Returns
    // false, the new value of the caller's first-build flag.
    bool build(bool firstRun);
    // Moves boxes, connectors and headings to the columns of inputs.generationChoice. Lefts only.
    void PositionLabelsAndPictures();
    // Left "," Top "," for every item in page order.
    QString GetControlPositions() const;
    // Reads Left and Top pairs in page order from positions, consuming it, up to its first fault.
    void ApplyCertificatePositions(QString& positions);
    // Puts the layout's fonts and colours on the labels (red ancestor boxes stay red).
    void UpdateFrmCertificate(const PrintSettings& settings);

    // Resizes an auto-sizing label to its text in its font (at 96 dpi), or a wrapping label's
    // height to its wrapped text. Needs a GUI application; without one sizes stay.
    static void fitToText(PageItem& item);
    // Sets a label's text and fits it.
    static void setText(PageItem& item, const QString& text);

private:
    QVector<PageItem> m_items;
    QVector<int> m_indexOf[15];
};

// The breeder block of a pedigree for an animal: the prefix by its flags, the breeder's name and
// the further line of details. Also the breeder text of the HTML pedigree page.
QString CertificateBreederText(const Animal& animal, const User& user);
