#pragma once

#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/Element.h"
#include "ui/ElementDescription.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace Graphics
{
    class Camera;
}

namespace IO
{
    class Stream;
}

// The ground points of the view's far corners: for each far-plane corner of the camera's frustum (corners 4 to 7:
// left top, right top, left bottom, right bottom), the corner's direction rotated into the world and followed from
// the camera's origin down to the plane z = 0. A corner ray that does not point down never meets the ground: its
// point lies HorizonReach map units out along the ray's horizontal direction instead (on the ground below the
// origin when the ray has none).
void GetFrustumGroundPoints(const Graphics::Camera& camera, Math::Vector3 (&points)[4]);

// The outline of the game camera's view on the map window's picture: the four ground points of the view's far
// corners joined by lines of its sprite, left top to right top, right top to right bottom, left bottom to right
// bottom and left bottom to left top. It measures width x height, the size at which the dialog shows the map, and
// scales the map's tiles to that size: the ground point (gx, gy) of a map W tiles wide is the element's pixel
// (gx f + width / 2, (width - 1) - (gy f + height / 2)) with f = width / W, the y axis flipped. The lines are cut at
// the element's rectangle. Without a running game, its camera or its tile map, or at a width or height not above 0,
// only the border is drawn.
class FrustumOutlineElement : public UI::Element
{
    REFLECTED_TYPE(FrustumOutlineElement);

public:
    // How far out a corner ray that never meets the ground puts its point, in map units.
    static constexpr float HorizonReach = 65536.0f;
    // Pixel coordinates are held within this many units either way before they become whole numbers.
    static constexpr float PixelLimit = 1048576.0f;

    // No sprite, width and height -1.
    FrustumOutlineElement();
    ~FrustumOutlineElement() override;

    // width x height, only while needs-size is set.
    void ComputeSize() override;
    // The base layout, then the element's rectangle: its aligned place in the bounds, width x height from there.
    void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // The border, then the four lines of the running game's camera in the element's colour with the alpha applied
    // (halved when dimmed), inside the element's rectangle.
    void Draw(UI::SpriteContext& context, unsigned char alpha) const override;

    // The four lines' ends for the ground points of a map W tiles wide, in drawing order, (x1, y1, x2, y2) each:
    // the element's pixels moved by its left and top, held within PixelLimit and truncated. False, with nothing
    // written, when W or the size is not above 0.
    bool ComputeLines(const Math::Vector3 (&points)[4], int32_t mapWidth, int32_t (&lines)[4][4]) const;

    void SetSprite(const UI::Sprite& lineSprite) { sprite = lineSprite; }
    const UI::Sprite& GetSprite() const { return sprite; }
    void SetSize(int32_t outlineWidth, int32_t outlineHeight);
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }

private:
    UI::Sprite sprite;
    int32_t width;
    int32_t height;
};

// The description of a view outline: the base fields, the line sprite named in its sheet, and the outline's size.
//
// Stored form (file version 0x104): the element description's block, then one serializer block of version 0: the
// sprite sheet (resource pointer), the sprite's name (string), width and height (int32 each).
class FrustumOutlineDescription
    : public Object::InPlaceResource<FrustumOutlineDescription, UI::ElementDescription>
{
    REFLECTED_TYPE(FrustumOutlineDescription);

public:
    static constexpr int32_t FileVersion = UI::ElementDescription::FileVersion | 0x100;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t UnsetSize = -1;

    // No sheet, an empty name, width and height -1.
    FrustumOutlineDescription();
    ~FrustumOutlineDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // Reading starts from the defaults; false when a block cannot be read whole.
    bool Serialize(IO::Stream& stream) override;
    // A new FrustumOutlineElement with the base fields, the sprite of the name in the sheet (invalid when either is
    // missing) and the size, owned by the caller.
    UI::Element* CreateInstance(const UI::Dialog* dialog) const override;

    Object::ExternalPtr<UI::SpriteSheet> spriteSheet;
    System::String spriteName;
    int32_t width;
    int32_t height;
};
