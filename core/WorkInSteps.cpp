#include "core/WorkInSteps.h"

#include <QList>
#include <QPointer>
#include <utility>

namespace {

int g_stepsUnderWay = 0;

// The actions held for the work's end. Deleted by the event loop the work was begun from (a
// deferred delete runs only once control is back there), it runs them as it goes.
class HeldActions : public QObject {
public:
    ~HeldActions() override
    {
        for (auto& [context, action] : actions) {
            if (context)
                action();
        }
    }
    QList<std::pair<QPointer<QObject>, std::function<void()>>> actions;
};

QPointer<HeldActions> g_held;

} // namespace

StepsUnderWay::StepsUnderWay()
{
    ++g_stepsUnderWay;
}

StepsUnderWay::~StepsUnderWay()
{
    if (--g_stepsUnderWay == 0 && g_held)
        std::exchange(g_held, nullptr)->deleteLater();
}

bool StepsUnderWay::any()
{
    return g_stepsUnderWay > 0;
}

void AfterWorkInSteps(QObject* context, std::function<void()> action)
{
    if (!StepsUnderWay::any()) {
        action();
        return;
    }
    if (!g_held)
        g_held = new HeldActions;
    g_held->actions.append({QPointer<QObject>(context), std::move(action)});
}
