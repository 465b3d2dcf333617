/*
 * Lists the current animal's journal entries, shows the note of a clicked row in a read-only box,
 * and opens the journal editor to add or change entries. loadJournal fills the list and applies
 * the sort kept in m_sort, which column clicks change. A release on the list shows the selected
 * entry's note, and a double-click or an open key loads that entry into the editor in edit mode. A
 * press in the box, or tabbing into it, opens the editor for a new entry that starts with the
 * box's text. Each path sets the shared app().editMode flag before ShowJournalEditor.
 */
#include "records/ui/JournalPage.h"

#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "core/User.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowKeys.h"
#include "printing/ui/ListPrint.h"
#include "records/Journal.h"
#include "records/ui/frmAddJournal.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace {
// Columns are ID, Date, Entry and SQL Date; the Date column sorts by the ISO copy in column 3.
constexpr int kDateColumn = 1;
constexpr int kIsoColumn = 3;
} // namespace

JournalPage::JournalPage(QWidget* parent) : TreePage(QStringLiteral("fmeJournal"), Background::Window, parent)
{
    cmdAddJournal = named(new QToolButton, QStringLiteral("cmdAddJournal"), this, 75, 150, 360, 390);
    cmdAddJournal->setToolTip(QStringLiteral("Add Journal Entry"));
    cmdAddJournal->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdJournal_Print = named(new QToolButton, QStringLiteral("cmdJournal_Print"), this, 435, 150, 360, 390);
    cmdJournal_Print->setToolTip(QStringLiteral("Print Journal"));
    cmdJournal_Print->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    lblJournal_Directions = named(new QLabel, QStringLiteral("lblJournal_Directions"), this, 945, 165, 10200, 435);

    lstJournal = NewListView(this, QStringLiteral("lstJournal"), new RecordListView(this));
    txtJournal = new QPlainTextEdit(this);
    txtJournal->setReadOnly(true);
    txtJournal->setFocusPolicy(Qt::StrongFocus);
    txtJournal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceControl(txtJournal, QStringLiteral("txtJournal"));

    connect(cmdAddJournal, &QToolButton::clicked, this, [this] { cmdAddJournal_Click(); });
    connect(cmdJournal_Print, &QToolButton::clicked, this, [this] { cmdJournal_Print_Click(); });
    connect(lstJournal->header(), &QHeaderView::sectionClicked, this, [this](int c) { lstJournal_ColumnClick(c); });
    connect(lstJournal, &QTreeWidget::itemDoubleClicked, this, [this] { lstJournal_DblClick(); });
    OpenRowsByKeys(lstJournal, [this] { lstJournal_DblClick(); });
    // The filters are on the viewports because the list's and the box's mouse events arrive there,
    // while focus events arrive at the box itself.
    lstJournal->viewport()->installEventFilter(this);
    txtJournal->installEventFilter(this);
    txtJournal->viewport()->installEventFilter(this);
}

bool JournalPage::eventFilter(QObject* watched, QEvent* event)
{
    // The release is not consumed, so the list still handles it as usual.
    if (watched == lstJournal->viewport() && event->type() == QEvent::MouseButtonRelease) {
        lstJournal_MouseUp();
    } else if (watched == txtJournal->viewport() && event->type() == QEvent::MouseButtonPress) {
        txtJournal_GotFocus();
        return true; // the editor takes over; the box itself keeps no focus to come back to
    } else if (watched == txtJournal && event->type() == QEvent::FocusIn) {
        // Coming back from another window gives the box the focus again: only a move by the
        // keyboard is the user's step into it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            txtJournal_GotFocus();
    }
    return TreePage::eventFilter(watched, event);
}

void JournalPage::loadJournal()
{
    // With no current user the directions leave the animal word empty.
    const QString word = app().currentUser ? app().currentUser->Animaltype : QString();
    lblJournal_Directions->setText(QStringLiteral("Enter events and milestones in your ") + word +
                                   QStringLiteral("'s life on this page.\r\nClick to view entries, double-click to edit."));
    txtJournal->clear();
    SetRecordColumns(lstJournal, {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Entry"),
                                  QStringLiteral("SQL Date")});
    const auto& animal = app().currentAnimal;
    // With no animal the list keeps only its headers, with fitted columns, and nothing else is
    // read.
    if (!animal || animal->name.isEmpty()) {
        FitRecordColumns(lstJournal, kDateColumn);
        return;
    }
    try {
        for (const JournalEntry& e : JournalEntries(animal->ID)) {
            auto* item = AddRecordRow(lstJournal, e.id,
                                      {FormatShortDate(e.date), e.note, e.date.toString(Qt::ISODate)});
            // The Date cell keeps the ISO date as its sort key, so it sorts by date rather than by
            // the short text it displays.
            item->setData(kDateColumn, kSortKeyRole, e.date.toString(Qt::ISODate));
        }
    } catch (const AppError&) {
        // the page shows what it read
    }
    FitRecordColumns(lstJournal, kDateColumn);
    // The stored sort is applied again after every reload, so the order chosen by a column click
    // survives a change of animal.
    m_sort.apply(lstJournal);
    StripeListView(lstJournal, QStringLiteral("buttonface"));
}

void JournalPage::lstJournal_ColumnClick(int column)
{
    // m_sort gets the clicked column along with the Date column and its ISO column, so that a
    // click on Date can sort by the ISO dates.
    m_sort.columnClick(column, kDateColumn, kIsoColumn);
    m_sort.apply(lstJournal);
}

void JournalPage::lstJournal_MouseUp()
{
    // A click on a row always leaves edit mode, even when no note is shown.
    app().editMode = false;
    const qint64 id = SelectedRecordId(lstJournal);
    // With an empty list or no selected row (id 0) the box keeps its previous text.
    if (lstJournal->topLevelItemCount() == 0 || id == 0)
        return;
    try {
        const QString note = JournalEntryById(id).note;
        // An entry with an empty note also leaves the previous text in the box.
        if (!note.isEmpty())
            txtJournal->setPlainText(note);
    } catch (const AppError&) {
    }
}

void JournalPage::lstJournal_DblClick()
{
    const qint64 id = SelectedRecordId(lstJournal);
    if (id == 0)
        return;
    if (!frmAddJournal::closeToReopen()) // it opens afresh in edit mode, with the entry as stored then
        return;
    JournalEntry entry;
    try {
        entry = JournalEntryById(id);
    } catch (const AppError&) {
        return;
    }
    // An id of 0 in the result means the entry was not found, so no editor opens.
    if (entry.id == 0)
        return;
    app().editMode = true;
    ShowJournalEditor();
    frmAddJournal* w = frmAddJournal::loaded();
    if (!w)
        return;
    // The editor is filled only after it is shown, with the entry's id, its short date and its
    // note.
    w->txtJournalID->setText(QString::number(entry.id));
    w->txtJournalDate->setText(FormatShortDate(entry.date));
    w->txtJournal->setPlainText(entry.note);
    w->shownRow.take();
}

void JournalPage::txtJournal_GotFocus()
{
    // The search list's text is read only if its callback is set; text containing "> >" counts as
    // no record chosen.
    const QString shown = appEvents().searchListText ? appEvents().searchListText() : QString();
    if (shown.contains(QLatin1String("> >")) || !app().currentAnimal || app().currentAnimal->name.isEmpty()) {
        MsgBox(QStringLiteral("Please choose a record from the list to add data to."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    // The box's text is read before the editor is closed and opened again, and becomes the new
    // entry's starting text.
    const QString text = txtJournal->toPlainText();
    if (!frmAddJournal::closeToReopen())
        return;
    app().editMode = false;
    ShowJournalEditor();
    if (frmAddJournal* w = frmAddJournal::loaded())
        w->txtJournal->setPlainText(text);
}

void JournalPage::cmdAddJournal_Click()
{
    // Without a chosen animal nothing opens.
    if (!JournalAnimalChosen())
        return;
    if (!frmAddJournal::closeToReopen())
        return;
    app().editMode = false;
    ShowJournalEditor();
}

void JournalPage::cmdJournal_Print_Click()
{
    ListPrintJob job;
    job.title = QStringLiteral("Journal Entries");
    job.orientation = QPageLayout::Portrait;
    job.wrapWidth = 110;
    job.fontSize = 10;
    // The job's body is the text box's contents, that is, the note last shown, printed portrait in
    // 10 point with a wrap width of 110.
    job.bodyText = txtJournal->toPlainText();
    PrintListView(job);
}
