#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
/// Radial360 0 bottom, 1 right, 2 top, 3 left.

/// A sprite (an ImageLibrary picture, or plain colour without one) drawn in the element's
/// rectangle: simple, nine-sliced, or filled by `fillAmount` (health bars, stars, timers).
class Image : public Graphic {
    RUMBLE_COMPONENT(Image)
public:
    std::string sprite;  ///< ImageLibrary name; "" draws the flat colour
    ImageType type = ImageType::Simple;  ///< "imageType" in prefabs
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Sliced: border widths in sprite pixels, left, bottom, right, top.
    glm::vec4 sliceBorder{0.0f};
    /// Sliced: canvas units per sprite pixel of the borders.
    float pixelsPerUnitMultiplier = 1.0f;
    bool fillCenter = true;

    static void Reflect(FieldList<Image>& f);

    float fillAmount() const { return _fillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    void SetSprite(std::string name) { sprite = std::move(name); }
    /// Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void PopulateMesh(UiMesh& mesh, const Rect& rect) override;
    std::string MainImage() const override { return sprite; }
    /// Also animates "fillAmount".
    bool SetAnimatedProperty(std::string_view name, const AnimatedValue& value) override;

private:
    void AddSimple(UiMesh& mesh, const Rect& rect) const;
    void AddSliced(UiMesh& mesh, const Rect& rect) const;
    void AddFilled(UiMesh& mesh, const Rect& rect) const;
    void AddRadial(UiMesh& mesh, const Rect& rect, float amount) const;

    float _fillAmount = 1.0f;
};

}  // namespace engine::ui

RUMBLE_ENUM(engine::ui::ImageType, {engine::ui::ImageType::Simple, "Simple"}, {engine::ui::ImageType::Sliced, "Sliced"},
            {engine::ui::ImageType::Filled, "Filled"});
RUMBLE_ENUM(engine::ui::FillMethod, {engine::ui::FillMethod::Horizontal, "Horizontal"},
            {engine::ui::FillMethod::Vertical, "Vertical"}, {engine::ui::FillMethod::Radial360, "Radial360"});
