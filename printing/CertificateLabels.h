#pragma once

#include <QString>

class CertificatePage;

// The pedigree boxes of the certificate page, filled by the same rules as the Family Tree page's
// boxes, but wrapped at the designer's line length, always with details, and with only the
// connectors (the page places its own headings).

// Every box emptied, boxes 1 to 62 and every connector hidden (the subject box stays shown).
void ClearPedigreeForm(CertificatePage& page);
// The subject box, then boxes 1 to 62 from pedigreeNames.
void FillCertificatePedigree(CertificatePage& page);
void FillSubjectLabel(CertificatePage& page);
// Nothing happens when no animal has that name.
void FillAncestorLabel(CertificatePage& page, const QString& name, int slot);
// Shows connector (slot - 1) / 2 for slots 1 to 62.
void ShowBracketForSlot(int slot, CertificatePage& page);
// Every label whose text is made of full stops and blanks alone is emptied (see IsBlankCaption):
// a name that begins with "." is printed.
void ClearPlaceholderLabels(CertificatePage& page);
