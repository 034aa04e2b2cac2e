/*
 * Checks helpers that zero or drop a vector's height, place a 2D point on the ground plane, and
 * replace one component.
 */
#include <gtest/gtest.h>

#include "game/util/BvVectorExtensions.h"

using engine::Vector2;
using engine::Vector3;
using game::BvVectorExtensions;

TEST(UtilVector, FlatteningDropsTheHeight) {
    // With the height gone, 3 and 4 are the legs of a 3-4-5 triangle, so the length is exactly 5.
    const Vector3 flat = BvVectorExtensions::ToFlattened({3, 5, 4});
    EXPECT_EQ(flat, Vector3(3, 0, 4));
    EXPECT_FLOAT_EQ(flat.magnitude(), 5);
    EXPECT_EQ(BvVectorExtensions::ToFlatVector3XZ({2, 7}), Vector3(2, 0, 7));
    EXPECT_EQ(BvVectorExtensions::ToFlatVector2({1, 2, 3}), Vector2(1, 3));
}

TEST(UtilVector, SetReplacesOneComponent) {
    const Vector3 v{1, 2, 3};
    struct Case {
        Vector3 (*set)(Vector3, float);
        Vector3 expected;
    };
    const Case cases[] = {
        {BvVectorExtensions::SetX, {9, 2, 3}},
        {BvVectorExtensions::SetY, {1, 9, 3}},
        {BvVectorExtensions::SetZ, {1, 2, 9}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.set(v, 9), c.expected);
}
