#include "mainwindow/ui/frmTree.h"

#include "core/ui/Colours.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/DescendantsPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/RecentList.h"
#include "core/Startup.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/EventHook.h"
#include "core/ui/FocusInSight.h"
#include "core/ui/PageScroll.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/ShowsPage.h"
#include "mainwindow/SearchPreference.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "records/ui/HealthPage.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/JournalPage.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>

frmTree::frmTree()
{
    setObjectName(QStringLiteral("frmTree"));
    KeepAcrossHerds(this); // every door that changes the herd loads the main window afresh
    setProperty("ownKeys", true); // Escape never closes it, and Enter has no one button to press
    setWindowTitle(QStringLiteral("Brevalon"));
    QFont small = font();
    small.setPointSize(8); // the controls' twip sizes are made for an 8-point face
    setFont(small);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    m_geometry = MainLayout::Design();

    TabStrip1 = new QTabBar(client);
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    // Captions that do not fit scroll by the strip's arrows rather than being cut short.
    TabStrip1->setElideMode(Qt::ElideNone);
    TabStrip1->setUsesScrollButtons(true);
    for (const TabPage& tab : TabPages()) {
        const int i = TabStrip1->addTab(tab.caption);
        TabStrip1->setTabData(i, tab.key);
        TabStrip1->setTabToolTip(i, tab.toolTip);
    }
    PlaceControl(TabStrip1, QStringLiteral("TabStrip1"));

    buildPages(client);
    buildSearchPane(client);
    buildMenus(client);
    fmeIndividual->setPictureMenu(mnuPictureOptions);
    findLaidOutControls(client);

    // Selecting a tab from code runs the same handling as a click; a click on the selected tab
    // shows its page again.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == TabStrip1->currentIndex())
            TabStrip1_Click();
    });

    // The strip shows that it holds the focus, whatever the style draws: the selected tab's caption
    // in the highlight colour, made to read on the tab (which styles draw a shade lighter).
    const auto markFocus = [strip = TabStrip1] {
        for (int i = 0; i < strip->count(); ++i)
            strip->setTabTextColor(i, strip->hasFocus() && i == strip->currentIndex()
                                          ? ReadableOn(strip->palette().color(QPalette::Highlight),
                                                       {strip->palette().color(QPalette::Window),
                                                        strip->palette().color(QPalette::Window).lighter(115)})
                                          : QColor());
    };
    // The strip loses the focus once more while it is being destroyed, when it is a tab bar no more.
    new EventHook(TabStrip1, [markFocus, strip = TabStrip1](QEvent* event) {
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
            qobject_cast<QTabBar*>(static_cast<QObject*>(strip)))
            markFocus();
        return false;
    });
    connect(TabStrip1, &QTabBar::currentChanged, this, markFocus);

    // Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and Ctrl+Page Up the one before,
    // wherever the focus is in the window.
    const std::pair<QKeySequence, int> pageKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},           {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1},     {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto& [keys, step] : pageKeys) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { stepPage(step); });
    }

    // Queued: the window that saved may still be working on the current animal's record. Noted at
    // once, so that a page the saving window shows again meanwhile is not shown twice.
    connect(&appEvents(), &AppEvents::animalRenamedOrDeleted, this, [this] {
        m_pageBehind = true;
        m_selectedAtChange = m_selectedAtChange || !searchListText().isEmpty();
    });
    connect(&appEvents(), &AppEvents::animalRenamedOrDeleted, this, &frmTree::followRenameOrDeletion,
            Qt::QueuedConnection);

    // The set-up wizard may change the species while the window is open.
    connect(&appEvents(), &AppEvents::userSettingsLoaded, this, [this] {
        ShowSpeciesWords();
        fmeMainInfo->FollowHerdCountry(); // and the country, the dates' form
    });

    // The design size is the client area's, below the menu bar.
    resize(designSize());
}

QSize frmTree::designSize() const
{
    return TwipsToPixels({0, 0, 15360, 10140}).size() + QSize(0, menuBar()->sizeHint().height());
}

void frmTree::findLaidOutControls(QWidget* client)
{
    QHash<QString, QWidget*> containers{{QString(), client}};
    for (TreePage* page : client->findChildren<TreePage*>())
        containers.insert(page->objectName(), page);
    containers.insert(fmeSearch->objectName(), fmeSearch);
    for (auto it = m_geometry.cbegin(); it != m_geometry.cend(); ++it) {
        QWidget* container = containers.value(MainLayout::Container(it.key()));
        if (!container)
            continue;
        if (auto* w = container->findChild<QWidget*>(it.key(), Qt::FindDirectChildrenOnly))
            m_controls.insert(it.key(), w);
    }
    // A page in its scrolled area is given its room there; it does not scroll for the controls
    // that take their size from the window.
    for (TreePage* page : std::as_const(m_pages))
        m_controls.insert(page->objectName(), page);
    for (const QString& name : MainLayout::RoomFollowers())
        if (QWidget* w = m_controls.value(name))
            SetFollowsRoom(w);
}

void frmTree::buildPages(QWidget* client)
{
    fmeIndividual = new IndividualPage(client);
    fmeJournal = new JournalPage(client);
    fmeHealth = new HealthPage(client);
    fmeTree = new FamilyTreePage(client);
    fmeDescendants = new DescendantsPage(client);
    fmeBreeding = new BreedingPage(client);
    fmeLitters = new BirthsPage(client);
    fmeSoldStock = new SoldStockPage(client);
    fmeShows = new ShowsPage(client);
    fmeContacts = new ContactsPage(client);
    fmeExpenditure = new FinancePage(client);
    fmeReminders = new RemindersPage(client);
    fmeMainInfo = new HomePage(client);
    m_pages = {fmeIndividual, fmeJournal, fmeHealth,    fmeTree,        fmeDescendants, fmeBreeding,
               fmeLitters,    fmeSoldStock, fmeShows,   fmeContacts,    fmeExpenditure, fmeReminders};
    // Each page scrolls where the window is smaller than its design; the home page's browser
    // scrolls by itself.
    for (TreePage* page : std::as_const(m_pages))
        ScrollPage(page)->stackUnder(fmeMainInfo);
    // The home page lies over the page shown: while it shows, the pages' controls take no focus.
    new EventHook(fmeMainInfo, [this](QEvent* event) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            for (TreePage* page : std::as_const(m_pages))
                SetOutOfSight(page, event->type() == QEvent::Show);
        }
        return false;
    });
    for (int i = 0; i < m_pages.size(); ++i)
        Q_ASSERT(m_pages[i]->objectName() == TabPages().at(i).frame);
}

void frmTree::load()
{
    ++s_loads;
    DeleteErrorLog();
    DeleteTempDatabase();
    CleanUpUpdateFile(UpdateProgramPath());
    app().mainFormLoaded = true;

    fmeMainInfo->raise();
    fmeSearch->raise();

    LoadRecentFile();
    ::ShowRecentList();

    if (GetUserSearchPreference() == QLatin1String("Recent")) {
        searchPinned = true;
        imgPin->setPixmap(imgPinned->pixmap());
        ShowSearchOptions(false);
    } else {
        searchPinned = false;
        imgPin->setPixmap(imgUnpinned->pixmap());
        ShowSearchOptions(true);
    }

    TabStrip1->setTabText(TabIndexOfKey(QStringLiteral("Individual")),
                          app().currentUser ? app().currentUser->Animaltype : QString());

    HideFrames();
    fmeIndividual->show();

    cboBreed->setEditText(QStringLiteral("My Current Stock"));
    cboBreed_Click();

    LoadTitleList(app().currentUser ? app().currentUser->Prefix : QString());
    FillSearchFieldCombos(cboSearch);
    FillSearchFieldCombos(cboSearch2);

    fmeMainInfo->FillCalendar();
    HideSearch();
}

void frmTree::ShowSpeciesWords()
{
    const QString animal = app().currentUser ? app().currentUser->Animaltype : QString();
    TabStrip1->setTabText(TabIndexOfKey(QStringLiteral("Individual")), animal);
    if (optCurrentStock->isChecked())
        lblFilter->setText(QStringLiteral("My ") + animal + QStringLiteral("s"));
    FitToText(lblFilter);
    // The field boxes offer the colour word and the custom field names of these settings.
    for (QComboBox* box : {cboSearch, cboSearch2}) {
        const QSignalBlocker block(box);
        const QString text = box->currentText();
        box->clear();
        FillSearchFieldCombos(box);
        box->setEditText(text);
    }
}

void frmTree::stepPage(int step)
{
    const int count = TabStrip1->count();
    if (count == 0)
        return;
    TabStrip1->setCurrentIndex((TabStrip1->currentIndex() + step + count) % count);
}

QString frmTree::selectedTabKey() const
{
    return TabStrip1->tabData(TabStrip1->currentIndex()).toString();
}

void frmTree::TabStrip1_Click()
{
    RunTabProcess(searchListText());
}

void frmTree::RunTabProcess(const QString& asked)
{
    // The current animal shown again is read by its id: a rename or deletion made elsewhere that
    // the list did not hear of shows the animal under its present name, or no animal.
    QString name = asked;
    if (const auto& current = app().currentAnimal; current && current->ID > 0 && !name.isEmpty() &&
                                                    name == EncodeQuote(current->name)) {
        QString present = current->name;
        name = FollowHeldName(current->ID, present) ? EncodeQuote(present) : QString();
    }
    auto animal = std::make_shared<Animal>();
    app().currentAnimal = animal;
    animal->SetCurrentAnimal(name);
    if (!animal->name.isEmpty())
        AddToRecentList(animal->name);

    const int row = TabIndexOfKey(selectedTabKey());
    if (row < 0)
        return;
    setWindowTitle(TabWindowCaption(row, animal->name));
    ShowPage(m_pages[row], TabStrip1->tabText(row));
}

namespace {

// Hides every page of the window but keep.
void hidePagesBut(QWidget* central, const TreePage* keep)
{
    const auto children = central->findChildren<TreePage*>();
    for (TreePage* frame : children) {
        if (frame != keep && frame->property("Tag").toString() == QLatin1String("hide"))
            frame->hide();
    }
}

} // namespace

void frmTree::HideFrames()
{
    hidePagesBut(centralWidget(), nullptr);
}

void frmTree::ShowPage(TreePage* page, const QString& title)
{
    // The page shown again stays shown: hiding and showing its children (the Family Tree page has
    // hundreds) would cost more than filling it.
    hidePagesBut(centralWidget(), page);
    m_pageBehind = false;
    QString failure;
    bool told = false;
    // A page lists its rows a step at a time, the window's events running between.
    const QPointer<frmTree> self(this);
    const QPointer<TreePage> shown(page);
    try {
        page->loadPage();
    } catch (const AppError& e) {
        failure = QString::number(e.number()) + QStringLiteral(" - ") + e.description();
        // A drive that fails to read is told by the herd's own box, once.
        told = e.number() == ErrorNumber::ReadFailed && app().dbMain && app().dbMain->readFailed();
    } catch (const std::exception& e) {
        failure = QStringLiteral("0 - ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("0 - Unknown error");
    }
    if (!self || !shown)
        return;
    // A herd whose link is lost and not back may have filled the page in part, or from pages kept
    // of the file before: none of it is shown as the herd's.
    if (app().dbMain && app().dbMain->linkLost() && !app().dbMain->reopenIfLinkBack())
        page->hide();
    else
        page->show();
    if (m_paneState == SearchPane::State::Open)
        SetCoveredBy(page, fmeSearch); // its controls may have moved
    if (!failure.isEmpty()) {
        // The page stays as far as it was filled; every other page and command goes on working.
        WriteErrorLog(QStringLiteral("Showing the ") + title + QStringLiteral(" page: ") + failure);
        if (!told)
            MsgBox(QStringLiteral("The ") + title + QStringLiteral(" page could not be shown.\r\n") + failure,
                   Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
}

void frmTree::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    // Shown before the questions; a click meanwhile waits, so no second close or herd switch runs
    // inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WriteRecentFile();
    // The close box ends the program as Exit does: the herd's windows close first, asking about
    // what was typed, and Cancel keeps everything open.
    if (mode == UnloadMode::User && !CloseAllAndRunUpdate()) {
        event->ignore();
        return;
    }
    app().mainFormLoaded = false;
}
