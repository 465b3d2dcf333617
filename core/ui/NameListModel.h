#pragma once

#include "core/NameRows.h"

#include <QAbstractListModel>
#include <QList>

class QComboBox;

// A long list of animals for a list box or a drop-down: the names are kept as read, and an entry's
// text (apostrophes shown again, or "call name    [name]") is made only when the entry is shown.
// Role nameRole gives the stored name where it differs from the text. Edits through the view's
// own interface (a combo box's addItem, insertItem, setItemData) first turn the rows into a plain
// list, so they behave as with any item model.
class NameListModel : public QAbstractListModel {
public:
    explicit NameListModel(int nameRole, QObject* parent = nullptr);

    // The rows: stored names, and the call names when each entry reads "call name    [name]".
    void setRows(TextRows names, TextRows callNames = {});
    // The model of box, put in place of its own item model when it has none of this kind yet.
    static NameListModel* of(QComboBox* box, int nameRole);

    QString text(int row) const;
    QString storedName(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    // An exact, letter-case-sensitive search of the texts reads the rows without making a text of each.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    struct Entry {
        QString text;
        QVariant name;
    };
    void makePlain();

    int m_nameRole;
    TextRows m_names;
    TextRows m_callNames;
    bool m_plain = false;
    QList<Entry> m_entries; // when plain
};
