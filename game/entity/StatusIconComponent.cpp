/*
 * Shows an entity's status bits as a column of camera-facing icons above it. SetStatus changes a
 * bit in the component's geometry, and the first set bit puts that geometry in the running game's
 * scene and turns on updates, while clearing the last one undoes both. Each Update follows the
 * player's option, opacity and the entity's position. For rendering, AddDrawItems queues the
 * geometry with the sheet's material, and Draw builds the squares from the bits. The scene handle,
 * NotInScene when absent, is what keeps the geometry from being added or removed twice. Loading
 * has an order: Persist reads the bits, then AfterLoad sets up the geometry around them.
 */
#include "entity/StatusIconComponent.h"

#include "application/GameOptions.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/RunningGame.h"

#include "graphics/Camera.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "io/Serializer.h"
#include "ui/SpriteSheet.h"
#include "video/Context.h"

#include <cmath>

REFLECTED_TYPE_DEFINE(StatusIconDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(StatusIconComponent, Component);

namespace
{
    constexpr int32_t StatusIconDescriptionBodyVersion = 0;
    constexpr int32_t StatusIconBlockVersion = 0;
    constexpr int32_t IconCorners = 4;
    constexpr int32_t IconIndices = 6;
    constexpr float PercentScale = 100.0f;

    uint32_t StatusBitMask(int32_t bit)
    {
        // The cast comes before the remainder, so a negative bit still gives a valid shift: -1
        // becomes 4294967295, and mod 32 that is 31. Bit 33 lands on bit 1.
        return 1u << (static_cast<uint32_t>(bit) % StatusIconGeometry::MaxBits);
    }
}

bool StatusIconsEnabled()
{
    const GameOptions* options = GameOptions::Get();
    return options == nullptr || options->statusIconEnable;
}

int32_t StatusIconOpacityPercent()
{
    const GameOptions* options = GameOptions::Get();
    return options != nullptr ? options->statusIconOpacity : GameOptions::MaxStatusIconOpacity;
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

StatusIconDescription::StatusIconDescription()
    : iconSize(1.0f), iconHeight(DefaultIconHeight), screenSizeIcons(false)
{
}

StatusIconDescription::~StatusIconDescription() {}

bool StatusIconDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, StatusIconDescriptionBodyVersion);
    iconSheet.Serialize(serializer);
    serializer.Serialize(iconSize);
    serializer.Serialize(screenSizeIcons);
    return !serializer.HasFailed();
}

Object::External* StatusIconDescription::Reconstruct()
{
    // Runs the destructor and builds a new object in the same storage, so every field returns to
    // its default and pointers to the description keep their address.
    this->~StatusIconDescription();
    return new (this) StatusIconDescription();
}

void StatusIconDescription::Destruct()
{
    this->~StatusIconDescription();
}

Object::External* StatusIconDescription::Construct()
{
    return new (this) StatusIconDescription();
}

uint32_t StatusIconDescription::GetComponentType() const
{
    return StatusIconComponent::TypeId();
}

// ---------------------------------------------------------------------------------------------------------------------
// The geometry

StatusIconGeometry::StatusIconGeometry()
    : iconSize(0.0f), spriteCount(0), statusBits(0), screenSize(false), sheet(nullptr)
{
}

StatusIconGeometry::~StatusIconGeometry() {}

void StatusIconGeometry::Setup(float size, int32_t sprites, bool screenSizeIcons, UI::SpriteSheet* iconSheet)
{
    iconSize = size;
    spriteCount = sprites;
    screenSize = screenSizeIcons;
    sheet = iconSheet;
    // Setup always drops the bits, so a caller that wants to keep them has to save them first, as
    // AfterLoad does.
    statusBits = 0;
    _materialTypeFlags = IconMaterialTypeFlags;
    // The box covers all sprites rather than the set ones, so changing a bit never needs new
    // bounds. Size 0.5 with 8 sprites gives -0.25 to 0.25 across and 0 to 4 upwards.
    const float half = size / 2.0f;
    SetBounds(Volume::Box(Math::Vector3(-half, -half, 0.0f),
                          Math::Vector3(half, half, static_cast<float>(sprites) * size)));
}

void StatusIconGeometry::SetStatusBit(int32_t bit, bool on)
{
    if (on)
        statusBits |= StatusBitMask(bit);
    else
        statusBits &= ~StatusBitMask(bit);
}

int32_t StatusIconGeometry::GetIconCount() const
{
    // A sheet of more sprites than the word has bits still draws only the word's.
    const int32_t drawn = spriteCount < MaxBits ? spriteCount : MaxBits;
    // With 5 sprites and bits 0, 2 and 5 set the result is 2, because bit 5 has no sprite. Draw
    // reserves its buffers from this count, so its loop must use the same limit and the same bit
    // test.
    int32_t count = 0;
    for (int32_t i = 0; i < drawn; ++i)
        count += (statusBits >> i) & 1u;
    return count;
}

void StatusIconGeometry::AddDrawItems(const Graphics::Scene&, Graphics::Renderer& renderer) const
{
    // Tests the raw word, not the icon count: a set bit without a sprite still queues an item, and
    // Draw then leaves before writing vertices.
    if (statusBits == 0 || !StatusIconsEnabled() || sheet == nullptr)
        return;
    renderer.AddDrawItem(this, sheet->GetMaterialInstance().Get(), SortKey, 0, 0.0f, 1.0f, 1, nullptr, 0);
}

float StatusIconGeometry::IconEdge(const Graphics::Camera& camera, const Math::Vector3& anchor) const
{
    if (!screenSize)
        return iconSize;
    const Math::Transform3 toCamera = camera.GetCameraToWorld().Inverse();
    const Math::Matrix& projection = camera.GetProjection();
    // Projects the anchor and a point one step along the camera's right axis, then compares their
    // x after the divide by w. An icon size of 0.1 and a projected width of 0.05 give an edge of
    // 2, so icons farther away grow in the world and keep their size on the screen.
    const Math::Vector4 a = projection * (toCamera * anchor);
    const Math::Vector4 b = projection * (toCamera * (anchor + camera.GetCameraToWorld().Right()));
    const float* pa = a.AsFloat4();
    const float* pb = b.AsFloat4();
    const float width = std::fabs(pb[0] / pb[3] - pa[0] / pa[3]);
    // A point on the camera's plane projects nowhere: the icons keep their plain size there.
    return width > 0.0f && std::isfinite(width) ? iconSize / width : iconSize;
}

void StatusIconGeometry::Draw(Video::Context& context, const Graphics::Camera& camera,
                              Object::ExternalPtr<Graphics::MaterialInstance>, float alpha, int, int, int) const
{
    const Math::Transform placed = _transform.Lerp(alpha);
    context.SetTransform(0, placed.AsMatrix());
    context.SetColor(Math::Vector4(1.0f, 1.0f, 1.0f, _opacity.Lerp(alpha)));
    const int32_t icons = GetIconCount();
    // With no icons, no sheet or a refused buffer nothing has been begun, so the early return must
    // also skip EndIndexedVertices.
    if (icons == 0 || sheet == nullptr ||
        !context.BeginIndexedVertices(IconCorners * icons, VertexBytes, IconIndices * icons))
        return;

    const float edge = IconEdge(camera, placed.Offset());
    const float half = edge / 2.0f;
    // The camera's world axes serve directly as the geometry's local axes. That holds while the
    // transform only moves the geometry; a rotation in it would turn the icons away from the
    // camera.
    const Math::Transform3& view = camera.GetCameraToWorld();
    const Math::Vector3 right = view.Right() * Math::Scalar(half);
    const Math::Vector3 up = view.Up() * Math::Scalar(half);
    const Math::Vector3 step = view.Up() * Math::Scalar(edge);
    // Starts half an edge up so that, with a level camera, the lowest icon stands on the origin.
    // For an edge of 2 the first icon spans 0 to 2 and the next 2 to 4.
    Math::Vector3 centre(0.0f, 0.0f, half);
    const int32_t drawn = spriteCount < MaxBits ? spriteCount : MaxBits;
    int32_t written = 0;
    for (int32_t i = 0; i < drawn; ++i)
    {
        // Skipping before centre and written advance closes the gap: with bits 0 and 3 set, sprite
        // 3 sits right above sprite 0 and its vertices start at 4.
        if ((statusBits & (1u << i)) == 0)
            continue;
        float left = 0.0f, top = 0.0f, rightU = 0.0f, bottom = 0.0f;
        sheet->GetUVs(i, left, top, rightU, bottom);
        // Corners run top left, top right, bottom right, bottom left. The us and vs arrays must
        // keep this order, and the indices below rely on it.
        const Math::Vector3 corners[IconCorners] = {centre - right + up, centre + right + up, centre + right - up,
                                                    centre - right - up};
        const float us[IconCorners] = {left, rightU, rightU, left};
        const float vs[IconCorners] = {top, top, bottom, bottom};
        for (int32_t c = 0; c < IconCorners; ++c)
        {
            IconVertex vertex;
            const float* xyz = corners[c].AsFloat3();
            vertex.x = xyz[0];
            vertex.y = xyz[1];
            vertex.z = xyz[2];
            vertex.color = IconVertexColor;
            vertex.u = us[c];
            vertex.v = vs[c];
            context.AddVertex(&vertex);
        }
        // The second icon has k = 4 and the triangles 4, 5, 6 and 4, 6, 7. At 32 icons the highest
        // index is 127, well within 16 bits.
        const uint16_t k = static_cast<uint16_t>(IconCorners * written);
        const uint16_t indices[IconIndices] = {k, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 2),
                                               k, static_cast<uint16_t>(k + 2), static_cast<uint16_t>(k + 3)};
        context.AddIndices(IconIndices, indices);
        centre = centre + step;
        ++written;
    }
    context.EndIndexedVertices(Video::PrimitiveTriangleList);
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

StatusIconComponent::StatusIconComponent() : sceneHandle(NotInScene)
{
    ChangeFlags(Flags, ~Flags);
}

StatusIconComponent::~StatusIconComponent()
{
    // A component deleted with its entity while still shown (a damaged save never reaches AfterLoad) must leave
    // nothing in the scene that points at it.
    RemoveFromScene();
}

StatusIconDescription* StatusIconComponent::GetStatusIconDescription() const
{
    return Object::ExternalPtr<StatusIconDescription>::Cast(description);
}

void StatusIconComponent::Initialize()
{
    const StatusIconDescription* source = GetStatusIconDescription();
    UI::SpriteSheet* sheet = source != nullptr ? source->iconSheet.Get() : nullptr;
    // Without a description or sheet the geometry gets no sprites: bits can still be set and
    // stored, but no icon is drawn.
    geometry.Setup(source != nullptr ? source->iconSize : 1.0f, sheet != nullptr ? sheet->GetSpriteCount() : 0,
                   source != nullptr && source->screenSizeIcons, sheet);
}

void StatusIconComponent::AddToScene()
{
    Graphics::Scene* scene = RunningGame::GetScene();
    // Repeated calls are harmless, which Update depends on. Without a scene the handle stays
    // NotInScene, and the next update tries again.
    if (sceneHandle == NotInScene && scene != nullptr)
        sceneHandle = static_cast<int32_t>(scene->AddObject(&geometry));
}

void StatusIconComponent::RemoveFromScene()
{
    if (sceneHandle == NotInScene)
        return;
    if (Graphics::Scene* scene = RunningGame::GetScene())
        scene->RemoveObject(static_cast<unsigned>(sceneHandle));
    // The handle is dropped even when the scene is already gone, since it would mean nothing in a
    // later scene.
    sceneHandle = NotInScene;
}

void StatusIconComponent::SetStatus(int32_t bit, bool on)
{
    if (on && entity != nullptr && entity->IsRemoved())
        return;
    geometry.SetStatusBit(bit, on);
    if (geometry.GetStatusBits() != 0)
    {
        if (StatusIconsEnabled())
            AddToScene();
        // Places the icons at once instead of leaving them at their former position until the next
        // update. The time is ignored, so an empty one will do.
        Update(System::Time());
        // Set even while the option is off: only a running Update can notice that the player has
        // switched the icons on.
        ChangeFlags(FlagUpdate, 0);
        return;
    }
    RemoveFromScene();
    ChangeFlags(0, FlagUpdate);
}

void StatusIconComponent::ClearStatus()
{
    for (int32_t bit = 0; bit < StatusIconGeometry::MaxBits; ++bit)
    {
        if ((geometry.GetStatusBits() & StatusBitMask(bit)) != 0)
            SetStatus(bit, false);
    }
    // Clearing the last bit has already done this through SetStatus. The two calls matter when no
    // bit was set on entry.
    RemoveFromScene();
    ChangeFlags(0, FlagUpdate);
}

bool StatusIconComponent::IsStatusSet(int32_t bit) const
{
    return (geometry.GetStatusBits() & StatusBitMask(bit)) != 0;
}

void StatusIconComponent::RemoveFromWorld()
{
    if (sceneHandle != NotInScene)
        ClearStatus();
}

Math::Vector3 StatusIconComponent::Anchor() const
{
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    const bool composite = entity != nullptr && entity->GetComponent<MultiObjectComponent>() != nullptr;
    if (model != nullptr && !composite)
    {
        const Volume::Box& box = model->meshInstance.LocalAABB();
        // An empty box has no usable size, so the icons then stand at the model's own position.
        // Otherwise a model at height 3 with a box 2 high puts them at 5.
        const float height = box.IsEmpty() ? 0.0f : box.Size().AsFloat3()[2];
        return model->transform.Offset() + Math::Vector3(0.0f, 0.0f, height);
    }
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const StatusIconDescription* source = GetStatusIconDescription();
    const float lift = source != nullptr ? source->iconHeight : StatusIconDescription::DefaultIconHeight;
    const Math::Vector3 ground = map != nullptr ? map->GetCenterGroundPosition() : Math::Vector3();
    return ground + Math::Vector3(0.0f, 0.0f, lift);
}

void StatusIconComponent::Update(const System::Time&)
{
    const bool enabled = StatusIconsEnabled();
    if (enabled)
        AddToScene();
    else
        RemoveFromScene();
    // Hidden icons need no opacity or position; both are brought up to date in the same update
    // that shows them again.
    if (sceneHandle == NotInScene)
        return;
    const float opacity = static_cast<float>(StatusIconOpacityPercent()) / PercentScale;
    if (geometry.GetOpacity() != opacity)
        geometry.SetOpacity(opacity);
    const Math::Transform placed(Math::Quaternion(), Anchor());
    // Written only on a change, so an entity that stands still leaves its geometry untouched.
    if (!(geometry.GetTransform() == placed))
        geometry.SetTransform(placed);
}

void StatusIconComponent::AfterLoad()
{
    // Persist has already put the loaded bits in the geometry, and Initialize clears them through
    // Setup, hence the copy around it.
    const uint32_t bits = geometry.GetStatusBits();
    Initialize();
    geometry.SetStatusBits(bits);
    if (bits == 0)
        return;
    // Added without asking the option, because the Update below takes the geometry out again when
    // icons are off.
    if (sceneHandle == NotInScene)
        AddToScene();
    ChangeFlags(FlagUpdate, 0);
    Update(System::Time());
}

void StatusIconComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, StatusIconBlockVersion);
    uint32_t bits = geometry.GetStatusBits();
    serializer.Serialize(bits);
    // One path serves both directions; only reading writes back. A failed read gives no conditions
    // rather than a doubtful word.
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        geometry.SetStatusBits(serializer.HasFailed() ? 0u : bits);
}
