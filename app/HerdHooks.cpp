/*
 * Fills three of the main window's command hooks: adding a contact or an expense goes to the main
 * window's pages, and the show editor is brought to the front.
 */
#include "app/HerdHooks.h"

#include "core/ui/MainCommandHooks.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/frmAddShow.h"
#include "mainwindow/ui/frmTree.h"

void InstallHerdHooks()
{
    MainCommandHooks& commands = mainCommandHooks();
    commands.addContact = [] { frmTree::instance()->fmeContacts->cmdAddContact_Click(); };
    commands.addExpense = [] { frmTree::instance()->fmeExpenditure->CmdAddExpense_Click(); };
    commands.showShowEditor = [] {
        // A false from closeToReopen leaves the editor unshown.
        if (!frmAddShow::closeToReopen())
            return;
        frmAddShow* editor = frmAddShow::instance();
        ShowInFront(editor);
    };
}
