/*
 * Builds the health page of the tree view: read-only health notes, a treatment list, a weight list
 * and the current animal's weight chart. Its buttons open the matching editors, print notes or
 * lists, or compare the weight graphs of animals born the same day. loadHealth refills all three
 * areas from app().currentAnimal and must run again whenever that animal changes. Row clicks reach
 * the list handlers through event filters on the list viewports. Each editor is closed and
 * reopened before a row is loaded into it. Data-file errors are caught here, leaving lists or
 * graphs as far as they got.
 */
#include "records/ui/HealthPage.h"

#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"
#include "core/User.h"
#include "core/ui/ListFill.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowKeys.h"
#include "printing/ui/ListPrint.h"
#include "records/Treatments.h"
#include "records/WeightChart.h"
#include "records/Weights.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/mdiWeight.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace {

// The date column sorts by an ISO key kept under kSortKeyRole, not by its shown short-date text.
constexpr int kDateColumn = 1;
// Both lists keep the ISO date in column 4, which is passed to the sort beside kDateColumn.
constexpr int kTreatmentIsoColumn = 4;
constexpr int kWeightIsoColumn = 4;

bool hasAnimal()
{
    // An animal loaded without a name counts as no animal, the same as none picked.
    return app().currentAnimal && !app().currentAnimal->name.isEmpty();
}

} // namespace

HealthPage::HealthPage(QWidget* parent) : TreePage(QStringLiteral("fmeHealth"), Background::Window, parent)
{
    lstWeight = NewListView(this, QStringLiteral("lstWeight"), new RecordListView(this));
    lstVaccination = NewListView(this, QStringLiteral("lstVaccination"), new RecordListView(this));
    txtHealth = new QPlainTextEdit(this);
    txtHealth->setReadOnly(true);
    PlaceControl(txtHealth, QStringLiteral("txtHealth"));
    picChart = new WeightChartView(this);
    // The chart draws on a white Window colour whatever the page's own background is.
    QPalette white = picChart->palette();
    white.setColor(QPalette::Window, Qt::white);
    picChart->setPalette(white);
    PlaceControl(picChart, QStringLiteral("picChart"));

    const auto button = [this](const QString& name) {
        auto* b = new QToolButton(this);
        PlaceControl(b, name);
        return b;
    };
    cmdShowWeightGraph = button(QStringLiteral("cmdShowWeightGraph"));
    cmdAddVaccination = button(QStringLiteral("cmdAddVaccination"));
    cmdTreatmentPrint = button(QStringLiteral("cmdTreatmentPrint"));
    cmdDeleteAllVaccs = button(QStringLiteral("cmdDeleteAllVaccs"));
    cmdAddHealth = button(QStringLiteral("cmdAddHealth"));
    cmdHealth_Print = button(QStringLiteral("cmdHealth_Print"));
    cmdShowWeightGraph->setToolTip(QStringLiteral("Compare with litter"));
    cmdShowWeightGraph->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    cmdAddHealth->setToolTip(QStringLiteral("Add health notes"));
    cmdAddHealth->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdHealth_Print->setToolTip(QStringLiteral("Print Health Details"));
    cmdHealth_Print->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdAddVaccination->setToolTip(QStringLiteral("Add a treatment record"));
    cmdDeleteAllVaccs->setToolTip(QStringLiteral("Remove all treatments for this animal"));
    cmdTreatmentPrint->setToolTip(QStringLiteral("Print Treatments and Reminders"));
    cmdAddVaccination->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdTreatmentPrint->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdDeleteAllVaccs->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    cmdAddWeight = named(new QToolButton, QStringLiteral("cmdAddWeight"), this, 60, 165, 360, 390);
    cmdAddWeight->setToolTip(QStringLiteral("Add a weight record"));
    cmdAddWeight->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdPrintWeights = named(new QToolButton, QStringLiteral("cmdPrintWeights"), this, 900, 165, 360, 390);
    cmdPrintWeights->setToolTip(QStringLiteral("Print Weight list"));
    cmdPrintWeights->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    const auto label = [this](const QString& name) {
        auto* l = new QLabel(this);
        PlaceControl(l, name);
        return l;
    };
    lblVacTitle = label(QStringLiteral("lblVacTitle"));
    lblVacTitle->setText(QStringLiteral("Treatments and Reminders"));
    lblHealthNotes = label(QStringLiteral("lblHealthNotes"));
    lblHealthNotes->setText(QStringLiteral("Notes"));
    lblWeightChart = label(QStringLiteral("lblWeightChart"));
    lblWeightChart->setText(QStringLiteral("Weight Chart"));
    lblWeightTip = label(QStringLiteral("lblWeightTip"));
    lblWeightTip->setWordWrap(true);
    lblWeightTip->setText(
        QStringLiteral("Tip: Make a \"weight\" custom field. It will update with the latest saved weight."));
    lblWeightTitle = label(QStringLiteral("lblWeightTitle"));
    lblWeightTitle->setWordWrap(true);
    lblWeightTitle->setText(QStringLiteral("Weights"));
    imgTip.resize(3);
    imgTip[2] = label(ControlName(QStringLiteral("imgTip"), 2));

    // Each button calls its handler through a lambda bound to this page, so the connection ends
    // with the page.
    connect(cmdAddHealth, &QToolButton::clicked, this, [this] { cmdAddHealth_Click(); });
    connect(cmdHealth_Print, &QToolButton::clicked, this, [this] { cmdHealth_Print_Click(); });
    connect(cmdShowWeightGraph, &QToolButton::clicked, this, [this] { cmdShowWeightGraph_Click(); });
    connect(cmdAddVaccination, &QToolButton::clicked, this, [this] { cmdAddvaccination_Click(); });
    connect(cmdDeleteAllVaccs, &QToolButton::clicked, this, [this] { cmdDeleteAllVaccs_Click(); });
    connect(cmdTreatmentPrint, &QToolButton::clicked, this, [this] { cmdTreatmentPrint_Click(); });
    connect(lstVaccination->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { lstVaccination_ColumnClick(c); });
    connect(cmdAddWeight, &QToolButton::clicked, this, [this] { cmdAddWeight_Click(); });
    connect(cmdPrintWeights, &QToolButton::clicked, this, [this] { cmdPrintWeights_Click(); });
    connect(lstWeight->header(), &QHeaderView::sectionClicked, this, [this](int c) { lstWeight_ColumnClick(c); });
    // Mouse releases arrive at the viewport, not the list widget, so the viewport is filtered.
    // eventFilter turns each release into that list's MouseUp handler.
    lstVaccination->viewport()->installEventFilter(this);
    // The keyboard route gets the same handler as a mouse release.
    OpenRowsByKeys(lstVaccination, [this] { lstVaccination_MouseUp(); });
    OpenRowsByKeys(lstWeight, [this] { lstWeight_MouseUp(); });
    lstWeight->viewport()->installEventFilter(this);
    // Both the box and its viewport are watched, because focus arrives at the box and clicks at
    // the viewport.
    txtHealth->installEventFilter(this);
    txtHealth->viewport()->installEventFilter(this);
}

bool HealthPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtHealth->viewport() && event->type() == QEvent::MouseButtonPress) {
        txtHealth_GotFocus();
        return true; // the editor takes over; the box itself keeps no focus to come back to
    }
    if (watched == txtHealth && event->type() == QEvent::FocusIn) {
        // Coming back from another window gives the box the focus again: only a move by the
        // keyboard is the user's step into it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            txtHealth_GotFocus();
    }
    // A release is still passed on to TreePage after the handler runs; it is not swallowed.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lstVaccination->viewport())
            lstVaccination_MouseUp();
        else if (watched == lstWeight->viewport())
            lstWeight_MouseUp();
    }
    return TreePage::eventFilter(watched, event);
}

void HealthPage::loadHealth()
{
    // No animal (none picked, or one that could not be read) has no record to speak of.
    const QString notes = hasAnimal() ? app().currentAnimal->Health : QString();
    // Notes shorter than three characters, such as "ok", show "No health record". With no animal
    // the box is left empty.
    txtHealth->setPlainText(!hasAnimal() ? QString() : notes.size() < 3 ? QStringLiteral("No health record") : notes);
    // Weights and treatments reload with the notes, so one call refreshes the whole page.
    LoadWeights();
    Loadvaccinations();
}

// ---- Health notes -----------------------------------------------------------------------------

void HealthPage::cmdAddHealth_Click()
{
    if (!hasAnimal()) {
        MsgBox(QStringLiteral("Please choose a record from the list to add a health record to."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    ShowHealthEditor();
}

void HealthPage::txtHealth_GotFocus()
{
    // searchListText may be unset. Then the text is empty and only the animal check applies.
    const QString shown = appEvents().searchListText ? appEvents().searchListText() : QString();
    // Unlike the add button, the notes box also refuses when the search list's text contains ">
    // >".
    if (shown.contains(QLatin1String("> >")) || !hasAnimal()) {
        MsgBox(QStringLiteral("Please choose a record from the list to add data to."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    ShowHealthEditor();
}

void HealthPage::cmdHealth_Print_Click()
{
    // Notes print portrait at font size 10, wrapped at 110; the two list printouts use size 12.
    ListPrintJob job;
    job.title = QStringLiteral("Health Notes");
    job.orientation = QPageLayout::Portrait;
    job.wrapWidth = 110;
    job.fontSize = 10;
    // The box's text is printed as shown, so "No health record" prints when that is what it holds.
    job.bodyText = txtHealth->toPlainText();
    PrintListView(job);
}

// ---- Weight chart and the litter's graphs -----------------------------------------------------

void HealthPage::cmdShowWeightGraph_Click()
{
    // With no animal the button does nothing and shows no message.
    if (!hasAnimal())
        return;
    const auto animal = app().currentAnimal;
    // A date of birth never recorded (Null) is as unknown as the no-date marker.
    if (animal->DOB.trimmed().isEmpty() || animal->DOB == kUnknownDate) {
        MsgBox(QStringLiteral("Cannot find litter when date of birth is unknown."), Prompt::Buttons::Ok,
               Prompt::Icon::Information, QStringLiteral("No weights to display"));
        return;
    }
    // The animal type word from the user's settings goes into the messages; without a user it is
    // empty.
    const QString word = app().currentUser ? app().currentUser->Animaltype : QString();
    try {
        // The list includes the animal itself, so one name means no others share the date, and an
        // empty list means nothing matched.
        const QStringList litter = BornSameDay(animal->ID);
        if (litter.isEmpty())
            return;
        if (litter.size() == 1) {
            MsgBox(QStringLiteral("No other ") + word + QStringLiteral("s ") +
                   QStringLiteral("were born on the same day as ") + animal->name);
            return;
        }
        // Over 30 names the user is asked first, and anything but OK ends with no graphs.
        if (litter.size() > 30 &&
            MsgBox(QStringLiteral("More than 30 ") + word + QStringLiteral("'s have this birthday. ") +
                       QStringLiteral("The program may run out of resources and crash if asked to \r\n"
                                      "display more than 30 graphs. Do you want to continue?"),
                   Prompt::Buttons::OkCancel, Prompt::Icon::None,
                   QStringLiteral("System Resource Warning")) != Prompt::Answer::Ok)
            return;
        // Every graph gets the herd's top rounded to whole units, so all share one scale. A herd
        // top of 0.5 or less rounds to 0, and the graphs then get no lines.
        const int scale = int(RoundHalfEven(getMaximumWeight(false)));
        // An error stops the loop, and graphs already added stay open.
        for (const QString& name : litter)
            displayGraph(name, scale);
    } catch (const AppError&) {
        // the comparison ends where it failed
    }
}

void HealthPage::displayGraph(const QString& subjectAnimal, int MaxWeight)
{
    // All graphs go into the one mdiWeight window, which is placed over this page's window and
    // brought to the front as each graph is added.
    mdiWeight* graphs = mdiWeight::instance();
    graphs->placeOver(window());
    const QString dob = app().currentAnimal ? app().currentAnimal->DOB : QString();
    // The title uses the current animal's DOB, which every animal in the loop shares.
    graphs->setWindowTitle(QStringLiteral("Weight graphs for Births born on ") + dob);
    // The graph is labelled with the decoded name, while the query below uses the name as stored.
    FrmWeightGraph* graph = graphs->addGraph(DecodeQuote(subjectAnimal));
    const QString unit = app().currentUser ? app().currentUser->WeightMeasure : QString();
    graph->lblWeightTitle->setText(QStringLiteral("Weight (") + unit + QStringLiteral(")"));
    ShowInFront(graphs);
    try {
        const QList<Weighing> rows = Weighings(subjectAnimal);
        // A graph without weighings, or with a zero scale, keeps its titles but draws no chart.
        if (!rows.isEmpty() && MaxWeight != 0)
            graph->picChart->setWeighings(rows, MaxWeight, unit);
    } catch (const AppError&) {
        // the window stays with its titles
    }
}

// ---- Treatments -------------------------------------------------------------------------------

void HealthPage::Loadvaccinations()
{
    SetRecordColumns(lstVaccination,
                     {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Treatment"), QStringLiteral("Done"),
                      QStringLiteral("SQL Date")});
    if (!hasAnimal()) {
        FitRecordColumns(lstVaccination, kDateColumn);
        return;
    }
    try {
        for (const Treatment& t : Treatments(app().currentAnimal->dbName)) {
            const QString iso = t.due.toString(Qt::ISODate);
            auto* item = AddRecordRow(lstVaccination, t.id,
                                      {FormatShortDate(t.due), t.treatment,
                                       t.done ? QStringLiteral("/") : QStringLiteral("No"), iso});
            // The ISO date is kept under kSortKeyRole so that sorting by date follows the
            // calendar, not the short-date text.
            item->setData(kDateColumn, kSortKeyRole, iso);
        }
    } catch (const AppError&) {
    }
    FitRecordColumns(lstVaccination, kDateColumn);
    // The sort last chosen by a column click is applied again after every reload.
    m_vaccinationSort.apply(lstVaccination);
    StripeListView(lstVaccination, QStringLiteral("buttonface"));
}

void HealthPage::cmdAddvaccination_Click()
{
    // An open treatment editor that does not close keeps the user where they are.
    if (!frmVaccination::closeToReopen())
        return;
    // editMode false makes the editor start a new treatment.
    app().editMode = false;
    ShowTreatmentEditor();
}

void HealthPage::lstVaccination_ColumnClick(int column)
{
    // A header click changes the remembered sort, which is applied at once and again after each
    // reload.
    m_vaccinationSort.columnClick(column, kDateColumn, kTreatmentIsoColumn);
    m_vaccinationSort.apply(lstVaccination);
}

void HealthPage::lstVaccination_MouseUp()
{
    const QTreeWidgetItem* item = lstVaccination->currentItem();
    // A current, selected row is needed; a click on blank space below the rows does nothing.
    if (lstVaccination->topLevelItemCount() == 0 || !item || !item->isSelected())
        return;
    // closeToReopenOn may give back a different item or none, and the item it returns is the one
    // loaded.
    item = frmVaccination::closeToReopenOn(lstVaccination, item); // it opens afresh in edit mode
    if (!item)
        return;
    app().editMode = true;
    ShowTreatmentEditor();
    frmVaccination* w = frmVaccination::loaded();
    // When no editor is loaded after ShowTreatmentEditor, nothing is filled.
    if (!w)
        return;
    const QString word = app().currentUser ? app().currentUser->Animaltype : QString();
    w->setWindowTitle(QStringLiteral("Edit ") + word + QStringLiteral(" treatment"));
    // The editor is filled from the row's shown texts by column: id, short date, treatment and the
    // "/" mark.
    w->txtID->setText(item->text(0));
    w->txtVacsDate->setText(item->text(1));
    w->cboVaccination->setEditText(item->text(2));
    w->chkDone->setChecked(item->text(3) == QLatin1String("/"));
    w->shownRow.take();
}

void HealthPage::cmdDeleteAllVaccs_Click()
{
    if (!hasAnimal())
        return;
    const auto animal = app().currentAnimal;
    // Deletion goes ahead only on Yes, with the animal's name in the question; any other answer
    // keeps every record.
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove ALL treatment records for ") +
                   animal->name + QStringLiteral("?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None,
               QStringLiteral("Delete Vaccination Records")) != Prompt::Answer::Yes)
        return;
    try {
        DeleteAllTreatments(animal->dbName);
    } catch (const AppError&) {
        // A failed delete leaves the list as it was.
        return;
    }
    // With the main view loaded it redraws the current animal; otherwise only the treatment list
    // is reloaded here.
    if (MainView* main = MainView::loaded())
        main->showCurrentAnimal();
    else
        Loadvaccinations();
}

void HealthPage::cmdTreatmentPrint_Click()
{
    // Only OK goes on to print; any other answer ends here.
    if (MsgBox(QStringLiteral("TIP: Did you know you can drag the column headers to change the column size in your "
                              "printout? You can even move the last column off the page.\r\n"
                              "Do you want to continue with the sizes as they are?"),
               Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("Adjust Columns")) != Prompt::Answer::Ok)
        return;
    ListPrintJob job;
    job.title = QStringLiteral("Treatments and Reminders");
    job.orientation = QPageLayout::Portrait;
    job.wrapWidth = 110;
    job.fontSize = 12;
    PrintListView(job, lstVaccination);
}

// ---- Weights ----------------------------------------------------------------------------------

void HealthPage::LoadWeights()
{
    // The unit comes from the current user and decides both the title and how each weight is
    // shown.
    const QString unit = app().currentUser ? app().currentUser->WeightMeasure : QString();
    lblWeightTitle->setText(QStringLiteral("Weight (") + unit + QStringLiteral(")"));
    FitToText(lblWeightTitle); // the unit's length decides its lines
    SetRecordColumns(lstWeight,
                     {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Weight"),
                      QStringLiteral("sqlDate")});
    // The chart is cleared first, so an animal whose weighings cannot be read never shows the
    // previous animal's lines.
    picChart->clearChart();
    if (!hasAnimal()) {
        FitRecordColumns(lstWeight, kDateColumn);
        return;
    }
    QList<Weighing> weighings;
    try {
        // If the query fails, weighings stays empty and the chart below is drawn from no rows.
        weighings = Weighings(app().currentAnimal->dbName);
        for (const Weighing& w : weighings) {
            const QString iso = w.date.toString(Qt::ISODate);
            auto* item =
                AddRecordRow(lstWeight, w.id, {FormatShortDate(w.date), w.time, WeightDisplayText(w.weight, unit), iso});
            item->setData(kDateColumn, kSortKeyRole, iso);
        }
    } catch (const AppError&) {
    }
    FitRecordColumns(lstWeight, kDateColumn);
    m_weightSort.apply(lstWeight);
    StripeListView(lstWeight, QStringLiteral("buttonface"));
    try {
        // This chart is scaled to the animal's own heaviest weighing, while the litter graphs
        // share the herd's top.
        picChart->setWeighings(weighings, getMaximumWeight(true), unit);
    } catch (const AppError&) {
    }
}

void HealthPage::cmdAddWeight_Click()
{
    if (!frmWeight::closeToReopen())
        return;
    // editMode false opens the weight editor for a new weighing.
    app().editMode = false;
    ShowWeightEditor();
}

void HealthPage::lstWeight_ColumnClick(int column)
{
    m_weightSort.columnClick(column, kDateColumn, kWeightIsoColumn);
    m_weightSort.apply(lstWeight);
}

void HealthPage::lstWeight_MouseUp()
{
    // Only the selected id is taken from the list, because the row is read again from the data
    // file by that id.
    const qint64 id = SelectedRecordId(lstWeight);
    if (lstWeight->topLevelItemCount() == 0 || id == 0)
        return;
    if (!frmWeight::closeToReopen()) // it opens afresh in edit mode, with the row as stored then
        return;
    Weighing weighing;
    try {
        // The row comes as stored now, not as the list last showed it. A failed read, or a row
        // that is gone and gives id 0, opens nothing.
        weighing = WeighingById(id);
    } catch (const AppError&) {
        return;
    }
    if (weighing.id == 0)
        return;
    app().editMode = true;
    ShowWeightEditor();
    frmWeight* w = frmWeight::loaded();
    if (!w)
        return;
    w->txtWeightID->setText(QString::number(weighing.id));
    w->txtWeightDate->setText(FormatShortDate(weighing.date));
    w->txtWeightTime->setText(weighing.time);
    const auto number = ReadStoredNumber(weighing.weight);
    // Weights that read as stored numbers are shown in the machine's form; other text is shown
    // unchanged.
    w->txtWeight->setText(number ? NumberText(*number) : weighing.weight); // as the list shows it
    if (IsPoundsUnit(app().currentUser ? app().currentUser->WeightMeasure : QString())) {
        // A negative weight of an older file keeps its sign in each box, so the checks refuse it
        // instead of storing it with the sign dropped.
        const PoundsAndOunces split = SplitPounds(weighing.weight).value_or(PoundsAndOunces{});
        const QString sign = split.negative ? QStringLiteral("-") : QString();
        // The sign goes only on a non-zero part: "-0.25" fills pounds "0" and ounces "-4".
        // Unreadable text fills both boxes with 0.
        w->txtPounds->setText(LocaleNumberText((split.pounds != 0 ? sign : QString()) + QString::number(split.pounds), QLocale()));
        w->txtOunces->setText(LocaleNumberText((split.ounces != 0 ? sign : QString()) + QString::number(split.ounces), QLocale()));
    }
    w->shownRow.take();
}

void HealthPage::cmdPrintWeights_Click()
{
    // The weight list prints as shown, with the weight column in the user's unit.
    ListPrintJob job;
    job.title = QStringLiteral("Weight Record");
    job.orientation = QPageLayout::Portrait;
    job.wrapWidth = 110;
    job.fontSize = 12;
    PrintListView(job, lstWeight);
}
