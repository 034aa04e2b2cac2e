/*
 * Checks listing, mask filtering and random picking of enum values on two small enums made for the
 * purpose. C++ cannot list the members of an enum itself, so the helpers work from the name tables
 * registered below. The tables are shuffled, which means a sorted result must come from the helper
 * and not from the order of registration.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/util/BVEnumExtensions.h"
#include "game/util/ExtensionMethods.h"

namespace utiltest {
// AB is the union of A and B, so a mask test must compare whole members and not just look for a
// shared bit.
enum class Flags { None = 0, A = 1, B = 2, AB = 3, C = 4 };
// The negative member tells signed from unsigned sorting: read as unsigned, -1 would come last.
enum class Signed { Minus = -1, Zero = 0, Two = 2 };
}  // namespace utiltest

// Listed out of numeric order on purpose.
LUMBER_ENUM_NAMES(utiltest::Flags, {utiltest::Flags::C, "C"}, {utiltest::Flags::A, "A"},
                  {utiltest::Flags::None, "None"}, {utiltest::Flags::AB, "AB"}, {utiltest::Flags::B, "B"});
LUMBER_ENUM_NAMES(utiltest::Signed, {utiltest::Signed::Two, "Two"}, {utiltest::Signed::Zero, "Zero"},
                  {utiltest::Signed::Minus, "Minus"});

using game::BVEnumExtensions;
using game::ExtensionMethods;
using utiltest::Flags;
using utiltest::Signed;

TEST(UtilEnum, GetAllItemsSortsByValue) {
    EXPECT_EQ(BVEnumExtensions::GetAllItems<Flags>(),
              (std::vector<Flags>{Flags::None, Flags::A, Flags::B, Flags::AB, Flags::C}));
    EXPECT_EQ(BVEnumExtensions::GetAllItems<Signed>(),
              (std::vector<Signed>{Signed::Minus, Signed::Zero, Signed::Two}));
}

TEST(UtilEnum, GetAllSelectedItemsKeepsMembersInsideTheMask) {
    struct Case {
        Flags value;
        std::vector<Flags> selected;
    };
    // A member m is selected when (value & m) == m. For value 1, AB fails because 1 & 3 is 1 and
    // not 3, while None passes for every value because its bits are zero. The value 7 has no name
    // of its own but still selects all five members.
    const Case cases[] = {
        {Flags::None, {Flags::None}},
        {Flags::A, {Flags::None, Flags::A}},
        {Flags::AB, {Flags::None, Flags::A, Flags::B, Flags::AB}},
        {static_cast<Flags>(7), {Flags::None, Flags::A, Flags::B, Flags::AB, Flags::C}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BVEnumExtensions::GetAllSelectedItems(c.value), c.selected) << static_cast<int>(c.value);
}

TEST(UtilEnum, RandomEnumValueIsSeededAndCoversEveryValue) {
    auto draw = [](std::uint64_t seed, auto next) {
        // Both classes get the same seed, so the two sequences can differ only through the
        // generators behind them.
        BVEnumExtensions::Seed(seed);
        ExtensionMethods::Seed(seed);
        std::vector<Flags> out;
        // With five values, the chance that 200 even draws miss one is about 5 * 0.8^200, far
        // below one in a billion, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 200; ++i) out.push_back(next());
        return out;
    };
    auto viaEnum = [] { return BVEnumExtensions::RandomEnumValue<Flags>(); };
    auto viaExtensions = [] { return ExtensionMethods::RandomEnumValue<Flags>(); };
    for (const auto& values : {draw(1, viaEnum), draw(1, viaExtensions)}) {
        EXPECT_EQ(std::set<Flags>(values.begin(), values.end()).size(), 5u);
    }
    // Reseeding has to restart the sequence from its beginning, otherwise the second list would
    // carry on from the first.
    EXPECT_EQ(draw(1, viaEnum), draw(1, viaEnum));
    EXPECT_NE(draw(1, viaEnum), draw(1, viaExtensions));  // each class draws from its own generator
}
