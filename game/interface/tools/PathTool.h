#pragma once

#include "collection/Array.h"
#include "interface/tools/Tool.h"

#include <cstdint>

class CitizenComponent;

// Shows how citizens walk between home and work: a left click on a building or a citizen (a picking mesh hit before
// the tile's blocking entity or occupant, as the edit tool picks) outlines it and draws on the terrain the routes
// between home and workplace of the citizens concerned: the clicked citizen; the workers of a clicked workplace that
// employs a profession; otherwise the residents of a clicked house. The routes are searched once, on the click, by the
// path thread (the main thread waits for each answer, yielding), and stay until another entity is clicked or the tool
// ends: by a right click, another tool, or the selected entity leaving the game. Tiles and steps shared by several
// routes are drawn once. Empty ground and the selected entity again change nothing.
class PathTool : public Tool
{
    REFLECTED_TYPE(PathTool);

public:
    // A route holds at most this many tiles; a longer one is cut.
    static constexpr int32_t MaxRouteTiles = 2048;
    static constexpr uint32_t RouteColour = 0xFFFCCC4C;
    static constexpr float RouteHalfWidth = 0.15f;

    // One citizen's way from the tile before its home to its workplace's tile; no tiles when there is none.
    struct Route
    {
        int32_t from;
        int32_t to;
        int32_t count;
        int32_t tiles[MaxRouteTiles];
    };

    // Two consecutive tiles of a route, the lower index first.
    struct Step
    {
        int32_t lower;
        int32_t higher;

        bool operator<(const Step& other) const
        {
            return lower != other.lower ? lower < other.lower : higher < other.higher;
        }
        bool operator==(const Step& other) const { return lower == other.lower && higher == other.higher; }
    };

    PathTool();
    ~PathTool() override;

    void Activate(ToolSetting*) override {}
    // The selected entity's outline goes.
    void Deactivate(ComponentDescription* next) override;
    // Picks on a left click with the mouse free; always true.
    bool HandleInput(bool mouseFree) override;
    void Update(const System::Time&, bool) override {}
    // The routes' tiles and steps, whatever is under the mouse.
    void Draw(Video::Context& context, bool interfaceBusy) override;
    // A right click drops the tool.
    bool CancelOperation() override { return false; }
    bool RefersTo(ComponentEntity* entity) const override { return entity != nullptr && entity == selectedEntity; }
    int32_t GetCursor() const override { return CursorQuery; }

    virtual ComponentEntity* GetSelectedEntity() const { return selectedEntity; }

    // Outlines the entity in place of the selected one and searches its routes; the selected entity again, or none,
    // changes nothing.
    void Select(ComponentEntity* entity);
    // The citizens whose routes the entity shows, in order.
    static void CollectCitizens(ComponentEntity* entity, Collection::Array<CitizenComponent*>& citizens);

    ComponentEntity* selectedEntity;
    Collection::Array<Route> routes;
    Collection::Array<int32_t> routeTiles;  // ascending, each once
    Collection::Array<Step> routeSteps;     // ascending, each once

private:
    // Searches the routes of the selected entity's citizens and gathers their tiles and steps.
    void ComputeRoutes();
    // The citizen's route ends: the tile of its home's first use point and its workplace's tile; false without a
    // home (with its interaction points) or a workplace.
    static bool GetRouteEnds(const CitizenComponent& citizen, int32_t& from, int32_t& to);
};
