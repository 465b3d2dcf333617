#pragma once

#include <QHash>
#include <QSizeF>
#include <QStringList>

struct PageFont;
struct PageItem;
struct PedigreePageParameters;

// Printed text is the chosen size divided by this.
constexpr double kPaperZoom = 1.3;
// Text set smaller to fit its place is never set smaller than this, in points on paper.
constexpr double kSmallestTextSize = 6.0;

// One drawn label of the certificate page as it prints: its lines, and its size as a share of the
// size its class of label gives it.
struct FittedLabel {
    QStringList lines;
    double sizeShare = 1.0;
    int leftOut = 0; // characters that did not fit and are not printed
    // Certificate twips from the label's own place to where it prints: the notes start below a box
    // that reaches into them, a label dragged partly off the page is moved onto it.
    double shiftRight = 0;
    double shiftDown = 0;
    double linePitch = 0; // paper twips from one line's top to the next's, as measured; 0: the target's own
};

struct CertificateFit {
    // By the label's place in page order: the drawn labels on the page only. A label that the layout
    // puts wholly off the page (hidden, or a generation not shown) is not on the paper.
    QHash<int, FittedLabel> labels;
    int leftOut = 0;                // characters left out in all
    QStringList cutParts;           // what lost them: "Notes / Awards: 523 characters"
};

// The font of a label by its class: the title's, the subject's or the body's.
const PageFont& LabelFont(const PedigreePageParameters& p, const PageItem& item);
// Whether a line of a label prints bold: never for the notes, always for an ancestor's name line
// and for the fixed lines, as the font says for the rest.
bool LabelLineBold(const PedigreePageParameters& p, const PageItem& item, int line);
// Whether the renderer draws the label: the notes by the show-notes choice, the others when shown.
bool IsDrawnLabel(const PageItem& item, int showNotes);

// The page's labels as they print on paper of that size (twips; its orientation follows the
// layout's). Each drawn label is split into lines at its line breaks, and the breeder block and
// the notes are broken again at their width. Every text on the page is set smaller, step by step
// down to 6 pt, until it stays clear of the texts below and beside it and of the paper's edge;
// what still does not fit is cut at a word with "…" and counted. "…" stands only where text was
// left out. Measured once for paper, so that the preview shows the lines the printout has.
CertificateFit FitCertificateTexts(const PedigreePageParameters& p, QSizeF paper);

// When the fit leaves text out, asks whether to print anyway; true to print.
bool ConfirmLeftOut(const CertificateFit& fit);
