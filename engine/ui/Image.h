#pragma once
// A picture or a plain coloured box: colour, optional texture (with a uv rectangle), partial fill
// (horizontal, vertical, radial), rounded corners and an optional soft drop shadow for panels.

#include <memory>

#include "engine/render/UiDrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class Image : public Graphic {
public:
    // A white box that takes the pointer.
    Image() : Graphic(true) {}

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    // Null draws the plain colour.
    void SetTexture(std::shared_ptr<Texture> texture) { _texture = std::move(texture); }
    // Part of the texture shown; uv origin at the texture's top-left.
    void SetUvRect(Vec2 uvMin, Vec2 uvMax) {
        _uvMin = uvMin;
        _uvMax = uvMax;
    }
    // Sizes the element to the texture's pixels (one canvas unit per pixel).
    void SetNativeSize();

    FillMethod GetFillMethod() const { return _fill; }
    void SetFillMethod(FillMethod m) { _fill = m; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }

    // Corner radius in canvas units.
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float r) { _cornerRadius = r; }

    // A soft shadow behind the box: colour (its alpha is the darkest part), offset and blur width in
    // canvas units. A zero alpha removes it.
    void SetShadow(const Vec4& color, Vec2 offset, float softness);
    bool HasShadow() const { return _shadowColor.a > 0; }

    void Emit(UiDrawList& list, const UiFrame& frame) override;
    void Describe(nlohmann::json& out) const override;

private:
    std::shared_ptr<Texture> _texture;
    Vec2 _uvMin{0, 0}, _uvMax{1, 1};
    FillMethod _fill = FillMethod::None;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _cornerRadius = 0;
    Vec4 _shadowColor{0};
    Vec2 _shadowOffset{0};
    float _shadowSoftness = 0;
};

// Turns a box in an element's space into a quad in window pixels (position, size, rotation, mirroring).
void UiMakeQuad(const UiFrame& frame, const UiBox& localBox, UiQuad& quad);

}  // namespace engine
