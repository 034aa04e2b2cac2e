/*
 * Checks the helpers that create named children, search below an object and destroy its children.
 * The fixture supplies a scene with one root, and the tests build small trees under it through
 * AddSceneObject. Destruction is delayed until the end of the frame, so that test holds handles,
 * which read as none once their object is gone, and looks both before and after a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "game/util/BvSceneObjectExtensions.h"
#include "game/util/ExtensionMethods.h"
#include "game/util/Shortcut.h"

using engine::Ref;
using engine::SceneObject;
using game::BvSceneObjectExtensions;
using game::ExtensionMethods;
using game::Shortcut;

namespace utiltest {
// Deliberately not registered with the type registry.
class LooseMarker : public engine::Component {};
}  // namespace utiltest

namespace {

struct UtilSceneObject : ::testing::Test {
    // The scene must be declared before root, because members are initialised in this order and
    // root is created from it.
    engine::Scene scene;
    SceneObject* root = scene.CreateObject("Root");
};


TEST_F(UtilSceneObject, AddSceneObjectMakesANamedChild) {
    SceneObject* plain = BvSceneObjectExtensions::AddSceneObject(*root, "Plain");
    // Without a name the object takes the component's type name. This holds for the unregistered
    // LooseMarker too, whose namespace is left out.
    Shortcut* registered = BvSceneObjectExtensions::AddSceneObject<Shortcut>(*root);
    auto* loose = BvSceneObjectExtensions::AddSceneObject<utiltest::LooseMarker>(*root);
    Shortcut* named = BvSceneObjectExtensions::AddSceneObject<Shortcut>(*root, "Music");

    struct Case {
        SceneObject* object;
        const char* name;
    };
    const Case cases[] = {
        {plain, "Plain"}, {&registered->object(), "Shortcut"}, {&loose->object(), "LooseMarker"},
        {&named->object(), "Music"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->name(), c.name);
        EXPECT_EQ(c.object->transform().parent(), &root->transform()) << c.name;
    }
    // Plain was made without a component type, and the list is empty although the object has a
    // transform.
    EXPECT_TRUE(plain->components().empty());
}

TEST_F(UtilSceneObject, ComponentsInChildrenOnlyLeaveOutTheRoot) {
    // The root gets the component as well, so a search that included its starting object would
    // return one entry too many.
    root->AddComponent<Shortcut>();
    Shortcut* child = BvSceneObjectExtensions::AddSceneObject<Shortcut>(*root, "Child");
    Shortcut* grandChild = BvSceneObjectExtensions::AddSceneObject<Shortcut>(child->object(), "GrandChild");
    Shortcut* hidden = BvSceneObjectExtensions::AddSceneObject<Shortcut>(*root, "Hidden");
    hidden->object().SetActive(false);

    EXPECT_EQ(ExtensionMethods::GetComponentsInChildrenOnly<Shortcut>(*root),
              (std::vector<Shortcut*>{child, grandChild}));
    // The order is depth first: grandChild comes before hidden, although hidden is a direct child
    // of root. The flag adds inactive objects, which the call above leaves out.
    EXPECT_EQ(ExtensionMethods::GetComponentsInChildrenOnly<Shortcut>(*root, true),
              (std::vector<Shortcut*>{child, grandChild, hidden}));
    // The leaf has the component itself but nothing below it, so the result is empty.
    EXPECT_TRUE(ExtensionMethods::GetComponentsInChildrenOnly<Shortcut>(grandChild->object()).empty());
}

TEST_F(UtilSceneObject, DestroyChildrenRemovesDirectChildrenAtFrameEnd) {
    // Both overloads run on the same root, so the first pass must leave it alive and without
    // children for the second.
    for (bool viaTransform : {false, true}) {
        Ref<SceneObject> a = BvSceneObjectExtensions::AddSceneObject(*root, "A");
        Ref<SceneObject> b = BvSceneObjectExtensions::AddSceneObject(*root, "B");
        // BelowB is not a direct child of root, so it has to go along with its parent B.
        Ref<SceneObject> below = BvSceneObjectExtensions::AddSceneObject(*b, "BelowB");
        if (viaTransform)
            ExtensionMethods::DestroyChildren(root->transform());
        else
            ExtensionMethods::DestroyChildren(*root);
        EXPECT_TRUE(a && b);  // still there until the frame ends
        scene.RunFrames(1);
        // One surviving object is enough to make this condition true and fail the check.
        EXPECT_FALSE(a || b || below);
        EXPECT_EQ(root->transform().childCount(), 0);
        EXPECT_TRUE(root->alive());
    }
}

}  // namespace
