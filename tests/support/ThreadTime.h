#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

// Checks of how long work took compare it with a floor measured in the same run, in processor time
// of the test's own thread: other programs on a busy machine lengthen neither.

// Processor time this thread has used, in ms.
inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The processor time work took, in ms.
inline double CpuMsOf(const std::function<void()>& work)
{
    const double start = ThreadCpuMs();
    work();
    return ThreadCpuMs() - start;
}

// The least processor time of tries runs of work, in ms: a run slowed by a moment of load (caches
// shared with other programs) does not count.
inline double LeastCpuMsOf(int tries, const std::function<void()>& work)
{
    double least = CpuMsOf(work);
    for (int i = 1; i < tries; ++i)
        least = std::min(least, CpuMsOf(work));
    return least;
}

// The least processor time of a floor and of the work measured against it, in ms, the two run in
// turn tries times: a moment of load (a busy neighbour on the same core, caches shared with other
// programs) falls on both alike rather than on one of them.
struct CpuPair {
    double floor = 0;
    double work = 0;
};
inline CpuPair LeastCpuMsInTurn(int tries, const std::function<void()>& floor, const std::function<void()>& work)
{
    CpuPair least{CpuMsOf(floor), CpuMsOf(work)};
    for (int i = 1; i < tries; ++i) {
        least.floor = std::min(least.floor, CpuMsOf(floor));
        least.work = std::min(least.work, CpuMsOf(work));
    }
    return least;
}

// The longest stretch of this thread's processor time between two turns of the event loop, from
// the start of work to its end, in ms: how long work held its window still at most.
inline double LongestStretchOf(const std::function<void()>& work)
{
    QList<double> turns;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&turns] { turns << ThreadCpuMs(); });
    turns << ThreadCpuMs();
    tick.start();
    work();
    turns << ThreadCpuMs();
    tick.stop();
    double longest = 0;
    for (qsizetype i = 1; i < turns.size(); ++i)
        longest = std::max(longest, turns[i] - turns[i - 1]);
    return longest;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Says a timed check's measured value and its limit in this run, in the one form
// scripts/timed-worst collects over many runs.
inline void SayTimed(const char* check, double measured, double limit)
{
    qInfo("timed check %s: %.3f ms, limit %.3f ms", check, measured, limit);
}
