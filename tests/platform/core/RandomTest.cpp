#include <gtest/gtest.h>

#include "platform/core/Random.h"

#include <set>

using platform::Random;
using platform::ScopedRandomSequence;

TEST(Random, AFixedSequenceRepeatsInOrderAndEndsWithItsScope)
{
    {
        ScopedRandomSequence fixed({7, 0xffffffffu, 3});
        const std::vector<std::uint32_t> drawn = {Random::next(), Random::next(), Random::next(), Random::next()};
        EXPECT_EQ(drawn, (std::vector<std::uint32_t>{7, 0xffffffffu, 3, 7}));
        // A new sequence starts from its own beginning.
        Random::setFixedSequence({42});
        EXPECT_EQ(Random::next(), 42u);
    }
    // Back on the system's generator: 64 draws are not all one value.
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(Random::next());
    EXPECT_GT(seen.size(), 1u);
}
