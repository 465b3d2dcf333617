// The pedigree view's boxes: the ancestor array, the subject's photo, text and full siblings, and one
// box per ancestor with its bracket and heading.
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/LineBreaks.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/ui/PlatformUi.h"
#include "pedigree/Ancestors.h"
#include "pedigree/DisplayOptions.h"
#include "pedigree/PedigreeTexts.h"
#include "pedigree/ui/PedigreeView.h"

#include <QFontMetricsF>

namespace {

constexpr int kBoxWrap = 45;       // the view always wraps its boxes at 45 characters
constexpr int kPhotoWidth = 2670;  // the photo's design width

} // namespace

void pedigree::FillPedFamilyArray(const QString& name, QStringList& array, int lastSlot, const QString& sire,
                                  const QString& dam)
{
    BuildPedigreeArray(name, array, lastSlot, sire, dam);
}

void pedigree::fillPedTreeBoxes()
{
    fillFirstBox();
    // Every ancestor's row in one read; each box then takes the row of its name.
    QHash<QString, AncestorRow> rows;
    try {
        rows = ReadAncestorRows(pedFamily.mid(1));
    } catch (const AppError&) {
        return; // the boxes stay hidden
    }
    for (int slot = 1; slot < PedigreeChart::kBoxes; ++slot) {
        const QString& name = pedFamily.at(slot);
        const auto it = name.isEmpty() ? rows.constEnd() : rows.constFind(AncestorRowKey(name));
        if (it != rows.constEnd())
            fillAncestorBox(slot, *it);
    }
}

void pedigree::fillFirstBox()
{
    const Animal& subject = *app().currentAnimal;
    QLabel* box = lblCavy0;
    m_subjectUsed = true;
    box->setProperty("Tag", subject.dbName);
    shpSubjectAnimal->show();
    imgPopup->show();
    const QString text = SubjectBoxTextShown(subject, displayOptions());

    // The photo is fitted within its design width at every display, so that one tall picture does
    // not shrink every later one.
    ChartRect& photo = m_chart.photo();
    photo.width = kPhotoWidth;
    photo.height = 0;
    imgPopup->resize(TwipsToPixels(photo.width, TwipsPerPixelX()), 0);
    int maximum = kPhotoWidth;
    if (FitPictureToImage(imgPopup, subject.picture, maximum, true)) {
        int fit = kPhotoWidth;
        const QSize twips = FitPictureSize(PictureSize(subject.picture), fit);
        photo.width = twips.width();
        photo.height = twips.height();
    }

    ChartRect& r = m_chart.box(0);
    r.top = photo.top + photo.height + 100;
    // A word wider than the box (a long name or tag) breaks inside it rather than run past its edge.
    const QFontMetricsF metrics(box->font());
    const double room = subjectTextPlace().width() - 2 * box->margin() - 1; // a pixel for rounding
    box->setText(BreakLongWords(WordWrap(text, kBoxWrap), room,
                                [&metrics](const QString& piece) { return metrics.horizontalAdvance(piece); }));
    sizeBox(0);
    fitSubjectPanel();
}

void pedigree::fitSubjectPanel()
{
    m_chart.frame().height = m_chart.photo().height + m_chart.box(0).height + 1350;
}

void pedigree::FillparentBox(const QString& name, int slot)
{
    if (const std::optional<AncestorRow> row = ReadAncestorRow(name))
        fillAncestorBox(slot, *row);
}

void pedigree::fillAncestorBox(int slot, const AncestorRow& row)
{
    AncestorRow shown = row;
    shown.details = DecodedDetails(row.details);
    FillLabels(slot, shown);
}

void pedigree::FillLabels(int slot, const AncestorRow& row)
{
    Box& box = m_boxes[slot];
    box.shown = true;
    CheckBrackets(slot);
    box.red = IsRedAncestor(row);
    box.tag = row.storedName;
    const bool namesOnly = containerName == QLatin1String("frmTree") && noPopups == 0;
    const QString text = namesOnly ? row.display : AncestorBoxText(slot, row, displayOptions());
    box.text = WordWrap(text, kBoxWrap);
    sizeBox(slot);
}

void pedigree::CheckBrackets(int slot)
{
    ShowBrackets(PedigreeChart::bracketOfSlot(slot), PedigreeChart::headingOfSlot(slot));
}

void pedigree::ShowBrackets(int bracketIndex, int headingIndex)
{
    m_bracketShown[bracketIndex] = true;
    m_headingShown[headingIndex] = true;
}

void pedigree::FillPedFamily()
{
    QStringList siblings;
    try {
        siblings = FullSiblingLines(*app().currentAnimal);
    } catch (const AppError&) {
        return; // nothing is appended
    }
    if (siblings.isEmpty())
        return;
    lblCavy0->setText(AppendSiblings(lblCavy0->text(), siblings));
    sizeBox(0);
    fitSubjectPanel();
}

void pedigree::ClearBlanks()
{
    if (IsBlankCaption(lblCavy0->text())) {
        lblCavy0->clear();
        sizeBox(0);
    }
    for (int slot = 1; slot < PedigreeChart::kBoxes; ++slot) {
        if (!IsBlankCaption(m_boxes[slot].text))
            continue;
        m_boxes[slot].text.clear();
        sizeBox(slot);
    }
}
