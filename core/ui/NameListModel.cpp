/*
 * Rows are kept in one of two forms: packed TextRows of stored names (and call names), whose texts
 * are made on demand, or, once m_plain is set, a list of Entry holding each text and name-role
 * value. Any write through setData or insertRows, and any removeRows that leaves rows behind,
 * calls makePlain first, which converts every row. setRows, and removing every row, return the
 * model to the packed form. match compares packed bytes directly when the search allows it.
 */
#include "core/ui/NameListModel.h"

#include "core/TextUtils.h"
#include "core/ui/CutTexts.h"

#include <QComboBox>

NameListModel::NameListModel(int nameRole, QObject* parent) : QAbstractListModel(parent), m_nameRole(nameRole) {}

// A model of this kind already on the box is reused, so calling this again keeps the rows it
// holds.
NameListModel* NameListModel::of(QComboBox* box, int nameRole)
{
    if (auto* model = dynamic_cast<NameListModel*>(box->model()))
        return model;
    auto* model = new NameListModel(nameRole, box);
    box->setModel(model); // the box's own model goes with it
    CutTextsInMiddle(box);
    return model;
}

// The view is reset and any plain entries are dropped: the packed rows become the model's only
// form again.
void NameListModel::setRows(TextRows names, TextRows callNames)
{
    beginResetModel();
    m_names = std::move(names);
    m_callNames = std::move(callNames);
    m_entries.clear();
    m_plain = false;
    endResetModel();
}

QString NameListModel::text(int row) const
{
    if (m_plain)
        return m_entries.at(row).text;
    // In packed form the text is built from the stored bytes on each call, with the call name when
    // call names were given.
    return m_callNames.isEmpty() ? NameEntryText(m_names.bytes(row))
                                 : NameEntryText(m_names.bytes(row), m_callNames.bytes(row));
}

QString NameListModel::storedName(int row) const
{
    if (m_plain) {
        const Entry& e = m_entries.at(row);
        // A plain entry without a name-role value takes its text as its stored name.
        return e.name.isValid() ? e.name.toString() : e.text;
    }
    return m_names.text(row);
}

int NameListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_plain ? int(m_entries.size()) : m_names.size();
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row());
    if (role == m_nameRole) {
        if (m_plain)
            return m_entries.at(index.row()).name;
        // Only where the text is not the stored name, as a list item would carry it.
        const QByteArrayView stored = m_names.bytes(index.row());
        // Without call names, a name holding no '$' shows exactly as stored, so the role stays
        // empty; with call names every row reports its name.
        if (m_callNames.isEmpty() && !stored.contains('$'))
            return {};
        return m_names.text(index.row());
    }
    return {};
}

bool NameListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    // Every write makes the rows plain first, so the new value lives in m_entries; this happens
    // even for a role that then returns false.
    makePlain();
    Entry& e = m_entries[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        e.text = value.toString();
    else if (role == m_nameRole)
        e.name = value;
    else
        return false;
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool NameListModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // row may equal rowCount, which appends; the new entries have empty text and no name.
    if (parent.isValid() || row < 0 || row > rowCount() || count <= 0)
        return false;
    makePlain();
    beginInsertRows({}, row, row + count - 1);
    m_entries.insert(row, count, Entry{});
    endInsertRows();
    return true;
}

bool NameListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // Removing every row needs no conversion: the model goes back to an empty packed form rather
    // than becoming plain.
    if (row == 0 && count == rowCount()) {
        m_names.clear();
        m_callNames.clear();
        m_entries.clear();
        m_plain = false;
    } else {
        makePlain();
        m_entries.remove(row, count);
    }
    endRemoveRows();
    return true;
}

QModelIndexList NameListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                     Qt::MatchFlags flags) const
{
    // MatchExactly compares the values themselves, so letter case counts with or without the flag.
    const Qt::MatchFlags kind = flags & ~Qt::MatchWrap;
    // Only these flag sets mean exact, case-sensitive equality of the whole text; MatchFixedString
    // alone ignores case and goes to the base search.
    const bool exactText = kind == Qt::MatchExactly || kind == Qt::MatchCaseSensitive ||
                           kind == (Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // The fast path needs packed rows without call names (a text with a call name is not the
    // stored name) and a search from row 0; every other search goes through the base search, which
    // reads data for each row.
    if (m_plain || !m_callNames.isEmpty() || !exactText || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        start.row() != 0)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const QString wanted = value.toString();
    const QByteArray bytes = wanted.toUtf8();
    QModelIndexList found;
    // A negative hits means no limit; hits 1 stops at the first equal row.
    for (int row = 0; row < m_names.size() && (hits < 0 || found.size() < hits); ++row) {
        const QByteArrayView stored = m_names.bytes(row);
        // A text equals its stored name but where "$" stands for an apostrophe.
        const bool same = stored.contains('$') ? DecodeQuote(QString::fromUtf8(stored)) == wanted : stored == bytes;
        if (same)
            found << index(row);
    }
    return found;
}

void NameListModel::makePlain()
{
    if (m_plain)
        return;
    QList<Entry> entries;
    entries.reserve(m_names.size());
    for (int row = 0; row < m_names.size(); ++row)
        entries.append({text(row), data(index(row), m_nameRole)});
    m_entries = std::move(entries);
    m_names.clear();
    m_callNames.clear();
    m_plain = true;
}
