/*
 * Fills the certificate page's pedigree boxes: the subject box from the current animal, and each
 * ancestor slot from the name stored at that slot's place in pedigreeNames, showing the slot's
 * connector as it goes. A box whose name gives no ancestor row is left as ClearPedigreeForm left
 * it, so the form is meant to be cleared first. All text goes through CertificatePage::setText, so
 * each box is resized to its new text.
 */
#include "printing/CertificateLabels.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/TextUtils.h"
#include "pedigree/Ancestors.h"
#include "pedigree/BoxText.h"
#include "pedigree/PedigreeTexts.h"
#include "printing/CertificatePage.h"

namespace {
constexpr quint32 kRed = 255;
// Five generations of ancestors: 2 + 4 + 8 + 16 + 32 = 62 slots.
constexpr int kLastCertificateSlot = 62;

QString wrapped(const CertificatePage& page, const QString& text)
{
    return WordWrap(text, page.inputs.options.GetWrapWidth());
}
} // namespace

void ClearPedigreeForm(CertificatePage& page)
{
    for (PageItem& it : page.items()) {
        if (it.kind == PageItemKind::Box) {
            CertificatePage::setText(it, QString());
            if (it.index != 0)
                it.visible = false;
        } else if (it.kind == PageItemKind::Connector) {
            it.visible = false;
        }
    }
}

void FillCertificatePedigree(CertificatePage& page)
{
    FillSubjectLabel(page);
    for (int slot = 1; slot <= kLastCertificateSlot; ++slot)
        FillAncestorLabel(page, slot < pedigreeNames.size() ? pedigreeNames.at(slot) : QString(), slot);
}

void FillSubjectLabel(CertificatePage& page)
{
    // With no current animal, the box is filled from an empty animal, so its old text is replaced
    // either way.
    static const Animal none;
    const Animal& animal = app().currentAnimal ? *app().currentAnimal : none;
    // Breed and colour are kept as stored in the record; the page shows them as typed, as the
    // Family Tree page does.
    Animal shown = animal;
    shown.Breed = DecodeQuote(animal.Breed);
    shown.Colour = DecodeQuote(animal.Colour);
    PageItem& box = page.box(0);
    box.tag = animal.dbName;
    // Colour 0 also undoes a red left from an earlier animal.
    box.colour = IsRedName(animal.Prefix, animal.dbName) ? kRed : 0;
    CertificatePage::setText(box, wrapped(page, SubjectBoxText(shown, page.inputs.options, QStringLiteral(":  "))));
}

void FillAncestorLabel(CertificatePage& page, const QString& name, int slot)
{
    std::optional<AncestorRow> row = ReadAncestorRow(name);
    if (!row)
        return;
    row->details = DecodedDetails(row->details);
    PageItem& box = page.box(slot);
    box.tag = row->storedName;
    // The text is set even when the box stays hidden, and the bracket is shown either way.
    box.visible = row->display.size() >= 2 && row->display != QLatin1String("Unknown");
    ShowBracketForSlot(slot, page);
    box.colour = IsRedAncestor(*row) ? kRed : 0;
    CertificatePage::setText(box, wrapped(page, AncestorBoxText(slot, *row, page.inputs.options)));
}

void ShowBracketForSlot(int slot, CertificatePage& page)
{
    // Slots 1 and 2 share connector 0, slots 61 and 62 share connector 30; slot 0 and any slot
    // past 62 change nothing.
    if (slot >= 1 && slot <= kLastCertificateSlot)
        page.connector((slot - 1) / 2).visible = true;
}

void ClearPlaceholderLabels(CertificatePage& page)
{
    // Connectors, pictures, shapes and the background are never touched.
    for (PageItem& it : page.items())
        if (it.isLabel() && IsBlankCaption(it.text))
            CertificatePage::setText(it, QString());
}
