/*
 * Draws what the game camera sees as a four-sided outline on the map picture. Draw takes the path
 * each time: GetFrustumGroundPoints casts the view's far corners onto the ground, ComputeLines
 * turns the points into pixel lines, and these go to the sprite context under a scissor. No camera
 * state is kept between draws, so the outline follows the camera by itself. The description class
 * loads the sprite and size from a stream and builds the element from them.
 */
#include "interface/hud/FrustumOutline.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "world/tilemap/TileMap.h"

#include "graphics/Camera.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "math/Transform3.h"
#include "ui/SpriteContext.h"
#include "video/Viewport.h"
#include "volume/Frustum.h"

#include <cmath>

REFLECTED_TYPE_DEFINE(FrustumOutlineElement, Element);
REFLECTED_TYPE_DEFINE(FrustumOutlineDescription, ElementDescription);

namespace
{
    // The frustum's eight corners: the near four, then the far four.
    constexpr int32_t FrustumCornerCount = 8;
    constexpr int32_t FirstFarCorner = 4;
    constexpr int32_t OutlineLineCount = 4;
    // The corners each line joins: left top to right top, right top to right bottom, left bottom to right bottom,
    // left bottom to left top.
    constexpr int32_t OutlineLineEnds[OutlineLineCount][2] = {{0, 1}, {1, 3}, {2, 3}, {2, 0}};

    // A coordinate held within the limit (a value that is not a number goes to the lower one), then truncated.
    int32_t OutlineUnit(float value)
    {
        // Converting a float beyond the range of int32_t is undefined, and rays close to the
        // horizon give very distant points, so the limit has to come before the cast.
        const float held = std::fmin(std::fmax(value, -FrustumOutlineElement::PixelLimit),
                                     FrustumOutlineElement::PixelLimit);
        return static_cast<int32_t>(held);
    }
}

void GetFrustumGroundPoints(const Graphics::Camera& camera, Math::Vector3 (&points)[4])
{
    Math::Vector3 corners[FrustumCornerCount];
    camera.GetFrustum().GetCorners(corners);
    const Math::Transform3& toWorld = camera.GetCameraToWorld();
    const Math::Vector3& origin = toWorld.Offset();
    const float* o = origin.AsFloat3();
    for (int32_t i = 0; i < 4; ++i)
    {
        // A corner seen from the camera is also the direction of its ray. Just the rotation is
        // applied, because the origin is added separately below.
        const Math::Vector3 d = toWorld.Rotate(corners[FirstFarCorner + i].Normalize());
        const float* lanes = d.AsFloat3();
        // The ground's normal is +z: n . d is the direction's z and n . o the origin's height.
        const float down = lanes[2];
        if (down < 0.0f)
        {
            // The factor is the length of the ray down to z = 0. From a height of 100 with a
            // direction z of -0.5 it is 200, and 100 + 200 * -0.5 = 0.
            points[i] = origin + d * Math::Scalar(-o[2] / down);
            continue;
        }
        const float across = std::sqrt(lanes[0] * lanes[0] + lanes[1] * lanes[1]);
        // Dividing by the horizontal length makes the reach the same for any slope: the direction
        // (0.6, 0, 0.8) gives a point 65536 units along x. A ray straight up has no horizontal
        // part, and the test keeps it from dividing by zero.
        const float reach = across > 0.0f ? FrustumOutlineElement::HorizonReach / across : 0.0f;
        points[i] = Math::Vector3(o[0] + lanes[0] * reach, o[1] + lanes[1] * reach, 0.0f);
    }
}

FrustumOutlineElement::FrustumOutlineElement()
    : width(FrustumOutlineDescription::UnsetSize), height(FrustumOutlineDescription::UnsetSize)
{
}

FrustumOutlineElement::~FrustumOutlineElement() {}

void FrustumOutlineElement::ComputeSize()
{
    // The flag is cleared below once the size is taken over, so later calls do nothing until
    // SetSize sets it again.
    if (!NeedsSizeCalc())
        return;
    _layoutWidth = width;
    _layoutHeight = height;
    _flags &= ~FlagNeedsSize;
}

void FrustumOutlineElement::ComputeLayout(int32_t boundsLeft, int32_t boundsTop, int32_t boundsRight,
                                          int32_t boundsBottom)
{
    // The base runs first because the rectangle it leaves is replaced below.
    Element::ComputeLayout(boundsLeft, boundsTop, boundsRight, boundsBottom);
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    GetAlignedPosition(boundsLeft, boundsTop, boundsRight, boundsBottom, 0, 0, x, y, w, h, false, false);
    _layoutLeft = x;
    _layoutTop = y;
    // The right and bottom edges come from the element's own size; w and h are filled by the call
    // but not used.
    _layoutRight = x + width;
    _layoutBottom = y + height;
}

bool FrustumOutlineElement::ComputeLines(const Math::Vector3 (&points)[4], int32_t mapWidth,
                                         int32_t (&lines)[4][4]) const
{
    // This keeps the scale from dividing by zero and from being zero or negative. lines is left
    // unwritten, so the caller must test the result before using it.
    if (mapWidth <= 0 || width <= 0 || height <= 0)
        return false;
    const float scale = static_cast<float>(width) / static_cast<float>(mapWidth);
    const float left = static_cast<float>(_layoutLeft);
    const float top = static_cast<float>(_layoutTop);
    float x[4];
    float y[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        const float* ground = points[i].AsFloat3();
        // Ground x = 0 falls on the middle of the picture. With a width of 256 and a map 512 wide
        // the scale is 0.5, so ground x = 100 lands on pixel 50 + 128 = 178 before the element's
        // left is added.
        x[i] = ground[0] * scale + static_cast<float>(width / 2);
        // Image row 0 is the map's largest y.
        y[i] = static_cast<float>(width - 1) - (ground[1] * scale + static_cast<float>(height / 2));
    }
    for (int32_t k = 0; k < OutlineLineCount; ++k)
    {
        const int32_t from = OutlineLineEnds[k][0];
        const int32_t to = OutlineLineEnds[k][1];
        lines[k][0] = OutlineUnit(x[from] + left);
        lines[k][1] = OutlineUnit(y[from] + top);
        lines[k][2] = OutlineUnit(x[to] + left);
        lines[k][3] = OutlineUnit(y[to] + top);
    }
    return true;
}

void FrustumOutlineElement::Draw(UI::SpriteContext& context, unsigned char alpha) const
{
    Element::Draw(context, alpha);
    const uint32_t color = ComputeColor(_color, alpha);
    const GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->camera == nullptr || game->tileMap == nullptr)
        return;
    Math::Vector3 points[4];
    GetFrustumGroundPoints(game->camera->GetCamera(), points);
    int32_t lines[OutlineLineCount][4];
    if (!ComputeLines(points, game->tileMap->GetSize(), lines))
        return;
    // The lines can run far past the picture when a corner looks over the horizon, so they are cut
    // at its rectangle. The former scissor is kept and put back afterwards, or whatever is drawn
    // next would be cut as well.
    const Video::Viewport previous = context.SetScissor(_layoutLeft, _layoutTop, width, height);
    for (const auto& line : lines)
        context.AddLine(sprite, line[0], line[1], line[2], line[3], color);
    context.SetScissor(previous);
}

void FrustumOutlineElement::SetSize(int32_t outlineWidth, int32_t outlineHeight)
{
    width = outlineWidth;
    height = outlineHeight;
    // Without this ComputeSize would return early and the layout would keep the old size.
    SetNeedsSizeCalc();
}

FrustumOutlineDescription::FrustumOutlineDescription() : width(UnsetSize), height(UnsetSize) {}

FrustumOutlineDescription::~FrustumOutlineDescription() {}

bool FrustumOutlineDescription::Serialize(IO::Stream& stream)
{
    // The base block comes first in the stream. If it fails, the fields of this class are left as
    // they were.
    if (!UI::ElementDescription::Serialize(stream))
        return false;
    IO::Serializer serializer(stream, BlockVersion);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
    {
        spriteSheet = Object::ExternalPtr<UI::SpriteSheet>();
        spriteName = System::String();
        width = UnsetSize;
        height = UnsetSize;
    }
    // The order of these four calls is the stored order, the same for reading and writing;
    // changing it would make existing data unreadable. Failure is asked for once, after the last
    // of them.
    spriteSheet.Serialize(serializer);
    serializer.SerializeString(spriteName);
    serializer.Serialize(width);
    serializer.Serialize(height);
    return !serializer.HasFailed();
}

UI::Element* FrustumOutlineDescription::CreateInstance(const UI::Dialog*) const
{
    FrustumOutlineElement* element = new FrustumOutlineElement();
    UI::ElementDescription::CreateInstance(element);
    const int32_t index =
        spriteSheet.IsValid() && !spriteName.IsEmpty() ? spriteSheet->GetSpriteIndexFromName(spriteName) : -1;
    element->SetSprite(UI::Sprite(spriteSheet, index));
    element->SetSize(width, height);
    return element;
}
