/*
 * Fills the search pane's lists and boxes. A search built from criteria is run and its entries are
 * written into the form's child named "searchList", whether that is a list or a combo box. Each
 * entry's animal name is stored beside its shown text under kAnimalNameRole, and AnimalNameOf and
 * SelectedAnimalName read it back. The field and value boxes are filled with signals blocked, so
 * filling never counts as a user's choice. The Status and Title fields fill the tree window's
 * cboBreed.
 */
#include "mainwindow/ui/SearchLists.h"

#include "core/AppState.h"
#include "core/User.h"
#include "core/Lists.h"
#include "core/ui/ListFill.h"
#include "mainwindow/Search.h"
#include "mainwindow/ui/frmTree.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// Adding to an empty box makes the first entry current, which would replace what the box shows:
// entries are added silently and the box keeps its text.
void addKeepingText(QComboBox* box, const QStringList& items)
{
    // The shown text is taken before adding, because adding to an empty box would make its first
    // entry current.
    const QString text = box->currentText();
    const bool wasEmpty = box->count() == 0;
    const QSignalBlocker block(box);
    box->addItems(items);
    // An editable box gets its text back. A fixed box that was empty shows no entry, and one that
    // had entries keeps its current one.
    if (box->isEditable())
        box->setEditText(text);
    else if (wasEmpty)
        box->setCurrentIndex(-1);
}

void setBackground(QWidget* w, bool found)
{
    QPalette pal = w->palette();
    // White when the search found rows, the button colour when it found none, so an empty result
    // looks greyed.
    pal.setColor(QPalette::Base, found ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    w->setPalette(pal);
}

void fillList(QListWidget* list, const SearchResult& result)
{
    // Updates are off while a long result is added, so the list repaints once at the end.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const SearchEntry& entry : result.entries) {
        auto* item = new QListWidgetItem(entry.text);
        item->setData(kAnimalNameRole, entry.name);
        list->addItem(item);
    }
    list->setUpdatesEnabled(true);
}

void fillCombo(QComboBox* box, const SearchResult& result)
{
    box->clear();
    for (const SearchEntry& entry : result.entries)
        box->addItem(entry.text, entry.name);
    // After filling, no entry is chosen.
    box->setCurrentIndex(-1);
}

} // namespace

void FillSearchList(QWidget* form, const QString& field1, const QString& value1, const QString& field2,
                    const QString& value2, bool currentOnly, bool contains)
{
    FillSearchList(form, SearchCriteria{field1, value1, field2, value2, currentOnly, contains});
}

void FillSearchList(QWidget* form, const SearchCriteria& criteria)
{
    QWidget* target = form ? form->findChild<QWidget*>(QStringLiteral("searchList")) : nullptr;
    const std::optional<SearchResult> result = RunSearch(criteria);
    // With no result, or no such child, the list and its background stay as they were.
    if (!result || !target)
        return;
    if (auto* list = qobject_cast<QListWidget*>(target))
        fillList(list, *result);
    else if (auto* box = qobject_cast<QComboBox*>(target))
        fillCombo(box, *result);
    else
        return;
    setBackground(target, result->anyRows);
}

QString AnimalNameOf(const QListWidgetItem* item)
{
    if (!item)
        return {};
    const QVariant name = item->data(kAnimalNameRole);
    // An item without a stored name falls back to its shown text.
    return name.isValid() ? name.toString() : item->text();
}

QString SelectedAnimalName(const QComboBox* box)
{
    const int i = box->currentIndex();
    // Text typed over the current entry wins. For example, entry 2 reads "Bella" but the box shows
    // "Bell": "Bell" is returned, not the stored name.
    if (i >= 0 && box->itemText(i) == box->currentText()) {
        const QVariant name = box->itemData(i, kAnimalNameRole);
        if (name.isValid())
            return name.toString();
    }
    return box->currentText();
}

void FillSearchFieldCombos(QComboBox* fieldBox)
{
    // Only the box named "cboSearch2" asks for captions with false.
    addKeepingText(fieldBox, SearchFieldCaptions(fieldBox->objectName() != QLatin1String("cboSearch2")));
}

void FillSearchValueCombo(QComboBox* valueBox, const QComboBox* fieldBox, bool currentOnly)
{
    const QString text = valueBox->currentText();
    {
        // The clear is silent, and the saved text is written back at the end.
        const QSignalBlocker block(valueBox);
        valueBox->clear();
    }
    const ValueSource source = ValueSourceForField(fieldBox->currentText());
    switch (source.kind) {
    case ValueSource::Kind::Status:
        FillCategoryCombo();
        break;
    case ValueSource::Kind::Title:
        FillTitleCombo();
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

void FillCategoryCombo()
{
    addKeepingText(frmTree::instance()->cboBreed, StatusWords());
}

void FillTitleCombo()
{
    frmTree* w = frmTree::instance();
    w->searchList->clear();
    // With no current user, the titles load for an empty prefix.
    LoadTitleList(app().currentUser ? app().currentUser->Prefix : QString());
    addKeepingText(w->cboBreed, app().titleList);
}

