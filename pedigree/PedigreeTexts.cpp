/*
 * Builds the extra texts of the Family Tree boxes: decoded stored details, the subject caption,
 * and the full-sibling block read from the tree table. FullSiblingLines queries by the encoded
 * sire and dam, AppendSiblings puts its lines under the caption, and IsBlankCaption decides when a
 * caption counts as empty.
 */
#include "pedigree/PedigreeTexts.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/NameRows.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QVariant>
#include <sqlite3.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Blanks removed at both ends (blanks only, not other white space).
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Only U+0020 is removed; tabs and line breaks stay.
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

bool parentKnown(const QString& parent)
{
    // One known parent is enough for the sibling query to run.
    return !parent.isEmpty() && parent != QLatin1String("Unknown");
}

} // namespace

BoxDetails DecodedDetails(const BoxDetails& details)
{
    // The result starts default-constructed, and only breed, colour, tag and the custom values are
    // copied over, decoded.
    BoxDetails shown;
    shown.breed = DecodeQuote(details.breed);
    shown.colour = DecodeQuote(details.colour);
    shown.tag = DecodeQuote(details.tag);
    for (std::size_t i = 0; i < details.custom.size(); ++i)
        shown.custom[i] = DecodeQuote(details.custom[i]);
    return shown;
}

QString SubjectBoxTextShown(const Animal& animal, const DisplayOptions& options)
{
    Animal shown = animal;
    shown.Breed = DecodeQuote(animal.Breed); // the record keeps breed and colour as stored
    shown.Colour = DecodeQuote(animal.Colour);
    return SubjectBoxText(shown, options, QStringLiteral(":   "));
}

QStringList FullSiblingLines(const Animal& subject)
{
    QStringList lines;
    if (!parentKnown(subject.PS) && !parentKnown(subject.PD))
        return lines;
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return lines;
    const QString sql = QStringLiteral("SELECT name, Prefix, Suffix, Sex FROM ") + Schema::tree +
                        QStringLiteral(" WHERE pd = ? AND ps = ? ORDER BY id");
    // Both columns are matched exactly in their encoded form. So with only one parent known, the
    // other column must still equal the subject's stored value.
    ForEachRawRow(*db, sql, {EncodeQuote(subject.PD), EncodeQuote(subject.PS)}, [&](sqlite3_stmt* q) {
        const auto text = [q](int column) { return QString::fromUtf8(ColumnText(q, column)); };
        const QString stored = text(0);
        // The subject is recognised by its stored name, so any row sharing that name is skipped as
        // well.
        if (stored == subject.dbName)
            return;
        const QString name =
            DecodeQuote(text(1)) + QLatin1Char(' ') + DecodeQuote(stored) + QLatin1Char(' ') + DecodeQuote(text(2));
        // Empty prefix and suffix with "Bramble" give " Bramble ", which trims to "Bramble". Inner
        // double blanks stay.
        lines << trimBlanks(name) + QStringLiteral(" (") + GetSexWord(text(3)).left(1) + QLatin1Char(')');
    });
    return lines;
}

QString AppendSiblings(const QString& caption, const QStringList& siblings)
{
    if (siblings.isEmpty())
        return caption;
    QString text = caption + QStringLiteral(".................") + kCrLf + QStringLiteral("Same Family Tree:");
    for (const QString& line : siblings)
        text += kCrLf + line;
    return text;
}

bool IsBlankCaption(const QString& caption)
{
    // The empty string and ".Bramble" are not blank, while ". .\r\n." is.
    if (!caption.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : caption) {
        if (c != QLatin1Char('.') && c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}
