#include "pedigree/BoxText.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "printing/DisplayOptions.h"

#include <QSqlRecord>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString customName(int n)
{
    const auto& user = app().currentUser;
    return user ? user->customName(n) : QString();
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
        if (oneLine && column == 4 ? value.isEmpty() : value.size() < 2)
            return {};
        break;
    default:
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
        const QString text = customName(p - 3) + (subject ? QStringLiteral(" ") : QStringLiteral(": ")) + value;
        return p == 9 ? text : text + kCrLf;
    }
    }
}

QString pieces(int column, const BoxDetails& d, const DisplayOptions& options, const QString& colourSeparator)
{
    const bool oneLine = options.oneLine(column);
    const FieldOrderEntries order = options.fieldOrderEntries();
    QString text;
    for (int position = 1; position <= kFieldOrderLength; ++position) {
        const int p = order[position];
        if (p >= 1 && p <= kPrintFieldCount && options.showsPiece(p, column))
            text += piece(p, column, d, oneLine, colourSeparator);
    }
    return text;
}

QString nonEmpty(const QSqlRecord& row, const char* column)
{
    return row.value(QLatin1String(column)).toString();
}

} // namespace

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

std::optional<AncestorRow> ReadAncestorRow(const QString& name)
{
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return std::nullopt;
    QList<QSqlRecord> rows;
    try {
        rows = db->query(QStringLiteral("SELECT * FROM tree WHERE name = ? ORDER BY id LIMIT 1"), {EncodeQuote(name)});
    } catch (const AppError&) {
        return std::nullopt;
    }
    if (rows.isEmpty() || rows.first().value(QStringLiteral("sex")).isNull())
        return std::nullopt;
    const QSqlRecord& r = rows.first();
    AncestorRow a;
    a.storedName = nonEmpty(r, "name");
    a.prefix = DecodeQuote(nonEmpty(r, "prefix"));
    a.suffix = DecodeQuote(nonEmpty(r, "suffix"));
    a.display = a.prefix + QLatin1Char(' ') + DecodeQuote(a.storedName) + QLatin1Char(' ') + a.suffix;
    a.parentWord = GetParentWord(nonEmpty(r, "sex"));
    a.details.breed = nonEmpty(r, "breed");
    a.details.colour = nonEmpty(r, "colour");
    a.details.tag = nonEmpty(r, "tag");
    for (int n = 1; n <= 6; ++n) {
        const QString v = r.value(QStringLiteral("CustomField%1").arg(n)).toString();
        a.details.custom[n - 1] = v == QLatin1String(" ") ? QString() : v;
    }
    return a;
}

QString AncestorBoxText(int slot, const AncestorRow& row, const DisplayOptions& options)
{
    const int column = BoxColumn(slot);
    if (column < 1)
        return row.display;
    QString details = pieces(column, row.details, options, {});
    if (options.oneLine(column))
        details.replace(kCrLf, QStringLiteral(" "));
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
    return animal.TitleName + kCrLf + QStringLiteral("Sex:     ") + animal.SpeciesSex + kCrLf + QStringLiteral("DOB:    ")
           + animal.DOB + kCrLf + pieces(0, d, options, colourSeparator);
}

bool IsRedName(const QString& prefix, const QString& name)
{
    return !prefix.isEmpty() || !Animal::GetTitle(name).isEmpty();
}
