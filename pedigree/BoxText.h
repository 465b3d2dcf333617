#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Animal;
class DisplayOptions;

// The texts of the pedigree boxes, shared by the Family Tree page and the certificate page.
// Details come as up to nine pieces numbered as the digits of a field order (1 breed, 2 colour,
// 3 registration, 4 to 9 custom fields 1 to 6); a box writes the pieces whose option is on for its
// column, in field order. Texts are returned unwrapped; callers wrap them at their own width.

// The details of one animal as the boxes read them (breed, colour and tag as stored).
struct BoxDetails {
    QString breed;
    QString colour;
    QString tag;
    std::array<QString, 6> custom;
};

// One ancestor's row of table tree as a box shows it.
struct AncestorRow {
    QString storedName; // the name column as stored: the box's tag
    QString display;    // prefix & " " & name & " " & suffix, not trimmed
    QString parentWord; // the user's father word for a male, the mother word otherwise
    QString prefix;
    QString suffix;
    BoxDetails details;
};

// The box column of an ancestor slot: 0 the subject, 1 parents, 2 grandparents, 3 and 4 the next
// two generations; -1 from slot 31 on (name only).
int BoxColumn(int slot);

// The row of the first animal (lowest id) whose name equals the stored form of name; nullopt when
// there is none (an empty name, "Unknown"), its sex is missing, or the read fails.
std::optional<AncestorRow> ReadAncestorRow(const QString& name);

// The rows of several names at once, each as ReadAncestorRow gives it, keyed by AncestorRowKey of
// the name; names without a row are left out. Throws AppError when the file cannot be read.
QHash<QString, AncestorRow> ReadAncestorRows(const QStringList& names);
// Names that the file takes as equal (letter case ignored, ASCII letters only) give one key.
QString AncestorRowKey(const QString& name);

// The ancestor box text of a slot (1 and up), before wrapping.
QString AncestorBoxText(int slot, const AncestorRow& row, const DisplayOptions& options);

// The subject box text of the animal: title name, sex, date of birth, then its column 0 pieces.
// colourSeparator follows the colour word (the Family Tree page puts ":   ", the certificate ":  ").
QString SubjectBoxText(const Animal& animal, const DisplayOptions& options, const QString& colourSeparator);

// Whether a name is written red: it has a prefix, or one of the user's titles begins it.
bool IsRedName(const QString& prefix, const QString& name);
// The same for an ancestor's box, on the Family Tree page and on the certificate alike.
bool IsRedAncestor(const AncestorRow& row);
