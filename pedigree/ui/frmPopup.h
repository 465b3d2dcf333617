#pragma once

#include "core/ui/Form.h"
#include "pedigree/PopupCard.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

// The hover card: one animal at a glance (its pedigree picture, its name with titles in bold and
// its details) in a small frameless window beside the pointer. It holds a record of its own, kept
// for the whole run, and never touches currentAnimal. The card is laid out from that record when it
// loads, so a record set while it is open shows at its next opening.
class frmPopup : public Form<QWidget, frmPopup> {
    Q_OBJECT
public:
    frmPopup();

    // The card's record, emptied and loaded by name (as stored). Changes nothing on the card.
    static void SetPopupAnimal(const QString& name);

    QFrame* popBorder;
    QLabel* imgPopup;
    QLabel* lblNotesBold;
    QLabel* lblNotes;

    // The card's geometry in twips, from its last layout.
    const PopupCardLayout& cardLayout() const { return m_layout; }

protected:
    void load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void imgPopup_MouseMove();

    PopupCardLayout m_layout;
};
