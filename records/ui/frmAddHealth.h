#pragma once

#include "core/ui/Form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

// "Health Notes": edits the health notes of the animal current when the window loads, starting
// from its stored notes; it keeps writing to that animal whatever is selected later.
class frmAddHealth : public Form<QWidget, frmAddHealth> {
    Q_OBJECT
public:
    frmAddHealth();

    QLabel* lblAddHealthDirections;
    QPlainTextEdit* txtHealth;
    QPushButton* cmdSave;

    void cmdSave_Click();

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    // Coming back to the window shows the animal under its present name.
    void changeEvent(QEvent* event) override;

private:
    void showName();

    qint64 m_animalId = 0;
    QString m_animalName;
    QString m_shownHealth; // as loaded: Save leaves the stored notes alone unless they were edited
};

// The health notes editor, shown modeless (the Health page's button and box, the result list's pop-up).
void ShowHealthEditor();
