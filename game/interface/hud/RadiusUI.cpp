/*
 * Puts a ring decal on the terrain when the window opens and takes it off when it closes. The two
 * steps are linked only by decalSlot, which must keep the slot until RemoveRing has used it.
 */
#include "interface/hud/RadiusUI.h"

#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "interface/hud/PanelLookup.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/terrain/Terrain.h"

REFLECTED_TYPE_DEFINE(RadiusUI, UI::DialogController);

RadiusUI::RadiusUI() : decalSlot(NoDecal) {}

RadiusUI::~RadiusUI() {}

void RadiusUI::OnOpened()
{
    // A window opened again without closing keeps one ring.
    RemoveRing();
    const ComponentEntity* building = PanelAs<ComponentEntity>(_owner);
    const MapComponent* map = building != nullptr ? building->GetComponent<MapComponent>() : nullptr;
    const ComponentDescription* kind = building != nullptr ? building->componentDescription.Get() : nullptr;
    const RadiusDescription* radius = kind != nullptr ? kind->GetDescription<RadiusDescription>() : nullptr;
    if (map != nullptr && radius != nullptr)
        decalSlot = radius->AddRadiusDecal(map->GetCenterTileIndex());
}

void RadiusUI::OnClosed() { RemoveRing(); }

void RadiusUI::RemoveRing()
{
    Terrain* terrain = RunningGame::GetTerrain();
    if (decalSlot >= 0 && terrain != nullptr)
        terrain->RemoveDecal(decalSlot);
    // The slot is forgotten even when there was no terrain to clear, so an old number is not used
    // on a later terrain and a second call removes nothing.
    decalSlot = NoDecal;
}
