/*
 * Shows the current animal and its descendants in ten lists: list 0 holds the animal, the lists
 * after it hold its generations. LoadDescendants fills them from BuildDescendants and stores each
 * entry's sex and parents in item roles. A click on an entry shows its parents from the tree table
 * and highlights, through the stored parents, its line in every list above. descendantParentsShown
 * links the two: a mouse press or an opening key clears it, and a successful parents lookup sets
 * it. Printing lays the first five lists side by side and counts what does not fit.
 */
#include "breeding/ui/DescendantsPage.h"

#include "breeding/Descendants.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/WindowKeys.h"
#include "core/ui/CutTexts.h"
#include "core/ui/LongWork.h"
#include "printing/ui/ListPrint.h"

#include <QEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <numeric>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QToolButton>

namespace {

// The printout holds the first five lists, 21 rows each, in columns of equal width;
// entriesNotPrinted counts the rest.
constexpr int kPrintedLists = 5;
constexpr int kPrintedRows = 21;
constexpr int kPrintColumnWidth = 2750;
constexpr int kPrintFontSize = 8;

// One of the current user's words, e.g. &User::Father, decoded; empty when no user is set.
QString userWord(QString User::*word)
{
    return app().currentUser ? DecodeQuote((*app().currentUser).*word) : QString();
}

// Rows one line high and as wide as the widest entry (at most the list's width): the list takes
// every row's size from the first (uniform sizes), so a list of thousands is laid out without
// measuring each entry.
class WidestEntryDelegate : public FitToViewDelegate {
public:
    using FitToViewDelegate::FitToViewDelegate;

    // Measures the longest entries of list (by characters, the widest among them) once per fill.
    void measure(const QListWidget* list, const QStringList& texts)
    {
        // For 1000 entries, nth_element moves the 20 longest by character count to the front
        // without sorting the rest, and only those 20 are measured in pixels.
        constexpr qsizetype kMeasured = 20;
        QList<qsizetype> rows(texts.size());
        std::iota(rows.begin(), rows.end(), 0);
        const auto longer = [&](qsizetype a, qsizetype b) { return texts.at(a).size() > texts.at(b).size(); };
        if (rows.size() > kMeasured) {
            std::nth_element(rows.begin(), rows.begin() + kMeasured, rows.end(), longer);
            rows.resize(kMeasured);
        }
        const QFontMetrics metrics(list->font());
        m_widest = 0;
        for (const qsizetype row : std::as_const(rows))
            m_widest = std::max(m_widest, metrics.horizontalAdvance(texts.at(row)));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // This entry's own width with its text swapped for the widest: own 120 with a 100-wide
        // text and a widest of 300 gives 320, then fitted to the view.
        const QSize own = QStyledItemDelegate::sizeHint(option, index);
        const int text = option.fontMetrics.horizontalAdvance(index.data().toString());
        return fitted({std::max(own.width(), own.width() - text + m_widest), own.height()}, option);
    }

private:
    // Pixel width of the widest measured entry; 0 until measure runs.
    int m_widest = 0;
};

} // namespace

DescendantsPage::DescendantsPage(QWidget* parent)
    : TreePage(QStringLiteral("fmeDescendants"), Background::White, parent)
{
    // Ten lists with their title labels, placed by name; list 0 holds the subject.
    lstDescendants.resize(10);
    lblDescendTitle.resize(10);
    for (int i = 0; i < 10; ++i) {
        lblDescendTitle[i] = new QLabel(this);
        PlaceControl(lblDescendTitle[i], ControlName(QStringLiteral("lblDescendTitle"), i));
        lstDescendants[i] = new QListWidget(this);
        lstDescendants[i]->setUniformItemSizes(true);
        lstDescendants[i]->setItemDelegate(new WidestEntryDelegate(lstDescendants[i]));
        CutTextsInMiddle(lstDescendants[i]);
        PlaceControl(lstDescendants[i], ControlName(QStringLiteral("lstDescendants"), i));
        lstDescendants[i]->viewport()->installEventFilter(this);
        // Selection changes by mouse and by keys both count as a click, and so does a click on the
        // entry already selected; the page's own selections are made with signals blocked.
        connect(lstDescendants[i], &QListWidget::itemSelectionChanged, this, [this, i] {
            if (!lstDescendants[i]->selectedItems().isEmpty())
                lstDescendants_Click(i);
        });
        // When one click emits both signals, the first call looks up the parents and sets
        // descendantParentsShown. The second call then skips the lookup and only repeats the
        // highlighting.
        connect(lstDescendants[i], &QListWidget::itemClicked, this, [this, i] { lstDescendants_Click(i); });
        OpenRowsByKeys(lstDescendants[i], [this, i] {
            descendantParentsShown = false; // as a press of the mouse starts a click
            lstDescendants_Click(i);
        });
    }
    // Generation titles come from DescendantTitle with each list's count, all zero at this point.
    lblDescendTitle[0]->setText(QStringLiteral("Subject"));
    refreshDescendantTitles();

    lblDisplayParents = new QLabel(this);
    PlaceControl(lblDisplayParents, QStringLiteral("lblDisplayParents"));
    QFont bold = lblDisplayParents->font();
    bold.setBold(true);
    lblDisplayParents->setFont(bold);

    lblDescendantHelp = new QLabel(this);
    lblDescendantHelp->setObjectName(QStringLiteral("lblDescendantHelp"));
    lblDescendantLegend = new QLabel(this);
    lblDescendantLegend->setObjectName(QStringLiteral("lblDescendantLegend"));
    cmdDescendant_Print = new QToolButton(this);
    cmdDescendant_Print->setObjectName(QStringLiteral("cmdDescendant_Print"));
    cmdDescendant_Print->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/preview.png")));
    cmdDescendant_Print->setToolTip(QStringLiteral("Print descendant list"));
    cmdDescendant_Print->setAutoRaise(true);
    connect(cmdDescendant_Print, &QToolButton::clicked, this, &DescendantsPage::cmdDescendant_Print_Click);
    placeExtras();
}

// The help, the legend and the print button sit under the parents line, which the main window's
// layout moves with the lists.
void DescendantsPage::placeExtras()
{
    const QRect parents = lblDisplayParents->geometry();
    const QRect lower = lstDescendants[9]->geometry();
    // Each piece sits 6 pixels under the parents line. The 30-pixel print button goes at list 9's
    // right edge. The help goes at the line's left, at least 300 wide. The legend goes 4 pixels
    // higher at list 9's left, at least 150 wide.
    const int top = parents.bottom() + 6;
    cmdDescendant_Print->setGeometry(lower.right() - 32, top, 30, 30);
    lblDescendantHelp->setGeometry(parents.left(), top, std::max(parents.width(), 300), 20);
    lblDescendantLegend->setGeometry(lower.left(), top - 4, std::max(lower.width() - 40, 150), 36);
}

void DescendantsPage::resizeEvent(QResizeEvent* event)
{
    TreePage::resizeEvent(event);
    // After TreePage's own handling, so the extras follow the places the lists and the parents
    // line hold by then.
    placeExtras();
}

bool DescendantsPage::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse press on any watched object comes before the click, so the click that follows looks
    // up parents afresh.
    if (event->type() == QEvent::MouseButtonPress)
        descendantParentsShown = false;
    return TreePage::eventFilter(watched, event);
}

void DescendantsPage::ClearDescendantLists()
{
    for (QListWidget* list : lstDescendants) {
        // Signals are blocked so clearing runs no click handler.
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

void DescendantsPage::refreshDescendantTitles()
{
    for (int i = 1; i <= kDescendantGenerations; ++i)
        lblDescendTitle[i]->setText(DescendantTitle(i, lstDescendants[i]->count()));
}

void DescendantsPage::LoadDescendants()
{
    lblDescendantHelp->setText(QStringLiteral("Click on later generation ") + userWord(&User::Animaltype) +
                               QStringLiteral("s") + QStringLiteral(" to highlight ancestral line"));
    lblDescendantLegend->setText(QStringLiteral(">>  Bloodline continues\n>|   End of bloodline"));
    ClearDescendantLists();
    SetNameCaption(lblDisplayParents, QString(), QString());
    placeExtras();

    const std::shared_ptr<Animal> animal = app().currentAnimal;
    // Without a current animal, or with one without a stored name, the titles are refreshed for
    // the emptied lists and nothing is listed.
    if (!animal || animal->dbName.isEmpty()) {
        refreshDescendantTitles();
        return;
    }
    // The two leading spaces match every entry, so showParents can cut names from index 2; the
    // subject has no marker and shows no parents.
    lstDescendants[0]->addItem(QStringLiteral("  ") + animal->name);

    const BusyWork busy; // a founder of a big herd has descendants in the hundred thousands
    const QVector<DescendantGeneration> generations =
        BuildDescendants(animal->dbName, animal->Sex, [](const QString& description) {
            MsgBox(description, Prompt::Buttons::Ok);
        });
    for (int g = 1; g <= kDescendantGenerations; ++g) {
        QListWidget* list = lstDescendants[g];
        const QSignalBlocker quiet(list);
        // The entries go in in one step (one insertion, not one per entry), then get their roles.
        QStringList texts;
        texts.reserve(generations[g].size());
        for (const DescendantEntry& entry : generations[g]) {
            QString text = QStringLiteral("  ") + DecodeQuote(entry.name);
            // Only lines that continue or end get a marker; an entry with neither has no "  >" and
            // shows no parents when clicked.
            if (entry.line == DescendantEntry::Line::Continues)
                text += QStringLiteral("  >>");
            else if (entry.line == DescendantEntry::Line::Ends)
                text += QStringLiteral("  >|");
            texts.append(text);
        }
        // Measured before the entries go in, so the first row's size hint already uses the widest.
        static_cast<WidestEntryDelegate*>(list->itemDelegate())->measure(list, texts);
        list->addItems(texts);
        // Roles are set by row: the list was emptied above and addItems appends in order, so row r
        // is generations[g][r].
        for (int r = 0; r < generations[g].size(); ++r) {
            QListWidgetItem* item = list->item(r);
            item->setData(SexRole, generations[g][r].sex);
            item->setData(ParentRole, generations[g][r].parents);
        }
    }
    refreshDescendantTitles();
}

bool DescendantsPage::showParents(int index)
{
    // Later generations lose their selection (signals blocked), and the parents line is blanked
    // before the lookup, so a failed lookup leaves it blank.
    for (int i = index + 1; i <= kDescendantGenerations; ++i) {
        const QSignalBlocker quiet(lstDescendants[i]);
        lstDescendants[i]->clearSelection();
    }
    SetNameCaption(lblDisplayParents, QString(), QString());

    const QListWidgetItem* item = lstDescendants[index]->currentItem();
    if (!item)
        return false;
    const QString text = item->text();
    const qsizetype marker = text.indexOf(QLatin1String("  >"));
    if (marker < 2)
        return false; // the subject's entry has no marker
    // For "  Bella  >>" the marker is at 7 and the name is "Bella", characters 2 to 6.
    const QString name = text.mid(2, marker - 2);
    // The name is encoded again to match its stored form; of several rows with that name, the one
    // with the lowest id gives the parents.
    const QList<QSqlRecord> rows =
        app().dbMain->query(QStringLiteral("SELECT ps, pd FROM tree WHERE name = ? ORDER BY id LIMIT 1"),
                            {EncodeQuote(name)});
    if (rows.isEmpty())
        return false;
    SetNameCaption(lblDisplayParents, QString(), name,
                   QStringLiteral("        [ ") + userWord(&User::Father) + QStringLiteral(": ") +
                       DecodeQuote(rows.first().value(0).toString()) + QStringLiteral("   x   ") +
                       userWord(&User::Mother) + QStringLiteral(": ") + DecodeQuote(rows.first().value(1).toString()) +
                       QStringLiteral(" ]"));
    descendantParentsShown = true;
    return true;
}

void DescendantsPage::lstDescendants_Click(int index)
{
    try {
        if (!descendantParentsShown && !showParents(index)) {
            SetNameCaption(lblDisplayParents, QString(), QString());
            return;
        }
        // The subject has no list above it to highlight.
        if (index == 0)
            return;
        const QListWidgetItem* item = lstDescendants[index]->currentItem();
        if (!item)
            return;
        // Generation by generation, the entries of every parent of the entries selected below.
        QList<const QListWidgetItem*> selected{item};
        // Walks up from the clicked list to list 0. Each step finds, in the list above, the
        // entries of the distinct parents of the entries found in the step before, and it stops
        // early when none is found.
        for (int i = index; i >= 1 && !selected.isEmpty(); --i) {
            QStringList parents;
            for (const QListWidgetItem* child : std::as_const(selected)) {
                for (const QString& parent : child->data(ParentRole).toStringList()) {
                    if (!parents.contains(parent))
                        parents.append(parent);
                }
            }
            QListWidget* above = lstDescendants[i - 1];
            QList<QListWidgetItem*> found;
            for (const QString& parent : std::as_const(parents)) {
                // For each parent, the first entry whose encoded text contains it, matching by
                // case, is taken; an entry found for two parents is kept once.
                for (int r = 0; r < above->count(); ++r) {
                    if (EncodeQuote(above->item(r)->text()).contains(parent, Qt::CaseSensitive)) {
                        if (!found.contains(above->item(r)))
                            found.append(above->item(r));
                        break;
                    }
                }
            }
            // Signals stay blocked while selecting, so the highlighting runs no click handler.
            const QSignalBlocker quiet(above);
            if (!found.isEmpty()) {
                above->setCurrentItem(found.first());
                // Through the selection model: a single-selection list lets the user pick one
                // entry, while the line shows both parents.
                for (QListWidgetItem* entry : std::as_const(found))
                    above->selectionModel()->select(above->model()->index(above->row(entry), 0),
                                                    QItemSelectionModel::Select);
            }
            selected = QList<const QListWidgetItem*>(found.cbegin(), found.cend());
        }
    } catch (const AppError&) {
        SetNameCaption(lblDisplayParents, QString(), QString());
    }
}

PrintList DescendantsPage::printList() const
{
    // Five columns of one share each across the paper: a long name wraps in its column.
    static const char* const headings[] = {"FIRST GENERATION", "SECOND GENERATION", "THIRD GENERATION",
                                           "FOURTH GENERATION", "FIFTH GENERATION"};
    PrintList list;
    // Five columns of 2750 give a width of 13750; column i starts at i times 2750.
    list.width = kPrintedLists * kPrintColumnWidth;
    for (int i = 0; i < kPrintedLists; ++i)
        list.columns << PrintColumn{QString::fromLatin1(headings[i]), kPrintColumnWidth, i * kPrintColumnWidth};
    // Row r holds entry r of lists 0 to 4, trimmed of surrounding spaces, or an empty cell where a
    // list is shorter.
    for (int r = 0; r < kPrintedRows; ++r) {
        QStringList row;
        for (int i = 0; i < kPrintedLists; ++i) {
            const QListWidgetItem* item = lstDescendants[i]->item(r);
            row << (item ? item->text().trimmed() : QString());
        }
        list.rows << row;
    }
    return list;
}

int DescendantsPage::entriesNotPrinted() const
{
    // Lists 0 to 4 count what lies past row 21, so 30 entries leave 9; later lists count all their
    // entries, as none is printed. A list not yet made counts none.
    int count = 0;
    for (int i = 0; i < lstDescendants.size(); ++i)
        if (lstDescendants[i])
            count += i < kPrintedLists ? std::max(0, lstDescendants[i]->count() - kPrintedRows) : lstDescendants[i]->count();
    return count;
}

void DescendantsPage::cmdDescendant_Print_Click()
{
    ListPrintJob job;
    job.title = QStringLiteral("Descendant Record");
    job.showTitle = true;
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 350;
    job.fontSize = kPrintFontSize;
    job.omitAnimalName = false;
    job.list = printList();
    // The printout keeps its size: what it leaves out is counted under it.
    if (const int left = entriesNotPrinted(); left > 0)
        job.footText = QStringLiteral("%1 more not printed: the printout holds the first %2 of each of the first %3 "
                                      "generations.")
                           .arg(left)
                           .arg(kPrintedRows)
                           .arg(kPrintedLists);
    PrintListView(job);
}
