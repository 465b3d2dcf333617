#pragma once

#include <QList>
#include <QString>
#include <Qt>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QWidget;
struct AnimalEdit;
struct SearchCriteria;

// An entry of a result list whose text is not the animal's name as stored carries that name under
// this role; selecting the entry shows that animal, whatever the entry's text (a call-name entry
// reads "call name    [name]", a stored "$" reads "'").
constexpr int kAnimalNameRole = Qt::UserRole;

// Runs the search and fills the window's "searchList" (the main window's result list or an editor's
// name box): one entry per animal, white when the search selected rows, the button face otherwise.
// A failed search (logged) leaves the list and its colour as they were, and gives false.
void FillSearchList(QWidget* form, const QString& field1, const QString& value1, const QString& field2,
                    const QString& value2, bool currentOnly, bool contains);
bool FillSearchList(QWidget* form, const SearchCriteria& criteria);

// After an edit: brings a result list that FillSearchList filled with criteria, and that nothing
// but edits changed since, up to date entry by entry: the entries of the names the edits touched
// are read again, in their places. The list then holds what the whole search would give, and the
// shared search result points at the search's rows. False, with the list untouched, when that
// cannot be known (another search, other changes to the list or the data file, a parent search
// after a rename): the caller then runs the whole search.
bool RefreshSearchEntries(QListWidget* list, const SearchCriteria& criteria, const QList<AnimalEdit>& edits);
// Removes every entry whose text is exactly text, and puts an entry text first, selected (no
// signal): the animal editor's closing. A later RefreshSearchEntries undoes both.
void RemoveSearchEntries(QListWidget* list, const QString& text);
void PutSearchEntryFirst(QListWidget* list, const QString& text);

// The animal an entry stands for: its stored name, or its text for an entry added without one.
QString AnimalNameOf(const QListWidgetItem* item);
// The first entry of a result list whose stored name is exactly storedName, -1 when none is: found
// by halving in a list in name order (an entry put first aside), else looked for one by one.
int FindSearchEntry(const QListWidget* list, const QString& storedName);
// The same for a name box: the chosen entry's stored name, or the text typed into the box.
QString SelectedAnimalName(const QComboBox* box);

// Adds the field captions a search can use to a field box, without clearing it; the second field
// box ("cboSearch2") gets no "Status".
void FillSearchFieldCombos(QComboBox* fieldBox);
// Fills a value box's list for the field its field box shows; the box keeps its text. The status
// words and the titles go to the main window's first value box, the titles after its result list
// (resultList) was emptied.
void FillSearchValueCombo(QComboBox* valueBox, const QComboBox* fieldBox, bool currentOnly, QListWidget* resultList,
                          QComboBox* firstValueBox);
// Adds the status words to the main window's first value box, without clearing it.
void FillCategoryCombo(QComboBox* valueBox);
// Empties the main window's result list and adds the user's titles to its first value box.
void FillTitleCombo(QListWidget* list, QComboBox* valueBox);
