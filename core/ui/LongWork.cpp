#include "core/ui/LongWork.h"

#include "core/SessionEnd.h"
#include "core/ui/WidgetPrompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_works{0};

// Eats what the user gave while the work held the window: the clicks, keys, wheel turns and
// touches still waiting in the queue when it ends.
class InputDrop : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

BusyWork::BusyWork(bool repaintFirst, Input input) : m_input(input)
{
    const bool outermost = g_works.fetch_add(1) == 0;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (outermost && repaintFirst)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyWork::~BusyWork()
{
    const bool outermost = g_works.load() == 1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (outermost && m_input == Input::Dropped) {
            InputDrop drop;
            qApp->installEventFilter(&drop);
            // Twice: input read from the window system in the first pass is delivered in the second.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            qApp->removeEventFilter(&drop);
        }
        QGuiApplication::restoreOverrideCursor();
    }
    g_works.fetch_sub(1);
}

bool BusyWork::active()
{
    return g_works.load() > 0;
}

WorkProgress::WorkProgress(QWidget* parent, const QString& title, const QString& objectName)
{
    m_dialog = new QProgressDialog(parent ? parent : QuestionParent());
    m_dialog->setObjectName(objectName);
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setCancelButtonText(QStringLiteral("Stop"));
    if (QPushButton* stop = m_dialog->findChild<QPushButton*>())
        stop->setObjectName(QStringLiteral("cmdStop"));
    m_dialog->setMinimumWidth(320);
    m_dialog->setRange(0, 0);
    // Stop, Esc and the close box: a dialog hidden with the work running on unseen stops it too.
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_stopped = true; });
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { m_stopped = true; });
    m_dialog->show();
    QCoreApplication::processEvents(); // shown before the work begins
}

WorkProgress::~WorkProgress()
{
    delete m_dialog;
}

bool WorkProgress::step(qint64 done, qint64 total)
{
    // Events run a few dozen times a second: the window repaints and Stop is heard, while the
    // work is not slowed by repainting.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < 30 && done < total)
        return !m_stopped;
    // The bar counts in an int: long counts are scaled.
    const int scale = total > 1000000000 ? int(total / 1000000000 + 1) : 1;
    m_dialog->setMaximum(int(total / scale));
    m_dialog->setValue(int(std::min(done, total) / scale));
    if (m_text)
        m_dialog->setLabelText(m_text(done, total));
    QCoreApplication::processEvents();
    m_sinceEvents.restart();
    return !m_stopped && !SessionEnding();
}
