#pragma once

#include <algorithm>
#include <vector>

namespace morvane::bench {

// The middle value of the samples (the mean of the two middle ones for an
// even count); 0 for none.
inline double median(std::vector<double> samples) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    return samples.size() % 2 == 1 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2.0;
}

}  // namespace morvane::bench
