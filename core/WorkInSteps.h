#pragma once

#include <QObject>
#include <functional>

// Work in steps that lets the window's events run between its steps while what the user does
// waits (a long list read and listed a step at a time). While any stands, a window closed from
// its title bar waits for it to unwind: nothing the work still uses (its list, its window, the
// herd it reads) goes from under it.
class StepsUnderWay {
public:
    StepsUnderWay();
    ~StepsUnderWay();
    StepsUnderWay(const StepsUnderWay&) = delete;
    StepsUnderWay& operator=(const StepsUnderWay&) = delete;

    static bool any();
};

// Runs action now when no work in steps stands; else once the last has ended and the events it
// began in have returned, as if asked a moment later. Nothing runs when context has gone by then.
void AfterWorkInSteps(QObject* context, std::function<void()> action);
