#pragma once

#include <QHash>
#include <QString>

// The full names and the sold and dead flags of the herd, read in one statement on first use: what
// GetFullName, IsSoldByName and IsDeceasedByName give, without a statement per list row. Names
// compare as the name column does (ASCII letters without case); the first row of a name counts.
class HerdNames {
public:
    // Prefix, decoded name and suffix, outer blanks trimmed; the name alone when no row has it.
    QString fullName(const QString& stored);
    // "Deceased", "Sold" or "".
    QString status(const QString& stored);

private:
    struct Entry {
        QString prefix, suffix;
        bool sold = false, deceased = false;
    };
    const Entry* find(const QString& stored);

    bool m_loaded = false;
    QHash<QString, Entry> m_animals;
};
