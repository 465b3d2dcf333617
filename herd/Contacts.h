#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The address book: table contacts. Name, street address and notes are stored with "'" as "$"; the
// other columns as typed (older files may hold "$" there too, and the category filter finds both).

inline const QString kAllContacts = QStringLiteral("All Contacts");

// One line of the Contacts page.
struct ContactLine {
    qint64 id = 0;
    QString name;     // decoded
    QString address;  // the street (decoded), then ", " and each non-empty part of city, state, country, postcode
    QString phone;
    QString email;
    QString category; // as stored
    QString notes;    // ShortText(notes, 60)
};
Q_DECLARE_TYPEINFO(ContactLine, Q_RELOCATABLE_TYPE); // long lists grow without copying their rows

// Every contact in the order the file holds them for "" and "All Contacts"; otherwise the contacts
// of exactly that category (as typed or with "'" as "$", letter case aside) by name.
QList<ContactLine> ContactLines(const QString& category);

// The street followed by ", " and each part that is not empty.
QString ContactAddress(const QString& street, const QString& city, const QString& state, const QString& country,
                       const QString& postcode);

// The ten values of the contact editor's boxes.
struct Contact {
    QString name;
    QString address;
    QString city;
    QString state;
    QString country;
    QString postcode;
    QString phone;
    QString email;
    QString category;
    QString notes;
};

// The row as the editor shows it: name, address and notes decoded, the rest as stored, NULL as
// empty text. Throws AppError 3021 when no row has that id.
Contact LoadContact(qint64 id);
// Stores a new row and returns its id.
qint64 InsertContact(const Contact& contact);
// Stores the contact as a new row and removes the old one, both or neither: the contact then has a
// new, higher id, which is returned.
qint64 ReplaceContact(qint64 oldId, const Contact& contact);
void DeleteContact(qint64 id);

// The activity-log line of a stored contact: its values as typed (the state is not in it).
QString ContactSaveLogLine(const Contact& contact);
