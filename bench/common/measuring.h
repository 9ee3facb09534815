#pragma once

// The measuring loop of the benchmarks: a piece of work run a number of times, each run timed,
// and the median of the times, which one slow run (a page fault, a neighbour's burst) cannot move.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace bench {

inline double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// The median and the 99th percentile of the benchmarks that give both. The median here is the
// upper middle sample, as those benchmarks have always reported it.
struct Figures
{
    double median;
    double p99;
};

inline Figures figuresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t p99 = std::min(samples.size() - 1, (samples.size() * 99) / 100);
    return {samples[samples.size() / 2], samples[p99]};
}

// The time of each run, in milliseconds.
template<typename F>
std::vector<double> measure(int runs, F &&work)
{
    std::vector<double> out;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        out.push_back(timer.nsecsElapsed() / 1e6);
    }
    return out;
}

} // namespace bench
