/*
 * Loads a template holding an AudioSource and an Animator from a temporary content folder,
 * instantiates it into a scene and reads the values back from the copy, not from the template. The
 * shipped sounds are copied in beside the JSON because the clip path is looked up there while the
 * template loads. A second template naming a clip that does not exist must be refused as a whole,
 * with the clip's path in the log.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(AudioTemplates, SourcesAndAnimatorsLoadFromContentAndSurviveInstantiate) {
    enginetest::TempDir dir;
    dir.Write("Player.json", R"({"components": [
        {"type": "AudioSource", "clip": "Sounds/Effects/Pop", "volume": 0.5, "loop": true,
         "spatialBlend": 1, "rolloffMode": "Linear", "maxDistance": 10, "playOnAwake": false},
        {"type": "Animator", "controller": "Chest", "speed": 1.5}]})");
    dir.Write("Broken.json", R"({"components": [{"type": "AudioSource", "clip": "Sounds/Effects/Nope"}]})");
    // Clips resolve against the content of the resources that load the template.
    std::filesystem::copy(std::filesystem::path(LUMBER_CONTENT_DIR) / "Sounds", dir.path() / "Sounds",
                          std::filesystem::copy_options::recursive);
    Resources res(dir.path());
    Scene scene;
    scene.setResources(&res);
    SceneObject* proto = res.LoadTemplate("Player");
    ASSERT_NE(proto, nullptr);
    SceneObject* copy = scene.Instantiate(*proto);
    auto* src = copy->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    ASSERT_NE(src->clip(), nullptr);
    EXPECT_EQ(src->clip()->name(), "Pop");
    EXPECT_FLOAT_EQ(src->volume(), 0.5f);
    EXPECT_TRUE(src->loop());
    EXPECT_FLOAT_EQ(src->maxDistance(), 10.0f);
    EXPECT_FALSE(src->isPlaying());
    auto* anim = copy->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->controller(), AnimatorControllerKind::Chest);
    EXPECT_FLOAT_EQ(anim->speed(), 1.5f);

    // Opened only after the good template has loaded, so the first captured line belongs to the
    // broken one.
    enginetest::LogCapture log;
    EXPECT_EQ(res.LoadTemplate("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("no sound clip \"Sounds/Effects/Nope\"")) << (log.lines.empty() ? "" : log.lines[0].text);
}

}  // namespace
