#include "core/ui/SearchLists.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Search.h"
#include "core/User.h"
#include "core/Lists.h"
#include "core/ui/ListFill.h"
#include "core/ui/NameListModel.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>

namespace {

// Adding to an empty box makes the first entry current, which would replace what the box shows:
// entries are added silently and the box keeps its text.
void addKeepingText(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    const bool wasEmpty = box->count() == 0;
    const QSignalBlocker block(box);
    box->addItems(items);
    if (box->isEditable())
        box->setEditText(text);
    else if (wasEmpty)
        box->setCurrentIndex(-1);
}

// A list that found rows shows the desktop's colours for lists; one that found none the colours
// of a button face, so that an empty result stands out.
void setBackground(QWidget* w, bool found)
{
    const QPalette desktop = QApplication::palette();
    QPalette pal = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, desktop.color(group, found ? QPalette::Base : QPalette::Button));
        pal.setColor(group, QPalette::Text, desktop.color(group, found ? QPalette::Text : QPalette::ButtonText));
    }
    w->setPalette(pal);
}

// Inserts entries at row in one step.
void insertEntries(QListWidget* list, int row, const QList<SearchEntry>& entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    for (const SearchEntry& entry : entries)
        texts.append(entry.text);
    list->insertItems(row, texts);
    for (int i = 0; i < entries.size(); ++i) {
        const SearchEntry& entry = entries.at(i);
        if (entry.text != entry.name)
            list->item(row + i)->setData(kAnimalNameRole, entry.name);
    }
}

// What a result list holds: the search it was filled with, the data file's change count then, and
// whether anything but an edit's refresh changed it since. Kept as a child of the list.
class ListState : public QObject {
public:
    explicit ListState(QListWidget* list) : QObject(list)
    {
        setObjectName(QStringLiteral("searchListState"));
        QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { changedFromOutside(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { changedFromOutside(); });
        connect(model, &QAbstractItemModel::rowsMoved, this, [this] { changedFromOutside(); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { changedFromOutside(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { changedFromOutside(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { changedFromOutside(); });
    }
    ~ListState() override { qDeleteAll(spare); }

    static ListState* of(QListWidget* list)
    {
        auto* state = list->findChild<ListState*>(QStringLiteral("searchListState"), Qt::FindDirectChildrenOnly);
        return state ? state : new ListState(list);
    }

    SearchCriteria criteria;
    qint64 changes = -1;
    QDate day;
    bool intact = false;
    int ownChanges = 0; // > 0 while this code changes the list
    bool firstPut = false;       // the editor's closing put an entry first
    QStringList removedNames;    // and removed the entries of these stored names
    bool onlyRows = false;       // every entry is still as the last fill made it
    std::vector<QListWidgetItem*> spare; // entries a shorter list left over, kept for a longer one

    struct Own {
        explicit Own(ListState* s) : state(s) { ++state->ownChanges; }
        ~Own() { --state->ownChanges; }
        ListState* state;
    };

    void filled(const SearchCriteria& c)
    {
        criteria = c;
        changes = DataChangeCount();
        day = app().clock().today();
        intact = true;
        firstPut = false;
        removedNames.clear();
    }

private:
    void changedFromOutside()
    {
        onlyRows = false;
        if (ownChanges == 0)
            intact = false;
    }
};

// An entry of a result list over the rows as read: its text is made when it is shown, and it
// stores nothing of its own until something sets a text or a value on it, which then counts.
class RowItem : public QListWidgetItem {
public:
    RowItem(std::shared_ptr<const SearchRows> rows, int row) : m_rows(std::move(rows)), m_row(row) {}

    // An entry that holds nothing of its own can stand for another row.
    void standFor(std::shared_ptr<const SearchRows> rows, int row)
    {
        m_rows = std::move(rows);
        m_row = row;
    }

    QVariant data(int role) const override
    {
        QVariant own = QListWidgetItem::data(role);
        if (own.isValid())
            return own;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return text();
        if (role == kAnimalNameRole) {
            // Only where the text is not the stored name, as the entries always carried it.
            if (!m_rows->callNameEntries && !m_rows->names.bytes(m_row).contains('$'))
                return own;
            const QString name = m_rows->names.text(m_row);
            return name == text() ? own : QVariant(name);
        }
        return own;
    }
    QListWidgetItem* clone() const override { return new RowItem(*this); }

private:
    QString text() const
    {
        const QVariant own = QListWidgetItem::data(Qt::DisplayRole);
        if (own.isValid())
            return own.toString();
        return m_rows->callNameEntries ? NameEntryText(m_rows->names.bytes(m_row), m_rows->callNames.bytes(m_row))
                                       : NameEntryText(m_rows->names.bytes(m_row));
    }

    std::shared_ptr<const SearchRows> m_rows;
    int m_row;
};

// The entries of the last fill, and those a shorter list left over, are reused for the new rows
// while nothing changed them since: making and deleting an entry per row is most of the cost of a
// long list.
void fillList(QListWidget* list, SearchRows rows, const SearchCriteria& criteria)
{
    ListState* state = ListState::of(list);
    const ListState::Own own(state);
    list->setUpdatesEnabled(false);
    const auto shared = std::make_shared<const SearchRows>(std::move(rows));
    const int wanted = shared->names.size();
    if (!state->onlyRows) {
        list->clear();
    } else {
        // As a new list: nothing selected, the first entries in view.
        list->selectionModel()->clear();
    }
    // Quietly: each entry would otherwise tell the view of its own row. Whoever watches the list
    // (its view first) learns of the new rows as one reset.
    QAbstractItemModel* model = list->model();
    QMetaObject::invokeMethod(model, "modelAboutToBeReset", Qt::DirectConnection);
    {
        const QSignalBlocker quiet(model);
        while (list->count() > wanted)
            state->spare.push_back(list->takeItem(list->count() - 1));
        const int kept = list->count();
        for (int i = 0; i < kept; ++i)
            static_cast<RowItem*>(list->item(i))->standFor(shared, i);
        for (int i = kept; i < wanted; ++i) {
            if (state->spare.empty()) {
                list->addItem(new RowItem(shared, i));
                continue;
            }
            auto* item = static_cast<RowItem*>(state->spare.back());
            state->spare.pop_back();
            item->standFor(shared, i);
            list->addItem(item);
        }
    }
    QMetaObject::invokeMethod(model, "modelReset", Qt::DirectConnection);
    list->scrollToTop();
    list->setUpdatesEnabled(true);
    state->filled(criteria);
    state->onlyRows = true;
}

// The first row at or after which the entries' stored names are not before name.
int lowerBound(const QListWidget* list, const QString& name)
{
    int low = 0;
    int high = list->count();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareNames(AnimalNameOf(list->item(mid)), name) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// A model over the rows as read: a name box of the whole herd makes no item per entry.
void fillCombo(QComboBox* box, SearchRows rows)
{
    NameListModel::of(box, kAnimalNameRole)->setRows(std::move(rows.names), std::move(rows.callNames));
    box->setCurrentIndex(-1);
}

} // namespace

void FillSearchList(QWidget* form, const QString& field1, const QString& value1, const QString& field2,
                    const QString& value2, bool currentOnly, bool contains)
{
    FillSearchList(form, SearchCriteria{field1, value1, field2, value2, currentOnly, contains});
}

bool FillSearchList(QWidget* form, const SearchCriteria& criteria)
{
    // Held weakly: the window goes on with its events while a long list is read.
    const QPointer<QWidget> target = form ? form->findChild<QWidget*>(QStringLiteral("searchList")) : nullptr;
    std::optional<SearchRows> rows = RunSearchRows(criteria);
    if (!rows || !target)
        return false;
    const bool anyRows = rows->anyRows;
    if (auto* list = qobject_cast<QListWidget*>(target))
        fillList(list, std::move(*rows), criteria);
    else if (auto* box = qobject_cast<QComboBox*>(target))
        fillCombo(box, std::move(*rows));
    else
        return false;
    setBackground(target, anyRows);
    return true;
}

bool RefreshSearchEntries(QListWidget* list, const SearchCriteria& criteria, const QList<AnimalEdit>& edits)
{
    if (!list)
        return false;
    ListState* state = ListState::of(list);
    if (!state->intact || !(state->criteria == criteria) || state->day != app().clock().today())
        return false;
    QStringList names = state->removedNames;
    qint64 editChanges = 0;
    bool renamed = false;
    for (const AnimalEdit& edit : edits) {
        if (edit.changesBefore < state->changes)
            continue; // the list was filled after it
        editChanges += edit.changesAfter - edit.changesBefore;
        names += edit.names;
        renamed = renamed || edit.parentsChanged;
    }
    try {
        // Any change that is not one of the edits, or a rename that a parent search would see,
        // needs the whole search.
        if (DataChangeCount() - state->changes != editChanges || (renamed && SearchReadsParents(criteria)))
            return false;
        // Read first, so that a failure leaves the list as it was.
        QList<QList<SearchEntry>> groups;
        QStringList keys;
        for (const QString& name : std::as_const(names)) {
            if (name.isEmpty() || std::any_of(keys.cbegin(), keys.cend(),
                                              [&](const QString& k) { return CompareNames(k, name) == 0; }))
                continue;
            keys << name;
            groups << SearchEntriesNamed(criteria, name);
        }
        const ListState::Own own(state);
        list->setUpdatesEnabled(false);
        if (state->firstPut && list->count() > 0)
            delete list->takeItem(0);
        for (int k = 0; k < keys.size(); ++k) {
            int row = lowerBound(list, keys[k]);
            while (row < list->count() && CompareNames(AnimalNameOf(list->item(row)), keys[k]) == 0)
                delete list->takeItem(row);
            insertEntries(list, row, groups[k]);
        }
        list->setUpdatesEnabled(true);
        setBackground(list, list->count() > 0 || SearchSelectsAnyRow(criteria));
        SetSearchResultRows(criteria);
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Search Error ")));
        return false;
    }
    state->changes = DataChangeCount();
    state->firstPut = false;
    state->removedNames.clear();
    return true;
}

void RemoveSearchEntries(QListWidget* list, const QString& text)
{
    ListState* state = ListState::of(list);
    const ListState::Own own(state);
    for (int row = list->count() - 1; row >= 0; --row) {
        if (list->item(row)->text() != text)
            continue;
        state->removedNames << AnimalNameOf(list->item(row));
        delete list->takeItem(row);
    }
}

void PutSearchEntryFirst(QListWidget* list, const QString& text)
{
    ListState* state = ListState::of(list);
    {
        const ListState::Own own(state);
        const QSignalBlocker block(list);
        list->insertItem(0, text);
        list->setCurrentRow(0);
    }
    // A second entry put first would leave the first one where the search never put it.
    if (state->firstPut)
        state->intact = false;
    state->firstPut = true;
}

int FindSearchEntry(const QListWidget* list, const QString& storedName)
{
    if (list->count() > 0 && AnimalNameOf(list->item(0)) == storedName)
        return 0;
    for (int row = lowerBound(list, storedName); row < list->count(); ++row) {
        const QString name = AnimalNameOf(list->item(row));
        if (name == storedName)
            return row;
        if (CompareNames(name, storedName) != 0)
            break;
    }
    for (int row = 0; row < list->count(); ++row) { // not in name order
        if (AnimalNameOf(list->item(row)) == storedName)
            return row;
    }
    return -1;
}

QString AnimalNameOf(const QListWidgetItem* item)
{
    if (!item)
        return {};
    const QVariant name = item->data(kAnimalNameRole);
    return name.isValid() ? name.toString() : item->text();
}

QString SelectedAnimalName(const QComboBox* box)
{
    const int i = box->currentIndex();
    if (i >= 0 && box->itemText(i) == box->currentText()) {
        const QVariant name = box->itemData(i, kAnimalNameRole);
        if (name.isValid())
            return name.toString();
    }
    return box->currentText();
}

void FillSearchFieldCombos(QComboBox* fieldBox)
{
    addKeepingText(fieldBox, SearchFieldCaptions(fieldBox->objectName() != QLatin1String("cboSearch2")));
}

void FillSearchValueCombo(QComboBox* valueBox, const QComboBox* fieldBox, bool currentOnly, QListWidget* resultList,
                          QComboBox* firstValueBox)
{
    const QString text = valueBox->currentText();
    {
        const QSignalBlocker block(valueBox);
        valueBox->clear();
    }
    const ValueSource source = ValueSourceForField(fieldBox->currentText());
    switch (source.kind) {
    case ValueSource::Kind::Status:
        FillCategoryCombo(firstValueBox);
        break;
    case ValueSource::Kind::Title:
        FillTitleCombo(resultList, firstValueBox);
        break;
    case ValueSource::Kind::Column:
        addKeepingText(valueBox, DistinctColumnValues(QStringLiteral("tree"), source.column, currentOnly));
        break;
    case ValueSource::Kind::None:
        break;
    }
    // Dropping the list down is no choice: the box still shows what it showed.
    const QSignalBlocker block(valueBox);
    valueBox->setEditText(text);
}

void FillCategoryCombo(QComboBox* valueBox)
{
    addKeepingText(valueBox, StatusWords());
}

void FillTitleCombo(QListWidget* list, QComboBox* valueBox)
{
    list->clear();
    LoadTitleList(app().currentUser ? app().currentUser->Prefix : QString());
    addKeepingText(valueBox, app().titleList);
}

