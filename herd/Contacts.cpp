#include "herd/Contacts.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "core/TextUtils.h"
#include "herd/HerdData.h"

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
    const bool all = category.isEmpty() || category == kAllContacts;
    const QString select = QStringLiteral("SELECT ID, name, address, city, state, country, postcode, phone, email, "
                                          "category, notes FROM contacts");
    const QList<QSqlRecord> rows =
        all ? HerdDatabase().query(select + QStringLiteral(" ORDER BY ID"))
            : HerdDatabase().query(select + QStringLiteral(" WHERE category = ? OR category = ? ORDER BY name, ID"),
                                   {category, EncodeQuote(category)});
    QList<ContactLine> lines;
    lines.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        ContactLine line;
        line.id = r.value(0).toLongLong();
        line.name = DecodeQuote(ColumnText(r, QStringLiteral("name")));
        line.address = ContactAddress(DecodeQuote(ColumnText(r, QStringLiteral("address"))), ColumnText(r, QStringLiteral("city")),
                                      ColumnText(r, QStringLiteral("state")), ColumnText(r, QStringLiteral("country")),
                                      ColumnText(r, QStringLiteral("postcode")));
        line.phone = ColumnText(r, QStringLiteral("phone"));
        line.email = ColumnText(r, QStringLiteral("email"));
        line.category = ColumnText(r, QStringLiteral("category"));
        line.notes = ShortText(ColumnText(r, QStringLiteral("notes")), 60);
        lines.append(line);
    }
    return lines;
}

Contact LoadContact(qint64 id)
{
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
    return QStringLiteral("Save Contact: ") + c.name + comma + c.address + comma + c.city + comma + c.country + comma +
           c.postcode + comma + c.phone + comma + c.email + QStringLiteral(",[") + c.category + QStringLiteral("],") +
           c.notes;
}
