#pragma once

#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

// The journal editor: adds one entry for an animal, or changes or deletes one. The mode is taken
// from editMode when the window loads; the animal is the one current at that moment, and the
// editor keeps writing to it whatever is selected later.
class frmAddJournal : public Form<QWidget, frmAddJournal> {
    Q_OBJECT
public:
    frmAddJournal();

    QLabel* lblAddJournalDirections;
    QLabel* Label6;
    QLineEdit* txtJournalDate;
    QLabel* Label1;
    QPlainTextEdit* txtJournal;
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QLineEdit* txtJournalID; // never shown

    bool Validate();
    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    // Coming back to the window shows the animal under its present name.
    void changeEvent(QEvent* event) override;

private:
    // Runs a write; a refusal is reported and leaves the editor open. True when written.
    bool write(const char* context, const std::function<void()>& statement);
    void finish();
    // The animal's present name; false, after saying so, when it was deleted meanwhile.
    bool takePresentName();
    void showName();

    qint64 m_animalId = 0;
    QString m_animalName;
    bool m_editing = false;
};

// True when there is an animal to write an entry for; otherwise says that one must be chosen.
bool JournalAnimalChosen();

// The Journal page's add button and the result list's pop-up entry: the editor, shown modeless.
// Without a chosen animal it says so and opens nothing.
void ShowJournalEditor();
