// The main window's search pane: its controls, its two modes and its place at the right edge.
#include "core/ui/Colours.h"
#include "mainwindow/ui/frmTree.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/HeldAnimal.h"
#include "core/Prompt.h"
#include "core/RecentList.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/FocusInSight.h"
#include "core/ui/CutTexts.h"
#include "core/ui/DropDownComboBox.h"
#include "core/ui/EventHook.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "core/ui/TreePage.h"
#include "core/ui/WindowKeys.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/SearchPreference.h"
#include "mainwindow/ui/frmList.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <functional>

namespace {

// The pin: upright when the pane is kept open, lying down when it hides itself.
QPixmap pinPicture(bool pinned)
{
    QPixmap pm(29, 29);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (!pinned) {
        p.translate(14.5, 14.5);
        p.rotate(90);
        p.translate(-14.5, -14.5);
    }
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(QPointF(14.5, 16), QPointF(14.5, 26)); // the needle
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(9.5, 4, 10, 8));
    p.drawRect(QRectF(6.5, 12, 16, 4));
    return pm;
}

QLabel* titleLabel(const QString& text, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QComboBox* fieldBox(QWidget* parent, const QString& name, const QString& text, const QString& toolTip)
{
    auto* box = new DropDownComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setEditText(text);
    box->setToolTip(toolTip);
    PlaceControl(box, name);
    return box;
}

QLabel* paneLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    PlaceControl(label, name);
    return label;
}

QToolButton* toolButton(QWidget* parent, const QString& name, QStyle::StandardPixmap picture, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(toolTip);
    PlaceControl(button, name);
    return button;
}

} // namespace

void frmTree::buildSearchPane(QWidget* client)
{
    fmeSearch = new QFrame(client);
    fmeSearch->setFrameShape(QFrame::NoFrame);
    fmeSearch->setAutoFillBackground(true);
    PlaceControl(fmeSearch, QStringLiteral("fmeSearch"));

    shpSearchTitle = new QFrame(fmeSearch);
    shpSearchTitle->setAutoFillBackground(true);
    QPalette title = shpSearchTitle->palette();
    title.setColor(QPalette::Window, QColor(0, 84, 147));
    shpSearchTitle->setPalette(title);
    PlaceControl(shpSearchTitle, QStringLiteral("shpSearchTitle"));

    lblSearch = titleLabel(QStringLiteral("Search"), fmeSearch, true);
    PlaceControl(lblSearch, QStringLiteral("lblSearch"));
    lblRecent = titleLabel(QStringLiteral("Show Recent"), fmeSearch, false);
    lblRecent->setCursor(Qt::PointingHandCursor);
    PlaceControl(lblRecent, QStringLiteral("lblRecent"));

    // The line on the pane's left edge lies under the strip, which takes the pointer.
    fmeDivider = new QFrame(fmeSearch);
    fmeDivider->setAutoFillBackground(true);
    QPalette divider = fmeDivider->palette();
    divider.setColor(QPalette::Window, divider.color(QPalette::Dark));
    fmeDivider->setPalette(divider);
    PlaceControl(fmeDivider, QStringLiteral("fmeDivider"));

    cmdSearchBtn = new QLabel(fmeSearch);
    cmdSearchBtn->setAutoFillBackground(true);
    QPalette strip = cmdSearchBtn->palette();
    strip.setColor(QPalette::Window, strip.color(QPalette::Active, QPalette::Highlight));
    cmdSearchBtn->setPalette(strip);
    cmdSearchBtn->setFrameShadow(QFrame::Plain); // the blinking border: a single line or none
    cmdSearchBtn->setFrameShape(QFrame::NoFrame);
    PlaceControl(cmdSearchBtn, QStringLiteral("cmdSearchBtn"));
    OnMouseMove(cmdSearchBtn, [this] { ShowSearch(); });

    cmdSearchButton = new QPushButton(QStringLiteral("<"), fmeSearch);
    PlaceControl(cmdSearchButton, QStringLiteral("cmdSearchButton"));
    connect(cmdSearchButton, &QPushButton::clicked, this, [this] { ShowSearch(); });
    OnClick(lblSearch, [this] { ShowSearch(); });

    cmdCloseSearch = new QToolButton(fmeSearch);
    cmdCloseSearch->setText(QStringLiteral("x"));
    cmdCloseSearch->setFont(QFont(QStringLiteral("Arial"), 7));
    cmdCloseSearch->setAutoRaise(true);
    PlaceControl(cmdCloseSearch, QStringLiteral("cmdCloseSearch"));
    connect(cmdCloseSearch, &QToolButton::clicked, this, [this] { cmdCloseSearch_Click(); });

    imgPin = new QLabel(fmeSearch);
    imgPin->setCursor(Qt::PointingHandCursor);
    PlaceControl(imgPin, QStringLiteral("imgPin"));
    OnClick(imgPin, [this] { imgPin_Click(); });

    tmrSearchPane = new QTimer(this);
    tmrSearchPane->setObjectName(QStringLiteral("tmrSearchPane"));
    tmrSearchPane->setInterval(1000);
    connect(tmrSearchPane, &QTimer::timeout, this, [this] { tmrSearchPane_Timer(); });
    // The slide moves the pane a step per tick, so the window keeps taking input while it runs.
    m_slide = new QTimer(this);
    m_slide->setTimerType(Qt::PreciseTimer);
    m_slide->setInterval(2);
    connect(m_slide, &QTimer::timeout, this, [this] { slideTick(); });

    imgPinned = new QLabel(client);
    imgPinned->setObjectName(QStringLiteral("imgPinned"));
    imgPinned->setPixmap(pinPicture(true));
    imgPinned->hide();
    imgUnpinned = new QLabel(client);
    imgUnpinned->setObjectName(QStringLiteral("imgUnpinned"));
    imgUnpinned->setPixmap(pinPicture(false));
    imgUnpinned->hide();

    lblFind = paneLabel(fmeSearch, QStringLiteral("lblFind"), QStringLiteral("Find"));
    lblIs = paneLabel(fmeSearch, QStringLiteral("lblIs"), QStringLiteral("is"));
    lblAnd = paneLabel(fmeSearch, QStringLiteral("lblAnd"), QStringLiteral("and"));
    cboSearch = fieldBox(fmeSearch, QStringLiteral("cboSearch"), QStringLiteral("Status"),
                         QStringLiteral("Primary Search Criteria"));
    cboBreed = fieldBox(fmeSearch, QStringLiteral("cboBreed"), QStringLiteral("My current stock"),
                        QStringLiteral("Primary Search Field"));
    cboSearch2 = fieldBox(fmeSearch, QStringLiteral("cboSearch2"), QString(),
                          QStringLiteral("Secondary Search Criteria"));
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(i == 0 ? QStringLiteral("is") : QStringLiteral("contains (enter text)"), fmeSearch);
        PlaceControl(option, ControlName(QStringLiteral("optContains"), i));
        optContains.append(option);
    }
    optContains[1]->setToolTip(QStringLiteral("Click this option and enter text in the box below."));
    optContains[0]->setChecked(true);
    cboBreed2 = fieldBox(fmeSearch, QStringLiteral("cboBreed2"), QString(), QStringLiteral("Secondary Search Field"));
    AdvancedSearch(false); // no second field yet
    // Either value box lists names when its field is one.
    CutTextsInMiddle(cboBreed);
    CutTextsInMiddle(cboBreed2);

    lblFilterTitle = paneLabel(fmeSearch, QStringLiteral("lblFilterTitle"), QStringLiteral("Filter"));
    optCurrentStock = new QCheckBox(fmeSearch);
    optCurrentStock->setToolTip(QStringLiteral("List only Current Stock"));
    optCurrentStock->setChecked(true);
    PlaceControl(optCurrentStock, QStringLiteral("optCurrentStock"));
    lblFilter = paneLabel(fmeSearch, QStringLiteral("lblFilter"), QStringLiteral("My Animals"));

    cmdFix = toolButton(fmeSearch, QStringLiteral("cmdFix"), QStyle::SP_FileDialogContentsView,
                        QStringLiteral("Fix problems with your database records"));
    cmdPrintList = toolButton(fmeSearch, QStringLiteral("cmdPrintList"), QStyle::SP_FileDialogDetailedView,
                              QStringLiteral("Print out the details of search result"));
    cmdReset = toolButton(fmeSearch, QStringLiteral("cmdReset"), QStyle::SP_BrowserReload, QStringLiteral("Reset lists"));

    lblResultsFound = new QLabel(fmeSearch);
    lblResultsFound->setWordWrap(true);
    lblResultsFound->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceControl(lblResultsFound, QStringLiteral("lblResultsFound"));

    searchList = new QListWidget(fmeSearch);
    searchList->setUniformItemSizes(true); // long results lay out at once
    PlaceControl(searchList, QStringLiteral("searchList"));
    CutTextsInMiddle(searchList);

    lstRecent = new QListWidget(fmeSearch);
    PlaceControl(lstRecent, QStringLiteral("lstRecent"));
    CutTextsInMiddle(lstRecent);
    lstRecent->hide();

    buildBrowsing(client);

    lblSubjectAnimal = titleLabel(QString(), client, false);
    lblSubjectAnimal->setAutoFillBackground(true);
    QPalette header = lblSubjectAnimal->palette();
    header.setColor(QPalette::Window, QColor(0, 84, 147));
    lblSubjectAnimal->setPalette(header);
    PlaceControl(lblSubjectAnimal, QStringLiteral("lblSubjectAnimal"));

    connectSearchPane();
    connectBrowsing();
}

// Setting a box's text from code runs the same handling as typing: the handlers hang on signals
// that fire for both. The first value box is the exception: only a value chosen from its list runs
// the search, so code that sets it calls cboBreed_Click itself.
void frmTree::connectSearchPane()
{
    connect(cboSearch, &QComboBox::editTextChanged, this, [this] { GetBreedChoices(cboSearch, cboBreed); });
    connect(cboSearch2, &QComboBox::editTextChanged, this, [this] { GetBreedChoices(cboSearch2, cboBreed2); });
    connect(cboBreed, &QComboBox::activated, this, [this] { cboBreed_Click(); });
    // A typed value (a name) is searched with Enter; a value picked from the list searches at once.
    connect(cboBreed->lineEdit(), &QLineEdit::returnPressed, this, [this] { cboBreed_Click(); });
    connect(cboBreed2, &QComboBox::editTextChanged, this, [this] { GetBreed2List(); });
    connect(static_cast<DropDownComboBox*>(cboBreed), &DropDownComboBox::dropDown, this, [this] { cboBreed_DropDown(); });
    connect(static_cast<DropDownComboBox*>(cboBreed2), &DropDownComboBox::dropDown, this, [this] { cboBreed2_DropDown(); });
    for (QRadioButton* option : std::as_const(optContains)) {
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optContains_Click();
        });
    }
    connect(optCurrentStock, &QCheckBox::toggled, this, [this] { optCurrentStock_Click(); });
    // The selection, not the current row, says which animal is shown: a mouse press moves the current
    // row before it selects, a key or code selects before it moves the current row, and after a
    // search the list may hold a current row that is not selected.
    connect(searchList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!searchList->selectedItems().isEmpty())
            searchList_Click();
    });
    // A click on the entry already selected shows it again when another animal became current.
    connect(searchList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const auto& current = app().currentAnimal;
        if (item->isSelected() && (!current || AnimalNameOf(item) != EncodeQuote(current->name)))
            searchList_Click();
    });
    connect(cmdReset, &QToolButton::clicked, this, [this] { cmdReset_Click(); });
    // The count and the summary line say the rows shown, whatever emptied or refilled the list. Held
    // by the count's label, made before the list and so gone before the list empties itself on close.
    const auto recount = [this] {
        if (!recentMode())
            ShowResultsCount();
    };
    connect(searchList->model(), &QAbstractItemModel::rowsInserted, lblResultsFound, recount);
    connect(searchList->model(), &QAbstractItemModel::rowsRemoved, lblResultsFound, recount);
    connect(searchList->model(), &QAbstractItemModel::modelReset, lblResultsFound, recount);
    connect(searchList, &QListWidget::itemDoubleClicked, this, [this] { searchList_DblClick(); });
    new EventHook(searchList->viewport(), [this](QEvent* event) {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        if (type == QEvent::MouseButtonRelease)
            searchList_MouseUp(mouse->button(), mouse->position().toPoint());
        return true; // the right button selects nothing by itself
    });
    connect(cmdFix, &QToolButton::clicked, this, [this] { cmdFix_Click(); });
    connect(cmdPrintList, &QToolButton::clicked, this, [this] { cmdPrintList_Click(); });
    OnClick(lblRecent, [this] { lblRecent_Click(); });
    OpenRowsByKeys(searchList, [this] { searchList_DblClick(); }, [this] {
        clickEntryThenShowOptions(searchList, searchList->visualItemRect(searchList->currentItem()).center(),
                                  [this] { searchList_Click(); });
    });
}

SearchCriteria frmTree::searchCriteria() const
{
    return {cboSearch->currentText(), cboBreed->currentText(), cboSearch2->currentText(), cboBreed2->currentText(),
            optCurrentStock->isChecked(), optContains[1]->isChecked()};
}

QString frmTree::searchListText() const
{
    const QList<QListWidgetItem*> selected = searchList->selectedItems();
    return selected.isEmpty() ? QString() : AnimalNameOf(selected.first());
}

void frmTree::searchList_DblClick()
{
    mnuEdit_Click();
}

void frmTree::searchList_MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button == Qt::RightButton)
        clickEntryThenShowOptions(searchList, pos, [this] { searchList_Click(); });
}

void frmTree::searchList_Click()
{
    RunTabProcess(searchListText());
}

void frmTree::cboBreed_Click()
{
    runValueSearch(nullptr);
}

void frmTree::RefreshAfterEdit(const QList<AnimalEdit>& edits)
{
    // An entry read again is no click: the current animal stays until the caller shows another.
    const QSignalBlocker block(searchList);
    runValueSearch(&edits);
}

void frmTree::followRenameOrDeletion(const QStringList& storedNames, qint64 changesBefore)
{
    // The recent names lose an animal that is gone, wherever the change was made.
    if (FollowRecentNames(storedNames))
        fillRecentBox(app().recentNames);
    // The current animal by its id, read before the list changes.
    const std::shared_ptr<Animal> current = app().currentAnimal;
    const QString shown = current ? current->name : QString();
    QString present = shown;
    const bool gone = current && current->ID > 0 && !FollowHeldName(current->ID, present);
    const bool wasSelected = m_selectedAtChange || !searchListText().isEmpty();
    m_selectedAtChange = false;
    const bool many = storedNames.isEmpty();

    // The entry of the current animal is selected again, under its present name; nothing is
    // selected once it is gone. The list's own signals stay quiet: the page follows below.
    {
        if (many) {
            const QSignalBlocker block(searchList);
            runValueSearch(nullptr); // which names changed is not known: the whole search again
        } else {
            RefreshAfterEdit({AnimalEdit{changesBefore, DataChangeCount(), storedNames, true}});
        }
        selectEntryQuietly(!gone && wasSelected ? present : QString());
    }
    // The page shown follows at once: the current animal as stored now, and the other animals it
    // shows (ancestors, descendants, rows that name them) under their present names. The home page
    // on view stays (its calendar follows by itself) unless the current animal itself went or was
    // renamed. A page shown again since the change (by the window that saved) is not shown twice.
    if (gone || present != shown || (!fmeMainInfo->isVisible() && m_pageBehind))
        RunTabProcess(gone ? QString() : EncodeQuote(present));
}

void frmTree::selectEntryQuietly(const QString& shownName)
{
    const QSignalBlocker block(searchList);
    searchList->clearSelection();
    if (shownName.isEmpty())
        return;
    if (const int row = FindSearchEntry(searchList, EncodeQuote(shownName)); row >= 0)
        searchList->setCurrentRow(row);
}

void frmTree::SearchAllRecords()
{
    const bool wasSelected = !searchListText().isEmpty();
    cboSearch->setEditText(QStringLiteral("Status"));
    cboBreed->setEditText(kAllRecords);
    // As choosing "All Records" runs it: the banner and the count then tell the list shown.
    cboBreed_Click();
    if (wasSelected && app().currentAnimal)
        selectEntryQuietly(app().currentAnimal->name);
}

void frmTree::runValueSearch(const QList<AnimalEdit>* edits)
{
    // After an edit the list keeps its entries while they can be brought up to date one by one; a
    // new search's fill reuses the entries of the last, so the list is emptied only when none fills it.
    const bool titles = cboSearch->currentText() == QLatin1String("Title");
    if (!edits && titles)
        searchList->clear();
    for (QWidget* w : {static_cast<QWidget*>(optCurrentStock), static_cast<QWidget*>(lblFilterTitle),
                       static_cast<QWidget*>(lblFilter)})
        w->show();
    const QString value = cboBreed->currentText();
    if (value == kMyCurrentStock || value == kAllRecords) {
        for (QWidget* w : {static_cast<QWidget*>(optCurrentStock), static_cast<QWidget*>(lblFilterTitle),
                           static_cast<QWidget*>(lblFilter)})
            w->hide();
    } else if (value == QLatin1String("Leased") || value == QLatin1String("Not My Stock") ||
               value == QLatin1String("Sold Stock")) {
        optCurrentStock->setChecked(false); // such animals are no current stock
    }
    if (titles) {
        FillTitleCombo(searchList, cboBreed);
    } else if ((!edits || !RefreshSearchEntries(searchList, searchCriteria(), *edits)) &&
               !FillSearchList(this, searchCriteria())) {
        searchList->clear();
    }
    ShowResultsCount();
    repaint();
}

void frmTree::cboBreed_DropDown()
{
    FillSearchValueCombo(cboBreed, cboSearch, false, searchList, cboBreed);
}

void frmTree::cboBreed2_DropDown()
{
    FillSearchValueCombo(cboBreed2, cboSearch2, cboBreed->currentText() == kMyCurrentStock, searchList, cboBreed);
}

void frmTree::GetBreed2List()
{
    if (cboBreed->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Fill all four lists for advanced search or click Reset and just use just the top two lists."),
               Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Missing search criteria"));
        return;
    }
    searchList->clear();
    FillSearchList(this, searchCriteria());
    ShowResultsCount();
}

void frmTree::GetBreedChoices(QComboBox* fieldBox, QComboBox* valueBox)
{
    searchList->clear();
    valueBox->setEditText(fieldBox->currentText() == QLatin1String("Status") ? kMyCurrentStock : kClickToSelect);
    AdvancedSearch(!fieldBox->currentText().isEmpty());
    if (!recentMode())
        ShowResultsCount(); // the summary names the value box's new text
}

void frmTree::AdvancedSearch(bool enable)
{
    optContains[0]->setEnabled(enable);
    optContains[1]->setEnabled(enable);
    cboBreed2->setEnabled(enable);
}

void frmTree::optContains_Click()
{
    {
        // The search follows below; clearing the box must not run one of its own.
        const QSignalBlocker block(cboBreed2);
        cboBreed2->clear();
        cboBreed2->setEditText(QString());
    }
    GetBreed2List();
    cboBreed2->setEnabled(true);
}

void frmTree::optCurrentStock_Click()
{
    QPalette pal = lblFilter->palette();
    if (optCurrentStock->isChecked()) {
        lblFilter->setText(QStringLiteral("My ") + (app().currentUser ? app().currentUser->Animaltype : QString()) +
                           QStringLiteral("s"));
        lblFilter->setPalette(pal);
        SetTextColour(lblFilter, QColor(192, 0, 0));
    } else {
        lblFilter->setText(kAllRecords);
        pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        lblFilter->setPalette(pal);
    }
    FitToText(lblFilter);
    FillSearchList(this, searchCriteria());
    ShowResultsCount();
}

void frmTree::ShowResultsCount()
{
    const int n = searchList->count();
    lblResultsFound->setText(ResultsFoundText(n, cboBreed->currentText()));
    SearchSummary summary;
    summary.count = n;
    summary.field1 = cboSearch->currentText();
    summary.value1 = cboBreed->currentText();
    summary.filterShown = !optCurrentStock->isHidden();
    summary.filterOn = optCurrentStock->isChecked();
    summary.field2 = cboSearch2->currentText();
    summary.value2 = cboBreed2->currentText();
    summary.contains = optContains[1]->isChecked();
    // The searched value (a name) is cut in the middle where the heading has no room.
    const QString heading = SubjectAnimalText(summary);
    const qsizetype at = heading.indexOf(QLatin1Char('"')) + 1;
    if (at > 0 && heading.mid(at, summary.value1.size()) == summary.value1)
        SetNameCaption(lblSubjectAnimal, heading.left(at), summary.value1, heading.mid(at + summary.value1.size()));
    else
        SetNameCaption(lblSubjectAnimal, heading, QString());
}

void frmTree::cmdPrintList_Click()
{
    ShowPrintList();
}

void frmTree::cmdReset_Click()
{
    // Each step runs its box's own handling, as a user's change would.
    cboSearch->setEditText(QStringLiteral("Status"));
    cboBreed->setEditText(kMyCurrentStock);
    cboSearch2->setEditText(QString());
    cboBreed2->setEditText(QString());
    optContains[0]->setChecked(true);
    repaint();
    cboBreed_Click();
    ShowSearchOptions(true);
}

void frmTree::lblRecent_Click()
{
    if (lblRecent->text() == QLatin1String("Show Recent")) {
        ShowSearchOptions(false);
        ::ShowRecentList();
    } else {
        cmdReset_Click();
    }
    WriteUserSearchPreference(recentMode());
}

bool frmTree::recentMode() const
{
    return lblSearch->text() == QLatin1String("Recent");
}

void frmTree::ShowSearchOptions(bool search)
{
    const QList<QWidget*> criteria = {cboSearch, cboSearch2, cboBreed,        cboBreed2,      lblFind,    lblIs,
                                      lblAnd,    optContains[0], optContains[1], cmdPrintList, cmdFix};
    for (QWidget* w : criteria)
        w->setVisible(search);
    lstRecent->setVisible(!search);
    lblRecent->setText(search ? QStringLiteral("Show Recent") : QStringLiteral("Show Search"));
    lblSearch->setText(search ? QStringLiteral("Search") : QStringLiteral("Recent"));
    MainLayout::showSearchOptions(m_geometry, search);
    applyGeometry();
}

void frmTree::HideSearch()
{
    m_slide->stop();
    TwipRect pane = m_geometry.value(QStringLiteral("fmeSearch"));
    pane.left = MainLayout::searchPaneHiddenLeft(windowTwips().innerWidth);
    setTwips(QStringLiteral("fmeSearch"), pane);
    m_paneState = SearchPane::State::Hidden;
    tmrSearchPane->start();
    imgPin->hide();
    SetOutOfSight(fmeSearch, true, {cmdSearchBtn, cmdSearchButton}); // only the strip and "<" show
    coverPages(false);
}

void frmTree::ShowSearch()
{
    // Asked again while open, an unpinned pane goes back to the edge; a pinned one stays.
    switch (SearchPane::showRequest(m_paneState, searchPinned)) {
    case SearchPane::Action::Slide:
        slideOut();
        break;
    case SearchPane::Action::Hide:
        HideSearch();
        break;
    case SearchPane::Action::Stay:
        break;
    }
}

void frmTree::slideOut()
{
    imgPin->show();
    m_slideTarget = MainLayout::searchPaneTarget(windowTwips().innerWidth, m_geometry.value(QStringLiteral("fmeSearch")).width);
    tmrSearchPane->stop(); // the strip keeps the border it has now
    m_paneState = SearchPane::State::Sliding;
    m_slide->start();
}

void frmTree::slideTick()
{
    TwipRect pane = m_geometry.value(QStringLiteral("fmeSearch"));
    const double left = MainLayout::searchPaneSlideStep(pane.left, m_slideTarget);
    if (left != pane.left) {
        pane.left = left;
        setTwips(QStringLiteral("fmeSearch"), pane);
    }
    if (left <= m_slideTarget) {
        m_slide->stop();
        m_paneState = SearchPane::State::Open;
        SetOutOfSight(fmeSearch, false);
        coverPages(true);
    }
}

void frmTree::coverPages(bool covered)
{
    // The open pane lies over the pages' right side.
    for (TreePage* page : centralWidget()->findChildren<TreePage*>())
        SetCoveredBy(page, covered ? fmeSearch : nullptr);
}

void frmTree::imgPin_Click()
{
    searchPinned = !searchPinned;
    imgPin->setPixmap(searchPinned ? imgPinned->pixmap() : imgUnpinned->pixmap());
    imgPin->setToolTip(searchPinned ? QStringLiteral("Auto-hide search pane") : QStringLiteral("Keep search pane visible"));
}

void frmTree::cmdCloseSearch_Click()
{
    m_slide->stop();
    TwipRect pane = m_geometry.value(QStringLiteral("fmeSearch"));
    pane.left = MainLayout::searchPaneClosedLeft(windowTwips().outerWidth);
    setTwips(QStringLiteral("fmeSearch"), pane);
    m_paneState = SearchPane::State::Closed;
    SetOutOfSight(fmeSearch, true);
    coverPages(false);
}

void frmTree::tmrSearchPane_Timer()
{
    // The strip's coloured area stays; its border line shows every other second.
    if (cmdSearchBtn->frameShape() == QFrame::Box)
        cmdSearchBtn->setFrameShape(QFrame::NoFrame);
    else if (cmdSearchBtn->frameShape() == QFrame::NoFrame)
        cmdSearchBtn->setFrameShape(QFrame::Box);
}

void frmTree::ShowRecentList(const QStringList& names)
{
    // The names are to be seen: a pane that is out stays out.
    if (SearchPane::bringOut(m_paneState) == SearchPane::Action::Slide)
        slideOut();
    fillRecentBox(names);
    lblResultsFound->setText(QStringLiteral("List of records accessed recently."));
}

void frmTree::fillRecentBox(const QStringList& names)
{
    const QSignalBlocker quiet(lstRecent); // refilling is no click on a name
    lstRecent->clear();
    for (const QString& name : names) {
        if (!name.isEmpty())
            lstRecent->addItem(name);
    }
}
