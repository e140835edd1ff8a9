#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace Graphics
{
    class MaterialInstance;
}

namespace UI
{
    class ImageElement;
    class SpriteSheet;
}

namespace Video
{
    class ImageBuffer;
}

// The map window: the running game's minimap shown whole, its map layer in "imageMap" and its footprint overlay in
// "imageOverlay" above it, each drawn straight from the minimap's texture through a material instance and a
// one-sprite sheet of the controller's own (the map layer without blending, the overlay blended), so that the
// window shows what the minimap uploads. A left press on the overlay (id 1000) moves the game camera's target to
// the pressed place of the map. Without a running game or its minimap, nothing is made; a missing element stays
// null.
class MapUI : public UI::DialogController
{
    REFLECTED_TYPE(MapUI);

public:
    static constexpr int32_t OverlayId = 1000;
    static constexpr const wchar_t* MapImageName = L"imageMap";
    static constexpr const wchar_t* OverlayImageName = L"imageOverlay";
    static constexpr const wchar_t* BlendedMaterialPath = L"Material/UI/UIMaterial.rsc";
    static constexpr const wchar_t* UnblendedMaterialPath = L"Material/UI/UIMaterialNoBlend.rsc";
    static constexpr const wchar_t* TextureName = L"diffuse";

    // Nothing made, no elements.
    MapUI();
    // Deletes the map's sheet and material instance, then the overlay's.
    ~MapUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    // The map layer's and the overlay's sheets made over the running game's minimap and shown by their images.
    void OnCreated() override;
    // A left press on the overlay moves the camera to the pressed place (MoveCamera).
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // A material instance of the blended or the unblended interface material drawing the image as its "diffuse"
    // texture, and a sheet of the image's size over it whose sprite 0 covers it whole; the element of the name, when
    // it is an image, shows that sprite (the blended one also gets element events and OverlayId). Nothing for a
    // null image.
    void SetupImage(Video::ImageBuffer* image, bool blended, const wchar_t* elementName,
                    Graphics::MaterialInstance*& material, UI::SpriteSheet*& sheet, UI::ImageElement*& element);
    // The point (x, y) of a w x h picture of the map, (0, 0) its upper left: nothing outside it; else the camera's
    // target becomes ((x - w / 2) s, (h / 2 - y) s, 0), the halves whole numbers and s the map's width in tiles
    // over w.
    static void MoveCamera(int32_t x, int32_t y, int32_t w, int32_t h);

    Graphics::MaterialInstance* mapMaterial;
    UI::SpriteSheet* mapSheet;
    Graphics::MaterialInstance* overlayMaterial;
    UI::SpriteSheet* overlaySheet;
    UI::ImageElement* mapImage;
    UI::ImageElement* overlayImage;
};
