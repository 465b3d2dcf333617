#pragma once

#include "pedigree/BoxText.h"

#include <QString>
#include <QStringList>

// What the Family Tree page's boxes add to the shared box texts.

// The details with "$" shown as "'" again, as names are: breed, colour, registration and custom
// values are stored encoded too.
BoxDetails DecodedDetails(const BoxDetails& details);
// The subject's box text with its details decoded (see SubjectBoxText).
QString SubjectBoxTextShown(const Animal& animal, const DisplayOptions& options);

// The lines of the subject's full siblings ("Bramble (m)"), by id: every other animal with the same
// sire and dam, when at least one parent is known (neither empty nor "Unknown"). The subject itself
// is recognised by its stored name. Throws AppError when the file cannot be read.
QStringList FullSiblingLines(const Animal& subject);
// The subject caption followed by the sibling block (17 full stops, "Same Family Tree:" and a line
// each); the caption unchanged without siblings.
QString AppendSiblings(const QString& caption, const QStringList& siblings);

// A caption made of nothing but full stops and blanks (line breaks included), which a box shows as
// empty. A name that merely begins with "." keeps its box.
bool IsBlankCaption(const QString& caption);
