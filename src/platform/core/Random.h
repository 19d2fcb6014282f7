#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The app's source of 32-bit random draws (a photo's bounce, the quilt, a gate's direction).
// Draws come from the system's generator; tests replace it with a fixed sequence so that what
// depends on chance can be checked. Main thread only.
class Random {
public:
    Random() = delete;

    // A uniformly distributed 32-bit number, or the next one of a fixed sequence.
    static std::uint32_t next();

    // From now on draws repeat `sequence` in order, starting over at its end; an empty sequence
    // goes back to the system's generator.
    static void setFixedSequence(std::vector<std::uint32_t> sequence);
    static void clearFixedSequence() { setFixedSequence({}); }
};

// A fixed sequence of draws for the life of the object; for tests.
class ScopedRandomSequence {
public:
    explicit ScopedRandomSequence(std::vector<std::uint32_t> sequence) { Random::setFixedSequence(std::move(sequence)); }
    ~ScopedRandomSequence() { Random::clearFixedSequence(); }
    ScopedRandomSequence(const ScopedRandomSequence&) = delete;
    ScopedRandomSequence& operator=(const ScopedRandomSequence&) = delete;
};

} // namespace platform
