/*
 * Builds the unwrapped texts of pedigree boxes from rows of table tree and the shared display
 * options. ReadAncestorRow reads one name and ReadAncestorRows reads many in chunks of 500
 * parameters. Both pass each row through ancestorRowOf, which gives no row when the sex column is
 * null. AncestorBoxText finds the box column of a slot with BoxColumn and adds the detail pieces
 * that pieces writes in field order where the options allow them, as titled lines or in the
 * bracketed one-line form. SubjectBoxText does the same for column 0 from an Animal, and IsRedName
 * and IsRedAncestor decide which names are written red.
 */
#include "pedigree/BoxText.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/NameRows.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "pedigree/DisplayOptions.h"

#include <QSet>
#include <QSqlRecord>
#include <functional>
#include <sqlite3.h>

namespace {

// Line ends of the titled form; the one-line form writes none.
const QString kCrLf = QStringLiteral("\r\n");

// The current user's title for custom field n, decoded; empty when no user is set.
QString customName(int n)
{
    const auto& user = app().currentUser;
    return user ? DecodeQuote(user->customName(n)) : QString(); // stored with "'" as "$"
}

// Piece p (1..9) of a box in the given column.
QString piece(int p, int column, const BoxDetails& d, bool oneLine, const QString& colourSeparator)
{
    const bool subject = column == 0;
    QString value;
    switch (p) {
    case 1:
        value = d.breed;
        break;
    case 2:
        value = d.colour;
        break;
    case 3:
        value = d.tag;
        // The conditional binds looser than &&. In the one-line form of column 4 only an empty tag
        // is dropped; anywhere else a tag shorter than two characters is dropped. For example, tag
        // "7" gives "[7] " there but nothing in column 2.
        if (oneLine && column == 4 ? value.isEmpty() : value.size() < 2)
            return {};
        break;
    default:
        // Pieces 4 to 9 read custom[0] to custom[5]; an empty custom value writes nothing at all,
        // not even its title.
        value = d.custom[p - 4];
        if (value.isEmpty())
            return {};
        break;
    }
    if (oneLine)
        return QLatin1Char('[') + value + (p == 9 ? QStringLiteral("]") : QStringLiteral("] "));
    switch (p) {
    case 1:
        return (subject ? QStringLiteral("Breed:  ") : QStringLiteral("Breed: ")) + value + kCrLf;
    case 2:
        return LocalWord(QStringLiteral("Colour")) + (subject ? colourSeparator : QStringLiteral(": ")) + value + kCrLf;
    case 3:
        return (subject ? QStringLiteral("Reg: ") : QStringLiteral("Registration: ")) + value + kCrLf;
    default: {
        // Piece p carries custom title p - 3, so piece 4 is titled with custom name 1. Piece 9
        // ends without a line break because it can only come last in field order.
        const QString text = customName(p - 3) + (subject ? QStringLiteral(" ") : QStringLiteral(": ")) + value;
        return p == 9 ? text : text + kCrLf;
    }
    }
}

QString pieces(int column, const BoxDetails& d, const DisplayOptions& options, const QString& colourSeparator)
{
    const bool oneLine = options.oneLine(column);
    // The positions are walked 1 to 9 and entries of 0 or out of range are skipped. Field order
    // "21" writes colour, then breed, and nothing more.
    const FieldOrderEntries order = options.fieldOrderEntries();
    QString text;
    for (int position = 1; position <= kFieldOrderLength; ++position) {
        const int p = order[position];
        if (p >= 1 && p <= kPrintFieldCount && options.showsPiece(p, column))
            text += piece(p, column, d, oneLine, colourSeparator);
    }
    return text;
}

} // namespace

// For example, slot 9 gives 3 and slot 31 gives -1; any slot of 0 or less counts as the subject.
int BoxColumn(int slot)
{
    if (slot <= 0)
        return 0;
    if (slot <= 2)
        return 1;
    if (slot <= 6)
        return 2;
    if (slot <= 14)
        return 3;
    if (slot <= 30)
        return 4;
    return -1;
}

namespace {

// The columns of tree an ancestor's box reads, in the order ancestorRowOf takes them.
const QString kAncestorColumns = QStringLiteral("name, prefix, suffix, sex, breed, colour, tag, CustomField1, "
                                                "CustomField2, CustomField3, CustomField4, CustomField5, CustomField6");

// An ancestor row from the columns above (text gives column i as text; sexIsNull tells whether
// the sex is missing, and then there is no row).
std::optional<AncestorRow> ancestorRowOf(const std::function<QString(int)>& text, bool sexIsNull)
{
    // A null sex marks the row as unusable, and callers treat it as absent.
    if (sexIsNull)
        return std::nullopt;
    AncestorRow a;
    a.storedName = text(0);
    a.prefix = DecodeQuote(text(1));
    a.suffix = DecodeQuote(text(2));
    // Not trimmed: without a prefix, name "Rex" and no suffix give " Rex ".
    a.display = a.prefix + QLatin1Char(' ') + DecodeQuote(a.storedName) + QLatin1Char(' ') + a.suffix;
    a.parentWord = GetParentWord(text(3));
    a.details.breed = text(4);
    a.details.colour = text(5);
    a.details.tag = text(6);
    for (int n = 1; n <= 6; ++n) {
        const QString v = text(6 + n);
        // A custom field stored as a single blank reads as empty.
        a.details.custom[n - 1] = v == QLatin1String(" ") ? QString() : v;
    }
    return a;
}

} // namespace

std::optional<AncestorRow> ReadAncestorRow(const QString& name)
{
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return std::nullopt;
    QList<QSqlRecord> rows;
    try {
        // Only the first row by id is read; any AppError makes the result nullopt instead of
        // passing it on.
        rows = db->query(QStringLiteral("SELECT ") + kAncestorColumns +
                             QStringLiteral(" FROM tree WHERE name = ? ORDER BY id LIMIT 1"),
                         {EncodeQuote(name)});
    } catch (const AppError&) {
        return std::nullopt;
    }
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord& r = rows.first();
    return ancestorRowOf([&](int i) { return r.value(i).toString(); }, r.value(3).isNull());
}

QString AncestorRowKey(const QString& name)
{
    // Only ASCII A to Z are lowered, by adding 32; the quote is encoded first, so "Bo's" gives
    // "bo$s".
    QString key = EncodeQuote(name);
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return key;
}

QHash<QString, AncestorRow> ReadAncestorRows(const QStringList& names)
{
    QHash<QString, AncestorRow> found;
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return found;
    QStringList keys;
    QSet<QString> seen;
    for (const QString& name : names) {
        // Empty names are skipped, and names that share a key are queried only once.
        if (name.isEmpty() || seen.contains(AncestorRowKey(name)))
            continue;
        seen.insert(AncestorRowKey(name));
        keys << EncodeQuote(name);
    }
    QSet<QString> done; // the first row (lowest id) of a name decides, also when it has no sex
    constexpr int kChunk = 500; // well below SQLite's limit on parameters
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const QStringList chunk = keys.mid(from, kChunk);
        QVariantList params;
        for (const QString& key : chunk)
            params << key;
        // Read through SQLite's own interface: a chart reads up to 254 rows at each choice.
        ForEachRawRow(*db,
                      QStringLiteral("SELECT ") + kAncestorColumns + QStringLiteral(" FROM tree WHERE name IN (") +
                          QStringList(chunk.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                          QStringLiteral(") ORDER BY id"),
                      params, [&](sqlite3_stmt* r) {
                          // The key is rebuilt from the stored name column, so callers find the
                          // row with AncestorRowKey of their own name.
                          const QString key = AncestorRowKey(QString::fromUtf8(ColumnText(r, 0)));
                          if (done.contains(key))
                              return;
                          // The name is marked done before the sex check, so a first row with a
                          // null sex hides the later rows of the same name.
                          done.insert(key);
                          if (auto row = ancestorRowOf([r](int i) { return QString::fromUtf8(ColumnText(r, i)); },
                                                       sqlite3_column_type(r, 3) == SQLITE_NULL))
                              found.insert(key, *row);
                      });
    }
    return found;
}

QString AncestorBoxText(int slot, const AncestorRow& row, const DisplayOptions& options)
{
    const int column = BoxColumn(slot);
    // The subject slot and slots from 31 on give the display text alone, with no details.
    if (column < 1)
        return row.display;
    // The colour separator is only read for column 0, so passing it empty here writes nothing.
    QString details = pieces(column, row.details, options, {});
    if (options.oneLine(column))
        details.replace(kCrLf, QStringLiteral(" "));
    // Only the parents' boxes begin with the parent word, as in "<word>: " followed by the display
    // text.
    const QString first = column == 1 ? row.parentWord + QStringLiteral(": ") + row.display : row.display;
    return first + kCrLf + details;
}

QString SubjectBoxText(const Animal& animal, const DisplayOptions& options, const QString& colourSeparator)
{
    BoxDetails d;
    d.breed = animal.Breed;
    d.colour = animal.Colour;
    d.tag = animal.Tag;
    for (int n = 1; n <= 6; ++n)
        d.custom[n - 1] = animal.customField(n);
    // The header lines are padded so that their values line up, then the column 0 pieces follow.
    return animal.TitleName + kCrLf + QStringLiteral("Sex:     ") + animal.SpeciesSex + kCrLf + QStringLiteral("DOB:    ")
           + animal.DOB + kCrLf + pieces(0, d, options, colourSeparator);
}

bool IsRedName(const QString& prefix, const QString& name)
{
    // Any non-empty prefix is enough; otherwise Animal::GetTitle must find a title at the start of
    // the name.
    return !prefix.isEmpty() || !Animal::GetTitle(name).isEmpty();
}

bool IsRedAncestor(const AncestorRow& row)
{
    // Without a prefix the display text begins with a blank, which no title is looked for behind.
    return IsRedName(row.prefix, row.display.trimmed());
}
