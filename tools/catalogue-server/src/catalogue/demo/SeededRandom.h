#pragma once

#include <cstdint>
#include <random>

namespace catalogue::demo {

// A generator whose sequence is the same on every machine and every run: the demo catalogue
// and the channel schedule are made from it, so that two servers started with the same anchor
// answer alike. (The standard distributions may differ between libraries; the engine does not.)
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

    // A number from 0 to n - 1; 0 when n is not positive.
    int below(int n) { return n > 0 ? int(engine_() % std::uint32_t(n)) : 0; }
    // A number from low to high, both included.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

    template <typename List>
    void shuffle(List& list)
    {
        for (auto i = list.size() - 1; i > 0; --i)
            list.swapItemsAt(i, below(int(i + 1)));
    }

private:
    std::mt19937 engine_;
};

}  // namespace catalogue::demo
