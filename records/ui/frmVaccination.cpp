/*
 * Adds treatment records for one or more animals, or changes or deletes a single record when
 * app().editMode is set. load reads the current animal and the edit mode. In add mode it lists the
 * stock with check boxes and puts the current animal first, ticked; in edit mode it hides the list
 * and schedule and shows Update and Delete. Save validates the boxes, expands an optional schedule
 * into dates, and resolves each ticked entry by its id to its present stored name. It then plans
 * and saves one record per date and animal. Update and Delete act on the record id held in the
 * hidden txtID. Both finish and closing clear app().editMode.
 */
#include "records/ui/frmVaccination.h"

#include "core/ui/Colours.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/ui/CutTexts.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "records/Treatments.h"
#include "records/ui/CaptionLayout.h"

#include <QApplication>
#include <cmath>

namespace {

// Widths in twips. The edit frame starts 20 twips to the right of the list, and the add-mode
// window spans both.
constexpr int kListWidth = 4215;
constexpr int kEditWidth = 5655;
// Each entry holds its animal by id as well: a rename made while the editor is open is followed.
constexpr int kAnimalIdRole = kAnimalNameRole + 1;

} // namespace

frmVaccination::frmVaccination()
{
    setObjectName(QStringLiteral("frmVaccination"));
    setWindowTitle(QStringLiteral("Treatment"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblFilterTitle = named(new QLabel(QStringLiteral("Filter")), QStringLiteral("lblFilterTitle"), this, 60, 60, 600, 255);
    lblFilter = named(new QLabel(QStringLiteral("My Animals")), QStringLiteral("lblFilter"), this, 660, 60, 2600, 255);
    SetTextColour(lblFilter, QColor(0xC0, 0, 0));
    optCurrentStock = named(new QCheckBox, QStringLiteral("optCurrentStock"), this, 3800, 60, 300, 255);
    optCurrentStock->setToolTip(QStringLiteral("List only Current Stock"));
    // It is checked before the toggled connection is made below, so no refill runs here; load
    // fills the list.
    optCurrentStock->setChecked(true);
    searchList = named(new QListWidget, QStringLiteral("searchList"), this, 0, 360, kListWidth, 6000);
    CutTextsInMiddle(searchList);
    cmdSelectAll = named(new QPushButton(QStringLiteral("Select All")), QStringLiteral("cmdSelectAll"), this, 60,
                         6450, 1300, 375);
    cmdSelectAll->setToolTip(QStringLiteral("Select all records on the list for import"));
    cmdClear = named(new QPushButton(QStringLiteral("Clear Selections")), QStringLiteral("cmdClear"), this, 1460,
                     6450, 1700, 375);
    cmdClear->setToolTip(QStringLiteral("Clear all selections"));

    fmeEdit = named(new QGroupBox(QStringLiteral("Treatment")), QStringLiteral("fmeEdit"), this, kListWidth + 20, 0,
                    kEditWidth, 6900);
    lblInfo = named(new QLabel, QStringLiteral("lblInfo"), fmeEdit, 120, 300, 5400, 1100); // four lines
    lblInfo->setWordWrap(true);
    Label1 = named(new QLabel(QStringLiteral("Date due:")), QStringLiteral("Label1"), fmeEdit, 120, 1440, 1100, 255);
    txtVacsDate = named(new QLineEdit, QStringLiteral("txtVacsDate"), fmeEdit, 1300, 1400, 1700, 315);
    Label2 = named(new QLabel(QStringLiteral("Treatment:")), QStringLiteral("Label2"), fmeEdit, 120, 1890, 1100, 255);
    cboVaccination = named(new SelfFillingComboBox, QStringLiteral("cboVaccination"), fmeEdit, 1300, 1850, 4200, 315);
    cboVaccination->setEditable(true);
    // The combo's entries come from the vaccination column of the vaccinations table.
    cboVaccination->fill = [this] {
        FillComboFromTable(QStringLiteral("vaccinations"), QStringLiteral("vaccination"), cboVaccination, false);
    };
    chkDone = named(new QCheckBox(QStringLiteral("Done")), QStringLiteral("chkDone"), fmeEdit, 1300, 2300, 1500, 255);
    chkDone->setToolTip(
        QStringLiteral("Has the vacination been administered? Click to remove future reminders."));
    fmeSchedule = named(new QGroupBox(QStringLiteral("Schedule")), QStringLiteral("fmeSchedule"), fmeEdit, 120, 2800,
                        5400, 900);
    Label3 = named(new QLabel(QStringLiteral("Schedule every ")), QStringLiteral("Label3"), fmeSchedule, 120, 420,
                   1300, 255);
    txtVacSchedule = named(new QLineEdit, QStringLiteral("txtVacSchedule"), fmeSchedule, 1420, 380, 600, 315);
    Label4 = named(new QLabel(QStringLiteral("days until")), QStringLiteral("Label4"), fmeSchedule, 2100, 420, 1000,
                   255);
    txtVacsSchedulePeriod =
        named(new QLineEdit, QStringLiteral("txtVacsSchedulePeriod"), fmeSchedule, 3150, 380, 1700, 315);
    // The schedule reads as one line: each box starts clear of the caption before it, and the end
    // date box stays inside the frame.
    StartBoxAt(txtVacSchedule, RightOfCaption(Label3), false);
    // The caption starts 7 pixels after the right edge of the interval box.
    StartBoxAt(Label4, txtVacSchedule->geometry().right() + 7, false);
    StartBoxAt(txtVacsSchedulePeriod, RightOfCaption(Label4), false);
    // When the end-date box would cross the frame's inner edge, its width is cut so that its right
    // edge lands on inside. For example, with inside at 300 and x at 250, the width becomes 51,
    // and the right edge is 250 + 51 − 1 = 300.
    const int inside = fmeSchedule->contentsRect().right() - 6;
    if (txtVacsSchedulePeriod->geometry().right() > inside)
        txtVacsSchedulePeriod->setGeometry(txtVacsSchedulePeriod->x(), txtVacsSchedulePeriod->y(),
                                           inside + 1 - txtVacsSchedulePeriod->x(), txtVacsSchedulePeriod->height());
    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), fmeEdit, 4300, 3850, 1100, 375);
    cmdUpdate =
        named(new QPushButton(QStringLiteral("Update")), QStringLiteral("cmdUpdate"), fmeEdit, 3100, 2800, 1100, 375);
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), fmeEdit, 4300, 2800, 1100, 375);
    // load shows these only in edit mode.
    cmdUpdate->hide();
    cmdDelete->hide();
    // Never shown: it holds the id of the record that Update and Delete act on.
    txtID = named(new QLineEdit, QStringLiteral("txtID"), this, 0, 0, 100, 100);
    txtID->hide();

    connect(optCurrentStock, &QCheckBox::toggled, this, [this] { optCurrentStock_Click(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    // shownRow ties the three edit boxes to their columns, and Update passes those columns to
    // UpdateTreatment.
    shownRow.add(txtVacsDate, {"duedate"});
    shownRow.add(cboVaccination, {"vaccination"});
    shownRow.add(chkDone, {"done"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
}

void frmVaccination::load()
{
    const auto& animal = app().currentAnimal;
    // With no current animal, the name is empty, the id is 0 and the list has no entry put first.
    m_animalName = animal ? animal->name : QString();
    m_animalId = animal ? animal->ID : 0;
    m_editMode = app().editMode;
    if (!m_animalName.isEmpty())
        setWindowTitle(QStringLiteral("Add treatment for ") + m_animalName);

    fillNames(true);
    if (!m_animalName.isEmpty()) {
        // The animal goes first, ticked, and only once: listed twice, "Select All" would store every
        // date for it twice.
        for (int i = searchList->count() - 1; i >= 0; --i) {
            // The loop runs backwards, so removing a row does not shift the rows still to be
            // checked.
            if (AnimalNameOf(searchList->item(i)) == animal->dbName)
                delete searchList->takeItem(i);
        }
        auto* first = new QListWidgetItem(m_animalName);
        first->setData(kAnimalNameRole, animal->dbName);
        // The animal's id is stored directly; the entries filled by fillNames get their ids from a
        // lookup.
        first->setData(kAnimalIdRole, animal->ID);
        first->setFlags(first->flags() | Qt::ItemIsUserCheckable);
        first->setCheckState(Qt::Checked);
        searchList->insertItem(0, first);
    }

    // The window height in twips, which is shorter in edit mode.
    const int twipHeight = m_editMode ? 4275 : 7245;
    if (m_editMode) {
        lblInfo->setText(QStringLiteral("Enter the date and treatment.\r\n"
                                        "Click 'Done' if the treatment has been administered."));
        // With the list hidden, the frame moves to the left edge and the window is only as wide as
        // the frame.
        fmeEdit->move(0, fmeEdit->y());
        for (QWidget* w : {static_cast<QWidget*>(searchList), static_cast<QWidget*>(fmeSchedule),
                           static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(optCurrentStock),
                           static_cast<QWidget*>(lblFilter), static_cast<QWidget*>(lblFilterTitle),
                           static_cast<QWidget*>(cmdSelectAll), static_cast<QWidget*>(cmdClear)})
            w->hide();
        cmdUpdate->show();
        cmdDelete->show();
        // The frame is shortened to 3600 twips, because the schedule and Save are hidden.
        fmeEdit->resize(fmeEdit->width(), TwipsToPixelRect(0, 0, 0, 3600).height());
        setFixedSize(TwipsToPixelRect(0, 0, kEditWidth, twipHeight).size());
    } else {
        lblInfo->setText(QStringLiteral("Check one or more names on the list.\r\n"
                                        "Enter the date and treatment.\r\n"
                                        "Schedule future treatments (optional).\r\n"
                                        "Click 'Done' if the treatment has already been administered."));
        cmdUpdate->hide();
        cmdDelete->hide();
        setFixedSize(TwipsToPixelRect(0, 0, kListWidth + 20 + kEditWidth, twipHeight).size());
    }
    CentreOverMainWindow(this); // at the size this load gave the window
}

void frmVaccination::fillNames(bool currentOnly)
{
    try {
        // A failed fill is swallowed, leaving whatever the list holds.
        FillSearchList(this, QString(), currentOnly ? QStringLiteral("My Current Stock") : QStringLiteral("All Records"),
                       QString(), QString(), currentOnly, false);
    } catch (const AppError&) {
    }
    // The ids of the animals listed only: the current stock does not grow with the herd's past.
    QStringList names;
    names.reserve(searchList->count());
    for (int i = 0; i < searchList->count(); ++i)
        names << AnimalNameOf(searchList->item(i));
    QHash<QString, qint64> ids;
    try {
        // One lookup covers every listed name. A failure leaves ids empty, so each entry gets id
        // 0.
        ids = AnimalIdsOfNames(names);
    } catch (const AppError&) {
        // without ids the entries are stored under the names they show
    }
    // Every refill unticks all entries, and ids.value gives 0 for a name that was not found.
    for (int i = 0; i < searchList->count(); ++i) {
        QListWidgetItem* item = searchList->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kAnimalIdRole, ids.value(AnimalNameOf(item)));
    }
}

std::optional<QList<HeldAnimal>> frmVaccination::tickedAnimals() const
{
    QList<HeldAnimal> ticked;
    for (int i = 0; i < searchList->count(); ++i) {
        const QListWidgetItem* item = searchList->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // The entry's id and listed name are resolved to the name stored now. The first error or
        // deleted animal stops the whole save, so nothing is written for any animal.
        HeldAnimal held{item->data(kAnimalIdRole).toLongLong(), AnimalNameOf(item)};
        std::optional<QString> present;
        try {
            present = PresentStoredName(held);
        } catch (const AppError& e) {
            ReportError(e, QStringLiteral("Save Treatment error "), QStringLiteral("Error"));
            return std::nullopt;
        }
        if (!present) {
            SayAnimalDeleted(item->text());
            return std::nullopt;
        }
        held.storedName = *present;
        ticked << held;
    }
    return ticked;
}

void frmVaccination::optCurrentStock_Click()
{
    if (optCurrentStock->isChecked()) {
        // The caption uses the user's animal type. For example, a type of "Goat" makes "My Goats".
        const QString word = app().currentUser ? app().currentUser->Animaltype : QString();
        lblFilter->setText(QStringLiteral("My ") + word + QStringLiteral("s"));
        SetTextColour(lblFilter, QColor(0xC0, 0, 0));
    } else {
        lblFilter->setText(QStringLiteral("All Records"));
        // When the box is not ticked, the caption goes back to the normal text colour.
        SetTextColour(lblFilter, QApplication::palette().color(QPalette::WindowText));
    }
    fillNames(optCurrentStock->isChecked());
}

void frmVaccination::ChooseSelect(bool selectValue)
{
    for (int i = 0; i < searchList->count(); ++i)
        searchList->item(i)->setCheckState(selectValue ? Qt::Checked : Qt::Unchecked);
}

TypedNumber frmVaccination::scheduleStep() const
{
    // An empty interval box gives step.empty. Text that cannot be read gives no value, together
    // with a problem text.
    return ReadTypedNumber(txtVacSchedule->text(), ScheduleStepBox());
}

bool frmVaccination::Validate()
{
    QString message;
    // After the first message, each further message starts with a line break; the joins are tidied
    // below.
    if (cboVaccination->currentText().isEmpty())
        message = QStringLiteral("Please enter a short description of the treatment\r\n");
    const QDate due = ParseShortDate(txtVacsDate->text());
    if (!due.isValid())
        message += QStringLiteral("Please enter the treatment date in a valid format");
    if (!m_editMode) {
        // A step below 1 day would never reach the end date; a missing end date cannot be reached.
        if (const TypedNumber step = scheduleStep(); !step.empty) {
            // A step with no value could not be read, and its problem text explains why.
            if (!step.value)
                message += QStringLiteral("\r\n") + step.problem;
            const QDate end = ParseShortDate(txtVacsSchedulePeriod->text());
            // The end date must be valid. When the due date is valid too, the end date must not
            // fall before it.
            if (!end.isValid() || (due.isValid() && end < due))
                message += QStringLiteral("\r\nPlease enter the schedule end date in a valid format, on or after the "
                                          "due date");
        }
        bool ticked = false;
        // The scan stops at the first ticked entry.
        for (int i = 0; i < searchList->count() && !ticked; ++i)
            ticked = searchList->item(i)->checkState() == Qt::Checked;
        if (!ticked)
            message += QStringLiteral("\r\nPlease tick at least one name on the list.");
    }
    // For example, if only the tick is missing, the message starts with a line break, which is
    // cut. If the treatment text is missing and the step fails, that text's trailing line break
    // meets the step message's leading one, and the pair collapses to one.
    if (message.startsWith(QLatin1String("\r\n")))
        message.remove(0, 2);
    message.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
    if (message.isEmpty())
        return true;
    MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    return false;
}

void frmVaccination::cmdSave_Click()
{
    if (!Validate())
        return;
    const QDate due = ParseShortDate(txtVacsDate->text());
    const TypedNumber step = scheduleStep();
    QList<QDate> dates{due};
    QString treatment = cboVaccination->currentText();
    // With a schedule, the dates run from the due date every step days up to the end date. Without
    // one, there is a single date, and the treatment text is trimmed.
    if (step.value)
        dates = ScheduleDates(due, int(*step.value), ParseShortDate(txtVacsSchedulePeriod->text()));
    else
        treatment = treatment.trimmed();

    const auto animals = tickedAnimals();
    if (!animals)
        return;
    // The product is taken in 64 bits. For example, 52 dates for 10 animals make 520 records, and
    // any count above kScheduleDosesAsked needs a Yes to continue.
    const qint64 doses = qint64(dates.size()) * animals->size();
    if (doses > kScheduleDosesAsked &&
        MsgBox(QStringLiteral("This schedule makes ") + CountText(doses) +
                   QStringLiteral(" treatment records. Do you want to save them all?"),
               Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Schedule")) != Prompt::Answer::Yes)
        return;
    QStringList names;
    for (const HeldAnimal& animal : *animals)
        names << animal.storedName;
    // Typed dates are logged as typed, scheduled ones in the short date format.
    const NewTreatments planned = PlanTreatments(dates, names, treatment, chkDone->isChecked(), step.value.has_value(),
                                                 txtVacsDate->text(), app().clock().today());
    try {
        SaveTreatments(planned);
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Save Treatment error "), QStringLiteral("Error"));
        return;
    }
    // The window closes only after a successful save; an error leaves it open with its entries.
    UnloadForm(this);
    ShowTreeTab(QStringLiteral("Health"));
}

void frmVaccination::cmdUpdate_Click()
{
    // A false result from TakeStoredRow stops the update before any validation message.
    shownRow.noteTyped();
    if (!TakeStoredRow(Schema::vaccinations, txtID->text().toLongLong(), QStringLiteral("treatment record")) ||
        !Validate())
        return;
    // The treatment belongs to the animal the window was opened for: gone, nothing is stored; renamed,
    // the log names it as it is now.
    if (m_animalId > 0 && !FollowHeldName(m_animalId, m_animalName)) {
        SayAnimalDeleted(m_animalName);
        return;
    }
    const bool done = chkDone->isChecked();
    const QString treatment = cboVaccination->currentText().trimmed();
    try {
        UpdateTreatment(txtID->text().toLongLong(), ParseShortDate(txtVacsDate->text()), treatment, done,
                        shownRow.columns());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Update Treatment error "), QStringLiteral("Error"));
        return;
    }
    // The log shows the date as typed and the trimmed treatment passed through EncodeQuote.
    WriteSaveLog(QStringLiteral("Update Treatment: ") + m_animalName + QStringLiteral(" -  ") + txtVacsDate->text() +
                 QStringLiteral(" - ") + EncodeQuote(treatment) + QStringLiteral(" - Done: ") +
                 (done ? QStringLiteral("y") : QStringLiteral("n")));
    finish();
}

void frmVaccination::cmdDelete_Click()
{
    // Answering No still finishes, which closes the window without deleting anything.
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this treatment record?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) == Prompt::Answer::Yes) {
        try {
            DeleteTreatment(txtID->text().toLongLong());
        } catch (const AppError& e) {
            ReportError(e, QStringLiteral("Delete Treatment error "), QStringLiteral("Error"));
            return;
        }
    }
    // finish is reached only when no delete was attempted or the delete succeeded.
    finish();
}

void frmVaccination::finish()
{
    UnloadForm(this);
    ShowTreeTab(QStringLiteral("Health"));
    // The edit mode is cleared, so the next window opens in add mode.
    app().editMode = false;
}

void frmVaccination::queryUnload(QCloseEvent*, UnloadMode)
{
    // Closing by any route also clears the edit mode.
    app().editMode = false;
}

void ShowTreatmentEditor()
{
    // Nothing is shown when closeToReopen returns false.
    if (!frmVaccination::closeToReopen())
        return;
    frmVaccination* w = frmVaccination::instance();
    ShowInFront(w);
}
