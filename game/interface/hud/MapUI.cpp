/*
 * Builds two pictures over the minimap's textures when the window is created, and turns a press on
 * the upper one into a new camera target. OnCreated runs SetupImage once per layer, which fills
 * that layer's material, sheet and element members through reference parameters. Only the overlay
 * receives an id here, so OnElementEvent answers to that id alone and hands MoveCamera a point
 * measured from the element's own corner.
 */
#include "interface/hud/MapUI.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "interface/windows/PanelElements.h"
#include "world/minimap/Minimap.h"
#include "world/tilemap/TileMap.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "math/Vector3.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/DialogInstance.h"
#include "ui/ImageElement.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "video/ImageBuffer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MapUI, UI::DialogController);

MapUI::MapUI()
    : mapMaterial(nullptr), mapSheet(nullptr), overlayMaterial(nullptr), overlaySheet(nullptr), mapImage(nullptr),
      overlayImage(nullptr)
{
}

MapUI::~MapUI()
{
    // Each sheet goes before the material it was given in SetupImage, so no sheet outlives its
    // material. A layer that was not set up holds null, which delete ignores.
    delete mapSheet;
    delete mapMaterial;
    delete overlaySheet;
    delete overlayMaterial;
}

void MapUI::OnCreated()
{
    const GameLoop* game = GameLoop::Get();
    const Minimap* minimap = game != nullptr ? game->minimap : nullptr;
    if (minimap == nullptr)
        return;
    SetupImage(minimap->GetMapTexture(), false, MapImageName, mapMaterial, mapSheet, mapImage);
    SetupImage(minimap->GetOverlayTexture(), true, OverlayImageName, overlayMaterial, overlaySheet, overlayImage);
}

void MapUI::SetupImage(Video::ImageBuffer* image, bool blended, const wchar_t* elementName,
                       Graphics::MaterialInstance*& material, UI::SpriteSheet*& sheet, UI::ImageElement*& element)
{
    if (image == nullptr)
        return;
    const int32_t width = image->Width();
    const int32_t height = image->Height();
    material = new Graphics::MaterialInstance();
    material->SetMaterial(Object::ExternalPtr<Graphics::Material>{
        System::Filename(blended ? BlendedMaterialPath : UnblendedMaterialPath)});
    material->AddTexture(System::String(TextureName), Object::ExternalPtr<Video::ImageBuffer>(image));
    material->BuildParameters();

    sheet = new UI::SpriteSheet();
    sheet->Set(width, height, System::String(), System::String(), false);
    sheet->SetMaterial(material);
    sheet->AddSpriteInfo(System::String(), System::String(), 0, 0, width, height);
    sheet->SetSpriteInfo(0, width, height, 0.0f, 0.0f, 1.0f, 1.0f);

    UI::Element* root = _container != nullptr ? _container : (_dialog != nullptr ? _dialog->GetRoot() : nullptr);
    element = PanelElements::Find<UI::ImageElement>(root, elementName);
    // The material and sheet made above stay in the members even with no element to show them, and
    // the destructor frees them.
    if (element == nullptr)
        return;
    element->SetSprite(UI::Sprite(sheet, 0));
    if (blended)
    {
        element->SetFlagsOnOff(UI::Element::FlagEvents, 0);
        element->SetElementId(OverlayId);
    }
}

void MapUI::OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t, void*)
{
    if (code != UI::ElementEvent::LeftPressed || id != OverlayId || element == nullptr)
        return;
    // The press and the layout edges share one coordinate system: with the left edge at 200, a
    // press at a = 260 gives x = 60.
    MoveCamera(a - element->GetLayoutLeft(), b - element->GetLayoutTop(),
               element->GetLayoutRight() - element->GetLayoutLeft(),
               element->GetLayoutBottom() - element->GetLayoutTop());
}

void MapUI::MoveCamera(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // A zero or negative w or h also ends here, since no x or y can pass, so the division by w
    // below is never by zero.
    if (x < 0 || x >= w || y < 0 || y >= h)
        return;
    GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->camera == nullptr || game->tileMap == nullptr)
        return;
    // The width sets the scale for both axes. With a map of 256 tiles in a 512 x 512 picture the
    // scale is 0.5, and a press at (384, 128) gives the target (64, 64). The y term is reversed
    // because picture rows grow downwards.
    const float scale = static_cast<float>(game->tileMap->GetSize()) / static_cast<float>(w);
    game->camera->SetTarget(Math::Vector3(static_cast<float>(x - w / 2) * scale,
                                          static_cast<float>(h / 2 - y) * scale, 0.0f));
}
