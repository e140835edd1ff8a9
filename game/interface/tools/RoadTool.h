#pragma once

#include "interface/tools/DragTool.h"

#include <cstdint>

class CreateRoadDescription;
class DecalDescription;
class MapDescription;

// Lays a road between the two tiles of a span: the route the path thread finds between them over road-buildable
// tiles (every step costing the same) is shown tile by tile, and on release every tile of it gets a planned road of
// the type's road number, which builders then build with the type's build material; a tile whose road is as good or
// better keeps it. The span's ends are taken in index order, so marking it either way gives one route. Holding the
// "PathMethod" key switches the search's distance estimate, which picks another of the equally short routes. A span
// is refused (status 3) whose end lies on a tile a road may not end on or under a blocking object, over which no
// route runs, or, under the tutorial's restriction, that is not the required pair of tiles. The bar shows the route's
// tile count and multiplies the costs by it. The road building type must hold a DecalDescription (its first material
// is the road's surface) and a MapDescription (the finished road's tile type); without them a span is refused.
class RoadTool : public DragTool
{
    REFLECTED_TYPE(RoadTool);

public:
    // The tile types a road may run over (0, 1, 2, 4, 9, 11), and those it may not start or end on (5, 6, 7, 8, 10).
    static constexpr uint32_t RouteTypes = 0xA17;
    static constexpr uint32_t NoEndTypes = 0x5E0;

    RoadTool();
    ~RoadTool() override;

    void Activate(ToolSetting* kept) override;
    // The drag tool's input, then pathMethod from the "PathMethod" key.
    bool HandleInput(bool mouseFree) override;
    void Draw(Video::Context& context, bool interfaceBusy) override;
    bool Apply(int32_t start, int32_t end) override;
    int32_t Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                     int32_t& count) override;

    CreateRoadDescription* roadDescription;
    DecalDescription* decalDescription;
    MapDescription* mapDescription;
    // True while the "PathMethod" key is up: the search estimates by the Manhattan distance.
    bool pathMethod;

private:
    // Whether a road may start or end on the tile: its type is not one of NoEndTypes and nothing blocks it.
    static bool IsEndFree(const TileMap& map, int32_t tile);
    // The mask of RouteTypes with the types of both tiles.
    static uint32_t RouteMaskWithEnds(const TileMap& map, int32_t a, int32_t b);
    // Whether the pair is the restriction's pair of tiles, in either order.
    bool IsRequiredPair(int32_t a, int32_t b) const;
    // The refusals that come before the search: an end missing, not free, or not the required one.
    bool AreEndsAcceptable(const TileMap& map, int32_t a, int32_t b) const;
};
