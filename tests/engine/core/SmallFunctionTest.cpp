/*
 * Compares a running allocation count before and after each step to tell whether SmallFunction
 * stored its callable inline or on the heap, then calls the copies to show that each still works
 * after its source was moved from or cleared.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/SmallFunction.h"
#include "support/AllocationCounter.h"

using engine::SmallFunction;

TEST(SmallFunction, KeepsSmallCallablesInsideAndLargeOnesOnTheHeap) {
    auto shared = std::make_shared<int>(0);  // a capture like a handle: not trivially copyable
    std::size_t before = support::AllocationCount();
    SmallFunction<void()> small = [shared] { ++*shared; };
    SmallFunction<void()> copy = small;
    SmallFunction<void()> moved = std::move(small);
    EXPECT_EQ(support::AllocationCount(), before);
    copy();
    moved();
    EXPECT_EQ(*shared, 2);
    EXPECT_FALSE(small);

    std::array<char, 200> big{};
    big[0] = 7;
    before = support::AllocationCount();
    SmallFunction<int()> large = [big] { return big[0]; };
    EXPECT_EQ(support::AllocationCount(), before + 1);
    SmallFunction<int()> largeMoved = std::move(large);  // the heap object changes hands
    EXPECT_EQ(support::AllocationCount(), before + 1);
    SmallFunction<int()> largeCopy = largeMoved;
    EXPECT_EQ(largeMoved(), 7);
    EXPECT_EQ(largeCopy(), 7);
    largeMoved = nullptr;
    EXPECT_FALSE(largeMoved);
    EXPECT_EQ(largeCopy(), 7);
    // The three owners are `shared` itself and the captures in `copy` and `moved`; a capture left
    // behind in `small` would make four.
    EXPECT_EQ(shared.use_count(), 3);  // copy and moved still hold it
}
