/*
 * Checks the shuffles that work in place and the one that returns a copy. They are repeatable
 * through ExtensionMethods::Seed, so each test seeds first and then compares results or the state
 * of the shared generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/util/BvArrayExtensions.h"
#include "game/util/ExtensionMethods.h"

using game::BvArrayExtensions;
using game::ExtensionMethods;

namespace {

// Takes both generators by value, so drawing from them to compare their states does not advance
// the caller's.
bool SameDraws(engine::Random a, engine::Random b) {
    for (int i = 0; i < 4; ++i)
        if (a.NextU32() != b.NextU32()) return false;
    return true;
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(UtilShuffle, ShortListsStayAndDrawNothing) {
    ExtensionMethods::Seed(7);
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        const std::vector<int> before = list;
        // A copy taken before the call: if Shuffle drew even once, the shared generator would no
        // longer match it.
        const engine::Random state = ExtensionMethods::rng;
        ExtensionMethods::Shuffle(list);
        EXPECT_EQ(list, before);
        EXPECT_TRUE(SameDraws(state, ExtensionMethods::rng));
    }
}

TEST(UtilShuffle, SameSeedSamePermutation) {
    const std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto run = [&](std::uint64_t seed) {
        // One seeding covers both shuffles, so the pair repeats only if RandomSelf is repeatable
        // from this seed as well.
        ExtensionMethods::Seed(seed);
        std::vector<int> a = items;
        ExtensionMethods::Shuffle(a);
        std::vector<int> b = items;
        BvArrayExtensions::RandomSelf(b);
        return std::make_pair(a, b);
    };
    const auto first = run(11);
    EXPECT_EQ(first, run(11));
    EXPECT_NE(first, run(12));
    // Equal after sorting means that no item was lost or duplicated.
    EXPECT_EQ(Sorted(first.first), items);
    EXPECT_EQ(Sorted(first.second), items);
    EXPECT_NE(first.first, items);
}

TEST(UtilShuffle, RandomLeavesTheInputAlone) {
    ExtensionMethods::Seed(3);
    const std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<int> shuffled = BvArrayExtensions::Random(items);
    EXPECT_EQ(items, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Sorted(shuffled), items);
}
