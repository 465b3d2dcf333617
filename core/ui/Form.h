#pragma once

#include "core/DataFile.h"
#include "core/ui/HerdWindows.h"
#include "core/WorkInSteps.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <type_traits>

// How a window is being closed: by the user (close box, system menu) or by the program's code.
enum class UnloadMode { User, Code };

// Closes a window on behalf of the program's code; returns false when the window refused.
bool UnloadForm(QWidget* form);
// Unloads every loaded window of the program.
void UnloadAllForms();
// How many windows stand below the window (0 for one of its own): child windows close first.
int WindowDepth(const QWidget* window);
// Places the window in the middle of the screen's free area.
void CentreOnScreen(QWidget* window);
// Places an editor's window in the middle of the main window when that is shown (kept on the
// screen's free area), else in the middle of the screen.
void CentreOverMainWindow(QWidget* window);

// The window a new window is opened from and stands above as its child (its transient parent; on
// Wayland nothing else keeps one window above another): the program's window the user works in,
// else the main window; null while neither exists.
QWidget* WindowOpener();
// The main window takes every window of the program made before it (the set-up wizard at the first
// run) as its child: on Wayland every one, elsewhere those not on show.
void AdoptWindows(QWidget* mainWindow);
// Hands the child windows of a window that goes to the window above which they go on standing: its
// parent, else the main window; a child window would otherwise go with it, typed text and all.
void HandOverChildWindows(QWidget* going);
// Shows a window asked for again in front of the others. On Wayland, where a program cannot raise
// its windows, it becomes the child of the window it is asked from again; elsewhere it is raised.
void ShowInFront(QWidget* window);
// Shows a window, raised and activated where the desktop lets a program do so (not on Wayland),
// under the parent it has: for a window that asks about itself.
void BringForward(QWidget* window);

// A window of the program: one instance, created (and so loaded) on first use, destroyed when it
// closes, so that the next use runs its load again. It belongs to the herd open when it loaded and
// closes before that herd is left, unless marked KeepAcrossHerds (core/ui/HerdWindows.h). It is the
// child of the window it was opened from (WindowOpener), except the windows that declare
// `static constexpr bool kStandsAlone = true` (the main window).
template <class Base, class Derived>
class Form : public Base {
public:
    static Derived* instance()
    {
        if (!s_instance) {
            auto* made = new Derived();
            s_instance = made;
            static_cast<Form*>(made)->load(); // runs once the instance is reachable, so the load may use it
        }
        return loaded();
    }
    static bool isLoaded() { return !s_instance.isNull(); }
    static Derived* loaded() { return static_cast<Derived*>(s_instance.data()); }
    // Closes the open window before an opener loads it afresh (see CloseToReopen); false when it
    // stays. A save there may open the window again for another record: that one closes too.
    static bool closeToReopen()
    {
        while (Derived* w = loaded()) {
            if (!CloseToReopen(w) || loaded() == w)
                return false;
        }
        return true;
    }
    // The same for an opener on a list row: the row found again, or nullptr (see RowAfterClosing).
    static const QTreeWidgetItem* closeToReopenOn(QTreeWidget* list, const QTreeWidgetItem* row)
    {
        return RowAfterClosing([] { return closeToReopen(); }, list, row);
    }
    static void unload()
    {
        if (s_instance)
            UnloadForm(loaded());
    }

protected:
    explicit Form(QWidget* parent = nullptr) : Base(parent ? parent : opener(), windowKind())
    {
        this->setAttribute(Qt::WA_DeleteOnClose);
        this->setProperty("brevalonForm", true);
        InstallHerdWindows();
    }
    ~Form() override
    {
        HandOverChildWindows(this);
        if (isThis())
            s_instance = nullptr;
    }

    // The window's load: fills it for the current data file.
    virtual void load() {}

    // True while the herd open when the window was made is still the open one: queued and timed
    // work of the window acts only then.
    bool herdStillOpen() const { return HerdStillOpen(m_herd); }

    // The close request; ignore the event to keep the window open.
    virtual void queryUnload(QCloseEvent* event, UnloadMode mode)
    {
        Q_UNUSED(event);
        Q_UNUSED(mode);
    }

    void closeEvent(QCloseEvent* event) override
    {
        const UnloadMode mode =
            this->property("unloadFromCode").toBool() ? UnloadMode::Code : UnloadMode::User;
        this->setProperty("unloadFromCode", false);
        if (mode == UnloadMode::User && StepsUnderWay::any()) {
            // Closed from its title bar while a list is read or listed a step at a time: the close
            // comes once that work has unwound, as if asked a moment later.
            event->ignore();
            AfterWorkInSteps(this, [this] { this->close(); });
            return;
        }
        event->accept();
        queryUnload(event, mode);
        if (!event->isAccepted())
            return;
        HandOverChildWindows(this);
        if (isThis())
            s_instance = nullptr; // a later instance() builds and loads a new window
    }

private:
    static QWidget* opener()
    {
        if constexpr (requires { Derived::kStandsAlone; })
            return Derived::kStandsAlone ? nullptr : WindowOpener();
        else
            return WindowOpener();
    }
    // A window with a parent is still its own window (a dialog is one by its kind).
    static Qt::WindowFlags windowKind()
    {
        if constexpr (std::is_base_of_v<QDialog, Base>)
            return {};
        else
            return Qt::Window;
    }

    // Compared as QObjects: in ~Form the Derived part is already gone, so the window may no longer
    // be taken for a Derived.
    bool isThis() const { return s_instance.data() == static_cast<const QObject*>(this); }

    const quint64 m_herd = HerdStamp();
    static inline QPointer<QObject> s_instance;
};
