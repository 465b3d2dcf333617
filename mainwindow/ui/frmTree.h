#pragma once

#include <functional>

#include "core/ui/Form.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/SearchPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVector>

class QAction;
class QMenu;
class QToolBar;
class TreePage;
class IndividualPage;
class JournalPage;
class HealthPage;
class FamilyTreePage;
class DescendantsPage;
class BreedingPage;
class BirthsPage;
class SoldStockPage;
class ShowsPage;
class ContactsPage;
class FinancePage;
class RemindersPage;
class HomePage;
struct AnimalEdit;
struct SearchCriteria;

// The main window: the tab strip, the twelve pages and the home page laid over one area, and the
// search pane at the right edge. The selected entry of the result list is the animal shown.
class frmTree : public Form<QMainWindow, frmTree> {
    Q_OBJECT
public:
    static constexpr bool kStandsAlone = true; // the other windows stand above it
    frmTree();
    // How many main windows have loaded in this run: one per opened data file, never more.
    static int loadsThisRun() { return s_loads; }

    QTabBar* TabStrip1; // tab data: the page key

    IndividualPage* fmeIndividual;
    JournalPage* fmeJournal;
    HealthPage* fmeHealth;
    FamilyTreePage* fmeTree;
    DescendantsPage* fmeDescendants;
    BreedingPage* fmeBreeding;
    BirthsPage* fmeLitters;
    SoldStockPage* fmeSoldStock;
    ShowsPage* fmeShows;
    ContactsPage* fmeContacts;
    FinancePage* fmeExpenditure;
    RemindersPage* fmeReminders;
    HomePage* fmeMainInfo;

    // The search pane.
    QFrame* fmeSearch;
    QFrame* shpSearchTitle;
    QLabel* lblSearch;       // "Search" or "Recent": the pane's mode
    QLabel* lblRecent;
    QLabel* cmdSearchBtn;    // the strip at the pane's left edge
    QPushButton* cmdSearchButton;
    QLabel* imgPin;
    QLabel* lblFind;
    QLabel* lblIs;
    QLabel* lblAnd;
    QComboBox* cboSearch;    // criterion 1: the field
    QComboBox* cboBreed;     // criterion 1: a status word or a value of the field
    QComboBox* cboSearch2;   // criterion 2: the field
    QComboBox* cboBreed2;    // criterion 2: the value
    QVector<QRadioButton*> optContains; // 0 "is" (exact), 1 "contains (enter text)"
    QLabel* lblFilterTitle;
    QCheckBox* optCurrentStock; // checked: list only current stock
    QLabel* lblFilter;
    QToolButton* cmdFix;
    QToolButton* cmdPrintList;
    QToolButton* cmdReset;
    QLabel* lblResultsFound;
    QListWidget* searchList; // the result list; its selected entry is the animal shown
    QLabel* lblSubjectAnimal; // the summary line of the last search, in the window's header
    QListWidget* lstRecent;
    QLabel* imgPinned;       // hidden holders of the pin's two pictures
    QLabel* imgUnpinned;
    bool searchPinned = false;

    // The pane's movement, the letter index, the recent names and the browsing arrows
    // (frmTreeSearchPane.cpp, frmTreeBrowsing.cpp).
    QToolButton* cmdCloseSearch;
    QFrame* fmeDivider;
    QTimer* tmrSearchPane;       // blinks the strip while the pane is hidden
    QVector<QLabel*> lblLetter;  // 0 to 25 "A" to "Z", 26 "#"; the Tag property holds the letter
    QLabel* lblBrowse;           // "Browse", "Last Record" or "First Record"
    QLabel* imgPrevious;
    QLabel* imgNext;
    SearchPane::State searchPaneState() const { return m_paneState; }
    void imgPin_Click();
    void cmdCloseSearch_Click();
    void tmrSearchPane_Timer();
    // Cuts the result list so that it starts at the first name of that letter.
    void lblLetter_Click(int index);
    void lblLetter_MouseMove(int index);
    void resetLetterColour();
    // Puts the chosen recent name first in the result list and shows that animal.
    void lstRecent_Click();
    void lstRecent_DblClick();
    void lstRecent_MouseUp(Qt::MouseButton button, const QPoint& pos);
    // One step through the result list.
    void imgNext_Click();
    void imgPrevious_Click();
    void imgNext_MouseMove();
    void imgPrevious_MouseMove();
    void imgNext_MouseDown();
    void imgPrevious_MouseDown();
    // Selects the row of a list and runs its click handling once.
    void selectThenClick(QListWidget* list, int row, const std::function<void()>& click);

    // Makes the animal of that name current, keeps it on the recent list, sets the caption and shows
    // the page of the selected tab.
    void RunTabProcess(const QString& name);
    // The Individual tab, the filter and the field boxes in the words of the loaded settings.
    void ShowSpeciesWords();
    // Hides every page frame.
    void HideFrames();
    // Hides every page, fills this one while hidden, then shows it. A page that fails to fill is
    // reported (title names it) and shown as far as it got; the window goes on working.
    void ShowPage(TreePage* page, const QString& title);
    // The tab strip's click: shows the selected tab's page for the selected result.
    void TabStrip1_Click();
    // Shows the page step tabs on from the one shown, round from the last to the first.
    void stepPage(int step);
    // The result list's click: shows the selected animal on the selected tab.
    void searchList_Click();
    // The search run of the first value box (a value chosen from its list; typing runs nothing).
    void cboBreed_Click();
    // The same after a window changed animals: the entries of the edited animals are brought up to
    // date where the list still holds this search, else the search runs again.
    void RefreshAfterEdit(const QList<AnimalEdit>& edits);
    // A search for every record by status, as an importer asks after adding animals; the current
    // animal's entry stays selected when it was, so that its page stays whole.
    void SearchAllRecords();
    // The value boxes' lists are filled when they drop down.
    void cboBreed_DropDown();
    void cboBreed2_DropDown();
    // The search after a change of the second value or of the match choice; needs a first value.
    void GetBreed2List();
    // After a change of a field box: empties the result list and resets the value box.
    void GetBreedChoices(QComboBox* fieldBox, QComboBox* valueBox);
    // Enables the second criterion's match options and value box.
    void AdvancedSearch(bool enable);
    // Writes the result text and the summary line for the entries of the result list.
    void ShowResultsCount();
    // Back to the current stock in search mode. Other windows call it after changing many records.
    void cmdReset_Click();
    // Switches between search and recent mode and stores the mode as the search preference.
    void lblRecent_Click();
    // The data-repair command (Database > Fix Data).
    void cmdFix_Click() { mnuReplace_Click(); }
    // Shows the printable list of the search result.
    void cmdPrintList_Click();
    // Double-click: the selected animal opens in the editor. Right button: the entry under the
    // pointer is clicked, then the Options menu opens there.
    void searchList_DblClick();
    void searchList_MouseUp(Qt::MouseButton button, const QPoint& pos);
    // The search's criteria as the boxes show them.
    SearchCriteria searchCriteria() const;
    // The stored name of the animal of the result list's selected entry, or empty text.
    QString searchListText() const;
    QString selectedTabKey() const;

    void ShowSearch();
    void HideSearch();
    // Switches the pane between the search criteria (true) and the recent list (false).
    void ShowSearchOptions(bool search);
    // Fills the recent-names box with the non-empty entries, newest first.
    void ShowRecentList(const QStringList& names);

    // ---- Menus, pop-up menus and toolbar (frmTreeMenus.cpp) ----
    QToolBar* Toolbar1;
    QMenu* mnuOptions;        // the result list's pop-up menu
    QMenu* mnuPictureOptions; // the photo slots' pop-up menu "Picture Options"
    // The menu item (or submenu) of that name, nullptr when there is none.
    QAction* menuItem(const QString& name) const;
    // Enables each command whose window or routine is there (MainCommandHooks), disables the rest.
    void EnableCommands();
    // The toolbar: a button's click and a drop-down item's click, dispatched on the key.
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);

    void mnuSearch_Click();
    void mnuAdd_Click();
    void mnuSimilar_Click();
    void mnuEdit_Click();
    void mnuDelete_Click();
    void mnuExit_Click();
    void mnuJournal_Click();
    void mnuHealth_Click();
    void mnuBreeding_Click();
    void mnuSold_Click();
    void mnuContact_Click();
    void mnuInformation_Click();
    void mnuCage_Click();
    void mnuCalendar_Click();
    void mnuInbreeding_Click();
    void mnuCertificate_Click();
    void mnuUser_Click();
    void mnuPersonal_folder_Click();
    void mnuMyPics_Click();
    void mnu_HTML_Click();
    void mnuIconFolder_Click();
    void mnuViewLog_Click();
    void mnuDeleteLog_Click();
    void mnuOpenError_Click();
    void mnuNewDatabase_Click();
    void mnuOpen_Click();
    void mnuRestore_Click();
    void mnuClearRecent_Click();
    void mnuReplace_Click();
    void mnuUpdateDatabase_Click();
    void mnuDefaultBackupFolder_Click();
    void mnuCopyToOtherLocation_Click();
    void mnuCopyCD_Click();
    void mnuArchive_Click();
    void mnuRestoreFromHD_Click();
    void mnuRestoreOnline_Click();
    void mnuImportPedigreeTemplates_Click();
    void mnuImport_Click();
    void mnuImportHTML_Click();
    void mnuExportHTML_Click();
    void mnuExport_Click();
    void mnuUsing_Click();
    void mnuRecentAnswers_Click();
    void mnuBackgrounds_Click();
    void mnuNews_Click();
    void mnuChkUpdates_Click();
    void mnuAbout_Click();
    void mnuListNotes_Click();
    void mnuListPhoto_Click();
    void mnuListJournal_Click();
    void mnuListWeight_Click();
    void mnuListHealth_Click();
    void mnuTreatment_Click();
    void mnuShow_Click();
    void mnuListEdit_Click();
    void mnuListDelete_Click();

    // The client area and the whole window, in twips.
    WindowTwips windowTwips() const;
    // The current geometry of the laid-out controls, in twips.
    const TwipGeometry& twipGeometry() const { return m_geometry; }

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window's size as designed: the client area's twips and the menu bar.
    QSize designSize() const;

private:
    void buildPages(QWidget* client);
    // The controls that the layout moves, each found among its own container's children.
    void findLaidOutControls(QWidget* client);
    void buildSearchPane(QWidget* client);
    void buildMenus(QWidget* client);
    // Selects the tab with that key; its click shows the page.
    void selectPage(const QString& key);
    bool commandAvailable(const QString& item) const;
    // Lays out the window for its current size, as every resize does.
    void layoutWindow();
    void fitLetterFonts();
    // Sets one control's geometry in twips and moves the control.
    void setTwips(const QString& name, const TwipRect& rect);
    void moveControl(const QString& name, const TwipRect& rect);
    // Moves every laid-out control to its geometry.
    void applyGeometry();
    bool recentMode() const;
    void connectSearchPane();
    void optContains_Click();
    void optCurrentStock_Click();
    // The first value box's search; with edits, a refresh of their entries where that is enough.
    void runValueSearch(const QList<AnimalEdit>* edits);
    // An animal renamed or deleted in any window: the list's entries and the current animal follow.
    void followRenameOrDeletion(const QStringList& storedNames, qint64 changesBefore);
    // Selects the entry of that shown name without a click (none when empty or not listed).
    void selectEntryQuietly(const QString& shownName);
    // The recent-names box shows the names, the pane left where it is.
    void fillRecentBox(const QStringList& names);

    // The letter index, the recent names' mouse handling and the browsing arrows (frmTreeBrowsing.cpp).
    void buildBrowsing(QWidget* client);
    void connectBrowsing();
    // Starts the slide out to the open position; each tick of m_slide moves one step.
    void slideOut();
    void slideTick();
    // The controls of the pages under the open search pane take no focus (covered), or all do.
    void coverPages(bool covered);
    // The browsing position: the selected entry's index, -1 for none.
    int selectedResult() const;
    // Selects that entry of the result list; its click handling shows the animal.
    void selectResult(int row);
    // Runs a command of the window's menus by its item name, when the menus have it.
    void runMenuCommand(const QString& item);
    // Clicks the entry of list at pos as the left button would, then pops up the Options menu.
    void clickEntryThenShowOptions(QListWidget* list, const QPoint& pos, const std::function<void()>& clickCurrent);

    QTimer* m_slide = nullptr;
    double m_slideTarget = 0;
    SearchPane::State m_paneState = SearchPane::State::Hidden;
    int m_recentRowAtPress = -1;

    QVector<TreePage*> m_pages; // in tab order
    bool m_pageBehind = false;  // the herd changed since the page was last shown
    // The current animal's entry was selected when a change was announced and not followed yet: a
    // refill in between (the importer's search for every record) drops the selection.
    bool m_selectedAtChange = false;
    QHash<QString, QWidget*> m_controls; // the laid-out controls by name
    TwipGeometry m_geometry;
    bool m_centred = false;
    static inline int s_loads = 0;
};
