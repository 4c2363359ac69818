#pragma once
#include <algorithm>
#include <vector>

// The middle figure of a benchmark's rounds: one slow or fast round caused by
// the machine moves it least.
inline double nkBenchMedian(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}
