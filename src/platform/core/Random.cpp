/*
 * Draws 32-bit numbers from Qt's global generator unless setFixedSequence has stored a non-empty
 * list, which next then replays in a cycle; both share one static sequence.
 */
#include "platform/core/Random.h"

#include <QRandomGenerator>

#include <utility>

namespace platform {

namespace {

struct FixedSequence {
    std::vector<std::uint32_t> values;
    std::size_t next = 0;
};

FixedSequence& fixed()
{
    static FixedSequence sequence;
    return sequence;
}

} // namespace

std::uint32_t Random::next()
{
    FixedSequence& sequence = fixed();
    if (sequence.values.empty())
        return QRandomGenerator::global()->generate();
    const std::uint32_t value = sequence.values[sequence.next];
    // Wraps at the end, so with {7, 9} the draws run 7, 9, 7, 9.
    sequence.next = (sequence.next + 1) % sequence.values.size();
    return value;
}

void Random::setFixedSequence(std::vector<std::uint32_t> sequence)
{
    fixed() = FixedSequence{std::move(sequence), 0};
}

} // namespace platform
