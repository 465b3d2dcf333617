#pragma once

#include "core/ui/Form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

// "Add Notes / Awards": edits the notes and awards of the animal current when the window loads;
// it keeps writing to that animal whatever is selected later.
class frmAddNotes : public Form<QWidget, frmAddNotes> {
    Q_OBJECT
public:
    frmAddNotes();

    QLabel* lblAddNotesDirections;
    QPlainTextEdit* txtNotes;
    QPushButton* cmdSaveNotes;

    void cmdSaveNotes_Click();

    qint64 animalId() const { return m_animalId; }

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    // Coming back to the window shows the animal under its present name.
    void changeEvent(QEvent* event) override;

private:
    void showName();

    qint64 m_animalId = 0;
    QString m_animalName;
    QString m_shownNotes; // as loaded: Save leaves the stored notes alone unless they were edited
};

// The notes editor, shown modeless (the Individual page's button and the result list's pop-up).
void ShowNotesEditor();
