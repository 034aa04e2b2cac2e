/*
 * Checks small helpers for UI fades, rectangle insets, mesh size, sprite copies and the camera
 * depth texture. The tests that need components build their own scene, call the helper and read
 * the result from the component. Fades and component hooks take effect only as the scene runs, so
 * those tests advance frames before looking.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/util/BvMeshFilterExtensions.h"
#include "game/util/BvRectTransformExtensions.h"
#include "game/util/BvSpriteExtensions.h"
#include "game/util/ExtensionMethodAnimation.h"
#include "game/util/FixEnableCameraDepthInForward.h"

using namespace game;
using engine::Vector2;
using engine::Vector3;

TEST(UtilAnimation, FadesKeepTheColourAndLeaveTheActiveStateAlone) {
    engine::Scene scene;
    auto* image = scene.CreateObject("I")->AddComponent<engine::Image>();
    auto* label = scene.CreateObject("T")->AddComponent<engine::Text>();
    image->setColor({0.2f, 0.4f, 0.6f, 0.8f});
    label->setColor({1, 0, 0, 1});
    // Both fades report to one counter, so its final value tells how many of them ran to
    // completion.
    int done = 0;
    ExtensionMethodAnimation::SetActiveFadeImage(*image, true, [&] { ++done; });
    ExtensionMethodAnimation::SetActiveFadeTMP(*label, false, [&] { ++done; });
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);  // showing starts from transparent
    scene.RunSeconds(0.2f, 0.01f);
    // Wide bounds are enough here: the test needs the fade to be caught partway, not at an exact
    // alpha.
    EXPECT_GT(image->color().a, 0.1f);
    EXPECT_LT(image->color().a, 0.9f);
    // Hiding the image halfway stops the show where it is and fades out from there.
    float mid = image->color().a;
    ExtensionMethodAnimation::SetActiveFadeImage(*image, false);
    // A short run first, to see alpha already falling from the halfway value; the longer run below
    // then lets the fade finish.
    scene.RunSeconds(0.05f, 0.01f);
    EXPECT_LT(image->color().a, mid);
    scene.RunSeconds(0.4f, 0.01f);
    EXPECT_EQ(done, 1);  // the killed show never completes; the label's fade did
    EXPECT_NEAR(image->color().a, 0.0f, 1e-5f);
    EXPECT_NEAR(label->color().a, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(image->color().g, 0.4f);
    EXPECT_FLOAT_EQ(label->color().r, 1.0f);
    EXPECT_TRUE(image->object().activeSelf());
    EXPECT_TRUE(label->object().activeSelf());
}

TEST(UtilExtensions, RectSidesMeasureInwardsFromTheAnchors) {
    engine::Scene scene;
    auto* rt = scene.CreateObject("R")->AddComponent<engine::RectTransform>();
    // Anchors at the parent's corners make the offsets plain distances from its edges.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    BvRectTransformExtensions::SetLeft(*rt, 10);
    BvRectTransformExtensions::SetRight(*rt, 20);
    BvRectTransformExtensions::SetTop(*rt, 30);
    BvRectTransformExtensions::SetBottom(*rt, 40);
    EXPECT_EQ(rt->offsetMin(), (Vector2{10, 40}));
    // The upper corner moves inwards by going negative, so a right inset of 20 and a top inset of
    // 30 are stored as -20 and -30.
    EXPECT_EQ(rt->offsetMax(), (Vector2{-20, -30}));
}

TEST(UtilExtensions, RealSizeOfAMeshUnderScaledParents) {
    engine::Scene scene;
    engine::SceneObject* parent = scene.CreateObject("P");
    parent->transform().setLocalScale({2, 3, 1});
    engine::SceneObject* child = scene.CreateObject("C");
    child->transform().SetParent(&parent->transform(), false);
    child->transform().setLocalScale({0.5f, 1, 4});
    auto* mesh = child->AddComponent<engine::MeshRenderer>();
    mesh->size = {0.6f, 0.1f, 1.2f};
    // Size times own scale times parent scale: x 0.6 * 0.5 * 2 = 0.6, y 0.1 * 1 * 3 = 0.3, z 1.2 *
    // 4 * 1 = 4.8.
    Vector3 s = BvMeshFilterExtensions::GetRealSize(*mesh);
    EXPECT_NEAR(s.x, 0.6f, 1e-5f);
    EXPECT_NEAR(s.y, 0.3f, 1e-5f);
    EXPECT_NEAR(s.z, 4.8f, 1e-5f);
}

TEST(UtilExtensions, DuplicateSpriteOwnsAWholeCopyOfItsTexture) {
    auto texture = std::make_shared<SpriteTexture>();
    texture->width = 4;
    texture->height = 2;
    texture->rgba.assign(4 * 2 * 4, 7);
    Sprite original{texture, {1, 0, 2, 2}, {0, 1}};
    Sprite copy = BvSpriteExtensions::Duplicate(original);
    ASSERT_TRUE(copy.texture);
    EXPECT_NE(copy.texture.get(), original.texture.get());
    EXPECT_EQ(copy.texture->rgba, texture->rgba);
    // The copy covers the full 4 x 2 texture with a centred pivot; the original's 2 x 2 rectangle
    // and corner pivot are not carried over.
    EXPECT_EQ(copy.rect.width, 4);
    EXPECT_EQ(copy.rect.height, 2);
    EXPECT_EQ(copy.pivot, (Vector2{0.5f, 0.5f}));
    // Writing to the source pixels afterwards proves that the two textures share no storage.
    texture->rgba[0] = 9;
    EXPECT_EQ(copy.texture->rgba[0], 7);
    EXPECT_FALSE(BvSpriteExtensions::Duplicate(Sprite{}).texture);
}

TEST(UtilExtensions, DepthFixTurnsOnTheMainCamerasDepthTexture) {
    engine::Scene scene;
    engine::SceneObject* camObject = scene.CreateObject("Cam");
    camObject->setTag("MainCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    scene.CreateObject("Fix")->AddComponent<FixEnableCameraDepthInForward>();
    // Adding the component changes nothing by itself; the mode switches during the first frame.
    EXPECT_EQ(camera->depthTextureMode, engine::DepthTextureMode::None);
    scene.RunFrames(1);
    EXPECT_EQ(camera->depthTextureMode, engine::DepthTextureMode::Depth);
}
