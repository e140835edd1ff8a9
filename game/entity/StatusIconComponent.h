#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "graphics/Geometry.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class SpriteSheet;
}

// How an entity kind shows its conditions: sprite i of the sheet is the icon of condition bit i, drawn with the
// sheet's material, icons of the edge length given (world units, or screen units when screenSizeIcons is set).
// Entities placed by their footprint show the icons iconHeight above the ground, which is not stored.
//
// Body: one serializer block of version 0: the sheet, the icon size, screenSizeIcons.
class StatusIconDescription : public Description
{
    REFLECTED_TYPE(StatusIconDescription);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr float DefaultIconHeight = 1.0f;

    StatusIconDescription();
    ~StatusIconDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<UI::SpriteSheet> iconSheet;
    float iconSize;
    float iconHeight;
    bool screenSizeIcons;
};

// The drawable of an entity's status icons: one camera-facing square per set condition whose sprite the sheet has,
// stacked upwards from the geometry's origin, the lowest bit at the bottom and no gap for clear bits. Drawn as one
// dynamic indexed draw of 32-byte vertices (position, colour 0xffffffff, u, v).
class StatusIconGeometry : public Graphics::Geometry
{
public:
    static constexpr uint16_t SortKey = 0x8000;
    static constexpr int32_t VertexBytes = 32;
    static constexpr uint32_t IconVertexColor = 0xffffffffu;
    // Conditions are the bits of a 32-bit word.
    static constexpr int32_t MaxBits = 32;
    // The material type whose bit the geometry's mask holds.
    static constexpr uint32_t IconMaterialTypeFlags = 0x2;

    struct IconVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
        uint8_t unused[8];
    };
    static_assert(sizeof(IconVertex) == VertexBytes, "the icon vertex is 32 bytes");

    // Every field zero.
    StatusIconGeometry();
    ~StatusIconGeometry() override;

    void Update(const System::Time& elapsed) override {}
    void Draw(Video::Context& context, const Graphics::Camera& camera,
              Object::ExternalPtr<Graphics::MaterialInstance> material, float alpha, int subIndex, int pass,
              int instanceCount) const override;
    // One item with the sheet's material while a bit is set and the player shows status icons.
    void AddDrawItems(const Graphics::Scene& scene, Graphics::Renderer& renderer) const override;

    // Keeps the values, clears the bits, takes the icons' material type and the bounds of a column of every sprite.
    void Setup(float size, int32_t sprites, bool screenSizeIcons, UI::SpriteSheet* iconSheet);
    void SetStatusBit(int32_t bit, bool on);
    uint32_t GetStatusBits() const { return statusBits; }
    void SetStatusBits(uint32_t bits) { statusBits = bits; }
    // The set bits that have a sprite (at most the word's 32).
    int32_t GetIconCount() const;

    float iconSize;
    int32_t spriteCount;
    uint32_t statusBits;
    bool screenSize;
    UI::SpriteSheet* sheet;

private:
    // The edge of one icon in the geometry's units: the size itself, or in screen-size mode the size over the
    // projected width of one world unit along the camera's right axis at the anchor.
    float IconEdge(const Graphics::Camera& camera, const Math::Vector3& anchor) const;
};

// Up to 32 conditions of an entity (bit i: condition i, set and cleared by the subsystems that raise them) shown as
// icons above it. The geometry is in the running game's scene exactly while a bit is set and the option
// "StatusIconEnable" is on; FlagUpdate is set while a bit is set, and each update follows the option, takes the
// opacity "StatusIconOpacity" and places the icons above the model (its translation plus its box's height) or, for
// a composite or an entity without a model, iconHeight above the ground at the footprint's centre tile.
//
// Stored form: the component's record, then one serializer block of version 0: the bits as a u32.
class StatusIconComponent : public Component
{
    REFLECTED_TYPE(StatusIconComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagCarried | FlagRemoveFromWorld;
    static constexpr int32_t NotInScene = -1;

    // The word Flags, no bits, not in the scene.
    StatusIconComponent();
    // The geometry is out of the scene since RemoveFromWorld.
    ~StatusIconComponent() override;

    void Persist(IO::Stream& stream) override;
    // Sets the geometry up from the description.
    void Initialize() override;
    // Clears every bit while the icons are in the scene.
    void RemoveFromWorld() override;
    void Update(const System::Time& step) override;
    // Restores the bits read over a set-up geometry and shows them as SetStatus would, the option deciding.
    void AfterLoad() override;

    // bit is taken mod 32. Setting a bit of an entity removed from the world does nothing; clearing always works.
    void SetStatus(int32_t bit, bool on);
    // Every set bit cleared, lowest first.
    void ClearStatus();
    uint32_t GetStatusBits() const { return geometry.GetStatusBits(); }
    bool IsStatusSet(int32_t bit) const;
    bool IsInScene() const { return sceneHandle != NotInScene; }
    const StatusIconGeometry& GetGeometry() const { return geometry; }

    StatusIconDescription* GetStatusIconDescription() const;

private:
    void AddToScene();
    void RemoveFromScene();
    // Where the icons stand: above the model, or above the ground at the footprint's centre.
    Math::Vector3 Anchor() const;

    StatusIconGeometry geometry;
    int32_t sceneHandle;
};

// Whether the player shows status icons, and their opacity in percent: the game's options, or shown and opaque
// without them.
bool StatusIconsEnabled();
int32_t StatusIconOpacityPercent();
