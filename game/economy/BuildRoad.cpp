#include "economy/BuildRoad.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(BuildRoad, Work);

BuildRoad::BuildRoad() : worker(nullptr), material(), roadTile(NoTile), roadKind(DefaultRoadKind) {}

BuildRoad::BuildRoad(ComponentEntity* place, int32_t tile, uint32_t kind,
                     Object::ExternalPtr<ComponentDescription> consumed)
    : Work(place), worker(nullptr), material(consumed), roadTile(tile), roadKind(kind)
{
    targetTile = tile;
}

BuildRoad::~BuildRoad() {}
