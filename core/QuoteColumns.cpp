/*
 * Decides which table columns store quotes in coded form and codes or decodes values to match. A
 * lazily built set of lower-cased "table.column" keys answers CarriesQuoteCode, and
 * StoredForColumn and ShownFromColumn apply EncodeQuote or DecodeQuote only where it says yes.
 */
#include "core/QuoteColumns.h"

#include "core/TextUtils.h"

#include <QSet>

namespace {

QString key(const QString& table, const QString& column)
{
    // Both parts are lower-cased, so ("Breeding", "Boar") and ("breeding", "BOAR") both give
    // "breeding.boar".
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

const QSet<QString>& codedColumns()
{
    // Built once on first use; the language runs a function-local static's initialiser a single
    // time, even when the first calls come at once.
    static const QSet<QString> set = [] {
        QSet<QString> s;
        const auto add = [&s](const char* table, std::initializer_list<const char*> columns) {
            for (const char* c : columns)
                s.insert(key(QLatin1String(table), QLatin1String(c)));
        };
        add("tree", {"name", "ps", "pd", "tag", "picture", "callname", "notes", "health", "journal", "prefix",
                     "suffix"});
        // customField1 through customField12 are generated rather than listed.
        for (int n = 1; n <= 12; ++n)
            s.insert(key(QStringLiteral("tree"), QStringLiteral("customField%1").arg(n)));
        add("contacts", {"name", "address", "notes"});
        add("Breeding", {"Breed", "Boar", "Sow", "NumBoars", "NumSows", "Stillborn", "Colour"});
        add("soldstock", {"Dam", "Offspring", "DOB", "Breed", "Colour", "SoldTo", "Sire", "Address"});
        add("vaccinations", {"name", "vaccination"});
        add("weights", {"name", "weightTime", "weight"});
        add("journal", {"journalNote"});
        add("print", {"name"});
        add("shows", {"name", "show", "class", "competitorNum", "place", "points", "judge", "awards"});
        add("expenditure", {"name", "details", "category"});
        add("reminders", {"reminder"});
        return s;
    }();
    return set;
}

} // namespace

bool CarriesQuoteCode(const QString& table, const QString& column)
{
    return codedColumns().contains(key(table, column));
}

QString StoredForColumn(const QString& table, const QString& column, const QString& typed)
{
    return CarriesQuoteCode(table, column) ? EncodeQuote(typed) : typed;
}

QString ShownFromColumn(const QString& table, const QString& column, const QString& stored)
{
    // Decoding only coded columns keeps a "$" typed into any other column as it stands.
    return CarriesQuoteCode(table, column) ? DecodeQuote(stored) : stored;
}
