#pragma once
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

/// A scene with a platform and one scaled screen-space canvas.
struct UiScene {
    engine::Scene scene;
    engine::Platform platform;
    engine::Canvas* canvas = nullptr;

    UiScene(int w = 540, int h = 1168) {
        platform.screenWidth = w;
        platform.screenHeight = h;
        scene.setPlatform(&platform);
        engine::SceneObject* o = scene.CreateObject("Canvas");
        canvas = o->AddComponent<engine::Canvas>();
        o->AddComponent<engine::CanvasScaler>();
        canvas->UpdateLayout();
    }

    /// A child rectangle with an image, anchored at `anchor` with the given size.
    engine::Image* Box(const char* name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                       engine::Vector2 size) {
        engine::SceneObject* o = scene.CreateObject(name, parent ? parent : &canvas->transform());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->setAnchorMin(anchor);
        rt->setAnchorMax(anchor);
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(pos);
        return o->AddComponent<engine::Image>();
    }
};

}  // namespace uitest
