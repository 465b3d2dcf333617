// The main window's side of MainView: pages and editors reach frmTree through it.

#include "breeding/ui/BreedingPage.h"
#include "core/Search.h"
#include "core/ui/MainView.h"
#include "core/ui/SearchLists.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/HealthPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

// Points at the one main window there is (a window being built is not loaded yet).
class frmTreeView final : public MainView {
public:
    // The window every call is forwarded to; viewOf sets it before handing the view out.
    frmTree* main = nullptr;

    QWidget* window() override { return w(); }
    QString searchListText() override { return w()->searchListText(); }
    void showCurrentAnimal() override { w()->searchList_Click(); }
    void showAnimal(const QString& name) override { w()->RunTabProcess(name); }
    QString selectedTabKey() override { return w()->selectedTabKey(); }
    QListWidget* resultList() override { return w()->searchList; }
    void resetSearch() override { w()->cmdReset_Click(); }
    void searchAllRecords() override { w()->SearchAllRecords(); }
    void refreshAfterEdit(const QList<AnimalEdit>& edits) override { w()->RefreshAfterEdit(edits); }
    // Each Command goes to the main window's matching menu handler; a value with no case here does
    // nothing.
    void run(Command command) override
    {
        switch (command) {
        case Command::AddRecord:
            w()->mnuAdd_Click();
            break;
        case Command::AddSimilar:
            w()->mnuSimilar_Click();
            break;
        case Command::EditRecord:
            w()->mnuEdit_Click();
            break;
        case Command::AddMating:
            w()->mnuBreeding_Click();
            break;
        case Command::AddContact:
            w()->mnuContact_Click();
            break;
        case Command::PrintCertificate:
            w()->mnuCertificate_Click();
            break;
        }
    }
    int pageWidth() override { return w()->fmeMainInfo->width(); }
    void reloadWeights() override { w()->fmeHealth->LoadWeights(); }
    void listMatingsByName() override { w()->fmeBreeding->optSearch[1]->setChecked(true); }

private:
    frmTree* w() const { return main; }
};

// There is one static view that is retargeted on every call, so every non-null result is the same
// object and follows the window passed last. No window gives nullptr.
MainView* viewOf(frmTree* window)
{
    if (!window)
        return nullptr;
    static frmTreeView v;
    v.main = window;
    return &v;
}

// Runs during static initialization and gives MainView three ways to reach the window: the loaded
// one, the instance, and the top-level window of a widget. The last gives nullptr when that window
// is not a frmTree, because qobject_cast then returns null.
const bool registered = [] {
    MainView::setAccess({
        [] { return viewOf(frmTree::loaded()); },
        [] { return viewOf(frmTree::instance()); },
        [](const QWidget* widget) { return viewOf(qobject_cast<frmTree*>(widget->window())); },
    });
    return true;
}();

} // namespace
