// seeded_random.h -- the small seeded generator and the integer settings of the random tests
//
// The same seed gives the same sequence on every machine and compiler (unlike
// the standard distributions), so a failing seed can be run again anywhere.
#pragma once

#include <stdint.h>
#include <stdlib.h>

namespace qmtest {

// An integer from the environment (QM_... settings of the long runs), or fallback.
inline int Setting(const char* name, int fallback)
{
    const char* value = getenv(name);
    return value && *value ? atoi(value) : fallback;
}

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // 0 ... n - 1
    int Below(int n)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return (int)((uint32_t)(state_ >> 33) % (uint32_t)n);
    }
    int Between(int low, int high) { return low + Below(high - low + 1); }

private:
    uint64_t state_;
};

} // namespace qmtest
