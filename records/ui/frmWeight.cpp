/*
 * The weight editor's window builds its boxes, fills them at load from the current user and
 * animal, checks the typed weight and date, and adds, updates or deletes one weighing. load
 * captures the animal's shown name, stored name and id once. takePresentName refreshes the stored
 * name before each write and whenever the window is activated, so the editor follows a rename made
 * while it is open. After a save, update or delete, updateCustomWeight copies the animal's last
 * weight into its custom field, and finish closes the window and shows the Health tab. Closing any
 * other way reloads the main view's weights list.
 */
#include "records/ui/frmWeight.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Search.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowPlace.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "records/ui/HealthPage.h"
#include "records/Weights.h"

#include <limits>

namespace {
// Shared by the save path and WeightAnimalChosen, so both refusals read the same.
const QString kNoAnimalForWeight = QStringLiteral("Please choose an animal from the Search list to add a weight entry for.");
} // namespace

frmWeight::frmWeight()
{
    setObjectName(QStringLiteral("frmWeight"));
    setWindowTitle(QStringLiteral("Add Weight"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixelRect(0, 0, 4200, 2400).size());

    lblInfo = named(new QLabel, QStringLiteral("lblInfo"), this, 120, 120, 3900, 255);
    Label1 = named(new QLabel(QStringLiteral("Date:")), QStringLiteral("Label1"), this, 120, 540, 800, 255);
    txtWeightDate = named(new QLineEdit, QStringLiteral("txtWeightDate"), this, 1000, 500, 1500, 315);
    Label3 = named(new QLabel(QStringLiteral("Time:")), QStringLiteral("Label3"), this, 120, 960, 800, 255);
    txtWeightTime = named(new QLineEdit, QStringLiteral("txtWeightTime"), this, 1000, 920, 1000, 315);
    Label2 = named(new QLabel(QStringLiteral("Weight:")), QStringLiteral("Label2"), this, 120, 1380, 800, 255);
    txtWeight = named(new QLineEdit, QStringLiteral("txtWeight"), this, 1000, 1340, 1000, 315);
    lblWeightFormat = named(new QLabel, QStringLiteral("lblWeightFormat"), this, 2100, 1380, 1900, 255);
    // The pound box sits where txtWeight sits. showPounds makes only one of the two sets visible.
    txtPounds = named(new QLineEdit, QStringLiteral("txtPounds"), this, 1000, 1340, 600, 315);
    lblPounds = named(new QLabel(QStringLiteral("lb")), QStringLiteral("lblPounds"), this, 1650, 1380, 300, 255);
    txtOunces = named(new QLineEdit, QStringLiteral("txtOunces"), this, 2000, 1340, 600, 315);
    lblOunces = named(new QLabel(QStringLiteral("oz")), QStringLiteral("lblOunces"), this, 2650, 1380, 300, 255);
    // Update and Delete read this with toLongLong, so the row's id must be here before they run.
    // Until then it holds -1.
    txtWeightID = named(new QLineEdit(QStringLiteral("-1")), QStringLiteral("txtWeightID"), this, 0, 0, 100, 100);
    txtWeightID->hide();
    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), this, 3000, 1880, 1000, 375);
    cmdUpdate =
        named(new QPushButton(QStringLiteral("Update")), QStringLiteral("cmdUpdate"), this, 1900, 1880, 1000, 375);
    // Delete shares Save's place. load shows only one of them, by mode.
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), this, 3000, 1880, 1000, 375);

    shownRow.add(txtWeightDate, {"weightDate"});
    shownRow.add(txtWeightTime, {"weightTime"});
    // All three weight boxes feed the one weight column, so a change typed in any of them counts
    // as a change to that column.
    for (QLineEdit* box : {txtWeight, txtPounds, txtOunces})
        shownRow.add(box, {"weight"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
}

void frmWeight::load()
{
    CentreOverMainWindow(this);
    const auto& user = app().currentUser;
    const auto& animal = app().currentAnimal;
    // These are taken once per load. With no user or animal they are empty or 0: takePresentName
    // then has nothing to check, and cmdSave refuses on the empty stored name.
    m_unit = user ? user->WeightMeasure : QString();
    m_name = animal ? animal->name : QString();
    m_dbName = animal ? animal->dbName : QString();
    m_animalId = animal ? animal->ID : 0;
    lblInfo->setText(QStringLiteral("Enter your ") + (user ? user->Animaltype : QString()) +
                     QStringLiteral("'s weight:"));
    lblWeightFormat->setText(m_unit);
    const QDateTime now = app().clock().now();
    txtWeightDate->setText(FormatShortDate(now.date()));
    txtWeightTime->setText(now.time().toString(QStringLiteral("hh:mm")));
    showPounds(IsPoundsUnit(m_unit));
    // The weight is what is typed at every weighing; the date and time are today's already.
    SetFirstBox(this, IsPoundsUnit(m_unit) ? txtPounds : txtWeight);
    // This is the app-wide flag. finish and queryUnload both set it back to false.
    const bool edit = app().editMode;
    m_editing = edit;
    showTitle();
    cmdSave->setVisible(!edit);
    cmdUpdate->setVisible(edit);
    cmdDelete->setVisible(edit);
}

void frmWeight::showTitle()
{
    setWindowTitle((m_editing ? QStringLiteral("Edit Weight - ") : QStringLiteral("New Weight - ")) + m_name);
}

void frmWeight::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // With refuseDeleted false, takePresentName returns true on every path, so the title is
    // redrawn at each activation. A deleted animal keeps its old names.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && takePresentName(false))
        showTitle();
}

void frmWeight::showPounds(bool show)
{
    txtPounds->setVisible(show);
    txtOunces->setVisible(show);
    lblPounds->setVisible(show);
    lblOunces->setVisible(show);
    txtWeight->setVisible(!show);
    lblWeightFormat->setVisible(!show);
}

bool frmWeight::Validate()
{
    // Each failing weight box replaces the message, so only the last one's text shows; the date
    // line follows it. All three boxes are checked whatever the unit. A negative weight is refused:
    // stored, its sign would mix with the ounces.
    QString m;
    // An empty box becomes 0 instead of an error, so the unit's unused boxes never fail.
    if (txtWeight->text().isEmpty())
        txtWeight->setText(QStringLiteral("0"));
    else if (const TypedNumber weight = ReadTypedNumber(txtWeight->text(), WeightBox()); !weight.value)
        m = weight.problem + QStringLiteral("\r\n");
    if (txtPounds->text().isEmpty())
        txtPounds->setText(QStringLiteral("0"));
    else if (const TypedNumber pounds = ReadTypedNumber(txtPounds->text(), PoundsBox()); !pounds.value)
        m = pounds.problem + QStringLiteral("\r\n");
    // The range check for ounces is widened so that a typed value above 15 reaches the message
    // below and not the box's generic text.
    if (!txtOunces->text().isEmpty()) {
        NumberBox anyOunces = OuncesBox();
        anyOunces.most = std::numeric_limits<double>::max(); // more than 15 has words of its own
        const auto ounces = ReadTypedNumber(txtOunces->text(), anyOunces).value;
        // The ounces are rounded half to even before the comparisons. 15.5 rounds to 16 and is
        // refused, 14.5 rounds to 14 and passes, and 0.4 rounds to 0, which rewrites the box as 0.
        if (!ounces)
            m = NumberBoxTakes(OuncesBox()) + QStringLiteral("\r\n");
        else if (RoundHalfEven(*ounces) > 15)
            m = QStringLiteral("More than 15 ounces entered (16oz = 1 lb). Convert extra ounces to pounds\r\n");
        else if (RoundHalfEven(*ounces) == 0)
            txtOunces->setText(QStringLiteral("0"));
    }
    // This uses += so the date message follows any weight message in the same box.
    if (!ParseShortDate(txtWeightDate->text()).isValid())
        m += QStringLiteral("Please enter the weight date in a valid format");
    if (m.isEmpty())
        return true;
    MsgBox(m, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    return false;
}

// Both callers run Validate first. The value_or(0) covers a box that is still unreadable.
QString frmWeight::weightToStore() const
{
    if (IsPoundsUnit(m_unit))
        return PoundsWeightText(txtPounds->text(), txtOunces->text());
    return WeightText(ReadTypedNumber(txtWeight->text(), WeightBox()).value.value_or(0));
}

bool frmWeight::takePresentName(bool refuseDeleted)
{
    // There is no animal id to look up, so there is nothing to refresh, and the write goes ahead.
    if (m_animalId <= 0)
        return true;
    std::optional<QString> present;
    try {
        present = PresentStoredName({m_animalId, m_dbName});
    } catch (const AppError& e) {
        if (refuseDeleted)
            ReportError(e, QStringLiteral("Save Weight error "), QStringLiteral("Error"));
        return !refuseDeleted;
    }
    if (!present) {
        if (refuseDeleted)
            SayAnimalDeleted(m_name);
        return !refuseDeleted;
    }
    // On a rename, both the stored name and the decoded shown name are adopted, so the write, the
    // log and the title use the new name.
    if (*present != m_dbName) {
        m_dbName = *present;
        m_name = DecodeQuote(*present);
    }
    return true;
}

// This passes LastWeight for the animal rather than the typed weight, so the same call serves
// save, update and delete. An AppError here never undoes the write.
void frmWeight::updateCustomWeight(qint64 changesBefore)
{
    try {
        UpdateCustomWeight(m_dbName, LastWeight(m_dbName), m_unit, changesBefore);
    } catch (const AppError&) {
        // the custom field is a convenience copy: its failure leaves the weighing saved
    }
}

void frmWeight::logSave(const QString& weight)
{
    WriteSaveLog(QStringLiteral("Save Weight: ") + m_name + QStringLiteral(", Date - ") + txtWeightDate->text() +
                 QLatin1Char(' ') + txtWeightTime->text() + QStringLiteral(", Weight - ") + weight);
}

void frmWeight::cmdSave_Click()
{
    if (!Validate())
        return;
    if (m_dbName.isEmpty()) { // a weighing is never stored without its animal
        MsgBox(kNoAnimalForWeight, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return;
    }
    if (!takePresentName())
        return;
    const QString weight = weightToStore();
    // In pounds mode, the combined text is put into txtWeight so that logSave, which reads
    // txtWeight, logs the stored form.
    if (IsPoundsUnit(m_unit))
        txtWeight->setText(weight);
    // The count is taken before the write, because updateCustomWeight needs the count from before
    // the save.
    const qint64 changesBefore = DataChangeCount();
    try {
        AddWeighing(m_dbName, ParseShortDate(txtWeightDate->text()), txtWeightTime->text(), weight);
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Save Weight error "), QStringLiteral("Error"));
        return;
    }
    updateCustomWeight(changesBefore);
    logSave(txtWeight->text());
    finish();
}

void frmWeight::cmdUpdate_Click()
{
    // The typed changes are noted first, before Validate can put 0 into empty boxes.
    shownRow.noteTyped();
    // The chain stops at the first failure: the stored row, then the boxes, then the animal's
    // present name.
    if (!TakeStoredRow(Schema::weights, txtWeightID->text().toLongLong(), QStringLiteral("weight record")) ||
        !Validate() || !takePresentName())
        return;
    const QString weight = weightToStore();
    if (IsPoundsUnit(m_unit))
        txtWeight->setText(weight);
    const qint64 changesBefore = DataChangeCount();
    try {
        UpdateWeighing(txtWeightID->text().toLongLong(), ParseShortDate(txtWeightDate->text()),
                       txtWeightTime->text(), weight, shownRow.columns());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Update Weight error "), QStringLiteral("Error"));
        return;
    }
    updateCustomWeight(changesBefore);
    logSave(txtWeight->text());
    finish();
}

void frmWeight::cmdDelete_Click()
{
    // The count is taken before the question. When the answer is No, nothing is deleted, but the
    // name and custom field are still refreshed and the window closes.
    const qint64 changesBefore = DataChangeCount();
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this weight record?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) == Prompt::Answer::Yes) {
        try {
            DeleteWeighing(txtWeightID->text().toLongLong());
        } catch (const AppError& e) {
            ReportError(e, QStringLiteral("Delete Weight error "), QStringLiteral("Error"));
            return;
        }
    }
    // The result is ignored: with false it is always true, and a deleted animal keeps its old
    // stored name.
    takePresentName(false); // the custom field of the animal under its present name
    updateCustomWeight(changesBefore);
    finish();
}

void frmWeight::finish()
{
    // This is set before UnloadForm so that queryUnload skips the list reload, since the Health
    // tab is shown right after.
    m_pageFollows = true;
    UnloadForm(this);
    ShowTreeTab(QStringLiteral("Health"));
    app().editMode = false;
}

void frmWeight::queryUnload(QCloseEvent*, UnloadMode)
{
    // Any close that did not pass through finish reloads the weights list, when the main view is
    // loaded.
    if (MainView* main = MainView::loaded(); main && !m_pageFollows)
        main->reloadWeights();
    app().editMode = false;
}

bool WeightAnimalChosen()
{
    const auto& animal = app().currentAnimal;
    // The check needs both a shown and a stored name. An animal with either empty counts as not
    // chosen.
    if (animal && !animal->name.isEmpty() && !animal->dbName.isEmpty())
        return true;
    MsgBox(kNoAnimalForWeight, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    return false;
}

void ShowWeightEditor()
{
    if (!WeightAnimalChosen())
        return;
    // When closeToReopen gives false, nothing is shown.
    if (!frmWeight::closeToReopen())
        return;
    frmWeight* w = frmWeight::instance();
    ShowInFront(w);
}
