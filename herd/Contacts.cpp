/*
 * Reads and writes the contacts table through HerdDatabase(), turning rows into page lines and
 * editor values and back. Name, street address and notes go through EncodeQuote when written and
 * DecodeQuote when read, while the other columns pass unchanged. ReplaceContact changes a contact
 * by inserting a new row and deleting the old one in one transaction, so the contact gets a new
 * id. The log line is built from the values as typed, not as stored.
 */
#include "herd/Contacts.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/TextUtils.h"

#include <QSqlQuery>

// An empty part adds nothing, but an empty street is still the start: street "", city "Ely" gives
// ", Ely"; street "1 High St", state "Kent" gives "1 High St, Kent".
QString ContactAddress(const QString& street, const QString& city, const QString& state, const QString& country,
                       const QString& postcode)
{
    QString address = street;
    for (const QString* part : {&city, &state, &country, &postcode}) {
        if (!part->isEmpty())
            address += QStringLiteral(", ") + *part;
    }
    return address;
}

QList<ContactLine> ContactLines(const QString& category)
{
    // "" and kAllContacts both mean no filter and return rows by ID; any other text filters by
    // category and sorts by name, then ID.
    const bool all = category.isEmpty() || category == kAllContacts;
    const QString select = QStringLiteral("SELECT ID, name, address, city, state, country, postcode, phone, email, "
                                          "category, notes FROM contacts");
    QList<ContactLine> lines;
    // Columns by position; NULL reads as empty text.
    const auto read = [&lines](const QSqlQuery& r) {
        ContactLine line;
        line.id = r.value(0).toLongLong();
        line.name = DecodeQuote(r.value(1).toString());
        line.address = ContactAddress(DecodeQuote(r.value(2).toString()), r.value(3).toString(), r.value(4).toString(),
                                      r.value(5).toString(), r.value(6).toString());
        line.phone = r.value(7).toString();
        line.email = r.value(8).toString();
        line.category = r.value(9).toString();
        // The page shows at most 60 characters of the notes, as ShortText makes them.
        line.notes = ShortText(r.value(10).toString(), 60);
        lines.append(std::move(line));
    };
    if (all)
        HerdDatabase().forEachRow(select + QStringLiteral(" ORDER BY ID"), {}, read);
    else
        HerdDatabase().forEachRow(select + QStringLiteral(" WHERE category = ? OR category = ? ORDER BY name, ID"),
                                  {category, EncodeQuote(category)}, read);
    return lines;
}

Contact LoadContact(qint64 id)
{
    // The id is bound, and zero rows raise AppError 3021 rather than returning an empty contact.
    const QList<QSqlRecord> rows = HerdDatabase().query(QStringLiteral("SELECT * FROM contacts WHERE ID = ?"), {id});
    if (rows.isEmpty())
        throw AppError(3021, QStringLiteral("No current record."));
    const QSqlRecord& r = rows.first();
    Contact c;
    c.name = DecodeQuote(ColumnText(r, QStringLiteral("name")));
    c.address = DecodeQuote(ColumnText(r, QStringLiteral("address")));
    c.city = ColumnText(r, QStringLiteral("city"));
    c.state = ColumnText(r, QStringLiteral("state"));
    c.country = ColumnText(r, QStringLiteral("country"));
    c.postcode = ColumnText(r, QStringLiteral("postcode"));
    c.phone = ColumnText(r, QStringLiteral("phone"));
    c.email = ColumnText(r, QStringLiteral("email"));
    c.category = ColumnText(r, QStringLiteral("category"));
    c.notes = DecodeQuote(ColumnText(r, QStringLiteral("notes")));
    return c;
}

qint64 InsertContact(const Contact& c)
{
    Database& db = HerdDatabase();
    db.exec(QStringLiteral("INSERT INTO contacts (name, address, city, state, country, postcode, phone, email, "
                           "category, notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {EncodeQuote(c.name), EncodeQuote(c.address), c.city, c.state, c.country, c.postcode, c.phone, c.email,
             c.category, EncodeQuote(c.notes)});
    return db.lastInsertId();
}

qint64 ReplaceContact(qint64 oldId, const Contact& contact)
{
    Database& db = HerdDatabase();
    // The insert comes first so the new id exists before the old row goes; commit is reached only
    // when both exec calls have returned.
    Database::Transaction transaction(db);
    const qint64 id = InsertContact(contact);
    db.exec(QStringLiteral("DELETE FROM contacts WHERE ID = ?"), {oldId});
    transaction.commit();
    return id;
}

void DeleteContact(qint64 id)
{
    HerdDatabase().exec(QStringLiteral("DELETE FROM contacts WHERE ID = ?"), {id});
}

QString ContactSaveLogLine(const Contact& c)
{
    const QChar comma(QLatin1Char(','));
    // The state is not part of this line, the category is set in brackets, and the values are used
    // as typed.
    return QStringLiteral("Save Contact: ") + c.name + comma + c.address + comma + c.city + comma + c.country + comma +
           c.postcode + comma + c.phone + comma + c.email + QStringLiteral(",[") + c.category + QStringLiteral("],") +
           c.notes;
}
