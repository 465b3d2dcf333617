#include "records/ui/frmCage.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/Search.h"
#include "core/ui/CutTexts.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowKeys.h"
#include "records/AnimalEditor.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

namespace {

constexpr int kNoCurrentRecord = 3021; // GetFieldById: no row has the id

} // namespace

frmCage::frmCage()
{
    setObjectName(QStringLiteral("frmCage"));
    setWindowTitle(QStringLiteral("Cage / Tag Numbers"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8); // the twip sizes are made for an 8-point face
    setFont(small);
    setFixedSize(TwipsToPixelRect(0, 0, 4740, 7350).size());

    Label1 = named(new QLabel(QStringLiteral("Click a name on the list to add or delete a tag number.")),
                   QStringLiteral("Label1"), this, 120, 60, 4500, 255);
    Frame1 = named(new QGroupBox(QStringLiteral("Order by")), QStringLiteral("Frame1"), this, 120, 330, 4470, 525);
    const QStringList captions{QStringLiteral("Cage"), QStringLiteral("Tag / Reg"), QStringLiteral("All Animals"),
                               QStringLiteral("Names")};
    const int lefts[] = {90, 870, 2055, 3390};
    const int widths[] = {780, 1185, 1335, 1000};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = named(new QRadioButton(captions.at(i)), QStringLiteral("optOrder(%1)").arg(i), Frame1, lefts[i],
                             210, widths[i], 255);
        group->addButton(option, i);
        optOrder << option;
    }
    optOrder[0]->setChecked(true);
    for (int i = 0; i < optOrder.size(); ++i) {
        connect(optOrder[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optOrder_Click(i);
        });
    }

    QFont bold = font();
    bold.setBold(true);
    Label2 = named(new QLabel(QStringLiteral("Cage")), QStringLiteral("Label2"), this, 120, 885, 900, 255);
    Label3 = named(new QLabel(QStringLiteral("Name / (Tag)")), QStringLiteral("Label3"), this, 1020, 885, 2500, 255);
    Label2->setFont(bold);
    Label3->setFont(bold);

    lstCage = named(new QListWidget, QStringLiteral("lstCage"), this, 120, 1140, 4470, 5715);
    lstID = named(new QListWidget, QStringLiteral("lstID"), this, 120, 1140, 600, 600);
    lstID->hide();
    lstID->setUniformItemSizes(true);
    CutTextsInMiddle(lstCage);
    // One line each: a line put in after a change is placed without measuring the herd's others.
    lstCage->setUniformItemSizes(true);
    lblTotal = named(new QLabel, QStringLiteral("lblTotal"), this, 120, 6960, 4470, 255);
    fitOrderFrame();
    // The old list box reports a click for every change of its selection, by mouse or by key.
    connect(lstCage, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstCage_Click();
    });
    OpenRowsByKeys(lstCage, [this] { lstCage_Click(); });
    // The lines follow every change of the herd: a deleted animal's line goes, a new cage shows.
    connect(&appEvents(), &AppEvents::animalRenamedOrDeleted, this,
            [this](const QStringList& storedNames) { followHerdChange(storedNames); });
}

int frmCage::shownOrder() const
{
    for (int i = 0; i < optOrder.size(); ++i) {
        if (optOrder[i]->isChecked())
            return i;
    }
    return int(CageOrder::Cage);
}

void frmCage::fitOrderFrame()
{
    // The frame's title takes the height of the desktop's font: the options go below it and the
    // frame grows by what that takes; the headings and the list move down, the list gets shorter.
    // An option made wider for its text pushes the ones after it to the right.
    const QRect inside = Frame1->contentsRect();
    int grow = 0;
    int right = inside.left();
    for (QRadioButton* option : std::as_const(optOrder)) {
        const int top = std::max(option->y(), inside.top());
        option->move(std::max(option->x(), right + 1), top);
        right = option->geometry().right();
        grow = std::max(grow, top + option->height() - inside.bottom());
    }
    if (grow <= 0)
        return;
    Frame1->resize(Frame1->width(), Frame1->height() + grow);
    for (QWidget* below : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
        below->move(below->x(), below->y() + grow);
    lstCage->setGeometry(lstCage->geometry().adjusted(0, grow, 0, 0));
}

void frmCage::load()
{
    FillCageList(int(CageOrder::Cage));
}

void frmCage::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

void frmCage::optOrder_Click(int index)
{
    FillCageList(index);
}

void frmCage::FillCageList(int order)
{
    QList<CageListRow> rows;
    try {
        rows = CageListRows(static_cast<CageOrder>(order));
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Cage list error "));
    }
    const QSignalBlocker block(lstCage);
    // The same animals in the same order (a change of many that moved none): only the lines that
    // changed are written.
    bool same = order == m_order && rows.size() == m_rows.size();
    for (int i = 0; same && i < rows.size(); ++i)
        same = rows.at(i).id == m_rows.at(i).id;
    if (same) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).line != m_rows.at(i).line)
                lstCage->item(i)->setText(rows.at(i).line);
        }
    } else {
        lstCage->clear();
        lstID->clear();
        for (const CageListRow& row : std::as_const(rows)) {
            lstCage->addItem(row.line);
            lstID->addItem(QString::number(row.id));
        }
    }
    m_rows = std::move(rows);
    m_order = order;
    lstCage->setCurrentRow(-1);
    lblTotal->setText(QStringLiteral("Total: ") + CountText(m_rows.size()));
}

void frmCage::followHerdChange(const QStringList& storedNames)
{
    if (storedNames.isEmpty() || m_order < 0) {
        FillCageList(shownOrder());
        return;
    }
    const auto order = static_cast<CageOrder>(m_order);
    QList<CageListRow> fresh;
    try {
        fresh = CageListRows(order, storedNames);
    } catch (const AppError&) {
        FillCageList(m_order); // which says what failed
        return;
    }
    // Only the lines of the animals named change. A line whose animal keeps its place (the same
    // order key) is rewritten where it stands, so the list is not laid out again; the others go,
    // and the lines the animals have now are put in their places.
    const QSignalBlocker block(lstCage);
    QList<CageListRow> added;
    QList<int> gone;
    for (int i = 0; i < m_rows.size(); ++i) {
        const CageListRow& row = m_rows.at(i);
        if (std::any_of(storedNames.cbegin(), storedNames.cend(),
                        [&row](const QString& name) { return SameNames(row.name, name); }))
            gone << i;
    }
    for (const CageListRow& row : std::as_const(fresh)) {
        const auto same = std::find_if(gone.begin(), gone.end(), [&](int i) {
            return m_rows.at(i).id == row.id && m_rows.at(i).key == row.key;
        });
        if (same == gone.end()) {
            added << row;
            continue;
        }
        if (lstCage->item(*same)->text() != row.line)
            lstCage->item(*same)->setText(row.line);
        m_rows[*same] = row;
        gone.erase(same);
    }
    for (auto i = gone.crbegin(); i != gone.crend(); ++i) {
        m_rows.removeAt(*i);
        delete lstCage->takeItem(*i);
        delete lstID->takeItem(*i);
    }
    for (const CageListRow& row : std::as_const(added)) {
        const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), row,
                                         [order](const CageListRow& a, const CageListRow& b) { return CageRowBefore(order, a, b); });
        const int i = int(at - m_rows.cbegin());
        m_rows.insert(i, row);
        lstCage->insertItem(i, row.line);
        lstID->insertItem(i, QString::number(row.id));
    }
    lblTotal->setText(QStringLiteral("Total: ") + CountText(m_rows.size()));
}

void frmCage::lstCage_Click()
{
    const int row = lstCage->currentRow();
    const QListWidgetItem* id = lstID->item(row);
    if (row < 0 || !id)
        return;
    QString name;
    try {
        name = GetFieldById(QStringLiteral("tree"), id->text(), QStringLiteral("name"));
    } catch (const AppError& e) {
        if (e.number() != kNoCurrentRecord) {
            ReportError(e, QStringLiteral("Cage list error "));
            return;
        }
        const QString line = lstCage->item(row)->text();
        MsgBox(line.mid(line.indexOf(QLatin1Char('\t')) + 1) +
                   QStringLiteral(" is no longer in this herd book: it was deleted while the list was open."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Cage / Tag Numbers"));
        FillCageList(shownOrder());
        return;
    }
    if (frmAdd::isLoaded() && !frmAdd::loaded()->ConfirmLoad())
        return;
    app().editMode = true;
    unload();
    frmAdd* editor = frmAdd::instance();
    ShowInFront(editor);
    editor->editAnimal(name);
}

void ShowCageList()
{
    frmCage* list = frmCage::instance();
    ShowInFront(list);
}
