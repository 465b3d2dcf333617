// The main window's letter index, recent-names box and browsing arrows: three ways of moving through
// the result list, each ending in the list's click handling.
#include "core/ui/Colours.h"
#include "mainwindow/ui/frmTree.h"
#include "core/Prompt.h"
#include "core/RecentList.h"
#include "core/TextUtils.h"

#include "core/ui/CutTexts.h"
#include "core/ui/EventHook.h"
#include "core/ui/SearchLists.h"
#include "core/ui/TreePage.h"
#include "core/ui/WindowKeys.h"
#include "mainwindow/SearchPane.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>

namespace {

const QColor kHeaderColour(0, 84, 147);

QColor letterColour()
{
    const QPalette desktop;
    return ReadableOn(desktop.color(QPalette::Shadow), {desktop.color(QPalette::Window)});
}

// An arrow of the header strip, pointing left or right.
QPixmap arrowPicture(bool forward)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The back arrow is the forward triangle mirrored: translating by 32 and then scaling x by -1
    // maps x to 32 - x, so the point (8,5) is drawn at (24,5) and the tip (26,16) at (6,16).
    if (!forward) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(26, 16), QPointF(8, 27)}));
    return pm;
}

// Auto-fill is what makes the label paint its palette's Window colour, so the strip shows blue
// behind the white text and the arrows.
QLabel* headerLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, kHeaderColour);
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    PlaceControl(label, name);
    return label;
}

// Reads back the property that setLook stores; a label that never went through setLook has no such
// property, and an invalid QVariant converts to 0.
int borderStyle(const QLabel* arrow)
{
    return arrow->property("BorderStyle").toInt();
}

// An arrow's look: a single-line border (1) or none (0); a three-dimensional (1) or flat (0)
// appearance, which shows as a sunken border.
void setLook(QLabel* arrow, int border, int appearance)
{
    arrow->setProperty("BorderStyle", border);
    arrow->setProperty("Appearance", appearance);
    // A border of 0 shows no frame whatever the appearance, so a pressed arrow looks sunken only
    // while it also has the border that a mouse move over it gives it.
    if (border == 0) {
        arrow->setFrameShape(QFrame::NoFrame);
    } else if (appearance == 0) {
        arrow->setFrameShape(QFrame::Box);
        arrow->setFrameShadow(QFrame::Plain);
    } else {
        arrow->setFrameShape(QFrame::Panel);
        arrow->setFrameShadow(QFrame::Sunken);
    }
}

int appearance(const QLabel* arrow)
{
    return arrow->property("Appearance").toInt();
}

} // namespace

void frmTree::buildBrowsing(QWidget* client)
{
    // Twenty-seven labels: i from 0 to 25 gives A to Z and i equal to 26 gives "#". The Tag
    // property keeps the letter that lblLetter_Click hands to SearchPane.
    for (int i = 0; i <= 26; ++i) {
        const QString letter = i < 26 ? QString(QChar(u'A' + i)) : QStringLiteral("#");
        auto* label = new QLabel(letter, fmeSearch);
        label->setProperty("Tag", letter);
        label->setCursor(Qt::PointingHandCursor);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, letterColour());
        label->setPalette(pal);
        // Letters are placed under indexed names built by ControlName, and fitLetterFonts looks
        // their rectangles up under the same names to find the vertical step between them.
        PlaceControl(label, ControlName(QStringLiteral("lblLetter"), i));
        // A letter's position in lblLetter equals its i, which connectBrowsing captures for its
        // click and mouse-move handlers.
        lblLetter.append(label);
    }

    lblBrowse = headerLabel(client, QStringLiteral("lblBrowse"));
    lblBrowse->setText(QStringLiteral("Browse"));
    lblBrowse->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBrowse->setIndent(6);
    imgPrevious = headerLabel(client, QStringLiteral("imgPrevious"));
    imgPrevious->setPixmap(arrowPicture(false));
    imgNext = headerLabel(client, QStringLiteral("imgNext"));
    imgNext->setPixmap(arrowPicture(true));
    for (QLabel* arrow : {imgPrevious, imgNext}) {
        arrow->setScaledContents(true);
        arrow->setCursor(Qt::PointingHandCursor);
        setLook(arrow, 0, 0);
    }
}

void frmTree::connectBrowsing()
{
    // The index is captured by value, so each handler keeps the letter it was made for.
    for (int i = 0; i < lblLetter.size(); ++i) {
        OnClick(lblLetter[i], [this, i] { lblLetter_Click(i); });
        OnMouseMove(lblLetter[i], [this, i] { lblLetter_MouseMove(i); });
    }
    // Over the pane's own background the highlight goes; the controls pass the move on to it.
    OnMouseMove(fmeSearch, [this] { resetLetterColour(); }, true);

    // A name clicked again is put first again, so a click on the current row counts as well.
    connect(lstRecent, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 comes when the list has no current row any more; it is skipped. This signal
        // fires only on a change of row, which is why itemClicked below covers a click on the row
        // that was already current.
        if (row >= 0)
            lstRecent_Click();
    });
    connect(lstRecent, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The hook on the viewport records the current row at a non-right press, before the list
        // moves it. If the clicked row equals that row, currentRowChanged did not fire and the
        // click is made here; if the row changed, the signal has already clicked and the rows
        // differ, so the name is never clicked twice.
        if (lstRecent->row(item) == m_recentRowAtPress)
            lstRecent_Click();
    });
    connect(lstRecent, &QListWidget::itemDoubleClicked, this, [this] { lstRecent_DblClick(); });
    // The second callback opens the Options menu at the centre of the current item's rectangle,
    // the same path a right-button release takes.
    OpenRowsByKeys(lstRecent, [this] { lstRecent_DblClick(); }, [this] {
        clickEntryThenShowOptions(lstRecent, lstRecent->visualItemRect(lstRecent->currentItem()).center(),
                                  [this] { lstRecent_Click(); });
    });
    new EventHook(lstRecent->viewport(), [this](QEvent* event) {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return false;
        // The cast holds because the check above lets through only press, release and double-click
        // events, all of which are mouse events.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) {
            if (type == QEvent::MouseButtonPress)
                m_recentRowAtPress = lstRecent->currentRow();
            return false;
        }
        // The right button selects nothing by itself: its release clicks the name (lstRecent_MouseUp).
        if (type == QEvent::MouseButtonRelease)
            lstRecent_MouseUp(mouse->button(), mouse->position().toPoint());
        // Every right-button press, release and double-click is consumed, so the list's own
        // handling never changes the current row for them; only the release does any work.
        return true;
    });

    OnClick(imgNext, [this] { imgNext_Click(); });
    OnClick(imgPrevious, [this] { imgPrevious_Click(); });
    OnMouseMove(imgNext, [this] { imgNext_MouseMove(); });
    OnMouseMove(imgPrevious, [this] { imgPrevious_MouseMove(); });
    for (QLabel* arrow : {imgPrevious, imgNext}) {
        // Each arrow gets its own hook: a press of any button sinks that arrow and flattens the
        // other, and the press is consumed.
        new EventHook(arrow, [this, arrow](QEvent* event) {
            if (event->type() != QEvent::MouseButtonPress)
                return false;
            if (arrow == imgNext)
                imgNext_MouseDown();
            else
                imgPrevious_MouseDown();
            return true;
        });
    }
}

void frmTree::lblLetter_Click(int index)
{
    const QString letter = lblLetter.at(index)->property("Tag").toString();
    // After the refill, the texts of the whole result are copied so that SearchPane can find the
    // first entry for the letter.
    cboBreed_Click(); // a second letter starts again from the whole result
    QStringList entries;
    entries.reserve(searchList->count());
    for (int i = 0; i < searchList->count(); ++i)
        entries << searchList->item(i)->text();
    const int from = SearchPane::firstEntryFrom(entries, letter);
    // With no entry for the letter, the whole result is filled once more and the summary changes
    // only when letterIndexText gives a text for the not-found case.
    if (from < 0) {
        cboBreed_Click();
        const QString text = SearchPane::letterIndexText(letter, false);
        if (!text.isEmpty())
            lblResultsFound->setText(text);
        return;
    }
    {
        const KeepNameCaption wholeResult(lblSubjectAnimal); // the summary keeps the whole result's count
        // Removing rows 0 up to from - 1 leaves the first matching entry at the top: for from =
        // 12, the 12 entries before it go and the list runs from the letter to the end of the
        // result.
        searchList->model()->removeRows(0, from);
    }
    lblResultsFound->setText(SearchPane::letterIndexText(letter, true));
}

void frmTree::lblLetter_MouseMove(int index)
{
    resetLetterColour();
    QLabel* label = lblLetter.at(index);
    // The tooltip names the letter, for example "Go to M" or "Go to #".
    label->setToolTip(QStringLiteral("Go to ") + label->property("Tag").toString());
    QPalette pal = label->palette();
    // The highlight is the default palette's text colour in bold; every other letter is first put
    // back by resetLetterColour, so at most one letter is bold.
    pal.setColor(QPalette::WindowText, QPalette().color(QPalette::WindowText));
    label->setPalette(pal);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

void frmTree::resetLetterColour()
{
    // Bold marks the highlighted letter. fitLetterFonts carries the bold over when it changes the
    // letters' size, so the highlight survives a resize.
    for (QLabel* label : std::as_const(lblLetter)) {
        if (!label->font().bold())
            continue; // only a highlighted letter differs
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, letterColour());
        label->setPalette(pal);
        QFont f = label->font();
        f.setBold(false);
        label->setFont(f);
    }
}

void frmTree::lstRecent_Click()
{
    // Without a current item, nothing is shown.
    const QListWidgetItem* recent = lstRecent->currentItem();
    if (!recent)
        return;
    // A name whose animal is gone (a change no window announced) is taken off the list, not shown;
    // one whose letter case changed is shown under its present name.
    const QString clicked = recent->text();
    const QString name = PresentAnimalName(clicked);
    if (name.isEmpty()) {
        RemoveFromRecentList(clicked);
        MsgBox(clicked + QStringLiteral(" is no longer in this herd book."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Recent records"));
        return;
    }
    // The name goes in as a new first row of the result list and is then clicked through
    // selectResult, so the record is shown by searchList_Click like any result.
    auto* item = new QListWidgetItem(name);
    item->setData(kAnimalNameRole, EncodeQuote(name));
    searchList->insertItem(0, item);
    selectResult(0);
}

void frmTree::lstRecent_DblClick()
{
    // The name is shown first, then Edit runs through its menu action, so a double-click does
    // nothing more while Edit is disabled.
    lstRecent_Click();
    runMenuCommand(QStringLiteral("mnuEdit"));
}

void frmTree::lstRecent_MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button == Qt::RightButton)
        clickEntryThenShowOptions(lstRecent, pos, [this] { lstRecent_Click(); });
}

void frmTree::clickEntryThenShowOptions(QListWidget* list, const QPoint& pos, const std::function<void()>& clickCurrent)
{
    // A point outside any row gives row -1: nothing is selected, but the menu still opens.
    const int row = list->indexAt(pos).row();
    if (row >= 0)
        selectThenClick(list, row, clickCurrent);
    // processEvents can run handlers that destroy this window; the QPointer then becomes null and
    // no menu is shown for a window that is gone.
    QPointer<frmTree> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    // mnuOptions is looked up by name when the menus are built and can be null.
    if (mnuOptions)
        mnuOptions->popup(list->viewport()->mapToGlobal(pos));
}

void frmTree::runMenuCommand(const QString& item)
{
    // A disabled command does nothing when triggered.
    if (QAction* action = menuItem(item))
        action->trigger();
}

int frmTree::selectedResult() const
{
    const QList<QListWidgetItem*> selected = searchList->selectedItems();
    // The first selected item decides; with nothing selected, -1 tells the browsing arrows there
    // is no position.
    return selected.isEmpty() ? -1 : searchList->row(selected.first());
}

void frmTree::selectResult(int row)
{
    selectThenClick(searchList, row, [this] { searchList_Click(); });
}

void frmTree::selectThenClick(QListWidget* list, int row, const std::function<void()>& click)
{
    // Exactly one click, whether or not the row was current or selected before.
    {
        // Blocking the list's signals stops currentRowChanged, which on lstRecent would click the
        // name a second time. The blocker ends with its scope, so the click below is never
        // blocked.
        const QSignalBlocker block(list);
        list->setCurrentRow(row);
    }
    click();
}

void frmTree::imgNext_Click()
{
    imgPrevious->show();
    // A negative result means no later entry: the label says so and this arrow hides, while
    // Previous is always shown again.
    const int next = SearchPane::nextEntry(selectedResult(), searchList->count());
    if (next < 0) {
        lblBrowse->setText(QStringLiteral("Last Record"));
        imgNext->hide();
        return;
    }
    lblBrowse->setText(QStringLiteral("Browse"));
    selectResult(next);
    // Once the click's events have run, the arrow goes back to flat while keeping its border,
    // undoing the sunken look of the press; the QPointer skips this if the window was destroyed
    // meanwhile.
    QPointer<frmTree> self(this);
    QCoreApplication::processEvents();
    if (self)
        setLook(imgNext, borderStyle(imgNext), 0);
}

void frmTree::imgPrevious_Click()
{
    imgNext->show();
    // As with Next, a negative result means no earlier entry; it hides this arrow and shows the
    // Next arrow.
    const int previous = SearchPane::previousEntry(selectedResult());
    if (previous < 0) {
        lblBrowse->setText(QStringLiteral("First Record"));
        imgPrevious->hide();
        return;
    }
    lblBrowse->setText(QStringLiteral("Browse"));
    selectResult(previous);
    QPointer<frmTree> self(this);
    QCoreApplication::processEvents();
    if (self)
        setLook(imgPrevious, borderStyle(imgPrevious), 0);
}

void frmTree::imgNext_MouseMove()
{
    // The arrow under the pointer gains a border and the other loses it. Appearances are kept, so
    // a pressed arrow stays sunken while the pointer moves.
    setLook(imgNext, 1, appearance(imgNext));
    setLook(imgPrevious, 0, appearance(imgPrevious));
}

void frmTree::imgPrevious_MouseMove()
{
    setLook(imgPrevious, 1, appearance(imgPrevious));
    setLook(imgNext, 0, appearance(imgNext));
}

void frmTree::imgNext_MouseDown()
{
    // The pressed arrow is sunken and the other is made flat; borders are kept, so the sunken
    // panel shows only on an arrow that already has a border.
    setLook(imgNext, borderStyle(imgNext), 1);
    setLook(imgPrevious, borderStyle(imgPrevious), 0);
}

void frmTree::imgPrevious_MouseDown()
{
    setLook(imgPrevious, borderStyle(imgPrevious), 1);
    setLook(imgNext, borderStyle(imgNext), 0);
}
