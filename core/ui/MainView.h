#pragma once

#include <QList>
#include <QString>
#include <functional>

class QListWidget;
class QWidget;
struct AnimalEdit;

// What pages and editors ask of the main window. The main window implements it and registers
// itself, so nothing below mainwindow/ includes the window; a tab is shown through AppEvents.
class MainView {
public:
    // The window when it is loaded, else null.
    static MainView* loaded();
    // The window, loaded first when it is not.
    static MainView* instance();
    // The loaded window when widget stands in it, else null (a page built alone has none).
    static MainView* of(const QWidget* widget);
    // Called once by the main window's side.
    struct Access {
        std::function<MainView*()> loaded;
        std::function<MainView*()> instance;
        std::function<MainView*(const QWidget*)> of;
    };
    static void setAccess(Access access);

    // The window itself: a parent for dialogs, its size for the hover card, its "searchList" for
    // FillSearchList.
    virtual QWidget* window() = 0;

    // The current animal: the name the result list shows selected, and showing that animal again
    // on the page shown (as clicking its entry does) or showing another one.
    virtual QString searchListText() = 0;
    virtual void showCurrentAnimal() = 0;
    virtual void showAnimal(const QString& name) = 0;
    virtual QString selectedTabKey() = 0;

    // The search: its result list, a new search from the start, a search for every record, and
    // the list brought up to date after an editor's changes.
    virtual QListWidget* resultList() = 0;
    virtual void resetSearch() = 0;
    virtual void searchAllRecords() = 0;
    virtual void refreshAfterEdit(const QList<AnimalEdit>& edits) = 0;

    // The window's commands that other windows offer too, run as its menu runs them.
    enum class Command { AddRecord, AddSimilar, EditRecord, AddMating, AddContact, PrintCertificate };
    virtual void run(Command command) = 0;

    // Its pages: the width of the page area, the weights list of the Health page read again, and
    // the Breeding page's search set to matings by name.
    virtual int pageWidth() = 0;
    virtual void reloadWeights() = 0;
    virtual void listMatingsByName() = 0;

protected:
    ~MainView() = default;
};
