#include "core/ui/HerdWindows.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/ui/FileChooser.h"
#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"
#include "core/ui/WindowKeys.h"
#include "core/ui/WidgetPrompt.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <optional>

namespace {

const char* const kKept = "keptAcrossHerds";
// The window's boxes as they stood before the user's first key or click in it.
const char* const kFirstTouched = "boxesBeforeTyping";

// The values of every box of the window the user can change, in the window's order; the boxes of
// a window opened from it are that window's.
QStringList boxValues(const QWidget* window)
{
    QStringList values;
    const auto children = window->findChildren<QWidget*>();
    for (const QWidget* w : children) {
        if (w->window() != window)
            continue;
        const bool box = qobject_cast<const QComboBox*>(w) ||
                         (qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w->parentWidget()) &&
                          !qobject_cast<const QAbstractSpinBox*>(w->parentWidget())) ||
                         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
                         qobject_cast<const QAbstractSpinBox*>(w) ||
                         (qobject_cast<const QAbstractButton*>(w) && static_cast<const QAbstractButton*>(w)->isCheckable());
        if (!box)
            continue;
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
            values << spin->text();
        else
            values << FieldText(w);
    }
    return values;
}

class TypedTextWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::InputMethod)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (window && window->property("brevalonForm").toBool() && !window->property(kFirstTouched).isValid())
            window->setProperty(kFirstTouched, boxValues(window));
        return false;
    }
};

const char* const kAnswered = "dropTypedText";

QList<QPair<QPointer<QWidget>, UnsavedWork>>& heldWork()
{
    static QList<QPair<QPointer<QWidget>, UnsavedWork>> work;
    return work;
}

// A copy: a question or a save may open a window that holds work of its own.
std::optional<UnsavedWork> workOf(const QWidget* w)
{
    auto& all = heldWork();
    all.removeIf([](const auto& held) { return held.first.isNull(); });
    for (const auto& [window, work] : std::as_const(all)) {
        if (window == w)
            return work;
    }
    return std::nullopt;
}

// Asks about the window's unsaved work, or its typed text when it has any and a button to store it.
std::optional<Prompt::Answer> askAboutTypedText(QWidget* w)
{
    if (!w || AnsweredOnTheWayOut(w))
        return std::nullopt;
    if (const std::optional<UnsavedWork> work = workOf(w)) {
        if (!work->unsaved())
            return std::nullopt;
        BringForward(w);
        const AskingAbout about(w);
        return work->ask();
    }
    if (!w->isVisible() || !HasTypedText(w) || !DefaultButton(w))
        return std::nullopt;
    BringForward(w);
    const AskingAbout about(w);
    return MsgBox(QStringLiteral("Do you want to save changes to this record?"), Prompt::Buttons::YesNoCancel,
                  Prompt::Icon::None, QStringLiteral("Save changes?"));
}

// The rows the open herd has had written through this connection; -1 with no herd open.
qint64 herdWrites()
{
    if (!app().dbMain)
        return -1;
    try {
        return app().dbMain->listedChanges();
    } catch (const AppError&) {
        return -1;
    }
}

// Set while a window is saved on its way out.
bool savingOnTheWayOut = false;

// Presses the window's store button; false when the window stays with what was typed (its save
// said why). A window that stored the record and emptied its boxes for another one ("add
// another") has nothing left to ask about.
bool saveTypedText(const QPointer<QWidget>& w)
{
    if (!w)
        return true;
    if (const std::optional<UnsavedWork> work = workOf(w)) {
        const bool outer = savingOnTheWayOut;
        savingOnTheWayOut = true;
        const bool saved = work->save();
        savingOnTheWayOut = outer;
        return saved;
    }
    const QStringList typed = boxValues(w);
    const qint64 writesBefore = herdWrites();
    if (QPushButton* button = DefaultButton(w)) {
        const bool outer = savingOnTheWayOut;
        savingOnTheWayOut = true;
        button->click();
        savingOnTheWayOut = outer;
    }
    if (!(w && w->isVisible() && HasTypedText(w)))
        return true;
    const qint64 writesAfter = herdWrites();
    if (writesBefore >= 0 && writesAfter > writesBefore && boxValues(w) != typed) {
        w->setProperty(kAnswered, true);
        return true;
    }
    return false;
}

} // namespace

void KeepAcrossHerds(QWidget* window)
{
    window->setProperty(kKept, true);
}

bool KeptAcrossHerds(const QWidget* window)
{
    return window->property(kKept).toBool();
}

void InstallHerdWindows()
{
    static QPointer<TypedTextWatch> watch;
    if (watch || !qApp)
        return;
    watch = new TypedTextWatch(qApp);
    qApp->installEventFilter(watch);
    appEvents().closeHerdWindows = [] { return KeepCopyOfGoneHerd() && CloseHerdWindows(); };
}

bool KeepCopyOfGoneHerd()
{
    // A share that dropped and came back gives the file another device or inode: it has not gone.
    if (OpenHerdLinkBack())
        return MsgBox(QStringLiteral("The connection to the data file ") + QDir::toNativeSeparators(app().dbMain->path()) +
                          QStringLiteral(" was lost while it was open here, and is back now: the file is there "
                                         "again. Close it?"),
                      Prompt::Buttons::OkCancel, Prompt::Icon::Information,
                      QStringLiteral("Connection back")) == Prompt::Answer::Ok;
    if (!OpenHerdGone())
        return true;
    const QString path = app().dbMain->path();
    const Prompt::Answer answer =
        MsgBox(QStringLiteral("The data file ") + QDir::toNativeSeparators(path) +
                   QStringLiteral(" is no longer on the disk. Save a copy before closing?"),
               Prompt::Buttons::YesNoCancel, Prompt::Icon::Exclamation, QStringLiteral("Data file moved"));
    if (answer == Prompt::Answer::No)
        return true;
    if (answer != Prompt::Answer::Yes)
        return false;
    // Where it was, while that folder is there; else the data folder, else the home folder.
    const QString name = QFileInfo(path).fileName();
    QString suggested = path;
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        suggested = (QFileInfo(app().dataFolder).isDir() ? app().dataFolder : QDir::homePath() + QLatin1Char('/')) + name;
    QString target = fileChooser().saveFile(QuestionParent(), QStringLiteral("Save a copy of the herd"),
                                            suggested, QStringLiteral("Database Files (*.cav)"));
    if (target.isEmpty())
        return false;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".cav");
    const QString why = SaveOpenHerdCopy(target);
    if (why.isEmpty()) {
        WriteSaveLog(QStringLiteral("Saved a copy of ") + path + QStringLiteral(", gone from the disk, as ") + target);
        return true;
    }
    MsgBox(QStringLiteral("The copy of the herd could not be saved:\r\n") + QDir::toNativeSeparators(target) +
               QStringLiteral("\r\n\r\n") + why + QStringLiteral("\r\n\r\nThe herd stays open."),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Not saved"));
    return false;
}

bool AskToAddAnother(const QString& question, const QString& title)
{
    if (savingOnTheWayOut)
        return false;
    return MsgBox(question, Prompt::Buttons::YesNo, Prompt::Icon::None, title) == Prompt::Answer::Yes;
}

void HoldsUnsavedWork(QWidget* window, UnsavedWork work)
{
    workOf(nullptr); // forgets windows gone
    heldWork().append({window, std::move(work)});
}

bool AnsweredOnTheWayOut(const QWidget* window)
{
    return window->property(kAnswered).toBool();
}

bool HasTypedText(const QWidget* window)
{
    const QVariant before = window->property(kFirstTouched);
    return before.isValid() && before.toStringList() != boxValues(window);
}

bool CloseToReopen(QWidget* window)
{
    const QPointer<QWidget> w = window;
    if (!w)
        return true;
    const std::optional<Prompt::Answer> answer = askAboutTypedText(w);
    if (answer == Prompt::Answer::Cancel)
        return false;
    if (answer == Prompt::Answer::Yes && !saveTypedText(w))
        return false;
    if (answer == Prompt::Answer::No)
        w->setProperty(kAnswered, true);
    return !w || UnloadForm(w);
}

const QTreeWidgetItem* RowAfterClosing(const std::function<bool()>& close, QTreeWidget* list,
                                       const QTreeWidgetItem* row)
{
    const QString id = row->text(0);
    if (!close())
        return nullptr;
    if (list->currentItem() && list->currentItem()->text(0) == id)
        return list->currentItem();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* again = list->topLevelItem(i); again->text(0) == id) {
            list->setCurrentItem(again);
            return again;
        }
    }
    return nullptr;
}

namespace {
QList<QPair<QPointer<QWidget>, std::function<bool()>>>& herdLeftQuestions()
{
    static QList<QPair<QPointer<QWidget>, std::function<bool()>>> questions;
    return questions;
}

// The windows that belong to the herd, each child window before the window it was opened from (a
// save there may hand work on to its opener); only those on the screen when shownOnly.
QList<QPointer<QWidget>> herdWindows(bool shownOnly)
{
    auto widgets = QApplication::topLevelWidgets();
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return WindowDepth(a) > WindowDepth(b); });
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : std::as_const(widgets)) {
        if (w->property("brevalonForm").toBool() && !KeptAcrossHerds(w) && (!shownOnly || w->isVisible()))
            windows.append(w);
    }
    return windows;
}

// Asks about the typed text and work of the windows that list gives (children first), and stores
// what is answered Yes. Every question first: a Cancel leaves every window as it stood. A child
// window's save hands its work to its opener, which is asked in turn about what it now holds.
// False on Cancel, and when a save did not happen (its window has said why and stays).
bool askAndStore(const std::function<QList<QPointer<QWidget>>()>& list)
{
    QList<QPointer<QWidget>> asked;
    for (bool more = true; more;) {
        QList<QPointer<QWidget>> saving;
        QList<QPointer<QWidget>> dropping;
        for (const QPointer<QWidget>& w : list()) {
            if (asked.contains(w))
                continue;
            const std::optional<Prompt::Answer> answer = askAboutTypedText(w);
            if (!answer)
                continue;
            if (*answer == Prompt::Answer::Cancel)
                return false;
            asked.append(w);
            (*answer == Prompt::Answer::Yes ? saving : dropping).append(w);
        }
        for (const QPointer<QWidget>& w : std::as_const(saving)) {
            if (!saveTypedText(w))
                return false;
        }
        for (const QPointer<QWidget>& w : std::as_const(dropping)) {
            if (w)
                w->setProperty(kAnswered, true); // answered: its own close asks nothing more
        }
        more = !saving.isEmpty();
    }
    return true;
}
} // namespace

bool AskAboutChildWindows(QWidget* opener)
{
    return askAndStore([opener] {
        QList<QPointer<QWidget>> children;
        for (const QPointer<QWidget>& w : herdWindows(false)) {
            bool below = false;
            for (const QWidget* p = w ? w->parentWidget() : nullptr; p && !below; p = p->parentWidget())
                below = p == opener;
            if (below)
                children.append(w);
        }
        return children;
    });
}

void AskBeforeHerdLeft(QWidget* window, std::function<bool()> ask)
{
    herdLeftQuestions().append({window, std::move(ask)});
}

bool CloseHerdWindows()
{
    auto& questions = herdLeftQuestions();
    questions.removeIf([](const auto& q) { return q.first.isNull(); });
    for (const auto& [window, ask] : QList(questions)) {
        if (window && !ask())
            return false;
    }
    if (!askAndStore([] { return herdWindows(false); }))
        return false;
    QList<QPointer<QWidget>> windows = herdWindows(false);
    // A save may have opened a window of its own (an editor for the next record): until none of the
    // herd is left, each closes too, asking nothing it was not typed into.
    for (int round = 0; !windows.isEmpty(); ++round) {
        for (const QPointer<QWidget>& w : std::as_const(windows)) {
            if (w && !UnloadForm(w))
                return false;
        }
        windows = herdWindows(true);
        if (round == 10 && !windows.isEmpty())
            return false; // a window that opens again as it closes: the herd stays rather than leave it behind
    }
    return true;
}
