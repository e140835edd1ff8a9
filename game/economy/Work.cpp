#include "economy/Work.h"

#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(Work, Object::Internal);

Work::Work() : workplace(nullptr), id(Unregistered), priority(0), targetTile(NoTile) {}

Work::Work(ComponentEntity* place) : Work()
{
    workplace = place;
    if (const MapComponent* map = place != nullptr ? place->GetComponent<MapComponent>() : nullptr)
        targetTile = map->GetCenterTileIndex();
}

Work::~Work() {}
