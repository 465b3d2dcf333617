#include "records/ui/JournalPage.h"

JournalPage::JournalPage(QWidget* parent) : TreePage(QStringLiteral("fmeJournal"), Background::Window, parent)
{
    lstJournal = NewListView(this, QStringLiteral("lstJournal"));
    txtJournal = new QPlainTextEdit(this);
    txtJournal->setReadOnly(true);
    PlaceControl(txtJournal, QStringLiteral("txtJournal"));
}

void JournalPage::loadJournal() {}
