#pragma once
#include <string>

#include "engine/reflect/FieldTraits.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A coloured rectangle: a sprite from content ("UI/Star" is content/UI/Star.png) or,
/// without one, a procedural rounded rectangle. Filled images show only `fillAmount` of
/// themselves (cooldowns, progress bars).
class Image : public Graphic {
public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Radial fills run clockwise from the top; bar fills from the left or the bottom.
    bool fillClockwise = true;
    /// Corner radius in the element's units (procedural rectangles only).
    float cornerRadius = 0;

    template <class R>
    static void Reflect(R& r) {
        Graphic::Reflect(r);
        r.Field("sprite", &Image::sprite_)
            // "type" names the component in content, so the image type reads as "imageType".
            .Field("imageType", &Image::type)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("fillAmount", &Image::fillAmount_)
            .Field("cornerRadius", &Image::cornerRadius);
    }

    const std::string& sprite() const { return sprite_; }
    /// Resource path of a PNG under content/ (empty for the procedural rectangle). The
    /// picture is decoded now, window or not, so a bad path is reported where it is set.
    void setSprite(std::string path);
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

    void PopulateMesh(UiMesh& mesh) const override;
    /// Decodes the content-set sprite (see setSprite).
    void Awake() override;

private:
    std::string sprite_;
    float fillAmount_ = 1;
};

}  // namespace engine

LUMBER_ENUM_NAMES(engine::ImageType, {engine::ImageType::Simple, "Simple"}, {engine::ImageType::Filled, "Filled"});
LUMBER_ENUM_NAMES(engine::FillMethod, {engine::FillMethod::Horizontal, "Horizontal"},
                  {engine::FillMethod::Vertical, "Vertical"}, {engine::FillMethod::Radial360, "Radial360"});
